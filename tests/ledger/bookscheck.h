// bookscheck.h -- the checker of the books as the tests run it: over the
// open file and a shadow (what reached the books without a journal
// line), every problem it finds a failure of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/checkbooks.h"

namespace bookscheck {

// The problems the checker finds, in the order it finds them.
inline std::vector<std::string> BooksProblems(BooksShadow* shadow) {
    std::vector<std::string> problems;
    CheckBooks(shadow, [](void* to, const char* problem) {
        static_cast<std::vector<std::string>*>(to)->push_back(problem);
    }, &problems);
    return problems;
}

// The first ten problems are named; any problem at all fails.
inline void ExpectBooksSound(BooksShadow* shadow) {
    std::vector<std::string> problems = BooksProblems(shadow);
    for (size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
    EXPECT_EQ(problems.size(), 0u);
}

}  // namespace bookscheck
