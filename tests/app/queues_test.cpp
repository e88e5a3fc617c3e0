// Tests of running the deferred-action queues and of the list-change
// refresh.
#include "tests/app/openkindtest.h"

namespace openkindtest {
namespace {

// --- the order of the queues ------------------------------------------------------

// The Open handler of the Jobs List (12) asks for the Invoice Items window
// (25) to open and for its own window to close.
void JobsListOpenPostsMore() {
    Note("Open 12");
    OpenWindowKind(JobsListWindow);
    PostDeferred(QueueOpen, InvoiceItemsWindow);
    PostDeferred(QueueClose, JobsListWindow);
    PostDeferred(QueueOpen, JobsListWindow);  // its own value, still queued: ignored
}

uint8_t gAbortSeen = 0xB0;
void FailingOpen() {
    Note("Open 15 fails");
    AbortFlag = 1;
}
void OpenSeesAbortFlag() {
    gAbortSeen = AbortFlag;
    Note("Open 25");
}

using QueueTest = AppWindowTest;

TEST_F(QueueTest, OpenPostedByAnOpenRunsInTheSamePassAndACloseWaitsForTheNextTurn) {
    HandlerTable[kOpen][JobsListWindow] = JobsListOpenPostsMore;
    HandlerTable[kOpen][InvoiceItemsWindow] = FakeOpen<InvoiceItemsWindow>;
    HandlerTable[kClose][JobsListWindow] = FakeClose<JobsListWindow>;

    PostDeferred(QueueOpen, JobsListWindow);
    RunDeferredQueues();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Open 12", "Open 25"}))
        << "queue 3 ran the node its own action appended; its own value posted again ran no second time";
    EXPECT_GE(FindWindowKind(JobsListWindow), 0) << "the close, an earlier queue, waits for the next turn";
    ASSERT_NE(DeferredQueueAnchor[QueueClose], nullptr);
    EXPECT_EQ(DeferredQueueAnchor[QueueOpen], nullptr);

    RunDeferredQueues();
    EXPECT_EQ(FindWindowKind(JobsListWindow), -1);
    EXPECT_EQ(Calls().back(), "Close 12");
    EXPECT_EQ(DeferredQueueAnchor[QueueClose], nullptr);
}

TEST_F(QueueTest, TheSameKindPostedTwiceOpensOnce) {
    HandlerTable[kOpen][CommandCentreWindow] = FakeOpen<CommandCentreWindow>;
    PostDeferred(QueueOpen, CommandCentreWindow);
    PostDeferred(QueueOpen, CommandCentreWindow);
    RunDeferredQueues();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Open 0"}));
    EXPECT_EQ(WindowCount, 1);
}

TEST_F(QueueTest, AFailedActionDoesNotCancelTheNextAndTheFlagEndsClear) {
    HandlerTable[kOpen][AccountsListWindow] = FailingOpen;
    HandlerTable[kOpen][InvoiceItemsWindow] = OpenSeesAbortFlag;
    gAbortSeen = 0xB0;
    PostDeferred(QueueOpen, AccountsListWindow);
    PostDeferred(QueueOpen, InvoiceItemsWindow);
    RunDeferredQueues();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Open 15 fails", "Open 25"}));
    EXPECT_EQ(gAbortSeen, 0) << "AbortFlag is cleared after every node";
    EXPECT_EQ(AbortFlag, 0);
}

TEST_F(QueueTest, EveryNodeIsFreedOnceItsActionHasRun) {
    HandlerTable[kDeferred][CommandCentreWindow] = FakeClose<CommandCentreWindow>;
    int before = CountStandInHandles(HandleKind::Global);
    PostDeferred(QueueDeferredCall, CommandCentreWindow);
    PostDeferred(QueueOpen, 42);                    // no Open handler: dropped
    PostDeferred(QueueDeferredCall, 7);             // no Deferred handler: dropped
    PostDeferred(QueueNotify, JobsListWindow);      // no window, no handler
    PostDeferred(QueueShow, MAKELONG(40, 3));       // no Show handler
    PostDeferred(QueueListChanged, 11);             // list 11 not built
    PostDeferred(QueueClose, InvoiceItemsWindow);   // no such window
    EXPECT_EQ(CountStandInHandles(HandleKind::Global), before + 7) << "one block per node";
    RunDeferredQueues();
    for (DeferredNode* anchor : DeferredQueueAnchor) EXPECT_EQ(anchor, nullptr);
    EXPECT_EQ(CountStandInHandles(HandleKind::Global), before);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Close 0"})) << "the Deferred handler ran";
}

// --- the other actions ---------------------------------------------------------------

struct DispatchSeen {
    int16_t value = -1;
    int16_t currentIndex = -2;
    PortKey port = 0;
};
DispatchSeen gSeen;
void RecordNotify(int16_t value) { gSeen = {value, CurrentWindowIndex, CurrentPort}; }
void RecordShow(int16_t value) { gSeen = {value, CurrentWindowIndex, CurrentPort}; }
void RecordDeferred() { gSeen.value = 1000; }

struct NotifyCase {
    bool windowOpen;
    bool hasHandler;
    bool called;
    const char* why;
};
const NotifyCase kNotifyCases[] = {
    {true, true, true, "an open window with a Notify handler is notified"},
    {false, true, false, "no window of the kind: nothing"},
    {true, false, false, "no Notify handler: nothing"},
};

TEST_F(QueueTest, NotifyNeedsAnOpenWindowAndAHandlerAndMakesTheWindowCurrent) {
    for (const NotifyCase& c : kNotifyCases) {
        SCOPED_TRACE(c.why);
        while (WindowCount > 0) CloseProgramWindow(WindowTable[WindowCount - 1].window);
        OpenKind(CommandCentreWindow);
        HWND window = c.windowOpen ? OpenKind(JournalsWindow) : 0;
        OpenKind(JobsListWindow);  // the current window before the node runs
        HandlerTable[kNotify][JournalsWindow] = c.hasHandler ? KindHandler(RecordNotify) : KindHandler();
        gSeen = DispatchSeen{};
        PostDeferred(QueueNotify, MAKELONG(JournalsWindow, 77));
        RunDeferredQueues();
        if (c.called) {
            EXPECT_EQ(gSeen.value, 77);
            EXPECT_EQ(gSeen.currentIndex, FindWindowKind(JournalsWindow));
            EXPECT_EQ(gSeen.port, window);
        } else {
            EXPECT_EQ(gSeen.value, -1);
        }
    }
}

TEST_F(QueueTest, ShowNeedsNoOpenWindowAndDeferredCallsTheKindsHandler) {
    HandlerTable[kShow][CardFileEntryWindow] = RecordShow;
    HandlerTable[kDeferred][CommandCentreWindow] = RecordDeferred;
    PostDeferred(QueueShow, MAKELONG(CardFileEntryWindow, 321));
    RunDeferredQueues();
    EXPECT_EQ(gSeen.value, 321) << "the value comes in the high word";
    PostDeferred(QueueDeferredCall, CommandCentreWindow);
    RunDeferredQueues();
    EXPECT_EQ(gSeen.value, 1000);
}

TEST_F(QueueTest, CloseClosesTheKindsWindowOnlyWhenOneIsOpen) {
    HandlerTable[kClose][JobsListWindow] = FakeClose<JobsListWindow>;
    OpenKind(CommandCentreWindow);
    PostDeferred(QueueClose, JobsListWindow);
    RunDeferredQueues();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(WindowCount, 1);

    OpenKind(JobsListWindow);
    PostDeferred(QueueClose, JobsListWindow);
    RunDeferredQueues();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Close 12"}));
    EXPECT_EQ(FindWindowKind(JobsListWindow), -1);
    EXPECT_EQ(WindowCount, 1);
}

// --- access rights on every way of opening ----------------------------------------------

int gOpens = 0;
int gShows = 0;
void CountOpen() { ++gOpens; }
void CountShow(int16_t) { ++gShows; }

// Whatever a kind's handlers would do, a denied kind is refused before
// they run, by the queues as by OpenWindowKind, with the same alert.
TEST_F(QueueTest, EveryDeniedKindIsRefusedByTheOpenAndShowQueuesAndByOpenWindowKind) {
    for (int16_t kind = 0; kind < kKindCount; ++kind) {
        if (!KindInUse(kind)) continue;
        SCOPED_TRACE("kind " + std::to_string(kind));
        HandlerTable[kOpen][kind] = CountOpen;
        HandlerTable[kShow][kind] = CountShow;
        std::memset(DeniedKinds, 0, sizeof DeniedKinds);
        Deny(kind);
        gOpens = gShows = 0;
        Alerts().clear();

        PostDeferred(QueueOpen, kind);
        PostDeferred(QueueShow, MAKELONG(kind, 9));
        RunDeferredQueues();
        EXPECT_EQ(gOpens, 0);
        EXPECT_EQ(gShows, 0);
        EXPECT_FALSE(OpenWindowKind(kind));
        EXPECT_EQ(AbortFlag, 1);
        AbortFlag = 0;
        EXPECT_EQ(WindowCount, 0);
        ASSERT_EQ(Alerts().size(), 3u);
        for (const ShownAlert& a : Alerts()) EXPECT_EQ(a.text, "You may not open this window.");
    }
    // The same handlers run for a kind that is not denied.
    std::memset(DeniedKinds, 0, sizeof DeniedKinds);
    gOpens = gShows = 0;
    PostDeferred(QueueOpen, JobsListWindow);
    PostDeferred(QueueShow, MAKELONG(JobsListWindow, 9));
    RunDeferredQueues();
    EXPECT_EQ(gOpens, 1);
    EXPECT_EQ(gShows, 1);
}

// --- the list-change refresh -----------------------------------------------------------------

TEST_F(QueueTest, EveryListChangeMarksAndRefreshesEveryOpenListWindowAndSkipsListsNeverBuilt) {
    for (int16_t kind : {InvoiceItemsWindow, JobsListWindow, JournalsWindow}) {
        OpenKind(kind);
    }
    HandlerTable[kRefresh][InvoiceItemsWindow] = FakeRefresh<InvoiceItemsWindow>;
    HandlerTable[kRefresh][JobsListWindow] = FakeRefresh<JobsListWindow>;
    HandlerTable[kRefresh][JournalsWindow] = FakeRefresh<JournalsWindow>;
    Lists().built = {1, 34, 44, 45};  // 11 never built; 44 and 45 shown by no open window
    Lists().inUse = {45};
    Lists().records[1] = {5, 6, 7};
    Lists().records[34] = {9};
    int16_t current = CurrentWindowIndex;

    PostDeferred(QueueListChanged, -1);
    for (int16_t kind : {InvoiceItemsWindow, JobsListWindow, JournalsWindow}) {
        EXPECT_TRUE(AwaitsRefresh(kind)) << "marked at once, kind " << kind;
    }
    RunDeferredQueues();
    EXPECT_EQ(CurrentWindowIndex, current) << "the refresh walk leaves the current window as it was";

    EXPECT_EQ(Calls(), (std::vector<std::string>{"BuildList 1", "Refresh 25 1", "BuildList 34", "Refresh 56 1",
                                                 "DisposeList 44", "BuildList 45"}))
        << "list 11 is neither built nor refreshed; 44 is freed, 45 in use is rebuilt";
    for (int16_t kind : {InvoiceItemsWindow, JobsListWindow, JournalsWindow}) {
        EXPECT_FALSE(AwaitsRefresh(kind)) << "no window is left waiting, kind " << kind;
    }
    CurrentWindowIndex = FindWindowKind(InvoiceItemsWindow);
    EXPECT_EQ(ListEntries(CurrentWindowEntry())[0].rows, 3) << "list 9 has list 1's count";
    CurrentWindowIndex = FindWindowKind(JournalsWindow);
    EXPECT_EQ(ListEntries(CurrentWindowEntry())[0].rows, 1);
    CurrentWindowIndex = current;
}

TEST_F(QueueTest, PostingAccountsChangedWithOnlySpendMoneyOpenRebuildsButRefreshesNothing) {
    OpenKind(SpendMoneyWindow);
    HandlerTable[kRefresh][SpendMoneyWindow] = FakeRefresh<SpendMoneyWindow>;
    Lists().built = {7};
    PostDeferred(QueueListChanged, 7);
    EXPECT_FALSE(AwaitsRefresh(SpendMoneyWindow)) << "list 7 marks no window";
    RunDeferredQueues();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"BuildList 7"}));
}

