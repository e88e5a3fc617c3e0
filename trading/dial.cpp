// dial.cpp -- the dial dialog (320) and the message dialog (321).
//
// The number goes to the platform's dialler (platform/dialler.h), which
// sends only dial characters of it to a serial port: whatever a card's
// telephone field holds, imported or typed, nothing but the number and
// its dial characters reaches the modem as a command.
//
//   idle -button 1-> dialling (button 1 "Hang Up", item 3 Redial shown)
//   dialling -button 1 or 2-> hung up, closed     idle -button 2-> closed
//   dialling -item 3-> hung up, 160 ms, dialled again
#include "trading/dial.h"

#include <cstring>

#include "app/celldraw.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/dialler.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "trading/cards.h"
#include "trading/store.h"

namespace {

enum DialItem : int16_t {
    kDialButton = 1,
    kCancelButton = 2,
    kRedialButton = 3,
    kBand = 4,
    kFirstNumber = 5,
    kLastNumber = 7,
    kFrameA = 8,
    kFrameB = 9,
};
enum MessageItem : int16_t { kMessageFrameA = 2, kMessageFrameB = 3, kMessageBand = 4, kMessageText = 5 };
enum ViewMessage : int16_t {
    kBandTitleItem = 4,
    kHangUpTitleItem = 5,
    kDoneTitleItem = 6,
    kNoNumberItem = 7,
    kDiallingOffItem = 8,
};
constexpr uint32_t kModemDiallingBit = 0x0008;
constexpr int kPreferenceBitsAt = 4;
constexpr int32_t kRedialPause = 160;
constexpr int kPhones = 3;

bool ModemDiallingOn() {
    int16_t company = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
    uint16_t low = uint16_t(StoredWord(kSettingsTable, company, kPreferenceBitsAt));
    return (low & kModemDiallingBit) != 0;
}

void DrawFrameItem(HWND dialog, int16_t item) {
    int16_t type = 0;
    uint32_t handle = 0;
    RECT r;
    GetDItem(dialog, item, &type, &handle, &r);
    PortFrameRect(&r);
}

// The band: a frame holding the dialog's title, inverted.
void DrawBandItem(HWND dialog, int16_t item) {
    int16_t type = 0;
    uint32_t handle = 0;
    RECT r;
    GetDItem(dialog, item, &type, &handle, &r);
    PortFrameRect(&r);
    char title[256];
    GetIndString(title, kCardViewMessages, kBandTitleItem);
    DrawTextInCell(title, kAlignCentre, &r);
    EraseOrInvertRect(&r, kInvertHighlight);
}

void SetItemTitle(HWND dialog, int16_t item, int16_t textItem) {
    char text[256];
    GetIndString(text, kCardViewMessages, textItem);
    SetDItemText(dialog, item, text);
}

void RunMessage(int16_t messageItem) {
    HWND dialog = ShowNewDialog(kDialMessageDialog, nullptr, 0, 1, true);
    if (dialog == 0) return;
    PortKey kept = CurrentPort;
    SetPort(dialog);
    SetDItemProc(dialog, kMessageFrameA, DrawFrameItem);
    SetDItemProc(dialog, kMessageFrameB, DrawFrameItem);
    SetDItemProc(dialog, kMessageBand, DrawBandItem);
    SetItemTitle(dialog, kMessageText, messageItem);
    int16_t hit = 0;
    RunModalDialog(true, &hit);
    DisposDialog(dialog);
    SetPort(kept);
}

void RunDialDialog(char phones[kPhones][CardAt::kPhoneRoom]) {
    HWND dialog = ShowNewDialog(kDialDialog, nullptr, 0, 1, false);
    if (dialog == 0) return;
    PortKey kept = CurrentPort;
    SetPort(dialog);
    ShowWindow(GetDlgItem(dialog, kRedialButton), SW_HIDE);
    for (int16_t item : {kFrameA, kFrameB}) SetDItemProc(dialog, item, DrawFrameItem);
    SetDItemProc(dialog, kBand, DrawBandItem);
    int16_t selected = 0;
    for (int i = 0; i < kPhones; ++i) {
        int16_t item = int16_t(kFirstNumber + i);
        char caption[256];
        GetDItemText(dialog, item, caption);
        ConcatString(caption, phones[i], caption);
        SetDItemText(dialog, item, caption);
        EnableWindow(GetDlgItem(dialog, item), phones[i][0] != 0 ? TRUE : FALSE);
        if (selected == 0 && phones[i][0] != 0) selected = item;
    }
    CheckRadioButton(dialog, kFirstNumber, kLastNumber, selected);
    ShowWindow(dialog, SW_SHOW);
    bool dialling = false;
    for (;;) {
        int16_t hit = 0;
        RunModalDialog(true, &hit);
        if (hit == kDialButton && !dialling) {
            SetItemTitle(dialog, kDialButton, kHangUpTitleItem);
            SetItemTitle(dialog, kCancelButton, kDoneTitleItem);
            ShowWindow(GetDlgItem(dialog, kRedialButton), SW_SHOW);
            dialling = true;
            DialNumber(phones[selected - kFirstNumber]);
        } else if (hit == kDialButton || hit == kCancelButton || hit == 0) {
            if (dialling) HangUpModem();
            break;
        } else if (hit == kRedialButton) {
            HangUpModem();
            DWORD ticks = 0;
            Delay(kRedialPause, &ticks);
            DialNumber(phones[selected - kFirstNumber]);
        } else if (hit >= kFirstNumber && hit <= kLastNumber) {
            selected = hit;
            CheckRadioButton(dialog, kFirstNumber, kLastNumber, selected);
        }
    }
    // The loop ends the way every modal loop of the program ends; the
    // flag is cleared again once the dialog is gone.
    AbortFlag = 1;
    DisposDialog(dialog);
    SetPort(kept);
    AbortFlag = 0;
}

}  // namespace

void DialCard(int16_t card) {
    if (card <= 0 || CardTypeOf(card) < 0) return;
    if (!ModemDiallingOn()) {
        RunMessage(kDiallingOffItem);
        return;
    }
    char phones[kPhones][CardAt::kPhoneRoom];
    bool any = false;
    for (int i = 0; i < kPhones; ++i) {
        char text[256];
        StoredText(kCardsTable, card, CardAt::kPhone + CardAt::kPhoneRoom * i, CardAt::kPhoneRoom, text);
        CopyStringMax(text, phones[i], CardAt::kPhoneRoom - 1);
        any = any || text[0] != 0;
    }
    if (!any) {
        RunMessage(kNoNumberItem);
        return;
    }
    RunDialDialog(phones);
}
