// The program's own classes and loop, for the tests and fuzz targets that run them in-process:
// main.cpp included whole, its entry point renamed programMain, and a stream buffer that records
// what the loop writes one flush at a time. Every in-process caller includes main.cpp through here.
#pragma once

// Included before the macros below are defined, so that no later include of <cstdio> meets them.
#include <cstdio>

#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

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

// A stream buffer that keeps what is written to it and hands it over at each flush, as the
// program's file buffer hands it to write(2): its record is the sequence of writes the program
// would make. A flush with nothing pending makes no write. It can be told to fail from a given
// write on, as a descriptor does.
class WriteRecorder : public std::streambuf {
public:
    std::vector<std::string> writes; // the text of each write, in order
    std::string pending;             // written since the last write
    int writesBeforeFailure = -1;    // writes that succeed before every later one fails; -1: all

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending.append(s, static_cast<std::size_t>(n));
        return n;
    }

    int sync() override {
        if (pending.empty()) {
            return 0;
        }
        if (writesBeforeFailure == 0) {
            return -1;
        }
        if (writesBeforeFailure > 0) {
            --writesBeforeFailure;
        }
        writes.push_back(std::move(pending));
        pending.clear();
        return 0;
    }
};
