// The Windows build of the program as a process: every row of the table whose input a pipe can
// carry, fed through a pipe, with the output compared byte for byte, and the exit status. Windows'
// C library writes each newline of a text stream as a carriage return and a newline, and reads a
// carriage return and a newline as one newline. The pipe joins writes, as on any other system; the
// POSIX tests see them one by one.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "transcript.h"

using namespace transcript;

namespace {

// How a run ended.
struct Outcome {
    std::string out;   // everything written to standard output
    std::string err;   // everything written to standard error
    int status = -1;   // the exit status, or -1 if the program never started
    bool hung = false; // the run passed the time limit and was ended
};

// Our end of a pipe, closed when it goes.
class Handle {
public:
    Handle() = default;
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    void close() {
        if (handle != nullptr) {
            CloseHandle(handle);
            handle = nullptr;
        }
    }

    HANDLE handle = nullptr;
};

// A pipe whose one end the program inherits as a standard stream; the other end is ours alone.
struct Pipe {
    Handle read;  // the end that reads
    Handle write; // the end that writes

    explicit Pipe(bool programReads) {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        EXPECT_TRUE(CreatePipe(&read.handle, &write.handle, &inherited, 0)) << GetLastError();
        SetHandleInformation(programReads ? write.handle : read.handle, HANDLE_FLAG_INHERIT, 0);
    }
};

// Reads what the pipe's read end gives until the other end is closed.
void readAll(HANDLE from, std::string& into) {
    std::vector<char> buffer(std::size_t{64} * 1024);
    DWORD n = 0;
    while (ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr) && n > 0) {
        into.append(buffer.data(), n);
    }
}

// Runs the program with the input on a pipe as its standard input and with pipes as its standard
// output and error. Writing the input and reading each output go on in threads of their own, so
// that neither side can stall the other; a program that passes the time limit is ended, which
// closes its ends of the pipes.
Outcome run(const std::string& input) {
    Pipe in(true);
    Pipe out(false);
    Pipe err(false);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read.handle;
    startup.hStdOutput = out.write.handle;
    startup.hStdError = err.write.handle;
    PROCESS_INFORMATION process{};
    // Under wine, the path that the build gives the program names it on the drive that is the
    // host's root, which holds the directory the tests run in.
    std::string command = "\"" + harness::programUnderTest() + "\"";
    Outcome o;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "could not start " << command << ": error " << GetLastError();
        return o;
    }
    CloseHandle(process.hThread);
    in.read.close();
    out.write.close();
    err.write.close();

    std::thread writer([&in, &input] {
        DWORD n = 0;
        for (std::size_t sent = 0; sent < input.size(); sent += n) {
            const auto chunk =
                static_cast<DWORD>(std::min<std::size_t>(input.size() - sent, 65536));
            if (!WriteFile(in.write.handle, &input[sent], chunk, &n, nullptr)) {
                break; // the program no longer reads
            }
        }
        in.write.close();
    });
    std::thread errors([&err, &o] { readAll(err.read.handle, o.err); });
    std::thread output([&out, &o] { readAll(out.read.handle, o.out); });

    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(harness::kRunLimit);
    o.hung =
        WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0;
    if (o.hung) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    o.status = static_cast<int>(status);
    writer.join();
    errors.join();
    output.join();
    EXPECT_FALSE(o.hung) << "the run passed the harness's limit of " << harness::kRunLimit.count()
                         << " s and was ended, having written " << o.out.size() << " bytes";
    return o;
}

// The rows whose input is bytes, which a pipe carries.
std::vector<Case> pipeRows() {
    std::vector<Case> rows;
    for (const Case& c : cases()) {
        if (c.source == Source::Bytes) {
            rows.push_back(c);
        }
    }
    return rows;
}

class Runs : public ::testing::TestWithParam<Case> {};

TEST_P(Runs, BytesThroughAPipe) {
    const Case& c = GetParam();
    const Outcome o = run(c.input.make());
    EXPECT_TRUE(compare::sameBytes(o.out, withCrLf(outputFor(c.input.make()))));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Windows, Runs, ::testing::ValuesIn(pipeRows()), transcript::RowName());

} // namespace
