// balances.cpp -- adding posted amounts to accounts, cards, invoices and
// jobs, and taking them out again.
//
// A journal line's period, slots and links come from the file: a period
// outside 1..13 or a slot beyond its record's fields is damage, marked
// once, and the amount goes nowhere rather than over another field.
#include "ledger/balances.h"

#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/datedchains.h"
#include "ledger/layouts.h"
#include "ledger/lineview.h"
#include "ledger/periods.h"
#include "ledger/recordio.h"

// Carries the amounts of journal lines and job allocations into stored totals, and takes them out
// again with the sign reversed. WithLineView hands a line's view to a Post or Unlink function,
// which changes the account, card or invoice and puts the line into that record's chain or takes
// it out. Account amounts climb the parent links; an invoice's new balance due goes on to decide
// its status and its days to pay. Amounts and chains are handled separately, so a line whose
// amount is refused is still linked. Both InvoiceLists entries start null and are tested before
// each call.
InvoiceStatusLists InvoiceLists = {nullptr, nullptr};

namespace {

constexpr int kRootsWord = kAccountTreeRootWord;
constexpr int kProfitAndLossRootWord = kAccountTreeSecondRootWord;

// A false result has already marked the file damaged, so callers only have to skip the amount.
bool PeriodIsValid(int16_t period) {
    if (period >= 1 && period <= 13) return true;
    MarkFileDamaged(kReadDamageAlert);
    return false;
}

enum RollUp : uint8_t { kRollUpAllowed, kInsideRollUp };

// Adds the amount to the account and then to each parent until a parent of 0. Posting 100 to field
// 1130 of an account under header H adds 100 to field 1130 and to the running balance of both.
void AddToAccountAndAncestors(int16_t account, double amount, int16_t field, RollUp rollUp) {
    int16_t profitAndLossRoot = ProfitAndLossRoot();
    // Budgets and the opening balance are kept out of the running balance; other fields move it by
    // the same amount.
    bool reachesBalance = field < AccountField::kFirstBudget && field != AccountField::kOpeningBalance;
    // Bounds the climb: a chain without a loop cannot visit more accounts than the table holds.
    // With 3 accounts steps starts at 4, so a fifth visit counts as a loop.
    int32_t steps = Tables[kAccountsTable].usedCount + 1;
    for (int16_t a = account; a != 0;) {
        if (--steps < 0 || !LinkedLedgerRecord(kAccountsTable, a)) {
            MarkFileDamaged(kReadDamageAlert);  // a parent chain that loops or breaks
            return;
        }
        Handle r = GetRecord(kAccountsTable, a);
        int at = AccountFieldAt(field);
        PutDoubleLE(r + at, Round2(GetDoubleLE(r + at) + amount));
        if (reachesBalance) {
            int balanceAt = AccountFieldAt(AccountField::kBalance);
            PutDoubleLE(r + balanceAt, Round2(GetDoubleLE(r + balanceAt) + amount));
        }
        RecordChanged(field, a);
        if (reachesBalance) RecordChanged(AccountField::kBalance, a);
        // Read while the record is still held; the climb goes on from this copy after the release.
        int16_t parent = GetInt16LE(r + AccountAt::kParent);
        ReleaseRecord(kAccountsTable, a);
        // Tests the parent, so the roll-up starts at the account directly under the root, once in
        // a climb, and the climb then still goes on to the root itself. The test for 0 keeps a
        // chart without this root from matching at every top account.
        if (parent != 0 && parent == profitAndLossRoot && field != AccountField::kBeforeLastYear) {
            // Linked account 0 under the profit-and-loss root would roll
            // the amount up into itself for ever.
            if (rollUp == kInsideRollUp) {
                MarkFileDamaged(kReadDamageAlert);
                return;
            }
            // The inner climb counts its own steps and may not start another roll-up, so the
            // recursion is never more than two calls deep.
            AddToAccountAndAncestors(LinkedAccount(0), amount, field, kInsideRollUp);
        }
        a = parent;
    }
}

// Derives the status from the sign of the balance due and moves the invoice between status lists
// when it changes. A purchase with -50 due gives v = 50 and is open; one with 20 due gives -20 and
// is in credit; 0 is closed.
void SetInvoiceStatus(int16_t invoice) {
    Handle r = GetRecord(kInvoicesTable, invoice);
    uint16_t flags = (uint16_t)GetInt16LE(r + InvoiceAt::kFlags);
    double due = GetDoubleLE(r + InvoiceAt::kBalanceDue);
    ReleaseRecord(kInvoicesTable, invoice);
    int16_t status = (int16_t)(flags & InvoiceAt::kStatusMask);
    // An invoice that is not posted keeps that status whatever its balance due.
    if (status == kInvoiceNotPosted) return;
    double v = Round2((flags & InvoiceAt::kPurchase) != 0 ? -due : due);
    int16_t wanted = v == 0 ? kInvoiceClosed : v > 0 ? kInvoiceOpen : kInvoiceInCredit;
    if (wanted == status) return;
    // Called while the record still holds the old status, and the link call below after the new
    // one is stored. The record is not held during either call, so it is fetched again in between.
    if (InvoiceLists.UnlinkInvoiceByStatus != nullptr) InvoiceLists.UnlinkInvoiceByStatus(invoice);
    r = GetRecord(kInvoicesTable, invoice);
    // Replaces the status bits alone; the purchase bit and the other flags stay.
    flags = (uint16_t)((flags & ~InvoiceAt::kStatusMask) | (uint16_t)wanted);
    PutInt16LE(r + InvoiceAt::kFlags, (int16_t)flags);
    RecordChanged(InvoiceAt::kFlagsChange, invoice);
    ReleaseRecord(kInvoicesTable, invoice);
    if (InvoiceLists.LinkInvoiceByStatus != nullptr) InvoiceLists.LinkInvoiceByStatus(invoice);
}

// Adds amount to the invoice's slot and once to its balance due: a slot
// of 7 (the balance due itself) or beyond, which only damaged or older
// lines hold, moves the balance due alone.
void AddToInvoice(int16_t invoice, int16_t slot, double amount) {
    if (!LinkedLedgerRecord(kInvoicesTable, invoice)) return;
    Handle r = GetRecord(kInvoicesTable, invoice);
    if (slot < InvoiceAt::kBalanceDueSlot) {
        // Slots are 8-byte amounts side by side: slot 2 lies 16 bytes after the first.
        int at = InvoiceAt::kSlots + 8 * slot;
        PutDoubleLE(r + at, Round2(GetDoubleLE(r + at) + amount));
        RecordChanged((int16_t)(InvoiceAt::kSlotChange + slot), invoice);
    }
    PutDoubleLE(r + InvoiceAt::kBalanceDue, Round2(GetDoubleLE(r + InvoiceAt::kBalanceDue) + amount));
    RecordChanged(InvoiceAt::kBalanceDueChange, invoice);
    ReleaseRecord(kInvoicesTable, invoice);
    // Runs last because it reads the new balance due from the record, which it fetches itself.
    SetInvoiceStatus(invoice);
}

void AddToCard(int16_t card, int16_t slot, double amount) {
    // Slot 0 stands for no card total, so such a line moves nothing here.
    if (slot == 0 || !LinkedLedgerRecord(kCardsTable, card)) return;
    AddToRecordMoney(kCardsTable, card, CardAt::kBalances + 8 * slot, amount,
                     (int16_t)(CardAt::kBalanceChange + slot));
}

// The job field of an allocation and its signed amount.
bool AllocationShare(int16_t allocation, int16_t* job, int16_t* field, double* amount) {
    if (!LinkedLedgerRecord(kJobAllocationsTable, allocation)) return false;
    Handle r = GetRecord(kJobAllocationsTable, allocation);
    *job = GetInt16LE(r + AllocationAt::kJob);
    int16_t line = GetInt16LE(r + AllocationAt::kLine);
    uint16_t flags = (uint16_t)GetInt16LE(r + AllocationAt::kFlags);
    *amount = GetDoubleLE(r + AllocationAt::kAmount);
    ReleaseRecord(kJobAllocationsTable, allocation);
    if ((flags & AllocationAt::kCredit) != 0) *amount = -*amount;
    int16_t base = (flags & AllocationAt::kJobIncome) != 0 ? JobAt::kIncomeBase : JobAt::kExpenseBase;
    // The year and period come from the journal line, not the allocation, so the line must be
    // readable before the job field can be worked out.
    LineView l;
    if (!ReadLineView(line, &l) || !PeriodIsValid(l.key.period)) return false;
    *field = JobFieldOf(base, l.key.yearIndex, l.key.period);
    return true;
}

}  // namespace

