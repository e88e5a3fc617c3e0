// The checker of the books finds each kind of damage and names the record
// it concerns; the checkbooks command says the same of a saved file; and a
// kill during a save after posting leaves books that the checker passes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/layouts.h"
#include "ledger/transactions.h"
#include "ledger/vat.h"
#include "platform/globals.h"
#include "tests/ledger/books.h"
#include "win16/standin/faults.h"

namespace books {
namespace {

// Each transaction is known here by the number of its first journal line, and its other lines take
// the numbers after it. So sale is the debtor's line, sale + 1 the Sales line with the job and
// sale + 2 the VAT line; the damage cases count on that order.
class CheckBooksTest : public BooksTest {
protected:
    // Books with a bit of everything: lines, a breakdown, a job, cards, an
    // invoice and a cheque waiting to be printed.
    void PostSomeBooks() {
        TransactionHeader h = Header(Day(2024, 5, 15), kSalesJournal, "S1", "a sale", false, "to the customer");
        // Cleared so that the rows of the other VAT codes are zero. This handle and the lines stay
        // the test's own and are disposed of after posting.
        NewClearedHandle(&h.vatBreakdown, kVatRowCount * (int32_t)sizeof(VatBreakdownRow));
        ((VatBreakdownRow*)h.vatBreakdown)[kStandard] = {17.5, 100, 17.5, 0, 1, 0};
        Handle lines = LinesHandle({OnInvoice(OnCard(Dr(kDebtors, 117.5), kCustomer, 1), kSale, 0),
                                    OnJob(Cr(kSales, 100, kStandard), kJob, true), Cr(kVat, 17.5)});
        ASSERT_EQ(PostTransaction(&h, lines), 3);
        DisposHandle(lines);
        DisposHandle(h.vatBreakdown);
        sale = LastTransaction();
        PostingLine cheque = Cr(kBank, 30);
        cheque.print = 1;
        ASSERT_EQ(Post(Header(Day(2024, 6, 2), kCashJournal, "100"), {Dr(kRent, 20), Dr(kWages, 10), cheque}), 3);
        rent = LastTransaction();
        // A second Rent line, so that the account's chain has two members, rent and then later,
        // whose links, order and ends can be damaged.
        ASSERT_EQ(Post(Header(Day(2024, 6, 20), kCashJournal, "101"), {Dr(kRent, 5), Cr(kBank, 5)}), 2);
        later = LastTransaction();
    }
    int16_t sale = 0, rent = 0, later = 0;
};

struct DamageCase {
    const char* why;
    std::function<void(int16_t sale, int16_t rent, int16_t later)> damage;
    const char* problemHas;
};

// Damage is written straight into the records instead of being posted, so nothing else is adjusted
// and the checker has a disagreement to find. The line numbers exist only once the books are
// posted, which is why each case is a function to run later.
std::vector<DamageCase> Damages() {
    return {
        {"an amount that is not whole pence",
         [](int16_t, int16_t rent, int16_t) { SetMoney(kJournalLinesTable, rent, LineAt::kAmount, 20.005); },
         "journal line"},
        {"a line whose period is not its date's",
         [](int16_t, int16_t rent, int16_t) { SetWord(kJournalLinesTable, rent, LineAt::kPeriod, 4); },
         "its date is in period 3"},
        {"a transaction that does not balance",
         [](int16_t, int16_t rent, int16_t) { SetMoney(kJournalLinesTable, rent, LineAt::kAmount, 21); },
         "does not balance"},
        {"a back link that disagrees",
         [](int16_t, int16_t rent, int16_t later) {
             // The back link is the word after the next link. rent still points on to later, but
             // later now claims to have nothing before it.
             SetWord(kJournalLinesTable, later, LineAt::kAccountNext + 2, 0);
         },
         "links back"},
        {"a line left out of its account's chain",
         [](int16_t, int16_t rent, int16_t later) {
             // Cuts the Rent chain after rent and makes rent the account's last line. The
             // shortened chain agrees with itself, so what gives the damage away is that no link
             // reaches later.
             SetWord(kJournalLinesTable, rent, LineAt::kAccountNext, 0);
             SetWord(kAccountsTable, kRent, AccountAt::kLastLine, rent);
         },
         "missing from its account's chain"},
        {"lines out of dated order",
         [](int16_t, int16_t rent, int16_t later) {
             // Moves the line from 20 June to 1 June, ahead of rent on 2 June. It stays in the
             // same month, so its period still fits its date and the order of the chain is what is
             // wrong.
             Handle r = GetRecord(kJournalLinesTable, later);
             PutInt32LE(r + LineAt::kDate, (int32_t)Day(2024, 6, 1));
             RecordChanged(kJournalLinesTable * 260, later);
             ReleaseRecord(kJournalLinesTable, later);
         },
         "dated after"},
        {"a period slot that starts at the wrong line",
         [](int16_t, int16_t, int16_t later) { SetWord(kAccountsTable, kRent, AccountAt::kPeriodStarts + 2 * 3, later); },
         "period slot 3"},
        {"an account field that its lines do not explain",
         [](int16_t, int16_t, int16_t) { SetMoney(kAccountsTable, kWages, AccountFieldAt(1140), 11); },
         "\"Wages\": field 1140 holds 11.00"},
        {"a running balance that is not the sum of its fields",
         [](int16_t, int16_t, int16_t) { SetMoney(kAccountsTable, kBank, AccountFieldAt(1123), 0); },
         "running balance"},
        {"a header whose children do not add up",
         [](int16_t, int16_t, int16_t) { SetMoney(kAccountsTable, kOverheads, AccountFieldAt(1140), 0); },
         "\"Overheads\": field 1140"},
        {"a balance-sheet root that is not 0",
         [](int16_t, int16_t, int16_t) { SetMoney(kAccountsTable, kBalanceSheet, AccountFieldAt(1140), 2); },
         "instead of 0"},
        {"a lost print-pending count",
         [](int16_t, int16_t, int16_t) { SetWord(kAccountsTable, kBank, AccountAt::kPrintPending, 0); },
         "waiting to be printed"},
        {"a card balance its lines do not explain",
         [](int16_t, int16_t, int16_t) { SetMoney(kCardsTable, kCustomer, CardAt::kBalances + 8, 1); },
         "card 1: balance 1"},
        {"a balance due counted twice",
         [](int16_t, int16_t, int16_t) { SetMoney(kInvoicesTable, kSale, InvoiceAt::kBalanceDue, 235); },
         "the balance due"},
        {"an invoice status that its balance due contradicts",
         [](int16_t, int16_t, int16_t) {
             SetWord(kInvoicesTable, kSale, InvoiceAt::kFlags, kInvoiceClosed);
         },
         "its status is 3"},
        {"a job field its allocations do not explain",
         [](int16_t, int16_t, int16_t) { SetMoney(kJobsTable, kJob, JobFieldAt(3419), 0); },
         "job 1: field 3419"},
        {"a VAT usage count that creeps",
         [](int16_t, int16_t, int16_t) { AddVatCodeUse(kStandard, 1); }, "VAT code 1: it counts 2 uses"},
        {"a VAT record outside its owner's chain",
         [](int16_t sale, int16_t, int16_t) {
             // First and last are both cleared, so the owner has a consistent empty chain while
             // the VAT record itself still exists.
             SetWord(kJournalLinesTable, sale, VatOwnerAt::kJournalLineFirst, 0);
             SetWord(kJournalLinesTable, sale, VatOwnerAt::kJournalLineLast, 0);
         },
         "missing from its owner's chain"},
        {"a global chain whose end is lost",
         [](int16_t, int16_t, int16_t) { SetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast, 1); },
         "the chain of all journal lines"},
        {"a line on a header account",
         [](int16_t, int16_t rent, int16_t) { SetWord(kJournalLinesTable, rent, LineAt::kAccount, kOverheads); },
         "posted to the header"},
        {"a job allocation that disagrees with its line",
         [](int16_t sale, int16_t, int16_t) {
             int16_t allocation = Word(kJournalLinesTable, (int16_t)(sale + 1), LineAt::kJobAllocation);
             SetMoney(kJobAllocationsTable, allocation, AllocationAt::kAmount, 99);
         },
         "its amount is not that of journal line"},
        {"a line whose memo is not its transaction's",
         [](int16_t sale, int16_t, int16_t) { SetWord(kJournalLinesTable, (int16_t)(sale + 1), LineAt::kMemo, 0); },
         "differ from its first line"},
        {"a sale whose lines do not come to its subtotal",
         [](int16_t, int16_t, int16_t) {
             // The sale gets a chain of one line: the line names the sale at offset 8, and the
             // sale's words 24 and 26 both hold the line's number. Its 99.00 then contradicts the
             // 117.50 in slot 0. A failed ASSERT here leaves only this function, not the calling
             // test.
             int16_t line = 0;
             ASSERT_TRUE(NewRecord(kInvoiceLinesTable, 23, &line));
             SetWord(kInvoiceLinesTable, line, 8, kSale);
             SetMoney(kInvoiceLinesTable, line, 42, 99);
             SetWord(kInvoicesTable, kSale, 24, line);
             SetWord(kInvoicesTable, kSale, 26, line);
         },
         "its lines come to 99.00, but its lines subtotal (slot 0) holds 117.50"},
        {"a sale line that no sale holds",
         [](int16_t, int16_t, int16_t) {
             // The line names the sale, but the sale's own words 24 and 26 are left alone, so
             // following the sale's chain does not reach it.
             int16_t line = 0;
             ASSERT_TRUE(NewRecord(kInvoiceLinesTable, 23, &line));
             SetWord(kInvoiceLinesTable, line, 8, kSale);
         },
         "is in no invoice's line chain"},
        {"a balance due that is not the sum of the slots",
         [](int16_t, int16_t, int16_t) { SetMoney(kInvoicesTable, kSale, InvoiceAt::kSlots + 8 * 6, 5); },
         "is not the sum 122.50 of its amount slots"},
        {"an order whose own amounts are posted",
         [](int16_t, int16_t, int16_t) { SetWord(kInvoicesTable, kSale, InvoiceAt::kFlags, kInvoiceNotPosted); },
         "it is an order, but 1 journal lines post its own amounts"},
        {"a memorised sale whose freight code is not counted",
         [](int16_t, int16_t, int16_t) {
             // The code sits in the high byte of the word at offset 58, so code 1 is stored as
             // 256. This record is a second use of the code beside the posted sale, while the
             // stored count stays at 1.
             int16_t recurring = 0;
             ASSERT_TRUE(NewRecord(kRecurringInvoicesTable, 29, &recurring));
             SetWord(kRecurringInvoicesTable, recurring, 58, int16_t(kStandard << 8));
         },
         "VAT code 1: it counts 1 uses, but 2"},
        {"a loop in the journal",
         [](int16_t sale, int16_t, int16_t) { SetWord(kJournalLinesTable, (int16_t)(sale + 2), LineAt::kJournalNext, sale); },
         "journal 0"},
    };
}

// The framework runs SetUp before this body and TearDown after it, so tearing down first and
// setting up again in each pass keeps the two paired and gives every case fresh books.
TEST_F(CheckBooksTest, EachKindOfDamageIsFoundAndNamed) {
    for (const DamageCase& c : Damages()) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        PostSomeBooks();
        ExpectBooksSound();
        c.damage(sale, rent, later);
        std::vector<std::string> problems = BooksProblems();
        ASSERT_FALSE(problems.empty());
        bool named = false;
        // One damage can upset several totals, so the expected text may be in any problem. Raising
        // rent's amount from 20 to 21, for instance, unbalances its transaction and also parts the
        // Rent account's field from its lines.
        for (const std::string& p : problems) named = named || p.find(c.problemHas) != std::string::npos;
        EXPECT_TRUE(named) << "first problem: " << problems[0];
    }
}

