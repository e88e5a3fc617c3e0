// salerecord.cpp -- validating, posting and recording a sale or purchase.
#include "trading/salerecord.h"

#include <cmath>
#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/numbering.h"
#include "app/numbertext.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/balances.h"
#include "ledger/periods.h"
#include "ledger/recordio.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "trading/cards.h"
#include "trading/items.h"
#include "trading/recurringsale.h"
#include "trading/sales.h"
#include "trading/store.h"

// Checks a sale or purchase being entered, turns it into ledger transactions and writes it to the
// data file. ValidateInvoice runs the checks, reports failure through the shared AbortFlag and
// readies the money paid today; RecordSaleEntry then creates the invoice or rewrites the stored
// one, and may queue its printing. BuildInvoicePosting makes up to two transactions, one for the
// document and one for the money paid today, and either posts them or hands copies to a recap.
// Both ledgers share this code: purchases use linked accounts a fixed step further on, and the
// sign of an amount picks debit or credit.
void (*AddRecapLines)(TransactionHeader* header, Handle lines) = nullptr;
int16_t DocumentFormToPrint = 0;

namespace {

// Linked accounts by role, the sales entry first and the purchases one
// 8 further on.
constexpr int16_t kReceivableRole = 8, kBankRole = 9, kVatRole = 11, kFreightRole = 12, kDepositsRole = 13;
// The receivable role 8 thus becomes role 16 in the purchases ledger, where it stands for the
// payable account.
constexpr int16_t kLedgerRoleStep = 8;

int16_t LedgerAccount(int16_t ledger, int16_t salesRole) {
    return LinkedAccount(int16_t(salesRole + kLedgerRoleStep * ledger));
}

int16_t LedgerOf(const SaleHeader& h) { return h.IsPurchase ? kPurchasesLedger : kSalesLedger; }

void MessageWord(int16_t item, char* word) { GetIndString(word, kSaleMessages, item); }
int16_t SaleOrPurchaseWord(const SaleHeader& h) { return h.IsPurchase ? int16_t(kWordPurchase) : int16_t(kWordSale); }

// Raises AbortFlag as well as returning false, so a caller may ignore the result: the checks that
// follow look at the flag.
bool Refuse(int16_t item) {
    MessageAlertInd(kSaleMessages, item);
    AbortFlag = 1;
    return false;
}

// A linked account that recording needs and lacks: the alert, and Linked
// Accounts opened so that the user can set it and record again.
bool RefuseMissingAccount(int16_t item, int16_t role) {
    // Role 0 means that the message names no account; any other role is also the index of the
    // account's name in the string list.
    if (role != 0) {
        char name[256];
        GetIndString(name, kLinkedAccountNames, role);
        MessageAlertParam(name, "", "", "", kSaleMessages, item);
    } else {
        MessageAlertInd(kSaleMessages, item);
    }
    AbortFlag = 1;
    PostDeferred(QueueOpen, LinkedAccountsWindow);
    return false;
}

void Ask(int16_t item, const char* s0, const char* s1) {
    AskAlertParam(s0, s1, "", "", kSaleMessages, item, 1);
}

int16_t AccountClass(int16_t account) { return StoredWord(kAccountsTable, account, AccountAt::kClass); }

int16_t ItemAccount(int16_t ledger, int16_t item) {
    return StoredWord(kItemsTable, item, ledger == kSalesLedger ? ItemAt::kIncomeAccount : ItemAt::kPurchaseAccount);
}

// An account on the line itself goes before the account of its item.
int16_t LineAccount(int16_t ledger, const SaleLine& l) { return l.Account != 0 ? l.Account : ItemAccount(ledger, l.Item); }

// The item checks of one pass over a document's lines; the message of the
// first failing line in *message.
bool CheckItemLines(int16_t ledger, Handle lines, bool jobs, char* message) {
    for (int16_t i = 0, n = SaleLineCount(lines); i < n; ++i) {
        const SaleLine& l = SaleLinesOf(lines)[i];
        if (l.Item == 0) continue;
        char number[256];
        GetItemNumber(l.Item, number);
        int16_t account = ItemAccount(ledger, l.Item);
        // A line without an amount needs no account, as it makes no posting line. The item's
        // window is queued so that the user can give it the account.
        if (l.Total != 0 && account == 0) {
            FormatIndString(number, "", "", "", kSaleMessages, kItemWithoutAccount, message);
            PostDeferred(QueueShow, MAKELONG(ItemInformationWindow, l.Item));
            return false;
        }
        // Accounts of a class below 3 belong to the balance sheet and cannot carry a job.
        if (jobs && l.Job != 0 && l.Total != 0 && AccountClass(account) < 3) {
            char side[256];
            MessageWord(ledger == kSalesLedger ? kWordSales : kWordPurchases, side);
            FormatIndString(number, side, "", "", kSaleMessages, kJobOnBalanceSheet, message);
            return false;
        }
    }
    return true;
}

// An item line may have a zero total and still count through either quantity; in the account
// layout only the amount counts.
bool LineCounts(const SaleHeader& h, const SaleLine& l) {
    if (l.Total != 0) return true;
    return h.ItemLayout && l.Item != 0 && (l.Quantity != 0 || l.SecondQuantity != 0);
}

// Keeps a number in a 9-byte field: at most 8 characters.
void CopyReference(const char* text, char* field) { CopyStringMax(text, field, 8); }

}  // namespace