double SignedLineAmount(double amount, uint16_t flags) { return (flags & LineAt::kCredit) != 0 ? -amount : amount; }

int16_t BalanceSheetRoot() { return GetHeaderWord(kAccountsTable, kRootsWord); }
int16_t ProfitAndLossRoot() { return GetHeaderWord(kAccountsTable, kProfitAndLossRootWord); }
// Entries lie 2 apart in the header: role 3 is read 6 past the start of the table.
int16_t LinkedAccount(int16_t role) { return GetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * role); }

// Climbs by parent, so the root itself is not below itself. Account 0 or a root of 0 gives false
// without marking damage.
bool IsBelowProfitAndLossRoot(int16_t account) {
    int16_t root = ProfitAndLossRoot();
    int32_t steps = Tables[kAccountsTable].usedCount + 1;
    for (int16_t a = account; a != 0 && root != 0;) {
        if (--steps < 0 || !LinkedLedgerRecord(kAccountsTable, a)) {
            MarkFileDamaged(kReadDamageAlert);
            return false;
        }
        int16_t parent = ReadRecordWord(kAccountsTable, a, AccountAt::kParent);
        if (parent == root) return true;
        a = parent;
    }
    return false;
}

void PostToAccountField(int16_t account, double amount, int16_t field) {
    // Field numbers outside the range are dropped silently, before AccountFieldAt turns one into a
    // place in the record.
    if (amount == 0 || field < AccountField::kOpeningBalance || field > AccountField::kLastBudget) return;
    AddToAccountAndAncestors(account, amount, field, kRollUpAllowed);
}

