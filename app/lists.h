// lists.h -- the selection lists: arrays of record numbers, one list per
// ListKind, built from the data file on demand.
//
// Every scrolling list of a window, every look-up of a typed name, Select
// from List, the reports and the exports read a list of their kind; the
// windows keep no copies. A list is in one of three states:
//
//   not built (storage null) -BuildList-> being built (ListInUse 1)
//   -CompactList-> built (storage, count, capacity)
//   built -DisposeList / the purge / a change notice-> not built
//
// The four tables below are indexed by ListKind. Entries are record numbers
// of the kind's table, except in the lists with markers (34, 53, 58 to 60):
// 0 is a blank or separator line and -n a header or total line tied to
// record n. No list holds more than kMaxListEntries: further entries are
// dropped, ListOverflow is set and BuildList says so once (the list stays
// usable). The storage block never moves under a reader between two
// allocations; a caller that allocates while it holds a pointer into a
// list marks the list in use first (the purge then keeps it).
//
// What each kind holds is listbuilders.cpp's; the filter and the walks are
// recordfilter.cpp's; the name search namesearch.cpp's and the sort
// listsort.cpp's. The choices of the asking windows are listchoices.h's.
#pragma once

#include <cstdint>

#include "platform/memory.h"

constexpr int16_t kListKinds = 80;
constexpr int16_t kMaxListEntries = 32760;
// The least an array grows by; a long one grows by half its size.
constexpr int16_t kListGrowthStep = 10;
constexpr int16_t kNewListCapacity = 100;

enum ListKindId : int16_t {
    ScratchList = 0,
    ItemsList = 1,
    ClassTabAccountsList = 2,
    EditedClassAccountsList = 3,
    ChartClassAccountsList = 4,
    LevelledAccountsList = 5,
    FlaggedAccountsList = 6,
    PostingAccountsList = 7,
    RootAccountsList = 8,
    BothRootsAccountsList = 9,
    HistoryOwnersList = 10,
    JobsList = 11,
    CustomersList = 12,
    SuppliersList = 13,
    EmployeesList = 14,
    PersonalCardsList = 15,
    AllCardsList = 16,
    CardFileList = 17,
    CustomerDocumentsList = 18,
    SupplierDocumentsList = 19,
    SalesList = 20,
    PurchasesList = 21,
    UnreconciledLinesList = 22,
    RecurringTemplatesList = 23,
    CustomerOpenSalesList = 24,
    SupplierOpenPurchasesList = 25,
    SalesChainList = 26,
    PurchasesChainList = 27,
    CustomerSalesList = 28,
    SupplierPurchasesList = 29,
    CardFirstChainSalesList = 30,
    CardFirstChainPurchasesList = 31,
    SalesByModeList = 32,
    PurchasesByModeList = 33,
    JournalsList = 34,
    AccountSearchList = 35,
    CardSearchList = 36,
    SalePaymentLinesList = 37,
    PurchasePaymentLinesList = 38,
    JobSearchList = 39,
    ToDoEntriesList = 40,
    FindResultsList = 41,
    SelectionCopyList = 42,
    VatCodesList = 43,
    CommentsList = 44,
    DeliveryMethodsList = 45,
    TextListItemsList = 46,
    LowClassAccountsList = 47,
    BelowClass3AccountsList = 48,
    HighClassAccountsList = 49,
    FromClass3AccountsList = 50,
    SelectedRecordsList = 51,
    ReportAccountLinesList = 53,
    ReportTemplatesList = 54,
    ReportSalesList = 55,
    LettersList = 56,
    ReportLevelAccountsList = 57,
    LedgerReportList = 58,
    BalanceReportList = 59,
    ProfitReportList = 60,
    ReportJobLinesList = 61,
    ReportCardsList = 62,
    ReportPurchasesList = 63,
    ReportCardDocumentsList = 64,
    ReportHistoryList = 65,
    ReportDocumentLinesList = 66,
    ReportIdentDocumentsList = 67,
    ReportItemsList = 68,
    ReportJobsList = 69,
    ReportItemsAltList = 70,
    ReportUnreconciledList = 71,
    ReportToDoList = 72,
    NonFlag0AccountsList = 73,
    ReportLinkedList = 74,
    ReportCardSalesList = 75,
    ReportDocumentsList = 76,
    ExportRecordsList = 77,
    ChosenClassAccountsList = 78,
    Flag1AccountsList = 79,
};

