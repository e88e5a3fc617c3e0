// returns.cpp -- the settlement of a credit: its transaction, its amount,
// the allocation of an applied credit and the recording of both modes.
#include "trading/returns.h"

#include <cstring>

#include "app/datefields.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/modules.h"
#include "app/numbering.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/recordio.h"
#include "ledger/transactions.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/allocation.h"
#include "trading/salerecord.h"
#include "trading/sales.h"
#include "trading/store.h"

// Takes one credit per ledger from choice to posting. ChooseReturnCredit fixes the mode, card and
// amount and builds a header with a single line; the amount and row setters then keep the
// unapplied remainder, which must be zero before RecordReturn posts. LoadRecordedReturn fills the
// same entry from a posted transaction, which EraseReturn deletes or turns into a reversal for
// RecordReturn to post. Mode, card, state and change flag live outside the entry, in arrays shared
// with the windows and lists, so ReleaseReturn clears them together with it.
ReturnEntry Returns[2] = {};
Date ReturnDate = 0;
uint8_t ReturnPeriod13 = 0;
uint8_t ReturnChequePrintedDefault = 0;

namespace {

constexpr int16_t kReturnsListBase = 28;  // the card's documents, sales and purchases
constexpr int16_t kWordSalesAmount = 21, kWordPurchasesAmount = 20;  // of 'STR#' 20008

// Any ledger other than purchases falls on side 0, so the result is always a valid index into
// Returns.
int16_t Side(int16_t ledger) { return ledger == kPurchasesLedger ? 1 : 0; }
// Needs the purchase window's kind to follow the sales one directly;
// RefreshReturnsAllocationsOfCurrent relies on the same order to turn a kind back into a ledger.
int16_t KindOf(int16_t ledger) { return int16_t(SalesSettleReturnsWindow + Side(ledger)); }

void DisposeEntry(int16_t ledger) {
    ReturnEntry& r = Returns[Side(ledger)];
    DisposeTransactionHeader(&r.header);
    DisposeAndClear(&r.lines);
    DisposeAndClear(&r.rows);
}

// The settlement's amount: on the debit side of a sales application and
// a purchase refund, on the credit side of the other two.
void PutAmount(int16_t ledger, double amount) {
    PostingLine* l = ReturnLinesOf(ledger);
    // Mode and side are both 0 or 1, and the amount is a debit when they agree: a sales
    // application compares 0 with 0, a purchase refund 1 with 1. A sales refund compares 1 with 0
    // and becomes a credit.
    bool debit = RefundMode[Side(ledger)] == Side(ledger);
    l->debit = debit ? amount : 0;
    l->credit = debit ? 0 : amount;
}

double Amount(int16_t ledger) {
    const PostingLine* l = ReturnLinesOf(ledger);
    if (l == nullptr) return 0;
    // PutAmount fills one side and zeroes the other, so whichever side is not zero holds the
    // amount.
    return l->credit != 0 ? l->credit : l->debit;
}

// Needs r.credit, RefundMode and ReturnsCard set for this side beforehand. The header and line of
// an earlier choice are freed first, so a second choice replaces them.
void BuildReturnTransaction(int16_t ledger) {
    int16_t side = Side(ledger);
    ReturnEntry& r = Returns[side];
    bool refund = RefundMode[side] != 0, sale = ledger == kSalesLedger;
    DisposeTransactionHeader(&r.header);
    DisposeAndClear(&r.lines);
    double due = StoredDouble(kInvoicesTable, r.credit, InvoiceAt::kBalanceDue);
    // A sales credit has a negative balance due, so -120.00 gives 120.00; a purchase's balance is
    // taken with the sign it has.
    r.creditAmount = Round2(sale ? -due : due);
    NewClearedHandle(&r.header, int32_t(sizeof(TransactionHeader)));
    NewClearedHandle(&r.lines, int32_t(sizeof(PostingLine)));
    TransactionHeader* h = ReturnHeaderOf(ledger);
    h->journalCode = refund ? int16_t(kCashJournal) : ledger;
    // A refund has nothing to spread over rows, and the zero lets it pass RecordReturn's test for
    // unapplied money.
    r.unapplied = refund ? 0 : r.creditAmount;
    r.extra = 0;
    h->sourceKind = KindOf(ledger);
    h->date = ReturnDate;
    h->period13 = ReturnPeriod13;

    char memo[256], piece[256];
    GetCardName(ReturnsCard[side], memo);
    GetIndString(piece, kReturnMessages, sale ? kReturnWordSaleCredit : kReturnWordPurchaseCredit);
    ConcatString(memo, piece, memo);
    StoredText(kInvoicesTable, r.credit, InvoiceAt::kNumber, InvoiceAt::kNumberRoom, piece);
    ConcatString(memo, piece, memo);
    h->memo = NewStringHandle(memo);

    PostingLine* l = ReturnLinesOf(ledger);
    if (refund) {
        l->print = sale ? 1 : 0;
        if (sale) {
            GetCardNameAndAddress(ReturnsCard[side], piece);
            h->secondText = NewStringHandle(piece);
            l->printed = ReturnChequePrintedDefault;
        }
    } else {
        l->card = ReturnsCard[side];
        l->cardSlot = 1;
        l->invoice = r.credit;
        l->invoiceSlot = kReturnsSlot;
    }
    PutAmount(ledger, r.creditAmount);
    // A cheque is numbered from its bank account, whose last number is set when the refund is
    // recorded. The other settlements take a number from their journal, which ReleaseReturn hands
    // back if it goes unused.
    if (refund && sale) {
        GetNextChequeNumber(LinkedAccount(AllocationAccountsOf(ledger).bank), piece);
        CopyStringMax(piece, h->reference, 8);
    } else {
        NextDocumentNumber(refund ? int16_t(kCashJournal) : ledger, h->reference);
    }
    ReturnsFlag[side] = RefundMode[side];
    r.currentRow = 0;
}

// A refund as it posts: the first line on the refund's bank account and a
// second that settles the credit on the card's account, its sides those
// of the first exchanged.
void MakeRefundLines(int16_t ledger, Handle* lines) {
    int16_t side = Side(ledger);
    const AllocationAccounts& a = AllocationAccountsOf(ledger);
    reinterpret_cast<PostingLine*>(*lines)->account = LinkedAccount(a.bank);
    // Copied by value because resizing may move the block; for the same reason the second line is
    // addressed after SetHandleSize.
    PostingLine first = *reinterpret_cast<PostingLine*>(*lines);
    SetHandleSize(lines, int32_t(sizeof(PostingLine)) * 2);
    PostingLine& back = reinterpret_cast<PostingLine*>(*lines)[1];
    std::memset(&back, 0, sizeof back);
    back.account = LinkedAccount(a.cardAccount);
    back.card = ReturnsCard[side];
    back.cardSlot = 1;
    back.invoice = Returns[side].credit;
    back.invoiceSlot = kReturnsSlot;
    // For a sales refund of 50.00 the bank line carries a credit of 50.00 and this line a debit of
    // 50.00, so the two balance.
    back.debit = first.credit;
    back.credit = first.debit;
}

bool CardHasDocuments(int16_t card) {
    // The card record keeps a two-byte head for each status, and one that is not zero is enough.
    for (int16_t status : {kInvoiceNotPosted, kInvoiceOpen, kInvoiceClosed}) {
        if (StoredWord(kCardsTable, card, CardInvoicesAt::kHeads + 2 * status) != 0) return true;
    }
    return false;
}

}  // namespace

