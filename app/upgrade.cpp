// upgrade.cpp -- the one-time upgrade of a data file of an earlier release.
//
//   flags bit 14 clear -> the accounts' linked marks put right
//                      -> a sales history for every customer and employee
//                         card without one, and the recorded sales added
//                         to the histories just made
//                      -> bits 14 and 15 set, bit 13 cleared
//   in every case bit 15 set ("opened by this release")
//
// The whole upgrade stays in memory and reaches the disk with the user's
// next save, in one piece: a file is never saved half-upgraded, so no
// history is ever left short by an interruption. A file not saved after
// its upgrade is upgraded again, from the start, when next opened.
//
// Adding to a card's history is the card module's (Modules.AddCardHistory);
// while that module is missing the card histories wait, and the file is
// not marked upgraded, so that the histories are made whole once it exists.
#include <cstring>

#include "app/filesettings.h"
#include "app/framework.h"
#include "app/modules.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/newfile.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/resource.h"
#include "win16/win16.h"

namespace {

constexpr int16_t kUpgradeDialog = 350;
constexpr int16_t kOkItem = 1;
constexpr int16_t kStepItem = 3;
constexpr int16_t kSubjectItem = 4;
constexpr int16_t kCountItem = 5;
constexpr int16_t kUpgradeTexts = 20072;
constexpr int16_t kCustomersText = 5;
constexpr int16_t kEmployeesText = 6;
constexpr int16_t kAccountsText = 7;
constexpr int16_t kAccountsStepText = 8;
constexpr int16_t kSalesText = 9;

constexpr int16_t kRootSiblingChange = 1112;
constexpr int16_t kLinkedMarkChange = 1195;
constexpr int16_t kHistoryCardChange = 3121;
constexpr int16_t kCardHistoryChange = 2935;
constexpr int16_t kSalesListKind = 10;

// Cards: the chains of customers and employees (header entries 1 and 3,
// links at +4), and the history record at +172.
constexpr int kCardChainFirstWords = 4;
constexpr int kCardTypeLink = 4;
constexpr int kCardHistoryAt = 172;
constexpr int kHistoryCardAt = 4;
constexpr int kCardSets = 2;
constexpr int kCardChainEntries[kCardSets] = {1, 3};
constexpr int16_t kCardChainTexts[kCardSets] = {kCustomersText, kEmployeesText};

// Sales: the chains of statuses 1 to 3 of the sales ledger (header words
// from +22, links at +4); card +28, second card +30, year index +34,
// period +36, amount +52.
constexpr int kSaleChainFirstWords = 22;
constexpr int kSaleLink = 4;
constexpr int kSaleCardAt = 28;
constexpr int kSaleSecondCardAt = 30;
constexpr int kSaleYearIndexAt = 34;
constexpr int kSalePeriodAt = 36;
constexpr int kSaleAmountAt = 52;
constexpr int kCardSetBytes = 32768 / 8;

void ShowStep(HWND dialog, int16_t item, int16_t text) {
    if (dialog == 0) return;
    char line[256];
    GetIndString(line, kUpgradeTexts, text);
    SetDItemText(dialog, item, line);
    UpdateWindow(dialog);
}

void ShowCount(HWND dialog, int32_t count) {
    if (dialog == 0) return;
    char line[32];
    wsprintf(line, "%ld", (long)count);
    SetDItemText(dialog, kCountItem, line);
    UpdateWindow(dialog);
}

HWND ShowUpgradeDialog() {
    HWND dialog = ShowNewDialog(kUpgradeDialog, nullptr, HWND(-1), 0, true);
    if (dialog != 0) EnableWindow(GetDlgItem(dialog, kOkItem), FALSE);
    return dialog;
}

bool IsLinkedAccount(int16_t account) {
    for (int role = 0; role < kLinkedRoles; ++role) {
        if (GetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * role) == account) return true;
    }
    return false;
}

// The main root has no sibling; a header is never marked linked, and any
// other account is marked exactly when a linked role names it.
void UpgradeAccounts(HWND dialog) {
    OpenTable(kAccountsTable);
    int16_t root = GetHeaderWord(kAccountsTable, kAccountTreeRootWord);
    bool found = false;
    if (root > 0) FindRecordEntry(kAccountsTable, root, &found);
    if (found) {
        Handle record = GetRecord(kAccountsTable, root);
        if (GetInt16LE(record + AccountAt::kNextSibling) != 0) {
            PutInt16LE(record + AccountAt::kNextSibling, 0);
            RecordChanged(kRootSiblingChange, root);
        }
        ReleaseRecord(kAccountsTable, root);
    }
    ShowStep(dialog, kStepItem, kAccountsStepText);
    ShowStep(dialog, kSubjectItem, kAccountsText);
    for (int32_t i = 0; i < Tables[kAccountsTable].usedCount; ++i) {
        int16_t account = DirectoryOf(kAccountsTable)[i].recordNumber;
        Handle record = GetRecord(kAccountsTable, account);
        uint16_t flags = (uint16_t)GetInt16LE(record + AccountAt::kFlags);
        bool linked = (flags & kAccountIsHeader) == 0 && IsLinkedAccount(account);
        uint16_t wanted = linked ? uint16_t(flags | kAccountIsLinked) : uint16_t(flags & ~kAccountIsLinked);
        if (wanted != flags) {
            PutInt16LE(record + AccountAt::kFlags, (int16_t)wanted);
            RecordChanged(kLinkedMarkChange, account);
        }
        ReleaseRecordUncached(kAccountsTable, account);
        ShowCount(dialog, i + 1);
    }
    CloseTable(kAccountsTable);
}

