// allocation.cpp -- the allocation list's rows, discounts, automatic
// spreading, checks, posting and reversal.
#include "trading/allocation.h"

#include <cmath>
#include <cstring>

#include "app/framework.h"
#include "app/modules.h"
#include "app/numbering.h"
#include "app/numbertext.h"
#include "app/periods.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "ledger/transactions.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/resource.h"
#include "platform/dates.h"
#include "platform/strutil.h"
#include "trading/cards.h"
#include "trading/salerecord.h"
#include "trading/sales.h"
#include "trading/store.h"

// Spreads a payment over one card's documents, turns the result into ledger postings, and reads,
// reverses or deletes what was recorded. The caller owns a Handle of rows; rebuilding and
// automatic allocation fill it, AllocationWorkRows derives signed amounts from it, and
// PostAllocation turns those into up to three transactions: the allocation, its discounts and the
// extra amount. The payment dates kept here decide whether a discount still applies, and AbortFlag
// carries a refusal from one step to the next. Deleting relies on those transactions following one
// another in the chain of lines.
Date SalesPaymentDate = 0;
Date PurchasePaymentDate = 0;
uint8_t PaymentPeriod13 = 0;

void ResetPaymentDates() {
    SalesPaymentDate = Today;
    PurchasePaymentDate = Today;
    PaymentPeriod13 = 0;
}

namespace {

constexpr int16_t kLinkedAccountsWindow = 4;
constexpr double kDaySeconds = 86400.0;

// Row 0 is sales and row 1 purchases, in the field order of AllocationAccounts. These are entry
// numbers to pass to LinkedAccount, not account numbers to post to.
const AllocationAccounts kAccounts[2] = {
    {8, 9, 13, 14, 15},
    {16, 17, 21, 22, 23},
};

// A working amount: the stored one made positive for the ledger.
double ForLedger(int16_t ledger, double x) { return ledger == kPurchasesLedger ? -x : x; }

double InvoiceSlotAmount(int16_t invoice, int16_t slot) {
    return StoredDouble(kInvoicesTable, invoice, InvoiceAt::kSlots + 8 * slot);
}
double BalanceDue(int16_t invoice) { return StoredDouble(kInvoicesTable, invoice, InvoiceAt::kBalanceDue); }
int16_t StatusOf(int16_t invoice) {
    return int16_t(uint16_t(StoredWord(kInvoicesTable, invoice, InvoiceAt::kFlags)) & InvoiceAt::kStatusMask);
}

// The discounts a document has taken, made positive: they reduce a sale's
// receivable (a credit) and a purchase's payable (a debit).
double DiscountTaken(int16_t ledger, int16_t invoice) { return -ForLedger(ledger, InvoiceSlotAmount(invoice, kDiscountsSlot)); }

void Text(int16_t item, char* out) { GetIndString(out, kAllocationMessages, item); }

void MoneyText(double x, char* out) { FormatMoney(x, out); }

PostingLine* LinesOf(Handle lines) { return reinterpret_cast<PostingLine*>(lines); }

// Appends a zeroed line and answers it; *lines may move.
PostingLine& AppendLine(Handle* lines) {
    int16_t n = PostingLineCount(*lines);
    if (*lines == nullptr) {
        NewClearedHandle(lines, int32_t(sizeof(PostingLine)));
    } else {
        SetHandleSize(lines, int32_t(sizeof(PostingLine)) * (n + 1));
        // The grown part is cleared by hand because PutSigned writes just one side and CardLine
        // leaves the other fields alone.
        std::memset(&LinesOf(*lines)[n], 0, sizeof(PostingLine));
    }
    return LinesOf(*lines)[n];
}

// x on the credit side when negative, else on the debit side.
void PutSigned(PostingLine& line, double x) {
    double a = Round2(std::fabs(x));
    if (x < 0) {
        line.credit = a;
    } else {
        line.debit = a;
    }
}

void CardLine(PostingLine& line, int16_t account, int16_t card, int16_t invoice, int16_t slot) {
    line.account = account;
    line.card = card;
    // The usual value; PostAllocation replaces it with 2 on a deposit line.
    line.cardSlot = 1;
    line.invoice = invoice;
    line.invoiceSlot = slot;
}

// Item `item` followed by the card's name, as a new text.
Handle MemoWithCard(int16_t item, int16_t card) {
    char text[256], name[256];
    Text(item, text);
    GetCardNameFirstLast(card, name);
    ConcatString(text, name, text);
    return NewStringHandle(text);
}

void FreeTexts(TransactionHeader* header) {
    DisposeAndClear(&header->memo);
    DisposeAndClear(&header->secondText);
}

// One path for recording and recap, so that both are built from the same lines. Without a recap
// hook installed, a recap call does nothing.
void Post(bool record, TransactionHeader* header, Handle lines) {
    if (record) {
        PostTransaction(header, lines);
    } else if (AddRecapLines != nullptr) {
        AddRecapLines(header, lines);
    }
}

// Sets AbortFlag but does not unwind, so the caller must return or skip its remaining checks to
// keep to one message.
void RefuseMissingAccount(int16_t role, int16_t ledger) {
    char roleText[256], ledgerText[256];
    Text(role, roleText);
    Text(ledger == kSalesLedger ? kAllocWordSales : kAllocWordPurchases, ledgerText);
    MessageAlertParam(roleText, ledgerText, "", "", kAllocationMessages, kAllocNoLinkedAccount);
    PostDeferred(QueueOpen, kLinkedAccountsWindow);
    AbortFlag = 1;
}

}  // namespace

