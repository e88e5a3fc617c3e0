// chequebooktest.h -- the fixture of the chequebook windows' tests: the
// ledger's window fixture on a small set of books, with helpers that
// fill in the windows as a person does and read back what was posted.
//
//   chart (the list fixture's): Bank Account (bank, class 0), Cash,
//   Équipement, VAT Control, Capital Account, Sales, Other Income, Rent
//   roles: 0 roll-up and 2/3 journal differences -> Capital Account,
//          5 and 6 the VAT of payments and deposits -> VAT Control
//   VAT codes: S 17.5 %, Z 0 %, L 5 %; one job; a supplier and a customer
//   the company's financial year ends in December 2024
#pragma once

#include <string>
#include <vector>

#include "app/datetext.h"
#include "app/numbering.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/posting.h"
#include "ledger/recap.h"
#include "ledger/spendmoney.h"
#include "ledger/transfermoney.h"
#include "ledger/windows.h"
#include "tests/ledger/ledgertest.h"

namespace chequebooktest {

using namespace ledgertest;

// A posted journal line as the tests compare them.
struct Posted {
    int16_t account;
    double amount;  // debit positive, credit negative
    bool operator==(const Posted& o) const { return account == o.account && amount == o.amount; }
};
inline std::ostream& operator<<(std::ostream& os, const Posted& p) {
    return os << "{" << p.account << ", " << p.amount << "}";
}

class ChequebookTest : public LedgerWindowTest {
protected:
    void SetUp() override {
        LedgerWindowTest::SetUp();
        MakeStandardChart();
        bank = R("Bank Account");
        cash = R("Cash");
        vatControl = R("VAT Control");
        capital = R("Capital Account");
        sales = R("Sales");
        otherIncome = R("Other Income");
        rent = R("Rent");
        MakeVatCodes({"S", "Z", "L"}, {17.5, 0, 5});
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 0, capital);
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 2, capital);
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 3, capital);
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 5, vatControl);
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 6, vatControl);
        company = MakeRecord(kSettingsTable, 2, [](uint8_t* r) {
            PutInt16LE(r + CompanyRecordAt::kFinancialYearEndMonth, 12);
            PutInt16LE(r + CompanyRecordAt::kCurrentFinancialYear, 2024);
            PutInt16LE(r + CompanyRecordAt::kPeriodCount, 12);
            PutText(r + CompanyRecordAt::kCompanyName, "Harbour Lane Joinery Ltd");
        });
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, company);
        job = MakeJob("J100", "Kitchen refit");
        supplier = MakeCard(1, "Timber Supplies");
        customer = MakeCard(0, "Quayside Caf\xE9");
        LinkCards({supplier, customer});
        DisposeAllLists();
        shadow = BooksShadow{};
    }

    // --- driving the windows -------------------------------------------------------------

    // Types into the field being edited and moves on with Tab.
    static void TypeTab(const char* text) { TypeField(text); }
    // Clicks a cell of the window's list: row shown, column.
    static void ClickCell(int16_t kind, int16_t row, int16_t column) {
        ClickItem(kind, int16_t(1001 + 4 * row + column));
    }
    // The page buttons: action 0 Record, 1 Memorise, 2 Use Recurring, 3 Cancel
    // of the page of the window's edit state.
    static void PressAction(int16_t kind, int16_t page, int16_t action) {
        ClickButton(kind, page * 10 + action);
    }

    // --- reading the books ---------------------------------------------------------------

    // The lines of the transaction whose first line is `first`.
    static std::vector<Posted> TransactionLines(int16_t first) {
        std::vector<Posted> lines;
        for (int16_t line = first, n = 0; line != 0 && n < 100; ++n) {
            Handle r = GetRecord(kJournalLinesTable, line);
            uint16_t flags = uint16_t(GetInt16LE(r + LineAt::kFlags));
            double amount = GetDoubleLE(r + LineAt::kAmount);
            lines.push_back({GetInt16LE(r + LineAt::kAccount), (flags & LineAt::kCredit) ? -amount : amount});
            int16_t next = GetInt16LE(r + LineAt::kTransactionNext);
            ReleaseRecord(kJournalLinesTable, line);
            line = next;
        }
        return lines;
    }
    // The first lines of every transaction, in posting order.
    static std::vector<int16_t> Transactions() {
        std::vector<int16_t> firsts;
        int16_t line = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst);
        for (int n = 0; line != 0 && n < 1000; ++n) {
            if (FirstLineOfTransaction(line) == line) firsts.push_back(line);
            line = ReadRecordWordOf(kJournalLinesTable, line, LineAt::kGlobalNext);
        }
        return firsts;
    }
    static int16_t ReadRecordWordOf(int table, int16_t recno, int offset) {
        Handle r = GetRecord(table, recno);
        int16_t v = GetInt16LE(r + offset);
        ReleaseRecord(table, recno);
        return v;
    }
    static std::string LineReference(int16_t line) {
        Handle r = GetRecord(kJournalLinesTable, line);
        std::string text(reinterpret_cast<const char*>(r) + LineAt::kReference);
        ReleaseRecord(kJournalLinesTable, line);
        return text;
    }
    int32_t DocumentCounter() {
        Handle r = GetRecord(kSettingsTable, company);
        int32_t v = GetInt32LE(r + CompanyRecordAt::kLastDocumentNumbers + 4 * 2);
        ReleaseRecord(kSettingsTable, company);
        return v;
    }
    int32_t LastCheque(int16_t account) {
        Handle r = GetRecord(kAccountsTable, account);
        int32_t v = GetInt32LE(r + 20);
        ReleaseRecord(kAccountsTable, account);
        return v;
    }
    std::vector<std::string> Problems() { return BooksProblems(); }

    int16_t bank = 0, cash = 0, vatControl = 0, capital = 0, sales = 0, otherIncome = 0, rent = 0;
    int16_t company = 0, job = 0, supplier = 0, customer = 0;
};

}  // namespace chequebooktest
