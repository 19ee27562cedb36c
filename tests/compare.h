// How the suite compares what the program wrote with what it should have written. Every level
// shows a failure in one form: where the two first differ, the whole line there of each, and what
// to change when the writes hold the notice of a placeholder that the build's setting names
// finished, or lack the notice of one it leaves a placeholder. Every failing case of a test
// program that includes this file names that setting.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"

#ifndef QVS_IMPLEMENTED_SETTING
#error "the build names its setting: link the target with qvs_implemented"
#endif

namespace compare {

// The build's setting, as its cache holds it, in the form a configure takes it.
inline std::string setting() {
    return std::string("QVS_IMPLEMENTED=\"") + QVS_IMPLEMENTED_SETTING + "\"";
}

// Prints a line after the failures of every failing case, and another, if given, as the test
// program starts running its cases.
class Say : public ::testing::EmptyTestEventListener {
public:
    Say(std::string onFailure, std::string atStart)
        : failure(std::move(onFailure)), start(std::move(atStart)) {}

    void OnTestProgramStart(const ::testing::UnitTest& /*unit*/) override {
        if (!start.empty()) {
            say(start);
        }
    }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result()->Failed()) {
            say(failure);
        }
    }

private:
    // Through C's stdout, as GoogleTest prints; std::cout may be a test's own.
    static void say(const std::string& line) {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    }

    std::string failure; // said after a failing case
    std::string start;   // said as the cases start, or ""
};

// Adds a Say to the test program; true, so that a constant of the header can hold the result and
// the line is added before GoogleTest's main runs.
inline bool sayOnFailure(std::string onFailure, std::string atStart = "") {
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new Say(std::move(onFailure), std::move(atStart)));
    return true;
}

inline const bool kSettingSaid =
    sayOnFailure("This build's setting, which the expected writes follow: " + setting());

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

// What to change when `actual` holds the notice of a placeholder that the setting names finished;
// failing that, when it lacks one that the setting leaves a placeholder and that `expected` holds
// where the two first differ, at byte `at`. A notice is sought without its newline, which a
// terminal or Windows writes as a carriage return and a newline.
inline std::string whatToChange(const std::string& actual, const std::string& expected,
                                std::size_t at) {
    struct Placeholder {
        const char* name;          // the operation
        const std::string& notice; // what its placeholder writes
        bool named;                // the setting names it finished
    };
    const transcript::Implemented named = transcript::found().finished;
    const std::vector<Placeholder> placeholders = {
        {"enqueue", transcript::kEnqueueNotice, named.enqueue},
        {"dequeue", transcript::kDequeueNotice, named.dequeue},
        {"isEmpty", transcript::kIsEmptyNotice, named.isEmpty},
        {"printQueueNewToOld", transcript::kPrintQueueNotice, named.printQueueNewToOld}};
    std::string held;
    std::string lacked;
    for (const Placeholder& p : placeholders) {
        const std::string notice = p.notice.substr(0, p.notice.size() - 1);
        const bool holds = actual.find(notice) != std::string::npos;
        if (holds && p.named) {
            held += "\nThe writes hold `" + notice + "`, yet QVS_IMPLEMENTED names " + p.name +
                    ": finish it in main.cpp, or take it out of QVS_IMPLEMENTED.";
        }
        const std::size_t from = at < notice.size() ? 0 : at - notice.size() + 1;
        if (!holds && !p.named && expected.find(notice, from) <= at) {
            lacked += "\nThe writes lack `" + notice + "`, yet QVS_IMPLEMENTED leaves " + p.name +
                      " a placeholder: if it is finished in main.cpp, name it in QVS_IMPLEMENTED.";
        }
    }
    return held.empty() ? lacked : held;
}

// The failure's form at every level: a first line saying where, the line there of each, and what
// to change, if the notices tell.
inline ::testing::AssertionResult differ(const std::string& where, const std::string& expectedLine,
                                         const std::string& actualLine, const std::string& change) {
    return ::testing::AssertionFailure() << where << ":\n  expected: " << expectedLine
                                         << "\n  actual:   " << actualLine << change;
}

// Whether the bytes are the expected ones.
inline ::testing::AssertionResult sameBytes(const std::string& actual,
                                            const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const std::size_t at = firstDifference(actual, expected);
    const auto line = std::count(expected.begin(), expected.begin() + static_cast<long>(at), '\n');
    return differ("The output first differs from the expected one at byte " + std::to_string(at) +
                      ", in line " + std::to_string(line + 1) + " (" +
                      std::to_string(expected.size()) + " bytes expected, " +
                      std::to_string(actual.size()) + " seen)",
                  lineAt(expected, at), lineAt(actual, at), whatToChange(actual, expected, at));
}

// The longest write that leaves the program whole at the system. GNU libstdc++ hands a piece of
// 1024 bytes or more to the system at once, after what its buffer holds, and splits a line longer
// than its buffer of 8 KiB; so a longer line may leave in several writes, which together hold its
// bytes and end where it ends.
constexpr std::size_t kWholeWrite = 1023;

// Whether the writes seen are the expected ones: each expected write of up to `whole` bytes seen
// as it is, each longer one as the writes that together make it.
inline ::testing::AssertionResult sameWrites(const std::vector<std::string>& seen,
                                             const std::vector<std::string>& expected,
                                             std::size_t whole = kWholeWrite) {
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
    return differ(
        "The writes first differ from the expected ones at write " + std::to_string(at) +
            ", in its line " + std::to_string(line + 1) + " (" + std::to_string(expected.size()) +
            " writes expected, " + std::to_string(actual.size()) + " seen)",
        lineAt(e, byte), lineAt(a, byte),
        whatToChange(transcript::joined(actual), transcript::joined(expected), before + byte));
}

} // namespace compare
