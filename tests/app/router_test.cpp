// router_test.cpp -- the menu command router: rights, the modal front,
// the command table down to each kind's Open handler, the report pop-ups,
// the Edit menu's clipboard commands, and the program's menu resource.
#include <algorithm>
#include <fstream>
#include <tuple>

#include "tests/app/routertest.h"

namespace {

using routertest::AlertsShown;
using routertest::IndString;
using routertest::MenuText;
using routertest::OpenedKinds;
using routertest::RouterTest;

// --- the menu resource -------------------------------------------------------------

// Every command's id is its menu's id x 100 + its position counted from 1
// with the separators, so the router finds the command a user chose.
TEST_F(RouterTest, EveryMenuItemIdIsItsMenuTimesHundredPlusItsPosition) {
    // The bar's own pop-ups come from the bar itself. Menus nested deeper are not among its direct
    // sub-menus, so they are added by hand from MenuHandles and from the File menu.
    HMENU bar = GetMenu(FrameWindow);
    std::vector<HMENU> popups;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) popups.push_back(GetSubMenu(bar, i));
    for (int i = 0; i < 7; ++i) popups.push_back(MenuHandles[8 + i]);
    popups.push_back(GetSubMenu(MenuHandles[0], 14));  // Import Data
    popups.push_back(GetSubMenu(MenuHandles[0], 15));  // Export Data
    int commands = 0;
    for (HMENU popup : popups) {
        ASSERT_TRUE(popup);
        // Zero means that the menu's id is not known yet; the first command found in the pop-up
        // sets it and the later ones must agree.
        int menu = 0;
        for (int position = 0; position < GetMenuItemCount(popup); ++position) {
            UINT id = GetMenuItemID(popup, position);
            // These entries are skipped but still counted in position, which is why the numbers of
            // the commands have gaps.
            if (id == 0 || id == UINT(-1)) continue;  // separators and pop-ups
            SCOPED_TRACE(MenuText(popup, position));
            // For example, id 20109 gives menu 201 and item 9, so it must stand at position 8
            // counted from 0.
            if (menu == 0) menu = int(id / 100);
            EXPECT_EQ(int(id / 100), menu) << "one menu id per pop-up";
            EXPECT_EQ(int(id % 100), position + 1);
            ++commands;
        }
    }
    // The loop would also pass if the pop-ups held no commands at all; this makes sure that the
    // ids were really checked.
    EXPECT_GT(commands, 100);
}

// The texts that the window menus compare with string-list items are the
// texts that the menu starts with.
TEST_F(RouterTest, MenuTextsMatchTheTextsTheProgramComparesThemWith) {
    // Positions count from 0, items from 1: position 6 of the Edit menu is item 7, and position 11
    // of the File menu is item 12, the command 20112.
    EXPECT_EQ(MenuText(MenuHandles[1], 6), IndString(20044, 18)) << "Edit > Erase";
    EXPECT_EQ(MenuText(MenuHandles[0], 11), IndString(20044, 19)) << "File > Purge";
    EXPECT_EQ(IndString(20074, 2), "*") << "the period-13 mark";
    // The menu is loaded afresh because BuildMenus has already put a report pop-up at position 4
    // of the frame's bar. The new copy still has the pop-up that the resource defines there.
    EXPECT_EQ(IndString(20045, 8), MenuText(GetSubMenu(LoadMenu(0, "MvtxMenu"), 4), 0)) << "Index to Reports";
}

