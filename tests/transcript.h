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

// ---- The operations finished -------------------------------------------------------------------

// Which of the queue's operations are finished rather than placeholders. A test program learns it
// from the program under test as it starts.
struct Implemented {
    bool enqueue = false;            // stores the word and writes nothing
    bool dequeue = false;            // takes the oldest word off and returns it, writing nothing
    bool isEmpty = false;            // answers from the words held and writes nothing
    bool printQueueNewToOld = false; // lists the words held, newest first
};

inline constexpr Implemented kEvery{true, true, true, true}; // every operation

// What the suite holds of the program under test: which operations are finished, and which it
// could tell at all. A test program learns it from the program as it starts, and every expected
// write and every failure message reads it from here.
struct Found {
    Implemented finished; // held finished; the others are held to their placeholders
    Implemented seen;     // told apart at this level; what is not seen changes no expected write
};

// Until a level learns otherwise, every operation is a placeholder.
inline Found& found() {
    static Found held{{}, kEvery};
    return held;
}

// The queue's operations that the console calls, in the order the class declares them.
enum class Op { Enqueue, Dequeue, IsEmpty, PrintQueueNewToOld };

// What the suite knows of one operation.
struct Operation {
    const char* name;          // as main.cpp names it
    const std::string& notice; // what its placeholder writes
    bool Implemented::*flag;   // where an Implemented holds it
};

inline const std::vector<Operation>& operations() {
    static const std::vector<Operation> all = {
        {"enqueue", kEnqueueNotice, &Implemented::enqueue},
        {"dequeue", kDequeueNotice, &Implemented::dequeue},
        {"isEmpty", kIsEmptyNotice, &Implemented::isEmpty},
        {"printQueueNewToOld", kPrintQueueNotice, &Implemented::printQueueNewToOld}};
    return all;
}

inline const Operation& operation(Op op) { return operations()[static_cast<std::size_t>(op)]; }

// A notice without its newline, which a terminal or Windows writes as a carriage return and a
// newline.
inline std::string_view bare(const std::string& notice) {
    return std::string_view(notice).substr(0, notice.size() - 1);
}

// The input of the run from which a level learns what is finished: a word to enqueue, which holds
// no notice, then a dequeue request.
inline const std::string kProbe = "probe x\n";

// Whether the output of a run over kProbe is that of a whole run: it ends in the prompt after the
// last word, the third, which a run cut short in a turn never writes. (Whether the run then exited
// with status 0 is the level's to tell.)
inline bool probeEnded(std::string_view output) {
    const std::string_view prompt = std::string_view(kPrompt).substr(1);
    std::size_t prompts = 0;
    for (std::size_t at = output.find(prompt); at != std::string_view::npos;
         at = output.find(prompt, at + prompt.size())) {
        ++prompts;
    }
    return prompts == 3 && output.size() >= prompt.size() &&
           output.substr(output.size() - prompt.size()) == prompt;
}

// What a run over kProbe shows. Each operation that writes its notice there is a placeholder, each
// that does not is finished. Through the console, printQueueNewToOld shows its notice only once
// enqueue stores words, and dequeue only once isEmpty can answer false too: until then they are not
// seen, and held placeholders, which the console then never reaches. A run cut short shows
// nothing, and every operation stays a placeholder.
inline Found foundIn(std::string_view output) {
    Found f{{}, kEvery};
    if (!probeEnded(output)) {
        return f;
    }
    const auto finished = [&](Op op) {
        return output.find(bare(operation(op).notice)) == std::string_view::npos;
    };
    f.finished.enqueue = finished(Op::Enqueue);
    f.finished.isEmpty = finished(Op::IsEmpty);
    f.seen.printQueueNewToOld = f.finished.enqueue;
    f.finished.printQueueNewToOld = f.seen.printQueueNewToOld && finished(Op::PrintQueueNewToOld);
    f.seen.dequeue = f.finished.enqueue && f.finished.isEmpty;
    f.finished.dequeue = f.seen.dequeue && finished(Op::Dequeue);
    return f;
}

