// The built program as a process: the bytes it writes for a given input and the write(2) calls it
// makes them in, how each run ends, and a conversation in which every word is sent only once the
// whole prompt has arrived.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "transcript.h"

using namespace transcript;

namespace {

// ---- Child: the program in a process of its own, with its standard streams at our end -------

enum class Input { Pipe, EndlessPipe, Directory, Closed };

// Where the program's standard output goes. Into a socket of type SOCK_SEQPACKET, on Linux, each
// write(2) arrives as a message of its own and each read takes one message, so the harness sees
// the program's writes one by one; a pipe joins them.
enum class Output { Pipe, Socket, DevFull, Closed, ReaderGone };

using Pipe = std::array<int, 2>;                       // the read end, then the write end
constexpr std::size_t kChunk = std::size_t{64} * 1024; // bytes moved through a pipe at a time

// How a run ended.
struct Outcome {
    std::string out;     // everything written to standard output
    Writes writes;       // the same, write by write, when the output is a socket
    std::string err;     // everything written to standard error
    int status = -1;     // the exit status, or -1 when killed by a signal or never started
    int signal = 0;      // the signal that ended the process, if one did
    bool hung = false;   // the run passed the time limit and was killed
    bool astray = false; // the run was killed once its output could no longer be the expected
};

// Starts the program with its standard input and output as asked and its standard error on a
// pipe, then feeds and reads them without blocking: our ends are non-blocking, and a write that
// the input pipe takes only in part is carried on at the next round, so that neither side can
// stall the other however much each one has to say.
class Child {
public:
    Child(Input in, Output to) : endless(in == Input::EndlessPipe), packets(to == Output::Socket) {
        signal(SIGPIPE, SIG_IGN); // a write to a program that has exited must not end the test

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        Pipe inPipe{-1, -1};
        Pipe outPipe{-1, -1};
        Pipe errPipe{-1, -1};
        if (in == Input::Pipe || in == Input::EndlessPipe) {
            openPipe(inPipe);
            posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
        } else if (in == Input::Directory) {
            posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY | O_DIRECTORY, 0);
        } else {
            posix_spawn_file_actions_addclose(&actions, 0);
        }
        if (to == Output::Pipe || to == Output::ReaderGone) {
            openPipe(outPipe);
            posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        } else if (to == Output::Socket) {
            EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, outPipe.data()), 0)
                << std::strerror(errno);
            harness::closeOnExec(outPipe[0]);
            harness::closeOnExec(outPipe[1]);
            posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        } else if (to == Output::DevFull) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        } else {
            posix_spawn_file_actions_addclose(&actions, 1);
        }
        openPipe(errPipe);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

        process.start({harness::programUnderTest()}, actions, 0);
        posix_spawn_file_actions_destroy(&actions);

        closeFd(inPipe[0]);
        closeFd(outPipe[1]);
        closeFd(errPipe[1]);
        inFd = inPipe[1];
        outFd = outPipe[0];
        errFd = errPipe[0];
        if (to == Output::ReaderGone) {
            closeFd(outFd);
        }
        for (const int fd : {inFd, outFd, errFd}) {
            if (fd >= 0) {
                harness::makeNonBlocking(fd);
            }
        }
    }

    ~Child() {
        closeFd(inFd);
        closeFd(outFd);
        closeFd(errFd);
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Whether the program was started; if not, the failure says why.
    ::testing::AssertionResult started() const { return process.started(); }

    // Queues bytes for the program's standard input.
    void send(const std::string& bytes) { toSend += bytes; }

    // Whether what has arrived can no longer be the start of `expected` on standard output and
    // nothing on standard error. Output is only ever added to, and what a child is expected to
    // write only grows, so only what arrived since the last call is compared.
    bool astray(const std::string& expected) {
        if (!err.empty() || !compare::mayBecome(out, expected, matched)) {
            return true;
        }
        matched = out.size();
        return false;
    }

    // Whether both outputs have reached their end: nothing more can arrive.
    bool ended() const { return outFd < 0 && errFd < 0; }

    // Feeds and reads until `done` holds; false if the time limit passed first.
    bool pumpUntil(const std::function<bool()>& done) {
        while (!done()) {
            if (harness::Clock::now() > deadline) {
                return false;
            }
            pollOnce();
        }
        return true;
    }

    // Sends what is queued, closes the input, reads to the end of both outputs and reaps the
    // process; kills it once the outputs go astray of `expected` or the time limit passes. A
    // program that writes on standard error is most often dying: it has a moment to end by
    // itself first, so that the outcome says how it ended. A program that never started is
    // neither signalled nor waited for.
    Outcome finish(const std::string& expected) {
        closeWhenSent = true;
        Outcome o;
        if (!process.started()) {
            return o;
        }
        o.hung = !pumpUntil([&] { return ended() || astray(expected); });
        if (!o.hung && !err.empty()) {
            const harness::Clock::time_point moment = harness::Clock::now() + compare::kProbeLimit;
            while (!process.ended() && harness::Clock::now() < moment) {
                pollOnce();
            }
        }
        o.astray = astray(expected) && !process.ended();
        if (o.hung || o.astray) {
            process.stop();
        }
        const int raw = process.wait();
        o.out = out;
        o.writes = writes;
        o.err = err;
        if (WIFEXITED(raw)) {
            o.status = WEXITSTATUS(raw);
        } else if (WIFSIGNALED(raw)) {
            o.signal = WTERMSIG(raw);
        }
        return o;
    }

    std::string out; // standard output received so far
    Writes writes;   // the same, write by write, when it is a socket
    std::string err; // standard error received so far

private:
    static void openPipe(Pipe& fds) {
        ASSERT_EQ(pipe(fds.data()), 0) << std::strerror(errno);
        harness::closeOnExec(fds[0]);
        harness::closeOnExec(fds[1]);
    }

    static void closeFd(int& fd) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }

    bool wantsToWrite() const { return inFd >= 0 && (endless || sent < toSend.size()); }

    // One round of poll: writes what the input pipe takes, reads what the outputs hold.
    void pollOnce() {
        if (inFd >= 0 && closeWhenSent && !wantsToWrite()) {
            closeFd(inFd);
        }
        std::array<pollfd, 3> fds = {pollfd{wantsToWrite() ? inFd : -1, POLLOUT, 0},
                                     pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
        if (poll(fds.data(), fds.size(), 50) <= 0) {
            return;
        }
        if (fds[0].revents != 0) {
            writeSome();
        }
        const std::size_t before = out.size();
        readFrom(fds[1], outFd, out);
        if (packets && out.size() > before) {
            // One read of the socket is one write of the program. A write longer than the buffer
            // would arrive cut short, and so could never equal any write a test expects.
            writes.push_back(out.substr(before));
        }
        readFrom(fds[2], errFd, err);
    }

    void writeSome() {
        if (endless && sent == toSend.size()) {
            toSend.assign(kChunk, 'y');
            for (std::size_t i = 1; i < toSend.size(); i += 2) {
                toSend[i] = '\n';
            }
            sent = 0;
        }
        const ssize_t n = write(inFd, &toSend[sent], toSend.size() - sent);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return; // the pipe is full again: the rest goes at a later round
        }
        if (n < 0) {
            closeFd(inFd); // the program no longer reads
            return;
        }
        sent += static_cast<std::size_t>(n);
    }

    // Reads what one of the outputs holds, once poll has said it holds something; closes our end
    // once it can give no more.
    static void readFrom(const pollfd& p, int& fd, std::string& into) {
        if (fd >= 0 && p.revents != 0 && !harness::readSome(fd, into)) {
            closeFd(fd);
        }
    }

    harness::Process process;   // the program's process, or why it could not be started
    bool endless = false;       // the input never ends: it repeats "y\n" for as long as it is read
    bool packets = false;       // the output is a socket that keeps the program's writes apart
    bool closeWhenSent = false; // close the input once everything queued has gone
    int inFd = -1;              // our end of the program's standard input, or -1
    int outFd = -1;             // our end of its standard output, or -1
    int errFd = -1;             // our end of its standard error, or -1
    std::string toSend;         // input queued for the program
    std::size_t sent = 0;       // how much of toSend has been written
    std::size_t matched = 0;    // how much of out is known to be what is expected
    harness::Clock::time_point deadline = harness::Clock::now() + harness::kRunLimit;
};

