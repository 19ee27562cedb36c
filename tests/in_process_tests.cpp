// The stack, the queue and the console loop, tested in-process against the classes the program
// is built from, which program_classes.h reaches from a file of their own. Through it the tests
// set up the states that only an implemented queue would bring about (a filled q, a count with no
// chain behind it) and look at the chain.

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "allocations.h"
#include "compare.h"
#include "program_classes.h"
#include "transcript.h"
#include "write_recorder.h"

using program::Queue;
using program::Stack;
using program::StackView;
using transcript::Case;
using transcript::Implemented;
using transcript::Source;
using transcript::Writes;

namespace {

// ---- What is finished, as the program's own classes tell ------------------------------------

// One probe of an operation: a call made on a new queue, or on one whose q holds a word pushed by
// hand, where its placeholder writes its notice.
struct Probe {
    transcript::Op op;    // the operation probed
    bool filled;          // q holds a word pushed by hand
    void (*call)(Queue&); // the call
};

const std::vector<Probe> kProbes = {
    {transcript::Op::Enqueue, false, [](Queue& q) { q.enqueue("apple"); }},
    {transcript::Op::IsEmpty, false, [](Queue& q) { q.isEmpty(); }},
    {transcript::Op::Dequeue, true, [](Queue& q) { q.dequeue(); }},
    {transcript::Op::PrintQueueNewToOld, true, [](Queue& q) { q.printQueueNewToOld(); }}};

// Whether the probe's call writes the operation's notice.
bool writesNotice(const Probe& probe) {
    WriteRecorder recorder;
    std::streambuf* const saved = std::cout.rdbuf(&recorder);
    try {
        Queue q;
        if (probe.filled) {
            q.q().push("apple");
        }
        probe.call(q);
    } catch (...) {
        // Held finished: the cases that make the call show what it throws.
    }
    std::cout.rdbuf(saved);
    const std::string written = transcript::joined(recorder.writes) + recorder.pending;
    return written.find(transcript::bare(transcript::operation(probe.op).notice)) !=
           std::string::npos;
}

#ifdef _WIN32
// Makes the probe here: a crash in it ends the test program, with the runtime's message.
bool writesNoticeApart(const Probe& probe, std::string& /*failure*/) { return writesNotice(probe); }
#else
// The probe as a failure names it.
std::string named(const Probe& probe) {
    return std::string(transcript::operation(probe.op).name) + ", probed on " +
           (probe.filled ? "a queue whose q holds a word pushed by hand" : "a new queue");
}

// Makes the probe in a child process of its own, so that a crash or a hang in the call ends the
// child alone, and gives whether it wrote the notice; `failure` then says how a child that did not
// answer ended, with what it wrote on standard error.
bool writesNoticeApart(const Probe& probe, std::string& failure) {
    std::array<int, 2> answer{-1, -1};
    std::array<int, 2> err{-1, -1};
    if (pipe(answer.data()) != 0 || pipe(err.data()) != 0) {
        failure = named(probe) + ": no pipe for its child: " + std::strerror(errno);
        return true;
    }
    std::fflush(nullptr); // what waits in C's buffers is written once, by this process
    const pid_t child = fork();
    if (child == 0) {
        dup2(err[1], 2);
        const char said = writesNotice(probe) ? 'y' : 'n';
        std::cerr.flush();
        _exit(write(answer[1], &said, 1) == 1 ? 0 : 1);
    }
    close(answer[1]);
    close(err[1]);
    if (child < 0) {
        close(answer[0]);
        close(err[0]);
        failure = named(probe) + ": no child process: " + std::strerror(errno);
        return true;
    }
    std::array<std::string, 2> read; // the answer, and what the child wrote on standard error
    std::array<pollfd, 2> fds = {pollfd{answer[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + compare::kProbeLimit;
    bool hung = false;
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        hung = std::chrono::steady_clock::now() >= deadline;
        if (hung) {
            break;
        }
        if (poll(fds.data(), fds.size(), 50) <= 0) {
            continue;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds.at(i).revents == 0) {
                continue;
            }
            std::array<char, 4096> buffer{};
            const ssize_t n = ::read(fds.at(i).fd, buffer.data(), buffer.size());
            if (n > 0) {
                read.at(i).append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds.at(i).fd = -1; // its end, or an error
            }
        }
    }
    close(answer[0]);
    close(err[0]);
    int raw = 0;
    if (hung) {
        kill(child, SIGKILL);
    }
    waitpid(child, &raw, 0);
    const std::string wrote =
        read[1].empty() ? "" : ", writing on standard error " + ::testing::PrintToString(read[1]);
    if (hung) {
        failure = named(probe) + ", did not return within " +
                  std::to_string(compare::kProbeLimit.count()) + " s" + wrote;
    } else if (WIFSIGNALED(raw)) {
        failure = named(probe) + ", ended by " + compare::signalNamed(WTERMSIG(raw)) + wrote;
    } else if (WEXITSTATUS(raw) != 0 || read[0].size() != 1) {
        failure = named(probe) + ", ended its process with status " +
                  std::to_string(WEXITSTATUS(raw)) + wrote;
    }
    return read[0] == "y";
}
#endif

// Holds finished each operation that writes no notice where its placeholder writes one. Gives how
// a probe failed, naming it, or "".
std::string learnFromTheClasses() {
    Implemented finished;
    for (const Probe& probe : kProbes) {
        std::string failure;
        finished.*transcript::operation(probe.op).flag = !writesNoticeApart(probe, failure);
        if (!failure.empty()) {
            return "The probe from which this test program learns what is finished failed: " +
                   failure + "; so every case fails at once.";
        }
    }
    transcript::found() = {finished, transcript::kEvery};
    return "";
}

// In-process, every operation is seen.
const bool kLearnt = compare::learnBy(learnFromTheClasses);

// ---- Fixtures ----------------------------------------------------------------------------------

// An input stream buffer that cannot be read: every attempt fails the way a read of a broken
// device fails in std::cin's own buffer. GNU libstdc++'s file buffer throws, and the extraction
// turns that into badbit. LLVM libc++ reads through C's stdin, where the failure is an end of
// input with stdin's error indicator set; a write to the read-only stdin sets that indicator.
class BrokenInput : public std::streambuf {
protected:
    int_type underflow() override {
#ifdef _LIBCPP_VERSION
        std::fputc('\0', stdin);
        return traits_type::eof();
#else
        throw std::runtime_error("read error");
#endif
    }
};

// Points std::cout at a recorder and std::cin at a given input for the length of a test, and
// puts both back afterwards.
class Console : public ::testing::Test {
protected:
    WriteRecorder output;
    std::streambuf* savedOut = nullptr;
    std::streambuf* savedIn = nullptr;
    std::streambuf* savedErr = nullptr;
    std::streambuf* savedLog = nullptr;
    std::istringstream input;
    std::ostringstream errors; // what std::cerr and std::clog got

    void SetUp() override {
        // The program's first act is to take the standard streams off C stdio, which installs new
        // buffers in them. Done here first, that call becomes a no-op in the program and the
        // buffers below stay in place.
        std::ios::sync_with_stdio(false);
        savedOut = std::cout.rdbuf(&output);
        savedIn = std::cin.rdbuf(input.rdbuf());
        savedErr = std::cerr.rdbuf(errors.rdbuf());
        savedLog = std::clog.rdbuf(errors.rdbuf());
    }

    void TearDown() override {
        std::cout.rdbuf(savedOut);
        std::cin.rdbuf(savedIn);
        std::cerr.rdbuf(savedErr);
        std::clog.rdbuf(savedLog);
        EXPECT_EQ(errors.str(), "") << "the program wrote to standard error; all it writes goes to "
                                       "standard output";
        std::cout.clear();
        std::cin.clear();
        std::clearerr(stdin);
    }

    void feed(const std::string& text) { input.str(text); }

    // Everything written so far, flushed or not.
    std::string written() const { return transcript::joined(output.writes) + output.pending; }
};

// ---- Node ------------------------------------------------------------------------------------

TEST(NodeTest, HoldsItsWordAndStartsUnlinked) {
    program::Link n("apple");
    EXPECT_EQ(n.value(), "apple");
    EXPECT_EQ(n.next(), nullptr);
}

// ---- StackLinkedList -------------------------------------------------------------------------

// Pops every word off a stack, top first.
std::vector<std::string> drain(Stack& s) {
    std::vector<std::string> words;
    while (!s.isEmpty()) {
        words.push_back(s.pop());
    }
    return words;
}

Stack stackOf(const std::vector<std::string>& bottomToTop) {
    Stack s;
    for (const std::string& w : bottomToTop) {
        s.push(w);
    }
    return s;
}

using StackTest = Console;

TEST_F(StackTest, NewStackIsEmptyAndSaysSo) {
    Stack s;
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.getSize(), 0);
    EXPECT_EQ(written(), "");

    EXPECT_EQ(s.pop(), "");
    s.printStack();
    EXPECT_EQ(output.writes,
              (std::vector<std::string>{transcript::kPopEmpty, transcript::kEmptyStack}));
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.getSize(), 0);
}