// What a level holds, in one line: the operations finished, the placeholders, and those it
// cannot see.
inline std::string describe(const Found& f) {
    std::string finished;
    std::string placeholders;
    std::string unseen;
    for (const Operation& o : operations()) {
        std::string& into =
            !(f.seen.*o.flag) ? unseen : (f.finished.*o.flag ? finished : placeholders);
        into += (into.empty() ? "" : ", ") + std::string(o.name);
    }
    std::string line = "finished: " + (finished.empty() ? "none" : finished);
    if (!placeholders.empty()) {
        line += "; placeholders: " + placeholders;
    }
    if (!unseen.empty()) {
        line += "; not seen through the console: " + unseen;
    }
    return line;
}

// Whether a run writes the words it reads: in the queue's line, or after "Dequeued ", which
// only a queue whose isEmpty can answer false reaches.
inline bool echoesWords(Implemented done) {
    return done.enqueue && (done.printQueueNewToOld || (done.isEmpty && done.dequeue));
}

// ---- The model: the program's output, its queue and its console -------------------------------

// One call of a queue's operation in a run, and the stretch of the run's output that it accounts
// for: what it wrote itself, then what the console wrote to show its answer.
struct Call {
    Op op;             // the operation called
    std::size_t turn;  // the console's turn, from 1; 0 outside the console
    std::string word;  // the turn's word, cut short
    std::size_t from;  // the bytes of output before the call
    std::size_t to;    // the bytes of output as it returned
    std::size_t shown; // the bytes of output once the console had shown its answer
};

// Output as the program makes it: text waits in the stream's buffer until a flush hands it to the
// system as one write. It keeps the calls of the queue's operations that wrote it, so that a
// failure can name the call where the program's output first differs.
struct Output {
    Writes writes;           // what has been handed over, write by write
    std::string pending;     // written since the last flush
    std::size_t size = 0;    // the bytes written, flushed or not
    std::vector<Call> calls; // the queue's calls, in order
    std::size_t turn = 0;    // the console's turn, for the calls to name
    std::string word;        // its word, cut short

    static constexpr std::size_t kWordKept = 40; // the bytes of a word that a call keeps

    // Adds text to the buffer, as `std::cout << text` does.
    void put(std::string_view text) {
        pending += text;
        size += text.size();
    }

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

    // Starts a turn of the console, over this word.
    void startTurn(const std::string& s) {
        ++turn;
        word = s.substr(0, kWordKept);
    }

    // Marks what the console has written since the last call returned as that call's answer shown.
    void showing() { calls.back().shown = size; }
};

// Marks in the output the stretch that one call of an operation writes, from its start to its
// return.
class Marking {
public:
    Marking(Output& output, Op op) : out(output), call(output.calls.size()) {
        out.calls.push_back({op, out.turn, out.word, out.size, out.size, out.size});
    }
    ~Marking() { out.calls[call].to = out.calls[call].shown = out.size; }
    Marking(const Marking&) = delete;
    Marking& operator=(const Marking&) = delete;

private:
    Output& out;      // where the call writes
    std::size_t call; // its place in out.calls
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
        const Marking call(out, Op::Enqueue);
        if (!done.enqueue) {
            out.line(kEnqueueNotice);
            return;
        }
        words.push_back(s);
    }

    std::string dequeue() {
        const Marking call(out, Op::Dequeue);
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
        const Marking call(out, Op::IsEmpty);
        if (!done.isEmpty) {
            out.line(kIsEmptyNotice);
            return true;
        }
        return words.empty();
    }

    std::size_t getSize() const { return words.size(); }

    void printQueueNewToOld() {
        const Marking call(out, Op::PrintQueueNewToOld);
        out.line(queueLine(words, done.printQueueNewToOld));
    }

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

// A run that reads this input to its end, turn by turn as the console takes them: the banner
// waits for the queue's first line; each prompt leaves as the program waits for a word;
// "Dequeued " waits for what follows it on its line.
inline Output runOf(std::string_view input, Implemented done = found().finished) {
    Output out;
    out.put(kBanner);
    Queue q(out, done);
    for (const std::string& s : wordsOf(input)) {
        out.startTurn(s);
        out.put(kPrompt);
        out.flush();
        if (s != "x") {
            q.enqueue(s);
        } else if (q.isEmpty()) {
            out.line(kSorry);
            out.showing();
        } else {
            out.put(kDequeued);
            out.showing();
            out.put(q.dequeue());
            out.line("\n");
            out.showing();
        }
        q.printQueueNewToOld();
    }
    out.put(kPrompt);
    out.flush();
    return out;
}

