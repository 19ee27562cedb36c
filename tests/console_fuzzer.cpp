// A libFuzzer target for the console loop: arbitrary bytes become the program's standard input,
// in-process, and the output must be exactly the turns that the words of those bytes imply, one
// prompt per word read plus the one that meets the end of the input, flushed where the model
// flushes them. Inputs of up to 512 bytes hold up to 256 words, so a queue of hundreds is in reach.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "program_in_process.h"
#include "transcript.h"

namespace {

// Reports a broken property with the input that broke it, then aborts so libFuzzer keeps the case.
[[noreturn]] void fail(const std::string& what, const std::string& input) {
    std::cerr << "console property broken: " << what << " (input of " << input.size()
              << " bytes)\n";
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The program's first act, done here before the buffers below are installed: the first call
    // gives the standard streams new buffers, every later one (the program's own) does nothing.
    std::ios::sync_with_stdio(false);

    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer hands over bytes
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    WriteRecorder out;
    std::streambuf* savedIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* savedOut = std::cout.rdbuf(&out);
    const int status = programMain();
    std::cin.rdbuf(savedIn);
    std::cout.rdbuf(savedOut);
    std::cin.clear();
    std::cout.clear();

    if (status != 0) {
        fail("the run did not end with status 0 at the end of its input", input);
    }
    if (!out.pending.empty()) {
        fail("the run left output unflushed", input);
    }
    const transcript::Writes expected = transcript::writesFor(input);
    const auto first =
        std::mismatch(out.writes.begin(), out.writes.end(), expected.begin(), expected.end());
    if (first.first != out.writes.end() || first.second != expected.end()) {
        fail("the writes are not the turns that the input's words imply: " +
                 std::to_string(out.writes.size()) + " writes where " +
                 std::to_string(expected.size()) + " were expected, first differing at write " +
                 std::to_string(first.first - out.writes.begin()),
             input);
    }
    return 0;
}
