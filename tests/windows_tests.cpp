// The Windows build of the program as a process: every row of the table whose input a pipe can
// carry, fed through a pipe, with the output compared byte for byte, and the exit status. Windows'
// C library writes each newline of a text stream as a carriage return and a newline, and reads a
// carriage return and a newline as one newline. The pipe joins writes, as on any other system; the
// POSIX tests see them one by one.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <atomic>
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
    std::string out;     // everything written to standard output
    std::string err;     // everything written to standard error
    std::string failure; // why the program could not be started, or ""
    int status = -1;     // the exit status, or -1 if the program never started
    bool hung = false;   // the run passed the time limit and was ended
    bool astray = false; // the run was ended once its output could no longer be the expected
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

// Reads what the pipe's read end gives until the other end is closed, or until what it has read
// can no longer be the start of `expected`, if one is given: output is only ever added to. False
// in that case.
bool readAll(HANDLE from, std::string& into, const std::string* expected) {
    std::vector<char> buffer(std::size_t{64} * 1024);
    DWORD n = 0;
    while (ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr) && n > 0) {
        const std::size_t before = into.size();
        into.append(buffer.data(), n);
        if (expected != nullptr && !compare::mayBecome(into, *expected, before)) {
            return false;
        }
    }
    return true;
}

// Runs the program with the input on a pipe as its standard input and with pipes as its standard
// output and error. Writing the input and reading each output go on in threads of their own, so
// that neither side can stall the other; a program whose output goes astray of `expected`, if one
// is given, or whose standard error is written to, is ended at once, and one that passes the time
// limit too, which closes its ends of the pipes. A program that writes on standard error is most
// often dying: it has a moment to end by itself first, so that its status says how it ended.
Outcome run(const std::string& input, const std::string* expected,
            std::chrono::milliseconds limit = harness::kRunLimit) {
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
        o.failure = "could not start " + command + ": error " + std::to_string(GetLastError());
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
    std::atomic<bool> astray{false};
    const auto reader = [&process, &astray, &err](const Pipe& from, std::string& into,
                                                  const std::string* wanted) {
        if (!readAll(from.read.handle, into, wanted)) {
            const auto moment = std::chrono::milliseconds(compare::kProbeLimit);
            if (&from == &err &&
                WaitForSingleObject(process.hProcess, static_cast<DWORD>(moment.count())) ==
                    WAIT_OBJECT_0) {
                return;
            }
            astray = true;
            TerminateProcess(process.hProcess, 1);
        }
    };
    const std::string nothing;
    std::thread errors(reader, std::cref(err), std::ref(o.err), &nothing);
    std::thread output(reader, std::cref(out), std::ref(o.out), expected);

    o.hung =
        WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0;
    if (o.hung) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    writer.join();
    errors.join();
    output.join();
    o.astray = astray;
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    o.status = static_cast<int>(status);
    return o;
}

// Runs the program over kProbe and holds in found() what its output shows; gives why it shows
// nothing, or "": only a run that exits with status 0 and ends in its last prompt is whole.
std::string learnFromTheProgram() {
    const Outcome o = run(kProbe, nullptr, compare::kProbeLimit);
    if (!o.failure.empty()) {
        return o.failure;
    }
    if (o.hung) {
        return compare::probeFailed(
            "was ended after " + std::to_string(compare::kProbeLimit.count()) + " s: it hung",
            o.out, o.err);
    }
    if (o.status != 0) {
        return compare::probeFailed("ended with status " + std::to_string(o.status), o.out, o.err);
    }
    if (!probeEnded(o.out)) {
        return compare::probeFailed("did not end in the prompt after its last word", o.out, o.err);
    }
    found() = foundIn(o.out);
    return "";
}

const bool kLearnt = compare::learnBy(learnFromTheProgram);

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

// A run ended once its output went astray has failed already, and has no exit status of its own.
TEST_P(Runs, BytesThroughAPipe) {
    const Case& c = GetParam();
    const std::string input = c.input.make();
    const transcript::Output model = withCrLf(runOf(input));
    const std::string expected = joined(model.writes);
    const Outcome o = run(input, &expected);
    ASSERT_EQ(o.failure, "");
    EXPECT_FALSE(o.hung) << "the run passed the harness's limit of " << harness::kRunLimit.count()
                         << " s and was ended, having written " << o.out.size() << " bytes";
    const std::string death = o.astray || o.hung || o.err.empty() || o.status == c.status
                                  ? ""
                                  : "The program ended with status " + std::to_string(o.status) +
                                        ", writing on standard error " +
                                        ::testing::PrintToString(o.err);
    EXPECT_TRUE(compare::sameBytes(o.out, model, death));
    EXPECT_EQ(o.err, "");
    if (!o.astray) {
        EXPECT_EQ(o.status, c.status);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Runs, ::testing::ValuesIn(pipeRows()), transcript::RowName());

} // namespace