// Runs the program over the given input to its end, or until its output goes astray of
// `expected`. A run that could not start or that hung fails the test, saying so.
Outcome run(const std::string& input, Input in, Output out, const std::string& expected = "") {
    Child child(in, out);
    EXPECT_TRUE(child.started());
    child.send(input);
    Outcome o = child.finish(expected);
    const std::size_t shown = std::min<std::size_t>(o.out.size(), 200);
    EXPECT_FALSE(o.hung) << "the run passed the harness's limit of " << harness::kRunLimit.count()
                         << " s and was killed, having written " << o.out.size()
                         << " bytes, ending in "
                         << ::testing::PrintToString(o.out.substr(o.out.size() - shown));
    return o;
}

// ---- The bytes of a run, and its writes, for every row of the table ---------------------------

// Where the program's standard input comes from for a row.
Input inputFor(Source source) {
    switch (source) {
    case Source::Directory:
        return Input::Directory;
    case Source::Closed:
        return Input::Closed;
    case Source::Bytes:
        break;
    }
    return Input::Pipe;
}

// Names the signal that ended a run, if one did.
std::string endedBy(const Outcome& o) {
    return o.signal == 0 ? "" : "ended by " + compare::signalNamed(o.signal);
}

// How a run that ended by a signal of its own died, with what it wrote on standard error; "" for
// one that exited, or that the harness killed.
std::string death(const Outcome& o) {
    if (o.signal == 0 || o.hung || o.astray) {
        return "";
    }
    return "The program died by " + compare::signalNamed(o.signal) +
           ", writing on standard error " + ::testing::PrintToString(o.err);
}

