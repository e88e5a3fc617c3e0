// cardidentifiers.cpp -- Card Identifiers (window kind 44): the
// descriptions of the 26 identifier letters, kept as text chains of table
// 2 named by the header record of the cards table.
//
// Items: 1 to 26 the descriptions of A to Z (entered), 27 to 52 the
// letters, 53 and on frames.
#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/navigation.h"
#include "data/chains.h"
#include "data/tables.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/port.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/cards.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

namespace {

constexpr int16_t kKind = CardIdentifiersWindow;
// Letter items follow the descriptions directly: 27 + 25 = 52 is Z, and the frames start at 53.
constexpr int16_t kLetters = 26, kFirstLetterItem = 27, kFirstFrame = 53, kLastFrame = 56;
constexpr int kDescriptionLength = 31;

// Letters count from 1 and each header word takes 2 bytes, so letter 3 (C) is found 4 bytes past
// the first. The result is the first piece of that letter's text chain.
int16_t DescriptionPiece(int16_t letter) {
    return GetHeaderWord(kCardsTable, CardsHeader::kIdentifierText + 2 * (letter - 1));
}

void Description(int16_t letter, char* text) { ReadChainText2(DescriptionPiece(letter), text); }

void CardIdentifiersOpen() {
    if (!OpenWindowKind(kKind) || WindowOpenFlag) return;
    // The window has to be made current before CurrentWindowEntry is used for the port, the items
    // and the edit mode.
    CurrentWindowIndex = FindWindowKind(kKind);
    SetPort(CurrentWindowEntry()->window);
    for (int16_t id = 1; id <= kFirstFrame - 1; ++id) KitSetItem(id, 0, true, false);
    // Entry starts in the description of A; the mode must be set before EditCurrentField, since
    // the field handler picks the letter from it.
    KitSetEditMode(1);
    EditCurrentField(true);
}

void CardIdentifiersPaint() {
    char text[256];
    for (int16_t letter = 1; letter <= kLetters; ++letter) {
        Description(letter, text);
        // The letter number serves as the item id too, as the descriptions are items 1 to 26.
        KitDrawText(letter, text, kAlignLeft);
    }
    // This loop counts from 0, unlike the one above: 2 gives the name C in item 27 + 2 = 29.
    for (int16_t letter = 0; letter < kLetters; ++letter) {
        char name[2] = {char('A' + letter), 0};
        KitDrawLabelText(int16_t(kFirstLetterItem + letter), name, kAlignRight);
    }
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, false);
}

// The edit mode is the letter number itself. Entering loads the description and limits its length;
// leaving writes it back if it differs and moves on. Mode 0 means no field and does nothing.
void CardIdentifiersFieldEdit(bool entering) {
    WindowEntry* e = CurrentWindowEntry();
    int16_t letter = e->editMode;
    if (letter < 1 || letter > kLetters) return;
    if (entering) {
        SetTextEntry();
        e->maximumLength = kDescriptionLength;
        Description(letter, EditBuffer);
        return;
    }
    char old[256], text[256];
    CopyString(EditBuffer, text);
    // Trimming comes before both the comparison and the write, so the trimmed text is what gets
    // stored.
    TrimSpaces(text);
    Description(letter, old);
    if (std::strcmp(old, text) != 0) {
        // The write is given the old first piece and returns the first piece of the new text. The
        // header word must take that result, or the letter could go on naming the old chain.
        int16_t first = WriteChainText2(kCardsTable, 0, DescriptionPiece(letter), text);
        SetHeaderWordAnnounced(kCardsTable, CardsHeader::kIdentifierText + 2 * (letter - 1), first,
                               int16_t(CardCode::kIdentifierText - 1 + letter));
    }
    NextField(1, kLetters);
}

// Clicks on the letters and frames, items 27 and up, are ignored.
void CardIdentifiersClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id >= 1 && id <= kLetters) KitSetEditMode(id);
}

// An abort while storing leaves the window open on the same field. Otherwise the mode is cleared
// before the queued close runs, so the close finds nothing left to store.
void CardIdentifiersButton(HWND) {
    EditCurrentField(false);
    if (AbortFlag) return;
    CurrentWindowEntry()->editMode = 0;
    PostDeferred(QueueClose, kKind);
}

// A normal close stores the current description; shutting down or closing unsaved drops it. The
// mode survives an abort, so that editing can go on.
void CardIdentifiersClose() {
    if (!ShuttingDownFlag && !ClosingUnsavedFlag) EditCurrentField(false);
    else HideEditField();
    if (!AbortFlag) CurrentWindowEntry()->editMode = 0;
}


}  // namespace

// No kShow handler is set, as the window does not depend on a chosen card.
void InstallCardIdentifiers() {
    HandlerTable[kOpen][kKind] = KindHandler(CardIdentifiersOpen);
    HandlerTable[kPaint][kKind] = KindHandler(CardIdentifiersPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(CardIdentifiersFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(CardIdentifiersClick);
    HandlerTable[kButton][kKind] = KindHandler(CardIdentifiersButton);
    HandlerTable[kClose][kKind] = KindHandler(CardIdentifiersClose);
    HandlerTable[kSave][kKind] = KindHandler(KitLeaveAndEnterField);
}
