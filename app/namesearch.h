// namesearch.h -- finding a typed name in a selection list.
//
// Each list kind names its records one way (an account by its name, an
// item or job by its number, a card by its name, a sale or purchase by
// its number padded to 8 digits when it is numeric, a VAT code by its
// letter, a comment or delivery method by its text). Unless a search is
// case-sensitive, names and the typed text are compared in upper case.
//
// "Begins with" follows the first pass of the collation (letters compared
// without their case and accents, ligatures as their two letters): "cafe"
// begins "Café Rouge". So the names that begin with a text form one run in
// a list kept in name order, and the binary search finds its first entry;
// an exact match is one equal in upper case. A case-sensitive search
// compares the bytes as typed. Lists that their builders do not keep in
// name order (tree order, chain order of comments), and case-sensitive
// searches, whose matches the collation scatters, are scanned from the
// start instead, so a look-up never misses a name that is there.
#pragma once

#include <cstdint>

enum ListNameKind : uint8_t {
    kNoName,
    kItemNumberName,
    kAccountNameName,
    kJobNumberName,
    kCardNameName,
    kDocumentNumberName,
    kTemplateNameName,
    kVatCodeName,
    kListEntryTextName,
};

// How the entries of list `kind` are named, and whether the list is kept
// in that order (the mode of the documents and history lists decides).
ListNameKind ListNameKindOf(int16_t kind);
bool ListIsInNameOrder(int16_t kind);

// The name of a record as `nameKind` names it, as stored (256 bytes); a
// sale or purchase number padded as numbers are kept.
void GetRecordName(ListNameKind nameKind, int16_t record, char* name);
// The display name of one entry of list `kind` into name (256 bytes), in
// upper case unless caseSensitive.
void GetListEntryName(int16_t record, int16_t kind, bool caseSensitive, char* name);
// lstrcmp(text, name) with the entry's display name in `name`.
int CompareListEntryName(int16_t record, int16_t kind, bool caseSensitive, const char* text, char* name);
// Whether name begins with text, by the first pass of the collation
// (bytes as they are when caseSensitive). Every name begins with "".
bool NameBeginsWith(const char* name, const char* text, bool caseSensitive);
// The first entry whose name begins with text, or where text would
// stand; text as CompareListEntryName takes it.
int16_t SearchListByName(int16_t kind, bool caseSensitive, const char* text);
// Builds the list when needed and finds the run of entries whose name
// begins with text: *index its first entry (on entry -1 searches from the
// start, another index scans on from there), *count its length (0 for an
// empty text), *exact 1 when one of them equals text. An index at or
// beyond the end gives the list's count and no match.
void FindInList(bool caseSensitive, const char* text, int16_t kind, int16_t* index, int16_t* count, int16_t* exact);
