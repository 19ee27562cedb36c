// The program's texts as its users see them, the writes that a run over a given input must make,
// and the table of runs that every level of the suite plays. Every text the program writes stands
// here once, and the tests, the fuzz targets and the benchmark's floor all read it from here. It
// is written out independently of main.cpp, so that a changed text in the program is caught.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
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
// What the console writes before the word that dequeue returns, on the same line; reached once
// isEmpty can answer false.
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
// The line of a queue that holds items: the opening, the count, the closing, then the words or the
// placeholder's notice.
inline const std::string kQueueLineOpening = "printQueueNewToOld(";
inline const std::string kQueueLineClosing = " items: newest to oldest): ";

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

// The bytes of these writes, one after another.
inline std::string joined(const Writes& writes) {
    std::string all;
    for (const std::string& w : writes) {
        all += w;
    }
    return all;
}

// ---- The operations finished ---------------------------------------------------------------

// Which of the queue's operations are finished rather than placeholders: the build's setting
// QVS_IMPLEMENTED, which reaches every test as one definition QVS_IMPLEMENTED_<OPERATION> of 0 or
// 1 for each operation.
struct Implemented {
    bool enqueue = false;            // stores the word and writes nothing
    bool dequeue = false;            // takes the oldest word off and returns it, writing nothing
    bool isEmpty = false;            // answers from the words held and writes nothing
    bool printQueueNewToOld = false; // lists the words held, newest first
};

#if !defined(QVS_IMPLEMENTED_ENQUEUE) || !defined(QVS_IMPLEMENTED_DEQUEUE) ||                      \
    !defined(QVS_IMPLEMENTED_ISEMPTY) || !defined(QVS_IMPLEMENTED_PRINTQUEUENEWTOOLD)
#error "the build names the finished operations: link the target with qvs_implemented"
#endif

// What the suite holds of the program under test: which operations are finished, and which it
// could tell at all. A test program learns it from the program as it starts, and every expected
// write and every failure message reads it from here.
struct Found {
    Implemented finished; // held finished; the others are held to their placeholders
    Implemented seen;     // told apart at this level; what is not seen changes no expected write
};

inline Found& found() {
    static Found held{{QVS_IMPLEMENTED_ENQUEUE != 0, QVS_IMPLEMENTED_DEQUEUE != 0,
                       QVS_IMPLEMENTED_ISEMPTY != 0, QVS_IMPLEMENTED_PRINTQUEUENEWTOOLD != 0},
                      {true, true, true, true}};
    return held;
}

// Whether a run writes the words it reads: in the queue's line, or after "Dequeued ", which
// only a queue whose isEmpty can answer false reaches.
inline bool echoesWords(Implemented done) {
    return done.enqueue && (done.printQueueNewToOld || (done.isEmpty && done.dequeue));
}

// ---- The model: the program's output, its queue and its console -------------------------------

// Output as the program makes it: text waits in the stream's buffer until a flush hands it to the
// system as one write.
struct Output {
    Writes writes;       // what has been handed over, write by write
    std::string pending; // written since the last flush

    // Adds text to the buffer, as `std::cout << text` does.
    void put(std::string_view text) { pending += text; }

    // Hands the buffer over as one write; an empty buffer makes none.
    void flush() {
        if (!pending.empty()) {
            writes.push_back(std::move(pending));
            pending.clear();
        }
    }

    // The text, which ends in a newline, and a flush: `std::cout << ... << std::endl`.
    void line(std::string_view text) {
        put(text);
        flush();
    }
};

// Makes `line` the line printQueueNewToOld writes for a queue holding these words, oldest first:
// finished, it lists them newest first; a placeholder names their count and its notice. The line
// is built in the caller's string, so that the benchmark's floor can reuse one.
inline void makeQueueLine(std::string& line, const std::deque<std::string>& oldestFirst,
                          bool finished) {
    if (oldestFirst.empty()) {
        line = kEmptyQueue;
        return;
    }
    line = kQueueLineOpening;
    line += std::to_string(oldestFirst.size());
    line += kQueueLineClosing;
    if (!finished) {
        line += kPrintQueueNotice;
        return;
    }
    for (auto word = oldestFirst.rbegin(); word != oldestFirst.rend(); ++word) {
        line += word == oldestFirst.rbegin() ? "" : " ";
        line += *word;
    }
    line += '\n';
}