// --- validation ----------------------------------------------------------------------------------

bool ValidateInvoice(bool warnEarlyDate, int16_t oldInvoice, Handle header, Handle lines,
                     PaidTodayChequeDialog chequeDialog) {
    // AbortFlag is not cleared here, so a flag still raised from earlier skips the checks and
    // makes the result false. Each check runs only while it is down, which keeps a document with
    // several faults to one refusal.
    if (header == nullptr) return false;
    const SaleHeader& h = *SaleHeaderOf(header);
    int16_t ledger = LedgerOf(h);
    bool posted = h.NotPosted == 0;
    // 1. Something to record.
    bool counts = false;
    for (int16_t i = 0, n = SaleLineCount(lines); i < n && !counts; ++i) counts = LineCounts(h, SaleLinesOf(lines)[i]);
    // An empty document is a question to the user, while a missing number or card below is refused
    // outright.
    if (!AbortFlag && !counts) {
        char word[256];
        MessageWord(h.NotPosted ? int16_t(kWordOrder) : SaleOrPurchaseWord(h), word);
        Ask(kNothingToRecord, word, "");
    }
    if (!AbortFlag && h.Number[0] == 0) Refuse(kNoNumber);
    if (!AbortFlag && h.Card == 0) Refuse(h.IsPurchase ? kNoSupplier : kNoCustomer);
    // An invoice that carries payments cannot become an order: its
    // payments would stay posted outside any balance.
    if (!AbortFlag && !posted && oldInvoice != 0 && InvoiceStatusOf(oldInvoice) != kInvoiceNotPosted &&
        HasPaymentsApplied(oldInvoice)) {
        char word[256];
        MessageWord(SaleOrPurchaseWord(h), word);
        MessageAlertParam(word, "", "", "", kSaleMessages, kOrderWithPayments);
        AbortFlag = 1;
    }
    // The linked accounts that this recording posts to.
    if (!AbortFlag && posted && LedgerAccount(ledger, kReceivableRole) == 0)
        RefuseMissingAccount(kNoLinkedAccount, ledger == kSalesLedger ? kRoleReceivable : kRolePayable);
    // VAT and freight accounts are needed only when the document has such an amount, since
    // BuildOwnTransaction makes no line for a zero.
    if (!AbortFlag && posted && h.VatTotal != 0 && LedgerAccount(ledger, kVatRole) == 0)
        RefuseMissingAccount(kNoLinkedAccount, kRoleVat);
    if (!AbortFlag && posted && h.Freight != 0 && LedgerAccount(ledger, kFreightRole) == 0)
        RefuseMissingAccount(kNoFreightAccount, 0);
    // Money paid today on an order goes to the deposits account instead of the receivable or
    // payable one, so even an unposted document can need it.
    if (!AbortFlag && LedgerAccount(ledger, kDepositsRole) == 0 &&
        ((!posted && h.PaidToday != 0) || (posted && h.HasJournalLines)))
        RefuseMissingAccount(kNoDepositsAccount, 0);
    // There is no test for a posted document here, because BuildInvoicePosting posts the money
    // paid today for orders too.
    if (!AbortFlag && h.PaidToday != 0 && LedgerAccount(ledger, kBankRole) == 0)
        RefuseMissingAccount(kNoLinkedAccount, ledger == kSalesLedger ? kRoleReceiptsBank : kRolePaymentsBank);
    if (!AbortFlag && posted && h.EntryWindowKind == PurchaseItemEntryWindow && h.VatTotal != 0 &&
        h.CustomerReference[0] == 0)
        Ask(kNoSupplierReference, "", "");
    // Item lines: the old lines are checked too, since re-recording takes
    // them out of the same accounts.
    if (!AbortFlag && posted && h.ItemLayout) {
        char message[256] = "";
        bool sound = true;
        // The old lines are read into a buffer of their own and freed at once; the message
        // outlives them in the local array. The job rule is left out for them, and a failure here
        // skips the pass over the new lines.
        if (oldInvoice != 0) {
            Handle oldHeader = nullptr, oldLines = nullptr;
            ReadNegatedInvoice(oldInvoice, &oldHeader, &oldLines);
            sound = CheckItemLines(ledger, oldLines, false, message);
            DisposeSaleBuffer(&oldHeader, &oldLines);
        }
        if (sound) sound = CheckItemLines(ledger, lines, true, message);
        if (!sound) {
            MessageAlertText(message);
            AbortFlag = 1;
        }
    }
    // A line with an amount and no account of its own or of its item, or
    // only a header account, would reach posting, which refuses the whole
    // transaction after the document was written.
    for (int16_t i = 0, n = SaleLineCount(lines); !AbortFlag && posted && i < n; ++i) {
        const SaleLine& l = SaleLinesOf(lines)[i];
        if (l.Total == 0) continue;
        int16_t account = LineAccount(ledger, l);
        // The test for 0 comes first, so the flags are looked up only for a real account number.
        if (account == 0 || (uint16_t(StoredWord(kAccountsTable, account, AccountAt::kFlags)) & AccountAt::kIsHeader) != 0)
            Refuse(kLineWithoutAccount);
    }
    if (!AbortFlag && posted && warnEarlyDate && h.SaleDate < Today) {
        char word[256];
        MessageWord(SaleOrPurchaseWord(h), word);
        Ask(kEarlyDate, word, "");
    }
    // For a document recorded before, only the change is tested against the limit: with 100 stored
    // as balance due and 130 now, 30 goes to the check.
    if (!AbortFlag && posted) {
        double amount = h.BalanceDue;
        if (oldInvoice != 0) amount = Round2(amount - StoredDouble(kInvoicesTable, oldInvoice, InvoiceAt::kBalanceDue));
        CheckCreditLimit(amount, h.Card);
    }
    // Comes last because it draws a cheque or document number and may open a dialog, which a
    // refused document must not do. A cancelled dialog raises AbortFlag and so turns the result
    // below to false.
    PreparePaidTodayPayment(header, chequeDialog);
    return !AbortFlag;
}

