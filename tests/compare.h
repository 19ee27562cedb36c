// How the suite compares what the program wrote with what it should have written. Every level
// shows a failure in one form: where the two first differ, the whole line there of each, the call
// of the queue whose output differs there, and what to change when the suite holds that operation
// a placeholder because it writes its notice. Every test program that includes this file says, as
// it starts and after each failing case, which operations it holds finished.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"

namespace compare {

// Prints a line through C's stdout, as GoogleTest prints (std::cout may be a test's own); an empty
// one is not printed.
inline void say(const std::string& line) {
    if (line.empty()) {
        return;
    }
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Prints a line after the failures of every failing case, and another as the test program starts
// running its cases. Each line is made as it is printed, from what the test program knows by then.
class Say : public ::testing::EmptyTestEventListener {
public:
    using Line = std::function<std::string()>;

    Say(Line onFailure, Line atStart) : failure(std::move(onFailure)), start(std::move(atStart)) {}

    void OnTestProgramStart(const ::testing::UnitTest& /*unit*/) override { say(start()); }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result()->Failed()) {
            say(failure());
        }
    }

private:
    Line failure; // makes what is said after a failing case
    Line start;   // makes what is said as the cases start
};

// Adds a Say to the test program; true, so that a constant of the header can hold the result and
// the line is added before GoogleTest's main runs.
inline bool sayOnFailure(Say::Line onFailure, Say::Line atStart) {
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new Say(std::move(onFailure), std::move(atStart)));
    return true;
}

// Which operations the test program holds finished, as the level learnt them from the program.
inline std::string held() {
    return "The queue's operations, as this test program found them in the program: " +
           transcript::describe(transcript::found());
}

// The time a probe of the program may take: a small part of the time ctest gives a case
// (QVS_TEST_TIMEOUT, which grows under valgrind and wine), so that a program that hangs fails each
// case in moments.
constexpr std::chrono::seconds kProbeLimit{QVS_TEST_TIMEOUT / 30};

// A level's probe of the program under test: it holds in transcript::found() what it learnt, and
// gives why it could not learn (the probe crashed, hung or did not end as a run does), or "".
using Probe = std::function<std::string()>;

// Learns what is finished by the level's probe as the cases start, which a test program that only
// lists its cases never does, and says what it holds. Where the probe failed, every case fails at
// once, saying why, rather than meeting the same crash or hang again.
class Learning : public ::testing::EmptyTestEventListener {
public:
    explicit Learning(Probe levelProbe) : probe(std::move(levelProbe)) {}

    void OnTestProgramStart(const ::testing::UnitTest& /*unit*/) override {
        failure = probe();
        say(failure.empty() ? held() : failure);
    }

    void OnTestStart(const ::testing::TestInfo& /*info*/) override {
        if (!failure.empty()) {
            [this] { FAIL() << failure; }(); // a fatal failure here keeps the case from running
        }
    }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result()->Failed() && failure.empty()) {
            say(held());
        }
    }

private:
    Probe probe;         // the level's probe
    std::string failure; // why it could not learn, or ""
};

// Makes `probe` the way this test program learns what is finished; true, for a constant of the
// level to hold.
inline bool learnBy(Probe probe) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Learning(std::move(probe)));
    return true;
}

// What a test program says when the program's run over transcript::kProbe, from which it learns
// what is finished, did not complete: `how` it ended, and what it wrote.
inline std::string probeFailed(const std::string& how, const std::string& out,
                               const std::string& err) {
    return "The program's run over " + ::testing::PrintToString(transcript::kProbe) +
           ", from which this test program learns what is finished, " + how +
           ", so no case can run. It wrote " + ::testing::PrintToString(out.substr(0, 400)) +
           (err.empty() ? "" : " and, on standard error, " + ::testing::PrintToString(err));
}

#ifndef _WIN32
// A signal as a failure names it: its number and the system's name for it.
inline std::string signalNamed(int signal) {
    return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}
#endif

// The longest line shown whole; of a longer one, the bytes around the difference.
constexpr std::size_t kLongestShown = 240;

// The end of the line of `text` that holds byte `at`.
inline std::size_t endOfLine(const std::string& text, std::size_t at) {
    const std::size_t newline = text.find('\n', at);
    return newline == std::string::npos ? text.size() : newline + 1;
}

// The line of `text` that holds byte `at`, ended by its newline, as GoogleTest prints a string. Of
// a line longer than kLongestShown, the bytes around `at` alone, with the count left out on either
// side.
inline std::string lineAt(const std::string& text, std::size_t at) {
    const std::size_t before = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    const std::size_t start = before == std::string::npos ? 0 : before + 1;
    const std::size_t end = endOfLine(text, at);
    if (start == end) {
        return "nothing: it ends here";
    }
    if (end - start <= kLongestShown) {
        return ::testing::PrintToString(text.substr(start, end - start));
    }
    const std::size_t from = std::max(start, at - std::min(at, kLongestShown / 2));
    const std::size_t to = std::min(end, at + kLongestShown / 2);
    return "(" + std::to_string(from - start) + " bytes) " +
           ::testing::PrintToString(text.substr(from, to - from)) + " (" +
           std::to_string(end - to) + " bytes)";
}