void ModuleRefreshOfPayments() { Note("RefreshPaymentAllocations"); }
void ModuleRefreshOfReturns() { Note("RefreshReturnsAllocations"); }

struct StateCase {
    int16_t list;
    int16_t kind;
    int16_t* word;      // the state word that holds the window's contents
    uint8_t* byte;      // or the state byte
    const char* why;
};

// A payments or returns window that holds entries keeps its contents: the
// change leaves it alone and clears its refresh mark. An idle one is
// refreshed through its module.
TEST_F(QueueTest, PaymentsAndReturnsWindowsHoldingEntriesKeepTheirContents) {
    const StateCase cases[] = {
        {24, ApplyPaymentsWindow, &PaymentsState[0], nullptr, "sales payments"},
        {25, MakePaymentsWindow, &PaymentsState[1], nullptr, "purchase payments"},
        {28, SalesSettleReturnsWindow, &ReturnsState[0], nullptr, "sales returns, state word"},
        {28, SalesSettleReturnsWindow, nullptr, &ReturnsFlag[0], "sales returns, state byte"},
        {29, PurchaseSettleReturnsWindow, nullptr, &ReturnsFlag[1], "purchase returns"},
    };
    Modules.RefreshPaymentAllocations = ModuleRefreshOfPayments;
    Modules.RefreshReturnsAllocations = ModuleRefreshOfReturns;
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string module = c.list < 28 ? "RefreshPaymentAllocations" : "RefreshReturnsAllocations";
        OpenKind(c.kind);
        HandlerTable[kRefresh][c.kind] = FakeRefresh<0>;
        Lists().built = {c.list};

        // Marked while idle, busy by the time the change is run; with
        // nobody else needing the list it is freed.
        Calls().clear();
        PostDeferred(QueueListChanged, c.list);
        EXPECT_TRUE(AwaitsRefresh(c.kind));
        if (c.word) *c.word = 1;
        if (c.byte) *c.byte = 1;
        RunDeferredQueues();
        EXPECT_FALSE(AwaitsRefresh(c.kind)) << "the mark is cleared";
        EXPECT_EQ(Calls(), (std::vector<std::string>{"DisposeList " + std::to_string(c.list)}))
            << "the window is not counted as showing the list, and not refreshed";

        // A change posted while busy marks nothing.
        PostDeferred(QueueListChanged, c.list);
        EXPECT_FALSE(AwaitsRefresh(c.kind));
        DrainQueues();

        // Idle again: refreshed through the module, then the list count
        // and Refresh (1).
        if (c.word) *c.word = 0;
        if (c.byte) *c.byte = 0;
        Lists().built = {c.list};
        Calls().clear();
        PostDeferred(QueueListChanged, c.list);
        RunDeferredQueues();
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"BuildList " + std::to_string(c.list), module, "Refresh 0 1"}));
        CloseProgramWindow(WindowTable[FindWindowKind(c.kind)].window);
    }
}

