// salesbooks.h -- the sample books with what sales and purchases need:
// linked accounts, two items with histories, an employee, card
// histories, a delivery method; sale buffers built line by line and
// recorded as an entry window records them; readers of the chains.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include <string>
#include <vector>

#include "app/framework.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "ledger/transactions.h"
#include "ledger/vat.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/strutil.h"
#include "tests/data/fixture.h"
#include "tests/ledger/books.h"
#include "trading/cards.h"
#include "trading/items.h"
#include "trading/recurringsale.h"
#include "trading/salerecord.h"
#include "trading/sales.h"
#include "trading/store.h"
#include "trading/trading.h"

namespace salesbooks {

using namespace books;

// A line of a sale as a person types it: the amounts as shown (positive),
// turned to the purchase signs by the builder.
struct LineInput {
    // A line names an item or an account and leaves the other 0: {kWidget, 0, 2, 40.00} sells two
    // widgets, {0, kRent, 0, 300.00} books rent with no quantity.
    int16_t item;
    int16_t account;
    double quantity;
    // BuildSale derives the unit price from this total, so 2 for 40.00 gives 20.00; a quantity of
    // 0 gives a price of 0 instead of a division by zero.
    double total;
    int16_t vatCode = 0;
    int16_t job = 0;
    const char* text = nullptr;
};

// The defaults describe a posted sale on the account layout to the sample customer, so a test sets
// just what differs. Amounts stay positive for purchases too, because BuildSale applies the signs.
struct SaleInput {
    bool purchase = false;
    bool itemLayout = false;
    bool order = false;
    const char* number = "00000101";
    Date date = 0;  // 0: 10 May 2024
    int16_t card = 0;  // 0: the sample customer or supplier, -1 none
    double freight = 0;
    // Goes into the header even when freight is 0, so a test that wants a document naming no VAT
    // code must set this to 0 itself.
    int16_t freightVatCode = 2;
    double paidToday = 0;  // as shown
    int16_t salesperson = 0;
    int16_t deliveryMethod = 0;
    const char* memo = nullptr;
    const char* shipTo = nullptr;
    std::vector<LineInput> lines;
};

// Linked accounts of the books' chart: receivables 11, payables 12, bank
// 10, VAT 13, freight 20, deposits 12 (sales) and 11 (purchases).
constexpr int16_t kFreightAccount = kWages;
// These are the record numbers that creation in SetUp must yield. SetUp asserts them, so making
// another item, card or list entry ahead of these stops the fixture.
constexpr int16_t kWidget = 1, kGadget = 2;  // items
constexpr int16_t kEmployee = 3;              // a card
constexpr int16_t kDelivery = 1;              // a list entry

// A test describes a document in a SaleInput, records it through RecordNew or ReRecord, and then
// checks figures and chains with the static readers, which go to the stored records and not to the
// entry buffer.
class SalesTest : public BooksTest {
public:
    // The linked accounts are consecutive words in the accounts table's header, starting at byte
    // 38, and the last argument moves in step with them: entry 8 is written at 54 with 1063.
    static void SetLinkedAccount(int16_t entry, int16_t account) {
        WriteHeaderWord(kAccountsTable, 38 + 2 * entry, account, int16_t(1055 + entry));
    }

protected:
    void SetUp() override {
        BooksTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would go on with books that were not set up.
        if (HasFatalFailure()) return;
        InstallSalesAndPurchases();
        DropQueuedActions();
        // A fixed day keeps results independent of the clock. It lies before the default sale date
        // of 10 May.
        Today = Day(2024, 5, 1);
        // A purchase role sits 8 entries after its sales counterpart: 8 and 16 hold receivables
        // and payables, 9 and 17 the bank, 11 and 19 VAT, 12 and 20 freight, 13 and 21 the
        // deposits.
        struct Role {
            int16_t entry, account;
        } roles[] = {{8, kDebtors},  {9, kBank},     {11, kVat}, {12, kFreightAccount}, {13, kCreditors},
                     {16, kCreditors}, {17, kBank}, {19, kVat}, {20, kFreightAccount}, {21, kDebtors}};
        for (const Role& r : roles) SetLinkedAccount(r.entry, r.account);
        // The widget has to come first, since MakeItem asserts the number that the new record
        // receives.
        for (int16_t item : {kWidget, kGadget}) MakeItem(item);
        int16_t employee = 0;
        ASSERT_TRUE(NewRecord(kCardsTable, int16_t(kCardKindBase + kEmployeeCard), &employee));
        ASSERT_EQ(employee, kEmployee);
        // CardHistory reads through the history number stored here. This loop does not cover
        // kSupplier.
        for (int16_t card : {kCustomer, kEmployee}) GiveCardHistory(card);
        int16_t entry = 0;
        ASSERT_TRUE(NewRecord(kListEntriesTable, 26, &entry));
        ASSERT_EQ(entry, kDelivery);
    }
    // The sales state is let go before the base fixture takes its own down, the reverse of the
    // order in SetUp.
    void TearDown() override {
        ReleaseRecurringSale();
        DropQueuedActions();
        BooksTest::TearDown();
    }

