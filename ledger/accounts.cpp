// accounts.cpp -- the chart of accounts' operations: the tree, the name
// chain, the amounts that move with an account, and the in-use rules.
//
// Every walk over the tree is bounded by the table's record count; a
// level or class out of range, or links that loop, mark the file damaged
// and the walk stops, so a damaged chart is never indexed out of range
// or walked for ever.
#include "ledger/accounts.h"

#include <algorithm>
#include <cstring>

#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/pages.h"
#include "app/periods.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/budgetwindows.h"
#include "ledger/layouts.h"
#include "ledger/notices.h"
#include "ledger/periods.h"
#include "ledger/recordio.h"
#include "ledger/windows.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "win16/win16.h"

AccountSpecFields AccountSpec = {};

namespace {

constexpr int kClassRootsWord = kAccountClassHeadsWords;
constexpr int kLastAccountByNameWordAt = kLastAccountByNameWord;

// The amount fields an account carries: opening balance, the two before
// this year, the running balance, the 26 period amounts, the amount after
// this year and the 13 budgets.
constexpr int16_t kFirstAmountField = AccountField::kOpeningBalance;
constexpr int16_t kLastAmountField = AccountField::kLastBudget;

int32_t StepLimit() { return Tables[kAccountsTable].usedCount + 1; }

int16_t Word(int16_t account, int offset) { return ReadRecordWord(kAccountsTable, account, offset); }
void SetWord(int16_t account, int offset, int16_t value, int16_t change) {
    if (account != 0) WriteRecordWord(kAccountsTable, account, offset, value, change);
}
double Amount(int16_t account, int16_t field) { return ReadRecordMoney(kAccountsTable, account, AccountFieldAt(field)); }

void Notice(int16_t list) { PostDeferred(QueueListChanged, list); }

// The lists that show accounts of a class in tree order, and the lists
// of one side, after a change of the class's tree.
void PostTreeNotices(int16_t accountClass, bool bank) {
    if (accountClass == AccountsListClass) Notice(ClassTabAccountsList);
    if (accountClass == AccountLevelsClass) Notice(ChartClassAccountsList);
    Notice(EditedClassAccountsList);
    bool lowSide = accountClass < 3;
    if (lowSide == (RootListUsesSecondRoot == 0)) Notice(RootAccountsList);
    Notice(BothRootsAccountsList);
    if (bank) Notice(PostingAccountsList);
    Notice(ChosenClassAccountsList);
    Notice(lowSide ? LowClassAccountsList : HighClassAccountsList);
}

void PostNameNotices(int16_t account) {
    AccountNode node{};
    if (!ReadAccountNode(account, &node)) return;
    Notice(LevelledAccountsList);
    if ((node.flags & kChartHeader) == 0) Notice(FlaggedAccountsList);
    Notice(node.accountClass < 3 ? BelowClass3AccountsList : FromClass3AccountsList);
}

void SetFlags(int16_t account, uint16_t flags, uint16_t old) {
    if (flags == old) return;
    Handle r = GetRecord(kAccountsTable, account);
    PutInt16LE(r + ChartAt::kFlags, int16_t(flags));
    for (int bit = 0; bit < 16; ++bit) {
        if (((flags ^ old) >> bit) & 1) RecordChanged(int16_t(ChartAt::kFlagsChange + bit), account);
    }
    ReleaseRecord(kAccountsTable, account);
}

uint16_t Flags(int16_t account) { return uint16_t(Word(account, ChartAt::kFlags)); }

void Refuse(int16_t item) {
    MessageAlertInd(kChartMessages, item);
    AbortFlag = 1;
}

// The amount fields a move or a deletion carries: every field but the
// running balance (which follows from the others when they are posted)
// and the empty ones.
template <typename Visit>
void ForEachAmount(int16_t account, Visit visit) {
    Handle r = GetRecord(kAccountsTable, account);
    double values[kLastAmountField - kFirstAmountField + 1];
    for (int16_t f = kFirstAmountField; f <= kLastAmountField; ++f)
        values[f - kFirstAmountField] = GetDoubleLE(r + AccountFieldAt(f));
    ReleaseRecord(kAccountsTable, account);
    for (int16_t f = kFirstAmountField; f <= kLastAmountField; ++f) {
        double v = values[f - kFirstAmountField];
        if (v != 0) visit(f, v);
    }
}

// The ancestors of the account from its parent up to its root; false
// (file damaged) when the chain loops or breaks.
bool AncestorsOf(int16_t account, std::vector<int16_t>* out) {
    int32_t steps = StepLimit();
    for (int16_t a = Word(account, ChartAt::kParent); a != 0; a = Word(a, ChartAt::kParent)) {
        if (--steps < 0 || !LinkedLedgerRecord(kAccountsTable, a)) {
            MarkFileDamaged(kReadDamageAlert);
            return false;
        }
        out->push_back(a);
    }
    return true;
}

// Where posting put an amount of a profit-and-loss account besides its
// own ancestors: linked account 0 and its ancestors (for every field but
// 1122).
bool RollUpTargets(int16_t account, std::vector<int16_t>* out) {
    if (!IsBelowProfitAndLossRoot(account)) return true;
    int16_t rollUp = LinkedAccount(kRollUpRole);
    if (rollUp == 0 || !LinkedLedgerRecord(kAccountsTable, rollUp)) return true;
    if (IsBelowProfitAndLossRoot(rollUp)) {
        MarkFileDamaged(kReadDamageAlert);
        return false;
    }
    out->push_back(rollUp);
    return AncestorsOf(rollUp, out);
}

// The last account of the class in depth-first order (the class root when
// it has no accounts); 0 for a damaged tree.
int16_t LastOfClass(int16_t root) {
    int32_t steps = StepLimit();
    int16_t a = root;
    for (;;) {
        int16_t child = Word(a, ChartAt::kFirstChild);
        if (child == 0) return a;
        while (child != 0) {
            if (--steps < 0 || !LinkedLedgerRecord(kAccountsTable, child)) {
                MarkFileDamaged(kReadDamageAlert);
                return 0;
            }
            a = child;
            child = Word(child, ChartAt::kNextSibling);
        }
    }
}

int16_t LastChild(int16_t parent) {
    int32_t steps = StepLimit();
    int16_t last = 0;
    for (int16_t c = Word(parent, ChartAt::kFirstChild); c != 0; c = Word(c, ChartAt::kNextSibling)) {
        if (--steps < 0 || !LinkedLedgerRecord(kAccountsTable, c)) {
            MarkFileDamaged(kReadDamageAlert);
            return 0;
        }
        last = c;
    }
    return last;
}

void AccountNameOf(int16_t account, char* name) {
    Handle r = GetRecord(kAccountsTable, account);
    CopyStringMax(reinterpret_cast<const char*>(r + ChartAt::kName), name, ChartAt::kNameChars);
    ReleaseRecord(kAccountsTable, account);
}

// Takes the account out of its siblings; its parent's first child follows
// when it was first.
void UnlinkFromSiblings(int16_t account, int16_t parent) {
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kAccountsTable, account, ChartAt::kNextSibling, ChartAt::kSiblingChange, &previous, &next);
    if (previous == 0 && parent != 0 && Word(parent, ChartAt::kFirstChild) == account)
        SetWord(parent, ChartAt::kFirstChild, next, ChartAt::kFirstChildChange);
}

