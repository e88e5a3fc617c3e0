// fieldstandin.cpp -- FIXME: the stand-ins of the field layer that the
// lists and Select from List use (fieldstandin.h); replaced by the real
// field editing, number texts and cell drawing when they are merged.
#include "app/fieldstandin.h"

#include <cstdio>
#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "platform/dates.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/memory.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

// Formats amounts, percentages and dates, draws and hit-tests cells, and edits one text field in
// place. InstallFieldEditingStandIn puts the editing functions into Modules; from then on
// FieldKeyDown turns a navigation key into KeyAction, leaves the field with EditField(false) and,
// unless that was refused, enters the next with EditField(true). The window kind's handler, called
// inside EditField, chooses the field, with EditBuffer carrying the text and AbortFlag the
// refusal.
char EditBuffer[256] = "";

namespace {

constexpr int kTextMax = 255;

// "1234567.5" -> "1,234,567.5", the sign kept in front.
void GroupThousands(const char* plain, char* out) {
    const char* digits = plain[0] == '-' ? plain + 1 : plain;
    const char* point = std::strchr(digits, '.');
    size_t whole = point != nullptr ? size_t(point - digits) : std::strlen(digits);
    size_t n = 0;
    if (digits != plain) out[n++] = '-';
    for (size_t i = 0; i < whole; ++i) {
        // A comma goes in wherever the whole digits still to come are a multiple of 3: "1234567"
        // gets one at i = 1, with 6 left, and at i = 4, with 3 left. The test of i keeps "123456"
        // from starting with a comma.
        if (i > 0 && (whole - i) % 3 == 0) out[n++] = ',';
        out[n++] = digits[i];
    }
    std::strcpy(out + n, point != nullptr ? point : "");
}

// Trailing zeros cut down to `keep` decimals; a bare point goes too.
void TrimDecimals(char* text, int keep) {
    char* point = std::strchr(text, '.');
    if (point == nullptr) return;
    // With keep 2, "1.5000" is cut to "1.50", because the loop stops at length 4. With keep 0,
    // "12.00" is cut to "12." and the last test then removes the point.
    size_t end = std::strlen(text);
    while (end > size_t(point - text) + 1 + size_t(keep) && text[end - 1] == '0') text[--end] = 0;
    if (text[end - 1] == '.') text[end - 1] = 0;
}

void MoneyText(double x, int decimals, int keep, char* out) {
    char plain[kTextMax + 1];
    FormatReal(decimals, x, plain);
    TrimDecimals(plain, keep);
    char grouped[kTextMax + 1];
    GroupThousands(plain, grouped);
    // The sign has to stand before the pound sign (0xA3 in the Windows character set), so it is
    // taken off the grouped text and written first: "-1,234.50" becomes "-£1,234.50".
    bool negative = grouped[0] == '-';
    CopyString(negative ? "-\xA3" : "\xA3", out);
    ConcatString(out, grouped + (negative ? 1 : 0), out);
}

// --- field editing ---------------------------------------------------------------

WindowEntry* EditedEntry() {
    if (CurrentWindowIndex < 0 || CurrentWindowIndex >= WindowCount) return nullptr;
    return CurrentWindowEntry();
}

void HideEdit() {
    WindowEntry* e = EditedEntry();
    if (e == nullptr || e->editControl == 0) return;
    ShowWindow(e->editControl, SW_HIDE);
    EnableWindow(e->editControl, FALSE);
}

void ShowEdit() {
    WindowEntry* e = EditedEntry();
    if (e == nullptr) return;
    if (e->fieldBeingEdited != 0 && e->editControl != 0) {
        EnableWindow(e->editControl, TRUE);
        ShowWindow(e->editControl, SW_SHOW);
        SetFocus(e->editControl);
    } else {
        SetFocus(e->window);
    }
}

// A new edit control over the display item being edited, holding
// EditBuffer, all of it selected.
void PlaceEditControl(WindowEntry* e) {
    if (e->editControl != 0) DestroyWindow(e->editControl);
    // The handle is cleared at once, so that if the new control cannot be created the other
    // functions find 0 and not a destroyed window.
    e->editControl = 0;
    int16_t index = FindDisplayItem(e->fieldBeingEdited);
    ItemRect r = DisplayItems(e)[index].rect;
    e->editControl = CreateWindow("EDIT", "", WS_CHILD | ES_AUTOHSCROLL, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, e->window, HMENU(kEditControlId), 0, nullptr);
    if (e->editControl == 0) return;
    HFONT font = StandardFonts[kDataFont].font;
    if (font != 0) SendMessage(e->editControl, WM_SETFONT, WPARAM(font), 0);
    SetWindowText(e->editControl, EditBuffer);
    SendMessage(e->editControl, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    ShowEdit();
}

void EditField(bool entering) {
    WindowEntry* e = EditedEntry();
    if (e == nullptr || e->editMode == 0) return;
    uint8_t callerAbort = AbortFlag;
    AbortFlag = 0;
    int16_t kind = e->windowKind;
    if (!entering) {
        // The buffer is emptied first, so that a window without a control hands its handler an
        // empty text and not the previous field's.
        EditBuffer[0] = 0;
        if (e->editControl != 0) GetWindowText(e->editControl, EditBuffer, sizeof EditBuffer);
        HideEdit();
    } else {
        e->fieldEntered = 1;
        // Entry starts from the field named by editMode; the handler may still change it, and 0
        // means no control is made.
        e->fieldBeingEdited = e->editMode;
        FillBytes(e->allowedChars, sizeof e->allowedChars, 0);
    }
    CallHandlerFlag(kFieldEdit, kind, entering);
    // The handler may have closed the window or made another one current, so the entry is looked
    // up again before it is used.
    e = EditedEntry();
    if (e != nullptr && (entering || AbortFlag) && e->fieldBeingEdited != 0) PlaceEditControl(e);
    if (!AbortFlag) AbortFlag = callerAbort;
}

// The navigation code of a key, 0 when it is typed into the field.
int16_t KeyActionOf(UINT vk, bool shift, bool control) {
    // Enter gives 11, or 13 with Ctrl; Tab gives 12, or 15 with Shift. Any other key than these,
    // Up and Down gives 0 and stays in KeyToDispatch.
    switch (vk) {
    case VK_DOWN: return 10;
    case VK_RETURN: return control ? 13 : 11;
    case VK_TAB: return shift ? 15 : 12;
    case VK_UP: return 14;
    default: return 0;
    }
}

void FieldKeyDown(MSG* msg) {
    KeyAction = 0;
    UINT vk = KeyToDispatch;
    WindowEntry* e = EditedEntry();
    if (e == nullptr) return;
    if (vk == VK_ESCAPE) {
        if (e->cancelButton != 0) PressCancelButton();
        else CloseFrontWindow();
        KeyToDispatch = 0;
        return;
    }
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    int16_t action = KeyActionOf(vk, shift, control);
    // Ctrl+Enter presses the default button in any window, plain Enter only in a modal one.
    // Without a default button both go on as navigation keys.
    if (action == 13 || (action == 11 && IsModalWindow(e->window))) {
        if (e->defaultButton != 0) {
            PressDefaultButton();
            KeyToDispatch = 0;
            return;
        }
    }
    if (action == 0 || e->fieldBeingEdited == 0) return;
    KeyAction = action;
    EditField(false);
    if (!AbortFlag) EditField(true);
    // A refusal has done its work by keeping the field, so it is not passed on to the caller.
    // KeyToDispatch is set to 0 because the key has been used.
    AbortFlag = 0;
    KeyAction = 0;
    KeyToDispatch = 0;
    (void)msg;
}

// The press before the last one, as IsDoubleClick last saw it.
POINT gPreviousPress = {-1, -1};
DWORD gPreviousTime = 0;

// The right and bottom edges lie outside, as with PtInRect, so a press on the edge shared by two
// cells belongs to only one of them.
bool Inside(const RECT* rect, POINT p) { return p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom; }

}  // namespace

// --- texts ---------------------------------------------------------------------------

void FormatMoney(double x, char* out) { MoneyText(x, 2, 2, out); }

// Up to maxDecimals are shown but at least 2 are kept from trimming: with 4, "0.1250" becomes
// "0.125" and "3.0000" becomes "3.00".
void FormatMoneyTrimmed(double x, int16_t maxDecimals, char* out) { MoneyText(x, maxDecimals, 2, out); }

void FormatPercent(double x, int16_t maxDecimals, char* out) {
    char plain[kTextMax + 1];
    FormatReal(maxDecimals, x, plain);
    // No decimals are protected here, so "17.50" gives "17.5%" and "20.00" gives "20%".
    TrimDecimals(plain, 0);
    ConcatString(plain, "%", out);
}

void FormatDate(uint32_t date, bool markPeriod13, char* out) {
    out[0] = 0;
    if (date == 0) return;
    DateTimeRec parts{};
    Secs2Date(date, &parts);
    // Two-digit years from 5 February 1936 on, four before.
    bool longYear = parts.year < 1936 || (parts.year == 1936 && (parts.month < 2 || (parts.month == 2 && parts.day <= 5)));
    // 5 February 1936 is written 05/02/1936 and the next day 06/02/36. The width passed for "%0*d"
    // keeps the leading zero, so 2005 gives 05.
    int year = longYear ? parts.year : parts.year % 100;
    std::snprintf(out, kTextMax + 1, "%s%02d/%02d/%0*d", markPeriod13 ? "*" : "", parts.day, parts.month,
                  longYear ? 4 : 2, year);
}

void PadDocumentNumber(char* text) {
    size_t n = std::strlen(text);
    if (n == 0 || n >= 8 || !IsAllDigits(text)) return;
    // The text moves right together with its terminator and the gap is filled with zeros: "1234"
    // moves by 4 and becomes "00001234". The caller's buffer must hold 9 bytes. Empty texts, texts
    // of 8 or more characters and texts with a non-digit are left alone.
    BlockMove(text, text + (8 - n), int32_t(n) + 1);
    std::memset(text, '0', 8 - n);
}

// --- cells ----------------------------------------------------------------------------

void DrawTextInCell(const char* text, int16_t align, const RECT* rect) {
    bool created = false;
    HDC dc = GetPortDC(&created);
    if (dc == 0) return;
    RECT r = *rect;
    // DT_NOPREFIX draws an ampersand in the text as it is, where DrawText would otherwise
    // underline the next character.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (align == 0) {
        r.left += 1;
        format |= DT_LEFT;
    } else if (align == 1) {
        format |= DT_CENTER;
    } else {
        format |= DT_RIGHT;
    }
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text, -1, &r, format);
    SetBkMode(dc, oldMode);
    // Only a device context created by this call is released; one the port already had stays in
    // use.
    if (created) ReleasePortDC(CurrentPort);
}