    // What the store and recording queued for the framework, which these
    // tests do not run.
    static void DropQueuedActions() {
        // Nodes are unlinked and freed without being run. The anchor moves on to the next node
        // before the disposal, because the link is inside the block being freed.
        for (int q = 0; q < kDeferredQueueCount; ++q) {
            while (DeferredQueueAnchor[q] != nullptr) {
                DeferredNode* node = DeferredQueueAnchor[q];
                DeferredQueueAnchor[q] = node->next;
                DisposHandle(reinterpret_cast<Handle>(node));
            }
        }
    }

    // The item gets an income and a purchase account, so it can stand on sales and purchases
    // alike, and a history record whose number is stored in the item, where ItemHistory looks it
    // up.
    static void MakeItem(int16_t expected) {
        int16_t item = 0;
        ASSERT_TRUE(NewRecord(kItemsTable, kItemKind, &item));
        ASSERT_EQ(item, expected);
        StoreWord(kItemsTable, item, ItemAt::kIncomeAccount, kSales, ItemCode::kIncomeAccount);
        StoreWord(kItemsTable, item, ItemAt::kPurchaseAccount, kPurchases, ItemCode::kPurchaseAccount);
        StoreText(kItemsTable, item, ItemAt::kNumber, ItemAt::kNumberRoom, item == kWidget ? "W1" : "G2", ItemCode::kNumber);
        StoreWord(kItemsTable, item, ItemAt::kHistory, CreateItemHistory(item), ItemCode::kHistory);
    }
    // The link is made both ways: the history names its card and the card names its history.
    static void GiveCardHistory(int16_t card) {
        int16_t history = 0;
        ASSERT_TRUE(NewRecord(kCardHistoryTable, kCardHistoryKind, &history));
        StoreWord(kCardHistoryTable, history, CardHistoryAt::kCard, card, 3120);
        StoreWord(kCardsTable, card, CardAt::kHistory, history, CardCode::kHistory);
    }

    // A buffer as the entry window holds it, its VAT worked out.
    static void BuildSale(const SaleInput& s, Handle* header, Handle* lines) {
        *header = NewSaleHeader();
        *lines = nullptr;
        // A purchase is held with negative quantities and totals: 2 for 40.00 becomes -2 and
        // -40.00, while the unit price stays 20.00 because it is worked out from the unsigned
        // input.
        double sign = s.purchase ? -1 : 1;
        SaleHeader* h = SaleHeaderOf(*header);
        h->IsPurchase = s.purchase;
        h->ItemLayout = s.itemLayout;
        h->NotPosted = s.order;
        // Gives 26 for an item sale, 27 for an item purchase, 28 for an account sale and 29 for an
        // account purchase.
        h->EntryWindowKind = int16_t((s.itemLayout ? 26 : 28) + (s.purchase ? 1 : 0));
        // A negative card means none and is stored as 0; 0 picks the sample card that suits the
        // direction; other values are taken as they are.
        h->Card = s.card < 0 ? int16_t(0) : s.card != 0 ? s.card : s.purchase ? kSupplier : kCustomer;
        h->Salesperson = s.salesperson;
        h->DeliveryMethod = s.deliveryMethod;
        h->SaleDate = s.date != 0 ? s.date : Day(2024, 5, 10);
        CopyStringMax(s.number, h->Number, 8);
        h->Freight = Round2(sign * s.freight);
        h->FreightVatCode = s.freightVatCode;
        // The payment has the opposite sign to the total, so adding it below reduces what is owed:
        // a sale of 100.00 with 30.00 paid holds -30.00 and leaves 70.00, a purchase holds 30.00
        // and leaves -70.00.
        h->PaidToday = Round2(-sign * s.paidToday);
        if (s.memo != nullptr) h->MemoText = NewStringHandle(s.memo);
        if (s.shipTo != nullptr) h->ShipToText = NewStringHandle(s.shipTo);
        double subtotal = 0;
        for (const LineInput& in : s.lines) {
            int16_t i = AppendSaleLine(lines);
            // Appending goes through the handle's address and can replace the block, so the
            // reference is taken after the append and not kept for the next line.
            SaleLine& l = SaleLinesOf(*lines)[i];
            l.Item = in.item;
            l.Account = in.account;
            l.Job = in.job;
            l.Quantity = sign * in.quantity;
            l.Total = Round2(sign * in.total);
            l.UnitPrice = in.quantity != 0 ? in.total / in.quantity : 0;
            l.VatCode = in.vatCode;
            if (in.text != nullptr) l.Text = NewStringHandle(in.text);
            // Rounding at each step keeps binary fractions from building up over many lines.
            subtotal = Round2(subtotal + l.Total);
        }
        h = SaleHeaderOf(*header);
        h->Subtotal = subtotal;
        h->Breakdown = LoadVatBreakdown(0);
        // The entry starts with the total before VAT, and the size and offsets tell the VAT
        // routine where to find the amount and code in a SaleLine. Two standard lines of 40.00 and
        // 10.00 with 8.00 zero-rated freight go in as 58.00 and come out with VAT of 8.75.
        SaleVatEntry vat{h->Breakdown, Round2(subtotal + h->Freight), 0, h->Freight, h->FreightVatCode,
                         int32_t(sizeof(SaleLine)), int32_t(offsetof(SaleLine, Total)), int32_t(offsetof(SaleLine, VatCode))};
        ComputeTransactionVat(h->IsPurchase, h->EntryWindowKind, 0, &vat, *lines, SaleLineCount(*lines));
        h->VatTotal = vat.vatTotal;
        // Relies on the VAT routine having raised vat.total to include the VAT: 58.00 becomes
        // 66.75, which is the balance when nothing is paid today.
        h->BalanceDue = Round2(vat.total + h->PaidToday);
    }

