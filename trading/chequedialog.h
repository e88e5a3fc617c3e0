// chequedialog.h -- the cheque of a purchase paid today (dialog 1370):
// the cheque number, the payee and the memo that recording prepared,
// shown for the user to check and change before the payment is posted.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

constexpr int16_t kPaidTodayChequeDialog = 1370;

// The items of the cheque dialog.
enum ChequeDialogItem : int16_t {
    kChequeOkItem = 1,
    kChequeCancelItem = 2,
    kChequeNumberItem = 7,   // the reference, at most 8 characters
    kChequePayeeItem = 8,
    kChequeMemoItem = 9,
    kChequeFrameItem = 14,   // items 14 to 17 are framed by FrameDialogItem
    kChequeLastFrameItem = 17,
    kChequeLowerFrameItem = 16,
};

// Draws a user item of the cheque dialog: frames its rectangle, the
// payee's rule (item 16) one pixel lower so that it clears the payee's
// edit box.
void FrameDialogItem(HWND dialog, int16_t item);

// The cheque dialog for the recording of a purchase paid today (the
// PaidTodayChequeDialog of trading/salerecord.h). OK keeps what the user
// typed: the reference (at most 8 characters) and, when changed, the
// payee and the memo; a text left as it was shown keeps its handle
// whole. Cancel, Escape or a dialog that cannot be shown answers false
// with nothing changed.
bool RunPaidTodayChequeDialog(char reference[9], Handle* payee, Handle* memo);
