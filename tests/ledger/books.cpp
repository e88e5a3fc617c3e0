// books.cpp -- the small books of the ledger's tests.
#include "tests/ledger/books.h"

#include <cstring>
#include <filesystem>

#include "app/framework.h"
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

namespace books {

namespace {

struct ChartRow {
    int16_t number, parent, level, accountClass;
    bool header;
    const char* name;
};
const ChartRow kChart[] = {
    {kBalanceSheet, 0, 0, 0, true, "Balance Sheet"},  {kProfitAndLoss, 0, 0, 3, true, "Profit and Loss"},
    {kAssets, 1, 1, 0, true, "Assets"},               {kLiabilities, 1, 1, 1, true, "Liabilities"},
    {kEquity, 1, 1, 2, true, "Equity"},               {kIncome, 2, 1, 3, true, "Income"},
    {kCostOfSales, 2, 1, 4, true, "Cost of Sales"},   {kExpenses, 2, 1, 5, true, "Expenses"},
    {kCurrentAssets, 3, 2, 0, true, "Current Assets"}, {kBank, 9, 3, 0, false, "Bank"},
    {kDebtors, 9, 3, 0, false, "Debtors"},            {kCreditors, 4, 2, 1, false, "Creditors"},
    {kVat, 4, 2, 1, false, "VAT"},                    {kCapital, 5, 2, 2, false, "Capital"},
    {kCurrentEarnings, 5, 2, 2, false, "Current Earnings"}, {kSales, 6, 2, 3, false, "Sales"},
    {kPurchases, 7, 2, 4, false, "Purchases"},        {kOverheads, 8, 2, 5, true, "Overheads"},
    {kRent, 18, 3, 5, false, "Rent"},                 {kWages, 18, 3, 5, false, "Wages"},
};

struct VatRow {
    char label;
    double rate;
    const char* name;
};
const VatRow kVatCodes[] = {{'S', 17.5, "Standard"}, {'Z', 0, "Zero rated"}, {'L', 5, "Lower rate"},
                            {'T', 20, "Twenty"},     {'E', 0, "Exempt"}};

int16_t NewTestRecord(int table, int16_t kind) {
    int16_t recno = 0;
    EXPECT_TRUE(NewRecord(table, kind, &recno));
    return recno;
}

void MakeSettings() {
    int16_t company = NewTestRecord(kSettingsTable, kKindSettingsSingleton);
    SetHeaderWord(kSettingsTable, kCompanyRecordWord, company);
    SetWord(kSettingsTable, company, CompanyRecordAt::kFinancialYearEndMonth, 3);
    SetWord(kSettingsTable, company, CompanyRecordAt::kCurrentFinancialYear, 2025);
    SetWord(kSettingsTable, company, CompanyRecordAt::kPeriodCount, 12);
    int16_t codes = NewTestRecord(kSettingsTable, kKindSettingsSingleton);
    SetHeaderWord(kSettingsTable, kVatCodeTableRecordWord, codes);
    Handle r = GetRecord(kSettingsTable, codes);
    for (int i = 0; i < 5; ++i) {
        int at = VatCodeEntryAt::kFirstEntry + i * VatCodeEntryAt::kEntrySize;
        PutDoubleLE(r + at + VatCodeEntryAt::kRate, kVatCodes[i].rate);
        CopyStringMax(kVatCodes[i].name, (char*)r + at + VatCodeEntryAt::kName, 20);
        r[at + VatCodeEntryAt::kCodeChar] = (uint8_t)kVatCodes[i].label;
    }
    RecordChanged(kSettingsTable * kFieldsPerTable, codes);
    ReleaseRecord(kSettingsTable, codes);
}

void MakeChart() {
    for (const ChartRow& row : kChart) {
        int16_t a = NewTestRecord(kAccountsTable, kKindAccount);
        EXPECT_EQ(a, row.number);
        uint16_t flags = row.header ? 0x0001 : 0x0002;
        if (row.accountClass != 0 && row.accountClass != 5) flags |= 0x0004;
        if (row.accountClass >= 3) flags |= 0x0028;
        Handle r = GetRecord(kAccountsTable, a);
        PutInt16LE(r + AccountAt::kLevel, row.level);
        PutInt16LE(r + AccountAt::kParent, row.parent);
        PutInt16LE(r + AccountAt::kClass, row.accountClass);
        PutInt16LE(r + AccountAt::kFlags, (int16_t)flags);
        CopyStringMax(row.name, (char*)r + AccountAt::kName, AccountAt::kNameChars);
        RecordChanged(kAccountsTable * kFieldsPerTable, a);
        ReleaseRecord(kAccountsTable, a);
    }
    SetHeaderWord(kAccountsTable, kAccountTreeRootWord, kBalanceSheet);
    SetHeaderWord(kAccountsTable, kAccountTreeSecondRootWord, kProfitAndLoss);
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 0, kCurrentEarnings);
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2, kCapital);
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 8, kCapital);
    SetHeaderLong(kAccountsTable, kBooksStartDateLong, (int32_t)Day(2024, 4, 1));
}