void RefreshOfAccountsList() { Note("RefreshAccountsList"); }

TEST_F(QueueTest, AModuleRefreshRunsFirstAndAMissingOneIsSkipped) {
    OpenKind(AccountsListWindow);
    HandlerTable[kRefresh][AccountsListWindow] = FakeRefresh<AccountsListWindow>;
    Lists().built = {2};
    PostDeferred(QueueListChanged, 2);
    RunDeferredQueues();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"BuildList 2", "Refresh 15 1"}));

    Modules.RefreshAccountsList = RefreshOfAccountsList;
    Calls().clear();
    PostDeferred(QueueListChanged, 2);
    RunDeferredQueues();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"BuildList 2", "RefreshAccountsList", "Refresh 15 1"}));
}

TEST_F(QueueTest, SelectedRecordsRefreshOnlyTheReportIndexWithoutItsListCount) {
    HWND index = OpenKind(ReportIndexWindow);
    OpenKind(ReportOptionsWindow);
    HandlerTable[kRefresh][ReportIndexWindow] = FakeRefresh<ReportIndexWindow>;
    HandlerTable[kRefresh][ReportOptionsWindow] = FakeRefresh<ReportOptionsWindow>;
    Lists().built = {51};
    Lists().records[51] = {1, 2, 3, 4};
    PostDeferred(QueueListChanged, 51);
    RunDeferredQueues();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"BuildList 51", "Refresh 63 1"}));
    CurrentWindowIndex = FindWindowEntry(index);
    EXPECT_EQ(ListEntries(CurrentWindowEntry())[0].rows, 0) << "no list count for list 51";
}