// Null while the ledger holds no header, which callers use as their test. The pointer leads
// straight into the handle's block, so it must be fetched again after the header is rebuilt or
// released.
TransactionHeader* ReturnHeaderOf(int16_t ledger) {
    return reinterpret_cast<TransactionHeader*>(Returns[Side(ledger)].header);
}
PostingLine* ReturnLinesOf(int16_t ledger) { return reinterpret_cast<PostingLine*>(Returns[Side(ledger)].lines); }

void ChooseReturnCredit(int16_t ledger, int16_t value) {
    int16_t side = Side(ledger);
    ReturnEntry& r = Returns[side];
    if (value == 0) {
        PostDeferred(QueueClose, KindOf(ledger));
        return;
    }
    // The sign carries the mode: 37 applies record 37, and -37 refunds the same record.
    r.credit = int16_t(value < 0 ? -value : value);
    RefundMode[side] = value < 0 ? 1 : 0;
    ReturnsCard[side] = StoredWord(kInvoicesTable, r.credit, InvoiceAt::kCard);
    DisposeAndClear(&r.rows);
    NewClearedHandle(&r.rows, 0);
    BuildReturnTransaction(ledger);
    if (RefundMode[side]) return;
    PostDeferred(QueueListChanged, kReturnsListBase + side);
    if (AllocatesAutomatically()) {
        // The card's documents were listed before the card was known: the
        // list is built again for it before the credit is spread.
        if (Modules.BuildList != nullptr) Modules.BuildList(int16_t(kReturnsListBase + side));
        RefreshReturnRows(ledger);
    }
    // A card without documents is only reported; the settlement just built stays in place.
    if (!CardHasDocuments(ReturnsCard[side])) {
        MessageAlertInd(kReturnMessages, ledger == kSalesLedger ? kReturnNoSales : kReturnNoPurchases);
    } else if (AllocatesAutomatically() && r.unapplied != 0) {
        AllocateAutomatically(ledger, &r.unapplied, &r.extra, r.rows);
    }
}

