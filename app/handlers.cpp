// handlers.cpp -- the handler table and its dispatchers.
//
// The table starts empty for every kind whose module does not exist yet;
// each module adds its handlers to its kind's row here. Only the
// help window (kind 1) is the framework's own.
#include "app/handlers.h"

#include "app/framework.h"

namespace {

void HelpWindowOpen() { ShowHelpForCurrentWindow(); }
// The help window has no window of its own: these answer the events that
// a window kind must answer and do nothing.
void HelpWindowRefresh(int16_t) {}
void HelpWindowScrollRows(int16_t) {}
void HelpWindowPaint() {}
void HelpWindowButton(HWND) {}
void HelpWindowClose() {}

// The slots that each kind in use fills once its module exists, one bit
// per slot; 0 for a kind not in use.
constexpr uint32_t kKindSlots[kKindCount] = {
    0x1012C,  // 0 CommandCentreWindow
    0x0018F,  // 1 HelpWindow
    0x003BC,  // 2 CompanyInformationWindow
    0x011BC,  // 3 NewPasswordWindow
    0x02BBF,  // 4 LinkedAccountsWindow
    0x023BF,  // 5 OpeningBalancesWindow
    0x009FF,  // 6 CustomerBalancesWindow
    0x009FF,  // 7 SupplierBalancesWindow
    0x059BC,  // 8 HistoricalSaleWindow
    0x059BC,  // 9 HistoricalPurchaseWindow
    0x001EC,  // 10 CustomiseWindow
    0x0018F,  // 11 RecapTransactionWindow
    0x001AF,  // 12 JobsListWindow
    0x053BC,  // 13 JobInformationWindow
    0x003BC,  // 14 BusinessCalendarWindow
    0x001AF,  // 15 AccountsListWindow
    0x053FC,  // 16 AccountInformationWindow
    0x053BC,  // 17 AccountBudgetsWindow
    0x001FC,  // 18 BudgetCalculatorWindow
    0x0FBBF,  // 19 TransferMoneyWindow
    0x011BC,  // 20 RecurringScheduleWindow
    0x011BF,  // 21 RecurringListWindow
    0x0FBFF,  // 22 SpendMoneyWindow
    0x0FBBF,  // 23 ReceiveMoneyWindow
    0x00DBF,  // 24 ReconcileAccountsWindow
    0x001AF,  // 25 InvoiceItemsWindow
    0x0FBFF,  // 26 SalesItemEntryWindow
    0x0FBFF,  // 27 PurchaseItemEntryWindow
    0x0FBBF,  // 28 SalesAccountEntryWindow
    0x0FBBF,  // 29 PurchaseAccountEntryWindow
    0x0FBBF,  // 30 ApplyPaymentsWindow
    0x0FBFF,  // 31 MakePaymentsWindow
    0x0FBFF,  // 32 SalesSettleReturnsWindow
    0x0FBBF,  // 33 PurchaseSettleReturnsWindow
    0x05BFC,  // 34 ItemInformationWindow
    0x011AF,  // 35 AccountLevelsWindow
    0x001BF,  // 36 NewFileInterviewWindow
    0x011FC,  // 37 RegistrationAndFormsWindow
    0x0118F,  // 38 BusinessTypeAccountsWindow
    0x013BC,  // 39 ItemSalesHistoryWindow
    0x05BFC,  // 40 CardFileEntryWindow
    0x051BF,  // 41 ViewCardFileWindow
    0x00000,  // 42 not in use
    0x00000,  // 43 not in use
    0x003BC,  // 44 CardIdentifiersWindow
    0x001BC,  // 45 CardTermsWindow
    0x013BC,  // 46 CardHistoryWindow
    0x001EC,  // 47 MonthRangePickerWindow
    0x00000,  // 48 not in use
    0x00000,  // 49 not in use
    0x0116F,  // 50 AnalyseSalesWindow
    0x00000,  // 51 not in use
    0x0197F,  // 52 AnalyseDebtorsWindow
    0x0197F,  // 53 AnalyseCreditorsWindow
    0x001DC,  // 54 DebtorAgeingOptionsWindow
    0x001DC,  // 55 CreditorAgeingOptionsWindow
    0x0013F,  // 56 JournalsWindow
    0x0193F,  // 57 SearchByAccountWindow
    0x0193F,  // 58 SearchByCardWindow
    0x0193F,  // 59 SearchByInvoiceWindow
    0x0193F,  // 60 SearchByPurchaseWindow
    0x0193F,  // 61 SearchByJobWindow
    0x005AF,  // 62 ToDoListWindow
    0x011AF,  // 63 ReportIndexWindow
    0x019FC,  // 64 ReportOptionsWindow
    0x045BF,  // 65 FormLayoutEditorWindow
    0x0010C,  // 66 FormPrintRunWindow
    0x0110C,  // 67 ReportToPrinterWindow
    0x0112F,  // 68 ReportPreviewWindow
    0x0010C,  // 69 ReportToDiskWindow
    0x011FC,  // 70 ReportFormatWindow
    0x011BF,  // 71 SelectFromListWindow
    0x001AC,  // 72 SetUpGuideWindow
    0x023FF,  // 73 HistoricalBalancesWindow
    0x009FC,  // 74 PrintFormsWindow
    0x005EF,  // 75 FormsSelectionWindow
    0x001BF,  // 76 StartNewYearWindow
    0x001AF,  // 77 PurgeChequebookWindow
    0x001EF,  // 78 PurgeSalesWindow
    0x001EF,  // 79 PurgePurchasesWindow
    0x0006A,  // 80 PurgeSpareWindow
    0x001BC,  // 81 FormPageSetupWindow
    0x011FC,  // 82 FormElementWindow
    0x001AF,  // 83 FormPreviewWindow
    0x00000,  // 84 not in use
    0x00000,  // 85 not in use
    0x0018C,  // 86 DefaultFontsWindow
    0x001BC,  // 87 FontChooserWindow
    0x001BC,  // 88 LayoutFontChooserWindow
    0x003BC,  // 89 VatCodesWindow
    0x011BC,  // 90 VatBreakdownWindow
    0x00000,  // 91 not in use
    0x015AF,  // 92 PasswordsAndRightsWindow
    0x001CC,  // 93 ImportSetupWindow
    0x001FC,  // 94 ExportSetupWindow
    0x001AF,  // 95 ImportFieldMatchWindow
    0x001AF,  // 96 ExportFieldChoiceWindow
    0x0010C,  // 97 DataExchangeRunWindow
    0x053BF,  // 98 InvoiceCommentsWindow
    0x053BF,  // 99 DeliveryMethodsWindow
};

}  // namespace