// The keys of the accelerator table give the commands that the menu shows
// beside the items.
TEST_F(RouterTest, AcceleratorsGiveTheirCommands) {
    struct Case {
        std::vector<UINT> keys;  // held down in order, released in reverse
        WPARAM command;
    };
    // The cases cover a plain function key, Ctrl with a letter and with a digit, and the Alt,
    // Shift and Ctrl editing keys, so that each kind of modifier is tried.
    const Case kCases[] = {
        {{VK_F1}, 20701},
        {{VK_CONTROL, 'N'}, 20101},
        {{VK_CONTROL, 'I'}, 20501},
        {{VK_CONTROL, '4'}, 21201},
        {{VK_MENU, VK_BACK}, 20201},
        {{VK_SHIFT, VK_DELETE}, 20203},
        {{VK_CONTROL, VK_INSERT}, 20204},
        {{VK_SHIFT, VK_INSERT}, 20205},
    };
    HACCEL accelerators = LoadAccelerators(0, "MvtxAccelerators");
    ASSERT_TRUE(accelerators);
    // A greyed item takes its key without a command; the Edit items are
    // greyed until a field is being edited.
    UpdateEditMenu(true);
    // Undo is item 1 of the Edit menu. It is enabled on its own here, since its key is among the
    // cases and a greyed item would give no command.
    EnableItem(MenuHandles[1], 1);
    // Menu changes travel as posted messages that FrameProc applies, so the items stay greyed
    // until the queue has been emptied.
    PumpUntilIdle();
    // Key messages go to the window with the focus, so the frame must have it before the keys are
    // pressed.
    SetFocus(FrameWindow);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        routertest::FrameCommands().clear();
        for (UINT key : c.keys) PushScreenKeyDown(key);
        // Releasing in reverse order keeps the modifier down for as long as the main key is, as a
        // user's hand would.
        for (auto key = c.keys.rbegin(); key != c.keys.rend(); ++key) PushScreenKeyUp(*key);
        MSG m;
        // PeekMessage ends the loop when the queue is empty, where GetMessage would wait for
        // another message.
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            // A translated key has already been sent to the frame as WM_COMMAND, where FrameProc
            // records it. Dispatching it as well would handle the same key twice.
            if (TranslateAccelerator(FrameWindow, accelerators, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        // The whole list is compared, so a key that gives its command twice, or gives a second
        // command on release, fails too.
        EXPECT_EQ(routertest::FrameCommands(), std::vector<WPARAM>{c.command});
    }
}

TEST_F(RouterTest, TheProgramsIconsAndCursorLoad) {
    EXPECT_TRUE(LoadIcon(GetProgramInstance(), "MvtxIcon"));
    EXPECT_TRUE(LoadIcon(GetProgramInstance(), "MvtxChildIcon"));
    EXPECT_TRUE(LoadCursor(GetProgramInstance(), "MvtxHand"));
}

// --- rights ------------------------------------------------------------------------

// Codes are item + 50 x (menu - 201). Codes of different menus collide
// (item 51 of menu 219 and item 1 of menu 220 are both 951); a code names
// only the command it was made for.
TEST_F(RouterTest, DeniedCommandsRefuseOnlyTheCommandTheyName) {
    struct Case {
        std::vector<int16_t> denied;
        int32_t command;
        size_t alerts;
        const char* why;
    };
    // Code 1003 is 3 + 50 x (221 - 201), which is command 22103. Code 301 is 1 + 50 x (207 - 201),
    // which is 20701. Code 951 stands for 22001, although 51 + 50 x (219 - 201) gives the same
    // number.
    const Case kCases[] = {
        {{1003}, 22103, 1, "the denied report item is refused"},
        {{1003}, 22104, 0, "its neighbour is free"},
        {{951}, 22001, 1, "Index to Reports of group 2 denied"},
        {{951}, 21951, 0, "the colliding item 51 of group 1 stays free"},
        {{301}, 20701, 1, "Help > Contents"},
        {{301, 301}, 20701, 2, "a code present twice shows the alert twice"},
        {{0, 0}, 20701, 0, "empty entries deny nothing"},
        {{-49}, 20101, 0, "a negative code names no command"},
    };
    FakeEveryOpen();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // This also zeroes DeniedCommands, so that a code of an earlier case cannot refuse the
        // command of this one.
        ResetState();
        AlertsShown().clear();
        // The codes fill the table from its start and the remaining entries stay zero, which
        // denies nothing.
        for (size_t i = 0; i < c.denied.size(); ++i) DeniedCommands[i] = c.denied[i];
        Route(c.command);
        EXPECT_EQ(AlertsShown().size(), c.alerts);
        for (const auto& alert : AlertsShown()) EXPECT_EQ(alert.text, IndString(20044, 22));
        // The flag is 1 after a refusal however many alerts were shown; it does not count them.
        EXPECT_EQ(AbortFlag, c.alerts ? 1 : 0);
    }
}

TEST_F(RouterTest, ADeniedCommandRunsNothing) {
    FakeEveryOpen();
    // The code stands behind three zero entries, so the test also shows that an empty entry does
    // not end the search.
    DeniedCommands[3] = 301;  // Help > Contents
    Route(20701);
    EXPECT_TRUE(OpenedKinds().empty());
}

// --- the modal front -----------------------------------------------------------------

TEST_F(RouterTest, WhileAModalWindowIsInFrontOnlyEditCommandsRun) {
    FakeEveryOpen();
    // The handler is a plain function pointer and can capture nothing, so its counter is static. A
    // static keeps its value when the test is repeated, hence the reset below.
    static int selectAll = 0;
    selectAll = 0;
    // Select All is looked up under the kind of the front window, so the counting handler is
    // entered for kind 40, the kind opened next.
    HandlerTable[kSelectAll][40] = KindHandler(+[] { ++selectAll; });
    ASSERT_TRUE(OpenWindow(40, routertest::kModalWindow));
    ASSERT_TRUE(IsModalWindow(FrontWindow()));

    Route(20701);
    EXPECT_TRUE(OpenedKinds().empty()) << "Help > Contents does not run";
    EXPECT_EQ(AbortFlag, 1);
    EXPECT_TRUE(AlertsShown().empty()) << "refused without a message";

    // The refusal above left the flag at 1; without this reset the check after Select All could
    // not tell whether that command was refused.
    AbortFlag = 0;
    Route(20209);
    EXPECT_EQ(selectAll, 1) << "Edit > Select All runs";
    EXPECT_EQ(AbortFlag, 0);
}

// --- the command table ---------------------------------------------------------------

