// trading.h -- the state of the card and item windows, and the one call
// that puts their handlers into the framework.
//
// Each window kind keeps its state in globals of its own, since at most
// one window of a kind is open; ResetTradingForTest puts every one of them
// back as a fresh process has them.
#pragma once

#include <cstdint>

#include "platform/memory.h"

// Card File Entry (kind 40): the card shown (0 while a new card has no
// record yet), the type shown or to be given, whether the name is a last
// and a first name, and the name typed before the card exists.
extern int16_t CurrentCard;
extern int16_t EntryCardType;
extern uint8_t EntryIndividualName;
extern char PendingCardName[32];

// View Card File (kind 41): the last name searched for and the selected
// card (0 none). Its filters are the list layer's (app/listchoices.h).
extern char CardViewSearchText[33];
extern int16_t CardViewSelected;

// The terms window (kind 45): the copy of the card being edited and the
// card it was taken from.
extern Handle TermsWorkCopy;
extern int16_t TermsCard;

// The card history window (kind 46): the card shown, 0 none.
extern int16_t HistoryCard;

// Item Information (kind 34): the item shown (0 none), the number typed
// for a new one, and what a new item takes from the item shown last
// (its income account is the framework's NewItemAccount, which the chart
// of accounts also reads).
extern int16_t CurrentItem;
extern char ItemNumberDraft[14];
extern int16_t ItemPurchaseAccountDefault;
extern int16_t ItemVatCodeDefault;
extern char ItemUnitDefault[6];
extern double ItemPriceDefault;

// The item sales history window (kind 39) and the Invoice Items list
// (kind 25): the item shown, and the item selected (-1 none).
extern int16_t HistoryItem;
extern int16_t SelectedItem;

// Fills the handler table's rows of kinds 25, 34, 39, 40, 41, 44, 45 and
// 46 and the framework's entries that these windows answer.
void InstallTradingModules();
// The jobs windows (kinds 12, 13) and Analyse Sales with its picker (47, 50).
void InstallJobsAndSalesAnalysis();
// The defaults of Item Information for a data file just opened.
void ResetItemDefaults();

// Frees the terms copy, resets the ledger and the framework
// (ResetLedgerForTest, which closes every window) and puts the state
// above back to its start.
void ResetTradingForTest();

// --- between the card and item files ---------------------------------------------
void InstallCardEntry();
void InstallCardView();
void InstallCardIdentifiers();
void InstallCardTerms();
void InstallCardHistory();
void InstallItemInformation();
void InstallItemHistory();
void InstallItemsList();
void InstallBreakdownAndListEditors();  // kinds 90, 98 and 99
void InstallSalesAndPurchases();
void InstallSaleEntryWindows();
void InstallPaymentsAndAgeing();
