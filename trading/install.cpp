// install.cpp -- the card and item windows' way into the framework.
//
// The program's main calls InstallTradingModules before the framework
// starts: the handler table and the field registry are plain data that
// start-up reads and never resets, and the framework cannot name this
// layer, which lies above it.
#include "trading/trading.h"

#include "app/modules.h"
#include "trading/ageingoptions.h"
#include "trading/paymentswindow.h"
#include "trading/recapseam.h"
#include "trading/returnswindow.h"
#include "trading/salerecord.h"

void InstallTradingModules() {
    InstallCardEntry();
    InstallCardView();
    InstallCardIdentifiers();
    InstallCardTerms();
    InstallCardHistory();
    InstallItemInformation();
    InstallItemHistory();
    InstallItemsList();
    InstallBreakdownAndListEditors();
    InstallJobsAndSalesAnalysis();
    InstallSalesAndPurchases();
    InstallSaleEntryWindows();
    Modules.ResetItemDefaults = ResetItemDefaults;
    InstallPaymentsAndAgeing();
    InstallAgeingOptions();
    InstallSettleReturnsWindows();
    InstallPaymentsWindows();
    AddRecapLines = HandRecapToLedger;
}