bool AllocatesAutomatically() {
    constexpr int kAutomaticAllocationBit = 16;
    // Bit 16 is found in byte 2 at bit 0.
    return (PreferenceBits[kAutomaticAllocationBit / 8] >> (kAutomaticAllocationBit % 8)) & 1;
}

void DisposeTransactionHeader(Handle* header) {
    if (*header == nullptr) return;
    TransactionHeader* h = reinterpret_cast<TransactionHeader*>(*header);
    // The texts go first, because their Handles are held inside the block that is disposed of
    // last.
    DisposeAndClear(&h->memo);
    DisposeAndClear(&h->secondText);
    DisposeAndClear(header);
}

const AllocationAccounts& AllocationAccountsOf(int16_t ledger) { return kAccounts[ledger == kPurchasesLedger]; }

// The deadline is compared in 64 bits: a document dated near the end of
// the date range with many discount days would pass the 32-bit limit and
// wrap to an early date, which would take the discount away (or, near
// the start, give one long after it ended).
double DiscountAvailable(int16_t invoice) {
    if (!TableHoldsRecord(kInvoicesTable, invoice)) return 0;
    uint16_t flags = uint16_t(StoredWord(kInvoicesTable, invoice, InvoiceAt::kFlags));
    bool purchase = (flags & InvoiceAt::kPurchase) != 0;
    double due = BalanceDue(invoice);
    // A balance on the wrong side, such as an overpaid sale below zero, earns no discount. A
    // purchase balance of exactly 0 also ends here.
    if ((due < 0) != purchase) return 0;
    int16_t status = int16_t(flags & InvoiceAt::kStatusMask);
    if (status != kInvoiceNotPosted && status != kInvoiceOpen) return 0;
    int16_t card = StoredWord(kInvoicesTable, invoice, InvoiceAt::kCard);
    Date date = ReadRecordLong(kInvoicesTable, invoice, InvoiceAt::kDate);
    int32_t days = StoredWord(kCardsTable, card, CardAt::kDiscountDays);
    double percent = StoredDouble(kCardsTable, card, CardAt::kDiscountPercent);
    // For this kind of terms the stored number is a day of the month, so it is first turned into a
    // count of days from the document's date.
    if (CardTermsKind(card) == 3) {
        int32_t until = 0;
        DaysUntilDayOfMonth(date, int16_t(days + 1), &until);
        days = until;
    }
    // Both must be 0 to mean no terms: zero days with a percentage is still a discount, for
    // payment by the document's own date.
    if (days == 0 && percent == 0) return 0;
    Date paid = purchase ? PurchasePaymentDate : SalesPaymentDate;
    int64_t deadline = int64_t(date) + int64_t(days) * int64_t(kDaySeconds);
    // The deadline itself still counts. With 10 days, a payment dated exactly 10 * 86400 seconds
    // after the document gets the discount.
    if (int64_t(paid) > deadline) return 0;
    double total = InvoiceSlotAmount(invoice, kLinesSlot);
    double taken = InvoiceSlotAmount(invoice, kDiscountsSlot);
    return Round2(Round2(-percent * 0.01 * total) - taken);
}

void AppendAllocationRow(Handle* rows, int16_t invoice, bool withDiscount) {
    if (invoice == 0) return;
    int16_t n = AllocationRowCount(*rows);
    if (*rows == nullptr) {
        NewClearedHandle(rows, int32_t(sizeof(AllocationRow)));
    } else {
        // The handle may be non-null with size 0, as RebuildAllocationRowsFrom starts it; n is
        // then 0 and this makes the first row. The new space is not cleared here, so all three
        // fields are set below.
        SetHandleSize(rows, int32_t(sizeof(AllocationRow)) * (n + 1));
    }
    AllocationRow& row = AllocationRowsOf(*rows)[n];
    row.RowAppliedAmount = 0;
    row.RowDiscount = withDiscount ? DiscountAvailable(invoice) : 0;
    row.RowInvoice = invoice;
}

