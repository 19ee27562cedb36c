// The program's texts as its users see them, the writes that a run over a given input must make,
// and the table of runs that every level of the suite plays. Every text the program writes stands
// here once, and the tests, the fuzz targets and the benchmark's floor all read it from here. It
// is written out independently of main.cpp, so that a changed text in the program is caught.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace transcript {

// ---- The console's texts -----------------------------------------------------------------------

inline const std::string kBanner = "Queue of Strings : using stacks... \n";
inline const std::string kPrompt =
    "\nEnter any string to enqueue it, or enter the character 'x' to dequeue (then hit return):";
inline const std::string kSorry = "Sorry - queue is empty. Please enqueue strings first\n";
// What the console writes before the word that dequeue returns, on the same line. No run reaches
// it while isEmpty answers true.
inline const std::string kDequeued = "Dequeued ";

// ---- The queue's texts -------------------------------------------------------------------------

inline const std::string kCreated = "Created new queue\n";
inline const std::string kEnqueueNotice = "OOPS... need to implement enqueue()\n";
inline const std::string kDequeueNotice = "OOPS... need to implement dequeue()\n";
inline const std::string kDequeuedPlaceholder = "oops"; // what the placeholder dequeue returns
inline const std::string kIsEmptyNotice = "OOPS... need to implement isEmpty()\n";
inline const std::string kPrintQueueNotice = "OOPS... need to implement printQueueNewToOld()\n";
inline const std::string kDequeueEmpty = "dequeue(): Queue is empty. Abort\n";
inline const std::string kEmptyQueue = "printQueueNewToOld(): Stack is empty\n";
// The line of a queue that holds items: the opening, the count, the closing, then the notice.
inline const std::string kQueueLineOpening = "printQueueNewToOld(";
inline const std::string kQueueLineClosing = " items: newest to oldest): ";

// The line printQueueNewToOld writes for a queue of this many items.
inline std::string queueLine(std::size_t items) {
    if (items == 0) {
        return kEmptyQueue;
    }
    return kQueueLineOpening + std::to_string(items) + kQueueLineClosing + kPrintQueueNotice;
}

// ---- The stack's texts -------------------------------------------------------------------------

inline const std::string kPopEmpty = "pop(): Stack is empty. Abort\n";
inline const std::string kEmptyStack = "printStack(): Stack is empty\n";
// The line of a stack that holds words: the opening, the count, the closing, then each word after
// a space.
inline const std::string kStackLineOpening = "printStack(";
inline const std::string kStackLineClosing = " items: top to bottom):";

// The line printStack writes for a stack holding these words, top first.
inline std::string stackLine(const std::vector<std::string>& topToBottom) {
    if (topToBottom.empty()) {
        return kEmptyStack;
    }
    std::string line = kStackLineOpening + std::to_string(topToBottom.size()) + kStackLineClosing;
    for (const std::string& word : topToBottom) {
        line += ' ';
        line += word;
    }
    return line + "\n";
}

// ---- The writes of a run -----------------------------------------------------------------------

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

// What the program writes once it has read `more` after `read`: the answer to each word of `more`,
// each followed by the next prompt. The whole input decides it, as a turn may answer according to
// the turns before it.
inline std::string answersTo(std::string_view read, std::string_view more) {
    const std::string before = outputFor(read);
    return outputFor(std::string(read).append(more)).substr(before.size());
}

// The text with each newline as a carriage return and a newline: what a terminal shows of text
// written to it, and what a text stream of Windows' C library writes.
inline std::string withCrLf(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        shown += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
    }
    return shown;
}

// ---- The table of runs -------------------------------------------------------------------------

inline std::string repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

inline Writes repeat(const Writes& writes, int times) {
    Writes all;
    for (int i = 0; i < times; ++i) {
        all = std::move(all) + writes;
    }
    return all;
}

// A row's input, made only when its case runs: a piece, repeated, then a tail.
struct Bytes {
    std::string piece;  // what is repeated
    int times = 1;      // how many times
    std::string tail{}; // what follows the last piece

    std::string make() const { return repeat(piece, times) + tail; }
};

// A row's writes between the start of the run and the prompt that meets the end of the input,
// made only when its case runs: a piece, repeated.
struct Turns {
    Writes piece;  // the writes that are repeated
    int times = 1; // how many times

    Writes make() const { return kStart + repeat(piece, times) + kEnd; }
};

// Where a row's standard input comes from: its bytes, or an input that cannot be read.
enum class Source { Bytes, Directory, Closed };

struct Case {
    const char* name;              // what the case shows
    Bytes input;                   // the bytes on standard input, which then ends
    Turns turns;                   // what the run writes, write by write
    Source source = Source::Bytes; // where standard input comes from
    int status = 0;                // the exit status

    static constexpr std::size_t kMostTyped = 256; // the longest input that a person types

    // Whether a person could type the input at a terminal: printable ASCII in short lines.
    bool typable() const {
        const std::string bytes = input.make();
        if (source != Source::Bytes || bytes.size() > kMostTyped) {
            return false;
        }
        for (const char c : bytes) {
            if (c != '\n' && (c < ' ' || c > '~')) {
                return false;
            }
        }
        return true;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Names a table's case in a test's name by its row's name alone: GoogleTest's name generator for
// a table whose rows have a `name`.
struct RowName {
    template <typename Info> std::string operator()(const Info& row) const {
        return row.param.name;
    }
};

// Every run that the in-process, process and terminal tests play, each as far as it can see.
inline const std::vector<Case>& cases() {
    const Writes& E = kEnqueueTurn; // a turn that read a word to enqueue
    const Writes& D = kDequeueTurn; // a turn that read "x"
    static const std::vector<Case> all = {
        {"EmptyInput", {""}, {}},
        {"OnlyWhitespace", {" \t\n\v\f\r\n\n"}, {}},
        {"WorkedExample", {"apple\nx\n"}, {E + D}},
        {"OneWordPerLine", {"apple\npear\n"}, {E + E}},
        {"TwoWordsOnOneLine", {"apple pear\n"}, {E + E}},
        {"DequeueRequest", {"x\n"}, {D}},
        {"DequeueThenEnqueue", {"x\nplum\nx\n"}, {D + E + D}},
        {"OnlyLowerCaseXDequeues", {"X\nxx\nx.\n.x\n"}, {E + E + E + E}},
        {"BlanksBeforeX", {"  \t x\n"}, {D}},
        {"CarriageReturnBeforeNewline", {"x\r\napple\r\n"}, {D + E}},
        {"WordAtEndWithoutNewline", {"apple"}, {E}},
        {"XAtEndWithoutNewline", {"x"}, {D}},
        {"NulIsPartOfAWord", {std::string("x\0\n\0\n", 5)}, {E + E}},
        {"NonAsciiBytesArePartOfAWord", {"caf\xc3\xa9 \xa0x\xa0 \x85 \xff\n"}, {E + E + E + E}},
        {"WordOfEightMegabytes", {"w", 8 * 1024 * 1024, "\nx\n"}, {E + D}},
        {"ManyWords", {" x\tw", 5000, "\n"}, {D + E, 5000}},
        // Far more than a pipe holds either way (8 MB of words in, 1.3 MB of answers out): a
        // harness that blocked on writing the input or on reading the output would stall
        // together with the program, which waits for the other pipe.
        {"MegabytesInAndOut", {std::string(999, 'w') + "\n", 8000}, {E, 8000}},
        {"UnreadableInputDirectory", {""}, {}, Source::Directory, 1},
        {"UnreadableInputClosed", {""}, {}, Source::Closed, 1},
    };
    return all;
}

} // namespace transcript