// The named menus are those of the program's own menu: each entry of
// MenuHandles is the pop-up whose commands carry that menu's id (the
// Reports entry holds the report pop-up of the Administration centre; the
// Command Centres pop-up holds the centre menus).
TEST_F(RouterTest, EachMenuEntryHoldsThePopupOfItsNamedMenu) {
    struct Case {
        int16_t index;
        int16_t menu;
    } cases[] = {
        {kFileMenuIndex, kMenuFile},
        {kEditMenuIndex, kMenuEdit},
        {kInquiryMenuIndex, kMenuInquiry},
        {kReportsMenuIndex, int16_t(kMenuExport + 6)},
        {kWindowMenuIndex, kMenuWindow},
        {kHelpMenuIndex, kMenuHelp},
        {kFirstCentreMenuIndex + 0, kMenuLists},
        {kFirstCentreMenuIndex + 1, kMenuChequebook},
        {kFirstCentreMenuIndex + 2, kMenuSalesLedger},
        {kFirstCentreMenuIndex + 3, kMenuPurchaseLedger},
        {kFirstCentreMenuIndex + 4, kMenuCardFile},
        {kFirstCentreMenuIndex + 5, kMenuAdministration},
        {kFirstCentreMenuIndex + 6, kMenuRegistrationForms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        HMENU menu = MenuHandles[c.index];
        ASSERT_NE(menu, 0);
        // The menu's id is read from its first item: a pop-up that starts with item 20801 belongs
        // to menu 208.
        EXPECT_EQ(int(GetMenuItemID(menu, 0)) / 100, c.menu);
    }
}

// Every command that opens a window ends in that kind's Open handler (which
// checks the kind's rights as it opens it).
TEST_F(RouterTest, EachCommandCallsTheOpenHandlerOfItsKind) {
    struct Case {
        int32_t command;
        int16_t kind;
    };
    // Some kinds are reached from several menus: 63 from 20501, 21901 and 22501, and 56 from the
    // three journal commands 21009, 21111 and 21207.
    const Case kCases[] = {
        {20109, 86}, {20403, 57}, {20404, 58}, {20405, 59}, {20406, 60}, {20407, 61}, {20501, 63},
        {20701, 1},  {20801, 81}, {20806, 88}, {20902, 15}, {20903, 12}, {20905, 25}, {20906, 98},
        {20907, 99}, {20908, 89}, {20910, 5},  {20911, 73}, {21002, 22}, {21003, 23}, {21004, 19},
        {21005, 24}, {21102, 26}, {21103, 30}, {21104, 32}, {21109, 50}, {21110, 52}, {21114, 6},
        {21202, 29}, {21203, 31}, {21204, 33}, {21206, 53}, {21210, 7},  {21302, 40}, {21303, 41},
        {21304, 44}, {21402, 14}, {21403, 62}, {21405, 10}, {21406, 72}, {21408, 2},  {21409, 4},
        {21901, 63}, {22501, 63}, {21009, 56}, {21111, 56}, {21207, 56}, {21702, 93}, {21801, 94},
    };
    FakeEveryOpen();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        OpenedKinds().clear();
        // A command can leave a changed mode, centre or flag behind, and the next case must not
        // depend on its place in the table.
        ResetState();
        Route(c.command);
        // Comparing the whole list also rejects a command that opens its window twice or opens
        // another one beside it.
        EXPECT_EQ(OpenedKinds(), std::vector<int16_t>{c.kind});
    }
}

// The journals and the data-exchange commands hand their choice to the
// window they open.
TEST_F(RouterTest, JournalAndDataExchangeCommandsStoreTheirChoiceFirst) {
    struct Case {
        int32_t command;
        int16_t* global;
        int16_t value;
    };
    // The same journal window serves several commands, so the stored value is what tells them
    // apart: 21009 stores 2, 21111 stores 0 and 21207 stores 1.
    const Case kCases[] = {
        {21009, &JournalType, 2}, {21112, &JournalType, 2},      {21208, &JournalType, 2},
        {21111, &JournalType, 0}, {21207, &JournalType, 1},      {21710, &DataExchangeItem, 10},
        {21803, &DataExchangeItem, 3},
    };
    FakeEveryOpen();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        // The reset must come before the 99 that follows, because it zeroes both variables. No
        // case expects 99, so even an expected 0 proves that the command wrote it.
        ResetState();
        *c.global = 99;
        Route(c.command);
        EXPECT_EQ(*c.global, c.value);
    }
}

