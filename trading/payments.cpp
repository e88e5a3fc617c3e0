// payments.cpp -- the payment of Apply Payments and Make Payments: its
// card, amount, allocation, recording, reopening, deletion and reversal.
#include "trading/payments.h"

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
#include "trading/ageing.h"
#include "trading/allocation.h"
#include "trading/returns.h"
#include "trading/salerecord.h"
#include "trading/sales.h"
#include "trading/store.h"
#include "trading/trading.h"

// The entry of each ledger, 0 for receipts and 1 for supplier payments, while its state, card,
// account and date live in globals beside it. A payment starts in ResetPayment, takes its card
// from SetPaymentCard, has its money spread by the setters and is posted by RecordPayment;
// LoadRecordedPayment and ErasePayment bring back, delete or reverse one already posted. The
// setters keep unapplied equal to the amount less the applied rows less the extra amount, and a
// payment records only when it is zero. Code that ends a payment must give back the reference and
// the date before it changes the state or frees the header.
PaymentEntry Payments[2] = {};
uint8_t PaymentChequePrintedDefault = 0;

namespace {

constexpr int16_t kPaymentsListBase = 24;  // CustomerOpenSalesList, SupplierOpenPurchasesList

// Every value but kPurchasesLedger gives 0, so the index stays inside the two-element arrays.
int16_t Side(int16_t ledger) { return ledger == kPurchasesLedger ? 1 : 0; }
// Relies on the two payment window kinds being consecutive; RefreshPaymentAllocationsOfCurrent
// subtracts the same base to get the ledger back.
int16_t KindOf(int16_t ledger) { return int16_t(ApplyPaymentsWindow + Side(ledger)); }

// The reference of a receipt, and of any reversal, was drawn from the
// journal's numbering and goes back when it is not recorded; a cheque
// number reserves nothing.
void GiveReferenceBack(int16_t ledger) {
    // Reads both the header and the state, so it must run before DisposeEntry and before
    // PaymentsState is changed. A blank reference means none was drawn.
    TransactionHeader* h = PaymentHeaderOf(ledger);
    if (h == nullptr || h->reference[0] == 0) return;
    int16_t state = PaymentsState[Side(ledger)];
    if ((state == kPaymentNew && ledger == kSalesLedger) || state == kPaymentReversal) {
        ReturnDocumentNumber(h->journalCode, h->reference);
    }
}

void RestoreSavedDate(int16_t ledger) {
    // States 2, 3 and 4 have put the recorded payment's date in the payment date global, and this
    // puts the user's own date back. It does nothing once the state is 0, so callers run it before
    // they reset the state.
    PaymentEntry& p = Payments[Side(ledger)];
    int16_t state = PaymentsState[Side(ledger)];
    if (state >= kPaymentRecorded) {
        *PaymentDateOf(ledger) = p.savedDate;
        PaymentPeriod13 = p.savedPeriod13;
    }
}

void DisposeEntry(int16_t ledger) {
    PaymentEntry& p = Payments[Side(ledger)];
    // Frees the three handles only; amounts, state and card stay as they were and are for the
    // caller to reset.
    DisposeTransactionHeader(&p.header);
    DisposeAndClear(&p.lines);
    DisposeAndClear(&p.rows);
}

int16_t BankAccountFor(int16_t ledger) {
    // A receipt goes to the linked bank account of the sales ledger; a supplier payment comes from
    // the account chosen in the window.
    return ledger == kSalesLedger ? LinkedAccount(AllocationAccountsOf(ledger).bank) : PaymentAccount;
}

}  // namespace

TransactionHeader* PaymentHeaderOf(int16_t ledger) {
    // The handle itself is cast to the pointer, so the result must be fetched again after the
    // handle is replaced.
    return reinterpret_cast<TransactionHeader*>(Payments[Side(ledger)].header);
}
PostingLine* PaymentLinesOf(int16_t ledger) { return reinterpret_cast<PostingLine*>(Payments[Side(ledger)].lines); }
Date* PaymentDateOf(int16_t ledger) { return ledger == kSalesLedger ? &SalesPaymentDate : &PurchasePaymentDate; }

double PaymentAmount(int16_t ledger) {
    const PostingLine* l = PaymentLinesOf(ledger);
    if (l == nullptr) return 0;
    // Takes whichever side is filled rather than asking the ledger, so one function serves
    // receipts and payments. Without lines the amount is 0.
    return l->credit != 0 ? l->credit : l->debit;
}