bool IsDoubleClick(const RECT* rect) {
    // The time must be strictly later, so asking twice about the same press gives false the second
    // time. With a limit of 500, presses at 1000 and 1300 in the same cell count as a double
    // click.
    bool twice = LastClickTime > gPreviousTime && LastClickTime - gPreviousTime <= GetDblTime() &&
                 Inside(rect, gPreviousPress) && Inside(rect, LastClickPoint);
    // The press is remembered whatever the answer, so a quick third press pairs with the second.
    gPreviousPress = LastClickPoint;
    gPreviousTime = LastClickTime;
    return twice;
}

// --- field editing -----------------------------------------------------------------------

void SetTextEntry() {
    WindowEntry* e = CurrentWindowEntry();
    e->entryKind = 0;
    FillBytes(e->allowedChars, sizeof e->allowedChars, 0);
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int c = 32; c <= 255; ++c) SetBit(e->allowedChars, c);
}

void InstallFieldEditingStandIn() {
    // FieldKeyDown stands for the whole group: if it is already set, none of the four entries is
    // touched.
    if (Modules.FieldKeyDown != nullptr) return;  // the real field layer is there
    Modules.FieldKeyDown = FieldKeyDown;
    Modules.EditCurrentField = EditField;
    Modules.ShowEditField = ShowEdit;
    Modules.HideEditField = HideEdit;
}