void RemoveAllocationRow(Handle* rows, int16_t index) {
    int16_t n = AllocationRowCount(*rows);
    if (index < 0 || index >= n) return;
    AllocationRow* r = AllocationRowsOf(*rows);
    // Closes the gap before the block shrinks. With 5 rows and index 1, the 3 rows behind it move
    // down one place.
    std::memmove(r + index, r + index + 1, sizeof(AllocationRow) * size_t(n - index - 1));
    SetHandleSize(rows, int32_t(sizeof(AllocationRow)) * (n - 1));
}

int16_t FindAllocationRow(Handle rows, int16_t invoice) {
    int16_t n = AllocationRowCount(rows);
    const AllocationRow* r = AllocationRowsOf(rows);
    for (int16_t i = 0; i < n; ++i) {
        if (r[i].RowInvoice == invoice) return i;
    }
    return -1;
}

// Moves matching rows out of the old list into a new one, so whatever is left in the old list
// belongs to documents no longer given. With rows A 100 and B 50 and documents A and C, the result
// is A 100 and C 0, and 50 goes back to *unapplied.
void RebuildAllocationRowsFrom(Handle* rows, const int16_t* documents, int16_t count, double* unapplied) {
    Handle fresh = nullptr;
    NewClearedHandle(&fresh, 0);
    for (int16_t i = 0; i < count; ++i) {
        int16_t at = FindAllocationRow(*rows, documents[i]);
        if (at >= 0) {
            // Copied by value, because the append and the removal below both change blocks that a
            // reference could point into.
            AllocationRow kept = AllocationRowsOf(*rows)[at];
            AppendAllocationRow(&fresh, kept.RowInvoice, false);
            // Overwrites the blank row just appended, keeping a typed amount or discount instead
            // of working the discount out again.
            AllocationRowsOf(fresh)[AllocationRowCount(fresh) - 1] = kept;
            // Taking the row out keeps its amount from being handed back below, and a document
            // given twice gets a new row the second time instead of the same money twice.
            RemoveAllocationRow(rows, at);
        } else {
            AppendAllocationRow(&fresh, documents[i], true);
        }
    }
    for (int16_t i = int16_t(AllocationRowCount(*rows) - 1); i >= 0; --i) {
        double amount = AllocationRowsOf(*rows)[i].RowAppliedAmount;
        if (amount != 0) *unapplied = Round2(*unapplied + amount);
    }
    DisposeAndClear(rows);
    *rows = fresh;
}

void RebuildAllocationRows(Handle* rows, int16_t listKind, double* unapplied) {
    // Without the list module the count is 0, so the rebuild empties the rows and returns their
    // amounts to *unapplied.
    int16_t count = Modules.ListRecordCount != nullptr ? Modules.ListRecordCount(listKind) : 0;
    Handle documents = nullptr;
    NewClearedHandle(&documents, int32_t(sizeof(int16_t)) * (count > 0 ? count : 0));
    int16_t* d = reinterpret_cast<int16_t*>(documents);
    for (int16_t i = 0; i < count; ++i) d[i] = Modules.ListRecord(listKind, i);
    RebuildAllocationRowsFrom(rows, d, count, unapplied);
    DisposHandle(documents);
}

// First gathers all money back into *unapplied, then pays the documents in list order. With 1500
// and two open sales of 1000, each with a discount of -20, the first gets 980 and the second the
// remaining 520. The row discounts are read but not changed.
void AllocateAutomatically(int16_t ledger, double* unapplied, double* extra, Handle rows) {
    int16_t n = AllocationRowCount(rows);
    AllocationRow* r = AllocationRowsOf(rows);
    for (int16_t i = 0; i < n; ++i) {
        if (r[i].RowAppliedAmount != 0) {
            *unapplied = Round2(*unapplied + r[i].RowAppliedAmount);
            r[i].RowAppliedAmount = 0;
        }
    }
    if (*extra != 0) {
        *unapplied = Round2(*unapplied + *extra);
        *extra = 0;
    }
    for (int16_t i = 0; i < n && *unapplied > 0; ++i) {
        // Stops at the first document that is not open instead of skipping it, so rows behind it
        // get nothing even if they are open. The order of the list therefore matters.
        if (StatusOf(r[i].RowInvoice) != kInvoiceOpen) break;
        // The discount has the opposite sign to the balance, so adding it lowers the debt: 1000 -
        // 20 for a sale, -(-1000 + 20) for a purchase, both 980.
        double due = ForLedger(ledger, BalanceDue(r[i].RowInvoice) + r[i].RowDiscount);
        double pay = std::fmin(*unapplied, Round2(due));
        // A document whose discounted balance is zero or less is passed over, and the money stays
        // for the next one.
        if (pay > 0) {
            *unapplied = Round2(*unapplied - pay);
            r[i].RowAppliedAmount = pay;
        }
    }
    if (*unapplied > 0) {
        char money[256];
        MoneyText(*unapplied, money);
        MessageAlertParam(money, "", "", "", kAllocationMessages, kAllocMoneyLeft);
    }
}