    // Validates and records the entry as the window does; the invoice (0
    // when refused). The buffer is freed either way.
    int16_t Record(SaleEntry entry, int16_t oldInvoice = 0) {
        // The entry is passed by value, so once this returns the caller's copy still holds handles
        // to freed buffers and must not be used again.
        int16_t invoice = 0;
        if (ValidateInvoice(false, oldInvoice, entry.header, entry.lines, nullptr)) {
            invoice = RecordSaleEntry(SaleHeaderOf(entry.header)->IsPurchase, &entry);
        }
        // The payment texts are reached through the header, so they have to be freed before the
        // buffer that contains it.
        DisposePayment(entry.header);
        DisposeSaleBuffer(&entry.header, &entry.lines);
        return invoice;
    }
    int16_t RecordNew(const SaleInput& s) {
        SaleEntry entry{};
        BuildSale(s, &entry.header, &entry.lines);
        entry.lineLayout = s.itemLayout;
        return Record(entry);
    }
    // Re-records a recorded document with the new contents of `s`.
    int16_t ReRecord(int16_t invoice, const SaleInput& s) {
        SaleEntry entry{};
        // The stored status decides the route. An unposted document is saved again as an order;
        // any other is treated as recorded, and its number is also passed on as the old invoice
        // for validation.
        entry.mode = InvoiceStatusOf(invoice) == kInvoiceNotPosted ? kEntryOrder : kEntryRecorded;
        entry.document = invoice;
        BuildSale(s, &entry.header, &entry.lines);
        entry.lineLayout = s.itemLayout;
        if (entry.mode == kEntryOrder)
            SaleHeaderOf(entry.header)->HasJournalLines = Word(kInvoicesTable, invoice, InvoiceAt::kFirstJournalLine) != 0;
        return Record(entry, entry.mode == kEntryRecorded ? invoice : 0);
    }
    // Accepts a null header, so Record can call it without checking what the recording left
    // behind.
    static void DisposePayment(Handle header) {
        if (header == nullptr) return;
        DisposeAndClear(&SaleHeaderOf(header)->PaymentMemoText);
        DisposeAndClear(&SaleHeaderOf(header)->PaymentPayeeText);
    }
    // The steps depend on their order: permission is checked while the invoice is intact, its
    // posting is undone next, and the record goes last. DeleteInvoice sets the number to 0 through
    // the pointer.
    static void Erase(int16_t invoice) {
        ASSERT_TRUE(CanDeleteInvoice(invoice));
        UnpostInvoice(invoice);
        DeleteInvoice(&invoice);
        EXPECT_EQ(invoice, 0);
    }