void ResetPayment(int16_t ledger) {
    PaymentEntry& p = Payments[Side(ledger)];
    DisposeTransactionHeader(&p.header);
    DisposeAndClear(&p.lines);
    NewClearedHandle(&p.header, int32_t(sizeof(TransactionHeader)));
    TransactionHeader* h = PaymentHeaderOf(ledger);
    h->journalCode = kCashJournal;
    h->sourceKind = KindOf(ledger);
    NewClearedHandle(&p.lines, int32_t(sizeof(PostingLine)));
    if (ledger == kPurchasesLedger) {
        PaymentLinesOf(ledger)->print = 1;
        PaymentLinesOf(ledger)->printed = PaymentChequePrintedDefault;
    }
    p.changed = 0;
    p.extra = 0;
    // In state 0 with a card still set, this drops the rows and works out unapplied again from the
    // amount and the extra amount. Both must be zero by now, so that it comes to 0 - 0 = 0. With
    // no card set it returns at once and leaves rows and unapplied alone.
    SetPaymentCard(ledger, 0, false);
    p.currentRow = 0;
}

void ReleasePayment(int16_t ledger) {
    int16_t side = Side(ledger);
    PaymentEntry& p = Payments[side];
    // The reference and the date go back first, while the header and the old state are still there
    // to be read.
    GiveReferenceBack(ledger);
    RestoreSavedDate(ledger);
    DisposeEntry(ledger);
    p = PaymentEntry{};
    PaymentCard[side] = 0;
    if (ledger == kPurchasesLedger) PaymentAccount = 0;
    PaymentsState[side] = kPaymentNew;
    PostDeferred(QueueListChanged, kPaymentsListBase + side);
}

void DisposePayments() {
    for (int16_t ledger = 0; ledger < 2; ++ledger) DisposeEntry(ledger);
}

void SetPaymentCard(int16_t ledger, int16_t card, bool warn) {
    int16_t side = Side(ledger);
    PaymentEntry& p = Payments[side];
    // Choosing the same card again keeps its allocations and does not repeat the warning.
    if (card == PaymentCard[side]) return;
    TransactionHeader* h = PaymentHeaderOf(ledger);
    bool isNew = PaymentsState[side] == kPaymentNew;
    // A number is drawn only while the reference is blank, so changing from one card to another
    // keeps the number already taken.
    if (isNew && h != nullptr && card != 0 && h->reference[0] == 0) {
        if (ledger == kSalesLedger) {
            NextDocumentNumber(kCashJournal, h->reference);
        } else {
            char cheque[256];
            GetNextChequeNumber(PaymentAccount, cheque);
            CopyStringMax(cheque, h->reference, 8);
        }
        h->date = *PaymentDateOf(ledger);
        h->period13 = PaymentPeriod13;
    }
    if (isNew && h != nullptr) {
        char text[256];
        if (ledger == kPurchasesLedger) {
            DisposeAndClear(&h->secondText);
            if (card != 0) {
                GetCardNameAndAddress(card, text);
                h->secondText = NewStringHandle(text);
            }
        }
        DisposeAndClear(&h->memo);
        if (card != 0) {
            GetIndString(text, kPaymentMessages, kPaymentMemo);
            char name[256];
            GetCardNameFirstLast(card, name);
            ConcatString(text, name, text);
            h->memo = NewStringHandle(text);
        }
        // PaymentCard still holds the former card here. Its rows are about to go, so their money
        // becomes unapplied again: with an amount of 500, 300 on rows and 50 extra, unapplied goes
        // from 150 to 450. A first card has no rows to undo and needs no change.
        if (PaymentCard[side] != 0) p.unapplied = Round2(PaymentAmount(ledger) - p.extra);
        DisposeAndClear(&p.rows);
        NewClearedHandle(&p.rows, 0);
        PostDeferred(QueueListChanged, kPaymentsListBase + side);
    }
    PaymentCard[side] = card;
    if (warn && card != 0) {
        bool none = true;
        // The card record holds one word per status, two bytes apart, heading its documents of
        // that status. The alert comes only when all three are zero; the card is set either way.
        for (int16_t status : {kInvoiceNotPosted, kInvoiceOpen, kInvoiceClosed}) {
            if (StoredWord(kCardsTable, card, CardInvoicesAt::kHeads + 2 * status) != 0) none = false;
        }
        if (none) {
            char who[256];
            GetIndString(who, kPaymentMessages, ledger == kSalesLedger ? kPaymentWordCustomer : kPaymentWordSupplier);
            MessageAlertParam(who, "", "", "", kPaymentMessages, kPaymentNoDocuments);
        }
    }
}

