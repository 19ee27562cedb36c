// A stream buffer that records what the program writes, one flush at a time, for the tests and
// fuzz targets that run the program in-process with std::cout pointed at it.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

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