// Adds the amount to the card's stored balance and asks only when the sum passes the limit. With a
// limit of 1000, a signed sum of 1030 asks about an excess of 30, while exactly 1000 passes. A
// limit of 0 means no limit.
void CheckCreditLimit(double amount, int16_t card) {
    if (AbortFlag) return;
    // Any card that is not a customer is handled as a supplier.
    bool supplier = CardTypeOf(card) != kCustomerCard;
    double balance = Round2(*SignedAmount(supplier, StoredDouble(kCardsTable, card, CardAt::kBalance) + amount));
    double limit = StoredDouble(kCardsTable, card, CardAt::kCreditLimit);
    if (limit == 0) return;
    double excess = Round2(balance - limit);
    if (excess <= 0) return;
    char word[256], money[256];
    MessageWord(supplier ? kWordPurchase : kWordSale, word);
    FormatMoney(excess, money);
    Ask(kOverCreditLimit, word, money);
}

// Fills the payment's memo, reference and, for a purchase, payee in the header, where
// BuildPaidToday takes them from. Does nothing when no money is paid today.
void PreparePaidTodayPayment(Handle header, PaidTodayChequeDialog chequeDialog) {
    if (AbortFlag || header == nullptr || SaleHeaderOf(header)->PaidToday == 0) return;
    SaleHeader* h = SaleHeaderOf(header);
    char text[256], between[256];
    GetCardName(h->Card, text);
    MessageWord(kPaidTodayMemo, between);
    ConcatString(text, between, text);
    ConcatString(text, h->Number, text);
    // The header owns these texts, so one left from an earlier attempt is freed before it is
    // replaced.
    DisposeAndClear(&h->PaymentMemoText);
    h->PaymentMemoText = NewStringHandle(text);
    // Role 17 is the bank role 9 plus the step of 8, the same account that BuildPaidToday credits
    // for a purchase. The sales branch does not use it.
    int16_t bank = LinkedAccount(17);
    if (h->IsPurchase) {
        GetNextChequeNumber(bank, text);
        CopyReference(text, h->PaymentReference);
        GetCardNameAndAddress(h->Card, text);
        DisposeAndClear(&h->PaymentPayeeText);
        h->PaymentPayeeText = NewStringHandle(text);
        // The dialog gets the header's own fields and can change number, payee and memo in place.
        // Without a dialog the proposed values stand.
        if (chequeDialog != nullptr &&
            !chequeDialog(h->PaymentReference, &h->PaymentPayeeText, &h->PaymentMemoText))
            AbortFlag = 1;
    } else {
        NextDocumentNumber(kCashJournal, text);
        CopyReference(text, h->PaymentReference);
    }
    // Undoes the preparation. The cash journal number was already drawn and has to be given back,
    // before the reference holding it is cleared; a cheque number was only proposed, so it needs
    // no return.
    if (AbortFlag) {
        DisposeAndClear(&h->PaymentMemoText);
        DisposeAndClear(&h->PaymentPayeeText);
        if (!h->IsPurchase) ReturnDocumentNumber(kCashJournal, h->PaymentReference);
        h->PaymentReference[0] = 0;
    } else if (h->IsPurchase) {
        // The bank's last cheque number moves on only after acceptance, and is taken from the
        // header because the dialog may have changed it.
        SetLastChequeNumber(bank, h->PaymentReference);
    }
}