// Writes at most `room` entries and answers how many. Rows without an applied amount are left out,
// so an index into `out` is not an index into the rows.
int16_t AllocationWorkRows(int16_t ledger, Handle rows, AllocationWork* out, int16_t room) {
    int16_t n = AllocationRowCount(rows), used = 0;
    const AllocationRow* r = AllocationRowsOf(rows);
    for (int16_t i = 0; i < n && used < room; ++i) {
        if (r[i].RowAppliedAmount == 0) continue;
        AllocationWork& w = out[used++];
        w.invoice = r[i].RowInvoice;
        w.amount = ledger == kSalesLedger ? -r[i].RowAppliedAmount : r[i].RowAppliedAmount;
        // The discount is counted in before it is known whether it will be kept. A sale of 1000
        // with 980 applied and -20 discount gives -980 - 20 + 1000 = 0, settled; below zero means
        // overpaid.
        w.remaining = Round2(ForLedger(ledger, w.amount + r[i].RowDiscount + BalanceDue(w.invoice)));
        // A discount in the ledger's own sign is dropped unless the document is settled: 500 paid
        // on that sale leaves 480, so it becomes 0. A reversed row has the opposite sign and keeps
        // it: applied -980 with +20 leaves 1000 owing, yet the 20 must be undone too.
        bool ledgerSign = ledger == kSalesLedger ? r[i].RowDiscount < 0 : r[i].RowDiscount > 0;
        w.discount = (w.remaining > 0 && ledgerSign) ? 0 : r[i].RowDiscount;
    }
    return used;
}

namespace {

// The work rows in a Handle of their own (the caller disposes of it).
Handle WorkRowsOf(int16_t ledger, Handle rows, int16_t* count) {
    int16_t n = AllocationRowCount(rows);
    Handle work = nullptr;
    // Room for at least one entry, so that an empty list still gives a block of non-zero size.
    NewClearedHandle(&work, int32_t(sizeof(AllocationWork)) * (n > 0 ? n : 1));
    *count = AllocationWorkRows(ledger, rows, reinterpret_cast<AllocationWork*>(work), n);
    return work;
}

}  // namespace

void CheckAllocationLinkedAccounts(Handle rows, double extra, int16_t ledger, int16_t bankAccount) {
    const AllocationAccounts& a = AllocationAccountsOf(ledger);
    if (LinkedAccount(a.cardAccount) == 0) {
        RefuseMissingAccount(ledger == kSalesLedger ? kAllocRoleReceivable : kAllocRolePayable, ledger);
        return;
    }
    // Only 0 is refused, which is why -1 passes for an allocation without a bank line.
    if (bankAccount == 0) {
        RefuseMissingAccount(kAllocRoleBank, ledger);
        return;
    }
    int16_t count = 0;
    Handle work = WorkRowsOf(ledger, rows, &count);
    const AllocationWork* w = reinterpret_cast<const AllocationWork*>(work);
    bool needDiscount = false, needDeposit = false;
    for (int16_t i = 0; i < count; ++i) {
        if (w[i].discount != 0 && w[i].remaining <= 0) needDiscount = true;
        // A document not yet posted is paid through the deposits account, as PostAllocation does
        // by the same test.
        if (StatusOf(w[i].invoice) == kInvoiceNotPosted) needDeposit = true;
    }
    // The work rows are freed before the refusals, so none of the branches below has to do it.
    DisposHandle(work);
    if (needDiscount && LinkedAccount(a.discounts) == 0) {
        RefuseMissingAccount(kAllocRoleDiscount, ledger);
    } else if (needDeposit && LinkedAccount(a.deposits) == 0) {
        RefuseMissingAccount(kAllocRoleDeposit, ledger);
    } else if (extra != 0 && LinkedAccount(a.extra) == 0) {
        RefuseMissingAccount(kAllocRoleExtra, ledger);
    }
}

