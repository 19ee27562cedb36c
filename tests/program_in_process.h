// The program's own classes and loop, for the files that run them in-process: main.cpp included
// whole, its entry point renamed programMain, and the stream buffer that records what the loop
// writes one flush at a time. Every in-process caller includes main.cpp through here.
#pragma once

// Included before the macros below are defined, so that no later include of <cstdio> meets them.
#include <cstdio>

#include "write_recorder.h"

// The program's entry point becomes programMain, which the caller calls. C allows setvbuf only on
// a stream that nothing has used yet, and the caller has written to stdout long before it runs the
// program, so the program's one call of it flushes stdout instead, which C allows at any time. The
// callers point std::cout at a buffer of their own, so C's buffering of stdout plays no part.
#define main programMain
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): it must replace the call in main.cpp
#define setvbuf(stream, buffer, mode, size) fflush(stream)
#include "../main.cpp" // NOLINT(bugprone-suspicious-include): the program's own code
#undef setvbuf
#undef main