class Runs : public ::testing::TestWithParam<Case> {};

// A run killed once its output went astray has failed already, and has no exit status of its own.
TEST_P(Runs, BytesThroughAPipe) {
    const Case& c = GetParam();
    const transcript::Output model = c.run();
    const Outcome o = run(c.input.make(), inputFor(c.source), Output::Pipe, joined(model.writes));
    EXPECT_TRUE(compare::sameBytes(o.out, model, death(o)));
    EXPECT_EQ(o.err, "");
    if (!o.astray) {
        EXPECT_EQ(o.status, c.status) << endedBy(o);
    }
}

INSTANTIATE_TEST_SUITE_P(Program, Runs, ::testing::ValuesIn(cases()), transcript::RowName());

// The socket keeps the program's writes apart, but takes no message past its size limit: a
// write of a line that holds a word of megabytes fails there, and the program rightly ends with
// status 1. Such a row, WordOfEightMegabytes once the queue writes its words, is left out; the
// pipe's case sees its bytes.
class Messages : public ::testing::TestWithParam<Case> {};

// The rows the socket plays, as the cases are listed: from a probe run of its own, in a process of
// its own, so that a program that crashes or hangs there leaves every row listed, and the probe as
// the cases start says why.
std::vector<Case> socketRows() {
    const bool echoes = harness::learnFromTheProgram().empty() &&
                        transcript::echoesWords(transcript::found().finished);
    std::vector<Case> rows;
    for (const Case& c : cases()) {
        if (!c.hugeLine || !echoes) {
            rows.push_back(c);
        }
    }
    return rows;
}

