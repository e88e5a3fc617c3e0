// Reading back, deleting, removing, re-referencing and re-posting posted
// transactions, and memorised transactions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/framework.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/balances.h"
#include "ledger/layouts.h"
#include "ledger/recurring.h"
#include "ledger/transactions.h"
#include "ledger/vat.h"
#include "platform/globals.h"
#include "tests/ledger/books.h"

namespace books {
namespace {

// Posts transactions into the sample books, then reads, deletes, removes, moves or posts them
// again, and checks what that leaves in the records, the chains and the usage counts. Some tests
// compare whole images of the books taken before and after; others look at single words and
// amounts. PostRichSale supplies a sale of 68 that touches a card, an invoice, a job and two VAT
// codes. Where a test leaves extra code uses or totals behind on purpose, it tells shadow before
// calling ExpectBooksSound. What ReadTransaction hands out is given back through DisposeRead.
class TransactionsTest : public BooksTest {
protected:
    // A sale with everything a transaction can carry: two VAT codes with a
    // breakdown, a memo and a second text, a card, an invoice, a job and a
    // line waiting to be printed.
    int16_t PostRichSale(Date date, const char* reference) {
        TransactionHeader h = Header(date, kSalesJournal, reference, "a memo longer than one piece of text, to chain",
                                     false, "second text");
        // The handle starts cleared, so rows other than the two filled in below count as unused.
        NewClearedHandle(&h.vatBreakdown, kVatRowCount * (int32_t)sizeof(VatBreakdownRow));
        VatBreakdownRow* rows = (VatBreakdownRow*)h.vatBreakdown;
        // 17.5 % of 40 is 7 and, in the next row, 5 % of 20 is 1. With the nets of 40 and 20 they
        // make the 68 debited to the debtors, and the VAT line is their sum of 8.
        rows[kStandard] = {17.5, 40, 7, 0, 1, 0};
        rows[kLower] = {5, 20, 1, 0, 1, 0};
        PostingLine debtors = OnInvoice(OnCard(Dr(kDebtors, 68), kCustomer, 1), kSale, 0);
        debtors.print = 1;
        Handle lines = LinesHandle({debtors, OnJob(Cr(kSales, 40, kStandard), kJob, true), Cr(kSales, 20, kLower),
                                    Cr(kVat, 8)});
        // The result is the number of lines posted. The line and breakdown handles stay with the
        // caller and are released here, unlike the header's texts.
        EXPECT_EQ(PostTransaction(&h, lines), 4);
        DisposHandle(lines);
        DisposHandle(h.vatBreakdown);
        return LastTransaction();
    }
    void DisposeRead(Handle header, Handle lines) {
        TransactionHeader* h = (TransactionHeader*)header;
        // A breakdown that was read back counts as a use of its codes, so the uses are subtracted
        // while its rows can still be read. The header goes after the handles it holds.
        CountVatCodeUses(kSubtractUses, h->vatBreakdown);
        DisposHandle(h->memo);
        DisposHandle(h->secondText);
        DisposHandle(h->vatBreakdown);
        DisposHandle(header);
        DisposHandle(lines);
    }
    // Starts at the first line named in the account's record and follows the link from line to
    // line, so the result is in chain order: by date, and by reference within a day.
    std::vector<int16_t> AccountChain(int16_t account) {
        return ChainOf(Word(kAccountsTable, account, AccountAt::kFirstLine), LineAt::kAccountNext);
    }
};

TEST_F(TransactionsTest, PostingThenDeletingLeavesEveryRecordAsItWas) {
    // An earlier entry makes the books non-empty and sets the session's first entry, which
    // deleting the later sale must leave alone.
    ASSERT_EQ(Post(Header(Day(2024, 4, 10), kCashJournal, "A"), {Dr(kBank, 500), Cr(kCapital, 500)}), 2);
    BooksImage before = TakeImage();
    int16_t sessionFirst = SessionFirstEntry;
    int16_t sale = PostRichSale(Day(2024, 5, 3), "S1");
    EXPECT_EQ(VatCodeUseCount(kStandard), 1);
    ExpectBooksSound();
    DeleteTransaction(sale);
    // The whole image has to match, so a total, link or count that the deletion failed to put back
    // shows up even if no single check names it.
    ExpectImagesEqual(before, TakeImage());
    EXPECT_EQ(VatCodeUseCount(kStandard), 0) << "the uses come back once";
    EXPECT_EQ(VatCodeUseCount(kLower), 0);
    EXPECT_EQ(SessionFirstEntry, sessionFirst);
    ExpectBooksSound();
}

TEST_F(TransactionsTest, ReadDeleteAndPostAgainKeepsEveryBalanceAndPlace) {
    ASSERT_EQ(Post(Header(Day(2024, 5, 1), kSalesJournal, "B"), {Dr(kDebtors, 10), Cr(kSales, 10)}), 2);
    int16_t sale = PostRichSale(Day(2024, 5, 3), "S1");
    // With sales on 1 and 9 May around it, the sale of 3 May sits in the middle of the chain, and
    // posting it again at the end would be noticed.
    ASSERT_EQ(Post(Header(Day(2024, 5, 9), kSalesJournal, "C"), {Dr(kDebtors, 30), Cr(kSales, 30)}), 2);
    BooksImage before = TakeImage();
    std::vector<Date> salesDates;
    // Dates are kept instead of record numbers, because the lines posted again need not get the
    // same records.
    for (int16_t l : AccountChain(kSales)) salesDates.push_back((Date)GetInt32LE(before.records[{7, l}].data() + LineAt::kDate));

    Handle header = nullptr, lines = nullptr;
    // Hands out new handles for the header and the lines, which the test owns until DisposeRead.
    ReadTransaction(sale, &header, &lines);
    ASSERT_NE(header, nullptr);
    TransactionHeader* h = (TransactionHeader*)header;
    EXPECT_STREQ((const char*)h->memo, "a memo longer than one piece of text, to chain");
    EXPECT_STREQ((const char*)h->secondText, "second text");
    EXPECT_STREQ(h->reference, "S1");
    ASSERT_EQ(PostingLineCount(lines), 4);
    const PostingLine* p = (const PostingLine*)lines;
    EXPECT_EQ(p[0].debit, 68);
    EXPECT_EQ(p[0].credit, 0);
    EXPECT_EQ(p[0].print, 1);
    EXPECT_EQ(p[0].card, kCustomer);
    EXPECT_EQ(p[0].cardSlot, 1);
    EXPECT_EQ(p[1].credit, 40) << "a credit reads back as a credit";
    EXPECT_EQ(p[1].debit, 0);
    EXPECT_EQ(p[1].job, kJob);
    EXPECT_EQ(p[1].jobIncome, 1);
    EXPECT_EQ(p[1].vatCode, kStandard);
    VatBreakdownRow* rows = (VatBreakdownRow*)h->vatBreakdown;
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[kStandard].net, 40);
    EXPECT_EQ(rows[kStandard].lineCount, 1);
    EXPECT_EQ(rows[kLower].vat, 1);
    EXPECT_EQ(VatCodeUseCount(kStandard), 2) << "the stored record and the breakdown read back";
    // The count is now one above what the stored records account for. The shadow is told, so that
    // the soundness checks expect the extra use until the breakdown is given up.
    NoteBreakdownUses(&shadow, rows, +1);
    ExpectBooksSound();

