// accounts.h -- the chart of accounts: creating, renaming, retyping,
// moving and deleting accounts under the rules that keep the chart whole,
// opening balances and budgets.
//
// The chart is a tree in table 4. The two roots (level 0) hold the
// balance sheet and profit and loss; below them one class root per class
// (level 1); headers and detail accounts at levels 2 to 4, a level-4
// account never a header. Each account has a parent, a first child and
// doubly linked siblings in the order they were made or moved. Every
// account below the roots is also threaded by name (lstrcmp order, equal
// names in the order they came).
//
// The totals rule: every amount field of a header is the sum of that
// field over its children, and what was posted below the profit-and-loss
// root reached linked account 0 and its ancestors too. Every operation
// here that moves amounts between accounts keeps both.
//
// Levels, classes and links come from the file: a level or class out of
// range, or a parent chain or sub-tree that loops, marks the file damaged
// and the operation refuses instead of indexing or looping.
//
// Refusals show their message from 'STR#' 20018 and set AbortFlag; the
// windows (chartwindows.cpp and its neighbours) decide what to show next.
#pragma once

#include <cstdint>
#include <vector>

// Account record fields and change codes the chart keeps (table 4, 474
// bytes); a change code is the field id given to RecordChanged.
namespace ChartAt {
constexpr int kLevel = 4, kNextSibling = 6, kPreviousSibling = 8, kParent = 10, kFirstChild = 12,
              kNextByName = 14, kClass = 18, kPrintPending = 24, kFirstLine = 390, kTemplateUses = 394,
              kInvoiceTemplateUses = 396, kItemUses = 428, kInvoiceLineUses = 430, kName = 434,
              kFlags = 466, kFlags2 = 470;
constexpr int kNameChars = 30;
constexpr int16_t kLevelChange = 1111, kSiblingChange = 1112, kParentChange = 1114, kFirstChildChange = 1115,
                  kClassChange = 1116, kNameChange = 1186, kFlagsChange = 1187, kShowsTotalChange = 1196,
                  kNameChainChange = 1206, kFirstByNameChange = 1208, kLastByNameChange = 1209,
                  kRecordChange = 1040;
}
// AccountFlags bits; the change code of bit n is 1187 + n.
enum ChartFlag : uint16_t {
    kChartHeader = 1u << 0,
    kChartPostable = 1u << 1,
    kChartCreditNatured = 1u << 2,
    kChartBankOrResult = 1u << 3,
    kChartBank = 1u << 4,
    kChartResult = 1u << 5,
    kChartLinked = 1u << 8,
};
constexpr uint16_t kChartShowsTotal = 1u << 0;  // AccountFlags2

constexpr int16_t kAccountClasses = 6;
constexpr int16_t kDeepestLevel = 4;
constexpr int16_t kBudgetPeriods = 13;
constexpr int16_t kLinkedRoleCount = 29;
// The linked-account roles the chart reads.
constexpr int16_t kRollUpRole = 0, kOpeningOffsetRole = 4, kNewItemRole = 10, kSpendBankRole = 9,
                  kReceiveBankRole = 17;

// The messages of the chart of accounts ('STR#' 20018).
constexpr int16_t kChartMessages = 20018;
enum ChartMessage : int16_t {
    kRoleSeparatorItem = 1,
    kEmptyNameItem = 2,
    kNameTakenItem = 3,
    kWildcardNameItem = 4,
    kNoOpeningBalanceItem = 5,
    kLevelFourHeaderItem = 6,
    kMakeHeaderItem = 7,
    kReasonBalanceItem = 8,
    kReasonLinesItem = 9,
    kReasonTemplatesItem = 10,
    kReasonItemsItem = 11,
    kReasonInvoiceLinesItem = 12,
    kReasonPeriodAmountsItem = 13,
    kReasonLinkedItem = 14,
    kInUseItem = 15,
    kInEntryItem = 16,
    kChequesPendingItem = 17,
    kSpendBankItem = 18,
    kReceiveBankItem = 19,
    kEraseAccountItem = 20,
    kClassRootItem = 21,
    kDeleteItem = 22,
    kNotLinkedItem = 23,
    kOffsetBalanceItem = 24,
    kReasonInvoiceTemplatesItem = 25,
    kReasonBudgetsItem = 26,
};

// What a new account is made from, and the settings of the account shown
// in Account Information.
struct AccountSpecFields {
    int16_t accountClass;
    int16_t created;  // the record CreateAccount made
    uint8_t header;
    uint8_t bank;
    uint8_t showTotal;
    char name[31];
};
extern AccountSpecFields AccountSpec;

// --- reading the chart ------------------------------------------------------------

// One account's place in the tree and its kind, checked: false (and the
// file marked damaged) when the record is missing or its level or class is
// out of range.
struct AccountNode {
    int16_t level, next, previous, parent, firstChild, accountClass;
    uint16_t flags;
};
bool ReadAccountNode(int16_t account, AccountNode* node);
// The class root of the class (header words 12 + 2 class), 0 for a class
// outside 0-5.
int16_t ClassRootOf(int16_t accountClass);
// The account and its whole sub-tree in depth-first order; false (file
// marked damaged) when the links loop or break.
bool AccountSubtree(int16_t root, std::vector<int16_t>* out);
// True when `account` lies in the sub-tree of `root` (root included).
bool AccountIsWithin(int16_t account, int16_t root);
// The signed form in which a person reads an amount of the account:
// negated for a credit-natured account.
double AccountDisplayAmount(int16_t account, double amount);
bool AccountHasBudgets(int16_t account);
// The roles of the linked-account table that the account holds, in role
// order.
std::vector<int16_t> AccountRoles(int16_t account);

