// reset.cpp -- the card and item windows' globals, every one of them, and
// their reset for tests.
#include "ledger/ledger.h"
#include "platform/memory.h"
#include "platform/reset.h"
#include "trading/ageing.h"
#include "trading/allocation.h"
#include "trading/payments.h"
#include "trading/recurringsale.h"
#include "trading/returns.h"
#include "trading/salerecord.h"
#include "trading/trading.h"

namespace {

const GlobalStartState kTradingGlobals[] = {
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
    // returns.cpp
    KeepStartState(Returns),
    KeepStartState(ReturnDate),
    KeepStartState(ReturnPeriod13),
    KeepStartState(ReturnChequePrintedDefault),
};

}  // namespace

void ResetTradingForTest() {
    DisposeAndClear(&TermsWorkCopy);
    ReleaseRecurringSale();
    DisposePayments();
    DisposeReturns();
    ResetLedgerForTest();
    RestoreStartStates(kTradingGlobals);
}