    // The transaction is deleted first and then posted from what was read, so for a moment only
    // the handles hold it.
    DeleteTransaction(sale);
    EXPECT_EQ(PostTransaction(h, lines), 4);
    ExpectBooksSound();
    BooksImage after = TakeImage();
    for (int16_t a = 1; a <= kAccountCount; ++a) {
        for (int16_t f = 1121; f <= 1164; ++f)
            EXPECT_EQ(AccountMoney(a, f), GetDoubleLE(before.records[{4, a}].data() + AccountFieldAt(f)))
                << "account " << a << " field " << f;
    }
    EXPECT_EQ(Money(kCardsTable, kCustomer, CardAt::kBalances + 8), 68);
    EXPECT_EQ(Money(kInvoicesTable, kSale, InvoiceAt::kBalanceDue), 68);
    // The job holds income as a negative amount, so the credit of 40 reads -40.
    EXPECT_EQ(Money(kJobsTable, kJob, JobFieldAt(3419)), -40);
    std::vector<Date> datesAfter;
    for (int16_t l : AccountChain(kSales)) datesAfter.push_back((Date)GetInt32LE(after.records[{7, l}].data() + LineAt::kDate));
    EXPECT_EQ(datesAfter, salesDates) << "the lines are back in their places";
    // The shadow drops the extra use just before DisposeRead subtracts it, which leaves the one
    // use of the stored record.
    NoteBreakdownUses(&shadow, rows, -1);
    DisposeRead(header, lines);
    EXPECT_EQ(VatCodeUseCount(kStandard), 1);
    ExpectBooksSound();
}

TEST_F(TransactionsTest, DeletingKeepsThePeriodSlotsOfTheAccount) {
    int16_t only = 0, first = 0, second = 0;
    // The year starts in April, so this line is in period 1 and the two of June are in period 3.
    ASSERT_EQ(Post(Header(Day(2024, 4, 5), kCashJournal, "1"), {Dr(kRent, 1), Cr(kBank, 1)}), 2);
    only = LastTransaction();
    ASSERT_EQ(Post(Header(Day(2024, 6, 5), kCashJournal, "2"), {Dr(kRent, 1), Cr(kBank, 1)}), 2);
    first = LastTransaction();
    ASSERT_EQ(Post(Header(Day(2024, 6, 9), kCashJournal, "3"), {Dr(kRent, 1), Cr(kBank, 1)}), 2);
    second = LastTransaction();
    DeleteTransaction(only);
    // The slots are 16-bit words indexed by period number, hence the factor of 2. Each names the
    // first line of its period, and 0 means there is none.
    EXPECT_EQ(Word(kAccountsTable, kRent, AccountAt::kPeriodStarts + 2 * 1), 0) << "the slot of period 1 is empty";
    DeleteTransaction(first);
    // The period still has a line, so its slot has to pass to that line instead of being emptied.
    EXPECT_EQ(Word(kAccountsTable, kRent, AccountAt::kPeriodStarts + 2 * 3), second) << "the second line starts period 3";
    ExpectBooksSound();
}

TEST_F(TransactionsTest, DeletingTheSessionsFirstEntryMovesItOn) {
    ASSERT_EQ(Post(Header(Day(2024, 4, 5), kCashJournal, "1"), {Dr(kRent, 1), Cr(kBank, 1)}), 2);
    int16_t a = LastTransaction();
    ASSERT_EQ(Post(Header(Day(2024, 4, 6), kCashJournal, "2"), {Dr(kRent, 1), Cr(kBank, 1)}), 2);
    int16_t b = LastTransaction();
    // The second posting must not displace the first; only deleting it moves the mark to the next
    // entry, and with none left it becomes 0.
    ASSERT_EQ(SessionFirstEntry, a);
    DeleteTransaction(a);
    EXPECT_EQ(SessionFirstEntry, b);
    DeleteTransaction(b);
    EXPECT_EQ(SessionFirstEntry, 0);
}

// A purge removes the records and leaves what they added in the totals.
TEST_F(TransactionsTest, RemovingWithoutReversalKeepsTheTotals) {
    int16_t sale = PostRichSale(Day(2024, 5, 3), "S1");
    // This has to come before the removal, while the sale's lines can still be looked up.
    NoteTransactionResidue(&shadow, sale);
    RemoveTransaction(0, sale);
    // The sale was the only transaction, so each of these tables must be empty, its chained texts
    // and job allocation included.
    EXPECT_EQ(Tables[kJournalLinesTable].usedCount, 0);
    EXPECT_EQ(Tables[kJobAllocationsTable].usedCount, 0);
    EXPECT_EQ(Tables[kVatBreakdownTable].usedCount, 0);
    EXPECT_EQ(Tables[kJournalTextTable].usedCount, 0);
    EXPECT_EQ(AccountMoney(kDebtors, 1139), 68);
    EXPECT_EQ(Money(kCardsTable, kCustomer, CardAt::kBalances + 8), 68);
    EXPECT_EQ(Money(kInvoicesTable, kSale, InvoiceAt::kBalanceDue), 68);
    EXPECT_EQ(Money(kJobsTable, kJob, JobFieldAt(3419)), -40);
    // The amounts stay in the totals, but the code uses go with the records.
    EXPECT_EQ(VatCodeUseCount(kStandard), 0);
    ExpectBooksSound();
    RemoveTransaction(1, 0);  // nothing for line 0
}

// A cheque given its number after posting moves, all its lines together,
// to its new place in every dated chain.
TEST_F(TransactionsTest, ANewReferenceMovesEveryLineOfTheTransaction) {
    PostingLine print = Cr(kBank, 30);
    print.print = 1;
    // References order the lines within a day. "5" comes before "7", so changing it to "9" has to
    // move both rent lines behind the other cheque, and "1" later puts them in front.
    ASSERT_EQ(Post(Header(Day(2024, 7, 1), kCashJournal, "5"), {Dr(kRent, 10), Dr(kRent, 20), print}), 3);
    int16_t cheque = LastTransaction();
    ASSERT_EQ(Post(Header(Day(2024, 7, 1), kCashJournal, "7"), {Dr(kRent, 5), Cr(kBank, 5)}), 2);
    int16_t other = LastTransaction();
    SetTransactionReference(cheque, "9");
    std::vector<int16_t> rent = AccountChain(kRent);
    ASSERT_EQ(rent.size(), 3u);
    EXPECT_EQ(rent[0], other);
    EXPECT_EQ(rent[1], cheque);
    EXPECT_EQ(rent[2], (int16_t)(cheque + 1));
    for (int16_t l : ChainOf(cheque, LineAt::kTransactionNext)) {
        // The reference is read as one 16-bit word: the character '9' in the low byte and the
        // ending zero in the high byte.
        EXPECT_EQ(Word(kJournalLinesTable, l, LineAt::kReference), '9');
    }
    // The line is still waiting to be printed, and the move must not count it twice or lose it.
    EXPECT_EQ(Word(kAccountsTable, kBank, AccountAt::kPrintPending), 1);
    ExpectBooksSound();
    SetTransactionReference(cheque, "1");
    EXPECT_EQ(AccountChain(kRent)[0], cheque);
    ExpectBooksSound();
}

// Posting every line again after the financial year moved on gives the
// books, byte for byte, that posting them fresh in the new year gives.
TEST_F(TransactionsTest, AYearChangeEqualsPostingFreshInTheNewYear) {
    // The dates lie on both sides of the year's end, with one in period 13 and one before the
    // books start. They are not posted in date order: 1 April comes after 2 April and has to be
    // placed before it.
    auto postAll = [this] {
        PostRichSale(Day(2024, 5, 3), "S1");
        ASSERT_EQ(Post(Header(Day(2025, 3, 31), kCashJournal, "Y", "", true), {Dr(kRent, 7), Cr(kBank, 7)}), 2);
        ASSERT_EQ(Post(Header(Day(2025, 4, 2), kCashJournal, "N"), {OnJob(Dr(kWages, 9), kJob, false), Cr(kBank, 9)}), 2);
        ASSERT_EQ(Post(Header(Day(2024, 2, 2), kCashJournal, "O"), {Dr(kWages, 3), Cr(kBank, 3)}), 2);
        ASSERT_EQ(Post(Header(Day(2025, 4, 1), kCashJournal, "A"), {Dr(kWages, 4), Cr(kBank, 4)}), 2);
    };
    int16_t company = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
    postAll();
    // The year is changed directly in the company record, so the lines still stand as posted for
    // the old year until they are posted again.
    SetWord(kSettingsTable, company, CompanyRecordAt::kCurrentFinancialYear, 2026);
    RepostLinesForNewYear();
    ExpectBooksSound();
    BooksImage moved = TakeImage();

    // Called by hand to get empty sample books within the same test; the framework's own TearDown
    // then closes this second set.
    TearDown();
    SetUp();
    // This time the year is set before anything is posted. The company's record number from the
    // first set still holds, as the books are made the same way.
    SetWord(kSettingsTable, company, CompanyRecordAt::kCurrentFinancialYear, 2026);
    postAll();
    ExpectImagesEqual(TakeImage(), moved);
}

TEST_F(TransactionsTest, AMemorisedTransactionSharesItsTextsAndCountsItsUses) {
    MemorisedDraft = RecurringDraft{};
    MemorisedDraft.sourceKind = 22;
    MemorisedDraft.journalCode = kCashJournal;
    MemorisedDraft.date = Day(2024, 6, 1);
    MemorisedDraft.table = kRecurringJournalTable;
    strcpy(MemorisedDraft.name, "Monthly rent");
    strcpy(MemorisedDraft.memo, "rent and wages");
    strcpy(MemorisedDraft.secondText, "the landlord");
    MemorisedDraft.lines = LinesHandle({Cr(kBank, 30), OnJob(Dr(kRent, 20, kStandard), kJob, false), Dr(kWages, 10)});
    // Taken before saving, so that the deletion can be checked to give back exactly the texts that
    // saving added.
    int16_t texts = Tables[kTextTable].usedCount;
    ASSERT_EQ(SaveRecurringTransaction(0, 0, 0, 0), 3);
    int16_t first = GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllFirst);
    ASSERT_NE(first, 0);
    // This header keeps a chain of all templates and one for each type; a new template must head
    // both.
    EXPECT_EQ(GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeFirst + 2), first) << "Spend Money's chain";
    int16_t second = Word(kRecurringJournalTable, first, TemplateAt::kTemplateNext);
    int16_t third = Word(kRecurringJournalTable, second, TemplateAt::kTemplateNext);
    EXPECT_EQ(GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllLast), third);
    for (int16_t r : {second, third}) {
        for (int at : {TemplateAt::kName, TemplateAt::kMemo, TemplateAt::kSecondText})
            EXPECT_EQ(Word(kRecurringJournalTable, r, at), Word(kRecurringJournalTable, first, at));
    }
    EXPECT_EQ(Word(kRecurringJournalTable, first, TemplateAt::kFlags) & TemplateAt::kCredit, TemplateAt::kCredit);
    // The VAT code is packed into the flags, in the six bits from bit 8: code 1 is stored as
    // 0x0100.
    EXPECT_EQ((Word(kRecurringJournalTable, second, TemplateAt::kFlags) >> 8) & 0x3F, kStandard);
    EXPECT_EQ(Word(kAccountsTable, kRent, AccountAt::kTemplateUses), 1);
    EXPECT_EQ(Word(kAccountsTable, kBank, AccountAt::kTemplateUses), 1);
    EXPECT_EQ(Word(kJobsTable, kJob, JobAt::kTemplateUses), 1);
    // Given the first line, this removes all three, along with their texts and the uses counted on
    // accounts and job.
    DeleteRecurringTransaction(first);
    EXPECT_EQ(Tables[kRecurringJournalTable].usedCount, 0);
    EXPECT_EQ(Tables[kTextTable].usedCount, texts);
    EXPECT_EQ(GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllFirst), 0);
    EXPECT_EQ(GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeLast + 2), 0);
    EXPECT_EQ(Word(kAccountsTable, kRent, AccountAt::kTemplateUses), 0);
    EXPECT_EQ(Word(kJobsTable, kJob, JobAt::kTemplateUses), 0);
    // Saving leaves the draft's lines with the test. The draft is a global, so it is cleared to
    // keep the released handle from being used again.
    DisposHandle(MemorisedDraft.lines);
    MemorisedDraft = RecurringDraft{};
}

}  // namespace
}  // namespace books
