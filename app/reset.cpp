// reset.cpp -- the framework's globals, every one of them, and their reset
// for tests.
//
// The table below names each global of the framework once, grouped by the
// file that defines it; a new global is one row here. The table is made
// when the program is loaded, so each row holds its global's value before
// any code ran (platform/reset.h). The data engine's globals (the data
// file's path and tables) are the engine's.
#include "app/framework.h"
#include "app/handlers.h"
#include "app/homewindows.h"
#include "app/interview.h"
#include "app/interviewseam.h"
#include "app/datetext.h"
#include "app/fieldedit.h"
#include "app/intl.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/listsort.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/periods.h"
#include "app/recordfilter.h"
#include "app/selectlist.h"
#include "platform/reset.h"

namespace {

const GlobalStartState kAppGlobals[] = {
    // chartpreview.cpp
    KeepStartState(PreviewBusinessType),
    // childproc.cpp
    KeepStartState(TrackedList),
    KeepStartState(TrackedPosition),
    KeepStartState(TrackedMinimum),
    KeepStartState(TrackedMaximum),
    KeepStartState(TrackedNewTop),
    KeepStartState(CurrentScrollCode),
    KeepStartState(PressedControl),
    KeepStartState(LastCommandControl),
    KeepStartState(LastClickPoint),
    KeepStartState(LastClickTime),
    KeepStartState(SavedCaptureWindow),
    KeepStartState(KeyAction),
    KeepStartState(WindowPattern),
    KeepStartState(ActivatedWindow),
    KeepStartState(ActivationFlag),
    KeepStartState(ActivationTime),
    // commandcentre.cpp
    KeepStartState(CommandCentreDrawing),
    // datetext.cpp
    KeepStartState(ParsedDate),
    KeepStartState(ParsedDateIsPeriod13),
    KeepStartState(ParsedTime),
    KeepStartState(DefaultDate),
    KeepStartState(DefaultDateParts),
    KeepStartState(DefaultDateIsPeriod13),
    // fieldedit.cpp
    KeepStartState(EditBuffer),
    KeepStartState(PictureScrap),
    // handlers.cpp
    KeepStartState(HandlerTable),
    // help.cpp
    KeepStartState(ProgressWindow),
    KeepStartState(ProgressCancel),
    KeepStartState(ProgressTitle),
    KeepStartState(ProgressMessage),
    KeepStartState(ProgressDone),
    KeepStartState(ProgressTotal),
    // interview.cpp
    KeepStartState(InterviewPage),
    KeepStartState(InterviewBusinessType),
    KeepStartState(InterviewCompanyName),
    KeepStartState(InterviewCompanyAddress),
    KeepStartState(InterviewCompanyTexts),
    KeepStartState(ConversionMonth),
    KeepStartState(InterviewReplacesFile),
    KeepStartState(InterviewArrow),
    // interviewseam.cpp
    KeepStartState(NewDataFileRequests),
    KeepStartState(LastNewDataFileRequest),
    // intl.cpp
    KeepStartState(IntlSettings),
    KeepStartState(NoCurrencySymbol),
    // lifecycle.cpp
    KeepStartState(FileCacheHandles),
    // listchoices.cpp
    KeepStartState(AccountsListClass),
    KeepStartState(EditedAccountClass),
    KeepStartState(AccountLevelsClass),
    KeepStartState(RootListUsesSecondRoot),
    KeepStartState(AnalysisRowOwner),
    KeepStartState(CardViewType),
    KeepStartState(CardViewIdentifiers),
    KeepStartState(CardViewCodeFilter),
    KeepStartState(NewCardType),
    KeepStartState(BalancesMode),
    KeepStartState(BalancesCard),
    KeepStartState(PaymentCard),
    KeepStartState(RefundMode),
    KeepStartState(ReturnsCard),
    KeepStartState(EntryCard),
    KeepStartState(AgeingMode),
    KeepStartState(AgeingCard),
    KeepStartState(AgeingDocument),
    KeepStartState(AgeingIncludeClosed),
    KeepStartState(ReconcileAccount),
    KeepStartState(JournalsRange),
    KeepStartState(SearchChoices),
    KeepStartState(ToDoTab),
    KeepStartState(RecurringListTable),
    KeepStartState(PrintSelection),
    KeepStartState(PrintSelectionCount),
    KeepStartState(ExportAccountClass),
    // lists.cpp
    KeepStartState(ListStorage),
    KeepStartState(ListCount),
    KeepStartState(ListCapacity),
    KeepStartState(ListInUse),
    KeepStartState(ListOverflow),
    // listsort.cpp
    KeepStartState(ReportSortKeys),
    KeepStartState(ReportSortKeyCount),
    // modules.cpp
    KeepStartState(Modules),
    KeepStartState(PaymentsState),
    KeepStartState(PaymentAccount),
    KeepStartState(NewItemAccount),
    KeepStartState(ReturnsState),
    KeepStartState(ReturnsFlag),
    KeepStartState(PrintMode),
    KeepStartState(ImportExportBusy),
    KeepStartState(DataExchangeItem),
    KeepStartState(JournalType),
    KeepStartState(RecapKind),
    KeepStartState(FormPartEdited),
    KeepStartState(HideInactiveFields),
    KeepStartState(AnalysisMode),
    KeepStartState(AnalysisPeriods),
    KeepStartState(CalendarMonthCount),
    KeepStartState(ReportRecords),
    KeepStartState(PrintContext),
    // navigation.cpp
    KeepStartState(PreviousClickPoint),
    KeepStartState(PreviousClickTime),
    // numbertext.cpp
    KeepStartState(ParsedAmount),
    // openkind.cpp
    KeepStartState(FsetHandle),
    KeepStartState(WindowOpenFlag),
    KeepStartState(WindowFrontFlag),
    KeepStartState(DeniedKinds),
    // periods.cpp
    KeepStartState(WorkingYearEndMonth),
    KeepStartState(WorkingFinancialYear),
    KeepStartState(PeriodsInYear),
    KeepStartState(YearStartDate),
    // recordfilter.cpp
    KeepStartState(Filter),
    // router.cpp
    KeepStartState(MenuHandles),
    KeepStartState(ReportPopups),
    KeepStartState(DeniedCommands),
    KeepStartState(DeniedReports),
    KeepStartState(UndoAvailable),
    KeepStartState(TypedSinceClipboard),
    // selectlist.cpp
    KeepStartState(SelectRowStyle),
    KeepStartState(SelectFilterText),
    KeepStartState(SelectSpec),
    KeepStartState(SelectIndex),
    KeepStartState(SelectedRecord),
    // settings.cpp
    KeepStartState(SettingsFonts),
    // startup.cpp
    KeepStartState(KeyToDispatch),
    KeepStartState(DataFileNamed),
    KeepStartState(ProgramInstance),
    KeepStartState(FrameWindow),
    KeepStartState(StatusBarWindow),
    KeepStartState(AcceleratorTable),
    KeepStartState(DrawMenuBarMessage),
    KeepStartState(RestoreCaptureMessage),
    KeepStartState(DragDropAvailable),
    KeepStartState(InterviewMode),
    KeepStartState(CurrentCentre),
    KeepStartState(SessionFirstEntry),
    KeepStartState(Today),
    KeepStartState(NameSearchWildcards),
    KeepStartState(KindSetA),
    KeepStartState(KindSetB),
    KeepStartState(FourDigitYearOption),
    KeepStartState(SmallDownArrow),
    KeepStartState(UpArrow),
    KeepStartState(DownArrow),
    KeepStartState(PrintRecord),
    // statusbar.cpp
    KeepStartState(StaticClassProc),
};

}  // namespace

// The windows close while the test's handlers and the frame are still in
// place, as the test left them; the frame itself goes with the stand-in's
// windows, after the framework's globals are back at their start.
void ResetAppForTest() {
    DisposeDeferredQueues();
    CloseEveryProgramWindow();
    FreeFileCaches();
    FreeStartUpMemory();
    DisposeAndClear(&PictureScrap);
    DisposeAndClear(&InterviewArrow);
    DisposeAllLists();
    DisposeAndClear(&ReportSortKeys);
    DisposeAndClear(&PrintSelection);
    RestoreStartStates(kAppGlobals);
    ResetPlatformForTest();
}