void SetPayFromAccount(int16_t account) {
    PaymentAccount = account;
    TransactionHeader* h = PaymentHeaderOf(kPurchasesLedger);
    // Without a card there is no number to replace yet: SetPaymentCard will take one from the
    // account just stored. Recorded payments and reversals keep their reference.
    if (h == nullptr || PaymentsState[1] != kPaymentNew || PaymentCard[1] == 0) return;
    char cheque[256];
    GetNextChequeNumber(account, cheque);
    CopyStringMax(cheque, h->reference, 8);
    Payments[1].changed = 1;
}

void SetPaymentAmount(int16_t ledger, double amount) {
    PaymentEntry& p = Payments[Side(ledger)];
    PostingLine* l = PaymentLinesOf(ledger);
    if (l == nullptr) return;
    amount = Round2(amount);
    double old = PaymentAmount(ledger);
    if (amount == old) return;
    p.changed = 1;
    // Only the difference moves: with 30 unapplied, raising the amount from 100 to 150 gives 30 -
    // 100 + 150 = 80. Automatic allocation then works on this new figure.
    p.unapplied = Round2(p.unapplied - old + amount);
    if (AllocatesAutomatically() && p.unapplied != 0) AllocateAutomatically(ledger, &p.unapplied, &p.extra, p.rows);
    l = PaymentLinesOf(ledger);
    // The other side is zeroed, because PaymentAmount looks at the credit first and would return a
    // credit left behind.
    l->debit = ledger == kSalesLedger ? amount : 0;
    l->credit = ledger == kSalesLedger ? 0 : amount;
}

void SetRowApplied(int16_t ledger, int16_t row, double amount) {
    PaymentEntry& p = Payments[Side(ledger)];
    if (row < 0 || row >= AllocationRowCount(p.rows)) return;
    AllocationRow& r = AllocationRowsOf(p.rows)[row];
    amount = Round2(amount < 0 ? 0 : amount);
    if (amount == r.RowAppliedAmount) return;
    p.changed = 1;
    // The row's old amount returns to the pool before the new one is taken: with 20 unapplied,
    // raising a row from 50 to 70 leaves 20 + 50 - 70 = 0. The result may go below zero, which
    // RecordPayment refuses just as it refuses money left over.
    p.unapplied = Round2(p.unapplied + r.RowAppliedAmount - amount);
    r.RowAppliedAmount = amount;
}

void SetPaymentExtra(int16_t ledger, double amount) {
    PaymentEntry& p = Payments[Side(ledger)];
    amount = Round2(amount < 0 ? 0 : amount);
    if (amount == p.extra) return;
    p.changed = 1;
    // Works as for a row: the old extra amount comes back and the new one is taken out.
    p.unapplied = Round2(p.unapplied + p.extra - amount);
    p.extra = amount;
}

void SetPaymentDate(int16_t ledger, Date date, uint8_t period13) {
    PaymentEntry& p = Payments[Side(ledger)];
    TransactionHeader* h = PaymentHeaderOf(ledger);
    // Compared before the globals are overwritten, or no change would ever be seen. The header is
    // stamped even when nothing changed; only the discounts wait for a real change, and the
    // applied amounts stay as entered.
    bool changed = *PaymentDateOf(ledger) != date || PaymentPeriod13 != period13;
    *PaymentDateOf(ledger) = date;
    PaymentPeriod13 = period13;
    if (h != nullptr) {
        h->date = date;
        h->period13 = period13;
    }
    if (!changed) return;
    int16_t n = AllocationRowCount(p.rows);
    for (int16_t i = 0; i < n; ++i) {
        AllocationRow& r = AllocationRowsOf(p.rows)[i];
        r.RowDiscount = DiscountAvailable(r.RowInvoice);
    }
}

