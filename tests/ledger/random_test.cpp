// A long seeded run of posts, deletes, re-posts, new references, purges,
// amounts without lines and year changes on the small chart, with the
// checker of the books after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/balances.h"
#include "ledger/transactions.h"
#include "ledger/vat.h"
#include "platform/globals.h"
#include "platform/numbers.h"
#include "tests/ledger/books.h"

namespace books {
namespace {

// RandomLine and MoveWithoutLine choose with Pick(10), so the number there must change with the
// length of this list. Header accounts are left out because posting refuses them.
const int16_t kPostable[] = {kBank, kDebtors, kCreditors, kVat, kCapital, kCurrentEarnings,
                             kSales, kPurchases, kRent, kWages};
// Holds "2" beside "10", a reference with a letter and an empty one, so that the ordering by
// reference meets awkward neighbours.
const char* const kReferences[] = {"1", "2", "10", "A7", ""};

class RandomBooksTest : public BooksTest {
protected:
    // A fixed seed makes a failing step come back on the next run. The standard leaves the method
    // of the distributions and the shuffle to the library, so another library may give another
    // run.
    std::mt19937 random{20240517};
    std::vector<int16_t> live;  // the first line of every posted transaction

    // Answers 0 to n - 1. n must be at least 1, so callers that pick from `live` need it not to be
    // empty.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // Period 13 is drawn for March alone, the last month of the financial year, since it holds the
    // year-end adjustments.
    Date RandomDate(bool* period13) {
        // From before last year to next year, most of them this year.
        static const int kYears[] = {2022, 2023, 2024, 2024, 2024, 2025, 2025};
        int year = kYears[Pick(7)];
        int month = 1 + Pick(12);
        *period13 = month == 3 && Chance(30);
        // Days stop at 28 so that the date exists in February too.
        return Day(year, month, 1 + Pick(28));
    }

    // Stays within what posting accepts: card slots 0 to 3 and invoice slots 0 to 6, as slot 7 is
    // the balance due. A refusal in this run can then come from the deliberate imbalance alone.
    PostingLine RandomLine(double amount, bool credit) {
        PostingLine line = credit ? Cr(kPostable[Pick(10)], amount) : Dr(kPostable[Pick(10)], amount);
        if (Chance(20)) line = OnCard(line, (int16_t)(1 + Pick(2)), (int16_t)Pick(4));
        if (Chance(15)) line = OnInvoice(line, (int16_t)(1 + Pick(2)), (int16_t)Pick(7));
        if (Chance(15)) line = OnJob(line, kJob, Chance(50));
        if (Chance(30)) line.vatCode = (int16_t)Pick(6);
        if (Chance(10)) {
            line.print = 1;
            line.printed = Chance(50);
        }
        line.secondPrint = Chance(5);
        line.reconcile = (int16_t)Pick(3);
        return line;
    }

    // A balanced transaction of two to five lines in whole pence.
    std::vector<PostingLine> RandomLines() {
        int debits = 1 + Pick(2), credits = 1 + Pick(2);
        std::vector<PostingLine> lines;
        int64_t total = 0;
        for (int i = 0; i < debits; ++i) {
            int64_t pence = Pick(100000);
            total += pence;
            lines.push_back(RandomLine(pence / 100.0, false));
        }
        for (int i = 0; i < credits; ++i) {
            // The last credit takes whatever is left, so the sides agree exactly: with debits of
            // 1000 pence, a first credit of 300 leaves 700. Working in whole pence keeps rounding
            // out of it.
            int64_t pence = i == credits - 1 ? total : Pick((int)total + 1);
            total -= pence;
            lines.push_back(RandomLine(pence / 100.0, true));
        }
        // Mixes debits and credits, so that the first line, which stands for the transaction, may
        // be on either side.
        std::shuffle(lines.begin(), lines.end(), random);
        return lines;
    }

    void PostRandom() {
        bool period13 = false;
        Date date = RandomDate(&period13);
        TransactionHeader h = Header(date, (int16_t)Pick(3), kReferences[Pick(5)], Chance(50) ? "memo" : "", period13,
                                     Chance(20) ? "a second text that runs past one piece of journal text" : "");
        std::vector<PostingLine> lines = RandomLines();
        bool unbalanced = Chance(3);
        // One penny on one side is the smallest difference that rounding cannot hide. A first line
        // of 0 gets it as a debit, which unbalances the books just as well.
        if (unbalanced) (lines[0].credit > 0 ? lines[0].credit : lines[0].debit) += 0.01;
        h.vatBreakdown = Chance(60) ? NewBreakdown(lines.data(), lines.size()) : nullptr;
        int32_t before = Tables[kJournalLinesTable].usedCount;
        Handle handle = LinesHandle(lines);
        int16_t posted = PostTransaction(&h, handle);
        DisposHandle(handle);
        // The breakdown is still the caller's after a posting and after a refusal, so it is freed
        // before the two outcomes part.
        DisposeAndClear(&h.vatBreakdown);
        if (unbalanced) {
            EXPECT_EQ(posted, 0);
            EXPECT_EQ(Tables[kJournalLinesTable].usedCount, before);
            // Clears the mark of the expected refusal, and the transaction is not added to `live`,
            // as nothing was stored.
            AbortFlag = 0;
            return;
        }
        ASSERT_EQ(posted, (int16_t)lines.size());
        live.push_back(LastTransaction());
    }

