// queues.cpp -- running the seven deferred-action queues, and the table
// that says which windows show each selection list.
//
// Posting is the platform's (platform/deferred.h); this file drains the
// queues at the top of each main-loop turn and owns what each action does:
//
//   queue 0 QueueClose        kind            close its window, if open
//   queue 1 QueueListChanged  list, -1 all    rebuild the list, refresh its windows
//   queue 2 QueueDeferredCall kind            the kind's Deferred handler
//   queue 3 QueueOpen         kind            the kind's Open handler
//   queue 4 QueueShow         kind | value<<16  the kind's Show handler
//   queue 5 QueueNotify       kind | value<<16  the Notify handler of its open window
//   queue 6 QueueMenuCommand  item | menu<<16   the menu command
//
// A queue is emptied, nodes its own actions append included, before the
// next one starts; a node posted to an earlier queue waits for the next
// turn. A running node stays first in its queue until its action is over,
// so posting its own value again from inside the action adds nothing.
// Every node ends with AbortFlag cleared, so one failed action never
// cancels the next.
//
// Opening and showing a window go through the access check whichever way
// they are asked for: a kind that the password in use denies is refused
// here as well as in OpenWindowKind, because a Show handler may bring up
// its window without passing through OpenWindowKind.
//
// The selection lists themselves, and the module refreshes named in the
// change-event table, are reached through Modules (modules.h): a list
// whose module is missing is never built, so nothing is rebuilt or
// refreshed for it.
#include <cstdint>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/memory.h"
#include "platform/port.h"
#include "platform/wintable.h"