// The same line, as a string of its own.
inline std::string queueLine(const std::deque<std::string>& oldestFirst, bool finished) {
    std::string line;
    makeQueueLine(line, oldestFirst, finished);
    return line;
}

// The queue as the program's QueueViaStacks behaves: each operation finished or a placeholder, as
// `done` says. A placeholder acts as it always has, whatever the others do: it writes its notice
// and moves no word.
class Queue {
public:
    Queue(Output& output, Implemented finished) : out(output), done(finished) {
        out.line(kCreated);
    }

    void enqueue(const std::string& s) {
        if (!done.enqueue) {
            out.line(kEnqueueNotice);
            return;
        }
        words.push_back(s);
    }

    std::string dequeue() {
        if (words.empty()) {
            out.line(kDequeueEmpty);
            return "";
        }
        if (!done.dequeue) {
            out.line(kDequeueNotice);
            return kDequeuedPlaceholder;
        }
        std::string oldest = std::move(words.front());
        words.pop_front();
        return oldest;
    }

    bool isEmpty() {
        if (!done.isEmpty) {
            out.line(kIsEmptyNotice);
            return true;
        }
        return words.empty();
    }

    std::size_t getSize() const { return words.size(); }

    void printQueueNewToOld() { out.line(queueLine(words, done.printQueueNewToOld)); }

    // Puts a word at the back without a call of enqueue, as a test that fills the program's
    // queue through its stacks does.
    void hold(std::string s) { words.push_back(std::move(s)); }

    // The words held, oldest first.
    const std::deque<std::string>& held() const { return words; }

private:
    Output& out;                   // where the queue writes
    Implemented done;              // which operations are finished
    std::deque<std::string> words; // the words held, oldest first
};

// The separators between words: the whitespace of the "C" locale.
inline constexpr std::string_view kSeparators = " \t\n\v\f\r";

// The words a run reads from this input, in order.
inline std::vector<std::string> wordsOf(std::string_view input) {
    std::vector<std::string> words;
    for (std::size_t from = input.find_first_not_of(kSeparators); from != std::string_view::npos;) {
        const std::size_t to = std::min(input.find_first_of(kSeparators, from), input.size());
        words.emplace_back(input.substr(from, to - from));
        from = input.find_first_not_of(kSeparators, to);
    }
    return words;
}

// The writes of a run that reads this input to its end, turn by turn as the console takes them:
// the banner waits for the queue's first line; each prompt leaves as the program waits for a
// word; "Dequeued " waits for what follows it on its line.
inline Writes writesFor(std::string_view input, Implemented done = found().finished) {
    Output out;
    out.put(kBanner);
    Queue q(out, done);
    for (const std::string& s : wordsOf(input)) {
        out.put(kPrompt);
        out.flush();
        if (s != "x") {
            q.enqueue(s);
        } else if (q.isEmpty()) {
            out.line(kSorry);
        } else {
            out.put(kDequeued);
            out.put(q.dequeue());
            out.line("\n");
        }
        q.printQueueNewToOld();
    }
    out.put(kPrompt);
    out.flush();
    return out.writes;
}

// The complete output of a run that reads this input to its end.
inline std::string outputFor(std::string_view input, Implemented done = found().finished) {
    return joined(writesFor(input, done));
}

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

// The words <prefix>1 to <prefix><count>, each on a line: many words, and no two the same.
inline std::string numberedWords(const std::string& prefix, int count) {
    std::string words;
    for (int i = 1; i <= count; ++i) {
        words += prefix + std::to_string(i) + "\n";
    }
    return words;
}

// A row's input, made only when its case runs: a head, a piece repeated, then a tail.
struct Bytes {
    std::string head;   // what comes first
    std::string piece;  // what is repeated
    int times = 0;      // how many times
    std::string tail{}; // what follows the last piece

    Bytes(std::string text) : head(std::move(text)) {} // NOLINT(google-explicit-constructor)
    Bytes(std::string first, std::string repeated, int count, std::string last = "")
        : head(std::move(first)), piece(std::move(repeated)), times(count), tail(std::move(last)) {}

    std::string make() const { return head + repeat(piece, times) + tail; }

