// reset.cpp -- the card and item windows' globals, every one of them, and
// their reset for tests.
#include "ledger/ledger.h"
#include "ledger/vat.h"
#include "platform/memory.h"
#include "platform/reset.h"
#include "trading/ageing.h"
#include "trading/ageingoptions.h"
#include "trading/allocation.h"
#include "trading/analysis.h"
#include "trading/comments.h"
#include "trading/jobs.h"
#include "trading/payments.h"
#include "trading/piechart.h"
#include "trading/recurringsale.h"
#include "trading/returns.h"
#include "trading/saleentry.h"
#include "trading/salerecord.h"
#include "trading/trading.h"

namespace {

// Brings the trading windows' shared state back to its starting values so that a test can begin
// from a known point. The table lists the globals, and ResetTradingForTest hands it to
// RestoreStartStates once the heap data behind some of them has been released. Being listed here
// is therefore enough for a plain value, while a global that owns a handle also needs a release
// step in the function.
const GlobalStartState kTradingGlobals[] = {
    // saleentry.cpp, accountentry.cpp
    KeepStartState(ItemEntries),
    KeepStartState(AccountEntries),
    // cardentry.cpp
    KeepStartState(CurrentCard),
    KeepStartState(EntryCardType),
    KeepStartState(EntryIndividualName),
    KeepStartState(PendingCardName),
    // cardview.cpp
    KeepStartState(CardViewSearchText),
    KeepStartState(CardViewSelected),
    // cardterms.cpp
    KeepStartState(TermsWorkCopy),
    KeepStartState(TermsCard),
    // cardhistory.cpp
    KeepStartState(HistoryCard),
    // iteminfo.cpp
    KeepStartState(CurrentItem),
    KeepStartState(ItemNumberDraft),
    KeepStartState(ItemPurchaseAccountDefault),
    KeepStartState(ItemVatCodeDefault),
    KeepStartState(ItemUnitDefault),
    KeepStartState(ItemPriceDefault),
    // itemhistory.cpp, itemslist.cpp
    KeepStartState(HistoryItem),
    KeepStartState(SelectedItem),
    // comments.cpp
    KeepStartState(SelectedComment),
    KeepStartState(PendingCommentText),
    KeepStartState(SelectedDeliveryMethod),
    KeepStartState(PendingDeliveryMethodText),
    // vatwindow.cpp shows ledger/vat.h's breakdown on loan
    KeepStartState(VatWindowBreakdown),
    KeepStartState(VatWindowEditable),
    KeepStartState(VatWindowPurchase),
    KeepStartState(VatWindowCaller),
    // jobs.cpp
    KeepStartState(CurrentJob),
    KeepStartState(JobNumberDraft),
    KeepStartState(SelectedJob),
    // analysis.cpp, analysispicker.cpp, piechart.cpp
    KeepStartState(AnalysisType),
    KeepStartState(AnalysisYear),
    KeepStartState(AnalysisFromYearStart),
    KeepStartState(PickerChoices),
    KeepStartState(PieAngles),
    KeepStartState(PieValues),
    KeepStartState(PieIds),
    KeepStartState(PieCount),
    // recurringsale.cpp, salerecord.cpp
    KeepStartState(RecurringSaleHeader),
    KeepStartState(RecurringSaleLines),
    KeepStartState(RecurringSaleRecalled),
    KeepStartState(DocumentFormToPrint),
    // allocation.cpp, payments.cpp, ageing.cpp
    KeepStartState(SalesPaymentDate),
    KeepStartState(PurchasePaymentDate),
    KeepStartState(PaymentPeriod13),
    KeepStartState(Payments),
    KeepStartState(PaymentChequePrintedDefault),
    KeepStartState(AgeingAsOfDate),
    KeepStartState(AgeingByDueDate),
    // ageingoptions.cpp
    KeepStartState(AgeingOptionEdits),
    // returns.cpp
    KeepStartState(Returns),
    KeepStartState(ReturnDate),
    KeepStartState(ReturnPeriod13),
    KeepStartState(ReturnChequePrintedDefault),
};

}  // namespace

// The releases come first and the table last. Restoring overwrites the handles, and a block still
// held at that point could no longer be reached to be freed.
void ResetTradingForTest() {
    DisposeAndClear(&TermsWorkCopy);
    // PieCount is not passed along with the three pie arrays; it goes back through the table.
    DisposePieData(&PieAngles, &PieValues, &PieIds);
    ReleaseRecurringSale();
    ReleaseSaleEntriesForTest();
    DisposePayments();
    // Frees just the header, lines and rows of each ledger's entry. The amounts, record numbers
    // and saved date in the same entries, and ReturnDate beside them, are put back by the table.
    DisposeReturns();
    // The breakdown that VatWindowBreakdown shows is on loan from the ledger, so no step here
    // disposes of it.
    ResetLedgerForTest();
    RestoreStartStates(kTradingGlobals);
}
