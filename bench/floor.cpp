// The floor for the console's cost. For any input it writes exactly the program's bytes in exactly
// the program's writes, with the queue's operations finished that its arguments name (bench/run
// names those the program finishes), each a single write(2) from a buffer, and it reads its input
// with read(2) in large blocks. It holds the words
// in a plain queue, which stays empty while enqueue is a placeholder, and builds a line only when
// the line names the words or their count. Whatever the program does beyond this is its own
// overhead. Its texts are the ones the tests expect, read from their table.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The banner leaves together with the queue's first line, in one write; so does "Dequeued " with
// the placeholder dequeue's notice, and the word that it returns then has a line of its own.
const std::string kStart = transcript::kBanner + transcript::kCreated;
const std::string kDequeuedNotice = transcript::kDequeued + transcript::kDequeueNotice;
const std::string kPlaceholderWord = transcript::kDequeuedPlaceholder + "\n";

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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

// The console over the queue's words, turn by turn.
class Console {
public:
    explicit Console(transcript::Implemented finished) : done(finished) {}

    // The answer to one word, then the prompt for the next.
    void answer(std::string& word) {
        if (word != "x") {
            enqueue(word);
        } else if (isEmpty()) {
            put(kSorry);
        } else {
            dequeue();
        }
        printQueueNewToOld();
        put(kPrompt);
    }

private:
    void enqueue(std::string& word) {
        if (!done.enqueue) {
            put(kEnqueueNotice);
            return;
        }
        words.push_back(std::move(word));
    }

    bool isEmpty() {
        if (!done.isEmpty) {
            put(kIsEmptyNotice);
            return true;
        }
        return words.empty();
    }

    // Reached only once isEmpty has answered false, so there is a word to take.
    void dequeue() {
        if (!done.dequeue) {
            put(kDequeuedNotice);
            put(kPlaceholderWord);
            return;
        }
        line = transcript::kDequeued;
        line += words.front();
        line += '\n';
        words.pop_front();
        put(line);
    }

    void printQueueNewToOld() {
        if (words.empty()) {
            put(kEmptyQueue);
            return;
        }
        transcript::makeQueueLine(line, words, done.printQueueNewToOld);
        put(line);
    }

    transcript::Implemented done;  // the operations finished
    std::deque<std::string> words; // the words held, oldest first
    std::string line;              // a line naming the words or their count, built for its write
};

// The operations that the arguments name finished; a name of none of them ends the run with
// status 2.
transcript::Implemented finishedOf(const std::vector<std::string>& names) {
    transcript::Implemented done;
    const auto& all = transcript::operations();
    for (const std::string& name : names) {
        const auto named =
            std::find_if(all.begin(), all.end(), [&](const auto& o) { return name == o.name; });
        if (named == all.end()) {
            std::fputs(("floor: '" + name + "' is none of the queue's operations\n").c_str(),
                       stderr);
            std::exit(2);
        }
        done.*named->flag = true;
    }
    return done;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> names(argv + 1, argv + argc); // NOLINT(*-pointer-arithmetic)
    const transcript::Implemented finished = finishedOf(names);
    put(kStart);
    put(kPrompt);
    std::array<char, kReadSize> buffer{};
    Console console(finished);
    std::string word; // the word being read so far; empty between words
    while (true) {
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (!word.empty()) {
                console.answer(word);
            }
            return got < 0 ? 1 : 0;
        }
        for (const char c : std::string_view(buffer.data(), static_cast<std::size_t>(got))) {
            if (!isSeparator(c)) {
                word += c;
                continue;
            }
            if (!word.empty()) {
                console.answer(word);
                word.clear();
            }
        }
    }
}
