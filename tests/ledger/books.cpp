// books.cpp -- the small books of the ledger's tests.
#include "tests/ledger/books.h"

#include <cstring>
#include <filesystem>

#include "app/framework.h"
#include "app/listchoices.h"
#include "app/modules.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/notices.h"
#include "ledger/periods.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "tests/ledger/bookscheck.h"

namespace books {

namespace {

int16_t FiscalPeriodHook(uint32_t date, bool isPeriod13, int16_t* yearIndex, int16_t* period) {
    *period = LedgerDateToPeriod(date, isPeriod13, yearIndex);
    return *period;
}

void OpenProgramTexts() {
    std::error_code error;
    std::filesystem::copy_file(std::string(MVTX_BINARY_DIR) + "/MVTXRES.RES", "MVTXRES.RES",
                               std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << "MVTXRES.RES is built by the target mvtxres";
    ASSERT_GE(OpenResFile("MVTXRES.RES"), 0);
}

void ResetLedgerState() {
    SessionFirstEntry = 0;
    Watched = PostingWatch{};
    ChequePrintAccount = 0;
    ToDoTab = 0;
    JournalType = 0;
    PrintMode = 0;
}

}  // namespace

Handle LinesHandle(const std::vector<PostingLine>& lines) {
    Handle h = NewHandle((int32_t)(lines.size() * sizeof(PostingLine)));
    if (!lines.empty()) memcpy(h, lines.data(), lines.size() * sizeof(PostingLine));
    return h;
}

std::string RefusalText() {
    for (size_t i = 0; i < gAlerts.shown.size(); ++i) {
        if (gAlerts.shown[i] == kPostingAlert) return gAlerts.texts[i];
    }
    return "";
}

int16_t Word(int table, int16_t recno, int offset) {
    Handle r = GetRecord(table, recno);
    int16_t v = GetInt16LE(r + offset);
    ReleaseRecord(table, recno);
    return v;
}

double Money(int table, int16_t recno, int offset) {
    Handle r = GetRecord(table, recno);
    double v = GetDoubleLE(r + offset);
    ReleaseRecord(table, recno);
    return v;
}

double AccountMoney(int16_t account, int16_t field) { return Money(kAccountsTable, account, AccountFieldAt(field)); }



BooksImage TakeImage() {
    BooksImage image;
    for (int t = 1; t <= kTableCount; ++t) {
        for (int32_t i = 0; i < Tables[t].usedCount; ++i) {
            int16_t n = DirectoryOf(t)[i].recordNumber;
            Handle r = GetRecord(t, n);
            image.records[{t, n}] = std::vector<uint8_t>(r, r + RecordSize[t]);
            ReleaseRecord(t, n);
        }
        const uint8_t* h = TableHeaderRecord(t);
        image.headers.push_back(std::vector<uint8_t>(h, h + RecordSize[t]));
    }
    return image;
}

void ExpectImagesEqual(const BooksImage& a, const BooksImage& b) {
    for (const auto& [key, bytes] : a.records) {
        auto it = b.records.find(key);
        if (it == b.records.end()) {
            ADD_FAILURE() << "table " << key.first << " record " << key.second << " is gone";
        } else if (it->second != bytes) {
            ADD_FAILURE() << "table " << key.first << " record " << key.second << " changed";
        }
    }
    for (const auto& [key, bytes] : b.records) {
        if (a.records.find(key) == a.records.end())
            ADD_FAILURE() << "table " << key.first << " record " << key.second << " was left behind";
    }
    for (size_t t = 0; t < a.headers.size(); ++t)
        EXPECT_EQ(a.headers[t], b.headers[t]) << "the header record of table " << t + 1;
}

std::vector<int16_t> ChainOf(int16_t first, int linkAt) {
    std::vector<int16_t> chain;
    for (int16_t l = first; l != 0 && chain.size() < 1000; l = Word(kJournalLinesTable, l, linkAt)) chain.push_back(l);
    return chain;
}

void BooksTest::SetUp() {
    ResetEngineForTest();
    ResetLedgerState();
    OpenProgramTexts();
    gPlatformHooks.DateToPeriod = FiscalPeriodHook;
    CreateTestDataFile("books.dat");
    ASSERT_TRUE(MakeSampleBooks());
    SessionFirstEntry = 0;
}

void BooksTest::TearDown() {
    gPlatformHooks.DateToPeriod = nullptr;
    CloseAllResFiles();
    ResetLedgerState();
    ResetEngineForTest();
}

int16_t BooksTest::Post(TransactionHeader header, const std::vector<PostingLine>& lines) {
    Handle h = LinesHandle(lines);
    int16_t posted = PostTransaction(&header, h);
    EXPECT_EQ(header.memo, nullptr);
    EXPECT_EQ(header.secondText, nullptr);
    DisposHandle(h);
    return posted;
}

int16_t BooksTest::LastTransaction() {
    return FirstLineOfTransaction(GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast));
}

std::vector<std::string> BooksTest::BooksProblems() { return bookscheck::BooksProblems(&shadow); }

void BooksTest::ExpectBooksSound() { bookscheck::ExpectBooksSound(&shadow); }

}  // namespace books
