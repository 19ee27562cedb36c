// Runs a fuzz target over saved inputs, once each, without libFuzzer: every file named on the
// command line, and every file in each directory named there. A build against LLVM libc++ uses
// this in place of libFuzzer's runtime, which Debian builds against GNU libstdc++: one process
// then holds one standard library.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Feeds one file's bytes to the target; false, saying why, when the file cannot be read.
bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        std::cerr << "cannot read " << file << "\n";
        return false;
    }
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    return true;
}

} // namespace

// Replays every input named, or found in a directory named; fails, as libFuzzer does, when a name
// is neither a readable file nor a directory that can be listed.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::size_t replayed = 0;
    for (const std::filesystem::path path : args) {
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            if (!std::filesystem::is_regular_file(path, error) || !replay(path)) {
                std::cerr << "no input " << path << ": neither a readable file nor a directory\n";
                return 1;
            }
            ++replayed;
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            if (entry.is_regular_file()) {
                if (!replay(entry.path())) {
                    return 1;
                }
                ++replayed;
            }
        }
        if (error) {
            std::cerr << "cannot list " << path << ": " << error.message() << "\n";
            return 1;
        }
    }
    std::cout << "replayed " << replayed << " inputs\n";
    return replayed > 0 ? 0 : 1;
}