TEST_F(QueueTest, DebtorsAnalysisGetsItsItem213Invalidated) {
    HWND window = OpenKind(AnalyseDebtorsWindow);
    PumpUntilIdle();
    RECT before = {0, 0, 0, 0};
    ASSERT_FALSE(GetUpdateRect(window, &before, FALSE)) << "everything painted";
    Lists().built = {32};
    PostDeferred(QueueListChanged, 32);
    RunDeferredQueues();
    RECT update;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    CurrentWindowIndex = FindWindowEntry(window);
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[FindDisplayItem(213)];
    EXPECT_LE(update.left, item.rect.left);
    EXPECT_LE(update.top, item.rect.top);
    EXPECT_GE(update.right, item.rect.right);
    EXPECT_GE(update.bottom, item.rect.bottom);
}

TEST_F(QueueTest, WindowKindsOfAListIgnoreTheConditions) {
    struct Case {
        int16_t list;
        std::vector<int16_t> kinds;
    };
    const Case cases[] = {
        {7, {22, 23, 31}}, {24, {30}}, {36, {58}}, {51, {63, 64}}, {3, {}}, {-1, {}}, {200, {}},
    };
    PaymentsState[0] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("list " + std::to_string(c.list));
        uint8_t kinds[13];
        std::memset(kinds, 0xB0, sizeof kinds);
        WindowKindsOfList(c.list, kinds);
        std::vector<int16_t> got;
        for (int16_t k = 0; k < 104; ++k) {
            if (TestBit(kinds, k)) got.push_back(k);
        }
        EXPECT_EQ(got, c.kinds);
    }
}

}  // namespace
}  // namespace openkindtest
