// comments.h -- the invoice comments and delivery methods that sales and
// purchases name, kept as two chains of list entries (table 20), and
// their two list editors (window kinds 98 and 99).
//
// A position is an index of the entry's selection list (44 comments, 45
// delivery methods), which walks the chain from its first entry: an entry
// put at `position` goes between the entries now at position - 1 and
// position (none before 0; none after the end). The editors keep each
// chain in the order of its texts.
//
// An entry may be deleted only while nothing names it: its use count
// (recorded documents and recurring templates, kept by the sale store),
// and the documents that open windows hold but have not recorded yet,
// which each such window answers through its holder below.
#pragma once

#include <cstdint>

// The entries selected in the editors (0 none: the field types a new
// entry) and the texts that the field shows when it is next entered with
// nothing selected (handed on by a look-up; emptied once used).
extern int16_t SelectedComment;
extern char PendingCommentText[256];
extern int16_t SelectedDeliveryMethod;
extern char PendingDeliveryMethodText[256];

// --- what open windows hold ----------------------------------------------------
// The comment and delivery method named by the document that a window
// holds unrecorded: the item-layout sale and purchase windows (kinds 26,
// 27) and the recurring schedule window (kind 20), whose template is the
// to-be-recurring sale. A holder answers false when it holds none.
struct HeldListEntries {
    int16_t comment;
    int16_t deliveryMethod;
};
typedef bool (*ListEntryHolder)(HeldListEntries* held);
// Nothing for a kind other than 20, 26 and 27; null empties the row.
void SetListEntryHolder(int16_t kind, ListEntryHolder holder);

// --- comments (list 44) -------------------------------------------------------------
void AddComment(const char* text, int16_t position);
void ChangeComment(const char* text, int16_t position, int16_t entry);
void DeleteComment(int16_t entry);
// False, with the reason shown, while anything names the entry; false
// for 0.
bool CanDeleteComment(int16_t entry);
// True when the text of the entry may change: at once for an entry no
// document names, else after the question (false when cancelled).
bool AskChangeUsedComment(int16_t entry);
void SelectComment(int16_t entry);

// --- delivery methods (list 45) ------------------------------------------------------
void AddDeliveryMethod(const char* text, int16_t position);
void ChangeDeliveryMethod(const char* text, int16_t position, int16_t entry);
void DeleteDeliveryMethod(int16_t entry);
bool CanDeleteDeliveryMethod(int16_t entry);
bool AskChangeUsedDeliveryMethod(int16_t entry);
void SelectDeliveryMethod(int16_t entry);

// The position of `text` in list 44 or 45 as the editors keep it, and
// whether an entry has exactly this text (case counts).
int16_t ListEntryPosition(int16_t list, const char* text, bool* exact);

// Fills the handler table's rows of kinds 98 and 99.
void InstallListEntryEditors();