// Links the account under parent after `previous` (0: as first child).
void LinkIntoSiblings(int16_t account, int16_t parent, int16_t previous) {
    int16_t next = previous != 0 ? Word(previous, ChartAt::kNextSibling) : Word(parent, ChartAt::kFirstChild);
    LinkIntoChain(kAccountsTable, previous, account, next, ChartAt::kNextSibling, ChartAt::kSiblingChange);
    SetWord(account, ChartAt::kParent, parent, ChartAt::kParentChange);
    if (previous == 0) SetWord(parent, ChartAt::kFirstChild, account, ChartAt::kFirstChildChange);
}

int16_t DeepestBelow(int16_t account) {
    std::vector<int16_t> tree;
    if (!AccountSubtree(account, &tree)) return kDeepestLevel;
    int16_t deepest = Word(account, ChartAt::kLevel);
    for (int16_t a : tree) deepest = std::max(deepest, Word(a, ChartAt::kLevel));
    return deepest;
}

}  // namespace

// --- reading the chart ----------------------------------------------------------------------

bool ReadAccountNode(int16_t account, AccountNode* node) {
    if (account <= 0 || !LinkedLedgerRecord(kAccountsTable, account)) return false;
    Handle r = GetRecord(kAccountsTable, account);
    node->level = GetInt16LE(r + ChartAt::kLevel);
    node->next = GetInt16LE(r + ChartAt::kNextSibling);
    node->previous = GetInt16LE(r + ChartAt::kPreviousSibling);
    node->parent = GetInt16LE(r + ChartAt::kParent);
    node->firstChild = GetInt16LE(r + ChartAt::kFirstChild);
    node->accountClass = GetInt16LE(r + ChartAt::kClass);
    node->flags = uint16_t(GetInt16LE(r + ChartAt::kFlags));
    ReleaseRecord(kAccountsTable, account);
    if (node->level < 0 || node->level > kDeepestLevel || node->accountClass < 0 ||
        node->accountClass >= kAccountClasses) {
        MarkFileDamaged(kReadDamageAlert);
        return false;
    }
    return true;
}