TEST_P(Messages, WritesIntoASocket) {
    if (!harness::kOnLinux) {
        GTEST_SKIP() << "the SOCK_SEQPACKET sockets of Linux keep each write a message of its own; "
                        "this system's may join them";
    }
    const Case& c = GetParam();
    ASSERT_FALSE(c.hugeLine && transcript::echoesWords(transcript::found().finished))
        << "the cases were listed for another build of the program: build the tests again";
    const transcript::Output model = c.run();
    const Outcome o = run(c.input.make(), inputFor(c.source), Output::Socket, joined(model.writes));
    EXPECT_TRUE(compare::sameWrites(o.writes, model, compare::kWholeWrite, death(o)));
    EXPECT_EQ(o.err, "");
    if (!o.astray) {
        EXPECT_EQ(o.status, c.status) << endedBy(o);
    }
}

INSTANTIATE_TEST_SUITE_P(Program, Messages, ::testing::ValuesIn(socketRows()),
                         transcript::RowName());

// ---- How a run ends ----------------------------------------------------------------------------

TEST(Ending, UnwritableOutputEndsWithStatusOneEvenOnEndlessInput) {
    for (const Output out : {Output::Closed, Output::DevFull}) {
        if (out == Output::DevFull && !harness::kOnLinux) {
            GTEST_SKIP() << "the closed output was tried; /dev/full, which fails every write, "
                            "is Linux's";
        }
        const Outcome o = run("", Input::EndlessPipe, out);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.status, 1) << (out == Output::DevFull ? "output is /dev/full"
                                                          : "output closed");
    }
}

TEST(Ending, AReaderThatGoesAwayEndsTheRunBySigpipe) {
    const Outcome o = run("", Input::EndlessPipe, Output::ReaderGone);
    EXPECT_EQ(o.signal, SIGPIPE);
    EXPECT_EQ(o.err, "");
}

// ---- A conversation ----------------------------------------------------------------------------

// Whether the program's output comes to be `expected`, with nothing on standard error: waits
// until as much has arrived, or until what has arrived can no longer be its start, or until the
// time limit passes.
::testing::AssertionResult arrives(Child& child, const transcript::Output& model) {
    const std::string expected = joined(model.writes);
    const bool inTime = child.pumpUntil([&] {
        return child.out.size() >= expected.size() || child.ended() || child.astray(expected);
    });
    if (!child.err.empty()) {
        const Outcome o = child.finish(expected);
        return ::testing::AssertionFailure()
               << "the program wrote on standard error: " << ::testing::PrintToString(o.err)
               << (o.signal != 0 && !o.astray ? ", and " + endedBy(o) : "");
    }
    ::testing::AssertionResult same = compare::sameBytes(child.out, model);
    if (!same && !inTime) {
        same << "\n  after waiting " << harness::kRunLimit.count() << " s";
    }
    if (!same && child.ended()) {
        same << "\n  once the program had closed its output";
    }
    return same;
}

// Each word goes out only after everything up to and including the next prompt has arrived: a
// prompt or a line left in the program's buffer makes the wait run out instead of hanging.
TEST(Conversation, EachPromptArrivesBeforeTheNextWordIsSent) {
    Child child(Input::Pipe, Output::Pipe);
    ASSERT_TRUE(child.started());
    std::string input; // everything sent so far
    ASSERT_TRUE(arrives(child, runOf(input))) << "\n  before anything was sent";

    for (const std::string word : {"apple", "x", "pear"}) {
        child.send(word + "\n");
        input += word + "\n";
        ASSERT_TRUE(arrives(child, runOf(input)))
            << "\n  after sending " << ::testing::PrintToString(input);
    }

    const Outcome o = child.finish(outputFor(input));
    EXPECT_TRUE(compare::sameBytes(o.out, runOf(input)))
        << "\n  nothing more after the end of the input";
    EXPECT_EQ(o.err, "");
    if (!o.astray) {
        EXPECT_EQ(o.status, 0);
    }
}

// ---- Running out of memory ---------------------------------------------------------------------