// Every pop frees the node it took the word from, while the stack lives on.
TEST_F(StackTest, PopsInReverseOrderOfPushesAndCounts) {
    const long before = liveAllocations;
    Stack s;
    s.push("first");
    s.push("");
    s.push("a word longer than the short-string buffer");
    EXPECT_FALSE(s.isEmpty());
    EXPECT_EQ(s.getSize(), 3);

    EXPECT_EQ(s.pop(), "a word longer than the short-string buffer");
    EXPECT_EQ(s.getSize(), 2);
    s.push("again");
    EXPECT_EQ(drain(s), (std::vector<std::string>{"again", "", "first"}));
    EXPECT_EQ(s.getSize(), 0);
    EXPECT_EQ(liveAllocations, before) << "a node left behind by pop";
    EXPECT_EQ(written(), "");
}

// The count is kept in 32 bits: past 32,767 and 65,535 words it still counts each push and pop,
// and the stack is empty only once the last word is gone.
TEST(StackState, CountStaysExactPastSixteenBits) {
    const std::vector<std::int32_t> checkpoints = {1, 32'767, 32'768, 65'535, 65'536, 70'000};
    Stack s;
    for (std::int32_t n = 1; n <= checkpoints.back(); ++n) {
        s.push("w");
        if (std::find(checkpoints.begin(), checkpoints.end(), n) != checkpoints.end()) {
            EXPECT_EQ(s.getSize(), n) << "after " << n << " pushes";
            EXPECT_FALSE(s.isEmpty()) << "after " << n << " pushes";
        }
    }
    for (std::int32_t n = checkpoints.back(); n > 0; --n) {
        if (std::find(checkpoints.begin(), checkpoints.end(), n) != checkpoints.end()) {
            EXPECT_EQ(s.getSize(), n) << "with " << n << " words left";
            EXPECT_FALSE(s.isEmpty()) << "with " << n << " words left";
        }
        EXPECT_EQ(s.pop(), "w");
    }
    EXPECT_EQ(s.getSize(), 0);
    EXPECT_TRUE(s.isEmpty());
}

TEST_F(StackTest, PrintsTopToBottomOnOneLine) {
    Stack s = stackOf({"a", "b", "c"});
    s.printStack();
    EXPECT_EQ(output.writes, std::vector<std::string>{transcript::stackLine({"c", "b", "a"})});
    EXPECT_EQ(s.getSize(), 3);
}

TEST(StackState, EmptinessFollowsTheCountAlone) {
    Stack s;
    s.setCount(2); // a count with no chain behind it
    EXPECT_FALSE(s.isEmpty());
    EXPECT_EQ(s.getSize(), 2);
    s.setCount(0);

    program::Link n("kept");
    s.setHead(&n); // a chain with a count of zero
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.getSize(), 0);
    s.setHead(nullptr);
}

