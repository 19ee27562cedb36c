// The global operator new and delete of the in-process tests, which count live allocations and
// can be told to fail. They stand apart from the tests, so that clang-tidy's analyzer takes them
// for the standard pair and can follow what GoogleTest allocates with them.

#include "allocations.h"

#include <cstddef>
#include <cstdlib>
#include <new>

long liveAllocations = 0;
long allocationsUntilFailure = -1;

void* operator new(std::size_t size) {
    if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) {
        throw std::bad_alloc();
    }
    void* p = std::malloc(size == 0 ? 1 : size); // NOLINT(cppcoreguidelines-no-malloc)
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    ++liveAllocations;
    return p;
}

void operator delete(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    --liveAllocations;
    std::free(p); // NOLINT(cppcoreguidelines-no-malloc)
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