bool CanTakeBackAllocation(int16_t ledger, int16_t firstLine, Handle lines) {
    int16_t n = PostingLineCount(lines);
    const PostingLine* l = LinesOf(lines);
    for (int16_t i = 0; i < n; ++i) {
        // A deposit line was written while its document was unposted. Any other status now means
        // the document has moved on and the deposit can no longer be taken back on its own.
        if (l[i].invoiceSlot == kDepositsSlot && StatusOf(l[i].invoice) != kInvoiceNotPosted) AbortFlag = 1;
    }
    // The flag doubles as the loop's result and is not cleared on entry, so call this with
    // AbortFlag at 0.
    if (!AbortFlag) return true;
    char what[256], whose[256];
    // The wording follows what can be done with the recorded lines: changeable ones are deleted,
    // others reversed.
    Text(IsRecordChangeable(kJournalLinesTable, firstLine) ? kAllocWordDeleted : kAllocWordReversed, what);
    Text(ledger == kSalesLedger ? kAllocWordSaleDeposit : kAllocWordOrderDeposit, whose);
    MessageAlertParam(what, whose, "", "", kAllocationMessages, kAllocDepositPostedSince);
    return false;
}

void DiscountNotice(int16_t ledger, double amount) {
    char money[256], word[256];
    MoneyText(amount, money);
    Text(ledger == kSalesLedger ? kAllocWordSalesDiscount : kAllocWordPurchasesDiscount, word);
    MessageAlertParam(money, word, "", "", kAllocationMessages, kAllocDiscountsStay);
}

// Run this while the payment still counts in the balances, since it adds the applied amount back
// to see what would be owed. A sale at balance 0 with 980 applied and 20 of discount taken would
// owe 980 again, so its 20 is reported.
void ReportRemainingDiscounts(int16_t ledger, Handle rows) {
    int16_t n = AllocationRowCount(rows);
    const AllocationRow* r = AllocationRowsOf(rows);
    double total = 0;
    for (int16_t i = 0; i < n; ++i) {
        if (r[i].RowAppliedAmount <= 0) continue;
        double taken = DiscountTaken(ledger, r[i].RowInvoice);
        if (taken > 0 && ForLedger(ledger, BalanceDue(r[i].RowInvoice)) + r[i].RowAppliedAmount > 0) {
            total = Round2(total + taken);
        }
    }
    if (total != 0) DiscountNotice(ledger, total);
}

void ExtraAmountNotice(double extra, int16_t journalCode, int16_t ledger) {
    if (extra == 0) return;
    char s0[256], s1[256], s3[256] = "";
    double shown = extra;
    if (journalCode == kSalesJournal || journalCode == kPurchasesJournal) {
        Text(1, s3);
        // In the ledgers' own journals the extra amount is shown with its sign turned round;
        // elsewhere it is shown as passed.
        shown = -extra;
    } else if (journalCode == kCashJournal) {
        Text(ledger == kSalesLedger ? 2 : 3, s3);
    }
    MoneyText(shown, s1);
    Text(journalCode >= kCashJournal ? 6 : 5, s0);
    MessageAlertParam(s0, s1, "", s3, kAllocationMessages, kAllocExtraNotice);
}