// --- the name chain ------------------------------------------------------------------

void LinkAccountByName(int16_t account);
void UnlinkAccountByName(int16_t account);
// The account of that name (letter case ignored) other than `except`, 0
// none.
int16_t FindAccountNamed(const char* name, int16_t except);
// Renames and relinks by name.
void RenameAccount(int16_t account, const char* name);

// --- making and changing accounts ------------------------------------------------------

// Makes the account that `spec` describes, at the end of its class: a
// header last under the class root at level 2; a detail account after the
// last account of the class, or as the first child of that account when
// it is a header. Stores the record in spec->created (0 when none could
// be made). listKind is the selection list of the class in tree order that
// the asking window shows (3 Account Information, 78 the importers).
void CreateAccount(AccountSpecFields* spec, int16_t listKind);

// Adds amount to the opening balance and to the period of the day before
// the books start, and the opposite to linked account 4. False for a
// profit-and-loss account when that day lies before this financial year.
bool PostOpeningBalance(int16_t account, double amount);

// 0 when nothing holds the account, else the first reason that does:
// standing reasons 15 (balance), 16 (journal lines), 17 and 18
// (recurring templates), 19 (items), 20 (sale and purchase lines), 21
// (period amounts), 22 (a linked role); then entries being made: 23
// Transfer Money, 24 Spend Money, 25 Receive Money, 26 a sale or purchase
// by item, 27 by account; 28 being reconciled, 29 cheques being printed,
// 30 the account Make Payments pays from.
int16_t AccountInUseCode(int16_t account);
// The refusal of the in-use code for the operation (texts 'STR#' 20018):
// true when the account may be changed.
bool ConfirmAccountChange(int16_t account, const char* operationText);
// Drops what still names an account that is about to go: its budgets
// window and Search by Account window close, and Item Information's offer
// for new items falls back to linked account 10.
void DropAccountReferences(int16_t account);

// The window's type changes. Each refuses (message, AbortFlag) and
// changes nothing when the rules forbid it.
void MakeAccountHeader(int16_t account, bool showTotal);
void MakeAccountDetail(int16_t account);
void SetAccountBankFlag(int16_t account, bool on);
void SetAccountShowsTotal(int16_t account, bool on);
// The refusals of Header and of turning a bank account plain, without
// the change.
bool MayBecomeHeader(int16_t account);
bool MayStopBeingBank(int16_t account);

// Deletes the account when nothing holds it (the refusal otherwise):
// its amounts leave every account they reached, its children take its
// place one level higher, and it leaves the name chain.
bool DeleteAccount(int16_t account);

// --- tree operations --------------------------------------------------------------------

// Moves every account below root up one level; the children of root
// (now at `level`) get parent newParent and lie between before and after.
void RaiseAccountSubtree(int16_t root, int16_t level, int16_t before, int16_t after, int16_t newParent);
// target field += source x factor (rounded), announced; nothing when
// source is 0.
void AddToAccountAmount(double source, int16_t target, double factor, int16_t field);
// Sets every non-zero amount of the account to 0 (opening balance,
// balances, period amounts and budgets).
void ClearAccountAmounts(int16_t account);
// Adds (sign +1) or takes out (-1) the account's amounts from every
// ancestor, and for an account below the profit-and-loss root from
// linked account 0 and its ancestors, as posting put them there.
void RollAccountIntoParents(int16_t sign, int16_t account);
// The account and its sub-tree at `level` and below, each announced.
void SetSubtreeLevels(int16_t account, int16_t level);
// Moves account a with its sub-tree to level b next to target c (Account
// Levels' drop). False when nothing changed; a drop under its own
// sub-tree beeps.
bool MoveAccount(int16_t a, int16_t b, int16_t c);

// --- budgets ----------------------------------------------------------------------------

// Budget field of period p (1-13).
inline int16_t BudgetField(int16_t period) { return int16_t(1151 + period); }
// Sets budget p to value (stored sign), moving every ancestor's budget
// by the difference.
void SetAccountBudget(int16_t account, int16_t period, double value);
// Sets every budget to 0, taking each out of the ancestors.
void EraseAccountBudgets(int16_t account);
// The budget calculator: twelve monthly budgets from an amount per
// period of type 0 weekly, 1 fortnightly, 2 half-monthly, 3 monthly, then
// each month the last plus an increase amount (mode 0) or a percentage
// (mode 1). The amounts are as a person reads them; budget 13 stays.
enum BudgetIncreaseMode : int16_t { kIncreaseByAmount = 0, kIncreaseByPercent = 1 };
void SpreadBudgets(int16_t account, int16_t periodType, BudgetIncreaseMode mode, double amount, double increase,
                   double percent);
