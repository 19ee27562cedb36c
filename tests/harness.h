// Starting the program under test in a process of its own, as a shell would start it, and the time
// a run may take. Shared by the tests that run the program as a process; the part that starts one
// is for POSIX systems, and a Windows build's tests start the program in a way of their own.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compare.h"

namespace harness {

using Clock = std::chrono::steady_clock;

// A run that takes longer than this has hung. It is a third of the time ctest gives a case
// (QVS_TEST_TIMEOUT, which grows under valgrind), so that a case that runs the program more than
// once still fails with what it saw before ctest stops it.
constexpr std::chrono::seconds kRunLimit{QVS_TEST_TIMEOUT / 3};

// The program the tests start: the one this build made, or the copy that QVS_PROGRAM names in
// the environment, such as one unpacked from the Debian package.
inline std::string programUnderTest() {
    const char* named = std::getenv("QVS_PROGRAM");
    return named != nullptr && *named != '\0' ? named : QVS_PROGRAM;
}

// Every failing case names the program it ran, and a run of another copy than this build's says
// so as it starts, since a copy that passes says nothing of the program this build made.
inline const bool kProgramSaid =
    compare::sayOnFailure([] { return "The program the case ran: " + programUnderTest(); },
                          []() -> std::string {
                              if (programUnderTest() == QVS_PROGRAM) {
                                  return "";
                              }
                              return "The tests run " + programUnderTest() +
                                     ", which QVS_PROGRAM names, not this build's " + QVS_PROGRAM;
                          });

} // namespace harness

#ifndef _WIN32

extern char** environ;

namespace harness {

// Whether this is Linux, whose SOCK_SEQPACKET sockets keep each write(2) a message of its own,
// whose /dev/full fails every write, and whose strace shows a program's writes. The cases that
// need one of them are skipped on other systems, saying which.
#ifdef __linux__
constexpr bool kOnLinux = true;
#else
constexpr bool kOnLinux = false;
#endif

// Whether a command of this name is on PATH.
inline bool onPath(const std::string& command) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    for (std::size_t from = 0; from <= dirs.size();) {
        std::size_t to = dirs.find(':', from);
        if (to == std::string::npos) {
            to = dirs.size();
        }
        std::string candidate = to > from ? dirs.substr(from, to - from) : ".";
        candidate.append("/").append(command);
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        from = to + 1;
    }
    return false;
}

// A command in a process of its own: once started, the process is killed and reaped when this
// object goes, unless its exit status has been collected by then.
class Process {
public:
    Process() = default;

    ~Process() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the command (searched on PATH when it names no directory) with these file actions
    // and spawn flags, SIGPIPE at its default action as under a shell.
    void start(std::vector<std::string> argv, const posix_spawn_file_actions_t& actions,
               short flags) {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF));

        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (std::string& a : argv) {
            args.push_back(a.data());
        }
        args.push_back(nullptr);
        const int failure =
            posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
        posix_spawnattr_destroy(&attributes);
        if (failure != 0) {
            pid = -1;
            error = "could not start " + argv[0] + ": " + std::strerror(failure);
        }
    }

    // Records why the process could not even be started.
    void cannotStart(std::string why) { error = std::move(why); }

    // Whether the process was started; if not, the failure says why.
    ::testing::AssertionResult started() const {
        if (pid > 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << error;
    }

    // Ends the process at once; a process that never started is left alone, as is any other.
    void stop() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
        }
    }

    // Whether the process has ended, collecting its wait status if it has, without waiting for
    // it or for any other process. A process that never started has not ended.
    bool ended() {
        if (pid > 0 && !reaped && waitpid(pid, &status, WNOHANG) == pid) {
            reaped = true;
        }
        return reaped;
    }

    // Waits for the process to end and returns its wait status, collected now or before; -1 if
    // it never started. Waits for no other process.
    int wait() {
        if (pid <= 0) {
            return -1;
        }
        if (!reaped) {
            waitpid(pid, &status, 0);
            reaped = true;
        }
        return status;
    }