// Changes the header it is given: after the first posting the journal code, reference and texts
// are replaced or freed for the transactions that follow. A caller that still needs them must pass
// a copy, as RecapAllocation does.
void PostAllocation(int16_t ledger, Handle rows, double extra, TransactionHeader* header, Handle* lines,
                    int16_t card, int16_t invoiceSlot, bool record) {
    const AllocationAccounts& a = AllocationAccountsOf(ledger);
    bool sale = ledger == kSalesLedger;
    int16_t count = 0;
    Handle workHandle = WorkRowsOf(ledger, rows, &count);
    const AllocationWork* w = reinterpret_cast<const AllocationWork*>(workHandle);
    bool hasDiscounts = false;
    int16_t overpaid = 0;
    for (int16_t i = 0; i < count; ++i) {
        if (w[i].discount != 0) hasDiscounts = true;
        if (w[i].remaining < 0) ++overpaid;
    }

    // 1. A recording that overpays asks first.
    if (record && overpaid > 0) {
        char s0[256], word[256], s1[256], s2[256], s3[256];
        NumToString(overpaid, s0);
        Text(sale ? kAllocWordSaleOverpaid : kAllocWordPurchaseOverpaid, word);
        ConcatString(s0, word, s0);
        if (overpaid > 1) {
            Text(kAllocWordPlural, word);
            ConcatString(s0, word, s0);
        }
        Text(sale ? kAllocWordCustomerOverpaid : kAllocWordSupplierOverpaid, s1);
        Text(sale ? kAllocWordReceived : kAllocWordPaid, s2);
        Text(sale ? kAllocWordReceivedFrom : kAllocWordPaidTo, s3);
        // Asked before any line is added or number drawn, so a refusal has just the work rows to
        // free.
        AskAlertParam(s0, s1, s2, s3, kAllocationMessages, kAllocAskOverpaid, 0);
        if (AbortFlag) {
            DisposHandle(workHandle);
            return;
        }
    }
    // 2. A purchase's reference is the cheque number of its bank account.
    if (record && !sale && PostingLineCount(*lines) > 0) {
        SetLastChequeNumber(LinesOf(*lines)[0].account, header->reference);
    }

    // 3. The allocation. A refused posting leaves the caller its own
    // lines, so that recording again does not add the rows twice.
    int16_t callersLines = PostingLineCount(*lines);
    for (int16_t i = 0; i < count; ++i) {
        w = reinterpret_cast<const AllocationWork*>(workHandle);
        // A copy, so the values do not depend on a block's address while AppendLine resizes
        // another one.
        AllocationWork row = w[i];
        PostingLine& line = AppendLine(lines);
        if (StatusOf(row.invoice) == kInvoiceNotPosted) {
            CardLine(line, LinkedAccount(a.deposits), card, row.invoice, kDepositsSlot);
            line.cardSlot = 2;
        } else {
            CardLine(line, LinkedAccount(a.cardAccount), card, row.invoice, invoiceSlot);
        }
        // A sale's 980 arrives as -980 and credits the receivable; a purchase's arrives as +980
        // and debits the payable. The caller's first line must carry the opposite total, extra
        // amount included.
        PutSigned(line, row.amount);
    }
    if (extra != 0) {
        PostingLine& line = AppendLine(lines);
        // A card line with document 0 marks the extra amount. ReadAllocationRows and
        // FindAllocationCompanions recognise it by that, so the 0 must stay.
        CardLine(line, LinkedAccount(a.cardAccount), card, 0, 0);
        PutSigned(line, sale ? -extra : extra);
    }
    Post(record, header, *lines);
    if (AbortFlag) {
        // Cuts the block back to the lines held on entry; the header is still untouched at this
        // point.
        SetHandleSize(lines, int32_t(sizeof(PostingLine)) * callersLines);
        DisposHandle(workHandle);
        return;
    }

    // 4. The discounts taken, in the ledger's journal.
    header->journalCode = ledger;
    FreeTexts(header);
    if (hasDiscounts) {
        if (record) {
            header->memo = MemoWithCard(kAllocDiscountMemo, card);
            NextDocumentNumber(ledger, header->reference);
        } else {
            // A recap leaves the reference blank and does not ask for a document number.
            header->reference[0] = 0;
        }
        Handle discountLines = nullptr;
        double total = 0;
        w = reinterpret_cast<const AllocationWork*>(workHandle);
        for (int16_t i = 0; i < count; ++i) total = Round2(total + w[i].discount);
        // The discounts account must be the first line, because IsCompanion identifies the
        // transaction by it. The total is worked out beforehand so this line is complete before
        // another append can move the block.
        PostingLine& first = AppendLine(&discountLines);
        first.account = LinkedAccount(a.discounts);
        // Balances the card lines: a sale's total of -20 debits the discounts account 20, and the
        // row's -20 below credits the receivable 20.
        PutSigned(first, -total);
        for (int16_t i = 0; i < count; ++i) {
            AllocationWork row = reinterpret_cast<const AllocationWork*>(workHandle)[i];
            if (row.discount == 0) continue;
            PostingLine& line = AppendLine(&discountLines);
            CardLine(line, LinkedAccount(a.cardAccount), card, row.invoice, kDiscountsSlot);
            PutSigned(line, row.discount);
        }
        Post(record, header, discountLines);
        DisposHandle(discountLines);
        FreeTexts(header);
    }

    // 5. The extra amount, from the card's account to linked account 15 / 23.
    if (extra != 0 && !AbortFlag) {
        if (record) {
            header->memo = MemoWithCard(kAllocExtraMemo, card);
            NextDocumentNumber(ledger, header->reference);
        } else {
            header->reference[0] = 0;
        }
        // Step 3 credited a sale's extra 50 to the receivable. Here x is -50, so the extra account
        // is credited 50 and the receivable debited 50, which brings the card's account back to
        // what the documents explain.
        double x = sale ? -extra : extra;
        Handle extraLines = nullptr;
        PostingLine& target = AppendLine(&extraLines);
        target.account = LinkedAccount(a.extra);
        PutSigned(target, x);
        PostingLine& back = AppendLine(&extraLines);
        CardLine(back, LinkedAccount(a.cardAccount), card, 0, 0);
        PutSigned(back, -x);
        Post(record, header, extraLines);
        DisposHandle(extraLines);
        FreeTexts(header);
    }
    DisposHandle(workHandle);
}

