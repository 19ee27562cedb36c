// Starting the program under test in a process of its own, as a shell would start it. Shared by
// the tests that run the program as a process.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

#include <array>
#include <cstdlib>
#include <string>

extern char** environ;

namespace spawn {

// The program the tests start: the one this build made, or the copy that QVS_PROGRAM names in
// the environment, such as one unpacked from the Debian package.
inline std::string programUnderTest() {
    const char* named = std::getenv("QVS_PROGRAM");
    return named != nullptr && *named != '\0' ? named : QVS_PROGRAM;
}

// Starts the program with these file actions and spawn flags, SIGPIPE at its default action as
// under a shell. Returns the process, or -1 if it could not be started.
inline pid_t start(const posix_spawn_file_actions_t& actions, short flags) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF));

    std::string program = programUnderTest();
    std::array<char*, 2> argv = {program.data(), nullptr};
    pid_t pid = -1;
    const bool started =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    return started ? pid : -1;
}

// Makes our end of a pipe or terminal non-blocking, so that a read or write that cannot go on at
// once returns instead of stalling the harness.
inline void makeNonBlocking(int fd) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl is how a descriptor's flags are set
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace spawn