namespace {

constexpr int16_t kListKinds = 80;
constexpr int16_t kKindSetBytes = 13;
constexpr int16_t kMainList = 9;
constexpr int16_t kFrameworkMessages = 20071;
constexpr int16_t kDeniedKindMessage = 23;

// --- the change-event table ------------------------------------------------------

// What is done, with the window current and its port set, for each open
// window of a kind that shows a rebuilt list.
enum RefreshSteps : uint8_t {
    kNoSteps = 0,
    kSetListCount = 1,  // the window's list 9 gets the list's new row count
    kRefreshData = 2,   // the kind's Refresh handler with reason 1 (data changed)
    kCountAndRefresh = kSetListCount | kRefreshData,
};

struct WindowRefresh {
    int16_t kind;
    // A module's own refresh of the window, run first; null for none.
    void (*ModuleEntryPoints::*prepare)();
    // A display item of the window invalidated first (not inflated); 0 none.
    int16_t invalidItem;
    uint8_t steps;  // RefreshSteps
};

struct ChangeEventRow {
    int16_t list;
    // Whether the kinds' windows are marked when a change is posted and
    // cleared when the list is built.
    bool marked;
    // For the payment and returns lists: whether the kinds show the list
    // now (a window holding entries keeps what it shows); null: always.
    bool (*showsNow)();
    int16_t kindCount;
    WindowRefresh kinds[3];
};

bool SalesPaymentsIdle() { return PaymentsState[0] == 0; }
bool PurchasePaymentsIdle() { return PaymentsState[1] == 0; }
bool SalesReturnsIdle() { return ReturnsState[0] == 0 && ReturnsFlag[0] == 0; }
bool PurchaseReturnsIdle() { return ReturnsState[1] == 0 && ReturnsFlag[1] == 0; }

using M = ModuleEntryPoints;
constexpr WindowRefresh Plain(int16_t kind) { return {kind, nullptr, 0, kCountAndRefresh}; }
constexpr WindowRefresh KeepsOnly(int16_t kind) { return {kind, nullptr, 0, kNoSteps}; }
constexpr WindowRefresh After(int16_t kind, void (*ModuleEntryPoints::*prepare)()) {
    return {kind, prepare, 0, kCountAndRefresh};
}
constexpr WindowRefresh AfterItem(int16_t kind, int16_t item) { return {kind, nullptr, item, kCountAndRefresh}; }

// Lists not named here are shown by no window.
const ChangeEventRow kChangeEvents[] = {
    {1, true, nullptr, 2, {KeepsOnly(ItemInformationWindow), Plain(InvoiceItemsWindow)}},
    {2, true, nullptr, 1, {After(AccountsListWindow, &M::RefreshAccountsList)}},
    {4, true, nullptr, 1, {Plain(AccountLevelsWindow)}},
    {7, false, nullptr, 3,
     {KeepsOnly(SpendMoneyWindow), KeepsOnly(ReceiveMoneyWindow), KeepsOnly(MakePaymentsWindow)}},
    {8, true, nullptr, 1, {Plain(HistoricalBalancesWindow)}},
    {9, true, nullptr, 1, {Plain(OpeningBalancesWindow)}},
    {10, true, nullptr, 1, {Plain(AnalyseSalesWindow)}},
    {11, true, nullptr, 1, {Plain(JobsListWindow)}},
    {12, false, nullptr, 1, {KeepsOnly(CardFileEntryWindow)}},
    {13, false, nullptr, 1, {KeepsOnly(CardFileEntryWindow)}},
    {14, false, nullptr, 1, {KeepsOnly(CardFileEntryWindow)}},
    {15, false, nullptr, 1, {KeepsOnly(CardFileEntryWindow)}},
    {16, false, nullptr, 1, {KeepsOnly(CardFileEntryWindow)}},
    {17, true, nullptr, 1, {After(ViewCardFileWindow, &M::RefreshCardView)}},
    {18, true, nullptr, 1, {Plain(CustomerBalancesWindow)}},
    {19, true, nullptr, 1, {Plain(SupplierBalancesWindow)}},
    {22, true, nullptr, 1, {Plain(ReconcileAccountsWindow)}},
    {24, true, SalesPaymentsIdle, 1, {After(ApplyPaymentsWindow, &M::RefreshPaymentAllocations)}},
    {25, true, PurchasePaymentsIdle, 1, {After(MakePaymentsWindow, &M::RefreshPaymentAllocations)}},
    {28, true, SalesReturnsIdle, 1, {After(SalesSettleReturnsWindow, &M::RefreshReturnsAllocations)}},
    {29, true, PurchaseReturnsIdle, 1, {After(PurchaseSettleReturnsWindow, &M::RefreshReturnsAllocations)}},
    {32, true, nullptr, 1, {AfterItem(AnalyseDebtorsWindow, 213)}},
    {33, true, nullptr, 1, {AfterItem(AnalyseCreditorsWindow, 213)}},
    {34, true, nullptr, 1, {Plain(JournalsWindow)}},
    {35, true, nullptr, 1, {After(SearchByAccountWindow, &M::RefreshSearchWindow)}},
    {36, true, nullptr, 1, {After(SearchByCardWindow, &M::RefreshSearchWindow)}},
    {37, true, nullptr, 1, {After(SearchByInvoiceWindow, &M::RefreshSearchWindow)}},
    {38, true, nullptr, 1, {After(SearchByPurchaseWindow, &M::RefreshSearchWindow)}},
    {39, true, nullptr, 1, {After(SearchByJobWindow, &M::RefreshSearchWindow)}},
    {40, true, nullptr, 1, {After(ToDoListWindow, &M::PruneToDoSelection)}},
    {41, true, nullptr, 1, {After(FormsSelectionWindow, &M::PrunePrintSelection)}},
    {44, true, nullptr, 1, {Plain(InvoiceCommentsWindow)}},
    {45, true, nullptr, 1, {Plain(DeliveryMethodsWindow)}},
    {46, true, nullptr, 1, {KeepsOnly(LinkedAccountsWindow)}},
    {51, false, nullptr, 2,
     {{ReportIndexWindow, nullptr, 0, kRefreshData}, KeepsOnly(ReportOptionsWindow)}},
};

const ChangeEventRow* ChangeEventOf(int16_t list) {
    for (const ChangeEventRow& row : kChangeEvents) {
        if (row.list == list) return &row;
    }
    return nullptr;
}

const WindowRefresh* RefreshOfKind(const ChangeEventRow& row, int16_t kind) {
    for (int16_t k = 0; k < row.kindCount; ++k) {
        if (row.kinds[k].kind == kind) return &row.kinds[k];
    }
    return nullptr;
}

// The lists a value names: every list for a negative value, else the one
// list (none when it lies outside 0 to 79).
void ListRangeOf(int32_t value, int16_t* first, int16_t* last) {
    if (value < 0) {
        *first = 0;
        *last = kListKinds - 1;
    } else if (value < kListKinds) {
        *first = *last = int16_t(value);
    } else {
        *first = 1;
        *last = 0;
    }
}

enum MarkChange : uint8_t { kSetMarks, kClearMarks };
enum MarkRule : uint8_t { kWithConditions, kWithoutConditions };

// Sets or clears the refresh-pending bit on every open window whose kind
// the row marks.
void SetPendingMarks(const ChangeEventRow& row, MarkChange change, MarkRule rule) {
    if (!row.marked) return;
    if (rule == kWithConditions && row.showsNow != nullptr && !row.showsNow()) return;
    for (int16_t i = 0; i < WindowCount; ++i) {
        WindowEntry& e = WindowTable[i];
        if (RefreshOfKind(row, e.windowKind) == nullptr) continue;
        if (change == kSetMarks) {
            e.windowFlags |= kWindowAwaitsRefresh;
        } else {
            e.windowFlags &= uint16_t(~kWindowAwaitsRefresh);
        }
    }
}

// --- the list-change action -------------------------------------------------------

bool ListIsBuilt(int16_t list) { return Modules.ListIsBuilt != nullptr && Modules.ListIsBuilt(list); }

// The kinds that show the list now. A payments or returns window whose
// condition fails keeps its contents: it is left out, and its pending
// mark is cleared, since no refresh will come for it.
void KindsShowingNow(const ChangeEventRow& row, uint8_t kinds[kKindSetBytes]) {
    FillBytes(kinds, kKindSetBytes, 0);
    if (row.showsNow != nullptr && !row.showsNow()) {
        SetPendingMarks(row, kClearMarks, kWithoutConditions);
        return;
    }
    for (int16_t k = 0; k < row.kindCount; ++k) SetBit(kinds, row.kinds[k].kind);
}

bool AnyKindOpen(const uint8_t kinds[kKindSetBytes]) {
    for (int16_t b = 0; b < kKindSetBytes; ++b) {
        if (kinds[b] & OpenKinds[b]) return true;
    }
    return false;
}

// The refresh of one window, current and with its port set.
void RefreshWindow(int16_t list, const WindowRefresh& refresh) {
    if (refresh.prepare != nullptr) {
        void (*prepare)() = Modules.*refresh.prepare;
        if (prepare != nullptr) prepare();
    }
    if (refresh.invalidItem != 0) InvalItemInWindow(refresh.kind, refresh.invalidItem, 0);
    if (refresh.steps & kSetListCount) SetListCountFromList(kMainList, list);
    if (refresh.steps & kRefreshData) CallHandler(kRefresh, refresh.kind, int16_t(1));
}

// Walks the open windows in table order and refreshes those of the set.
// The current window and port are restored afterwards, so that the next
// action of the same turn finds a valid current window.
void RefreshWindowsOf(const ChangeEventRow& row, const uint8_t kinds[kKindSetBytes]) {
    SavedWindow saved = SaveCurrentWindow();
    for (int16_t i = 0; i < WindowCount; ++i) {
        int16_t kind = WindowTable[i].windowKind;
        if (kind < 0 || kind >= kKindCount || !TestBit(kinds, kind)) continue;
        const WindowRefresh* refresh = RefreshOfKind(row, kind);
        if (refresh == nullptr) continue;
        CurrentWindowIndex = i;
        SetPort(WindowTable[i].window);
        RefreshWindow(row.list, *refresh);
    }
    RestoreCurrentWindow(saved);
}

void RefreshOneList(int16_t list) {
    const ChangeEventRow* row = ChangeEventOf(list);
    const ChangeEventRow none{list, false, nullptr, 0, {}};
    if (row == nullptr) row = &none;

    uint8_t kinds[kKindSetBytes];
    KindsShowingNow(*row, kinds);
    if (!ListIsBuilt(list)) {
        // Nothing will be rebuilt, so no refresh will come: windows marked
        // when the change was posted must not wait for one (they would
        // never paint again).
        SetPendingMarks(*row, kClearMarks, kWithoutConditions);
        return;
    }
    uint8_t inUse = Modules.ListInUse != nullptr ? Modules.ListInUse(list) : 0;
    if (!AnyKindOpen(kinds) && inUse == 0) {
        if (Modules.DisposeList != nullptr) Modules.DisposeList(list);
    } else if (Modules.BuildList != nullptr) {
        Modules.BuildList(list);
    }
    if (ListIsBuilt(list)) RefreshWindowsOf(*row, kinds);
}

// --- the other actions -------------------------------------------------------------

int16_t KindOf(int32_t value) { return int16_t(LOWORD(uint32_t(value))); }
int16_t ArgumentOf(int32_t value) { return int16_t(HIWORD(uint32_t(value))); }

// The refusal of a kind the password in use may not open.
bool RefuseDeniedKind(int16_t kind) {
    if (!KindIsDenied(kind)) return false;
    MessageAlertInd(kFrameworkMessages, kDeniedKindMessage);
    AbortFlag = 1;
    return true;
}

void CloseKindAction(int32_t value) { CloseKindWindow(KindOf(value)); }

void DeferredCallAction(int32_t value) { CallHandler(kDeferred, KindOf(value)); }

void OpenAction(int32_t value) {
    int16_t kind = KindOf(value);
    if (!HasHandler(kOpen, kind)) return;
    if (RefuseDeniedKind(kind)) return;
    CallHandler(kOpen, kind);
}

void MenuCommandAction(int32_t value) { RouteMenuCommand(KindOf(value), ArgumentOf(value)); }

void (*const kQueueActions[kDeferredQueueCount])(int32_t value) = {
    CloseKindAction,    // QueueClose
    RefreshChangedList, // QueueListChanged
    DeferredCallAction, // QueueDeferredCall
    OpenAction,         // QueueOpen
    DispatchShow,       // QueueShow
    DispatchNotify,     // QueueNotify
    MenuCommandAction,  // QueueMenuCommand
};

// Takes `node` out of queue q. It is still first unless an action
// disturbed the queue; it is then looked for, and left alone (not freed)
// when it is no longer there.
void UnlinkNode(int q, DeferredNode* node) {
    for (DeferredNode** link = &DeferredQueueAnchor[q]; *link != nullptr; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            DisposHandle(reinterpret_cast<Handle>(node));
            return;
        }
    }
}

}  // namespace

