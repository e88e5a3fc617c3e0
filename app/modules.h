// modules.h -- what the framework calls, reads or writes of the modules
// that are built on it (the ledgers, cards, reports, administration) and of
// the framework's own later parts (field editing, the data-file open,
// selection lists, international settings, the Command Centre).
//
// The framework never calls such a module by name: it calls through
// `Modules`, whose entries the module fills when it is built (its start-up
// code sets them). An empty entry means that the module does not exist
// yet, and each caller says what it does then: a command beeps, a refresh
// is skipped, an open is refused. The plain data below belongs to those
// modules; the framework only reads it, so it lives here until they do.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

struct ModuleEntryPoints {
    // Field editing and keyboard navigation.
    void (*FieldKeyDown)(MSG* msg);  // may set KeyToDispatch to 0
    void (*EditCurrentField)(bool entering);
    void (*KeepEditFieldVisible)();
    void (*ShowEditField)();
    void (*HideEditField)();
    void (*ResetTypingState)();
    // The clipboard of a picture field: copy 1 puts the field's picture on
    // the clipboard as a bitmap; copy 0 replaces it by the clipboard's.
    void (*CopyPictureField)(int16_t copy);

    // The data-file lifecycle: opening, the Open dialog, revert, drops.
    void (*OpenAndCheckDataFile)();
    void (*OpenDataFileDialog)();
    void (*RevertToSaved)();
    void (*DropDataFile)(HDROP drop);
    // Settings after open: the financial year's first date and the books'
    // start date (both with the period-13 flag in bit 31 clear).
    uint32_t (*YearStartDate)();
    uint32_t (*BooksStartDate)();
    // What new invoice items take from the item shown last: put back to
    // its start whenever a data file is opened, since it names records of
    // the file that was open before.
    void (*ResetItemDefaults)();
    // The sales analysis's type and rows back to their start, for the same
    // reason: its rows are items or cards of the file that was open.
    void (*ResetSalesAnalysis)();

    // Command Centre, look-ups, purge, international settings, text.
    void (*OpenCommandCentre)();
    void (*ResetEraseItem)();
    // Frees caches for an allocation that failed: 100 when lists, tables
    // or cached records were freed, the reserve's size when the memory
    // reserve was given back, 0 when nothing could be freed.
    int32_t (*PurgeMemory)(int32_t bytesWanted);
    void (*FreeUnneededCaches)();
    void (*SaveScreenColours)();
    void (*ReadIntlSettings)();
    void (*SetDefaultDate)(uint32_t date, bool isPeriod13);
    void (*ResetFiscalYear)();  // last month 12, 12 periods
    // A percentage with at most maxDecimals decimals and the per-cent sign,
    // in the user's number format (out: 256 bytes).
    void (*FormatPercent)(double x, int16_t maxDecimals, char* out);

    // Selection lists.
    bool (*ListIsBuilt)(int16_t list);
    uint8_t (*ListInUse)(int16_t list);
    void (*BuildList)(int16_t list);
    void (*DisposeList)(int16_t list);
    void (*DisposeAllLists)();
    void (*NewList)(int16_t list);
    void (*AppendToList)(int16_t list, int16_t record);
    int16_t (*ListRecordCount)(int16_t list);
    int16_t (*ListRecord)(int16_t list, int16_t index);
    void (*OpenSelectFromList)(int16_t kind, int16_t rowStyle, const char* filter);
    // The entries of list `kind` whose display name begins with `text`
    // (upper-cased first unless caseSensitive): *index from -1 (search
    // from the start) to the first of them, *count of them, *exact when
    // one equals the text.
    void (*FindInList)(bool caseSensitive, const char* text, int16_t kind, int16_t* index, int16_t* count,
                       bool* exact);

    // Transactions.
    int16_t (*FirstLineOfTransaction)(int16_t line);
    void (*OpenRecapTransaction)();

    // Refreshes run by the list-change queue with the window current.
    void (*RefreshAccountsList)();
    void (*RefreshSearchWindow)();
    void (*RefreshCardView)();
    void (*RefreshPaymentAllocations)();
    void (*RefreshReturnsAllocations)();
    void (*PruneToDoSelection)();
    void (*PrunePrintSelection)();

    // Reports, forms and administration, called by the router.
    void (*ResetPrintRunSelections)();
    void (*CopyPreviewPrintSettings)();  // the previewed report into the printing globals
    void (*SendToBack)();
    void (*BringToFront)();
    void (*InvalidateInactiveElements)();
    void (*DeselectAllElements)();
    void (*ShowRegistrationForm)(int16_t formType);
    void (*CheckPassword)(int16_t anyUser);

    // Cards: adds an amount to a period of a card's history (year index 0
    // or 1, period 1-13); nothing for card 0 or a card without history.
    void (*AddCardHistory)(int16_t card, int16_t yearIndex, int16_t period, double amount);

    // Sales and purchases: whether a line of the sale or purchase being
    // entered names the account, in the item layout (kinds 26 and 27,
    // layout 0) or the account layout (kinds 28 and 29, layout 1). The
    // chart of accounts asks before it deletes an account or makes it a
    // header.
    bool (*SaleEntryNamesAccount)(int16_t layout, int16_t account);
};

extern ModuleEntryPoints Modules;

// --- data of the modules that the framework reads --------------------------

// Apply/Make Payments and Settle Returns, per side (0 sales, 1 purchases).
extern int16_t PaymentsState[2];
extern int16_t ReturnsState[2];
extern uint8_t ReturnsFlag[2];
// The account that Make Payments pays from while it holds a payment, 0
// none; and the account that Item Information offers for a new item.
extern int16_t PaymentAccount;
extern int16_t NewItemAccount;
// Form printing: 0 cheques, 1 invoices, 3 statements, 4 mailing labels,
// 5 personalised letters.
extern int16_t PrintMode;
// Non-zero while an import or export runs; the value chooses the refusal.
extern int16_t ImportExportBusy;
// The item number of the Import or Export Data command last chosen.
extern int16_t DataExchangeItem;
// The journal that the Journals window shows: 0 sales, 1 purchases, 2 cash.
extern int16_t JournalType;
// The kind whose transaction Recap Transaction shows.
extern int16_t RecapKind;
// The form layout editor's part being edited (0-3) and its switch that
// hides inactive fields.
extern int16_t FormPartEdited;
extern uint8_t HideInactiveFields;
// The Analyse Sales window: what it analyses (0 items, 1 customers, 2
// employees) and its four period words.
extern int16_t AnalysisMode;
extern int16_t AnalysisPeriods[4];
// The months the business calendar can show, 1-36.
extern int16_t CalendarMonthCount;
// The two zero-filled records of the report modules made at start-up, and
// the print context made by File > Print in a report preview.
extern Handle ReportRecords[2];
extern Handle PrintContext;
