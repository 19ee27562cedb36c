// The program's texts as its users see them, and the writes that a run over a given input must
// make. Shared by the tests and the fuzz target; written out here, independently of main.cpp, so
// that a changed text in the program is caught.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace transcript {

inline const std::string kBanner = "Queue of Strings : using stacks... \n";
inline const std::string kCreated = "Created new queue\n";
inline const std::string kPrompt =
    "\nEnter any string to enqueue it, or enter the character 'x' to dequeue (then hit return):";
inline const std::string kEnqueueNotice = "OOPS... need to implement enqueue()\n";
inline const std::string kIsEmptyNotice = "OOPS... need to implement isEmpty()\n";
inline const std::string kSorry = "Sorry - queue is empty. Please enqueue strings first\n";
inline const std::string kEmptyQueue = "printQueueNewToOld(): Stack is empty\n";

// Output as the program hands it to the system: one element per write(2), in order.
using Writes = std::vector<std::string>;

inline Writes operator+(Writes a, const Writes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes of these writes, one after another.
inline std::string joined(const Writes& writes) {
    std::string all;
    for (const std::string& w : writes) {
        all += w;
    }
    return all;
}

// What a run writes before it reads its first word: the banner is not flushed, so it leaves
// together with the queue's first line.
inline const Writes kStart = {kBanner + kCreated};

// The whole of one turn: its prompt, then the answer to the word read, each line a write.
inline const Writes kEnqueueTurn = {kPrompt, kEnqueueNotice, kEmptyQueue};
inline const Writes kDequeueTurn = {kPrompt, kIsEmptyNotice, kSorry, kEmptyQueue};

// The prompt that meets the end of the input.
inline const Writes kEnd = {kPrompt};

// The separators between words: the whitespace of the "C" locale.
inline bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The words a run reads from this input, in order.
inline std::vector<std::string> wordsOf(std::string_view input) {
    std::vector<std::string> words;
    std::string word;
    for (char c : input) {
        if (!isSeparator(c)) {
            word += c;
            continue;
        }
        if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// The writes of a run that reads this input to its end.
inline Writes writesFor(std::string_view input) {
    Writes writes = kStart;
    for (const std::string& w : wordsOf(input)) {
        writes = std::move(writes) + (w == "x" ? kDequeueTurn : kEnqueueTurn);
    }
    return std::move(writes) + kEnd;
}

// The complete output of a run that reads this input to its end.
inline std::string outputFor(std::string_view input) { return joined(writesFor(input)); }

} // namespace transcript