int16_t ClassRootOf(int16_t accountClass) {
    if (accountClass < 0 || accountClass >= kAccountClasses) return 0;
    return GetHeaderWord(kAccountsTable, kClassRootsWord + 2 * accountClass);
}

bool AccountSubtree(int16_t root, std::vector<int16_t>* out) {
    out->clear();
    if (root == 0) return true;
    int32_t steps = StepLimit();
    out->push_back(root);
    // Depth first: a child before its next sibling, climbing back up to
    // the nearest ancestor (below root) that has a next sibling.
    int16_t a = Word(root, ChartAt::kFirstChild);
    while (a != 0) {
        if (--steps < 0 || !LinkedLedgerRecord(kAccountsTable, a)) {
            MarkFileDamaged(kReadDamageAlert);
            return false;
        }
        out->push_back(a);
        int16_t child = Word(a, ChartAt::kFirstChild);
        if (child != 0) {
            a = child;
            continue;
        }
        while (a != root && Word(a, ChartAt::kNextSibling) == 0) {
            a = Word(a, ChartAt::kParent);
            if (--steps < 0 || a == 0) {
                MarkFileDamaged(kReadDamageAlert);
                return false;
            }
        }
        a = a == root ? int16_t(0) : Word(a, ChartAt::kNextSibling);
    }
    return true;
}

bool AccountIsWithin(int16_t account, int16_t root) {
    if (account == root) return true;
    std::vector<int16_t> ancestors;
    AncestorsOf(account, &ancestors);
    for (int16_t a : ancestors) {
        if (a == root) return true;
    }
    return false;
}

double AccountDisplayAmount(int16_t account, double amount) {
    return (Flags(account) & kChartCreditNatured) != 0 ? -amount : amount;
}

bool AccountHasBudgets(int16_t account) {
    for (int16_t p = 1; p <= kBudgetPeriods; ++p) {
        if (Amount(account, BudgetField(p)) != 0) return true;
    }
    return false;
}

std::vector<int16_t> AccountRoles(int16_t account) {
    std::vector<int16_t> roles;
    for (int16_t role = 0; role < kLinkedRoleCount; ++role) {
        if (account != 0 && LinkedAccount(role) == account) roles.push_back(role);
    }
    return roles;
}

// --- the name chain ---------------------------------------------------------------------------

void LinkAccountByName(int16_t account) {
    char name[ChartAt::kNameChars + 1];
    AccountNameOf(account, name);
    int16_t previous = 0;
    int16_t next = GetHeaderWord(kAccountsTable, kFirstAccountByNameWord);
    int32_t steps = StepLimit();
    while (next != 0) {
        if (--steps < 0 || !LinkedLedgerRecord(kAccountsTable, next)) {
            MarkFileDamaged(kReadDamageAlert);
            next = 0;  // the account goes last rather than into a loop
            break;
        }
        char other[ChartAt::kNameChars + 1];
        AccountNameOf(next, other);
        if (CompareStrings(name, other) < 0) break;
        previous = next;
        next = Word(next, ChartAt::kNextByName);
    }
    LinkIntoChain(kAccountsTable, previous, account, next, ChartAt::kNextByName, ChartAt::kNameChainChange);
    if (previous == 0) WriteHeaderWord(kAccountsTable, kFirstAccountByNameWord, account, ChartAt::kFirstByNameChange);
    if (next == 0) WriteHeaderWord(kAccountsTable, kLastAccountByNameWordAt, account, ChartAt::kLastByNameChange);
    PostNameNotices(account);
}

