// purge.cpp -- the memory purge and the screen colours of the data file.
//
//   PurgeMemory:
//     1 lists     every built list that is not in use and that no open
//                 window keeps (and whose block no resize is copying)
//     2 tables    every loaded table without users or unsaved changes
//     3 records   every clean cached copy that is not checked out
//     4 reserve   only when 1-3 freed nothing: the 64 KB reserve, then the
//                 "DANGER:  Memory very low!" warning
//     5 nothing   "Out of memory." unless a fatal error is being shown
//
// Each step walks everything and frees all that qualifies in one call.
// What a caller is working on is safe: a list marked in use, a table it
// holds open, a record it has checked out, a dirty record.
#include "app/purge.h"

#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/modules.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/guarded.h"
#include "platform/memory.h"
#include "platform/recordheap.h"
#include "platform/wintable.h"

namespace {

constexpr int16_t kKindSetBytes = 13;
constexpr int16_t kLastTable = 22;
constexpr int16_t kPurgedSomething = 100;
constexpr UINT kOutOfMemoryText = 290;
constexpr UINT kFatalErrorCaption = 262;
constexpr int16_t kCompanyRecordChange = 287;

bool KeptByOpenWindow(int16_t kind) {
    uint8_t kinds[kKindSetBytes];
    KindsKeepingList(kind, kinds);
    for (int16_t b = 0; b < kKindSetBytes; ++b) {
        if (kinds[b] & OpenKinds[b]) return true;
    }
    return false;
}

bool FreeLists() {
    bool freed = false;
    for (int16_t kind = 0; kind < kListKinds; ++kind) {
        Handle storage = ListStorage[kind];
        if (storage == nullptr || ListInUse[kind] != 0 || HandleIsPinned(storage)) continue;
        if (KeptByOpenWindow(kind)) continue;
        DisposeList(kind);
        freed = true;
    }
    return freed;
}

bool FreeTables() {
    bool freed = false;
    for (int16_t t = 1; t <= kLastTable; ++t) {
        const TableState& table = Tables[t];
        if (!table.loaded || table.users != 0 || table.changed != 0) continue;
        DiscardTable(t);
        freed = true;
    }
    return freed;
}

bool FreeCachedRecords() {
    bool freed = false;
    for (int16_t t = 1; t <= kLastTable; ++t) {
        if (!Tables[t].loaded || Tables[t].directory == nullptr) continue;
        DirectoryEntry* entries = DirectoryOf(t);
        for (int32_t i = 0; i < Tables[t].usedCount; ++i) {
            DirectoryEntry& e = entries[i];
            if (e.dirty || e.cacheRef == 0 || e.workingCopy != nullptr) continue;
            FreeCachedRecord(&e.cacheRef);
            e.cacheRef = 0;
            freed = true;
        }
    }
    return freed;
}

bool FreeCaches() {
    bool lists = FreeLists();
    bool tables = FreeTables();
    bool records = FreeCachedRecords();
    return lists || tables || records;
}

// The stored colours: 38 COLORREFs from +194, each 32 bits, low word first.
uint32_t ColourAt(const uint8_t* record, int i) {
    return uint32_t(GetInt32LE(record + CompanyRecordAt::kColourTable + 4 * i));
}

}  // namespace

void KindsKeepingList(int16_t kind, uint8_t kinds[13]) {
    WindowKindsOfList(kind, kinds);
    switch (kind) {
    case RecurringTemplatesList:
        SetBit(kinds, RecurringScheduleWindow);
        SetBit(kinds, RecurringListWindow);
        break;
    case CustomerOpenSalesList:
        if (PaymentsState[0] != 0) ClearBit(kinds, ApplyPaymentsWindow);
        break;
    case SupplierOpenPurchasesList:
        if (PaymentsState[1] != 0) ClearBit(kinds, MakePaymentsWindow);
        break;
    case CustomerSalesList:
        if (ReturnsState[0] != 0 || ReturnsFlag[0] != 0) ClearBit(kinds, SalesSettleReturnsWindow);
        break;
    case SupplierPurchasesList:
        if (ReturnsState[1] != 0 || ReturnsFlag[1] != 0) ClearBit(kinds, PurchaseSettleReturnsWindow);
        break;
    }
}

int32_t PurgeMemory(int32_t) {
    if (FreeCaches()) return kPurgedSomething;
    if (MemoryReserve != nullptr) {
        int32_t size = GetHandleSize(MemoryReserve);
        ReleaseMemoryReserve();
        return size;
    }
    if (!FatalErrorFlag) StringMessageBox(0, kOutOfMemoryText, kFatalErrorCaption, MB_ICONHAND);
    return 0;
}

void FreeUnneededCaches() { FreeCaches(); }

void SaveScreenColours(ColourSaveRule rule) {
    InitColourTable();
    if (rule == kColourTableOnly || DataFileNamed == 0 || !DataFileIsOpen()) return;
    OpenTable(kSettingsTable);
    int16_t company = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
    bool found = false;
    FindRecordEntry(kSettingsTable, company, &found);
    if (company > 0 && found) {
        Handle record = GetRecord(kSettingsTable, company);
        bool differs = false;
        for (int i = 0; i < kColourTableSize && !differs; ++i) differs = ColourAt(record, i) != uint32_t(ColourTable[i]);
        if (differs) {
            for (int i = 0; i < kColourTableSize; ++i) {
                PutInt32LE(record + CompanyRecordAt::kColourTable + 4 * i, int32_t(ColourTable[i]));
            }
            RecordChanged(kCompanyRecordChange, company);
        }
        ReleaseRecord(kSettingsTable, company);
    }
    CloseTable(kSettingsTable);
}