KindHandler HandlerTable[kHandlerSlots][kKindCount] = {
    /* kRefresh */ {{}, HelpWindowRefresh},
    /* kScrollRows */ {{}, HelpWindowScrollRows},
    /* kOpen */ {{}, HelpWindowOpen},
    /* kPaint */ {{}, HelpWindowPaint},
    /* kFieldEdit */ {},
    /* kClick */ {},
    /* kToggle */ {},
    /* kButton */ {{}, HelpWindowButton},
    /* kClose */ {{}, HelpWindowClose},
    /* kSave */ {},
    /* kSelectAll */ {},
    /* kNotify */ {},
    /* kShow */ {},
    /* kScrollToField */ {},
    /* kErase */ {},
    /* kRecap */ {},
    /* kDeferred */ {},
};

bool KindInUse(int16_t kind) { return kind >= 0 && kind < kKindCount && kKindSlots[kind] != 0; }

uint32_t KindSlots(int16_t kind) { return kind >= 0 && kind < kKindCount ? kKindSlots[kind] : 0; }

bool HasHandler(HandlerSlot slot, int16_t kind) {
    return slot >= 0 && slot < kHandlerSlots && kind >= 0 && kind < kKindCount &&
           HandlerTable[slot][kind].none != nullptr;
}

namespace {

// Calls the member of (slot, kind) that the slot's arguments choose.
template <typename Member, typename... Args>
bool Dispatch(HandlerSlot slot, int16_t kind, Member KindHandler::*member, Args... args) {
    if (!HasHandler(slot, kind)) return false;
    (HandlerTable[slot][kind].*member)(args...);
    return true;
}

}  // namespace

bool CallHandler(HandlerSlot slot, int16_t kind) { return Dispatch(slot, kind, &KindHandler::none); }

bool CallHandler(HandlerSlot slot, int16_t kind, int16_t value) {
    return Dispatch(slot, kind, &KindHandler::number, value);
}

bool CallHandlerFlag(HandlerSlot slot, int16_t kind, bool value) {
    return Dispatch(slot, kind, &KindHandler::flag, value);
}

bool CallHandlerControl(HandlerSlot slot, int16_t kind, HWND control) {
    return Dispatch(slot, kind, &KindHandler::control, control);
}