void UnlinkAccountByName(int16_t account) {
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kAccountsTable, account, ChartAt::kNextByName, ChartAt::kNameChainChange, &previous, &next);
    if (previous == 0) WriteHeaderWord(kAccountsTable, kFirstAccountByNameWord, next, ChartAt::kFirstByNameChange);
    if (next == 0) WriteHeaderWord(kAccountsTable, kLastAccountByNameWordAt, previous, ChartAt::kLastByNameChange);
    PostNameNotices(account);
}

int16_t FindAccountNamed(const char* name, int16_t except) {
    int32_t steps = StepLimit();
    for (int16_t a = GetHeaderWord(kAccountsTable, kFirstAccountByNameWord); a != 0; a = Word(a, ChartAt::kNextByName)) {
        if (--steps < 0 || !LinkedLedgerRecord(kAccountsTable, a)) {
            MarkFileDamaged(kReadDamageAlert);
            return 0;
        }
        char other[ChartAt::kNameChars + 1];
        AccountNameOf(a, other);
        if (a != except && EqualString(name, other, CaseInsensitive)) return a;
    }
    return 0;
}

void RenameAccount(int16_t account, const char* name) {
    UnlinkAccountByName(account);
    Handle r = GetRecord(kAccountsTable, account);
    std::memset(r + ChartAt::kName, 0, ChartAt::kNameChars + 2);
    CopyStringMax(name, reinterpret_cast<char*>(r + ChartAt::kName), ChartAt::kNameChars);
    RecordChanged(ChartAt::kNameChange, account);
    ReleaseRecord(kAccountsTable, account);
    LinkAccountByName(account);
}

// --- making accounts ----------------------------------------------------------------------------

void CreateAccount(AccountSpecFields* spec, int16_t listKind) {
    spec->created = 0;
    int16_t root = ClassRootOf(spec->accountClass);
    AccountNode rootNode{};
    if (root == 0 || !ReadAccountNode(root, &rootNode)) {
        MarkFileDamaged(kReadDamageAlert);
        AbortFlag = 1;
        return;
    }
    int16_t level = 2, parent = root, previous = LastChild(root);
    if (!spec->header) {
        int16_t last = LastOfClass(root);
        AccountNode lastNode{};
        if (last == 0 || !ReadAccountNode(last, &lastNode)) {
            AbortFlag = 1;
            return;
        }
        if ((lastNode.flags & kChartHeader) != 0 && lastNode.level < kDeepestLevel) {
            level = int16_t(lastNode.level + 1);
            parent = last;
            previous = 0;
        } else {
            level = lastNode.level;
            parent = lastNode.parent;
            previous = last;
        }
    }
    int16_t account = 0;
    if (!NewRecord(kAccountsTable, kKindAccount, &account)) return;
    int16_t cls = spec->accountClass;
    bool bank = spec->bank != 0 && !spec->header && cls <= 1;
    uint16_t flags = spec->header ? kChartHeader : kChartPostable;
    if (cls != 0 && cls != 5) flags |= kChartCreditNatured;
    if (cls >= 3) flags |= kChartResult;
    if (bank) flags |= kChartBank;
    if (bank || cls >= 3) flags |= kChartBankOrResult;
    Handle r = GetRecord(kAccountsTable, account);
    PutInt16LE(r + ChartAt::kLevel, level);
    PutInt16LE(r + ChartAt::kClass, cls);
    PutInt16LE(r + ChartAt::kFlags, int16_t(flags));
    PutInt16LE(r + ChartAt::kFlags2, spec->header && spec->showTotal ? kChartShowsTotal : 0);
    CopyStringMax(spec->name, reinterpret_cast<char*>(r + ChartAt::kName), ChartAt::kNameChars);
    RecordChanged(ChartAt::kRecordChange, account);
    ReleaseRecord(kAccountsTable, account);
    LinkIntoSiblings(account, parent, previous);
    PostTreeNotices(cls, bank);
    Notice(listKind);
    LinkAccountByName(account);
    spec->created = account;
}