// --- the command ----------------------------------------------------------------------

// Runs checkbooks on a file; its exit code, with what it printed in *output.
int RunCheckBooks(const std::string& file, std::string* output) {
    std::string tool = std::string(MVTX_BINARY_DIR) + "/tools/checkbooks/checkbooks";
    pid_t child = fork();
    if (child == 0) {
        int out = open("checkbooks.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        execl(tool.c_str(), tool.c_str(), file.c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    // The child must end before its output is read, or the file could be incomplete. A child ended
    // by a signal is reported as -1.
    waitpid(child, &status, 0);
    std::vector<uint8_t> bytes = ReadFileBytes("checkbooks.out");
    output->assign(bytes.begin(), bytes.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command reads the file from disk, so the books are saved and closed before it runs on them.
// It is expected to exit with 0 for sound books, 1 for problems found and 2 for bytes that are no
// data file.
TEST_F(CheckBooksTest, TheCommandChecksASavedFile) {
    PostSomeBooks();
    ASSERT_TRUE(SaveDataFile());
    CloseTestDataFile();
    std::string output;
    EXPECT_EQ(RunCheckBooks("books.dat", &output), 0) << output;
    EXPECT_NE(output.find("the books are sound"), std::string::npos) << output;

    ASSERT_EQ(OpenTestDataFile("books.dat"), kOpenedDataFile);
    SetMoney(kAccountsTable, kWages, AccountFieldAt(1140), 11);
    ASSERT_TRUE(SaveDataFile());
    CloseTestDataFile();
    EXPECT_EQ(RunCheckBooks("books.dat", &output), 1);
    EXPECT_NE(output.find("account 20 \"Wages\": field 1140 holds 11.00"), std::string::npos) << output;
    EXPECT_NE(output.find("problem"), std::string::npos);

    WriteFileBytes("not-books.dat", {1, 2, 3});
    EXPECT_EQ(RunCheckBooks("not-books.dat", &output), 2);
}

// --- a kill during a save ----------------------------------------------------------------

TEST_F(CheckBooksTest, AKillDuringASaveAfterPostingLeavesSoundBooks) {
    PostSomeBooks();
    ASSERT_TRUE(SaveDataFile());
    std::vector<uint8_t> saved = ReadFileBytes("books.dat");
    // The posting and the deletion are in memory but not in the saved image, so the old and new
    // files differ and each save has work to interrupt.
    ASSERT_EQ(Post(Header(Day(2024, 7, 1), kCashJournal, "102"), {Dr(kWages, 44), Cr(kBank, 44)}), 2);
    DeleteTransaction(rent);
    ExpectBooksSound();
    long calls = CountSaveCalls();
    ASSERT_GT(calls, 0);
    // Keeps the number of kills to a few hundred: 1000 calls give a step of 5 and 200 kills, while
    // 150 calls give a step of 1 and a kill for each.
    long step = calls > 200 ? calls / 200 : 1;
    int sawNew = 0;
    for (long k = 1; k <= calls; k += step) {
        SCOPED_TRACE("killed after call " + std::to_string(k) + " of " + std::to_string(calls));
        ReplaceFileBytes("books.dat", saved);
        pid_t child = fork();
        if (child == 0) {
            // The observer captures nothing, so the limit reaches it through a static. It is set
            // in the forked child, as the save is run there, and the parent's unsaved books stay
            // unchanged for the next pass.
            static long killAt;
            killAt = k;
            ClearInjectedFaults();
            SetCallObserver([](const char*, long n) {
                // Ends the child at the first call numbered above k, with no unwinding or flushing
                // of buffers, much as a kill would. When k equals the counted calls, the save can
                // run to its end.
                if (n > killAt) _exit(9);
            });
            SaveDataFile();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        sawNew += ReadFileBytes("books.dat") != saved;
        // The file opens as a program starting afresh would open it, and its
        // books are sound, whichever image it holds.
        child = fork();
        if (child == 0) {
            // The fork inherited the parent's open tables and unsaved books. They are cleared in
            // this child so that what is checked comes from the file and not from memory.
            DataFileRef = 0;
            for (TableState& t : Tables) t = TableState{};
            ForgetLogicalFiles();
            ClearTableHeaders();
            if (OpenTestDataFile("books.dat") != kOpenedDataFile) _exit(4);
            // Exit code 4 means the file did not open, 5 that it opened but has problems or raised
            // the damaged flag, and 0 that it passed.
            _exit(CheckBooks(nullptr, nullptr, nullptr) == 0 && !DamagedFlag ? 0 : 5);
        }
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_GT(sawNew, 0) << "some kills came after the new image was in place";
    ReplaceFileBytes("books.dat", saved);
}

}  // namespace
}  // namespace books