    // --- reading the books ---------------------------------------------------------------------------
    static double InvoiceMoney(int16_t invoice, int offset) { return Money(kInvoicesTable, invoice, offset); }
    static double InvoiceSlotOf(int16_t invoice, int16_t slot) { return InvoiceMoney(invoice, InvoiceAt::kSlots + 8 * slot); }
    static double BalanceDueOf(int16_t invoice) { return InvoiceMoney(invoice, InvoiceAt::kBalanceDue); }
    static int16_t UsesOf(int table, int16_t record, int offset) { return Word(table, record, offset); }
    // A year takes 13 eight-byte amounts and periods count from 1, so year index 1, period 2 is
    // amount 14, 112 bytes into the block.
    static double ItemHistory(int16_t item, int block, int16_t yearIndex, int16_t period) {
        return Money(kItemHistoryTable, Word(kItemsTable, item, ItemAt::kHistory), block + 8 * (13 * yearIndex + period - 1));
    }
    static double CardHistory(int16_t card, int16_t yearIndex, int16_t period) {
        return Money(kCardHistoryTable, Word(kCardsTable, card, CardAt::kHistory), CardHistoryOffset(yearIndex, period));
    }
    // The invoices of a chain through table 15 from its head, following
    // linkAt, with the previous links checked on the way.
    static std::vector<int16_t> InvoiceChain(int16_t head, int16_t tail, int linkAt) {
        std::vector<int16_t> chain;
        int16_t prev = 0;
        // The limit of 1000 ends the walk if a damaged chain loops back on itself.
        for (int16_t inv = head; inv != 0 && chain.size() < 1000; inv = Word(kInvoicesTable, inv, linkAt)) {
            // The previous link is the word right after the next link, hence linkAt + 2; the first
            // invoice must have 0 there.
            EXPECT_EQ(Word(kInvoicesTable, inv, linkAt + 2), prev) << "the previous link of invoice " << inv;
            chain.push_back(inv);
            prev = inv;
        }
        // For an empty chain prev is still 0, so the stored tail has to be 0 as well.
        EXPECT_EQ(prev, tail) << "the chain's tail";
        return chain;
    }
    // The header keeps five heads and five tails per ledger, two bytes each: ledger 1 with status
    // 2 is slot 7, 14 bytes into either array.
    static std::vector<int16_t> StatusChain(int16_t ledger, int16_t status) {
        int k = 5 * ledger + status;
        return InvoiceChain(GetHeaderWord(kInvoicesTable, InvoicesHeader::kHeads + 2 * k),
                            GetHeaderWord(kInvoicesTable, InvoicesHeader::kTails + 2 * k), InvoiceAt::kStatusNext);
    }
    // Here the ends are in the card's own record, indexed by status alone, with no ledger in the
    // sum.
    static std::vector<int16_t> CardChain(int16_t card, int16_t status) {
        return InvoiceChain(Word(kCardsTable, card, CardInvoicesAt::kHeads + 2 * status),
                            Word(kCardsTable, card, CardInvoicesAt::kTails + 2 * status), InvoiceAt::kCardStatusNext);
    }
    // Uses the same header arrays as StatusChain, with a fixed slot in the place of the status.
    static std::vector<int16_t> NumberChain(int16_t ledger) {
        int k = 5 * ledger + InvoicesHeader::kNumberChain;
        return InvoiceChain(GetHeaderWord(kInvoicesTable, InvoicesHeader::kHeads + 2 * k),
                            GetHeaderWord(kInvoicesTable, InvoicesHeader::kTails + 2 * k), InvoiceAt::kNumberNext);
    }
    // The lines of the transaction that `line` belongs to, in order.
    static std::vector<PostingLine> TransactionOf(int16_t line) {
        // The lines are copied into the vector before the buffers are freed, so the result
        // outlives them.
        Handle header = nullptr, lines = nullptr;
        ReadTransaction(line, &header, &lines);
        std::vector<PostingLine> out;
        for (int16_t i = 0; i < PostingLineCount(lines); ++i) out.push_back(reinterpret_cast<PostingLine*>(lines)[i]);
        if (header != nullptr) {
            TransactionHeader* t = reinterpret_cast<TransactionHeader*>(header);
            DisposeAndClear(&t->memo);
            DisposeAndClear(&t->secondText);
            // The uses are subtracted while the breakdown still exists, since the count is taken
            // from its contents; disposing of it first would leave nothing to count.
            CountVatCodeUses(kSubtractUses, t->vatBreakdown);
            DisposeAndClear(&t->vatBreakdown);
            DisposHandle(header);
        }
        DisposHandle(lines);
        return out;
    }
};

}  // namespace salesbooks