bool PostOpeningBalance(int16_t account, double amount) {
    uint32_t start = Modules.BooksStartDate != nullptr ? Modules.BooksStartDate()
                                                       : uint32_t(GetHeaderLong(kAccountsTable, kBooksStartDateLong));
    int16_t yearIndex = 0, period = 0;
    DateToPeriod(start - 86400u, false, &yearIndex, &period);
    AccountNode node{};
    if (!ReadAccountNode(account, &node)) return false;
    if (yearIndex <= 0 && node.accountClass >= 3) return false;
    // The period field as posting keeps it: older years in 1124, later
    // years in 1151, never a budget.
    int16_t field = yearIndex < 0 ? AccountField::kBeforeLastYear : PeriodFieldOf(yearIndex, period);
    int16_t offset = LinkedAccount(kOpeningOffsetRole);
    PostToAccountField(account, amount, AccountField::kOpeningBalance);
    PostToAccountField(account, amount, field);
    PostToAccountField(offset, -amount, AccountField::kOpeningBalance);
    PostToAccountField(offset, -amount, field);
    return true;
}

// --- in use -------------------------------------------------------------------------------------

int16_t AccountInUseCode(int16_t account) {
    Handle r = GetRecord(kAccountsTable, account);
    bool standing[] = {
        GetDoubleLE(r + AccountFieldAt(AccountField::kBalance)) != 0,
        GetInt16LE(r + ChartAt::kFirstLine) != 0,
        GetInt16LE(r + ChartAt::kTemplateUses) != 0,
        GetInt16LE(r + ChartAt::kInvoiceTemplateUses) != 0,
        GetInt16LE(r + ChartAt::kItemUses) != 0,
        GetInt16LE(r + ChartAt::kInvoiceLineUses) != 0,
        false,
    };
    for (int16_t f = AccountField::kLastYearFirst; f < AccountField::kAfterThisYear; ++f) {
        if (GetDoubleLE(r + AccountFieldAt(f)) != 0) standing[6] = true;
    }
    ReleaseRecord(kAccountsTable, account);
    // The standing reasons come first and the first that holds is kept,
    // so an entry being made never hides journal lines.
    for (int16_t i = 0; i < int16_t(sizeof standing); ++i) {
        if (standing[i]) return int16_t(15 + i);
    }
    if (!AccountRoles(account).empty()) return 22;
    if (ChequebookEntryNamesAccount(TransferMoneyWindow, account)) return 23;
    if (ChequebookEntryNamesAccount(SpendMoneyWindow, account)) return 24;
    if (ChequebookEntryNamesAccount(ReceiveMoneyWindow, account)) return 25;
    if (Modules.SaleEntryNamesAccount != nullptr) {
        if (Modules.SaleEntryNamesAccount(0, account)) return 26;
        if (Modules.SaleEntryNamesAccount(1, account)) return 27;
    }
    if (Watched.reconcileAccount == account) return 28;
    if (ChequePrintAccount == account) return 29;
    if (PaymentAccount == account) return 30;
    return 0;
}

bool ConfirmAccountChange(int16_t account, const char* operationText) {
    static const int16_t kReasonItems[] = {kReasonBalanceItem,       kReasonLinesItem,
                                           kReasonTemplatesItem,     kReasonInvoiceTemplatesItem,
                                           kReasonItemsItem,         kReasonInvoiceLinesItem,
                                           kReasonPeriodAmountsItem, kReasonLinkedItem};
    // The windows whose entry holds the account for codes 23 to 30: a sale
    // or purchase by item is made in kinds 26 and 27, by account in 28
    // and 29.
    static const int16_t kEntryKinds[][2] = {
        {TransferMoneyWindow, TransferMoneyWindow},       {SpendMoneyWindow, SpendMoneyWindow},
        {ReceiveMoneyWindow, ReceiveMoneyWindow},         {SalesItemEntryWindow, PurchaseItemEntryWindow},
        {SalesAccountEntryWindow, PurchaseAccountEntryWindow}, {ReconcileAccountsWindow, ReconcileAccountsWindow},
        {FormsSelectionWindow, FormsSelectionWindow},     {MakePaymentsWindow, MakePaymentsWindow},
    };
    int16_t code = AccountInUseCode(account);
    if (code >= 15 && code <= 22) {
        char reason[256];
        GetIndString(reason, kChartMessages, kReasonItems[code - 15]);
        MessageAlertParam(reason, operationText, "", "", kChartMessages, kInUseItem);
        AbortFlag = 1;
    } else if (code >= 23 && code <= 30) {
        for (int16_t kind : kEntryKinds[code - 23]) RefuseWhileKindOpenInd(kChartMessages, kInEntryItem, kind);
    }
    return AbortFlag == 0;
}