// A command whose module does not exist yet beeps and changes nothing.
TEST_F(RouterTest, ACommandWithoutItsModuleBeepsAndChangesNothing) {
    struct Case {
        int32_t command;
        const char* why;
    };
    // FakeEveryOpen is not called in this test, so these commands find no handler to run. They
    // come from several menus, so that the different paths through the router are covered.
    const Case kCases[] = {
        {21111, "Sales Journal"},    {21702, "Import Data"},     {20901, "a Command Centre"},
        {20102, "File > Open"},      {20113, "Start a New Year"}, {21002, "Spend Money"},
        {21106, "Print Invoices"},   {21502, "Registration"},     {20101, "File > New"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetState();
        // The values set here differ from what the commands would store: 21111 stores journal type
        // 0 once its window can open, and 20901 chooses centre 1. A write made before the beep
        // would therefore show.
        JournalType = 7;
        DataExchangeItem = 7;
        CurrentCentre = 6;
        PrintMode = 4;
        ClearBeepJournal();
        Route(c.command);
        // One beep of type 0 is expected, not merely some beep, so a command that is refused at
        // two places fails.
        EXPECT_EQ(GetBeepJournal(), std::vector<UINT>{0});
        EXPECT_EQ(JournalType, 7);
        EXPECT_EQ(DataExchangeItem, 7);
        EXPECT_EQ(CurrentCentre, 6);
        EXPECT_EQ(PrintMode, 4);
        EXPECT_EQ(QuitFlag, 0);
    }
}

TEST_F(RouterTest, AnImportWhileOneRunsIsRefusedWithWhatRuns) {
    FakeEveryOpen();
    // Any import or export under way is marked by this variable; the command must look at it
    // before it stores its own choice.
    ImportExportBusy = 2;
    Route(21702);
    ASSERT_EQ(AlertsShown().size(), 1u);
    // The alert's text is searched rather than compared, since the list item is only required to
    // be a part of it.
    EXPECT_NE(AlertsShown()[0].text.find(IndString(20044, 24)), std::string::npos) << AlertsShown()[0].text;
    EXPECT_TRUE(OpenedKinds().empty());
    // The refused command must leave the item of the running exchange alone; here that is still
    // the starting value 0.
    EXPECT_EQ(DataExchangeItem, 0);
}

TEST_F(RouterTest, CentreCommandsChooseTheCentreAndOpenTheCommandCentre) {
    static int opened = 0;
    opened = 0;
    Modules.OpenCommandCentre = [] { ++opened; };
    // The centre is chosen by commands of different menus: 20901, 21001 and 21501 are first items
    // of their menus, while 20303 reaches centre 3 from another menu.
    const std::pair<int32_t, int16_t> kCases[] = {{20901, 1}, {21001, 2}, {21501, 7}, {20303, 3}};
    for (const auto& [command, centre] : kCases) {
        SCOPED_TRACE(command);
        Route(command);
        EXPECT_EQ(CurrentCentre, centre);
    }
    // The count runs on over the four cases, one opening for each.
    EXPECT_EQ(opened, 4);
}

// File > Purge closes every window but the Command Centre, then opens the
// purge window of the chequebook, sales or purchases centre; in any other
// centre it does nothing more.
TEST_F(RouterTest, PurgeClosesTheOtherWindowsAndOpensThePurgeOfItsCentre) {
    struct Case {
        int16_t centre;
        std::vector<int16_t> opened;
    };
    // The centres 2, 3 and 4 open the kinds 77, 78 and 79; the four others close the windows and
    // open nothing.
    const Case kCases[] = {
        {1, {}}, {5, {}}, {6, {}}, {7, {}}, {2, {77}}, {3, {78}}, {4, {79}},
    };
    FakeEveryOpen();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.centre);
        ResetState();
        OpenedKinds().clear();
        // The Command Centre is opened first and so takes entry 0 of the window table, where it is
        // looked for after the purge.
        ASSERT_TRUE(OpenWindow(CommandCentreWindow));
        ASSERT_TRUE(OpenWindow(kPlainKind));
        ASSERT_TRUE(OpenWindow(22));
        // This must follow ResetState, which sets the centre to 6.
        CurrentCentre = c.centre;
        Route(20112);
        PumpUntilIdle();
        // The check stops the test on failure, because entry 0 is read next and would mean nothing
        // in an empty table.
        ASSERT_EQ(WindowCount, 1);
        EXPECT_EQ(WindowTable[0].windowKind, CommandCentreWindow);
        EXPECT_EQ(OpenedKinds(), c.opened);
        // The Command Centre survives the purge, so it is closed here; the next case opens it
        // again.
        CloseProgramWindow(WindowTable[0].window);
        PumpUntilIdle();
    }
}

TEST_F(RouterTest, CloseWindowQueuesTheFrontWindowButNeverTheCommandCentre) {
    ASSERT_TRUE(OpenWindow(CommandCentreWindow));
    Route(20104);
    // QueuedValue gives -1 for an empty queue, so nothing was queued to close.
    EXPECT_EQ(QueuedValue(QueueClose), -1);
    ASSERT_TRUE(OpenWindow(kPlainKind));
    Route(20104);
    EXPECT_EQ(QueuedValue(QueueClose), kPlainKind);
}

// --- printing ---------------------------------------------------------------------------

TEST_F(RouterTest, PrintFormsRefusesWhileTheSelectionIsOpenForAnotherMode) {
    FakeEveryOpen();
    ASSERT_TRUE(OpenWindow(FormsSelectionWindow));
    // Mode 0 is that of the cheques, command 21007, so the invoices of 21106 ask for a different
    // one.
    PrintMode = 0;
    Route(21106);  // invoices
    ASSERT_EQ(AlertsShown().size(), 1u);
    EXPECT_EQ(AlertsShown()[0].text, IndString(20044, 1));
    EXPECT_EQ(PrintMode, 0);
    EXPECT_TRUE(OpenedKinds().empty());

    // The earlier refusal opened nothing, so the single entry expected below can come only from
    // this command.
    Route(21007);  // cheques, the mode it is open for
    EXPECT_EQ(OpenedKinds(), std::vector<int16_t>{PrintFormsWindow});
}

TEST_F(RouterTest, PrintFormsResetsTheRunOnlyWhenTheModeChanges) {
    FakeEveryOpen();
    static int resets = 0;
    resets = 0;
    Modules.ResetPrintRunSelections = [] { ++resets; };
    // Each step gives the command, the mode it sets and the total of resets so far. The mode
    // starts at 0: 21107 changes it to 3 and resets once, the same command again adds none, and
    // each later step changes the mode and adds one.
    const std::tuple<int32_t, int16_t, int> kSteps[] = {
        {21107, 3, 1}, {21107, 3, 1}, {21306, 4, 2}, {21307, 5, 3}, {21007, 0, 4},
    };
    for (const auto& [command, mode, resetsAfter] : kSteps) {
        SCOPED_TRACE(command);
        // The state is deliberately not reset between the steps, since each one is judged against
        // the mode that the step before it left.
        Route(command);
        EXPECT_EQ(PrintMode, mode);
        EXPECT_EQ(resets, resetsAfter);
    }
}

TEST_F(RouterTest, PrintOutsideAReportPreviewOpensTheIndexToReports) {
    FakeEveryOpen();
    ASSERT_TRUE(OpenWindow(kPlainKind));
    Route(20110);
    EXPECT_EQ(OpenedKinds(), std::vector<int16_t>{ReportIndexWindow});
    // Nothing waits to be shown: the printer window is queued only when a preview is in front.
    EXPECT_EQ(QueuedValue(QueueShow), -1);
}