TEST(StackCopy, IsDeepAndKeepsTheOrder) {
    Stack original = stackOf({"a", "b", "c"});
    Stack copy(original);
    EXPECT_EQ(copy.getSize(), 3);
    EXPECT_NE(copy.head(), original.head());

    copy.push("d");
    EXPECT_EQ(drain(copy), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(drain(original), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(StackCopy, AssignmentReplacesAndSurvivesSelfAssignment) {
    Stack target = stackOf({"old1", "old2"});
    const Stack source = stackOf({"a", "b"});
    target = source;
    EXPECT_EQ(target.getSize(), 2);

    Stack& alias = target;
    target = alias;
    EXPECT_EQ(drain(target), (std::vector<std::string>{"b", "a"}));

    Stack empty;
    Stack filled = stackOf({"x"});
    filled = empty;
    EXPECT_TRUE(filled.isEmpty());
    EXPECT_EQ(filled.head(), nullptr);
}

TEST(StackMove, HandsTheChainOverAndLeavesTheSourceEmpty) {
    Stack source = stackOf({"a", "b"});
    Stack moved(std::move(source));
    EXPECT_TRUE(source.isEmpty()); // NOLINT(bugprone-use-after-move): the state after a move
    EXPECT_EQ(source.head(), nullptr);

    Stack target = stackOf({"old"});
    const long before = liveAllocations;
    target = std::move(moved);
    EXPECT_EQ(liveAllocations, before - 1) << "the target's old node is freed, nothing else";
    EXPECT_TRUE(moved.isEmpty()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(drain(target), (std::vector<std::string>{"b", "a"}));

    source.push("reused");
    EXPECT_EQ(drain(source), std::vector<std::string>{"reused"});
}

// Runs `work` to its end on a thread of its own whose call stack holds only kSmallStack bytes,
// whatever stack the process itself may have: a POSIX thread, or a Windows thread whose stack
// reserves no more than that.
constexpr std::size_t kSmallStack = std::size_t{256} * 1024;

#ifdef _WIN32
// The Windows thread's entry point: runs the work it is handed.
DWORD WINAPI runWork(void* work) {
    (*static_cast<std::function<void()>*>(work))();
    return 0;
}

void runOnSmallStack(std::function<void()>& work) {
    HANDLE thread = CreateThread(nullptr, kSmallStack, runWork, &work,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr) << "error " << GetLastError();
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}
#else
void runOnSmallStack(std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallStack), 0);
    pthread_t thread{};
    const auto start = [](void* w) -> void* {
        (*static_cast<std::function<void()>*>(w))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, start, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}
#endif

// A teardown that recursed down the chain would need some tens of bytes of stack a link, many
// times the thread's stack for this chain: it would overflow the stack and crash the test.
TEST(StackLifetime, DestroysALongChainOnASmallStack) {
    constexpr int kWords = 200'000;
    const long before = liveAllocations;
    Stack s;
    for (int i = 0; i < kWords; ++i) {
        s.push("w");
    }
    std::function<void()> destroy = [&] { Stack doomed(std::move(s)); };
    runOnSmallStack(destroy);
    EXPECT_TRUE(s.isEmpty()); // NOLINT(bugprone-use-after-move): the chain went to the thread
    EXPECT_EQ(liveAllocations, before);
}

// Runs `copying` with the Nth allocation failing, for N = 1, 2, ... until a run completes. After
// each run that failed part way, checks that nothing leaked and that `intact` holds. Returns the
// number of runs that failed.
template <typename Copying, typename Check>
int failEachAllocationIn(Copying copying, Check intact) {
    for (int failures = 0;; ++failures) {
        const long before = liveAllocations;
        allocationsUntilFailure = failures + 1;
        bool threw = false;
        try {
            copying();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        allocationsUntilFailure = -1;
        if (!threw) {
            return failures;
        }
        EXPECT_EQ(liveAllocations, before) << "after failing allocation " << failures + 1;
        intact();
    }
}

TEST(StackCopy, FailedAllocationPartWayLeaksNothing) {
    const Stack source = stackOf({"a", "b", "c", "a word too long for the short buffer"});
    const int failures = failEachAllocationIn(
        [&] {
            Stack copy(source);
            EXPECT_EQ(copy.getSize(), 4);
        },
        [] {});
    EXPECT_GE(failures, 4); // at least one node each; the long word needs a second allocation
}

TEST(StackCopy, FailedAssignmentLeavesTheTargetAsItWas) {
    const Stack source = stackOf({"a", "b", "c"});
    Stack target = stackOf({"t1", "t2"});
    const int failures =
        failEachAllocationIn([&] { target = source; },
                             [&] {
                                 Stack view(target);
                                 EXPECT_EQ(drain(view), (std::vector<std::string>{"t2", "t1"}));
                             });
    EXPECT_GE(failures, 3);
    EXPECT_EQ(drain(target), (std::vector<std::string>{"c", "b", "a"}));
}

// ---- QueueViaStacks --------------------------------------------------------------------------

using QueueTest = Console;

TEST_F(QueueTest, ConstructionWritesOneLine) {
    Queue q;
    EXPECT_EQ(output.writes, std::vector<std::string>{transcript::kCreated});
    EXPECT_EQ(q.getSize(), 0);
}

// One call of an operation of the queue, and the word it takes, if any; or the console's line of a
// dequeue, which calls dequeue after "Dequeued " and writes the word it returns.
struct Step {
    enum Operation { Enqueue, Dequeue, IsEmpty, GetSize, Print, ShowDequeued } operation;
    std::string word{}; // what enqueue takes
};

// The operation a step calls, as a failure names it.
const char* nameOf(Step::Operation operation) {
    switch (operation) {
    case Step::Enqueue:
        return "enqueue()";
    case Step::Dequeue:
        return "dequeue()";
    case Step::IsEmpty:
        return "isEmpty()";
    case Step::GetSize:
        return "getSize()";
    case Step::Print:
        return "printQueueNewToOld()";
    case Step::ShowDequeued:
        return "dequeue() after \"Dequeued \"";
    }
    return "";
}

// Whether the operation a step calls is held a placeholder; getSize never is.
bool heldPlaceholder(Step::Operation operation) {
    const Implemented done = transcript::found().finished;
    switch (operation) {
    case Step::Enqueue:
        return !done.enqueue;
    case Step::Dequeue:
    case Step::ShowDequeued:
        return !done.dequeue;
    case Step::IsEmpty:
        return !done.isEmpty;
    case Step::Print:
        return !done.printQueueNewToOld;
    case Step::GetSize:
        return false;
    }
    return false;
}

// What to change when a call of an operation held a placeholder differs from the placeholder: it
// wrote its notice where the suite looked, and so is held to all of the placeholder.
std::string adviceOn(Step::Operation operation) {
    if (!heldPlaceholder(operation)) {
        return "";
    }
    return std::string("\n") + nameOf(operation) +
           " writes its placeholder's notice, so the suite holds it a placeholder, which does no "
           "more than the notice says: if it is finished, take the notice out of it in main.cpp.";
}

// Calls to make, one after another, on a queue that holds some words already.
struct Calls {
    const char* name;              // what the calls show
    std::vector<std::string> held; // the words held before the first call, oldest first
    std::vector<Step> steps;       // the calls, in order
};

std::ostream& operator<<(std::ostream& os, const Calls& c) { return os << c.name; }

// Makes one call on a queue, the program's or the model's, and gives its answer as text.
template <typename AnyQueue> std::string call(AnyQueue& q, const Step& step) {
    switch (step.operation) {
    case Step::Enqueue:
        q.enqueue(step.word);
        return "";
    case Step::Dequeue:
        return q.dequeue();
    case Step::IsEmpty:
        return q.isEmpty() ? "true" : "false";
    case Step::GetSize:
        return std::to_string(q.getSize());
    case Step::Print:
        q.printQueueNewToOld();
        return "";
    case Step::ShowDequeued:
        q.showDequeued();
        return "";
    }
    return "";
}

// The model queue, with the console's line of a dequeue as the program's queue has it.
class ModelQueue : public transcript::Queue {
public:
    ModelQueue(transcript::Output& output, Implemented finished)
        : transcript::Queue(output, finished), out(output) {}

    void showDequeued() {
        out.put(transcript::kDequeued);
        out.put(dequeue());
        out.line("\n");
    }

private:
    transcript::Output& out; // where the queue writes
};

Step enqueue(std::string word) { return {Step::Enqueue, std::move(word)}; }

// How a queue comes to hold a row's first words. A finished enqueue stores them. A placeholder
// stores nothing, so the words are pushed onto q, temp left empty, in one of the two orders in
// which every way of making the queue can find them there: the newest on top, or the oldest.
enum class Filling { Enqueued, NewestOnTop, OldestOnTop };

std::vector<Filling> fillings() {
    if (transcript::found().finished.enqueue) {
        return {Filling::Enqueued};
    }
    return {Filling::NewestOnTop, Filling::OldestOnTop};
}

const char* nameOf(Filling filling) {
    switch (filling) {
    case Filling::Enqueued:
        return "the words enqueued";
    case Filling::NewestOnTop:
        return "the words pushed onto q, the newest on top";
    case Filling::OldestOnTop:
        return "the words pushed onto q, the oldest on top";
    }
    return "";
}

// The calls to make for a row: the enqueues of its first words, once enqueue is to store them,
// then the row's own.
std::vector<Step> stepsFor(const Calls& calls, Filling filling) {
    std::vector<Step> steps;
    if (filling == Filling::Enqueued) {
        for (const std::string& word : calls.held) {
            steps.push_back(enqueue(word));
        }
    }
    steps.insert(steps.end(), calls.steps.begin(), calls.steps.end());
    return steps;
}

// Pushes a row's first words onto q in the order the filling names; enqueued words are left to
// the calls.
void fillByHand(Queue& q, const std::vector<std::string>& oldestFirst, Filling filling) {
    if (filling == Filling::Enqueued) {
        return;
    }
    std::vector<std::string> pushed = oldestFirst;
    if (filling == Filling::OldestOnTop) {
        std::reverse(pushed.begin(), pushed.end());
    }
    for (const std::string& word : pushed) {
        q.q().push(word);
    }
}

// A word as a failure shows it: whole, or the start of a long one and its length.
std::string shown(const std::string& word) {
    constexpr std::size_t kShown = 40;
    if (word.size() <= kShown) {
        return ::testing::PrintToString(word);
    }
    return ::testing::PrintToString(word.substr(0, kShown)) + "... (" +
           std::to_string(word.size()) + " bytes)";
}

// Words as a failure shows them, in their order: the first few, and how many follow.
template <typename Words> std::string shown(const Words& words) {
    constexpr std::size_t kShown = 8;
    std::string list = "[";
    std::size_t at = 0;
    for (const std::string& word : words) {
        if (at == kShown) {
            return list + ", and " + std::to_string(words.size() - kShown) + " more]";
        }
        list += (at++ == 0 ? "" : ", ") + shown(word);
    }
    return list + "]";
}

// The words of a stack, top first, as a failure shows them.
std::string shown(const StackView& stack) { return shown(stack.chain()); }

// Whether two stacks hold these words as a queue that gives its oldest word from the top of `out`
// and takes each new one onto `in`: down `out`, then up `in`, they are the words, oldest first.
bool holdAsAQueue(const StackView& out, const StackView& in,
                  const std::deque<std::string>& oldestFirst) {
    std::size_t oldest = 0;
    for (const std::string& word : out.chain()) {
        if (oldest == oldestFirst.size() || word != oldestFirst[oldest]) {
            return false;
        }
        ++oldest;
    }
    std::size_t newest = oldestFirst.size();
    for (const std::string& word : in.chain()) {
        if (newest == oldest || word != oldestFirst[newest - 1]) {
            return false;
        }
        --newest;
    }
    return newest == oldest;
}

// Whether the queue's stacks hold these words as the filling leaves them: the words pushed newest
// on top make q the stack that takes new words and temp the one that gives the oldest, those
// pushed oldest on top the other way round; enqueued words may lie either way.
bool holds(Queue& q, const std::deque<std::string>& oldestFirst, Filling filling) {
    const bool qTakes = holdAsAQueue(q.temp(), q.q(), oldestFirst);
    const bool qGives = holdAsAQueue(q.q(), q.temp(), oldestFirst);
    switch (filling) {
    case Filling::Enqueued:
        return qTakes || qGives;
    case Filling::NewestOnTop:
        return qTakes;
    case Filling::OldestOnTop:
        return qGives;
    }
    return false;
}

// Makes one call on the program's queue and on the model, and gives how the program's queue
// differs: in its answer, in its writes, in output left unflushed, or in the words its stacks then
// hold; nothing when it does as the model does.
std::string stepBoth(WriteRecorder& output, Queue& q, transcript::Output& expected,
                     ModelQueue& model, const Step& step, Filling filling) {
    const auto from = static_cast<std::ptrdiff_t>(output.writes.size());
    const auto modelFrom = static_cast<std::ptrdiff_t>(expected.writes.size());
    const auto sameAnswer = compare::sameBytes(call(q, step), call(model, step));
    if (!sameAnswer) {
        return "answers otherwise: " + std::string(sameAnswer.message());
    }
    const auto sameWrites = compare::sameWrites(
        Writes(output.writes.begin() + from, output.writes.end()),
        Writes(expected.writes.begin() + modelFrom, expected.writes.end()), std::string::npos);
    if (!sameWrites) {
        return "writes otherwise: " + std::string(sameWrites.message());
    }
    if (!output.pending.empty()) {
        return "leaves unflushed " + ::testing::PrintToString(output.pending);
    }
    if (!holds(q, model.held(), filling)) {
        return "leaves q holding " + shown(q.q()) + " and temp " + shown(q.temp()) +
               ", top first, where the model holds " + shown(model.held()) +
               ", oldest first: read down one stack and up the other, they differ";
    }
    return "";
}

class Operations : public Console, public ::testing::WithParamInterface<Calls> {
protected:
    // Fills a new queue and the model as the filling says, then makes the row's calls on both.
    // Gives the first call after which the queue differs, in its answer, in its writes or in the
    // words its stacks hold; nothing when it does as the model does.
    std::string differenceFromTheModel(Filling filling) {
        const Calls& calls = GetParam();
        Queue q;
        transcript::Output expected;
        ModelQueue model(expected, transcript::found().finished);
        fillByHand(q, calls.held, filling);
        if (filling != Filling::Enqueued) {
            for (const std::string& word : calls.held) {
                model.hold(word);
            }
        }
        int made = 0;
        for (const Step& step : stepsFor(calls, filling)) {
            const std::string difference = stepBoth(output, q, expected, model, step, filling);
            ++made;
            if (!difference.empty()) {
                return "call " + std::to_string(made) + ", " + nameOf(step.operation) + ", " +
                       difference + adviceOn(step.operation);
            }
        }
        return "";
    }
};

// Each call answers and writes as the model queue does, whose operations are finished or
// placeholders as the build says, and leaves the model's words in the stacks. A row starts with
// its words held however enqueue is: the finished operations are to be right for one of the
// fillings the setting allows. Made once more, the calls leave nothing allocated once the queue
// has gone.
TEST_P(Operations, AnswerAndWriteAsTheModelQueue) {
    std::string differences;
    const std::vector<Filling> tried = fillings();
    auto agreed = tried.begin();
    for (; agreed != tried.end(); ++agreed) {
        const std::string difference = differenceFromTheModel(*agreed);
        if (difference.empty()) {
            break;
        }
        differences += "\n  " + std::string(nameOf(*agreed)) + ": " + difference;
    }
    if (agreed == tried.end()) {
        FAIL() << "no filling of the queue agrees with the model:" << differences;
    }

    const std::vector<Step> steps = stepsFor(GetParam(), *agreed);
    output.writes.clear();
    output.writes.shrink_to_fit(); // the recorder's own allocation
    const long before = liveAllocations;
    {
        Queue again;
        fillByHand(again, GetParam().held, *agreed);
        for (const Step& step : steps) {
            call(again, step);
        }
    }
    output.writes.clear();
    output.writes.shrink_to_fit();
    EXPECT_EQ(liveAllocations, before) << "allocations left once the queue has gone";
}

const Step kDequeue{Step::Dequeue};
const Step kIsEmpty{Step::IsEmpty};
const Step kGetSize{Step::GetSize};
const Step kPrint{Step::Print};
const Step kShowDequeued{Step::ShowDequeued};

// Hundreds of words held: a hundred taken off, then one more enqueued, the count and the line
// seen at each length.
Calls longQueue() {
    Calls calls{"LongQueue",
                transcript::wordsOf(transcript::numberedWords("w", 300)),
                {kGetSize, kIsEmpty, kPrint}};
    calls.steps.insert(calls.steps.end(), 100, kDequeue);
    calls.steps.insert(calls.steps.end(), {kGetSize, kPrint, enqueue("v1"), kPrint, kIsEmpty});
    return calls;
}

INSTANTIATE_TEST_SUITE_P(
    QueueTest, Operations,
    ::testing::Values(Calls{"OnANewQueue", {}, {kPrint, kDequeue, kIsEmpty, kIsEmpty, kGetSize}},
                      Calls{"EnqueueOfAnyWord",
                            {},
                            {enqueue(""), kPrint, enqueue("apple"), kPrint, enqueue("x"), kGetSize,
                             enqueue(std::string(100, 'w')), kPrint, kGetSize}},
                      // The oldest word leaves first, whatever came in between.
                      Calls{"OrderOverInterleavedCalls",
                            {"a", "b"},
                            {kDequeue, enqueue("c"), kGetSize, kPrint, kDequeue, enqueue("d"),
                             kDequeue, kDequeue, kDequeue, kIsEmpty, kPrint, kGetSize}},
                      Calls{"CountAndLineOfMany",
                            {"one", "two", "three", "four"},
                            {kGetSize, kPrint, kIsEmpty, kDequeue, kGetSize, kPrint}},
                      Calls{"WordsOfAnyBytes",
                            {std::string("\0\xff\n", 3), "two words", std::string(5000, 'w'), ""},
                            {kPrint, kDequeue, kDequeue, kDequeue, kDequeue, kDequeue, kPrint}},
                      Calls{"EmptiedAndFilledAgain",
                            {"a"},
                            {kDequeue, kIsEmpty, kPrint, enqueue("b"), kIsEmpty, kPrint, kDequeue,
                             kGetSize}},
                      longQueue()),
    transcript::RowName());

// ---- Every state of the finished queue, whatever else is finished ---------------------------

// The queue as a failure names it, by the words it holds.
std::string described(const std::deque<std::string>& words) {
    if (words.empty()) {
        return "an empty queue";
    }
    const std::string count =
        words.size() == 1 ? "1 word" : std::to_string(words.size()) + " words";
    return "a queue holding " + count + ", oldest first " + shown(words);
}

// Makes calls, each from the state that the queue with all four operations finished is in before
// it, whatever this build has finished: the program's queue and the model, whose operations are
// finished as found, each make the call from that state, and must agree. So a finished operation
// meets every state it meets once the others are finished too. Where a placeholder has left the
// program's queue elsewhere, the queue is made anew and filled: by its own enqueue once that is
// finished, by hand as the filling says otherwise.
class FromEveryState {
public:
    FromEveryState(WriteRecorder& recorder, Filling how, const std::vector<std::string>& held)
        : output(recorder), filling(how) {
        for (const std::string& word : held) {
            finished.hold(word);
        }
    }

    // Makes one call; gives how the program's queue differs, naming the call as `which` and the
    // state it was made from, or nothing.
    std::string make(const std::string& which, const Step& step) {
        const std::deque<std::string> state = finished.held();
        const std::string where =
            which + ", " + nameOf(step.operation) + ", on " + described(state) + ", ";
        if (!program || !holds(*program, state, filling)) {
            const std::string refilled = refill(state);
            if (!refilled.empty()) {
                return where + refilled;
            }
        }
        if (!model || model->held() != state) {
            model.emplace(expected, transcript::found().finished);
            for (const std::string& word : state) {
                model->hold(word);
            }
        }
        expected.writes.clear();
        call(finished, step);
        finishedOutput.writes.clear();
        finishedOutput.pending.clear();
        const std::string difference = stepBoth(output, *program, expected, *model, step, filling);
        output.writes.clear();
        return difference.empty() ? "" : where + difference + adviceOn(step.operation);
    }

    // Whether the queue with all four operations finished holds any word.
    bool holdsWords() const { return !finished.held().empty(); }

private:
    // Makes the program's queue anew and fills it with the words; gives what went wrong if it then
    // does not hold them.
    std::string refill(const std::deque<std::string>& words) {
        program.emplace();
        if (filling == Filling::Enqueued) {
            for (const std::string& word : words) {
                program->enqueue(word);
            }
        } else {
            fillByHand(*program, std::vector<std::string>(words.begin(), words.end()), filling);
        }
        output.writes.clear();
        output.pending.clear();
        if (holds(*program, words, filling)) {
            return "";
        }
        return "enqueuing its words into a new queue leaves q holding " + shown(program->q()) +
               " and temp " + shown(program->temp()) + ", top first";
    }

    WriteRecorder& output;             // where the program's queue writes
    Filling filling;                   // how the program's queue is filled
    transcript::Output finishedOutput; // where the queue with all four finished writes, unread
    ModelQueue finished{finishedOutput, transcript::kEvery}; // whose states the calls meet
    std::optional<Queue> program;                            // the program's queue, once made
    transcript::Output expected;                             // where the model writes
    std::optional<ModelQueue> model; // the model, its operations finished as found, once made
};

// Succeeds as soon as one filling that the operations found allow agrees throughout; else fails
// with the first difference that `differenceFor` finds with each.
template <typename Difference>
::testing::AssertionResult oneFillingAgrees(Difference differenceFor) {
    std::string differences;
    for (const Filling filling : fillings()) {
        const std::string difference = differenceFor(filling);
        if (difference.empty()) {
            return ::testing::AssertionSuccess();
        }
        differences += "\n  " + std::string(nameOf(filling)) + ": " + difference;
    }
    return ::testing::AssertionFailure()
           << "From the states of the queue with all four operations finished, no filling of the "
              "queue agrees with the model:"
           << differences;
}

// Each call of a row, made from the state that the queue with all four operations finished is in
// before it, answers, writes and leaves the stacks as the model does from there.
TEST_P(Operations, FromEveryStateOfTheFinishedQueue) {
    EXPECT_TRUE(oneFillingAgrees([&](Filling filling) {
        FromEveryState from(output, filling, GetParam().held);
        int made = 0;
        for (const Step& step : GetParam().steps) {
            std::string difference = from.make("call " + std::to_string(++made), step);
            if (!difference.empty()) {
                return difference;
            }
        }
        return std::string();
    }));
}

// ---- The model of the console, against runs written out by hand ------------------------------

// A run of the console with these operations finished, its writes written out in full. The model
// that every level of the suite reads must make exactly these, whatever this build's setting.
struct HandWritten {
    const char* name;     // the operations finished
    Implemented finished; // the same, for the model
    const char* input;    // the whole of standard input
    Writes writes;        // what the run writes, write by write
};

std::ostream& operator<<(std::ostream& os, const HandWritten& h) { return os << h.name; }

class Model : public ::testing::TestWithParam<HandWritten> {};

TEST_P(Model, MakesTheWritesOfTheRun) {
    const HandWritten& h = GetParam();
    EXPECT_EQ(transcript::writesFor(h.input, h.finished), h.writes);
}

const std::string kStartWrite = "Queue of Strings : using stacks... \nCreated new queue\n";
const std::string kPromptWrite =
    "\nEnter any string to enqueue it, or enter the character 'x' to dequeue (then hit return):";
const std::string kEmptyLine = "printQueueNewToOld(): Stack is empty\n";
const std::string kSorryLine = "Sorry - queue is empty. Please enqueue strings first\n";
const std::string kEnqueueLine = "OOPS... need to implement enqueue()\n";
const std::string kIsEmptyLine = "OOPS... need to implement isEmpty()\n";
const std::string kPrintLine = "OOPS... need to implement printQueueNewToOld()\n";

INSTANTIATE_TEST_SUITE_P(
    Transcript, Model,
    ::testing::Values(
        HandWritten{"Placeholders",
                    {},
                    "apple\nx\n",
                    {kStartWrite, kPromptWrite, kEnqueueLine, kEmptyLine, kPromptWrite,
                     kIsEmptyLine, kSorryLine, kEmptyLine, kPromptWrite}},
        HandWritten{"AllFour",
                    {true, true, true, true},
                    "apple pear\nx\nplum x x x\n",
                    {kStartWrite,
                     kPromptWrite,
                     "printQueueNewToOld(1 items: newest to oldest): apple\n",
                     kPromptWrite,
                     "printQueueNewToOld(2 items: newest to oldest): pear apple\n",
                     kPromptWrite,
                     "Dequeued apple\n",
                     "printQueueNewToOld(1 items: newest to oldest): pear\n",
                     kPromptWrite,
                     "printQueueNewToOld(2 items: newest to oldest): plum pear\n",
                     kPromptWrite,
                     "Dequeued pear\n",
                     "printQueueNewToOld(1 items: newest to oldest): plum\n",
                     kPromptWrite,
                     "Dequeued plum\n",
                     kEmptyLine,
                     kPromptWrite,
                     kSorryLine,
                     kEmptyLine,
                     kPromptWrite}},
        HandWritten{"EnqueueAlone",
                    {true, false, false, false},
                    "apple pear\nx\n",
                    {kStartWrite, kPromptWrite,
                     "printQueueNewToOld(1 items: newest to oldest): " + kPrintLine, kPromptWrite,
                     "printQueueNewToOld(2 items: newest to oldest): " + kPrintLine, kPromptWrite,
                     kIsEmptyLine, kSorryLine,
                     "printQueueNewToOld(2 items: newest to oldest): " + kPrintLine, kPromptWrite}},
        // isEmpty answers false, and the placeholder dequeue writes its notice after "Dequeued "
        // and moves no word.
        HandWritten{"EnqueueAndIsEmpty",
                    {true, false, true, false},
                    "apple\nx\n",
                    {kStartWrite, kPromptWrite,
                     "printQueueNewToOld(1 items: newest to oldest): " + kPrintLine, kPromptWrite,
                     "Dequeued OOPS... need to implement dequeue()\n", "oops\n",
                     "printQueueNewToOld(1 items: newest to oldest): " + kPrintLine, kPromptWrite}},
        HandWritten{"EnqueueAndPrint",
                    {true, false, false, true},
                    "apple pear\nx\n",
                    {kStartWrite, kPromptWrite,
                     "printQueueNewToOld(1 items: newest to oldest): apple\n", kPromptWrite,
                     "printQueueNewToOld(2 items: newest to oldest): pear apple\n", kPromptWrite,
                     kIsEmptyLine, kSorryLine,
                     "printQueueNewToOld(2 items: newest to oldest): pear apple\n", kPromptWrite}},
        HandWritten{"IsEmptyAlone",
                    {false, false, true, false},
                    "x\napple\n",
                    {kStartWrite, kPromptWrite, kSorryLine, kEmptyLine, kPromptWrite, kEnqueueLine,
                     kEmptyLine, kPromptWrite}},
        // With enqueue a placeholder the queue stays empty, so the finished operations that
        // only a filled queue reaches show no change.
        HandWritten{"DequeueAndPrint",
                    {false, true, false, true},
                    "apple\nx\n",
                    {kStartWrite, kPromptWrite, kEnqueueLine, kEmptyLine, kPromptWrite,
                     kIsEmptyLine, kSorryLine, kEmptyLine, kPromptWrite}}),
    transcript::RowName());

// ---- Console loop: the writes a run makes, for every row of the table ------------------------

class Runs : public Console, public ::testing::WithParamInterface<Case> {};

// An input that cannot be read is one that fails in std::cin's own buffer.
TEST_P(Runs, WritesFlushByFlush) {
    const Case& c = GetParam();
    BrokenInput broken;
    feed(c.input.make());
    if (c.source != Source::Bytes) {
        std::cin.rdbuf(&broken);
    }
    EXPECT_EQ(program::runMain(), c.status);
    const Writes writes = c.writes();
    EXPECT_TRUE(compare::sameWrites(output.writes, writes, std::string::npos));
    EXPECT_EQ(output.pending, "");
    // The socket level plays every row not marked as holding a huge line, and takes a message of
    // up to 64 KiB.
    for (std::size_t i = 0; i < writes.size() && !c.hugeLine; ++i) {
        EXPECT_LE(writes[i].size(), std::size_t{64} * 1024)
            << "write " << i + 1 << " is no message";
    }
}

INSTANTIATE_TEST_SUITE_P(ConsoleLoop, Runs, ::testing::ValuesIn(transcript::cases()),
                         transcript::RowName());

// Whether a row's input holds a word, told without making the input, as every case of the test
// program lists the rows before it runs.
bool holdsAWord(const transcript::Bytes& input) {
    const auto has = [](const std::string& part) {
        return part.find_first_not_of(transcript::kSeparators) != std::string::npos;
    };
    return has(input.head) || (input.times > 0 && has(input.piece)) || has(input.tail);
}

// The rows of the table whose input holds a word: the runs in which the queue meets a state.
std::vector<Case> rowsWithWords() {
    std::vector<Case> rows;
    for (const Case& c : transcript::cases()) {
        if (c.source == Source::Bytes && holdsAWord(c.input)) {
            rows.push_back(c);
        }
    }
    return rows;
}

class Turns : public Console, public ::testing::WithParamInterface<Case> {};

// Each turn of a row, played from the state that the queue with all four operations finished is
// in before it, calls, answers and writes as the model does from there: for a word other than
// "x", its enqueue; for "x", isEmpty and, where the finished queue holds words, the console's line
// of a dequeue, with "Dequeued " waiting in the stream as dequeue runs; then the queue's line.
TEST_P(Turns, FromEveryStateOfTheFinishedQueue) {
    const std::vector<std::string> words = transcript::wordsOf(GetParam().input.make());
    EXPECT_TRUE(oneFillingAgrees([&](Filling filling) {
        FromEveryState from(output, filling, {});
        int turn = 0;
        for (const std::string& word : words) {
            const std::string which = "turn " + std::to_string(++turn) + ", of " + shown(word);
            std::string difference;
            if (word != "x") {
                difference = from.make(which, enqueue(word));
            } else {
                difference = from.make(which, kIsEmpty);
                if (difference.empty() && from.holdsWords()) {
                    difference = from.make(which, kShowDequeued);
                }
            }
            if (difference.empty()) {
                difference = from.make(which, kPrint);
            }
            if (!difference.empty()) {
                return difference;
            }
        }
        return std::string();
    }));
}

INSTANTIATE_TEST_SUITE_P(ConsoleLoop, Turns, ::testing::ValuesIn(rowsWithWords()),
                         transcript::RowName());

// Output that fails at some write: the run ends with status 1, having written what went out
// before the failure and read no word after the turn in which it failed.
struct OutputFailure {
    const char* name;        // where the output fails
    std::string input;       // the whole of standard input
    int writesBeforeFailure; // writes that go out before every later one fails; -1, all but the
                             // last, which follows what is finished
    std::string unread;      // what is left of the input at the end of the run
};

std::ostream& operator<<(std::ostream& os, const OutputFailure& f) { return os << f.name; }

class FailingOutput : public Console, public ::testing::WithParamInterface<OutputFailure> {};

TEST_P(FailingOutput, EndsWithStatusOneAndReadsNoFurther) {
    const OutputFailure& f = GetParam();
    const Writes all = transcript::writesFor(f.input);
    const int before =
        f.writesBeforeFailure >= 0 ? f.writesBeforeFailure : static_cast<int>(all.size()) - 1;
    feed(f.input);
    output.writesBeforeFailure = before;
    EXPECT_EQ(program::runMain(), 1);
    EXPECT_EQ(output.writes, Writes(all.begin(), all.begin() + before));
    EXPECT_EQ(f.input.substr(static_cast<std::size_t>(input.tellg())), f.unread);
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleLoop, FailingOutput,
    ::testing::Values(
        OutputFailure{"FromTheStart", "apple\nx\n", 0, "apple\nx\n"},
        // The start and the first prompt go out; the turn's next write fails, and the turn ends.
        OutputFailure{"DuringATurn", "apple pear", 2, " pear"},
        // The input ends right after the prompt that failed: only the end of the run can tell.
        OutputFailure{"AtTheLastPrompt", "apple", -1, ""}),
    transcript::RowName());

// Output into memory set aside beforehand, so that writing allocates nothing and every allocation
// of a run is the program's: its reads of a word, the copy that enqueue takes, the queue's nodes.
// A write past that memory fails.
class SetAside : public std::streambuf {
public:
    explicit SetAside(std::size_t size) : memory(size) {}

    void clear() {
        setp(memory.data(), std::next(memory.data(), static_cast<std::ptrdiff_t>(memory.size())));
        flushed = 0;
    }

    std::string written() const { return {pbase(), pptr()}; }
    std::ptrdiff_t unflushed() const { return pptr() - pbase() - flushed; }

protected:
    int sync() override {
        flushed = pptr() - pbase();
        return 0;
    }

private:
    std::vector<char> memory;
    std::ptrdiff_t flushed = 0; // bytes written up to the last flush
};

// The words a queue still holds when it goes are freed with it. What the queue writes, on either
// stream, goes into memory set aside, and its answers are checked once it has gone, so that every
// allocation counted is the program's.
TEST_F(QueueTest, WordsLeftAtTheEndAreFreed) {
    const std::vector<std::string> words(4, "a word too long for the short-string buffer");
    SetAside out{std::size_t{4} * 1024};
    SetAside err{std::size_t{4} * 1024};
    out.clear();
    err.clear();
    std::cout.rdbuf(&out);
    std::cerr.rdbuf(&err);
    std::int32_t size = 0;
    const long before = liveAllocations;
    {
        Queue q;
        for (const std::string& w : words) {
            q.enqueue(w);
        }
        size = q.getSize();
    }
    const long left = liveAllocations - before;
    std::cout.rdbuf(&output);
    std::cerr.rdbuf(errors.rdbuf());
    std::cerr << err.written(); // for the fixture to check
    const std::string calls = "getSize() after 4 calls of enqueue() on a new queue";
    EXPECT_EQ(size, transcript::found().finished.enqueue ? 4 : 0)
        << calls << adviceOn(Step::Enqueue);
    EXPECT_EQ(left, 0) << "allocations left once the queue holding the words of 4 calls of "
                          "enqueue() has gone";
}

class AllocationFailure : public Console {
protected:
    SetAside out{std::size_t{64} * 1024};

    void SetUp() override {
        Console::SetUp();
        std::cout.rdbuf(&out);
    }
};

// Whichever of the program's allocations fails, the run ends with status 1 and no exception
// escapes it; what it wrote up to then is the start of what a whole run writes, and flushed.
TEST_F(AllocationFailure, EndsTheRunWithStatusOne) {
    const std::string text = std::string(300, 'w') + "\nx\n"; // a word beyond the short buffer
    const std::string whole = transcript::outputFor(text);
    int intact = 0; // runs that failed with the output stream still good
    for (long failing = 1;; ++failing) {
        feed(text);
        std::cin.clear();
        std::cout.clear();
        out.clear();
        allocationsUntilFailure = failing;
        const int status = program::runMain();
        const bool failed = allocationsUntilFailure == 0;
        allocationsUntilFailure = -1;
        const std::string written = out.written();
        if (!failed) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(compare::sameBytes(written, whole));
            EXPECT_GT(failing, 2) << "the word and its copy allocate";
            EXPECT_GT(intact, 0) << "no failed allocation was the program's own";
            return;
        }
        // The first run that goes wrong is told; those after it would tell the same.
        ASSERT_EQ(status, 1) << "allocation " << failing << " failed";
        ASSERT_TRUE(compare::sameBytes(written, whole.substr(0, written.size())))
            << "allocation " << failing << " failed";
        if (std::cout.good()) {
            ++intact;
            EXPECT_EQ(out.unflushed(), 0) << "allocation " << failing << " failed";
        }
    }
}

// ---- A crash -----------------------------------------------------------------------------------

// An input stream buffer whose first read ends the run with std::terminate(), as a fault in the
// program would: the first read comes once start-up is over and the queue exists.
class TerminatingInput : public std::streambuf {
protected:
    int_type underflow() override { std::terminate(); }
};

// A std::terminate() after start-up ends the run as the runtime ends it: its message on standard
// error, then abort, which ends a POSIX process by SIGABRT and a Windows one with status 3. The
// message's words are the runtime's own ("terminate called ..." of GNU libstdc++, "libc++abi:
// terminating" of LLVM's).
TEST(ConsoleDeathTest, TerminateAfterStartUpEndsAsTheRuntimeEndsIt) {
#if GTEST_HAS_DEATH_TEST
#ifdef _WIN32
    const auto aborted = ::testing::ExitedWithCode(3);
#else
    const auto aborted = ::testing::KilledBySignal(SIGABRT);
#endif
    EXPECT_EXIT(
        {
            std::ios::sync_with_stdio(false);
            TerminatingInput input;
            WriteRecorder output;
            std::cin.rdbuf(&input);
            std::cout.rdbuf(&output);
            program::runMain();
        },
        aborted, "terminat");
#else
    GTEST_SKIP() << "GoogleTest has no death tests on this system, so no case here can see the "
                    "program end";
#endif
}

} // namespace