// Gives every card of the chain without a history one, and marks it in
// `made`; true when any was made. The chain is walked first and changed
// afterwards, so that no record is changed while the walk holds it.
bool MakeMissingHistories(HWND dialog, int chainEntry, uint8_t* made) {
    int32_t count = 0;
    int16_t first = GetHeaderWord(kCardsTable, kCardChainFirstWords + 2 * chainEntry);
    WalkRecordChain(kCardsTable, first, kCardTypeLink, [&](int16_t card, const uint8_t* bytes) {
        ShowCount(dialog, ++count);
        if (GetInt16LE(bytes + kCardHistoryAt) == 0) SetBit(made, card);
        return true;
    });
    bool any = false;
    for (int32_t card = 1; card <= kMaxRecordsPerTable && !AbortFlag; ++card) {
        if (!TestBit(made, card)) continue;
        int16_t history = 0;
        if (!NewRecord(kCardHistoryTable, kKindCardHistory, &history)) {
            ClearBit(made, card);
            break;
        }
        Handle h = GetRecord(kCardHistoryTable, history);
        PutInt16LE(h + kHistoryCardAt, (int16_t)card);
        RecordChanged(kHistoryCardChange, history);
        ReleaseRecord(kCardHistoryTable, history);
        Handle c = GetRecord(kCardsTable, (int16_t)card);
        PutInt16LE(c + kCardHistoryAt, history);
        RecordChanged(kCardHistoryChange, (int16_t)card);
        ReleaseRecord(kCardsTable, (int16_t)card);
        any = true;
    }
    return any;
}

void AddSalesToHistories(HWND dialog, const uint8_t* customers, const uint8_t* employees) {
    ShowStep(dialog, kStepItem, kSalesText);
    OpenTable(kInvoicesTable);
    int32_t count = 0;
    for (int status = 1; status <= 3; ++status) {
        int16_t first = GetHeaderWord(kInvoicesTable, kSaleChainFirstWords + 2 * status);
        WalkRecordChain(kInvoicesTable, first, kSaleLink, [&](int16_t, const uint8_t* sale) {
            ShowCount(dialog, ++count);
            int16_t card = GetInt16LE(sale + kSaleCardAt);
            int16_t second = GetInt16LE(sale + kSaleSecondCardAt);
            int16_t yearIndex = GetInt16LE(sale + kSaleYearIndexAt);
            int16_t period = GetInt16LE(sale + kSalePeriodAt);
            double amount = GetDoubleLE(sale + kSaleAmountAt);
            if (card > 0 && TestBit(customers, card)) Modules.AddCardHistory(card, yearIndex, period, amount);
            if (second > 0 && TestBit(employees, second)) Modules.AddCardHistory(second, yearIndex, period, amount);
            return true;
        });
    }
    CloseTable(kInvoicesTable);
    if (AnalysisMode != 0) PostDeferred(QueueListChanged, kSalesListKind);
}

void UpgradeCardHistories(HWND dialog) {
    Handle sets[kCardSets] = {nullptr, nullptr};
    for (Handle& set : sets) NewClearedHandle(&set, kCardSetBytes);
    OpenTable(kCardsTable);
    OpenTable(kCardHistoryTable);
    bool any = false;
    for (int i = 0; i < kCardSets && !AbortFlag; ++i) {
        ShowStep(dialog, kStepItem, kCardChainTexts[i]);
        any = MakeMissingHistories(dialog, kCardChainEntries[i], sets[i]) || any;
    }
    if (any && !AbortFlag) AddSalesToHistories(dialog, sets[0], sets[1]);
    CloseTable(kCardHistoryTable);
    CloseTable(kCardsTable);
    for (Handle& set : sets) DisposeAndClear(&set);
}

void RunUpgrade() {
    SetWaitCursor();
    HWND dialog = ShowUpgradeDialog();
    UpgradeAccounts(dialog);
    // The card histories need the card module's AddCardHistory; without
    // it (a framework without the trading side) they wait, and the file
    // stays marked not upgraded.
    bool cards = Modules.AddCardHistory != nullptr;
    if (cards) UpgradeCardHistories(dialog);
    uint16_t flags = CompanyFlags | kFlagOpenedByThisRelease;
    if (cards && !AbortFlag) flags = uint16_t((flags | kFlagUpgradeDone) & ~kFlagUpgradeCleared);
    if (flags != CompanyFlags) WriteCompanyFlags(flags);
    SetArrowCursor();
    if (dialog != 0) CloseDialogWindow(dialog);
}

}  // namespace

void UpgradeDataFileOnce() {
    if (CompanyRecordNumber() == 0) return;
    if ((CompanyFlags & kFlagUpgradeDone) == 0) RunUpgrade();
    if ((CompanyFlags & kFlagOpenedByThisRelease) == 0) WriteCompanyFlags(CompanyFlags | kFlagOpenedByThisRelease);
}
