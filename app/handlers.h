// handlers.h -- window kinds and the handler table.
//
// Every application screen is a window kind (0-99). What a kind does for
// each event is the entry of the handler table for (slot, kind): a
// function of the kind's module, or null when the kind does not handle the
// event, in which case every dispatcher skips it. The table is initialised
// data (handlers.cpp): a module adds its functions to its kind's row
// there. Tests may put fakes into the table; the framework's reset for
// tests (ResetAppForTest) puts the table back as it was loaded.
#pragma once

#include <cstdint>

#include "win16/win16.h"

constexpr int kKindCount = 100;

enum HandlerSlot : int16_t {
    kRefresh = 0,        // (int16 reason) 0 the top row changed, 1 data changed or resized
    kScrollRows = 1,     // (int16 rows) old top row minus new top row
    kOpen = 2,           // ()
    kPaint = 3,          // ()
    kFieldEdit = 4,      // (bool entering)
    kClick = 5,          // (int16 item)
    kToggle = 6,         // (HWND control)
    kButton = 7,         // (HWND control)
    kClose = 8,          // ()
    kSave = 9,           // ()
    kSelectAll = 10,     // ()
    kNotify = 11,        // (int16 value)
    kShow = 12,          // (int16 value)
    kScrollToField = 13, // ()
    kErase = 14,         // (bool menuTextOnly)
    kRecap = 15,         // ()
    kDeferred = 16,      // ()
    kHandlerSlots = 17,
};

// One entry of the table. The slot decides which member a dispatcher
// calls; the others are never read.
union KindHandler {
    void (*none)();
    void (*number)(int16_t value);
    void (*flag)(bool value);
    void (*control)(HWND control);
    constexpr KindHandler() : none(nullptr) {}
    constexpr KindHandler(void (*f)()) : none(f) {}
    constexpr KindHandler(void (*f)(int16_t)) : number(f) {}
    constexpr KindHandler(void (*f)(bool)) : flag(f) {}
    constexpr KindHandler(void (*f)(HWND)) : control(f) {}
};

extern KindHandler HandlerTable[kHandlerSlots][kKindCount];

// Whether (slot, kind) has a handler; false for a kind outside 0-99.
bool HasHandler(HandlerSlot slot, int16_t kind);
// The dispatchers: each calls the handler when there is one and answers
// whether it did. None of them changes the current window.
bool CallHandler(HandlerSlot slot, int16_t kind);
bool CallHandler(HandlerSlot slot, int16_t kind, int16_t value);
bool CallHandlerFlag(HandlerSlot slot, int16_t kind, bool value);
bool CallHandlerControl(HandlerSlot slot, int16_t kind, HWND control);

// The kinds in use, by name.
enum WindowKindId : int16_t {
    CommandCentreWindow = 0,
    HelpWindow = 1,
    CompanyInformationWindow = 2,
    NewPasswordWindow = 3,
    LinkedAccountsWindow = 4,
    OpeningBalancesWindow = 5,
    CustomerBalancesWindow = 6,
    SupplierBalancesWindow = 7,
    HistoricalSaleWindow = 8,
    HistoricalPurchaseWindow = 9,
    CustomiseWindow = 10,
    RecapTransactionWindow = 11,
    JobsListWindow = 12,
    JobInformationWindow = 13,
    BusinessCalendarWindow = 14,
    AccountsListWindow = 15,
    AccountInformationWindow = 16,
    AccountBudgetsWindow = 17,
    BudgetCalculatorWindow = 18,
    TransferMoneyWindow = 19,
    RecurringScheduleWindow = 20,
    RecurringListWindow = 21,
    SpendMoneyWindow = 22,
    ReceiveMoneyWindow = 23,
    ReconcileAccountsWindow = 24,
    InvoiceItemsWindow = 25,
    SalesItemEntryWindow = 26,
    PurchaseItemEntryWindow = 27,
    SalesAccountEntryWindow = 28,
    PurchaseAccountEntryWindow = 29,
    ApplyPaymentsWindow = 30,
    MakePaymentsWindow = 31,
    SalesSettleReturnsWindow = 32,
    PurchaseSettleReturnsWindow = 33,
    ItemInformationWindow = 34,
    AccountLevelsWindow = 35,
    NewFileInterviewWindow = 36,
    RegistrationAndFormsWindow = 37,
    BusinessTypeAccountsWindow = 38,
    ItemSalesHistoryWindow = 39,
    CardFileEntryWindow = 40,
    ViewCardFileWindow = 41,
    CardIdentifiersWindow = 44,
    CardTermsWindow = 45,
    CardHistoryWindow = 46,
    MonthRangePickerWindow = 47,
    AnalyseSalesWindow = 50,
    AnalyseDebtorsWindow = 52,
    AnalyseCreditorsWindow = 53,
    DebtorAgeingOptionsWindow = 54,
    CreditorAgeingOptionsWindow = 55,
    JournalsWindow = 56,
    SearchByAccountWindow = 57,
    SearchByCardWindow = 58,
    SearchByInvoiceWindow = 59,
    SearchByPurchaseWindow = 60,
    SearchByJobWindow = 61,
    ToDoListWindow = 62,
    ReportIndexWindow = 63,
    ReportOptionsWindow = 64,
    FormLayoutEditorWindow = 65,
    FormPrintRunWindow = 66,
    ReportToPrinterWindow = 67,
    ReportPreviewWindow = 68,
    ReportToDiskWindow = 69,
    ReportFormatWindow = 70,
    SelectFromListWindow = 71,
    SetUpGuideWindow = 72,
    HistoricalBalancesWindow = 73,
    PrintFormsWindow = 74,
    FormsSelectionWindow = 75,
    StartNewYearWindow = 76,
    PurgeChequebookWindow = 77,
    PurgeSalesWindow = 78,
    PurgePurchasesWindow = 79,
    PurgeSpareWindow = 80,
    FormPageSetupWindow = 81,
    FormElementWindow = 82,
    FormPreviewWindow = 83,
    DefaultFontsWindow = 86,
    FontChooserWindow = 87,
    LayoutFontChooserWindow = 88,
    VatCodesWindow = 89,
    VatBreakdownWindow = 90,
    PasswordsAndRightsWindow = 92,
    ImportSetupWindow = 93,
    ExportSetupWindow = 94,
    ImportFieldMatchWindow = 95,
    ExportFieldChoiceWindow = 96,
    DataExchangeRunWindow = 97,
    InvoiceCommentsWindow = 98,
    DeliveryMethodsWindow = 99,
};

// True for the 92 kinds above (42, 43, 48, 49, 51, 84, 85 and 91 are not
// in use).
bool KindInUse(int16_t kind);
// The slots that the kind fills when its module exists, one bit per slot.
uint32_t KindSlots(int16_t kind);