// --- posting --------------------------------------------------------------------------------------

void AddToPostingLines(int16_t start, Handle* postingLines, int16_t account, int16_t job, double amount,
                       int16_t* count, double* total) {
    PostingLine* lines = reinterpret_cast<PostingLine*>(*postingLines);
    int16_t found = -1;
    // The search begins at start, so the entries reserved at the front are never merged into.
    for (int16_t i = start; i < *count && found < 0; ++i) {
        if (lines[i].account != account || lines[i].job != job) continue;
        // Credits and debits on one account and job stay on separate lines: 100 and then -30 give
        // a credit of 100 and a debit of 30, not a credit of 70.
        if (amount > 0 ? lines[i].credit > 0 : lines[i].credit == 0) found = i;
    }
    if (found < 0) {
        // Resizing can move the block, so the line pointer is fetched again below. Callers must
        // likewise not keep a pointer into the lines across a call.
        SetHandleSize(postingLines, int32_t(sizeof(PostingLine)) * (*count + 1));
        lines = reinterpret_cast<PostingLine*>(*postingLines);
        found = (*count)++;
        lines[found] = PostingLine{};
        lines[found].account = account;
        lines[found].job = job;
        lines[found].jobIncome = AccountClass(account) == 3;
    }
    if (amount > 0) {
        lines[found].credit = Round2(lines[found].credit + amount);
    } else {
        // Debits are kept as positive numbers: an amount of -40 on a debit of 60 makes it 100. The
        // running total still takes the signed amount.
        lines[found].debit = Round2(lines[found].debit - amount);
    }
    *total = Round2(*total + amount);
}