void DropAccountReferences(int16_t account) {
    CloseBudgetsShowing(account);
    if (Watched.searchAccount == account) PostDeferred(QueueClose, SearchByAccountWindow);
    if (NewItemAccount == account) NewItemAccount = LinkedAccount(kNewItemRole);
}

// --- the type of an account -------------------------------------------------------------------

bool MayBecomeHeader(int16_t account) {
    AccountNode node{};
    if (!ReadAccountNode(account, &node)) return false;
    if (node.level >= kDeepestLevel) {
        Refuse(kLevelFourHeaderItem);
        return false;
    }
    char operation[256];
    GetIndString(operation, kChartMessages, kMakeHeaderItem);
    if (!ConfirmAccountChange(account, operation)) return false;
    // A header's budgets are its children's; budgets of its own would
    // stay in it for ever.
    if (AccountHasBudgets(account)) {
        char reason[256];
        GetIndString(reason, kChartMessages, kReasonBudgetsItem);
        MessageAlertParam(reason, operation, "", "", kChartMessages, kInUseItem);
        AbortFlag = 1;
        return false;
    }
    return true;
}

bool MayStopBeingBank(int16_t account) {
    if ((Flags(account) & kChartBank) == 0) return true;
    if (Word(account, ChartAt::kPrintPending) != 0) {
        Refuse(kChequesPendingItem);
        return false;
    }
    // Spend Money keeps its bank account to itself: while it is open,
    // any bank account may be the one it pays from.
    RefuseWhileKindOpenInd(kChartMessages, kInEntryItem, SpendMoneyWindow);
    if (ChequePrintAccount == account) RefuseWhileKindOpenInd(kChartMessages, kInEntryItem, FormsSelectionWindow);
    if (PaymentAccount == account) RefuseWhileKindOpenInd(kChartMessages, kInEntryItem, MakePaymentsWindow);
    if (AbortFlag) return false;
    if (LinkedAccount(kSpendBankRole) == account) {
        Refuse(kSpendBankItem);
        return false;
    }
    if (LinkedAccount(kReceiveBankRole) == account) {
        Refuse(kReceiveBankItem);
        return false;
    }
    return true;
}

void SetAccountBankFlag(int16_t account, bool on) {
    uint16_t old = Flags(account);
    if (((old & kChartBank) != 0) == on) return;
    uint16_t flags = on ? uint16_t(old | kChartBank) : uint16_t(old & ~kChartBank);
    bool bankOrResult = on || Word(account, ChartAt::kClass) >= 3;
    flags = bankOrResult ? uint16_t(flags | kChartBankOrResult) : uint16_t(flags & ~kChartBankOrResult);
    SetFlags(account, flags, old);
    Notice(PostingAccountsList);
}

void SetAccountShowsTotal(int16_t account, bool on) {
    int16_t flags2 = Word(account, ChartAt::kFlags2);
    int16_t wanted = on ? int16_t(flags2 | kChartShowsTotal) : int16_t(flags2 & ~kChartShowsTotal);
    if (wanted != flags2) SetWord(account, ChartAt::kFlags2, wanted, ChartAt::kShowsTotalChange);
}

void MakeAccountHeader(int16_t account, bool showTotal) {
    uint16_t old = Flags(account);
    if ((old & kChartHeader) != 0) return;
    SetAccountBankFlag(account, false);
    old = Flags(account);
    SetFlags(account, uint16_t((old | kChartHeader) & ~kChartPostable), old);
    SetAccountShowsTotal(account, showTotal);
    Notice(FlaggedAccountsList);
    Notice(RootAccountsList);
    Notice(BothRootsAccountsList);
}