// Whether `seen` may still become `expected` as output is added to it, its first `checked` bytes
// being known to match: output is only ever added to, so once it is not a start of `expected`,
// no wait can mend it.
inline bool mayBecome(const std::string& seen, const std::string& expected,
                      std::size_t checked = 0) {
    return seen.size() <= expected.size() &&
           expected.compare(checked, seen.size() - checked, seen, checked) == 0;
}

// Where two strings first differ: the length of their common start.
inline std::size_t firstDifference(const std::string& a, const std::string& b) {
    const auto first = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(first.first - a.begin());
}

// What to change when `actual` holds the notice of an operation that the suite holds finished,
// as its notice did not show in the run it learnt that from: an operation that writes its notice
// only at times. A notice is sought without its newline, which a terminal or Windows writes as a
// carriage return and a newline.
inline std::string noticesLeft(const std::string& actual) {
    std::string left;
    for (const transcript::Operation& o : transcript::operations()) {
        const std::string notice(transcript::bare(o.notice));
        if (transcript::found().finished.*o.flag && actual.find(notice) != std::string::npos) {
            left += "\nThe writes hold `" + notice + "`, yet " + o.name +
                    " did not write it where this test program learnt what is finished, and is "
                    "held finished: take the notice out of main.cpp.";
        }
    }
    return left;
}

// What a failure adds to the difference at byte `at`: the call of the model's run it lies in, then
// how the program died, or else the notices it still writes.
inline std::string told(const transcript::Output* run, std::size_t at, const std::string& actual,
                        const std::string& death) {
    return (run != nullptr ? transcript::blame(*run, at, !death.empty()) : "") +
           (death.empty() ? noticesLeft(actual) : "\n" + death);
}

// The failure's form at every level: a first line saying where, the line there of each, and what
// the calls and the notices tell.
inline ::testing::AssertionResult differ(const std::string& where, const std::string& expectedLine,
                                         const std::string& actualLine, const std::string& told) {
    return ::testing::AssertionFailure()
           << where << ":\n  expected: " << expectedLine << "\n  actual:   " << actualLine << told;
}

// Whether the bytes are the expected ones; where `run` is the model's run that wrote them, a
// failure names the call that wrote the bytes where they first differ. `death` says how the
// program died, if it did, and a failure then gives it instead of advice on the notices.
inline ::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected,
                                            const transcript::Output* run = nullptr,
                                            const std::string& death = "") {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const std::size_t at = firstDifference(actual, expected);
    const auto line = std::count(expected.begin(), expected.begin() + static_cast<long>(at), '\n');
    return differ("The output first differs from the expected one at byte " + std::to_string(at) +
                      ", in line " + std::to_string(line + 1) + " (" +
                      std::to_string(expected.size()) + " bytes expected, " +
                      std::to_string(actual.size()) + " seen)",
                  lineAt(expected, at), lineAt(actual, at), told(run, at, actual, death));
}

// Whether the bytes are those of the model's run, naming the call where they first differ.
inline ::testing::AssertionResult
sameBytes(const std::string& actual, const transcript::Output& run, const std::string& death = "") {
    return sameBytes(actual, transcript::joined(run.writes), &run, death);
}

// The longest write that leaves the program whole at the system. GNU libstdc++ hands a piece of
// 1024 bytes or more to the system at once, after what its buffer holds, and splits a line longer
// than its buffer of 8 KiB; so a longer line may leave in several writes, which together hold its
// bytes and end where it ends.
constexpr std::size_t kWholeWrite = 1023;

// Whether the writes seen are the expected ones: each expected write of up to `whole` bytes seen
// as it is, each longer one as the writes that together make it. Where `run` is the model's run
// that made them, a failure names the call that wrote the bytes where they first differ.
inline ::testing::AssertionResult sameWrites(const std::vector<std::string>& seen,
                                             const std::vector<std::string>& expected,
                                             std::size_t whole = kWholeWrite,
                                             const transcript::Output* run = nullptr,
                                             const std::string& death = "") {
    std::vector<std::string> actual;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const std::size_t size =
            actual.size() < expected.size() ? expected[actual.size()].size() : 0;
        std::string write = seen[i];
        while (size > whole && write.size() < size && i + 1 < seen.size()) {
            write += seen[++i];
        }
        actual.push_back(std::move(write));
    }
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const auto first =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(first.first - actual.begin());
    const std::string none; // a write past the last one made or expected
    const std::string& a = at < actual.size() ? actual[at] : none;
    const std::string& e = at < expected.size() ? expected[at] : none;
    const std::size_t byte = firstDifference(a, e);
    const auto line = std::count(e.begin(), e.begin() + static_cast<long>(byte), '\n');
    std::size_t before = 0; // the bytes of the writes before write `at`
    for (std::size_t i = 0; i < at && i < expected.size(); ++i) {
        before += expected[i].size();
    }
    return differ("The writes first differ from the expected ones at write " +
                      std::to_string(at + 1) + ", in its line " + std::to_string(line + 1) + " (" +
                      std::to_string(expected.size()) + " writes expected, " +
                      std::to_string(actual.size()) + " seen)",
                  lineAt(e, byte), lineAt(a, byte),
                  told(run, before + byte, transcript::joined(actual), death));
}

// Whether the writes seen are those of the model's run, naming the call where they first differ.
inline ::testing::AssertionResult sameWrites(const std::vector<std::string>& seen,
                                             const transcript::Output& run,
                                             std::size_t whole = kWholeWrite,
                                             const std::string& death = "") {
    return sameWrites(seen, run.writes, whole, &run, death);
}

} // namespace compare