void SetReturnAmount(int16_t ledger, double amount) {
    int16_t side = Side(ledger);
    ReturnEntry& r = Returns[side];
    if (r.lines == nullptr) return;
    amount = Round2(amount);
    // Too large an amount is cut to the limit after the alert: 120.00 against a credit of 100.00
    // goes on as 100.00.
    if (amount > r.creditAmount) {
        char word[256];
        GetIndString(word, kAllocationMessages, ledger == kSalesLedger ? kWordSalesAmount : kWordPurchasesAmount);
        MessageAlertParam(word, "", "", "", kAllocationMessages, kAllocOverAmountLimit);
        amount = r.creditAmount;
    }
    double old = Amount(ledger);
    // Leaving before the flag is set keeps the same amount, entered again, from counting as a
    // change.
    if (amount == old) return;
    ReturnsFlag[side] = 1;
    if (!RefundMode[side]) {
        // With 100.00 settled and 40.00 unapplied, lowering the amount to 80.00 leaves 40 - 100 +
        // 80 = 20.00. Lowering it to 50.00 gives -10.00, and rows must be reduced before
        // recording.
        r.unapplied = Round2(r.unapplied - old + amount);
        if (AllocatesAutomatically() && r.unapplied != 0) AllocateAutomatically(ledger, &r.unapplied, &r.extra, r.rows);
    }
    PutAmount(ledger, amount);
}

void SetReturnRowApplied(int16_t ledger, int16_t row, double amount) {
    ReturnEntry& r = Returns[Side(ledger)];
    if (row < 0 || row >= AllocationRowCount(r.rows)) return;
    AllocationRow& a = AllocationRowsOf(r.rows)[row];
    amount = Round2(amount < 0 ? 0 : amount);
    if (amount == a.RowAppliedAmount) return;
    ReturnsFlag[Side(ledger)] = 1;
    // The row's old amount returns to the remainder before the new one is taken: with 30.00
    // unapplied, raising a row from 20.00 to 45.00 leaves 5.00.
    r.unapplied = Round2(r.unapplied + a.RowAppliedAmount - amount);
    a.RowAppliedAmount = amount;
}

void RefreshReturnRows(int16_t ledger) {
    int16_t side = Side(ledger);
    if (RefundMode[side]) return;
    int16_t list = int16_t(kReturnsListBase + side);
    if (Modules.ListIsBuilt != nullptr && Modules.BuildList != nullptr && !Modules.ListIsBuilt(list)) {
        Modules.BuildList(list);
    }
    // The remainder is passed by address, so the rebuild can adjust it together with the rows.
    RebuildAllocationRows(&Returns[side].rows, list, &Returns[side].unapplied);
}

void RefreshReturnsAllocationsOfCurrent() {
    int16_t kind = CurrentWindowIndex >= 0 ? WindowTable[CurrentWindowIndex].windowKind : int16_t(0);
    if (kind == SalesSettleReturnsWindow || kind == PurchaseSettleReturnsWindow) {
        RefreshReturnRows(int16_t(kind - SalesSettleReturnsWindow));
    }
}