void RecapAllocation(int16_t ledger, bool recorded, Handle rows, double extra, TransactionHeader* header,
                     Handle lines, int16_t firstAccount, int16_t card, int16_t invoiceSlot) {
    if (header == nullptr || lines == nullptr) return;
    if (recorded) {
        if (AddRecapLines != nullptr) AddRecapLines(header, lines);
        return;
    }
    TransactionHeader copy = *header;
    // The struct copy shares its text Handles with the caller's header, and PostAllocation frees
    // the texts it finds. Clearing them here keeps the caller's own alive.
    copy.memo = nullptr;
    copy.secondText = nullptr;
    Handle work = lines;
    // Duplicates the lines, so the added rows and the changed account stay out of the caller's
    // block. It must hold at least one line, as the next statement writes to the first.
    HandToHand(&work);
    reinterpret_cast<PostingLine*>(work)->account = firstAccount;
    PostAllocation(ledger, rows, extra, &copy, &work, card, invoiceSlot, false);
    DisposHandle(work);
}

// Adds to *rows, and sets *extra and *card only when a line supplies them, so the caller must
// start all three empty.
void ReadAllocationRows(int16_t ledger, Handle lines, Handle* rows, double* extra, int16_t* card) {
    int16_t n = PostingLineCount(lines);
    for (int16_t i = 1; i < n; ++i) {
        PostingLine l = LinesOf(lines)[i];
        double amount = l.debit != 0 ? l.debit : -l.credit;
        if (l.card != 0) *card = l.card;
        if (l.invoice == 0) {
            if (l.card != 0) *extra = Round2(ledger == kSalesLedger ? l.credit - l.debit : l.debit - l.credit);
            continue;
        }
        // A document's payment line and discount line meet in one row, whichever comes first.
        int16_t at = FindAllocationRow(*rows, l.invoice);
        if (at < 0) {
            // No discount is worked out here: the recorded one, if there is one, comes from its
            // own line.
            AppendAllocationRow(rows, l.invoice, false);
            at = int16_t(AllocationRowCount(*rows) - 1);
        }
        AllocationRow& r = AllocationRowsOf(*rows)[at];
        if (l.invoiceSlot == kDiscountsSlot) {
            r.RowDiscount = Round2(amount);
        } else {
            // Undoes the posting's sign: a sale's credit of 980 reads as -980 and becomes 980. The
            // discount above keeps its sign, so a credit of 20 stays -20.
            r.RowAppliedAmount = Round2(ledger == kSalesLedger ? -amount : amount);
        }
    }
}

void BuildAllocationReversal(int16_t ledger, TransactionHeader* header, Handle lines, Handle rows, int16_t card,
                             double* remainingDiscounts) {
    char old[9];
    // The old reference is saved first because the next call overwrites it, and the memo has to
    // name it.
    CopyStringMax(header->reference, old, 8);
    NextDocumentNumber(header->journalCode, header->reference);
    FreeTexts(header);
    char memo[256], piece[256];
    Text(kAllocReversalMemo, memo);
    ConcatString(memo, old, memo);
    GetCardNameFirstLast(card, piece);
    if (piece[0] != 0) {
        char more[256];
        Text(kAllocReversalMemoCard, more);
        ConcatString(memo, more, memo);
        ConcatString(memo, piece, memo);
    }
    header->memo = NewStringHandle(memo);

    int16_t n = PostingLineCount(lines);
    PostingLine* l = LinesOf(lines);
    for (int16_t i = 0; i < n; ++i) {
        double debit = l[i].debit;
        l[i].debit = l[i].credit;
        l[i].credit = debit;
        // The marks belong to the original entry, so the reversing one starts without them.
        l[i].print = 0;
        l[i].printed = 0;
        l[i].reconcile = 0;
    }

    *remainingDiscounts = 0;
    int16_t count = AllocationRowCount(rows);
    AllocationRow* r = AllocationRowsOf(rows);
    for (int16_t i = 0; i < count; ++i) {
        r[i].RowAppliedAmount = Round2(-r[i].RowAppliedAmount);
        if (r[i].RowAppliedAmount < 0) {
            double taken = DiscountTaken(ledger, r[i].RowInvoice);
            // The applied amount is already negated, so subtracting it adds the money back:
            // balance 0 and -980 give 980 owing. The stored balance must therefore be read before
            // the reversal is posted.
            double left = ForLedger(ledger, BalanceDue(r[i].RowInvoice)) - r[i].RowAppliedAmount;
            if (taken > 0 && left > 0) *remainingDiscounts = Round2(*remainingDiscounts + taken);
        }
        // Turning the sign also makes AllocationWorkRows keep this discount although the document
        // is open again.
        r[i].RowDiscount = Round2(-r[i].RowDiscount);
    }
}