// However little memory the program is given, even too little for the buffers of its streams, it
// ends with status 0, or with status 1 and nothing on standard error. The limit on its address
// space goes down a page at a time, from the lowest under which the run completes to the first
// under which the dynamic loader cannot start it (status 127); a word of 64 KiB makes memory run
// out part way through some of those runs. Under the lowest, GNU libstdc++ finds no memory even
// for the std::bad_alloc of a stream's first buffer, and calls terminate.
TEST(Ending, OutOfMemoryEndsWithStatusOneAndNoMessage) {
    if (!harness::kOnLinux) {
        GTEST_SKIP() << "Linux enforces a limit on a process's address space (ulimit -v); "
                        "not every system does";
    }
    // A file without a name, for one of the program's standard streams.
    const auto scratch = [] {
        std::string path = ::testing::TempDir() + "qvs-memory-XXXXXX";
        const int fd = mkstemp(path.data());
        EXPECT_GE(fd, 0) << std::strerror(errno);
        unlink(path.c_str());
        harness::closeOnExec(fd);
        return fd;
    };
    const int in = scratch();
    const int err = scratch();
    const std::string input = std::string(std::size_t{64} * 1024, 'w') + "\nx\n";
    ASSERT_EQ(write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));

    // Runs the program over the input, its output thrown away, under a limit of `kib` KiB.
    const auto runUnder = [&](long kib) {
        lseek(in, 0, SEEK_SET);
        EXPECT_EQ(ftruncate(err, 0), 0);
        lseek(err, 0, SEEK_SET);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, err, 2);
        harness::Process process;
        process.start({"sh", "-c", "ulimit -v \"$1\" && exec \"$2\"", "sh", std::to_string(kib),
                       harness::programUnderTest()},
                      actions, 0);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_TRUE(process.started());
        Outcome o;
        const harness::Clock::time_point deadline = harness::Clock::now() + harness::kRunLimit;
        while (process.started() && !process.ended() && harness::Clock::now() < deadline) {
            poll(nullptr, 0, 1);
        }
        o.hung = !process.ended();
        process.stop();
        const int raw = process.wait();
        if (WIFEXITED(raw)) {
            o.status = WEXITSTATUS(raw);
        } else if (WIFSIGNALED(raw)) {
            o.signal = WTERMSIG(raw);
        }
        o.err.resize(static_cast<std::size_t>(lseek(err, 0, SEEK_END)));
        EXPECT_EQ(pread(err, o.err.data(), o.err.size(), 0), static_cast<ssize_t>(o.err.size()));
        return o;
    };

    const long page = sysconf(_SC_PAGESIZE) / 1024;
    long enough = 32L * 1024; // many times what the program needs
    const Outcome probe = runUnder(enough);
    if (probe.status != 0) {
        GTEST_SKIP() << "the program does not run under a limit of " << enough
                     << " KiB on its address space, as under a sanitizer or valgrind, which "
                        "reserve far more: "
                     << probe.err;
    }
    long tooLittle = 0;
    while (enough - tooLittle > page) {
        const long middle = (tooLittle + enough) / 2 / page * page;
        if (runUnder(middle).status == 0) {
            enough = middle;
        } else {
            tooLittle = middle;
        }
    }
    int ranOut = 0; // runs that ended with status 1
    for (long kib = enough - page;; kib -= page) {
        ASSERT_GT(kib, 0) << "the dynamic loader started the program under every limit";
        const Outcome o = runUnder(kib);
        if (o.status == 127) {
            break;
        }
        ASSERT_TRUE((o.status == 0 || o.status == 1) && o.err.empty() && !o.hung)
            << "under ulimit -v " << kib << ": status " << o.status << ", signal " << o.signal
            << (o.hung ? ", killed once it hung" : "") << ", standard error: " << o.err;
        if (o.status == 1) {
            ++ranOut;
        }
    }
    EXPECT_GT(ranOut, 0) << "memory never ran out between the loader and the end of the run";
    close(in);
    close(err);
}

} // namespace
