// namesearch.cpp -- display names of list entries, the binary search over
// a list in name order and the count of the names that begin with a text.
//
// The prefix test folds both texts to the first pass of the collation:
// each letter becomes its base letter in upper case (À and à become A, Æ
// becomes AE, ß SS, Þ TH), each superscript digit its digit, every other
// character stays itself. A list in lstrcmp order is in order of these
// folded texts as well, so the names with a given folded prefix are one
// run, and lstrcmp of the typed text and a name outside the run says on
// which side of the run the name lies.
#include "app/namesearch.h"

#include <cstring>

#include "app/celldraw.h"
#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/recordfilter.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/tables.h"
#include "platform/strutil.h"
#include "win16/win16.h"

namespace {

constexpr int kFoldedMax = 2 * 255;

// The folded form of each Windows-1252 code; letters a-z fold as A-Z.
struct FoldRow {
    const char* codes;
    const char* base;
};
const FoldRow kFoldRows[] = {
    {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5\xAA", "A"},
    {"\xC6\xE6", "AE"},
    {"\xC7\xE7", "C"},
    {"\xD0\xF0", "D"},
    {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", "E"},
    {"\x83", "F"},
    {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", "I"},
    {"\xB5", "M"},
    {"\xD1\xF1", "N"},
    {"\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8\xBA", "O"},
    {"\x8C\x9C", "OE"},
    {"\x8A\x9A", "S"},
    {"\xDF", "SS"},
    {"\xDE\xFE", "TH"},
    {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", "U"},
    {"\xDD\xFD\xFF\x9F", "Y"},
    {"\x8E\x9E", "Z"},
    {"\xB9", "1"},
    {"\xB2", "2"},
    {"\xB3", "3"},
};

struct FoldTable {
    const char* of[256];
    char single[256][2];
};

FoldTable MakeFoldTable() {
    FoldTable t{};
    for (int c = 0; c < 256; ++c) {
        t.single[c][0] = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        t.single[c][1] = 0;
        t.of[c] = t.single[c];
    }
    for (const FoldRow& row : kFoldRows) {
        for (const char* p = row.codes; *p != 0; ++p) t.of[uint8_t(*p)] = row.base;
    }
    return t;
}

const FoldTable& Folds() {
    static const FoldTable table = MakeFoldTable();
    return table;
}

void Fold(const char* text, char* out) {
    size_t n = 0;
    for (const char* p = text; *p != 0 && n < size_t(kFoldedMax); ++p) {
        for (const char* b = Folds().of[uint8_t(*p)]; *b != 0 && n < size_t(kFoldedMax); ++b) out[n++] = *b;
    }
    out[n] = 0;
}

bool OfKinds(int16_t kind, std::initializer_list<int16_t> kinds) {
    for (int16_t k : kinds) {
        if (k == kind) return true;
    }
    return false;
}

int16_t SideOf(int16_t kind) { return int16_t(kind & 1); }

// The first line of a recurring template's name.
void TemplateName(int16_t record, char* name) {
    constexpr int kJournalTemplateName = 30, kSaleTemplateName = 42;
    name[0] = 0;
    int table = RecurringListTable == kRecurringInvoicesTable ? kRecurringInvoicesTable : kRecurringJournalTable;
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(table, record, bytes)) return;
    int16_t first = GetInt16LE(bytes + (table == kRecurringJournalTable ? kJournalTemplateName : kSaleTemplateName));
    if (first != 0) ReadChainText(kTextTable, first, name);
    if (char* end = std::strstr(name, "\r\n")) *end = 0;
}

}  // namespace

namespace {

// The names that begin with a text form one run of a list in name order
// only by the collation's first pass; the bytes of a case-sensitive
// search are scattered through it ("acme" < "ACME" < "Acme Ltd"), so such
// a search scans the list.
bool SearchesInOrder(int16_t kind, bool caseSensitive) { return !caseSensitive && ListIsInNameOrder(kind); }

}  // namespace

ListNameKind ListNameKindOf(int16_t kind) {
    if (kind == ItemsList) return kItemNumberName;
    if (kind == JobsList) return kJobNumberName;
    if (kind == HistoryOwnersList) return AnalysisRowOwner == 0 ? kItemNumberName : kCardNameName;
    if (kind >= CustomersList && kind <= CardFileList) return kCardNameName;
    if (kind == CustomerDocumentsList || kind == SupplierDocumentsList) {
        return BalancesMode[SideOf(kind)] == 0 ? kCardNameName : kDocumentNumberName;
    }
    if (kind == SalesByModeList || kind == PurchasesByModeList) {
        int16_t mode = AgeingMode[SideOf(kind)];
        return mode == 0 ? kCardNameName : mode == 1 ? kDocumentNumberName : kNoName;
    }
    if (OfKinds(kind, {20, 21, 24, 25, 26, 27, 28, 29, 30, 31})) return kDocumentNumberName;
    if (OfKinds(kind, {2, 3, 4, 5, 6, 7, 8, 9, 47, 48, 49, 50, 73, 78, 79})) return kAccountNameName;
    if (kind == RecurringTemplatesList) return kTemplateNameName;
    if (kind == VatCodesList) return kVatCodeName;
    if (kind == CommentsList || kind == DeliveryMethodsList) return kListEntryTextName;
    return kNoName;
}

bool ListIsInNameOrder(int16_t kind) {
    if (kind == CustomerDocumentsList || kind == SupplierDocumentsList) return BalancesMode[SideOf(kind)] == 0;
    return OfKinds(kind, {1, 5, 6, 11, 12, 13, 14, 15, 16, 17, 20, 21, 43, 48, 50});
}

void GetRecordName(ListNameKind nameKind, int16_t record, char* name) {
    name[0] = 0;
    switch (nameKind) {
    case kItemNumberName: GetItemNumber(record, name); break;
    case kAccountNameName: GetAccountName(record, name); break;
    case kJobNumberName: GetJobNumber(record, name); break;
    case kCardNameName: GetCardName(record, name); break;
    case kDocumentNumberName:
        GetSalePurchaseNumber(record, name);
        PadDocumentNumber(name);
        break;
    case kTemplateNameName: TemplateName(record, name); break;
    case kVatCodeName: GetVatCodeLetter(record, name); break;
    case kListEntryTextName: GetListEntryText(record, name); break;
    case kNoName: break;
    }
}

void GetListEntryName(int16_t record, int16_t kind, bool caseSensitive, char* name) {
    GetRecordName(ListNameKindOf(kind), record, name);
    if (!caseSensitive) AnsiUpper(name);
}

int CompareListEntryName(int16_t record, int16_t kind, bool caseSensitive, const char* text, char* name) {
    GetListEntryName(record, kind, caseSensitive, name);
    return lstrcmp(text, name);
}

bool NameBeginsWith(const char* name, const char* text, bool caseSensitive) {
    if (caseSensitive) return std::strncmp(name, text, std::strlen(text)) == 0;
    char foldedName[kFoldedMax + 1], foldedText[kFoldedMax + 1];
    Fold(name, foldedName);
    Fold(text, foldedText);
    return std::strncmp(foldedName, foldedText, std::strlen(foldedText)) == 0;
}

int16_t SearchListByName(int16_t kind, bool caseSensitive, const char* text) {
    int16_t count = ListRecordCount(kind);
    char name[256];
    if (!SearchesInOrder(kind, caseSensitive)) {
        for (int16_t i = 0; i < count; ++i) {
            GetListEntryName(ListRecord(kind, i), kind, caseSensitive, name);
            if (NameBeginsWith(name, text, caseSensitive)) return i;
        }
        return count;
    }
    int16_t low = 0, high = int16_t(count - 1), hit = -1;
    while (low <= high && hit < 0) {
        int16_t middle = int16_t((low + high) / 2);
        int c = CompareListEntryName(ListRecord(kind, middle), kind, caseSensitive, text, name);
        if (c == 0 || NameBeginsWith(name, text, caseSensitive)) hit = middle;
        else if (c < 0) high = int16_t(middle - 1);
        else low = int16_t(middle + 1);
    }
    if (hit < 0) return low;
    while (hit > 0) {
        GetListEntryName(ListRecord(kind, int16_t(hit - 1)), kind, caseSensitive, name);
        if (!NameBeginsWith(name, text, caseSensitive)) break;
        --hit;
    }
    return hit;
}

void FindInList(bool caseSensitive, const char* text, int16_t kind, int16_t* index, int16_t* count, int16_t* exact) {
    *count = 0;
    *exact = 0;
    if (kind < 0 || kind >= kListKinds) {
        *index = 0;
        return;
    }
    EnsureListBuilt(kind);
    uint8_t kept = ListInUse[kind];
    ListInUse[kind] = 1;  // reading names may allocate, and so run the purge
    char key[256];
    CopyStringMax(text, key, 255);
    if (!caseSensitive) AnsiUpper(key);
    if (kind == SalesList || kind == PurchasesList) PadDocumentNumber(key);
    int16_t n = ListRecordCount(kind);
    bool ordered = SearchesInOrder(kind, caseSensitive);
    int16_t start = *index < 0 ? SearchListByName(kind, caseSensitive, key) : *index;
    if (*index < 0 && !ordered) start = 0;
    if (start >= n) {
        *index = n;
        ListInUse[kind] = kept;
        return;
    }
    *index = start;
    if (key[0] != 0) {
        // An ordered list ends the run at the first name that does not
        // begin with the text once the run has started, or that sorts
        // after the text before it has.
        int16_t first = -1, stop = n;
        char name[256];
        for (int16_t i = start; i < n; ++i) {
            int c = CompareListEntryName(ListRecord(kind, i), kind, caseSensitive, key, name);
            if (NameBeginsWith(name, key, caseSensitive)) {
                if (first < 0) first = i;
                ++*count;
                if (c == 0) *exact = 1;
            } else if (ordered && (first >= 0 || c < 0)) {
                stop = i;
                break;
            }
        }
        *index = first >= 0 ? first : stop;
    }
    ListInUse[kind] = kept;
}