private:
    pid_t pid = -1;      // the process, or -1 if it was not started
    std::string error;   // what stopped it from starting, with the command's path
    bool reaped = false; // its exit status has been collected
    int status = -1;     // its wait status, once collected
};

// Keeps our end of a pipe, socket or terminal out of the programs we start: a descriptor is
// closed in a program as it starts, unless it is made one of the program's standard streams.
inline void closeOnExec(int fd) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl is how a descriptor's flags are set
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// Makes our end of a pipe, socket or terminal non-blocking, so that a read or write that cannot
// go on at once returns instead of stalling the harness.
inline void makeNonBlocking(int fd) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl is how a descriptor's flags are set
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Reads what our non-blocking end `fd` holds now, appending it to `into`, in one read(2) of up to
// 64 KiB, so that a message of a SOCK_SEQPACKET socket arrives whole. False once the descriptor
// can give no more: its end, or an error other than having nothing to give yet.
inline bool readSome(int fd, std::string& into) {
    std::array<char, std::size_t{64} * 1024> buffer{};
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return true;
    }
    if (n <= 0) {
        return false;
    }
    into.append(buffer.data(), static_cast<std::size_t>(n));
    return true;
}

// ---- What is finished ------------------------------------------------------------------------

// Runs the program under test over transcript::kProbe, through a pipe that holds the whole input
// before the program starts, so that no write of ours can meet a program that has gone, and holds
// in found() what its output shows. Gives why it shows nothing, or "": only a run that exits with
// status 0 and ends in its last prompt is whole. A run that passes compare::kProbeLimit is killed.
inline std::string learnFromTheProgram() {
    std::array<int, 2> in{-1, -1};
    std::array<int, 2> out{-1, -1};
    std::array<int, 2> err{-1, -1};
    if (pipe(in.data()) != 0 || pipe(out.data()) != 0 || pipe(err.data()) != 0) {
        return std::string("no pipe for the probe: ") + std::strerror(errno);
    }
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        closeOnExec(fd);
    }
    const std::string& input = transcript::kProbe;
    const bool written =
        write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(in[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    Process program;
    if (written) {
        program.start({programUnderTest()}, actions, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : {in[0], out[1], err[1]}) {
        close(fd);
    }
    std::array<std::string, 2> said; // what it wrote on standard output and standard error
    std::array<pollfd, 2> fds = {pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
    const Clock::time_point deadline = Clock::now() + compare::kProbeLimit;
    bool hung = false;
    while (program.started() && (fds[0].fd >= 0 || fds[1].fd >= 0)) {
        hung = Clock::now() >= deadline;
        if (hung) {
            break;
        }
        if (poll(fds.data(), fds.size(), 50) <= 0) {
            continue;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds.at(i).revents != 0 && !readSome(fds.at(i).fd, said.at(i))) {
                fds.at(i).fd = -1;
            }
        }
    }
    close(out[0]);
    close(err[0]);
    if (!program.started()) {
        return std::string(program.started().message());
    }
    program.stop(); // if it has not ended by itself by now, it has hung
    const int raw = program.wait();
    if (hung) {
        return compare::probeFailed(
            "was killed after " + std::to_string(compare::kProbeLimit.count()) + " s: it hung",
            said[0], said[1]);
    }
    if (WIFSIGNALED(raw)) {
        return compare::probeFailed("died by " + compare::signalNamed(WTERMSIG(raw)), said[0],
                                    said[1]);
    }
    if (WEXITSTATUS(raw) != 0) {
        return compare::probeFailed("ended with status " + std::to_string(WEXITSTATUS(raw)),
                                    said[0], said[1]);
    }
    if (!transcript::probeEnded(said[0])) {
        return compare::probeFailed("did not end in the prompt after its last word", said[0],
                                    said[1]);
    }
    transcript::found() = transcript::foundIn(said[0]);
    return "";
}

inline const bool kLearnt = compare::learnBy(learnFromTheProgram);

} // namespace harness

#endif
