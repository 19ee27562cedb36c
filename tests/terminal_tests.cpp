// The built program on a pseudo-terminal, driven as a person types: the terminal echoes what is
// typed, turns Enter into a newline, ends the input at a Ctrl-D that starts a line, and shows
// every newline that the program writes as a carriage return and a newline. The screen joins the
// program's writes; strace, on Linux where it is installed, shows them one by one.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "transcript.h"

using namespace transcript;

namespace {

const std::string kEnter = "\r";   // what the Enter key sends
const std::string kCtrlD = "\x04"; // the terminal's end-of-file character

// Opens a new pseudo-terminal: our side, or -1 with errno saying why; `name` is then its other
// side's path.
int openPseudoTerminal(std::string& name) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        return -1;
    }
    harness::closeOnExec(master);
    const char* path = grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
    if (path == nullptr) {
        const int why = errno;
        close(master);
        errno = why;
        return -1;
    }
    name = path;
    return master;
}

// Waits until `until` for a descriptor (our side of a terminal, or a pipe) to have something to
// read; false if it has nothing by then. A signal that interrupts the wait does not end it. By
// select(2), since macOS's poll(2) takes no terminal devices: it reports POLLNVAL for them at once.
// select takes descriptors below FD_SETSIZE, and a test holds a few.
bool readable(int fd, harness::Clock::time_point until) {
    while (true) {
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        const auto left = std::max(until - harness::Clock::now(), harness::Clock::duration::zero());
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval timeout{};
        timeout.tv_sec = static_cast<time_t>(micros / 1000000);
        timeout.tv_usec = static_cast<suseconds_t>(micros % 1000000);
        const int n = select(fd + 1, &fds, nullptr, nullptr, &timeout);
        if (n >= 0 || errno != EINTR) {
            return n > 0;
        }
    }
}

// Types these keys and then a line on a terminal of which we hold both sides; `echo` is then what
// the screen showed before that line. False if the line does not show within the time limit.
bool echoOf(int master, const std::string& keys, std::string& echo) {
    const std::string line = "z";
    const std::string typed = keys + line + kEnter;
    const std::string shown = line + "\r\n";
    if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
        return false;
    }
    std::string screen;
    while (screen.size() < shown.size() ||
           screen.compare(screen.size() - shown.size(), shown.size(), shown) != 0) {
        if (!readable(master, harness::Clock::now() + harness::kRunLimit) ||
            !harness::readSome(master, screen)) {
            return false;
        }
    }
    echo = screen.substr(0, screen.size() - shown.size());
    return true;
}

// What this system's pseudo-terminals are like, learnt once from a new one opened from both sides.
struct Traits {
    std::string unavailable; // why the program cannot be typed at here, or "" if it can
    std::string ctrlDEcho;   // what the screen shows when Ctrl-D is typed
};

