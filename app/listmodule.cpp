// listmodule.cpp -- the list layer's way into the framework: the entries
// of Modules that the framework calls for selection lists, Select from
// List, the purge and the screen colours, and the computed fields that
// read selection lists.
#include <cstring>

#include "app/lists.h"
#include "app/namesearch.h"
#include "app/modules.h"
#include "app/purge.h"
#include "app/selectlist.h"
#include "data/fields.h"

namespace {

uint8_t ListInUseOf(int16_t kind) { return kind >= 0 && kind < kListKinds ? ListInUse[kind] : 0; }
void BuildListOnly(int16_t kind) {
    if (kind >= 0 && kind < kListKinds) BuildList(kind);
}
void SaveChangedScreenColours() { SaveScreenColours(kStoreChangedColours); }
void FindTypedName(bool caseSensitive, const char* text, int16_t kind, int16_t* index, int16_t* count, bool* exact) {
    int16_t found = 0;
    FindInList(caseSensitive, text, kind, index, count, &found);
    *exact = found != 0;
}

// The account's place (from 1) in the list of the accounts of classes 3
// to 5 in tree order; 0 when it is not there.
void FieldValue6335(int16_t account, void* out) {
    EnsureListBuilt(HighClassAccountsList);
    int16_t place = account > 0 ? int16_t(IndexInList(account, HighClassAccountsList) + 1) : int16_t(0);
    std::memcpy(out, &place, sizeof place);
}

}  // namespace

void InstallSelectionLists() {
    InstallListBuilders();
    Modules.ListIsBuilt = ListIsBuilt;
    Modules.ListInUse = ListInUseOf;
    Modules.BuildList = BuildListOnly;
    Modules.DisposeList = DisposeList;
    Modules.DisposeAllLists = DisposeAllLists;
    Modules.NewList = NewList;
    Modules.AppendToList = AppendToList;
    Modules.ListRecordCount = ListRecordCount;
    Modules.ListRecord = ListRecord;
    Modules.FindInList = FindTypedName;
    Modules.PurgeMemory = PurgeMemory;
    Modules.FreeUnneededCaches = FreeUnneededCaches;
    Modules.SaveScreenColours = SaveChangedScreenColours;
    InstallSelectFromListHandlers();
    RegisterFieldValueFunction("FieldValue6335", FieldValue6335);
}