namespace {

// A recap needs AddRecapLines to be set; while it is null the transaction is simply not shown.
void PostOrRecap(TransactionHeader* t, Handle lines, bool post) {
    if (post) {
        PostTransaction(t, lines);
    } else if (AddRecapLines != nullptr) {
        AddRecapLines(t, lines);
    }
}

// Two lines of one amount: the first debited and the second credited, or
// the other way round.
void SetTwoSides(PostingLine* p, bool firstDebited, double amount) {
    (firstDebited ? p[0].debit : p[0].credit) = amount;
    (firstDebited ? p[1].credit : p[1].debit) = amount;
}

// A negative amount becomes a positive credit, so neither side of a posting line holds a negative
// figure.
void SetOnDebitSide(PostingLine* line, double amount) {
    if (amount >= 0) {
        line->debit = Round2(std::fabs(amount));
    } else {
        line->credit = Round2(std::fabs(amount));
    }
}

// Posts the document itself, with the receivable or payable lines first and the accounts of its
// lines, VAT and freight after them. A sale with lines of 100, VAT 10 and freight 5 credits those
// three accounts and debits the receivable account in three lines of 100, 10 and 5.
void BuildOwnTransaction(SaleHeader* h, Handle lines, bool post, int16_t invoice, int16_t yearIndex, int16_t period) {
    int16_t ledger = LedgerOf(*h);
    // One front entry for the lines and one each for VAT and freight when present. They are filled
    // last, because the subtotal is known only after all lines are added.
    int16_t reserved = int16_t(1 + (h->VatTotal != 0) + (h->Freight != 0));
    Handle posting = nullptr;
    NewClearedHandle(&posting, int32_t(sizeof(PostingLine)) * reserved);
    int16_t count = reserved;
    double subtotal = 0;
    for (int16_t i = 0, n = SaleLineCount(lines); i < n; ++i) {
        const SaleLine l = SaleLinesOf(lines)[i];
        if (l.Total == 0) continue;
        AddToPostingLines(reserved, &posting, LineAccount(ledger, l), l.Job, l.Total, &count, &subtotal);
    }
    // VAT and freight add to a throwaway total, so that subtotal stays the sum of the lines alone
    // for the receivable entry and the card history.
    double ignored = 0;
    if (h->VatTotal != 0) AddToPostingLines(reserved, &posting, LedgerAccount(ledger, kVatRole), 0, h->VatTotal, &count, &ignored);
    if (h->Freight != 0) AddToPostingLines(reserved, &posting, LedgerAccount(ledger, kFreightRole), 0, h->Freight, &count, &ignored);
    // Only a real posting may touch the item history and the stored cost; a recap must leave the
    // records as they are. Lines with a quantity but no amount are included.
    if (post && ledger == kSalesLedger && h->ItemLayout) {
        for (int16_t i = 0, n = SaleLineCount(lines); i < n; ++i) {
            const SaleLine l = SaleLinesOf(lines)[i];
            if (l.Item == 0) continue;
            if (l.Quantity != 0 || l.Total != 0) AddItemHistory(l.Item, yearIndex, period, l.Quantity, 0, l.Total);
            if (l.StoredLine != 0) StoreDouble(kInvoiceLinesTable, l.StoredLine, InvoiceLineAt::kCostOfSale, 0,
                                               InvoiceLineAt::kCostOfSaleChange);
        }
    }
    // Reached when all lines are zero and there is neither VAT nor freight. Item history has been
    // added by then, but no transaction is made.
    if (count == reserved) {
        DisposHandle(posting);
        return;
    }
    // Taken only now, after the last call that could resize the block.
    PostingLine* p = reinterpret_cast<PostingLine*>(posting);
    struct Reserved {
        bool used;
        double amount;
        int16_t slot;
    } parts[] = {{true, subtotal, kLinesSlot}, {h->VatTotal != 0, h->VatTotal, kVatSlot},
                 {h->Freight != 0, h->Freight, kFreightSlot}};
    // The parts use the same conditions as the reserved count, so the used ones fill exactly the
    // reserved entries. Each keeps its own invoice slot, which is why the receivable amount is not
    // one combined line.
    int16_t at = 0;
    for (const Reserved& part : parts) {
        if (!part.used) continue;
        PostingLine& line = p[at++];
        line.account = LedgerAccount(ledger, kReceivableRole);
        line.card = h->Card;
        line.cardSlot = 1;
        line.invoice = invoice;
        line.invoiceSlot = part.slot;
        SetOnDebitSide(&line, part.amount);
    }
    TransactionHeader t{};
    t.date = h->SaleDate;
    t.period13 = h->IsPeriod13;
    t.journalCode = ledger;
    t.sourceKind = h->EntryWindowKind;
    CopyReference(h->Number, t.reference);
    if (post) {
        // When posting, the memo is handed over and the header's pointer cleared, so that freeing
        // the sale buffer cannot free it again.
        t.memo = h->MemoText;
        h->MemoText = nullptr;
        PostTransaction(&t, posting);
        AddCardHistory(h->Card, yearIndex, period, subtotal);
        AddCardHistory(h->Salesperson, yearIndex, period, subtotal);
    } else {
        if (h->MemoText != nullptr) {
            // A recap works on a duplicate, freed below, because the header still needs its memo
            // for the recording itself.
            t.memo = h->MemoText;
            HandToHand(&t.memo);
        }
        PostOrRecap(&t, posting, false);
        DisposeAndClear(&t.memo);
    }
    DisposHandle(posting);
}

// A sale debits the bank and credits the receivable account; a purchase debits the payable account
// and credits the bank. For an order the deposits account takes the place of the receivable or
// payable one.
void BuildPaidToday(SaleHeader* h, bool post, int16_t invoice) {
    int16_t ledger = LedgerOf(*h);
    double amount = Round2(*SignedAmount(!h->IsPurchase, h->PaidToday));
    Handle posting = nullptr;
    NewClearedHandle(&posting, int32_t(sizeof(PostingLine)) * 2);
    PostingLine* p = reinterpret_cast<PostingLine*>(posting);
    p[0].account = LedgerAccount(ledger, kBankRole);
    p[0].print = h->IsPurchase;
    p[1].account = LedgerAccount(ledger, h->NotPosted ? kDepositsRole : kReceivableRole);
    p[1].card = h->Card;
    p[1].invoice = invoice;
    // The slot must match the account chosen above: TransferDeposits later moves what is in the
    // deposits slot to the payments slot.
    p[1].cardSlot = p[1].invoiceSlot = h->NotPosted ? kDepositsSlot : kPaymentsSlot;
    SetTwoSides(p, !h->IsPurchase, amount);
    TransactionHeader t{};
    t.date = h->SaleDate;
    t.period13 = h->IsPeriod13;
    t.journalCode = kCashJournal;
    t.sourceKind = int16_t(ApplyPaymentsWindow + ledger);
    CopyReference(h->PaymentReference, t.reference);
    if (post) {
        t.memo = h->PaymentMemoText;
        t.secondText = h->PaymentPayeeText;
        h->PaymentMemoText = nullptr;
        h->PaymentPayeeText = nullptr;
        PostTransaction(&t, posting);
    } else {
        t.memo = h->PaymentMemoText;
        t.secondText = h->PaymentPayeeText;
        if (t.memo != nullptr) HandToHand(&t.memo);
        if (t.secondText != nullptr) HandToHand(&t.secondText);
        PostOrRecap(&t, posting, false);
        DisposeAndClear(&t.memo);
        DisposeAndClear(&t.secondText);
    }
    DisposHandle(posting);
}

}  // namespace