// Opens a new pseudo-terminal from both sides and types Ctrl-D and then a line on it: what the
// screen shows before that line is the echo of Ctrl-D. Linux's terminals show nothing for it;
// those of the BSDs and macOS show "^D" and step back over it.
const Traits& terminals() {
    static const Traits traits = [] {
        Traits t;
        std::string name;
        const int master = openPseudoTerminal(name);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open is how a device is opened
        const int other = master < 0 ? -1 : open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (other < 0) {
            t.unavailable =
                std::string("this system gives no pseudo-terminals: ") + std::strerror(errno);
        } else if (!echoOf(master, kCtrlD, t.ctrlDEcho)) {
            t.unavailable = "a line typed on a new pseudo-terminal did not show on its screen";
        }
        for (const int fd : {master, other}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        return t;
    }();
    return traits;
}

// The program starts in a session of its own where posix_spawn can start one: on Linux the
// terminal, opened there without O_NOCTTY, then becomes its controlling terminal, as a login's
// does. Without one, or where a session takes a terminal only when asked, the terminal is just the
// program's standard streams; that is all the cases need, since the terminal echoes, hands over
// and ends lines whatever the session.
#ifdef POSIX_SPAWN_SETSID
constexpr short kOwnSession = POSIX_SPAWN_SETSID;
#else
constexpr short kOwnSession = 0;
#endif

// The program in a session of its own (kOwnSession), with a new pseudo-terminal as its standard
// input, output and error; started by the given command, if any, which then runs the program as
// its last argument. We hold the terminal's other side: what we write there is typed, what we
// read is the screen. We hold the program's side too, until the screen has been read to its end:
// where the last descriptor of that side closes, macOS throws away what the screen has not yet
// shown, such as the echo of the Ctrl-D that ended the run. Every wait on the screen ends as soon
// as what it shows can no longer become what the wait is for: output is only ever added to.
class Terminal {
public:
    explicit Terminal(std::vector<std::string> command = {}) {
        std::string name;
        master = openPseudoTerminal(name);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open is how a device is opened
        slave = master < 0 ? -1 : open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) {
            process.cannotStart(std::string("could not open a pseudo-terminal: ") +
                                std::strerror(errno));
            return;
        }
        harness::makeNonBlocking(master);

        // The new session's first terminal, opened without O_NOCTTY, becomes its controlling
        // terminal on Linux; our copy, handed over, would not.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, name.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, 0, 1);
        posix_spawn_file_actions_adddup2(&actions, 0, 2);
        command.push_back(harness::programUnderTest());
        process.start(command, actions, kOwnSession);
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Terminal() {
        for (const int fd : {master, slave}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Whether the program was started; if not, the failure says why.
    ::testing::AssertionResult started() const { return process.started(); }

    // Types the keys; a terminal takes a few bytes at once without fail.
    void type(const std::string& keys) {
        ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()))
            << std::strerror(errno);
    }

    // Reads the screen until it shows `expected`, or until it no longer can: it shows something
    // else, or the program has exited and all it wrote has arrived, or the time limit has passed.
    // With `toTheEnd`, reads on until the program has exited, and the screen must show no more.
    ::testing::AssertionResult shows(const std::string& expected, bool toTheEnd = false) {
        const auto mayBecome = [&] { return compare::mayBecome(screen, expected); };
        while (!whole && mayBecome() && (toTheEnd || screen.size() < expected.size()) &&
               harness::Clock::now() < deadline) {
            readMore();
        }
        ::testing::AssertionResult same =
            compare::sameBytes(screen, expected, nullptr, mayBecome() ? "" : death());
        if (!same && mayBecome()) {
            same << (whole ? "\n  once the program had exited"
                           : "\n  after waiting " + std::to_string(harness::kRunLimit.count()) +
                                 " s");
        }
        if (same && toTheEnd && !whole) {
            return ::testing::AssertionFailure()
                   << "the screen shows what it should, but the program was still running after "
                   << harness::kRunLimit.count() << " s";
        }
        return same;
    }

    // Reads the screen to its end and reaps the program; its exit status, or -1 if it did not
    // exit by itself within the time limit (it is then killed, and the test fails saying so) or
    // never started.
    int exitStatus() {
        if (!process.started()) {
            return -1;
        }
        while (!whole && harness::Clock::now() < deadline) {
            readMore();
        }
        EXPECT_TRUE(whole) << "the program was still running after " << harness::kRunLimit.count()
                           << " s and was killed";
        if (!whole) {
            process.stop();
        }
        const int raw = process.wait();
        return whole && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string screen; // everything the terminal has shown so far

private:
    // How the program died, once what the screen shows can no longer be what is expected: a
    // program that writes on standard error, which the screen shows too, is most often dying, and
    // has a moment to end. "" if it goes on, or exited.
    std::string death() {
        const auto moment =
            harness::Clock::now() + std::chrono::duration_cast<harness::Clock::duration>(
                                        std::chrono::milliseconds(compare::kProbeLimit) / 10);
        while (!process.ended() && harness::Clock::now() < moment) {
            poll(nullptr, 0, 10);
        }
        if (!process.ended()) {
            return "";
        }
        const int raw = process.wait();
        return WIFSIGNALED(raw) ? "The program died by " + compare::signalNamed(WTERMSIG(raw)) : "";
    }

    // Written to the program's side once the program has exited, so that its arrival shows that
    // everything the program wrote before it has arrived too.
    static constexpr std::string_view kEnd = "[the end of the run]";

    // Waits a little for the screen to show more and reads it; once the program has exited,
    // drains the rest.
    void readMore() {
        if (!process.ended()) {
            if (readable(master, harness::Clock::now() + std::chrono::milliseconds(50))) {
                harness::readSome(master, screen);
            }
            return;
        }
        whole = drain();
    }

    // Reads what the program wrote and is still on its way, once it has exited: since we hold its
    // side, no read meets the screen's end, so we write kEnd there, which arrives after it all,
    // and take it off again. Where the system has taken that side away as the program's session
    // ended, a read meets the screen's end instead. False if the time limit passes first.
    bool drain() {
        const bool marked =
            write(slave, kEnd.data(), kEnd.size()) == static_cast<ssize_t>(kEnd.size());
        while (!marked || screen.size() < kEnd.size() ||
               screen.compare(screen.size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
            if (!readable(master, deadline)) {
                return false;
            }
            if (!harness::readSome(master, screen)) {
                return true;
            }
        }
        screen.resize(screen.size() - kEnd.size());
        return true;
    }

    int master = -1;          // our side of the pseudo-terminal
    int slave = -1;           // our copy of the program's side
    harness::Process process; // the program's process, or why it could not be started
    bool whole = false;       // the program has exited and the screen shows all it wrote
    harness::Clock::time_point deadline = harness::Clock::now() + harness::kRunLimit;
};

// The bytes of each write(2) to standard output in a log that `strace -xx` wrote, where every
// byte of a string shows as \xHH: write(1, "\x51\x75...", 54) = 54.
Writes writesToStandardOutput(std::istream& log) {
    const std::string call = "write(1, \"";
    Writes writes;
    for (std::string line; std::getline(log, line);) {
        if (line.compare(0, call.size(), call) != 0) {
            continue;
        }
        std::string bytes;
        for (std::size_t i = call.size(); i + 3 < line.size() && line.compare(i, 2, "\\x") == 0;
             i += 4) {
            bytes += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        }
        writes.push_back(bytes);
    }
    return writes;
}

// The screen before anything is typed.
std::string firstScreen() { return withCrLf(outputFor("")); }

// ---- Every row of the table that a person could type -------------------------------------------

// Types a row's input a line at a time, each entered with Enter once the screen shows the answer to
// the line before, and ends it with Ctrl-D: a second one when the last line has no newline, since
// the first only hands that line over. Checks the screen after every line; the terminal echoes
// each line before the program answers its words. Then checks that nothing more was shown and the
// exit status.
void typeRow(Terminal& t, const Case& c) {
    ASSERT_TRUE(t.started());
    std::string expected = firstScreen();
    ASSERT_TRUE(t.shows(expected));
    const std::string input = c.input.make();
    std::string typed; // the lines typed so far, each with its newline
    for (std::size_t from = 0; from < input.size();) {
        const std::size_t newline = input.find('\n', from);
        const bool whole = newline != std::string::npos;
        const std::string line = input.substr(from, whole ? newline - from : std::string::npos);
        t.type(line);
        t.type(whole ? kEnter : kCtrlD + kCtrlD);
        expected += line + (whole ? "\r\n" : terminals().ctrlDEcho + terminals().ctrlDEcho);
        expected += withCrLf(answersTo(typed, line));
        typed += line + "\n";
        ASSERT_TRUE(t.shows(expected)) << "\n  after typing " << ::testing::PrintToString(line);
        from = whole ? newline + 1 : input.size();
    }
    if (input.empty() || input.back() == '\n') {
        t.type(kCtrlD);
        expected += terminals().ctrlDEcho;
    }
    ASSERT_TRUE(t.shows(expected, true)) << "\n  nothing more after the end of the input";
    EXPECT_EQ(t.exitStatus(), c.status);
}

std::vector<Case> typableRows() {
    std::vector<Case> typable;
    for (const Case& c : cases()) {
        if (c.typable()) {
            typable.push_back(c);
        }
    }
    return typable;
}

// Each row typed on a terminal of its own; skipped, saying why, where there are none.
class Typed : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!terminals().unavailable.empty()) {
            GTEST_SKIP() << terminals().unavailable;
        }
    }
};