void MakeAccountDetail(int16_t account) {
    AccountNode node{};
    if (!ReadAccountNode(account, &node) || (node.flags & kChartHeader) == 0) return;
    if (node.firstChild != 0) {
        RaiseAccountSubtree(account, node.level, account, node.next, node.parent);
        SetWord(account, ChartAt::kFirstChild, 0, ChartAt::kFirstChildChange);
        ClearAccountAmounts(account);
    }
    uint16_t old = Flags(account);
    SetFlags(account, uint16_t((old | kChartPostable) & ~kChartHeader), old);
    SetAccountShowsTotal(account, false);
    Notice(FlaggedAccountsList);
    Notice(RootAccountsList);
    Notice(BothRootsAccountsList);
}

// --- the tree -------------------------------------------------------------------------------------

void RaiseAccountSubtree(int16_t root, int16_t level, int16_t before, int16_t after, int16_t newParent) {
    std::vector<int16_t> tree;
    if (!AccountSubtree(root, &tree) || tree.size() < 2) return;
    int16_t first = 0, last = 0;
    for (size_t i = 1; i < tree.size(); ++i) {
        int16_t a = tree[i];
        int16_t newLevel = int16_t(Word(a, ChartAt::kLevel) - 1);
        SetWord(a, ChartAt::kLevel, newLevel, ChartAt::kLevelChange);
        if (newLevel != level) continue;
        SetWord(a, ChartAt::kParent, newParent, ChartAt::kParentChange);
        if (first == 0) first = a;
        last = a;
    }
    SetWord(first, ChartAt::kPreviousSibling, before, ChartAt::kSiblingChange + 1);
    SetWord(last, ChartAt::kNextSibling, after, ChartAt::kSiblingChange);
    SetWord(before, ChartAt::kNextSibling, first, ChartAt::kSiblingChange);
    SetWord(after, ChartAt::kPreviousSibling, last, ChartAt::kSiblingChange + 1);
    int16_t cls = Word(root, ChartAt::kClass);
    Notice(EditedClassAccountsList);
    if (cls == AccountsListClass) Notice(ClassTabAccountsList);
    if (cls == AccountLevelsClass) Notice(ChartClassAccountsList);
}

void AddToAccountAmount(double source, int16_t target, double factor, int16_t field) {
    if (source == 0 || target == 0) return;
    Handle r = GetRecord(kAccountsTable, target);
    int at = AccountFieldAt(field);
    PutDoubleLE(r + at, Round2(source * factor + GetDoubleLE(r + at)));
    RecordChanged(field, target);
    ReleaseRecord(kAccountsTable, target);
}

void ClearAccountAmounts(int16_t account) {
    ForEachAmount(account, [&](int16_t field, double value) { AddToAccountAmount(value, account, -1, field); });
}

void RollAccountIntoParents(int16_t sign, int16_t account) {
    std::vector<int16_t> ancestors, rollUp;
    if (!AncestorsOf(account, &ancestors) || !RollUpTargets(account, &rollUp)) return;
    ForEachAmount(account, [&](int16_t field, double value) {
        for (int16_t a : ancestors) AddToAccountAmount(value, a, sign, field);
        if (field == AccountField::kBeforeLastYear) return;
        for (int16_t a : rollUp) AddToAccountAmount(value, a, sign, field);
    });
}

void SetSubtreeLevels(int16_t account, int16_t level) {
    int16_t old = Word(account, ChartAt::kLevel);
    if (old == level) return;
    std::vector<int16_t> tree;
    if (!AccountSubtree(account, &tree)) return;
    for (int16_t a : tree) {
        SetWord(a, ChartAt::kLevel, int16_t(Word(a, ChartAt::kLevel) - old + level), ChartAt::kLevelChange);
    }
}