// An order makes no transaction of its own, so only its money paid today reaches the ledger. With
// post false nothing is posted and the header keeps its texts.
void BuildInvoicePosting(Handle header, Handle lines, bool post, int16_t invoice) {
    if (header == nullptr) return;
    SaleHeader* h = SaleHeaderOf(header);
    int16_t yearIndex = 0;
    int16_t period = LedgerDateToPeriod(h->SaleDate, h->IsPeriod13 != 0, &yearIndex);
    if (!h->NotPosted) BuildOwnTransaction(h, lines, post, invoice, yearIndex, period);
    if (h->PaidToday != 0) BuildPaidToday(h, post, invoice);
}

// --- recording ------------------------------------------------------------------------------------

namespace {

double Slot(const uint8_t* r, int16_t slot) { return GetDoubleLE(r + InvoiceAt::kSlots + 8 * slot); }

// Takes one use from the old record and gives one to the new. With employeesOnly each end is
// tested by itself, so a change from an employee to another kind of card only takes the use away.
void MoveUse(int table, int offset, int16_t change, int16_t from, int16_t to, bool employeesOnly) {
    if (from == to) return;
    if (!employeesOnly || CardTypeOf(from) == kEmployeeCard) AddRecordUse(table, from, offset, change, -1);
    if (!employeesOnly || CardTypeOf(to) == kEmployeeCard) AddRecordUse(table, to, offset, change, 1);
}

// The order's deposits, now that it is posted, move from the deposits
// account to the receivable or payable account.
void TransferDeposits(int16_t ledger, int16_t invoice, const SaleHeader& h, double deposits) {
    Handle posting = nullptr;
    NewClearedHandle(&posting, int32_t(sizeof(PostingLine)) * 2);
    PostingLine* p = reinterpret_cast<PostingLine*>(posting);
    // The sign only chooses the sides. A deposits slot of -50 debits the deposits account 50 and
    // credits the receivable account 50; a positive slot does the reverse.
    double amount = Round2(std::fabs(deposits));
    p[0].account = LedgerAccount(ledger, kDepositsRole);
    p[0].cardSlot = p[0].invoiceSlot = kDepositsSlot;
    p[1].account = LedgerAccount(ledger, kReceivableRole);
    p[1].cardSlot = p[1].invoiceSlot = kPaymentsSlot;
    for (int i = 0; i < 2; ++i) {
        p[i].card = h.Card;
        p[i].invoice = invoice;
    }
    SetTwoSides(p, deposits < 0, amount);
    TransactionHeader t{};
    t.date = h.SaleDate;
    t.period13 = h.IsPeriod13;
    t.journalCode = ledger;
    t.sourceKind = int16_t(ApplyPaymentsWindow + ledger);
    char text[256];
    GetIndString(text, kSaleWindowMessages, kDepositTransferMemo);
    t.memo = NewStringHandle(text);
    NextDocumentNumber(ledger, text);
    CopyReference(text, t.reference);
    PostTransaction(&t, posting);
    DisposHandle(posting);
}

// Rewrites a stored invoice under the same record number. The order matters: old values are read
// first, then the old posting and links are removed while the record still holds the values they
// were made with, and the links are made again once the new values are in. Returns 0 when there is
// no room.
int16_t ReRecordInvoice(int16_t ledger, SaleEntry* entry) {
    int16_t invoice = entry->document;
    SaleHeader* h = SaleHeaderOf(entry->header);
    Handle r = GetRecord(kInvoicesTable, invoice);
    uint16_t flags = uint16_t(GetInt16LE(r + InvoiceAt::kFlags));
    // Date, period 13 mark and number decide whether the link by number has to be redone; if none
    // changed, that link is left alone.
    bool keysChanged = Date(GetInt32LE(r + InvoiceAt::kDate)) != h->SaleDate ||
                       ((flags & InvoiceAt::kPeriod13) != 0) != (h->IsPeriod13 != 0) ||
                       std::strncmp(reinterpret_cast<const char*>(r + InvoiceAt::kNumber), h->Number,
                                    InvoiceAt::kNumberRoom - 1) != 0;
    // These old values are saved now because the record is overwritten below, while the use counts
    // and the deposit transfer still need them.
    double deposits = Slot(r, kDepositsSlot);
    bool printed = (flags & InvoiceAt::kPrinted) != 0;
    int16_t salesperson = GetInt16LE(r + InvoiceAt::kSalesperson);
    int16_t delivery = GetInt16LE(r + InvoiceAt::kDeliveryMethod), comment = GetInt16LE(r + InvoiceAt::kComment);
    ReleaseRecord(kInvoicesTable, invoice);
    // Must come before UnpostInvoice: up to here nothing is changed, so a lack of room leaves the
    // old invoice whole.
    if (!RoomToRecordSale(entry->header, entry->lines, false)) return 0;
    bool wasOrder = (flags & InvoiceAt::kStatusMask) == kInvoiceNotPosted;
    UnpostInvoice(invoice);
    UnlinkInvoiceByStatus(invoice);
    if (keysChanged) UnlinkInvoiceByNumber(invoice);
    if (printed != (h->Printed != 0) && PrintMode == 1 + ledger) PostDeferred(QueueListChanged, FindResultsList);
    MoveUse(kCardsTable, UsesAt::kCardSalesperson, UsesAt::kCardSalespersonChange, salesperson, h->Salesperson, true);
    MoveUse(kListEntriesTable, UsesAt::kListEntry, UsesAt::kListEntryChange, delivery, h->DeliveryMethod, false);
    MoveUse(kListEntriesTable, UsesAt::kListEntry, UsesAt::kListEntryChange, comment, h->Comment, false);
    // For each text the old chain is rewritten or, when the text is now empty, deleted; the first
    // block that results is stored back in the invoice.
    for (int at : {InvoiceAt::kMemo, InvoiceAt::kShipTo}) {
        Handle text = at == InvoiceAt::kMemo ? h->MemoText : h->ShipToText;
        int16_t old = StoredWord(kInvoicesTable, invoice, at);
        int16_t first = text == nullptr ? DeleteChainText2(old)
                                        : WriteChainText2(kInvoicesTable, invoice, old, reinterpret_cast<const char*>(text));
        StoreWord(kInvoicesTable, invoice, at, first, at == InvoiceAt::kMemo ? 3946 : 3947);
    }
    // Fetched again because the record was released above and the text links have been stored in
    // it since.
    r = GetRecord(kInvoicesTable, invoice);
    // The card, the window kind and the purchase bit stay.
    PutSaleHeaderFields(r, *h);
    double applied[kInvoiceSlots];
    for (int16_t s = 0; s < kInvoiceSlots; ++s) applied[s] = Slot(r, s);
    double balance;
    // The status bits are cleared for both cases; an order leaves them so, and a posted document
    // sets one of the three states below.
    uint16_t newFlags = uint16_t(GetInt16LE(r + InvoiceAt::kFlags)) & uint16_t(~InvoiceAt::kStatusMask);
    // No transaction carries an order's totals, so they are written straight into the slots.
    // Subtotal 100, VAT 10, freight 5 and a deposit of -50 leave a balance of 65.
    if (h->NotPosted) {
        PutDoubleLE(r + InvoiceAt::kSlots + 8 * kLinesSlot, h->Subtotal);
        PutDoubleLE(r + InvoiceAt::kSlots + 8 * kVatSlot, h->VatTotal);
        PutDoubleLE(r + InvoiceAt::kSlots + 8 * kFreightSlot, h->Freight);
        balance = Round2(h->Subtotal + h->VatTotal + h->Freight + applied[kPaymentsSlot] + applied[kDepositsSlot] +
                         applied[kReturnsSlot] + applied[kDiscountsSlot]);
        h->BalanceDue = balance;
    } else {
        // The lines, VAT and freight slots start from zero, as the document's own transaction
        // carries those same slots; writing the totals here too would count them twice. The
        // balance for now holds only payments, deposits, returns and discounts.
        for (int16_t s : {kLinesSlot, kVatSlot, kFreightSlot}) PutDoubleLE(r + InvoiceAt::kSlots + 8 * s, 0);
        balance = Round2(applied[kPaymentsSlot] + applied[kDepositsSlot] + applied[kReturnsSlot] +
                         applied[kDiscountsSlot]);
        // A purchase is negated so that both ledgers share one test: -50 applied to a sale and 50
        // applied to a purchase both give in credit.
        double v = Round2(h->IsPurchase ? -balance : balance);
        newFlags |= uint16_t(v == 0 ? kInvoiceClosed : v > 0 ? kInvoiceOpen : kInvoiceInCredit);
    }
    PutInt16LE(r + InvoiceAt::kFlags, int16_t(newFlags));
    PutDoubleLE(r + InvoiceAt::kBalanceDue, balance);
    RecordChanged(InvoiceAt::kWholeChange, invoice);
    ReleaseRecord(kInvoicesTable, invoice);
    StoreVatBreakdown(kInvoicesTable, invoice, reinterpret_cast<VatBreakdownRow*>(h->Breakdown));
    if (keysChanged) LinkInvoiceByNumber(invoice);
    // Has to follow the new flags, since the status decides where the invoice is linked.
    LinkInvoiceByStatus(invoice);
    WriteInvoiceLines(entry->header, entry->lines, invoice);
    // Only an order that has just become posted moves its deposits, using the amount read before
    // the record was rewritten.
    if (wasOrder && !h->NotPosted && deposits != 0) TransferDeposits(ledger, invoice, *h, deposits);
    return invoice;
}

}  // namespace

