// samplebooks.cpp -- the records of the sample books, and the builders.
#include "tests/ledger/samplebooks.h"

#include <cstring>

#include "app/framework.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/layouts.h"
#include "ledger/vat.h"
#include "platform/numbers.h"
#include "platform/strutil.h"

namespace books {

namespace {

struct ChartRow {
    // The number must equal the row's place, counted from 1, and parent refers to such a number,
    // with 0 for a root. Level is one more than the parent's: Rent, under Overheads (18, level 2),
    // has level 3.
    int16_t number, parent, level, accountClass;
    bool header;
    const char* name;
};
// The order matters: MakeChart creates one record per row and gives up if a record number differs
// from the row's. New accounts therefore go at the end.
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

// A new record; 0 when the table refused it.
int16_t NewSampleRecord(int table, int16_t kind) {
    int16_t recno = 0;
    return NewRecord(table, kind, &recno) ? recno : 0;
}

bool MakeSettings() {
    // Both records are of the same kind. Only the header words set below tell which holds the
    // company and which the VAT codes.
    int16_t company = NewSampleRecord(kSettingsTable, kKindSettingsSingleton);
    int16_t codes = NewSampleRecord(kSettingsTable, kKindSettingsSingleton);
    if (company == 0 || codes == 0) return false;
    SetHeaderWord(kSettingsTable, kCompanyRecordWord, company);
    // The financial year ends in March, so the year 2025 runs from April 2024, which agrees with
    // the start date MakeChart gives the books.
    SetWord(kSettingsTable, company, CompanyRecordAt::kFinancialYearEndMonth, 3);
    SetWord(kSettingsTable, company, CompanyRecordAt::kCurrentFinancialYear, 2025);
    SetWord(kSettingsTable, company, CompanyRecordAt::kPeriodCount, 12);
    SetHeaderWord(kSettingsTable, kVatCodeTableRecordWord, codes);
    Handle r = GetRecord(kSettingsTable, codes);
    // The count must follow kVatCodes: a longer table would lose its last rows, and a shorter one
    // would be read past its end.
    for (int i = 0; i < 5; ++i) {
        int at = VatCodeEntryAt::kFirstEntry + i * VatCodeEntryAt::kEntrySize;
        PutDoubleLE(r + at + VatCodeEntryAt::kRate, kVatCodes[i].rate);
        CopyStringMax(kVatCodes[i].name, (char*)r + at + VatCodeEntryAt::kName, 20);
        r[at + VatCodeEntryAt::kCodeChar] = (uint8_t)kVatCodes[i].label;
    }
    RecordChanged(kSettingsTable * kFieldsPerTable, codes);
    ReleaseRecord(kSettingsTable, codes);
    return true;
}

bool MakeChart() {
    for (const ChartRow& row : kChart) {
        int16_t a = NewSampleRecord(kAccountsTable, kKindAccount);
        // Fails unless the table was empty, since the tests use the account constants directly as
        // record numbers.
        if (a != row.number) return false;
        // Bits add up by kind and class: Bank (class 0) gets 0x0002, Rent (class 5) 0x002A and
        // Sales (class 3) 0x002E. A header has 0x0001 in place of 0x0002.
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
    // The chart is two trees, one for each statement, and each needs its own root in the header.
    SetHeaderWord(kAccountsTable, kAccountTreeRootWord, kBalanceSheet);
    SetHeaderWord(kAccountsTable, kAccountTreeSecondRootWord, kProfitAndLoss);
    // Linked accounts are 16-bit words, so offsets 0, 2 and 8 are entries 0, 1 and 4. Capital
    // serves as two of them.
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 0, kCurrentEarnings);
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2, kCapital);
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 8, kCapital);
    SetHeaderLong(kAccountsTable, kBooksStartDateLong, (int32_t)Day(2024, 4, 1));
    return true;
}

bool MakeCardsInvoicesAndJob() {
    // The order of creation gives the records their numbers, so customer comes before supplier and
    // sale before purchase. The first mismatch stops the rest.
    if (NewSampleRecord(kCardsTable, kKindCustomerCard) != kCustomer ||
        NewSampleRecord(kCardsTable, kKindSupplierCard) != kSupplier ||
        NewSampleRecord(kInvoicesTable, kKindInvoice) != kSale ||
        NewSampleRecord(kInvoicesTable, kKindInvoice) != kPurchase)
        return false;
    SetWord(kInvoicesTable, kSale, InvoiceAt::kFlags, kInvoiceClosed);
    // The purchase bit is what sets this invoice apart from the sale, as both are of the same
    // record kind and closed.
    SetWord(kInvoicesTable, kPurchase, InvoiceAt::kFlags, kInvoiceClosed | InvoiceAt::kPurchase);
    SetWord(kInvoicesTable, kSale, InvoiceAt::kCard, kCustomer);
    SetWord(kInvoicesTable, kPurchase, InvoiceAt::kCard, kSupplier);
    Handle r = GetRecord(kInvoicesTable, kSale);
    PutInt32LE(r + InvoiceAt::kDate, (int32_t)Day(2024, 5, 1));
    RecordChanged(kInvoicesTable * kFieldsPerTable, kSale);
    ReleaseRecord(kInvoicesTable, kSale);
    return NewSampleRecord(kJobsTable, kKindJob) == kJob;
}