void RecordReturn(int16_t ledger) {
    int16_t side = Side(ledger);
    ReturnEntry& r = Returns[side];
    int16_t state = ReturnsState[side];
    // States 2 and 3 are already posted and must not be posted again. A null header means that
    // nothing was built, or that it was recorded and freed.
    if ((state != 0 && state != 4) || r.header == nullptr) return;
    // A negative remainder is refused as well, since the rows then take more than the amount
    // settled.
    if (r.unapplied != 0) {
        MessageAlertInd(kReturnMessages, kReturnUnapplied);
        AbortFlag = 1;
        return;
    }
    if (Amount(ledger) == 0) {
        MessageAlertInd(kReturnMessages, ledger == kSalesLedger ? kReturnNoAmount : kReturnNoRefundAmount);
        AbortFlag = 1;
        return;
    }
    const AllocationAccounts& a = AllocationAccountsOf(ledger);
    bool refund = RefundMode[side] != 0;
    int16_t bank = LinkedAccount(a.bank);
    // A reversal posts lines already prepared, so this check is for new settlements. An
    // application uses no bank account and passes -1 in its place.
    if (state == 0) {
        CheckAllocationLinkedAccounts(r.rows, r.extra, ledger, refund ? bank : int16_t(-1));
        if (AbortFlag) return;
    }
    TransactionHeader* h = ReturnHeaderOf(ledger);
    CheckDateLimits(h->date, h->period13 != 0);
    if (AbortFlag) return;
    if (state == 4) {
        if (r.reversedDiscount != 0) DiscountNotice(ledger, r.reversedDiscount);
        ExtraAmountNotice(r.extra, h->journalCode, ledger);
        PostTransaction(h, r.lines);
    } else if (refund) {
        MakeRefundLines(ledger, &r.lines);
        if (ledger == kSalesLedger) SetLastChequeNumber(bank, h->reference);
        PostTransaction(h, r.lines);
        // After a failed posting the second line is cut off again, so the window goes back to
        // editing the single line and a retry starts from it.
        if (AbortFlag) SetHandleSize(&r.lines, int32_t(sizeof(PostingLine)));
    } else {
        ReturnLinesOf(ledger)->account = LinkedAccount(a.cardAccount);
        RecordAllocation(ledger, r.rows, r.extra, h, &r.lines, ReturnsCard[side], kReturnsSlot);
    }
    if (AbortFlag) return;
    // With the header gone, the ReleaseReturn that follows on closing finds no reference to hand
    // back; the number now belongs to a posted transaction.
    DisposeTransactionHeader(&r.header);
    DisposeAndClear(&r.lines);
    PostDeferred(QueueClose, KindOf(ledger));
    ReturnsFlag[side] = 0;
    // Loading the settlement replaced the shared date with its own, so the date kept for new
    // settlements is put back.
    if (state == 4) {
        ReturnDate = r.savedDate;
        ReturnPeriod13 = r.savedPeriod13;
        ReturnsState[side] = 0;
    }
}

void RecapReturn(int16_t ledger) {
    int16_t side = Side(ledger);
    ReturnEntry& r = Returns[side];
    bool recorded = ReturnsState[side] != 0;
    if (recorded || !RefundMode[side]) {
        RecapAllocation(ledger, recorded, r.rows, r.extra, ReturnHeaderOf(ledger), r.lines,
                        LinkedAccount(AllocationAccountsOf(ledger).cardAccount), ReturnsCard[side], kReturnsSlot);
        return;
    }
    if (r.header == nullptr || r.lines == nullptr || AddRecapLines == nullptr) return;
    // A refund's copy takes the bank line and the line settling the credit.
    TransactionHeader copy = *ReturnHeaderOf(ledger);
    // The struct copy shares the original's string handles; clearing them leaves those texts to
    // r.header alone.
    copy.memo = copy.secondText = nullptr;
    Handle lines = r.lines;
    // HandToHand puts a duplicate in place of the handle, so MakeRefundLines can grow it while
    // r.lines keeps its single line.
    HandToHand(&lines);
    MakeRefundLines(ledger, &lines);
    AddRecapLines(&copy, lines);
    DisposHandle(lines);
}