int16_t RecordSaleEntry(int16_t ledger, SaleEntry* entry) {
    if (entry == nullptr || entry->header == nullptr) return 0;
    // Kept from before the recording, as the choice to print below depends on the state the
    // document was entered with.
    bool notPostedAtStart = SaleHeaderOf(entry->header)->NotPosted != 0;
    int16_t count = 0;
    RemoveBlankLines(entry->lineLayout != 0, &count, &entry->lines);
    // A recalled template is saved back first; clearing the document number then keeps its number
    // from being taken for a stored invoice, and a new invoice is created.
    if (entry->mode == kEntryRecalled) {
        ResaveRecalledTemplate(ledger, entry);
        entry->document = 0;
    }
    int16_t invoice = 0;
    // A recorded document or order without a record number is created as new.
    if ((entry->mode == kEntryRecorded || entry->mode == kEntryOrder) && entry->document != 0) {
        invoice = ReRecordInvoice(ledger, entry);
    } else {
        invoice = CreateInvoice(entry->header, entry->lines);
    }
    // The comparison picks one case per ledger: in sales (0) a posted document prints, in
    // purchases (1) an order does.
    if (invoice != 0 && int16_t(notPostedAtStart) == ledger) PrintAfterRecording(ledger, invoice);
    return invoice;
}

void PrintAfterRecording(int16_t ledger, int16_t invoice) {
    int16_t company = CompanyRecordNumber();
    if (company == 0 || invoice == 0) return;
    uint8_t bits[4];
    StoredBytes(kSettingsTable, company, CompanyRecordAt::kPrintFormBits, 4, bits);
    // Bit 0 turns printing on for sales and bit 1 for purchases.
    if ((bits[0] & (1u << ledger)) == 0) return;
    int16_t layout = StoredWord(kInvoicesTable, invoice, InvoiceAt::kFlags) & InvoiceAt::kItemLayout ? 1 : 0;
    // Gives form 1 or 2 for a sale and 7 or 8 for a purchase, the higher one being the item
    // layout.
    DocumentFormToPrint = int16_t(6 * ledger + 1 + layout);
    // The old selection is replaced by a list of just this invoice. It and the form number must be
    // in place before the window opens, which is deferred.
    DisposeAndClear(&PrintSelection);
    NewClearedHandle(&PrintSelection, 2);
    std::memcpy(PrintSelection, &invoice, sizeof invoice);
    PrintSelectionCount = 1;
    PostDeferred(QueueOpen, FormPrintRunWindow);
}