// --- taking a recorded allocation back ---------------------------------------------------------

namespace {

int16_t LineWord(int16_t line, int offset) { return StoredWord(kJournalLinesTable, line, offset); }
uint16_t LineFlags(int16_t line) { return uint16_t(LineWord(line, LineAt::kFlags)); }
int16_t LineSlot(int16_t line) {
    return int16_t((LineFlags(line) & LineAt::kInvoiceSlotMask) >> LineAt::kInvoiceSlotShift);
}

// The last line of the transaction that starts at `first`.
int16_t LastLineOf(int16_t first) {
    int16_t line = first;
    // Follows the transaction's own chain, which ends at 0, as opposed to the chain of all lines.
    for (int16_t next = LineWord(line, LineAt::kTransactionNext); next != 0;
         next = LineWord(line, LineAt::kTransactionNext)) {
        line = next;
    }
    return line;
}

// What a companion transaction must share with the allocation; `source` is the window it was
// recorded from.
struct AllocationShape {
    int16_t ledger;
    int16_t card;
    int16_t source;
    Date date;
};

// Whether the transaction starting at `first` was recorded with the
// allocation: the ledger's journal, the same window, card and date, and
// lines of the one shape or the other.
bool IsCompanion(int16_t first, const AllocationShape& s, bool discount) {
    if (first == 0) return false;
    if (LineWord(first, LineAt::kJournalCode) != s.ledger || LineWord(first, LineAt::kSource) != s.source) return false;
    if (ReadRecordLong(kJournalLinesTable, first, LineAt::kDate) != s.date) return false;
    const AllocationAccounts& a = AllocationAccountsOf(s.ledger);
    if (LineWord(first, LineAt::kAccount) != LinkedAccount(discount ? a.discounts : a.extra)) return false;
    int16_t cardLines = 0;
    for (int16_t line = LineWord(first, LineAt::kTransactionNext); line != 0;
         line = LineWord(line, LineAt::kTransactionNext)) {
        if (LineWord(line, LineAt::kCard) != s.card) return false;
        bool withDocument = LineWord(line, LineAt::kInvoice) != 0;
        // A discount companion needs a document and the discounts slot on each line after the
        // first, an extra-amount companion no document at all. One line that differs rejects the
        // whole transaction, so a neighbour of another kind is not taken along.
        if (discount ? !(withDocument && LineSlot(line) == kDiscountsSlot) : withDocument) return false;
        ++cardLines;
    }
    // A transaction consisting of its first line alone is no companion.
    return cardLines > 0;
}

}  // namespace

void FindAllocationCompanions(int16_t firstLine, int16_t* discountLine, int16_t* extraLine) {
    *discountLine = 0;
    *extraLine = 0;
    if (firstLine == 0 || !TableHoldsRecord(kJournalLinesTable, firstLine)) return;
    AllocationShape s{};
    s.source = LineWord(firstLine, LineAt::kSource);
    s.date = ReadRecordLong(kJournalLinesTable, firstLine, LineAt::kDate);
    bool extraWithAllocation = false;
    for (int16_t line = firstLine; line != 0; line = LineWord(line, LineAt::kTransactionNext)) {
        int16_t card = LineWord(line, LineAt::kCard);
        if (card == 0) continue;
        s.card = card;
        if (LineWord(line, LineAt::kInvoice) == 0) extraWithAllocation = true;
    }
    if (s.card == 0) return;
    // The allocation itself may sit in another journal, so the ledger is told from the type of its
    // card.
    s.ledger = CardTypeOf(s.card) == kSupplierCard ? kPurchasesLedger : kSalesLedger;
    // The companions were posted right after the allocation, so they
    // follow its last line in the chain of all lines, discounts first.
    int16_t next = LineWord(LastLineOf(firstLine), LineAt::kGlobalNext);
    if (IsCompanion(next, s, true)) {
        *discountLine = next;
        next = LineWord(LastLineOf(next), LineAt::kGlobalNext);
    }
    // PostAllocation writes this transaction only along with a card line without document, so a
    // lookalike that happens to follow is ignored when that line is absent.
    if (extraWithAllocation && IsCompanion(next, s, false)) *extraLine = next;
}

void DeleteRecordedAllocation(int16_t firstLine) {
    int16_t discount = 0, extra = 0;
    // Both companions are looked up before anything is deleted, since the search walks the
    // allocation's own lines and their links.
    FindAllocationCompanions(firstLine, &discount, &extra);
    if (extra != 0) DeleteTransaction(extra);
    if (discount != 0) DeleteTransaction(discount);
    DeleteTransaction(firstLine);
}