void PostToJobField(int16_t job, double amount, int16_t field) {
    if (amount == 0 || !LinkedLedgerRecord(kJobsTable, job)) return;
    int16_t base = field < JobAt::kExpenseBase ? JobAt::kIncomeBase : JobAt::kExpenseBase;
    int16_t total = (int16_t)(base + JobAt::kTotalOffset);
    // The total is refused as a target, since the amount would be added to it twice.
    if (field < base || field >= total) return;  // slot 0, the opening amount, is a field too
    Handle r = GetRecord(kJobsTable, job);
    PutDoubleLE(r + JobFieldAt(field), Round2(GetDoubleLE(r + JobFieldAt(field)) + amount));
    PutDoubleLE(r + JobFieldAt(total), Round2(GetDoubleLE(r + JobFieldAt(total)) + amount));
    RecordChanged(field, job);
    RecordChanged(total, job);
    ReleaseRecord(kJobsTable, job);
}

// The line is linked even when its period is refused, so it still appears in the account's chain.
void PostViewToAccount(const LineView& l) {
    if (PeriodIsValid(l.key.period))
        PostToAccountField(l.account, l.signedAmount, PeriodFieldOf(l.key.yearIndex, l.key.period));
    LinkViewToAccount(l);
}

void PostViewToCard(const LineView& l) {
    if (l.card == 0) return;
    LinkViewToCard(l);
    AddToCard(l.card, l.cardSlot, l.signedAmount);
}

// The order matters: the days to pay are worked out from the status AddToInvoice leaves and from
// the invoice's chain, which must already hold this line.
void PostViewToInvoice(const LineView& l) {
    if (l.invoice == 0) return;
    LinkViewToInvoice(l);
    AddToInvoice(l.invoice, l.invoiceSlot, l.signedAmount);
    UpdateInvoiceDaysToPay(l.invoice);
}

void PostLineToAccount(int16_t line) { WithLineView(line, PostViewToAccount); }

void PostLineToCard(int16_t line) { WithLineView(line, PostViewToCard); }

void PostLineToInvoice(int16_t line) { WithLineView(line, PostViewToInvoice); }

// The allocation joins its chain even when no job field could be found for its amount.
void PostJobLine(int16_t allocation) {
    int16_t job = 0, field = 0;
    double amount = 0;
    if (AllocationShare(allocation, &job, &field, &amount)) PostToJobField(job, amount, field);
    LinkJobLine(allocation);
}