PostingLine NewLine(int16_t account, double debit, double credit, int16_t vatCode) {
    // Zeroed first, so a line belongs to no card, invoice or job until OnCard, OnInvoice or OnJob
    // says so.
    PostingLine line = {};
    line.debit = debit;
    line.credit = credit;
    line.account = account;
    line.vatCode = vatCode;
    return line;
}

}  // namespace

// Each step runs only if the one before succeeded, so a false result can leave the books partly
// made.
bool MakeSampleBooks() { return MakeSettings() && MakeChart() && MakeCardsInvoicesAndJob(); }

Date Day(int year, int month, int day) {
    // The time of day stays zero, so dates made from the same day compare equal.
    DateTimeRec rec = {};
    rec.year = (int16_t)year;
    rec.month = (int16_t)month;
    rec.day = (int16_t)day;
    Date date = 0;
    Date2Secs(&rec, &date);
    return date;
}

PostingLine Dr(int16_t account, double amount, int16_t vatCode) { return NewLine(account, amount, 0, vatCode); }

PostingLine Cr(int16_t account, double amount, int16_t vatCode) { return NewLine(account, 0, amount, vatCode); }

Handle NewBreakdown(const PostingLine* lines, size_t count) {
    Handle breakdown = nullptr;
    // Cleared, so the sums and line counts start from zero. Rows are indexed by VAT code, and row
    // 0 gets no rate.
    NewClearedHandle(&breakdown, kVatRowCount * (int32_t)sizeof(VatBreakdownRow));
    VatBreakdownRow* rows = (VatBreakdownRow*)breakdown;
    // The rates must be in place before the lines are added, because the VAT below is worked out
    // from the row's rate.
    for (int16_t code = 1; code <= kMaxVatCode; ++code) rows[code].rate = *GetVatRate(code);
    for (size_t i = 0; i < count; ++i) {
        const PostingLine& l = lines[i];
        // Lines from Dr and Cr have an amount on one side only, so the sum is that amount. Debits
        // and credits both add to the net and do not offset each other.
        double net = l.debit + l.credit;
        // Lines without a valid code or without an amount are left out, and do not count in
        // lineCount either.
        if (l.vatCode <= 0 || l.vatCode > kMaxVatCode || net == 0) continue;
        VatBreakdownRow& row = rows[l.vatCode];
        row.net = *RoundReal(2, row.net + net);
        // VAT is rounded for each line and then summed. At 17.5, three lines of 0.10 give 0.02
        // each, 0.06 in all, whereas their total of 0.30 would give 0.05.
        row.vat = *RoundReal(2, row.vat + *RoundReal(2, net * row.rate * 0.01));
        ++row.lineCount;
    }
    return breakdown;
}

// Takes and returns the line by value, so these helpers can be nested around Dr or Cr to put one
// line on a card, an invoice and a job.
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
    // Each call makes two new handles for the texts, and nothing here frees them.
    h.memo = NewStringHandle(memo);
    h.secondText = NewStringHandle(secondText);
    CopyStringMax(reference, h.reference, 8);
    h.period13 = period13;
    return h;
}

void SetWord(int table, int16_t recno, int offset, int16_t value) {
    // The offset is in bytes, and the value is written little-endian straight into the record,
    // which must already exist. The change is reported before the record is released.
    Handle r = GetRecord(table, recno);
    PutInt16LE(r + offset, value);
    RecordChanged((int16_t)(table * kFieldsPerTable), recno);
    ReleaseRecord(table, recno);
}

void SetMoney(int table, int16_t recno, int offset, double value) {
    Handle r = GetRecord(table, recno);
    // Writes eight bytes, so the offset must be that of a double field, or the fields after it are
    // overwritten.
    PutDoubleLE(r + offset, value);
    RecordChanged((int16_t)(table * kFieldsPerTable), recno);
    ReleaseRecord(table, recno);
}

}  // namespace books