// --- entry points ---------------------------------------------------------------------

void RunDeferredQueues() {
    for (int q = 0; q < kDeferredQueueCount; ++q) {
        while (DeferredQueueAnchor[q] != nullptr) {
            DeferredNode* node = DeferredQueueAnchor[q];
            kQueueActions[q](node->value);
            UnlinkNode(q, node);
            AbortFlag = 0;
            IdleStub(0, kIdleBetweenSteps);
        }
    }
}

void CloseKindWindow(int16_t kind) {
    CurrentWindowIndex = FindWindowKind(kind);
    if (CurrentWindowIndex >= 0) CloseAppWindow(WindowTable[CurrentWindowIndex].window);
}

void DispatchShow(int32_t value) {
    int16_t kind = KindOf(value);
    if (!HasHandler(kShow, kind)) return;
    if (RefuseDeniedKind(kind)) return;
    CallHandler(kShow, kind, ArgumentOf(value));
}

void DispatchNotify(int32_t value) {
    int16_t kind = KindOf(value);
    if (!HasHandler(kNotify, kind)) return;
    int16_t index = FindWindowKind(kind);
    if (index < 0) return;
    CurrentWindowIndex = index;
    SetPort(WindowTable[index].window);
    CallHandler(kNotify, kind, ArgumentOf(value));
}