// The writes of a run that reads this input to its end.
inline Writes writesFor(std::string_view input, Implemented done = found().finished) {
    return runOf(input, done).writes;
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

// The run with each newline of its output as a carriage return and a newline, as a terminal shows
// it and a text stream of Windows' C library writes it; its calls stretch as their bytes do.
inline Output withCrLf(const Output& run) {
    Output crlf;
    for (const std::string& w : run.writes) {
        crlf.writes.push_back(withCrLf(w));
    }
    const std::string text = joined(run.writes);
    std::size_t counted = 0;  // the bytes of text whose newlines are counted
    std::size_t newlines = 0; // the newlines among them
    // Where byte `at` of the text lies once its newlines have grown; the calls ask in order.
    const auto moved = [&](std::size_t at) {
        for (; counted < at; ++counted) {
            newlines += text[counted] == '\n' ? 1 : 0;
        }
        return at + newlines;
    };
    for (Call c : run.calls) {
        c.from = moved(c.from);
        c.to = moved(c.to);
        c.shown = moved(c.shown);
        crlf.calls.push_back(std::move(c));
    }
    crlf.size = moved(run.size);
    return crlf;
}

// ---- What a difference says --------------------------------------------------------------------

// The calls of a run that account for its output at byte `at`: those that ran as that byte was
// written, or that returned just before it; failing those, the one whose answer the console was
// showing there. None where the console's own text stands, such as a prompt.
inline std::vector<Call> callsAt(const Output& run, std::size_t at) {
    std::vector<Call> running;
    std::vector<Call> shown;
    for (const Call& c : run.calls) {
        if (c.from <= at && at <= c.to) {
            running.push_back(c);
        } else if (c.to <= at && at < c.shown) {
            shown.push_back(c);
        }
    }
    return running.empty() ? shown : running;
}

// The word in quotes where it is short and printable, as a failure names a turn by it.
inline std::string quoted(const std::string& word) {
    const bool plain =
        std::all_of(word.begin(), word.end(), [](char c) { return c > ' ' && c <= '~'; });
    return plain && word.size() < Output::kWordKept ? " (\"" + word + "\")" : "";
}

// How the suite holds an operation, in a few words.
inline std::string heldAs(const Found& f, const Operation& o) {
    if (!(f.seen.*o.flag)) {
        return "not seen through the console";
    }
    return f.finished.*o.flag ? "finished" : "a placeholder";
}

// What a difference from the run at byte `at` of its output says of the program: the calls whose
// output first differs, and what to change where the suite holds one a placeholder, or cannot see
// it, unless the run died, which no notice explains. "" where no call accounts for that byte.
inline std::string blame(const Output& run, std::size_t at, bool died = false,
                         const Found& f = found()) {
    const std::vector<Call> calls = callsAt(run, at);
    if (calls.empty()) {
        return "";
    }
    std::string said = "\nThe difference is in ";
    said += calls.front().turn == 0 ? std::string("a call")
                                    : "turn " + std::to_string(calls.front().turn) +
                                          quoted(calls.front().word) + ", in the call";
    said += calls.size() > 1 ? "s of " : " of ";
    std::string advice;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Operation& o = operation(calls[i].op);
        said += std::string(i == 0 ? "" : " or ") + o.name + " (" + heldAs(f, o) + ")";
        if (died) {
            continue;
        }
        if (!(f.seen.*o.flag)) {
            advice += "\n" + std::string(o.name) +
                      " is not seen through the console: its notice shows there only once "
                      "enqueue stores words, and enqueue writes `" +
                      std::string(bare(kEnqueueNotice)) +
                      "`, so the suite holds it a placeholder, which stores none. If enqueue is "
                      "finished, take that notice out of main.cpp.";
        } else if (!(f.finished.*o.flag)) {
            advice += "\n" + std::string(o.name) + " writes `" + std::string(bare(o.notice)) +
                      "`, so the suite holds it to its placeholder in full. If " + o.name +
                      " is finished and does more than its placeholder, take the notice out of "
                      "main.cpp.";
        }
    }
    return said + "." + advice;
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

    // What the run writes, write by write, with the calls that write it, as found() holds the
    // operations.
    Output run() const { return runOf(input.make()); }
    Writes writes() const { return run().writes; }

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