bool MoveAccount(int16_t a, int16_t b, int16_t c) {
    AccountNode node{}, target{};
    if (!ReadAccountNode(a, &node) || !ReadAccountNode(c, &target)) return false;
    if (node.level < 2 || target.level < 1 || target.accountClass != node.accountClass) return false;
    if (b == node.level && (c == node.previous || (node.previous == 0 && c == node.parent))) return false;
    // No account of the sub-tree may go below level 4, and a header not
    // below level 3.
    b = std::min<int16_t>(b, int16_t(kDeepestLevel - (DeepestBelow(a) - node.level)));
    if ((node.flags & kChartHeader) != 0) b = std::min<int16_t>(b, kDeepestLevel - 1);
    b = std::max<int16_t>(b, 2);
    if (b > target.level) b = int16_t(target.level + ((target.flags & kChartHeader) != 0 ? 1 : 0));
    int16_t parent = 0, previous = 0;
    if (b == target.level) {
        parent = target.parent;
        previous = c;
    } else if (b == target.level + 1) {
        parent = c;
        previous = 0;
    } else {
        int16_t ancestor = c;
        for (int32_t steps = StepLimit(); ancestor != 0 && Word(ancestor, ChartAt::kLevel) > b; --steps) {
            if (steps < 0) {
                MarkFileDamaged(kReadDamageAlert);
                return false;
            }
            ancestor = Word(ancestor, ChartAt::kParent);
        }
        if (ancestor == 0) return false;
        parent = Word(ancestor, ChartAt::kParent);
        previous = ancestor;
    }
    if (parent == 0) return false;
    if (AccountIsWithin(parent, a)) {
        MessageBeep(0);
        return false;
    }
    if (previous == a) return false;
    if (parent == node.parent && previous == node.previous && b == node.level) return false;
    bool newParent = parent != node.parent;
    if (newParent) RollAccountIntoParents(-1, a);
    SetSubtreeLevels(a, b);
    UnlinkFromSiblings(a, node.parent);
    LinkIntoSiblings(a, parent, previous);
    if (newParent) RollAccountIntoParents(+1, a);
    PostTreeNotices(node.accountClass, (node.flags & kChartBank) != 0);
    return true;
}

// --- deleting -------------------------------------------------------------------------------------

namespace {

void RemoveAccountFromTree(int16_t account) {
    AccountNode node{};
    if (!ReadAccountNode(account, &node)) return;
    // A header's amounts are its children's, which stay where they are.
    if ((node.flags & kChartHeader) == 0) RollAccountIntoParents(-1, account);
    if (node.firstChild != 0) {
        RaiseAccountSubtree(account, node.level, node.previous, node.next, node.parent);
        if (node.previous == 0) SetWord(node.parent, ChartAt::kFirstChild, node.firstChild, ChartAt::kFirstChildChange);
    } else {
        UnlinkFromSiblings(account, node.parent);
    }
    PostTreeNotices(node.accountClass, (node.flags & kChartBank) != 0);
}

}  // namespace

bool DeleteAccount(int16_t account) {
    AccountNode node{};
    if (!ReadAccountNode(account, &node)) return false;
    if (node.level <= 1) {
        Refuse(kClassRootItem);
        return false;
    }
    char operation[256];
    GetIndString(operation, kChartMessages, kDeleteItem);
    if (!ConfirmAccountChange(account, operation)) return false;
    DropAccountReferences(account);
    RemoveAccountFromTree(account);
    UnlinkAccountByName(account);
    DeleteRecord(kAccountsTable, account);
    return true;
}

// --- budgets ----------------------------------------------------------------------------------------

void SetAccountBudget(int16_t account, int16_t period, double value) {
    int16_t field = BudgetField(period);
    double old = Round2(Amount(account, field));
    value = Round2(value);
    if (value == old) return;
    PostToAccountField(account, value, field);
    PostToAccountField(account, -old, field);
}

void EraseAccountBudgets(int16_t account) {
    for (int16_t p = 1; p <= kBudgetPeriods; ++p) SetAccountBudget(account, p, 0);
}

void SpreadBudgets(int16_t account, int16_t periodType, BudgetIncreaseMode mode, double amount, double increase,
                   double percent) {
    static const int16_t kPeriodsPerYear[] = {52, 26, 24, 12};
    if (periodType < 0 || periodType > 3) periodType = 3;
    bool credit = (Flags(account) & kChartCreditNatured) != 0;
    double sign = credit ? -1 : 1;
    double m = sign * (amount * kPeriodsPerYear[periodType] * 0.08333333333333333);
    double step = sign * increase;
    for (int16_t month = 1; month <= 12; ++month) {
        double b = Round2(m);
        SetAccountBudget(account, month, b);
        m = mode == kIncreaseByAmount ? b + step : b * (percent + 100) * 0.01;
    }
}