    // Takes the line out of `live` before the caller removes it, so that a later step cannot act
    // on a deleted record number.
    int16_t TakeLive() {
        size_t i = (size_t)Pick((int)live.size());
        int16_t line = live[i];
        live.erase(live.begin() + (long)i);
        return line;
    }

    void RepostRandom() {
        int16_t line = TakeLive();
        Handle header = nullptr, lines = nullptr;
        // Must come before the delete, because the handles read here are what is posted again once
        // the records have gone.
        ReadTransaction(line, &header, &lines);
        ASSERT_NE(header, nullptr);
        TransactionHeader* h = (TransactionHeader*)header;
        DeleteTransaction(line);
        if (Chance(50) && PostingLineCount(lines) > 0) {
            PostingLine* p = (PostingLine*)lines;
            // Swapping two accounts leaves the amounts where they are, so the transaction still
            // balances while different accounts receive them.
            std::swap(p[0].account, p[PostingLineCount(lines) - 1].account);  // the user changed an account
        }
        ASSERT_EQ(PostTransaction(h, lines), PostingLineCount(lines));
        live.push_back(LastTransaction());
        // Uses the rows of the breakdown, so it has to come before the handle is freed.
        CountVatCodeUses(kSubtractUses, h->vatBreakdown);
        DisposHandle(h->vatBreakdown);
        DisposHandle(header);
        DisposHandle(lines);
    }

    void PurgeRandom() {
        int16_t line = TakeLive();
        // Has to read the transaction while its lines still exist, so it comes before the removal.
        NoteTransactionResidue(&shadow, line);
        RemoveTransaction(0, line);
    }

    // An amount moved between periods without a line, as historical
    // figures are: the account's move is offset by the opposite move on
    // linked account 4.
    void MoveWithoutLine() {
        int16_t account = kPostable[Pick(10)];
        double amount = Pick(5000) / 100.0;
        // Fields 1125 to 1150 are the 26 periods of last year and this year. If both draws are
        // equal, the moves cancel out.
        int16_t from = (int16_t)(1125 + Pick(26)), to = (int16_t)(1125 + Pick(26));
        // The four moves add up to nothing in two ways: each account gains in one period what it
        // loses in the other, and each period's total stays as it was, so the balance sheet still
        // balances.
        struct Move {
            int16_t account, field;
            double amount;
        } moves[] = {{account, from, amount}, {account, to, -amount}, {kCapital, from, -amount}, {kCapital, to, amount}};
        for (const Move& m : moves) {
            PostToAccountField(m.account, m.amount, m.field);
            // The checker works from the lines, and these amounts have none, so they are noted in
            // the shadow or they would be reported as errors.
            NoteAccountPosting(&shadow, m.account, m.amount, m.field);
        }
    }

    void ChangeYear(int16_t year) {
        SetWord(kSettingsTable, GetHeaderWord(kSettingsTable, kCompanyRecordWord), CompanyRecordAt::kCurrentFinancialYear, year);
        // Balances are kept by year relative to the current one, so after the setting changes the
        // same lines belong in other fields.
        RepostLinesForNewYear();
    }
};

TEST_F(RandomBooksTest, TenThousandStepsKeepTheBooksSound) {
    for (int step = 0; step < 10000; ++step) {
        int action = Pick(100);
        SCOPED_TRACE("step " + std::to_string(step) + ", action " + std::to_string(action));
        // An empty `live` must lead to a post, since the other steps pick from it. Under 40
        // transactions, posting takes 45 of 100 draws and deleting 25; at 40 the step is a delete,
        // which keeps the run from growing.
        if (live.empty() || (live.size() < 40 && action < 45)) {
            PostRandom();
        } else if (action < 70 || live.size() >= 40) {
            DeleteTransaction(TakeLive());
        } else if (action < 90) {
            RepostRandom();
        } else if (action < 94) {
            // Read without being taken, since a new reference may move the lines in their chains
            // but leaves the transaction in the books.
            int16_t line = live[(size_t)Pick((int)live.size())];
            SetTransactionReference(line, kReferences[Pick(5)]);
        } else if (action < 97) {
            PurgeRandom();
        } else {
            MoveWithoutLine();
        }
        // Falls on steps 2499, 4999, 7499 and 9999, going to 2026, back to 2025 and round once
        // more, so lines move between years in both directions.
        if (step % 2500 == 2499) ChangeYear(step % 5000 == 2499 ? 2026 : 2025);
        // Checked after every step, so the step named in the failure is the one that did the
        // damage.
        std::vector<std::string> problems = BooksProblems();
        if (!problems.empty()) {
            for (size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
            FAIL() << "the books went wrong";
        }
        ASSERT_FALSE(DamagedFlag);
    }
}

}  // namespace
}  // namespace books