void RefreshPaymentRows(int16_t ledger) {
    int16_t list = int16_t(kPaymentsListBase + Side(ledger));
    if (Modules.ListIsBuilt != nullptr && Modules.BuildList != nullptr && !Modules.ListIsBuilt(list)) {
        Modules.BuildList(list);
    }
    PaymentEntry& p = Payments[Side(ledger)];
    // Unapplied is passed by address so that the rebuild can adjust it along with the rows.
    RebuildAllocationRows(&p.rows, list, &p.unapplied);
}

void RefreshPaymentAllocationsOfCurrent() {
    int16_t kind = CurrentWindowIndex >= 0 ? WindowTable[CurrentWindowIndex].windowKind : int16_t(0);
    if (kind == ApplyPaymentsWindow || kind == MakePaymentsWindow) RefreshPaymentRows(int16_t(kind - ApplyPaymentsWindow));
}

void RecordPayment(int16_t ledger) {
    int16_t side = Side(ledger);
    PaymentEntry& p = Payments[side];
    int16_t state = PaymentsState[side];
    // Recorded and locked payments return without an alert and without setting AbortFlag; the
    // refusals below set it, so a caller can tell that nothing was posted.
    if (state != kPaymentNew && state != kPaymentReversal) return;
    if (PaymentCard[side] == 0 || p.header == nullptr) {
        AbortFlag = 1;
        return;
    }
    // An exact comparison with zero works because each change to unapplied is rounded with Round2.
    if (p.unapplied != 0) {
        MessageAlertInd(kPaymentMessages, kPaymentUnapplied);
        AbortFlag = 1;
        return;
    }
    if (PaymentAmount(ledger) == 0) {
        MessageAlertInd(kPaymentMessages, kPaymentNoAmount);
        AbortFlag = 1;
        return;
    }
    int16_t bank = BankAccountFor(ledger);
    if (state == kPaymentNew) {
        CheckAllocationLinkedAccounts(p.rows, p.extra, ledger, bank);
        if (AbortFlag) return;
    }
    TransactionHeader* h = PaymentHeaderOf(ledger);
    // The checks report through AbortFlag, which is not cleared here, so a flag already set on
    // entry also stops the recording.
    CheckDateLimits(h->date, h->period13 != 0);
    if (AbortFlag) return;
    if (state == kPaymentReversal) {
        if (p.reversedDiscount != 0) DiscountNotice(ledger, p.reversedDiscount);
        ExtraAmountNotice(p.extra, h->journalCode, ledger);
        // The lines of a reversal were prepared by ErasePayment and are posted as they stand, with
        // no new allocation.
        PostTransaction(h, p.lines);
    } else {
        // The bank line of a new payment gets its account only now, so a later choice of account
        // still counts.
        PaymentLinesOf(ledger)->account = bank;
        RecordAllocation(ledger, p.rows, p.extra, h, &p.lines, PaymentCard[side], kPaymentsSlot);
    }
    if (AbortFlag) return;
    // Must come before the state becomes 0, or the date of a reversed payment would stay as the
    // user's payment date. The reference is not given back, since the posted entry now uses it.
    RestoreSavedDate(ledger);
    PaymentsState[side] = kPaymentNew;
    p.firstLine = 0;
    p.reversedDiscount = 0;
    // LoadRecordedPayment sets this flag, so the window closes after a reversal, while after a new
    // payment it stays open for the next one.
    if (p.closeAfterRecording) PostDeferred(QueueClose, KindOf(ledger));
    p.closeAfterRecording = 0;
    DisposeAndClear(&p.rows);
    NewClearedHandle(&p.rows, 0);
    p.unapplied = 0;
    ResetPayment(ledger);
}