void MakeCardsInvoicesAndJob() {
    EXPECT_EQ(NewTestRecord(kCardsTable, kKindCustomerCard), kCustomer);
    EXPECT_EQ(NewTestRecord(kCardsTable, kKindSupplierCard), kSupplier);
    EXPECT_EQ(NewTestRecord(kInvoicesTable, kKindInvoice), kSale);
    EXPECT_EQ(NewTestRecord(kInvoicesTable, kKindInvoice), kPurchase);
    SetWord(kInvoicesTable, kSale, InvoiceAt::kFlags, kInvoiceClosed);
    SetWord(kInvoicesTable, kPurchase, InvoiceAt::kFlags, kInvoiceClosed | InvoiceAt::kPurchase);
    SetWord(kInvoicesTable, kSale, InvoiceAt::kCard, kCustomer);
    SetWord(kInvoicesTable, kPurchase, InvoiceAt::kCard, kSupplier);
    Handle r = GetRecord(kInvoicesTable, kSale);
    PutInt32LE(r + InvoiceAt::kDate, (int32_t)Day(2024, 5, 1));
    RecordChanged(kInvoicesTable * kFieldsPerTable, kSale);
    ReleaseRecord(kInvoicesTable, kSale);
    EXPECT_EQ(NewTestRecord(kJobsTable, kKindJob), kJob);
}

int16_t FiscalPeriodHook(uint32_t date, bool isPeriod13, int16_t* yearIndex, int16_t* period) {
    *period = LedgerDateToPeriod(date, isPeriod13, yearIndex);
    return *period;
}

void CollectProblem(void* context, const char* problem) {
    ((std::vector<std::string>*)context)->push_back(problem);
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

Date Day(int year, int month, int day) {
    DateTimeRec rec = {};
    rec.year = (int16_t)year;
    rec.month = (int16_t)month;
    rec.day = (int16_t)day;
    Date date = 0;
    Date2Secs(&rec, &date);
    return date;
}

PostingLine Dr(int16_t account, double amount, int16_t vatCode) {
    PostingLine line = {};
    line.debit = amount;
    line.account = account;
    line.vatCode = vatCode;
    return line;
}

PostingLine Cr(int16_t account, double amount, int16_t vatCode) {
    PostingLine line = {};
    line.credit = amount;
    line.account = account;
    line.vatCode = vatCode;
    return line;
}

PostingLine OnCard(PostingLine line, int16_t card, int16_t slot) {
    line.card = card;
    line.cardSlot = slot;
    return line;
}

PostingLine OnInvoice(PostingLine line, int16_t invoice, int16_t slot) {
    line.invoice = invoice;
    line.invoiceSlot = slot;
    return line;
}

PostingLine OnJob(PostingLine line, int16_t job, bool income) {
    line.job = job;
    line.jobIncome = income;
    return line;
}

TransactionHeader Header(Date date, int16_t journal, const char* reference, const char* memo, bool period13,
                         const char* secondText) {
    TransactionHeader h = {};
    h.date = date;
    h.journalCode = journal;
    h.sourceKind = 19;
    h.memo = NewStringHandle(memo);
    h.secondText = NewStringHandle(secondText);
    CopyStringMax(reference, h.reference, 8);
    h.period13 = period13;
    return h;
}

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

void SetWord(int table, int16_t recno, int offset, int16_t value) {
    Handle r = GetRecord(table, recno);
    PutInt16LE(r + offset, value);
    RecordChanged((int16_t)(table * kFieldsPerTable), recno);
    ReleaseRecord(table, recno);
}

void SetMoney(int table, int16_t recno, int offset, double value) {
    Handle r = GetRecord(table, recno);
    PutDoubleLE(r + offset, value);
    RecordChanged((int16_t)(table * kFieldsPerTable), recno);
    ReleaseRecord(table, recno);
}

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
    MakeSettings();
    MakeChart();
    MakeCardsInvoicesAndJob();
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

std::vector<std::string> BooksTest::BooksProblems() {
    std::vector<std::string> problems;
    CheckBooks(&shadow, CollectProblem, &problems);
    return problems;
}

void BooksTest::ExpectBooksSound() {
    std::vector<std::string> problems = BooksProblems();
    for (size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
    EXPECT_EQ(problems.size(), 0u);
}

}  // namespace books
