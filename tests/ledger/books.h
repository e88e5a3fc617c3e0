// books.h -- the sample books (samplebooks.h) in a data file of each
// test's own, helpers to read records and post, and the checker of the
// books, run after each step.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/checkbooks.h"
#include "ledger/posting.h"
#include "platform/dates.h"
#include "tests/data/fixture.h"
#include "tests/ledger/samplebooks.h"

namespace books {

constexpr int16_t kPostingAlert = 130;  // the message alert that shows a refusal

Handle LinesHandle(const std::vector<PostingLine>& lines);
// The text of the first refusal shown ("" when none was).
std::string RefusalText();

// Reads and writes of the books' records.
int16_t Word(int table, int16_t recno, int offset);
double Money(int table, int16_t recno, int offset);
double AccountMoney(int16_t account, int16_t field);

// Every record of tables 1..22 and every table's header record.
struct BooksImage {
    RecordModel records;
    std::vector<std::vector<uint8_t>> headers;
};
BooksImage TakeImage();
// Records equal, numbers and bytes, and headers too.
void ExpectImagesEqual(const BooksImage& a, const BooksImage& b);

// The lines of a chain through table 7 from first, following linkAt.
std::vector<int16_t> ChainOf(int16_t first, int linkAt);

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Posts and answers what PostTransaction did; the lines are freed.
    int16_t Post(TransactionHeader header, const std::vector<PostingLine>& lines);
    // The first line of the transaction posted last (the global chain's
    // last line's transaction).
    int16_t LastTransaction();
    // The checker over the books and shadow; every problem is a failure.
    void ExpectBooksSound();
    // The problems the checker finds.
    std::vector<std::string> BooksProblems();

    BooksShadow shadow;
};

}  // namespace books
