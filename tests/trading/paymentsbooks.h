// paymentsbooks.h -- the sales books with what payments and returns
// need: the linked accounts of discounts and extra amounts, early-payment
// terms on both cards, documents of one zero-rated line, a payment
// started as Apply or Make Payments starts one, and readers of what was
// posted.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "app/lists.h"
#include "app/listchoices.h"
#include "app/modules.h"
#include "app/numbering.h"
#include "app/numbertext.h"
#include "data/save.h"
#include "data/settings.h"
#include "tests/trading/salesbooks.h"
#include "trading/allocation.h"
#include "trading/payments.h"
#include "trading/returns.h"

namespace salesbooks {

constexpr int16_t kDiscountsGiven = kRent;        // linked 14
constexpr int16_t kExtraIncome = kCapital;        // linked 15
constexpr int16_t kDiscountsTaken = kPurchases;   // linked 22
constexpr int16_t kExtraPaid = kCapital;          // linked 23

inline Date gBooksStart = 0;

// An amount as the alerts show it, in the money format of the settings.
inline std::string MoneyText(double x) {
    char text[256];
    FormatMoney(x, text);
    return text;
}
inline uint32_t BooksStartHook() { return gBooksStart; }

class PaymentsTest : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        if (HasFatalFailure()) return;
        InstallSelectionLists();
        for (auto [entry, account] : {std::pair<int16_t, int16_t>{14, kDiscountsGiven}, {15, kExtraIncome},
                                      {22, kDiscountsTaken}, {23, kExtraPaid}}) {
            SetLinkedAccount(entry, account);
        }
        // 2 per cent within 10 days, for both cards.
        for (int16_t card : {kCustomer, kSupplier}) SetTerms(card, 2.0, 10, 0);
        ResetPaymentDates();
        gBooksStart = 0;
        Modules.BooksStartDate = nullptr;
    }
    void TearDown() override {
        Modules.BooksStartDate = nullptr;
        DisposePayments();
        DisposeReturns();
        for (PaymentEntry& p : Payments) p = PaymentEntry{};
        for (ReturnEntry& r : Returns) r = ReturnEntry{};
        for (int side = 0; side < 2; ++side) {
            PaymentsState[side] = 0;
            PaymentCard[side] = 0;
            ReturnsState[side] = 0;
            ReturnsFlag[side] = 0;
            RefundMode[side] = 0;
            ReturnsCard[side] = 0;
        }
        PaymentAccount = 0;
        if (Modules.DisposeAllLists != nullptr) Modules.DisposeAllLists();
        SalesTest::TearDown();
    }

    static void SetTerms(int16_t card, double percent, int16_t days, int16_t kind) {
        StoreDouble(kCardsTable, card, CardAt::kDiscountPercent, percent, CardCode::kDiscountPercent);
        StoreWord(kCardsTable, card, CardAt::kDiscountDays, days, CardCode::kDiscountDays);
        int16_t flags = Word(kCardsTable, card, CardAt::kFlags);
        flags = int16_t((flags & ~CardAt::kTermsKindMask) | (kind << CardAt::kTermsKindShift));
        StoreWord(kCardsTable, card, CardAt::kFlags, flags, CardCode::kIndividual);
    }

    // A document of one zero-rated line: its balance due is `amount`.
    int16_t Document(bool purchase, const char* number, double amount, Date date) {
        SaleInput s;
        s.purchase = purchase;
        s.number = number;
        s.date = date;
        s.lines = {{0, purchase ? kPurchases : kSales, 0, amount, kZero}};
        int16_t invoice = RecordNew(s);
        EXPECT_NE(invoice, 0) << number;
        return invoice;
    }
    int16_t Sale(const char* number, double amount, Date date) { return Document(false, number, amount, date); }

    static PaymentEntry& P(int16_t ledger) { return Payments[ledger]; }

    // A new payment to or from the card on `date`, its rows built from
    // the card's documents as the window's list gives them.
    void StartPayment(int16_t ledger, int16_t card, Date date) {
        if (ledger == kPurchasesLedger) PaymentAccount = kBank;
        ResetPayment(ledger);
        SetPaymentDate(ledger, date, 0);
        SetPaymentCard(ledger, card, false);
        RefreshPaymentRows(ledger);
        DropQueuedActions();
    }
    static const AllocationRow& Row(int16_t ledger, int16_t i) { return AllocationRowsOf(P(ledger).rows)[i]; }

    static int16_t LastLine() { return GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast); }
    // The first line posted after `before` (the last line of the chain
    // of all lines before recording).
    static int16_t FirstLineAfter(int16_t before) {
        return before == 0 ? GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst)
                           : Word(kJournalLinesTable, before, LineAt::kGlobalNext);
    }
    static int LinesPosted() { return int(ChainOf(GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst), LineAt::kGlobalNext).size()); }

    struct Expected {
        int16_t account;
        double debit, credit;
        int16_t invoice, invoiceSlot;
    };
    static void ExpectLines(int16_t first, const std::vector<Expected>& expected) {
        std::vector<PostingLine> lines = TransactionOf(first);
        ASSERT_EQ(lines.size(), expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i].account, expected[i].account);
            EXPECT_DOUBLE_EQ(lines[i].debit, expected[i].debit);
            EXPECT_DOUBLE_EQ(lines[i].credit, expected[i].credit);
            EXPECT_EQ(lines[i].invoice, expected[i].invoice);
            if (expected[i].invoice != 0) {
                EXPECT_EQ(lines[i].invoiceSlot, expected[i].invoiceSlot);
            }
        }
    }
};

}  // namespace salesbooks