TEST_P(Typed, ScreenShowsEachAnswerAfterItsLine) {
    Terminal t;
    typeRow(t, GetParam());
}

// What a run of `strace -o /dev/null true` gave, where it did not end with status 0: how it ended
// and what it wrote; "" where it did.
std::string straceFailure() {
    std::array<int, 2> out{-1, -1};
    if (pipe(out.data()) != 0) {
        return std::string("no pipe for its output: ") + std::strerror(errno);
    }
    harness::closeOnExec(out[0]);
    harness::closeOnExec(out[1]);
    harness::makeNonBlocking(out[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    harness::Process strace;
    strace.start({"strace", "-o", "/dev/null", "true"}, actions, 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    const auto until = harness::Clock::now() + harness::kRunLimit;
    bool more = strace.started();
    while (more) {
        more = readable(out[0], until) && harness::readSome(out[0], said);
    }
    close(out[0]);
    if (!strace.started()) {
        return strace.started().message();
    }
    strace.stop(); // if it has not ended by itself by now, it has hung
    const int raw = strace.wait();
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) {
        return "";
    }
    const std::string how = WIFEXITED(raw) ? "status " + std::to_string(WEXITSTATUS(raw))
                                           : "signal " + std::to_string(WTERMSIG(raw));
    return "it ended by " + how + ", saying " + ::testing::PrintToString(said);
}

// Why strace cannot show the program's writes here, or "" if it can: it must be Linux's, be
// installed and be allowed to trace, which a container may forbid. Learnt once, by tracing true.
const std::string& whyNoStrace() {
    static const std::string why = []() -> std::string {
        if (!harness::kOnLinux) {
            return "strace, which shows the program's writes, is Linux's";
        }
        if (!harness::onPath("strace")) {
            return "strace is not installed, so the program's writes cannot be seen";
        }
        const std::string failure = straceFailure();
        if (failure.empty()) {
            return "";
        }
        return "strace is installed but cannot trace here, as where ptrace is denied: "
               "`strace -o /dev/null true` failed: " +
               failure;
    }();
    return why;
}

// What the screen cannot show: typed at the terminal and traced by strace, the row makes exactly
// the writes it makes into a socket, one for each line and each prompt. A sanitizer's leak check
// cannot run under a tracer, and would end the run saying so: the traced run goes without it.
TEST_P(Typed, WritesAreOneForEachLineAndPrompt) {
    if (!whyNoStrace().empty()) {
        GTEST_SKIP() << whyNoStrace();
    }
    const Case& c = GetParam();
    const std::string log = ::testing::TempDir() + "qvs-terminal-" + std::to_string(getpid()) +
                            "-" + c.name + ".strace";
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options =
        (sanitizer != nullptr && *sanitizer != '\0' ? std::string(sanitizer) + ":" : "") +
        "detect_leaks=0";
    {
        Terminal t({"strace", "-qq", "-xx", "-s", "65536", "-e", "trace=write", "-e", "signal=none",
                    "-E", "ASAN_OPTIONS=" + options, "-o", log});
        typeRow(t, c);
    }
    std::ifstream trace(log);
    ASSERT_TRUE(trace) << "strace wrote no log to " << log;
    EXPECT_TRUE(compare::sameWrites(writesToStandardOutput(trace), c.run()));
    std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(Terminal, Typed, ::testing::ValuesIn(typableRows()),
                         transcript::RowName());

// ---- Ctrl-D within a word ----------------------------------------------------------------------

// The program on a terminal of its own, its first screen shown, waiting for the first key.
class Typing : public ::testing::Test {
protected:
    void SetUp() override {
        if (!terminals().unavailable.empty()) {
            GTEST_SKIP() << terminals().unavailable;
        }
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.shows(firstScreen()));
    }

    Terminal t;
};

// Ctrl-D after part of a word hands that part over without a newline: the word goes on with what
// is typed next, and the run goes on too.
TEST_F(Typing, CtrlDWithinAWordNeitherEndsTheWordNorTheRun) {
    t.type("x" + kCtrlD);
    t.type("x" + kEnter);
    EXPECT_TRUE(t.shows(firstScreen() + "x" + terminals().ctrlDEcho + "x\r\n" +
                        withCrLf(answersTo("", "xx"))))
        << "one word, xx, to enqueue";
}

// A second Ctrl-D meets a line with nothing more on it: that is the end of the input, which ends
// the word handed over by the first one; that word is a turn, and then the run ends.
TEST_F(Typing, SecondCtrlDAfterPartOfAWordMakesItATurnAndEndsTheRun) {
    t.type("x" + kCtrlD);
    t.type(kCtrlD);
    ASSERT_TRUE(t.shows(firstScreen() + "x" + terminals().ctrlDEcho + terminals().ctrlDEcho +
                            withCrLf(answersTo("", "x")),
                        true));
    EXPECT_EQ(t.exitStatus(), 0);
}

} // namespace