// Follows the invoice's lines with a running total and notes the date it stops being outstanding.
// A sale of 100 on 1 March, paid 40 on 10 March and 60 on 31 March, runs 100, 60, 0 and gives 30
// days.
void UpdateInvoiceDaysToPay(int16_t invoice) {
    if (!LinkedLedgerRecord(kInvoicesTable, invoice)) return;
    Handle r = GetRecord(kInvoicesTable, invoice);
    uint16_t flags = (uint16_t)GetInt16LE(r + InvoiceAt::kFlags);
    Date invoiceDate = (Date)GetInt32LE(r + InvoiceAt::kDate);
    int16_t stored = GetInt16LE(r + InvoiceAt::kDaysToPay);
    int16_t line = GetInt16LE(r + InvoiceAt::kFirstLine);
    ReleaseRecord(kInvoicesTable, invoice);
    int16_t status = (int16_t)(flags & InvoiceAt::kStatusMask);
    bool purchase = (flags & InvoiceAt::kPurchase) != 0;
    int32_t days = 0;
    // With another status days stays 0, which clears the count of an invoice that has been
    // reopened.
    if (status == kInvoiceClosed || status == kInvoiceInCredit) {
        double total = 0;
        Date paidOff = 0;
        int32_t steps = Tables[kJournalLinesTable].usedCount;
        while (line != 0 && steps-- > 0) {
            if (!LinkedLedgerRecord(kJournalLinesTable, line)) break;
            Handle r = GetRecord(kJournalLinesTable, line);
            LineView l = LineViewOf(line, r);
            int16_t next = GetInt16LE(r + LineAt::kInvoiceNext);
            ReleaseRecord(kJournalLinesTable, line);
            total = Round2(total + l.signedAmount);
            bool outstanding = purchase ? total < 0 : total > 0;
            if (outstanding) {
                // A later line that leaves an amount outstanding again discards the earlier date,
                // so the last settlement counts.
                paidOff = 0;
            } else if (paidOff == 0) {
                paidOff = l.key.date;
            }
            line = next;
        }
        // Dates are in seconds and part days are dropped. A settlement dated before the invoice
        // gives 0.
        if (paidOff != 0 && paidOff >= invoiceDate) days = (int32_t)((paidOff - invoiceDate) / kSecondsPerDay);
    }
    // The record holds the count in 16 bits.
    if (days > 32767) days = 32767;
    if (days != stored) WriteRecordWord(kInvoicesTable, invoice, InvoiceAt::kDaysToPay, (int16_t)days,
                                        InvoiceAt::kDaysToPayChange);
}

// With kKeepAmounts the period is not even tested, so a bad one is not marked here.
void UnlinkViewFromAccount(ReverseAmounts reverse, const LineView& l) {
    if (reverse == kReverseAmounts && PeriodIsValid(l.key.period))
        PostToAccountField(l.account, -l.signedAmount, PeriodFieldOf(l.key.yearIndex, l.key.period));
    TakeViewFromAccountChain(l);
}

void UnlinkViewFromCard(ReverseAmounts reverse, const LineView& l) {
    if (l.card == 0) return;
    TakeViewFromCardChain(l);
    if (reverse == kReverseAmounts) AddToCard(l.card, l.cardSlot, -l.signedAmount);
}

// The line leaves the chain first, so that the days to pay are worked out without it. With
// kKeepAmounts the balance, status and days stay as they are.
void UnlinkViewFromInvoice(ReverseAmounts reverse, const LineView& l) {
    if (l.invoice == 0) return;
    TakeViewFromInvoiceChain(l);
    if (reverse == kReverseAmounts) {
        AddToInvoice(l.invoice, l.invoiceSlot, -l.signedAmount);
        UpdateInvoiceDaysToPay(l.invoice);
    }
}

void UnlinkLineFromAccount(ReverseAmounts reverse, int16_t line) {
    WithLineView(line, [reverse](const LineView& view) { UnlinkViewFromAccount(reverse, view); });
}

void UnlinkLineFromCard(ReverseAmounts reverse, int16_t line) {
    WithLineView(line, [reverse](const LineView& view) { UnlinkViewFromCard(reverse, view); });
}

void UnlinkLineFromInvoice(ReverseAmounts reverse, int16_t line) {
    WithLineView(line, [reverse](const LineView& view) { UnlinkViewFromInvoice(reverse, view); });
}

// The share is read before the allocation leaves the job's chain, and is not read at all when
// amounts are kept.
void UnlinkJobLine(ReverseAmounts reverse, int16_t allocation) {
    int16_t job = 0, field = 0;
    double amount = 0;
    if (reverse == kReverseAmounts && AllocationShare(allocation, &job, &field, &amount))
        PostToJobField(job, -amount, field);
    TakeAllocationFromJobChain(allocation);
}