    // The length of the input, without making it.
    std::size_t size() const {
        return head.size() + piece.size() * static_cast<std::size_t>(times) + tail.size();
    }
};

// Where a row's standard input comes from: its bytes, or an input that cannot be read.
enum class Source { Bytes, Directory, Closed };

struct Case {
    const char* name;              // what the case shows
    Bytes input;                   // the bytes on standard input, which then ends
    Source source = Source::Bytes; // where standard input comes from
    int status = 0;                // the exit status
    bool hugeLine = false;         // holds a word of megabytes, which a line may echo

    static constexpr std::size_t kMostTyped = 256; // the longest input that a person types

    // What the run writes, write by write, with the operations finished that the build names.
    Writes writes() const { return writesFor(input.make()); }

    // Whether a person could type the input at a terminal: printable ASCII in short lines.
    bool typable() const {
        if (source != Source::Bytes || input.size() > kMostTyped) {
            return false;
        }
        const std::string bytes = input.make();
        for (const char c : bytes) {
            if (c != '\n' && (c < ' ' || c > '~')) {
                return false;
            }
        }
        return true;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// A row whose input holds a word of megabytes.
inline Case withHugeLine(const char* name, Bytes input) {
    Case c{name, std::move(input)};
    c.hugeLine = true;
    return c;
}

// Names a table's case in a test's name by its row's name alone: GoogleTest's name generator for
// a table whose rows have a `name`.
struct RowName {
    template <typename Info> std::string operator()(const Info& row) const {
        return row.param.name;
    }
};

// Every run that the in-process, process and terminal tests play, each as far as it can see. Once
// printQueueNewToOld is finished every turn lists every word held, and with the placeholders of
// isEmpty or dequeue no word ever leaves, so the queue stays short in every row but LongQueue.
inline const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"EmptyInput", {""}},
        {"OnlyWhitespace", {" \t\n\v\f\r\n\n"}},
        {"WorkedExample", {"apple\nx\n"}},
        {"OneWordPerLine", {"apple\npear\n"}},
        {"TwoWordsOnOneLine", {"apple pear\n"}},
        {"DequeueRequest", {"x\n"}},
        {"DequeueThenEnqueue", {"x\nplum\nx\n"}},
        // A queue gives its words back oldest first, and each once: a stack, or a queue that
        // loses or repeats a word, answers otherwise.
        {"DequeuesInTheOrderOfEnqueues", {"apple pear plum\nx\nfig\nx\nx\nx\nx\n"}},
        {"EnqueuesBetweenDequeues", {"a b\nx\nc\nx\nd e\nx\nx\nf\nx\nx\nx\n"}},
        {"WordsLeftAtTheEnd", {"apple pear plum fig\nx\n"}},
        {"OnlyLowerCaseXDequeues", {"X\nxx\nx.\n.x\n"}},
        {"BlanksBeforeX", {"  \t x\n"}},
        {"CarriageReturnBeforeNewline", {"x\r\napple\r\n"}},
        {"WordAtEndWithoutNewline", {"apple"}},
        {"XAtEndWithoutNewline", {"x"}},
        {"NulIsPartOfAWord", {std::string("x\0\n\0\n", 5)}},
        {"NonAsciiBytesArePartOfAWord", {"caf\xc3\xa9 \xa0x\xa0 \x85 \xff\n"}},
        withHugeLine("WordOfEightMegabytes", {"", "w", 8 * 1024 * 1024, "\nx\n"}),
        {"ManyWords", {"apple pear plum", " x\tx", 5000, "\n"}},
        // Hundreds of words held, for a queue that lists them or gives them back wrongly only when
        // it is long. Once the answers list the words, they come to some hundreds of kilobytes.
        {"LongQueue", {numberedWords("w", 300), "x\n", 100, numberedWords("v", 40) + "x\n"}},
        // Far more than a pipe holds either way (8 MB in, 1.8 MB of answers out): a harness that
        // blocked on writing the input or on reading the output would stall together with the
        // program, which waits for the other pipe.
        {"MegabytesInAndOut", {"apple pear\n", "x" + std::string(998, ' ') + "\n", 8000}},
        {"UnreadableInputDirectory", {""}, Source::Directory, 1},
        {"UnreadableInputClosed", {""}, Source::Closed, 1},
    };
    return all;
}

} // namespace transcript
