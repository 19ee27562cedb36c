// The floor for the console's cost. For any input it writes exactly the program's bytes in exactly
// the program's writes, each a single write(2) from a constant buffer, and it reads its input with
// read(2) in large blocks. Whatever the program does beyond this is its own overhead. Its texts
// are the ones the tests expect, read from their table.

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "transcript.h"

namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 16; // bytes asked of each read(2)

// Views of the table's texts, taken once at the start, so that each write costs the floor no more
// than reading a pointer and a length.
const std::string_view kEmptyQueue = transcript::kEmptyQueue;
const std::string_view kEnqueueNotice = transcript::kEnqueueNotice;
const std::string_view kIsEmptyNotice = transcript::kIsEmptyNotice;
const std::string_view kPrompt = transcript::kPrompt;
const std::string_view kSorry = transcript::kSorry;

// The banner leaves together with the queue's first line, in one write.
const std::string kStart = transcript::kBanner + transcript::kCreated;

// One write of the whole text; any failure ends the run with status 1, as it does the program's.
void put(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            _exit(1);
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The answer to one word, then the prompt for the next.
void answer(bool dequeue) {
    if (dequeue) {
        put(kIsEmptyNotice);
        put(kSorry);
    } else {
        put(kEnqueueNotice);
    }
    put(kEmptyQueue);
    put(kPrompt);
}

} // namespace

int main() {
    put(kStart);
    put(kPrompt);
    std::array<char, kReadSize> buffer{};
    std::size_t length = 0;   // bytes of the word being read so far; 0 between words
    bool startsWithX = false; // the word being read begins with 'x'
    while (true) {
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (length > 0) {
                answer(length == 1 && startsWithX);
            }
            return got < 0 ? 1 : 0;
        }
        for (const char c : std::string_view(buffer.data(), static_cast<std::size_t>(got))) {
            if (!isSeparator(c)) {
                startsWithX = length == 0 ? c == 'x' : startsWithX;
                ++length;
                continue;
            }
            if (length > 0) {
                answer(length == 1 && startsWithX);
                length = 0;
            }
        }
    }
}