// --- the four tables ----------------------------------------------------------
// storage: a Handle of int16 record numbers, null while the list is not
// built; count entries are in use out of capacity. ListInUse is 1 while
// a user of the list works on it: the purge keeps the list and a change
// notice rebuilds it instead of freeing it.
extern Handle ListStorage[kListKinds];
extern int16_t ListCount[kListKinds];
extern int16_t ListCapacity[kListKinds];
extern uint8_t ListInUse[kListKinds];
// Set when an entry had to be dropped because the list was full or its
// storage could not grow.
extern uint8_t ListOverflow;

// --- array primitives (any array of record numbers) ----------------------------
// `storage` may be null (an empty array); growing makes it. The count
// stays within the capacity, and the capacity within the storage.
void AppendToArray(Handle* storage, int16_t* count, int16_t* capacity, int16_t value);
// Inserts before `index` (taken as the end when beyond it). A full array
// grows (never beyond kMaxListEntries); a full array of kMaxListEntries,
// or one whose storage did not grow, drops the value and sets
// ListOverflow.
void InsertInArray(Handle* storage, int16_t* count, int16_t* capacity, int16_t value, int16_t index);
void RemoveAtIndex(Handle storage, int16_t* count, int16_t index);
// Removes the last entry equal to value; nothing when absent.
void RemoveValue(Handle storage, int16_t* count, int16_t value);
// The index of the last entry equal to value, -1 when absent.
int16_t FindInArray(Handle storage, int16_t count, int16_t value);
bool IsInArray(Handle storage, int16_t count, int16_t value);
// Appends the n entries at source. Nothing for n <= 0 or a null source;
// entries beyond the limit are dropped and ListOverflow set.
void AppendArray(const int16_t* source, int16_t n, Handle* storage, int16_t* count, int16_t* capacity);
void FreeListStorage(Handle* storage, int16_t* count, int16_t* capacity);
// Entry `index` of an array (0 for an index outside 0..count-1).
int16_t ArrayEntry(Handle storage, int16_t count, int16_t index);

// --- lists by kind ---------------------------------------------------------------
bool ListIsBuilt(int16_t kind);
// An empty list with room for kNewListCapacity entries, in use.
void NewList(int16_t kind);
// Shrinks the storage to the count; the list is no longer in use.
void CompactList(int16_t kind);
void DisposeList(int16_t kind);
void DisposeAllLists();
// The growing operations mark their target in use while they run (and
// AppendList its source too), so that the purge an allocation may run
// frees neither; the mark they found is put back.
void AppendToList(int16_t kind, int16_t record);
void InsertInList(int16_t kind, int16_t record, int16_t index);
void RemoveFromList(int16_t kind, int16_t record);
void AppendList(int16_t sourceKind, int16_t targetKind);
int16_t IndexInList(int16_t record, int16_t kind);
bool IsInList(int16_t record, int16_t kind);
int16_t ListRecordCount(int16_t kind);
// Entry `index` of the list; 0 outside it.
int16_t ListRecord(int16_t kind, int16_t index);
// Builds the list from the data file and answers the ListInUse value it
// found (which the list has again afterwards). The record filter and the
// report sort keys of a builder that is building another list on the way
// are kept and put back.
uint8_t BuildList(int16_t kind);
// Builds the list when it has no storage; answers its count.
int16_t EnsureListBuilt(int16_t kind);

// A list's entries as a pointer (valid until the next allocation unless
// the list is marked in use); null when the list is not built.
inline int16_t* ListEntries(int16_t kind) { return reinterpret_cast<int16_t*>(ListStorage[kind]); }

// --- builders ------------------------------------------------------------------------
// A builder appends the kind's entries to the new list (and may define
// report sort keys). The report and export lists, whose selection rules
// are the report and export modules', get their builders from those
// modules; until then such a list is built empty.
typedef void (*ListBuilder)(int16_t kind);
void SetListBuilder(int16_t kind, ListBuilder builder);
ListBuilder GetListBuilder(int16_t kind);

// --- between the list files -------------------------------------------------------
// Puts the builders of the kinds that the framework itself chooses into
// the builder table (listbuilders.cpp).
void InstallListBuilders();
// The code letter of VAT code 1..10 in upper case; "" for an empty code.
void GetVatCodeLetter(int16_t code, char* letter);

// Fills the framework's entries of the selection lists and Select from
// List (Modules), and registers the computed fields that read lists.
void InstallSelectionLists();
