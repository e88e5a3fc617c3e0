// chequedialog.cpp -- the cheque of a purchase paid today.
//
//   shown: 7 = the next cheque number, 8 = the payee on one line,
//          9 = the memo, 14-17 framed
//   typing -> the loop goes on        OK (Return) -> the texts typed kept
//   Cancel (Escape), or the dialog gone -> nothing changed, false
//
// The payee is the supplier's name and address on several lines; the
// number item's single line shows it with the lines joined by ", ". A
// payee or memo the user left as shown keeps its handle, so the address
// keeps its lines on the cheque; a changed one takes the typed text.
#include "trading/chequedialog.h"

#include <cstring>

#include "app/framework.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/port.h"
#include "platform/strutil.h"

namespace {

constexpr int kReferenceRoom = 8;
constexpr int kTextRoom = 255;

// The handle's text into text (256 bytes); empty for none.
void HandleText(Handle handle, char* text) {
    text[0] = 0;
    if (handle != nullptr) CopyStringMax(reinterpret_cast<const char*>(handle), text, kTextRoom);
}

// The lines of text joined by ", " on one line.
void OneLine(const char* text, char* line) {
    int n = 0;
    for (const char* p = text; *p != 0 && n < kTextRoom; ++p) {
        if (*p == '\r' && p[1] == '\n') {
            ++p;
            for (const char* joint = ", "; *joint != 0 && n < kTextRoom; ++joint) line[n++] = *joint;
        } else if (*p == '\r' || *p == '\n') {
            line[n++] = ' ';
        } else {
            line[n++] = *p;
        }
    }
    line[n] = 0;
}

// Puts shown into the item, and reads back what the item holds of it.
void ShowItemText(HWND dialog, int16_t item, const char* shown, char* held) {
    char text[kTextRoom + 1];
    CopyStringMax(shown, text, kTextRoom);
    SetDItemText(dialog, item, text);
    GetDItemText(dialog, item, held);
}

// Replaces *text with what the user typed when it differs from what was
// shown; an emptied item clears it.
void KeepTypedText(HWND dialog, int16_t item, const char* shown, Handle* text) {
    char typed[kTextRoom + 1];
    GetDItemText(dialog, item, typed);
    if (std::strcmp(typed, shown) == 0) return;
    TrimSpaces(typed);
    DisposeAndClear(text);
    *text = NewStringHandle(typed);
}

}  // namespace

void FrameDialogItem(HWND dialog, int16_t item) {
    int16_t type = 0;
    uint32_t handle = 0;
    RECT r;
    GetDItem(dialog, item, &type, &handle, &r);
    if (item == kChequeLowerFrameItem) OffsetRect(&r, 0, 1);
    PortFrameRect(&r);
}

bool RunPaidTodayChequeDialog(char reference[9], Handle* payee, Handle* memo) {
    HWND dialog = ShowNewDialog(kPaidTodayChequeDialog, nullptr, 0, 1, false);
    if (dialog == 0) return false;
    PortKey kept = CurrentPort;
    SetPort(dialog);
    for (int16_t item = kChequeFrameItem; item <= kChequeLastFrameItem; ++item) SetDItemProc(dialog, item, FrameDialogItem);
    SendMessage(GetDlgItem(dialog, kChequeNumberItem), EM_LIMITTEXT, kReferenceRoom, 0);
    char text[kTextRoom + 1], shownNumber[kTextRoom + 1], shownPayee[kTextRoom + 1], shownMemo[kTextRoom + 1];
    ShowItemText(dialog, kChequeNumberItem, reference, shownNumber);
    HandleText(*payee, text);
    char line[kTextRoom + 1];
    OneLine(text, line);
    ShowItemText(dialog, kChequePayeeItem, line, shownPayee);
    HandleText(*memo, text);
    ShowItemText(dialog, kChequeMemoItem, text, shownMemo);
    ShowWindow(dialog, SW_SHOW);
    int16_t hit = 0;
    do {
        hit = 0;
        RunModalDialog(true, &hit);
    } while (hit != kChequeOkItem && hit != kChequeCancelItem && hit != 0);
    bool ok = hit == kChequeOkItem && IsWindow(dialog);
    if (ok) {
        GetDItemText(dialog, kChequeNumberItem, text);
        TrimSpaces(text);
        CopyStringMax(text, reference, kReferenceRoom);
        KeepTypedText(dialog, kChequePayeeItem, shownPayee, payee);
        KeepTypedText(dialog, kChequeMemoItem, shownMemo, memo);
    }
    if (IsWindow(dialog)) DisposDialog(dialog);
    SetPort(kept);
    return ok;
}