void LoadRecordedPayment(int16_t ledger, int16_t line) {
    int16_t side = Side(ledger);
    PaymentEntry& p = Payments[side];
    GiveReferenceBack(ledger);
    RestoreSavedDate(ledger);
    DisposeEntry(ledger);
    p.unapplied = 0;
    p.extra = 0;
    p.reversedDiscount = 0;
    NewClearedHandle(&p.rows, 0);
    // Any line of the transaction will do; the search goes back to its first one.
    p.firstLine = FirstLineOfTransaction(line);
    ReadTransaction(p.firstLine, &p.header, &p.lines);
    if (p.header == nullptr) {
        ResetPayment(ledger);
        return;
    }
    int16_t card = 0;
    ReadAllocationRows(ledger, p.lines, &p.rows, &p.extra, &card);
    if (ledger == kPurchasesLedger) PaymentAccount = PaymentLinesOf(ledger)->account;
    // RestoreSavedDate has already run above, so going from one recorded payment straight to
    // another saves the user's own date and not that of the payment shown before.
    p.savedDate = *PaymentDateOf(ledger);
    p.savedPeriod13 = PaymentPeriod13;
    *PaymentDateOf(ledger) = PaymentHeaderOf(ledger)->date;
    PaymentPeriod13 = PaymentHeaderOf(ledger)->period13;
    bool changeable = IsRecordChangeable(kJournalLinesTable, p.firstLine);
    PaymentsState[side] = changeable ? kPaymentRecorded : kPaymentLocked;
    if (changeable) WarnIfReconciled(1, p.firstLine);
    PaymentCard[side] = card;
    p.changed = 0;
    p.closeAfterRecording = 1;
    p.currentRow = 0;
}

void ErasePayment(int16_t ledger) {
    int16_t side = Side(ledger);
    PaymentEntry& p = Payments[side];
    switch (PaymentsState[side]) {
    case kPaymentRecorded:
        // A refusal leaves the payment, its state and the window as they were.
        if (!CanTakeBackAllocation(ledger, p.firstLine, p.lines)) return;
        // The discounts and the extra amount were posted for this money;
        // they go with it, so the documents owe again what they owed.
        DeleteRecordedAllocation(p.firstLine);
        p.firstLine = 0;
        PostDeferred(QueueClose, KindOf(ledger));
        // The state is still kPaymentRecorded, so the user's date is restored but the reference is
        // not returned to the numbering.
        ReleasePayment(ledger);
        return;
    case kPaymentLocked:
        if (!CanTakeBackAllocation(ledger, p.firstLine, p.lines)) return;
        BuildAllocationReversal(ledger, PaymentHeaderOf(ledger), p.lines, p.rows, PaymentCard[side],
                                &p.reversedDiscount);
        // The extra amount is turned round with the rest, 25 becoming -25. Nothing is posted until
        // RecordPayment runs, and the saved date is kept because state 4 still counts as a
        // recorded payment there.
        p.extra = Round2(-p.extra);
        PaymentsState[side] = kPaymentReversal;
        p.changed = 1;
        p.currentRow = 0;
        return;
    default: {
        // Covers a new payment and a prepared reversal, neither of them posted, so a drawn number
        // can go back. The window stays open with an empty payment.
        GiveReferenceBack(ledger);
        RestoreSavedDate(ledger);
        PaymentsState[side] = kPaymentNew;
        p.firstLine = 0;
        TransactionHeader* h = PaymentHeaderOf(ledger);
        if (h != nullptr) h->reference[0] = 0;
        DisposeAndClear(&p.rows);
        NewClearedHandle(&p.rows, 0);
        p.unapplied = 0;
        ResetPayment(ledger);
        return;
    }
    }
}

void RecapPayment(int16_t ledger) {
    int16_t side = Side(ledger);
    PaymentEntry& p = Payments[side];
    // The bank account is passed separately because the line of a new payment does not carry it
    // before recording.
    RecapAllocation(ledger, PaymentsState[side] != kPaymentNew, p.rows, p.extra, PaymentHeaderOf(ledger), p.lines,
                    BankAccountFor(ledger), PaymentCard[side], kPaymentsSlot);
}

namespace {

// What a data file just opened starts with: the item defaults, the
// payment dates and the ageing options, all of which name the file that
// was open before.
void ResetTradingFileState() {
    ResetItemDefaults();
    ResetPaymentDates();
    ReturnDate = Today;
    ReturnPeriod13 = 0;
    ResetAgeingState();
}

}  // namespace

void InstallPaymentsAndAgeing() {
    Modules.RefreshPaymentAllocations = RefreshPaymentAllocationsOfCurrent;
    Modules.RefreshReturnsAllocations = RefreshReturnsAllocationsOfCurrent;
    // This hook does more than its name says: it also resets the payment and return dates and the
    // ageing options.
    Modules.ResetItemDefaults = ResetTradingFileState;
    InstallAgeingWindows();
}