void RefreshChangedList(int32_t value) {
    SetWaitCursor();
    int16_t first, last;
    ListRangeOf(value, &first, &last);
    for (int16_t list = first; list <= last; ++list) RefreshOneList(list);
}

void MarkWindowsForDataType(int16_t list) {
    int16_t first, last;
    ListRangeOf(list, &first, &last);
    for (int16_t l = first; l <= last; ++l) {
        const ChangeEventRow* row = ChangeEventOf(l);
        if (row != nullptr) SetPendingMarks(*row, kSetMarks, kWithConditions);
    }
}

void ClearWindowsForDataType(int16_t list) {
    int16_t first, last;
    ListRangeOf(list, &first, &last);
    for (int16_t l = first; l <= last; ++l) {
        const ChangeEventRow* row = ChangeEventOf(l);
        if (row != nullptr) SetPendingMarks(*row, kClearMarks, kWithoutConditions);
    }
}

void WindowKindsOfList(int16_t list, uint8_t kinds[13]) {
    FillBytes(kinds, kKindSetBytes, 0);
    const ChangeEventRow* row = ChangeEventOf(list);
    if (row == nullptr) return;
    for (int16_t k = 0; k < row->kindCount; ++k) SetBit(kinds, row->kinds[k].kind);
}

void SetWaitCursor() { SetCursorCached(LoadCursor(0, IDC_WAIT)); }

void SetArrowCursor() { SetCursorCached(LoadCursor(0, IDC_ARROW)); }
