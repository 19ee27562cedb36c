// The in-process tests' count of allocations: allocations.cpp replaces the global operator new and
// delete with a pair over malloc and free that counts what is live and can be told to fail.
#pragma once

extern long liveAllocations;         // allocations made through operator new and not yet freed
extern long allocationsUntilFailure; // the allocation that throws is the one this reaches 0 at
