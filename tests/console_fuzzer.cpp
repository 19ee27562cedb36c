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

// Reports a broken property with the input that broke it, and what the target holds of the
// queue's operations, then aborts so libFuzzer keeps the case.
[[noreturn]] void fail(const std::string& what, const std::string& input) {
    std::cerr << "console property broken: " << what << " (input of " << input.size()
              << " bytes)\nThe queue's operations, as this target found them in the program: "
              << transcript::describe(transcript::found()) << "\n";
    std::abort();
}

// Runs the program in-process over the input, its writes into `out`; gives its exit status.
int runProgram(const std::string& input, WriteRecorder& out) {
    std::istringstream in(input);
    std::streambuf* savedIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* savedOut = std::cout.rdbuf(&out);
    const int status = programMain();
    std::cin.rdbuf(savedIn);
    std::cout.rdbuf(savedOut);
    std::cin.clear();
    std::cout.clear();
    return status;
}

// Learns from the program which operations are finished, and says so once.
bool learn() {
    WriteRecorder out;
    runProgram(transcript::kProbe, out);
    transcript::found() = transcript::foundIn(transcript::joined(out.writes) + out.pending);
    std::cerr << "The queue's operations, as this target found them in the program: "
              << transcript::describe(transcript::found()) << "\n";
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The program's first act, done here before the buffers below are installed: the first call
    // gives the standard streams new buffers, every later one (the program's own) does nothing.
    std::ios::sync_with_stdio(false);
    [[maybe_unused]] static const bool learnt = learn();

    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer hands over bytes
    const std::string input(reinterpret_cast<const char*>(data), size);
    WriteRecorder out;
    const int status = runProgram(input, out);

    if (status != 0) {
        fail("the run did not end with status 0 at the end of its input", input);
    }
    if (!out.pending.empty()) {
        fail("the run left output unflushed", input);
    }
    const transcript::Output model = transcript::runOf(input);
    const transcript::Writes& expected = model.writes;
    const auto first =
        std::mismatch(out.writes.begin(), out.writes.end(), expected.begin(), expected.end());
    if (first.first != out.writes.end() || first.second != expected.end()) {
        const auto at = static_cast<std::size_t>(first.first - out.writes.begin());
        std::size_t before = 0; // the bytes of the writes before write `at`
        for (std::size_t i = 0; i < at && i < expected.size(); ++i) {
            before += expected[i].size();
        }
        const std::string none; // a write past the last one made or expected
        const std::string& a = at < out.writes.size() ? out.writes[at] : none;
        const std::string& e = at < expected.size() ? expected[at] : none;
        const auto byte = static_cast<std::size_t>(
            std::mismatch(a.begin(), a.end(), e.begin(), e.end()).first - a.begin());
        fail("the writes are not the turns that the input's words imply: " +
                 std::to_string(out.writes.size()) + " writes where " +
                 std::to_string(expected.size()) + " were expected, first differing at write " +
                 std::to_string(at + 1) + transcript::blame(model, before + byte),
             input);
    }
    return 0;
}
