// postingtest.h -- the fixture of the trading windows that post into the
// books: the ledger's services and windows installed beside the trading
// modules, the company whose counters number the documents, linked
// accounts set by name, the customer and the supplier the windows are
// driven with, and a posted document of one zero-rated line built
// without a window. The chart is each test's own.
#pragma once

#include <utility>
#include <vector>

#include "data/settings.h"
#include "ledger/layouts.h"
#include "ledger/ledger.h"
#include "ledger/recordio.h"
#include "ledger/vat.h"
#include "platform/dates.h"
#include "platform/strutil.h"
#include "tests/trading/tradingtest.h"
#include "trading/salerecord.h"
#include "trading/sales.h"

namespace tradingtest {

// The chart of the windows that take and make payments: one bank, both
// control accounts, deposits, the discounts given and taken, and what
// closes the year.
inline std::vector<listfixture::AccountSpec> PaymentsChart() {
    using listfixture::kBank, listfixture::kCredit, listfixture::kHeader, listfixture::kPostable;
    return {
        {"Balance Sheet", 0, 0, kHeader},
        {"Bank Account", 1, 0, kPostable | kBank},
        {"Debtors", 1, 0, kPostable},
        {"Creditors", 1, 1, kPostable | kCredit},
        {"Deposits", 1, 1, kPostable | kCredit},
        {"Capital", 1, 2, kPostable | kCredit},
        {"Current Earnings", 1, 2, kPostable | kCredit},
        {"Profit and Loss", 0, 3, kHeader},
        {"Sales", 1, 3, kPostable | kCredit},
        {"Discounts Given", 1, 5, kPostable},
        {"Purchases", 1, 5, kPostable},
        {"Discounts Taken", 1, 3, kPostable | kCredit},
    };
}

// The linked accounts of the windows that take and make payments: both
// ledgers' control, bank, deposits, discounts and extra amounts, and the
// accounts that close the year.
inline const std::pair<int16_t, const char*> kPaymentLinks[] = {
    {8, "Debtors"},    {9, "Bank Account"},  {13, "Deposits"}, {14, "Discounts Given"}, {15, "Capital"},
    {16, "Creditors"}, {17, "Bank Account"}, {21, "Deposits"}, {22, "Discounts Taken"}, {23, "Capital"},
    {0, "Current Earnings"}, {1, "Capital"},
};

class PostingWindowTest : public TradingTest {
protected:
    void InstallModules() override {
        RegisterLedgerServices();
        InstallLedgerWindows();
        InstallTradingModules();
    }

    // The company record, whose counters number the documents.
    void MakeCompany() {
        int16_t company = MakeRecord(kSettingsTable, 2, [](uint8_t* r) { PutText(r + CompanyRecordAt::kCompanyName, "Morwenna Supplies"); });
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, company);
    }
    // Each linked account (role, name of the account) of the chart.
    template <typename Links>
    void LinkAccounts(const Links& links) {
        for (const auto& [role, name] : links) SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * role, R(name));
    }
    // The customer and the supplier, in the chains of the cards.
    void MakeCustomerAndSupplier() {
        customer_ = MakeCard(kCustomerCard, "Harbour Stores Ltd");
        supplier_ = MakeCard(kSupplierCard, "Quayside Paper Co");
        LinkCards({customer_, supplier_});
    }

    // A posted sale or purchase of one zero-rated line of `amount` to the
    // Sales or Purchases account, for `card` (0: the customer or the
    // supplier). A negative amount makes a credit.
    int16_t PostOneLineDocument(bool purchase, const char* number, Date date, double amount, int16_t card = 0) {
        double sign = purchase ? -1 : 1;
        SaleEntry entry{};
        NewClearedHandle(&entry.header, int32_t(sizeof(SaleHeader)));
        SaleHeader* h = SaleHeaderOf(entry.header);
        h->IsPurchase = purchase;
        h->EntryWindowKind = int16_t(purchase ? PurchaseAccountEntryWindow : SalesAccountEntryWindow);
        h->Card = card != 0 ? card : purchase ? supplier_ : customer_;
        h->SaleDate = date;
        CopyStringMax(number, h->Number, 8);
        int16_t i = AppendSaleLine(&entry.lines);
        SaleLine& l = SaleLinesOf(entry.lines)[i];
        l.Account = R(purchase ? "Purchases" : "Sales");
        l.Total = Round2(sign * amount);
        l.VatCode = 2;
        h = SaleHeaderOf(entry.header);
        h->Subtotal = l.Total;
        h->BalanceDue = l.Total;
        h->Breakdown = LoadVatBreakdown(0);
        int16_t invoice = RecordSaleEntry(purchase ? 1 : 0, &entry);
        DisposeSaleBuffer(&entry.header, &entry.lines);
        EXPECT_NE(invoice, 0) << number;
        return invoice;
    }

    // The last line of the chain of all journal lines (0: none yet).
    static int16_t LastLine() { return GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast); }
    // The first line posted after line `before`, taken as LastLine()
    // before posting.
    static int16_t FirstLineAfter(int16_t before) {
        return before == 0 ? GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst)
                           : ReadRecordWord(kJournalLinesTable, before, LineAt::kGlobalNext);
    }

    int16_t customer_ = 0, supplier_ = 0;
};

}  // namespace tradingtest