void LoadRecordedReturn(int16_t ledger, int16_t line) {
    int16_t side = Side(ledger);
    // Must come before the date is saved: if a recorded settlement is still loaded, releasing it
    // restores the user's date and empties the entry, saved date included.
    ReleaseReturn(ledger);
    ReturnEntry& r = Returns[side];
    r.savedDate = ReturnDate;
    r.savedPeriod13 = ReturnPeriod13;
    r.firstLine = FirstLineOfTransaction(line);
    ReadTransaction(r.firstLine, &r.header, &r.lines);
    NewClearedHandle(&r.rows, 0);
    // Both of the first two lines are read below. On failure the entry is emptied before the
    // shared date is touched, and the state stays 0 as ReleaseReturn left it.
    if (r.header == nullptr || PostingLineCount(r.lines) < 2) {
        DisposeEntry(ledger);
        r = ReturnEntry{};
        return;
    }
    ReturnDate = ReturnHeaderOf(ledger)->date;
    ReturnPeriod13 = ReturnHeaderOf(ledger)->period13;
    const PostingLine first = ReturnLinesOf(ledger)[0], second = ReturnLinesOf(ledger)[1];
    if (first.invoice == 0) {
        // A refund's first line is the bank's; its second settles the credit.
        RefundMode[side] = second.invoiceSlot == kReturnsSlot ? 1 : 0;
        ReturnsCard[side] = second.card;
        r.credit = second.invoice;
    } else {
        RefundMode[side] = 0;
        ReturnsCard[side] = first.card;
        r.credit = first.invoice;
        int16_t card = first.card;
        ReadAllocationRows(ledger, r.lines, &r.rows, &r.extra, &card);
    }
    // This is the credit's balance as it stands now, not the amount this settlement took from it.
    double due = StoredDouble(kInvoicesTable, r.credit, InvoiceAt::kBalanceDue);
    r.creditAmount = Round2(ledger == kSalesLedger ? -due : due);
    bool changeable = IsRecordChangeable(kJournalLinesTable, r.firstLine);
    ReturnsState[side] = changeable ? 2 : 3;
    if (changeable) WarnIfReconciled(1, r.firstLine);
    ReturnsFlag[side] = 0;
    r.currentRow = 0;
}

void EraseReturn(int16_t ledger) {
    int16_t side = Side(ledger);
    ReturnEntry& r = Returns[side];
    switch (ReturnsState[side]) {
    case 2:
        // A refusal leaves the entry and its state as they were.
        if (!CanTakeBackAllocation(ledger, r.firstLine, r.lines)) return;
        // An applied credit's discounts and extra amount were posted with
        // it and go with it.
        DeleteRecordedAllocation(r.firstLine);
        r.firstLine = 0;
        PostDeferred(QueueClose, KindOf(ledger));
        ReleaseReturn(ledger);
        return;
    case 3:
        if (!CanTakeBackAllocation(ledger, r.firstLine, r.lines)) return;
        BuildAllocationReversal(ledger, ReturnHeaderOf(ledger), r.lines, r.rows, ReturnsCard[side], &r.reversedDiscount);
        // The extra amount is turned round with the rest, 5.00 becoming -5.00, and state 4 then
        // lets RecordReturn post the reversal.
        r.extra = Round2(-r.extra);
        ReturnsState[side] = 4;
        ReturnsFlag[side] = 1;
        r.currentRow = 0;
        return;
    // A new settlement or a prepared reversal has posted nothing, so releasing it is enough.
    default:
        PostDeferred(QueueClose, KindOf(ledger));
        ReleaseReturn(ledger);
        return;
    }
}

void ReleaseReturn(int16_t ledger) {
    int16_t side = Side(ledger);
    ReturnEntry& r = Returns[side];
    TransactionHeader* h = ReturnHeaderOf(ledger);
    int16_t state = ReturnsState[side];
    // Only a number drawn for something never posted goes back, so states 2 and 3 keep theirs. A
    // line marked for printing is left out because a new cheque's number came from the bank
    // account.
    if (h != nullptr && h->reference[0] != 0 && (state == 0 || state == 4) && !ReturnLinesOf(ledger)->print) {
        ReturnDocumentNumber(h->journalCode, h->reference);
    }
    // Has to happen before the entry is reset below, which wipes the saved date.
    if (state >= 2) {
        ReturnDate = r.savedDate;
        ReturnPeriod13 = r.savedPeriod13;
    }
    DisposeEntry(ledger);
    r = ReturnEntry{};
    RefundMode[side] = 0;
    ReturnsCard[side] = 0;
    ReturnsState[side] = 0;
    ReturnsFlag[side] = 0;
    PostDeferred(QueueListChanged, kReturnsListBase + side);
}

// Unlike ReleaseReturn, this hands no number back and queues no list change.
void DisposeReturns() {
    for (int16_t ledger = 0; ledger < 2; ++ledger) DisposeEntry(ledger);
}