TEST_F(RouterTest, PrintInAReportPreviewSendsThatReportToThePrinter) {
    FakeEveryOpen();
    static int copies = 0;
    copies = 0;
    Modules.CopyPreviewPrintSettings = [] { ++copies; };
    ASSERT_TRUE(OpenWindow(ReportPreviewWindow));
    Route(20110);
    EXPECT_TRUE(OpenedKinds().empty());
    EXPECT_EQ(copies, 1);
    // The size below can be read only from a block that exists, so the test stops here if the
    // command made none.
    ASSERT_TRUE(PrintContext);
    EXPECT_EQ(GetHandleSize(PrintContext), 58);
    EXPECT_EQ(QueuedValue(QueueShow), ReportToPrinterWindow);
    // The block is held by a global, so it would outlast the test if it were not given back here.
    DisposeAndClear(&PrintContext);
}

// --- the report pop-ups -------------------------------------------------------------------

TEST_F(RouterTest, EachReportPopupListsItsGroupAfterIndexToReports) {
    struct Case {
        int16_t group;
        std::vector<std::string> reports;
    };
    // Group 2 has no reports in the test's index; its pop-up still exists and holds just Index to
    // Reports and the separator.
    const Case kCases[] = {
        {1, {"Account List", "Trial Balance"}},
        {3, {"Sales Summary", "Sales Detail", "Debtors"}},
        {5, {"Card List"}},
        {2, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.group);
        // Groups count from 1 and the array from 0, so group 3 is entry 2.
        HMENU popup = ReportPopups[c.group - 1];
        ASSERT_TRUE(popup);
        ASSERT_EQ(GetMenuItemCount(popup), int(2 + c.reports.size()));
        // The pop-up of group 1 is menu 219 and that of group 3 is menu 221.
        UINT menu = UINT(218 + c.group);
        EXPECT_EQ(MenuText(popup, 0), IndString(20045, 8));
        EXPECT_EQ(GetMenuItemID(popup, 0), menu * 100 + 1);
        EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
        for (size_t k = 0; k < c.reports.size(); ++k) {
            EXPECT_EQ(MenuText(popup, int(k + 2)), c.reports[k]);
            // The first report stands at position 2, behind the index item and the separator, and
            // is therefore item 3. In group 3 it has the id 221 x 100 + 3 = 22103.
            EXPECT_EQ(GetMenuItemID(popup, int(k + 2)), menu * 100 + UINT(k + 3));
        }
    }
}

// Item k of the pop-up of group g opens the report options on the
// (k - 2)-th report of the group, given by its place in the whole index.
TEST_F(RouterTest, AReportItemOpensTheOptionsOfThatReport) {
    static std::vector<std::pair<int16_t, int16_t>> appended;
    appended.clear();
    // The -1 marks the making of the list. No record has that number, so one log shows both calls
    // and their order.
    Modules.NewList = [](int16_t list) { appended.push_back({list, -1}); };
    Modules.AppendToList = [](int16_t list, int16_t record) { appended.push_back({list, record}); };
    struct Case {
        int32_t command;
        int16_t index;
    };
    // The groups are mixed in the index: group 1 has entries 0 and 2, group 3 has 1, 3 and 4, and
    // group 5 has 5. So 22104, the second report of group 3, must give 3.
    const Case kCases[] = {{21903, 0}, {21904, 2}, {22103, 1}, {22104, 3}, {22105, 4}, {22303, 5}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        appended.clear();
        Route(c.command);
        // The list must be made before the record is appended, and it must receive that one record
        // and no other.
        EXPECT_EQ(appended, (std::vector<std::pair<int16_t, int16_t>>{{51, -1}, {51, c.index}}));
        EXPECT_EQ(QueuedValue(QueueOpen), ReportOptionsWindow);
    }
}

TEST_F(RouterTest, AReportItemBeyondItsGroupBeepsAndOpensNothing) {
    static int lists = 0;
    lists = 0;
    Modules.NewList = [](int16_t) { ++lists; };
    Modules.AppendToList = [](int16_t, int16_t) { ++lists; };
    ClearBeepJournal();
    Route(22106);  // group 3 holds three reports: items 3 to 5
    EXPECT_EQ(GetBeepJournal(), std::vector<UINT>{0});
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(QueuedValue(QueueOpen), -1);
}

