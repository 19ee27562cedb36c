// How the suite compares what the program wrote with what it should have written, and shows where
// the two differ: around the first difference alone, since a whole output can run to megabytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace compare {

// The text around a place in it, as GoogleTest prints a string.
inline std::string around(const std::string& text, std::size_t at) {
    const std::size_t from = at < 40 ? 0 : at - 40;
    return ::testing::PrintToString(text.substr(from, 80));
}

// Where two strings first differ: the length of their common start.
inline std::size_t firstDifference(const std::string& a, const std::string& b) {
    const auto first = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(first.first - a.begin());
}

inline ::testing::AssertionResult sameBytes(const std::string& actual,
                                            const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const std::size_t at = firstDifference(actual, expected);
    return ::testing::AssertionFailure()
           << "outputs of " << actual.size() << " and " << expected.size()
           << " bytes first differ at byte " << at << ":\n  actual:   " << around(actual, at)
           << "\n  expected: " << around(expected, at);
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
    if (at == actual.size() || at == expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " writes where " << expected.size()
               << " were expected; the first " << at << " are the same";
    }
    const std::size_t byte = firstDifference(actual[at], expected[at]);
    return ::testing::AssertionFailure()
           << actual.size() << " writes where " << expected.size()
           << " were expected; they first differ at write " << at << ", of " << actual[at].size()
           << " and " << expected[at].size() << " bytes, at its byte " << byte
           << ":\n  actual:   " << around(actual[at], byte)
           << "\n  expected: " << around(expected[at], byte);
}

} // namespace compare