// A pop-up holds items up to 99: item 100 would carry the id of the next
// menu's first item.
TEST_F(RouterTest, AReportPopupStopsAtItem99) {
    std::string source = "RInd 9000\n";
    // One hundred reports are more than fit: the index item and the separator take 2 of the 99
    // places, which leaves 97.
    for (int i = 0; i < 100; ++i) source += "  report \"Report " + std::to_string(i) + "\" group 1\n";
    source += "end\n";
    std::string errors;
    std::vector<uint8_t> image = CompileResText(source, &errors);
    ASSERT_EQ(errors, "");
    // The file about to be rewritten is the one that the fixture opened under the same name.
    // Closing it also takes its report index out of the search, so that BuildMenus finds the new
    // one.
    CloseAllResFiles();
    {
        // The inner block ends the stream's life, which writes out and closes the file before it
        // is opened as a resource file.
        std::ofstream out("router-test.RES", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    ASSERT_GE(OpenResFile("router-test.RES"), 0);
    for (HMENU& popup : ReportPopups) {
        // The pop-up in entry 4 of MenuHandles is attached to the menu bar and must not be
        // destroyed under it. The others belong to no menu, so they are destroyed here.
        if (popup != MenuHandles[4]) DestroyMenu(popup);
        popup = 0;
    }
    BuildMenus();
    PumpUntilIdle();
    // BuildMenus sets QuitFlag when it finds no report index, so a zero confirms that the new file
    // was read.
    ASSERT_EQ(QuitFlag, 0);
    ASSERT_EQ(GetMenuItemCount(ReportPopups[0]), 99);
    // Position 98 is item 99, the last id before 22000, where the ids of the next menu begin.
    EXPECT_EQ(GetMenuItemID(ReportPopups[0], 98), 21999u);
    // Two places come before the reports, which are numbered from 0, so position 98 holds report
    // 96; reports 97 to 99 are left out.
    EXPECT_EQ(MenuText(ReportPopups[0], 98), "Report 96");
}

// File > New with no session report to offer and no data file open: the
// interview for a new file opens.
TEST_F(RouterTest, NewClosesTheFileAndOpensTheInterview) {
    FakeEveryOpen();
    ASSERT_TRUE(OpenWindow(kPlainKind));
    // These two values are the opposite of what the command must leave, so the checks below prove
    // that both were written.
    DataFileNamed = 1;
    InterviewMode = 0;
    Route(20101);
    PumpUntilIdle();
    EXPECT_EQ(WindowCount, 0);
    EXPECT_EQ(OpenedKinds(), std::vector<int16_t>{NewFileInterviewWindow});
    EXPECT_EQ(InterviewMode, 1);
    EXPECT_EQ(DataFileNamed, 0);
    EXPECT_EQ(QuitFlag, 0) << "the program goes on";
}

TEST_F(RouterTest, FindReportIndexEntryCountsWithinTheGroup) {
    struct Case {
        int16_t n, subtype, group, index;
        const char* why;
    };
    // Group 3 holds the entries 1, 3 and 4. Asking for its ninth report with subtype 11 gives
    // entry 3, because a match of the subtype ends the search before the count does. With subtype
    // -1 the count alone decides, so the third is entry 4.
    const Case kCases[] = {
        {1, -1, 3, 1, "the first of group 3"},
        {3, -1, 3, 4, "the third of group 3"},
        {4, -1, 3, -1, "beyond the group"},
        {9, 11, 3, 3, "a matching subtype is taken at once"},
        {2, 10, 3, 1, "a match before the n-th wins"},
        {1, 10, 1, 0, "no match in the group: the n-th"},
        {1, -1, 4, -1, "an empty group"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FindReportIndexEntry(c.n, c.subtype, c.group), c.index);
    }
}

TEST_F(RouterTest, BuildMenusPutsTheAdministrationReportsInTheMenuBar) {
    HMENU bar = GetMenu(FrameWindow);
    // The groups count from 1, so entry 5 of ReportPopups is the pop-up of group 6.
    EXPECT_EQ(GetSubMenu(bar, 4), ReportPopups[5]);
    EXPECT_EQ(MenuText(bar, 4), IndString(20043, 7));
    for (int position : {0, 2, 3, 4, 5}) {
        SCOPED_TRACE(position);
        EXPECT_NE(GetMenuState(MenuHandles[1], UINT(position), MF_BYPOSITION) & MF_GRAYED, 0u);
    }
    EXPECT_EQ(GetMenuState(MenuHandles[1], 6, MF_BYPOSITION) & MF_GRAYED, 0u) << "Erase is left alone";

    UpdateReportsMenu(3);
    PumpUntilIdle();
    EXPECT_EQ(GetSubMenu(bar, 4), ReportPopups[2]);
    // The count shows that the new pop-up took the place of the old one and was not added beside
    // it.
    EXPECT_EQ(GetMenuItemCount(bar), 7);
    // The window's menu owns the pop-ups attached to it. One that is taken out must stay valid,
    // because a later change of the menu can put it back.
    EXPECT_TRUE(IsMenu(ReportPopups[5])) << "a pop-up taken out of the bar is kept";
}

TEST_F(RouterTest, BuildMenusWithoutTheReportIndexEndsTheProgram) {
    CloseAllResFiles();
    // The successful build in SetUp left the flag at 0; setting it again ties the 1 below to this
    // call.
    QuitFlag = 0;
    HMENU before[7];
    // The handles are kept byte by byte, so the later comparison notices a change in any of the
    // seven entries.
    std::memcpy(before, ReportPopups, sizeof before);
    BuildMenus();
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(std::memcmp(before, ReportPopups, sizeof before), 0) << "no pop-up was made";
}

// --- the Edit menu ------------------------------------------------------------------------

class RouterEditTest : public RouterTest {
protected:
    // Puts a real edit control on a plain window and describes it in the window's entry as a field
    // being edited that takes at most five digits. The router finds the field through that entry,
    // so the tests change the entry to change the field's rules.
    void SetUp() override {
        RouterTest::SetUp();
        window_ = OpenWindow(kPlainKind);
        ASSERT_TRUE(window_);
        entry_ = EntryOf(kPlainKind);
        edit_ = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 20, window_,
                             (HMENU)kEditControlId, 0, nullptr);
        ASSERT_TRUE(edit_);
        entry_->editControl = edit_;
        entry_->fieldBeingEdited = 1;
        entry_->entryKind = 3;
        entry_->maximumLength = 5;
        // The set is emptied first, since adding characters leaves those already in it; afterwards
        // the digits alone are allowed.
        std::memset(entry_->allowedChars, 0, sizeof entry_->allowedChars);
        AddCharsToSet(entry_->allowedChars, "0123456789", 10);
    }

    void PutOnClipboard(const char* text) {
        ASSERT_TRUE(OpenClipboard(window_));
        // Emptying the clipboard also makes this window its owner, which must happen before new
        // data is set.
        EmptyClipboard();
        // The extra byte is for the closing zero, by which readers of CF_TEXT find the end of the
        // text.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(strlen(text) + 1));
        std::memcpy(GlobalLock(block), text, strlen(text) + 1);
        GlobalUnlock(block);
        // From here on the block belongs to the clipboard, so it is not freed by this function.
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }

    std::string EditText() {
        char text[256] = "";
        GetWindowText(edit_, text, sizeof text);
        return text;
    }

    HWND window_ = 0;
    HWND edit_ = 0;
    WindowEntry* entry_ = nullptr;
};

// Paste keeps the field's rules: every character allowed, and the text
// without its selection plus the pasted text within the maximum length.
TEST_F(RouterEditTest, PasteKeepsTheFieldsCharactersAndLength) {
    struct Case {
        const char* field;
        int selStart, selEnd;
        const char* clipboard;
        const char* after;
        bool beeps;
        const char* why;
    };
    // The limit is 5. Pasting 345 after 12 gives 5 characters and fits, 3456 gives 6 and does not.
    // In 12345 the selection from 1 to 3 is removed first, so 5 - 2 + 2 = 5 fits and gives 19945.
    const Case kCases[] = {
        {"12", 2, 2, "345", "12345", false, "exactly the maximum length"},
        {"12", 2, 2, "3456", "12", true, "one beyond the maximum"},
        {"12345", 1, 3, "99", "19945", false, "the selection is replaced, so it fits"},
        {"12", 2, 2, "3a", "12", true, "a character the field does not allow"},
        {"12", 2, 2, "3\r\n4", "12", true, "a line end is not allowed either"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetWindowText(edit_, c.field);
        // The selection is packed into lParam, with its start in the low word and its end in the
        // high word.
        SendMessage(edit_, EM_SETSEL, 0, MAKELONG(c.selStart, c.selEnd));
        PutOnClipboard(c.clipboard);
        ClearBeepJournal();
        // The flag starts at 0 in each case, so a 1 afterwards comes from this paste, and a
        // refused paste must leave it at 0.
        UndoAvailable = 0;
        Route(20205);
        EXPECT_EQ(EditText(), c.after);
        EXPECT_EQ(GetBeepJournal().size(), c.beeps ? 1u : 0u);
        EXPECT_EQ(UndoAvailable, c.beeps ? 0 : 1);
    }
}

TEST_F(RouterEditTest, TextCommandsGoToTheEditControlAndEnableUndo) {
    SetWindowText(edit_, "1234");
    SendMessage(edit_, EM_SETSEL, 0, MAKELONG(1, 3));
    // Set by hand so that the clearing done by Cut can be seen.
    TypedSinceClipboard = 1;
    Route(20203);  // Cut
    EXPECT_EQ(EditText(), "14");
    EXPECT_EQ(TypedSinceClipboard, 0);
    EXPECT_EQ(UndoAvailable, 1);
    // The caret goes to the end of 14, so the 23 that was cut is added there and gives 1423.
    SendMessage(edit_, EM_SETSEL, 0, MAKELONG(2, 2));
    Route(20205);  // Paste what was cut
    EXPECT_EQ(EditText(), "1423");
    Route(20201);  // Undo
    EXPECT_EQ(EditText(), "14");
}

TEST_F(RouterEditTest, ClipboardCommandsNeedAFieldBeingEdited) {
    // The edit control still exists and holds text; the flag in the window's entry alone makes
    // Paste do nothing.
    entry_->fieldBeingEdited = 0;
    SetWindowText(edit_, "12");
    PutOnClipboard("3");
    Route(20205);
    EXPECT_EQ(EditText(), "12");
    EXPECT_EQ(UndoAvailable, 0);
}

// Fields that are not text act in their FieldEdit handler with KeyAction
// naming the command; a picture field's picture goes to the clipboard on
// Copy and Cut, and only Paste takes the clipboard's bitmap.
TEST_F(RouterEditTest, PictureFieldsTakeTheClipboardOnlyOnPaste) {
    static std::vector<std::string> calls;
    calls.clear();
    Modules.CopyPictureField = [](int16_t copy) { calls.push_back(copy ? "to clipboard" : "from clipboard"); };
    // The value of KeyAction is written down during the call, because the router has set it back
    // to 0 by the time the test can look.
    Modules.EditCurrentField = [](bool entering) {
        calls.push_back(std::string(entering ? "enter " : "leave ") + std::to_string(KeyAction));
    };
    struct Case {
        int16_t entryKind;
        int32_t command;
        std::vector<std::string> calls;
    };
    // KeyAction equals the item's number for Cut, Copy, Paste and item 6, but Undo, item 1, gives
    // 2. The picture is copied before the field is left, and kind 6 gets the two edit calls
    // without any picture copy.
    const Case kCases[] = {
        {5, 20204, {"to clipboard", "leave 4", "enter 4"}},
        {5, 20203, {"to clipboard", "leave 3", "enter 3"}},
        {5, 20205, {"from clipboard", "leave 5", "enter 5"}},
        {5, 20201, {"leave 2", "enter 2"}},
        {5, 20206, {"leave 6", "enter 6"}},
        {6, 20204, {"leave 4", "enter 4"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        calls.clear();
        entry_->entryKind = c.entryKind;
        Route(c.command);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(KeyAction, 0);
    }
}

TEST_F(RouterEditTest, SelectFromListFiltersByTheFirstLineBeingEdited) {
    static std::string filter;
    // Both start at -1, which shows that the list was not opened; the kinds and row styles used
    // here are not negative.
    static int16_t kind = -1, rowStyle = -1;
    Modules.OpenSelectFromList = [](int16_t k, int16_t style, const char* text) {
        kind = k;
        rowStyle = style;
        filter = text;
    };
    entry_->rowStyle = -1;
    Route(20210);
    EXPECT_EQ(kind, -1) << "no list for a negative row style";
    entry_->rowStyle = 3;
    // The line end splits the text, and the filter must stop before it: Smi, without the rest of
    // the name.
    SetWindowText(edit_, "Smi\r\nth");
    Route(20210);
    EXPECT_EQ(kind, kPlainKind);
    EXPECT_EQ(rowStyle, 3);
    EXPECT_EQ(filter, "Smi");
}

TEST_F(RouterEditTest, UpdateEditMenuGreysTheClipboardItemsAndForgetsTheTyping) {
    UpdateEditMenu(true);
    PumpUntilIdle();
    auto greyed = [](int position) {
        return (GetMenuState(MenuHandles[1], UINT(position), MF_BYPOSITION) & MF_GRAYED) != 0;
    };
    for (int position : {2, 3, 4, 5}) EXPECT_FALSE(greyed(position)) << position;
    // Both are set to 1 so that the zeros checked at the end come from greying the menu.
    UndoAvailable = 1;
    TypedSinceClipboard = 1;
    UpdateEditMenu(false);
    PumpUntilIdle();
    // Undo, at position 0, is checked here but not after the enabling call above, which is tested
    // for the four clipboard items alone.
    for (int position : {0, 2, 3, 4, 5}) EXPECT_TRUE(greyed(position)) << position;
    EXPECT_EQ(UndoAvailable, 0);
    EXPECT_EQ(TypedSinceClipboard, 0);
}

// --- the form layout menu -------------------------------------------------------------------

TEST_F(RouterTest, TheFormLayoutMenuTogglesInactiveFieldsAndMovesTheCheckMark) {
    static int redraws = 0, deselects = 0;
    redraws = deselects = 0;
    Modules.InvalidateInactiveElements = [] { ++redraws; };
    Modules.DeselectAllElements = [] { ++deselects; };
    HMENU layout = CreatePopupMenu();
    // The ids run from 20801 to 20811 without separators, so that item n stands at position n - 1,
    // as in the program's numbering.
    for (int i = 1; i <= 11; ++i) AppendMenu(layout, MF_STRING, UINT(20800 + i), "item");
    // The router finds the layout menu through this entry, so the hand-made menu is put there
    // before any command is routed.
    MenuHandles[7] = layout;

    Route(20803);
    PumpUntilIdle();
    EXPECT_EQ(HideInactiveFields, 1);
    // Command 20803 is item 3 and so stands at position 2. Its text changes with the state: item 2
    // of the list while the inactive fields are hidden, item 1 when they are shown again.
    EXPECT_EQ(MenuText(layout, 2), IndString(4021, 2));
    Route(20803);
    PumpUntilIdle();
    EXPECT_EQ(MenuText(layout, 2), IndString(4021, 1));
    // One redraw for each of the two toggles.
    EXPECT_EQ(redraws, 2);

    Route(20810);
    PumpUntilIdle();
    EXPECT_EQ(FormPartEdited, 2);
    // The check mark belongs on the item just chosen: item 10, at position 9.
    EXPECT_NE(GetMenuState(layout, 9, MF_BYPOSITION) & MF_CHECKED, 0u);
    Route(20810);
    EXPECT_EQ(deselects, 1) << "choosing the part being edited again does nothing";
    // The entry is cleared before the menu is destroyed, so that it does not keep the handle of a
    // menu that is gone.
    MenuHandles[7] = 0;
    DestroyMenu(layout);
}

// --- About --------------------------------------------------------------------------------

TEST_F(RouterTest, AboutShowsTheProgramsTextsAndEndsOnOk) {
    // The dialog is made modeless, so the call returns at once and the test can read its texts; a
    // modal one would wait for the user.
    HWND about = CreateDialog(0, "AboutMORVANTIX", FrameWindow, ABOUTDLGPROC);
    ASSERT_TRUE(about);
    char text[256] = "";
    GetWindowText(about, text, sizeof text);
    EXPECT_STREQ(text, "About MORVANTIX for Windows");
    std::vector<std::string> texts;
    // The static texts and the button are all children of the dialog, so one walk over its child
    // windows collects them together.
    for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        GetWindowText(child, text, sizeof text);
        texts.push_back(text);
    }
    for (const char* expected : {"MORVANTIX for Windows", "Great Britain", "OK"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
    // The procedure is called directly with the OK command; a true result means that it handled
    // the message.
    EXPECT_TRUE(ABOUTDLGPROC(about, WM_COMMAND, IDOK, 0));
    // A modeless dialog is taken down with DestroyWindow by the code that made it.
    DestroyWindow(about);
}

}  // namespace
