// dialog.cpp -- the DIALOG statement.
//
//   DIALOG name x, y, cx, cy
//   STYLE DS_MODALFRAME | WS_CAPTION | WS_SYSMENU
//   CAPTION "About"
//   FONT 8, "Helv"
//   MENU name                  (optional)
//   CLASS "MvtxDialogClass"    (optional)
//   BEGIN
//       LTEXT "&Name:", 101, 8, 8, 40, 10
//       EDITTEXT 102, 50, 6, 80, 12, ES_AUTOHSCROLL
//       DEFPUSHBUTTON "OK", IDOK, 20, 30, 40, 14
//       ICON "MvtxIcon", -1, 8, 30
//       CONTROL "text", 103, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 50, 60, 12
//   END
//
// Without STYLE a dialog is WS_POPUP | WS_BORDER | WS_SYSMENU; CAPTION adds
// WS_CAPTION and FONT adds DS_SETFONT. Each control keyword has a default
// style; a style written after it adds bits to that default, and NOT takes
// them away. Every control is WS_CHILD | WS_VISIBLE.
#include "tools/progrc/parser.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t kChildVisible = 0x50000000;   // WS_CHILD | WS_VISIBLE
constexpr uint32_t kDefaultDialog = 0x80880000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
constexpr uint32_t kCaption = 0x00C00000;        // WS_CAPTION
constexpr uint32_t kSetFont = 0x00000040;        // DS_SETFONT
constexpr uint32_t kGroup = 0x00020000;          // WS_GROUP
constexpr uint32_t kTabStop = 0x00010000;        // WS_TABSTOP
constexpr uint32_t kBorder = 0x00800000;         // WS_BORDER

constexpr uint8_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kScrollBar = 0x84,
                  kComboBox = 0x85;

enum class ControlForm {
    Text,    // KEYWORD "text", id, x, y, cx, cy [, style]
    NoText,  // KEYWORD id, x, y, cx, cy [, style]
    Icon,    // ICON name, id, x, y [, cx, cy [, style]]
    Generic, // CONTROL "text", id, class, style, x, y, cx, cy
};

struct ControlKind {
    const char* keyword;
    ControlForm form;
    uint8_t classByte;
    uint32_t defaultStyle;  // without WS_CHILD | WS_VISIBLE
};

const ControlKind kControlKinds[] = {
    {"LTEXT", ControlForm::Text, kStatic, 0x0 | kGroup},
    {"RTEXT", ControlForm::Text, kStatic, 0x2 | kGroup},
    {"CTEXT", ControlForm::Text, kStatic, 0x1 | kGroup},
    {"PUSHBUTTON", ControlForm::Text, kButton, 0x0 | kTabStop},
    {"DEFPUSHBUTTON", ControlForm::Text, kButton, 0x1 | kTabStop},
    {"CHECKBOX", ControlForm::Text, kButton, 0x2 | kTabStop},
    {"AUTOCHECKBOX", ControlForm::Text, kButton, 0x3 | kTabStop},
    {"RADIOBUTTON", ControlForm::Text, kButton, 0x4},
    {"AUTORADIOBUTTON", ControlForm::Text, kButton, 0x9},
    {"GROUPBOX", ControlForm::Text, kButton, 0x7},
    {"EDITTEXT", ControlForm::NoText, kEdit, 0x0 | kBorder | kTabStop},
    {"LISTBOX", ControlForm::NoText, kListBox, 0x1 | kBorder},
    {"COMBOBOX", ControlForm::NoText, kComboBox, 0x1 | kTabStop},
    {"SCROLLBAR", ControlForm::NoText, kScrollBar, 0x0},
    {"ICON", ControlForm::Icon, kStatic, 0x3},
    {"CONTROL", ControlForm::Generic, 0, 0},
};

bool ParseCoordinate(Parser* p, int16_t* v) {
    int64_t value = 0;
    if (!ParseBoundedValue(p, -0x8000, 0x7FFF, "a dialog coordinate", &value)) return false;
    *v = (int16_t)value;
    return true;
}

// x, y, cx, cy with a comma before each but the first.
bool ParseRectangle(Parser* p, int16_t* x, int16_t* y, int16_t* cx, int16_t* cy) {
    return ParseCoordinate(p, x) && ExpectComma(p) && ParseCoordinate(p, y) && ExpectComma(p) &&
           ParseCoordinate(p, cx) && ExpectComma(p) && ParseCoordinate(p, cy);
}

bool ParseControlId(Parser* p, uint16_t* id) {
    int64_t value = 0;
    if (!ParseBoundedValue(p, -0x8000, 0xFFFF, "a control id", &value)) return false;
    *id = (uint16_t)value;
    return true;
}

// An ICON control's text: the icon's name, or "#n" for a numbered icon.
bool ParseIconName(Parser* p, std::string* text) {
    uint16_t id = 0;
    std::string name;
    if (!ParseResourceName(p, &id, &name)) return false;
    *text = name.empty() ? "#" + std::to_string(id) : name;
    return true;
}

bool ParseClassName(Parser* p, DialogItemDef* item) {
    const Token& t = PeekToken(*p);
    if (t.kind != TokenKind::String && t.kind != TokenKind::Name) {
        return SyntaxError(p, "expected a control class such as \"BUTTON\"");
    }
    TakeToken(p);
    item->classByte = StandardClassByte(t.text);
    if (item->classByte == 0) item->className = t.text;
    if (item->classByte == 0 && t.text.empty()) ReportError(p, t, "a control class cannot be empty");
    return true;
}

bool ParseControl(Parser* p, const ControlKind& kind, DialogItemDef* item) {
    item->classByte = kind.classByte;
    uint32_t base = kChildVisible | kind.defaultStyle;
    switch (kind.form) {
    case ControlForm::Text:
    case ControlForm::NoText:
        if (kind.form == ControlForm::Text && !(ExpectString(p, &item->text) && ExpectComma(p))) return false;
        if (!ParseControlId(p, &item->id) || !ExpectComma(p) ||
            !ParseRectangle(p, &item->x, &item->y, &item->cx, &item->cy)) {
            return false;
        }
        item->style = base;
        return !TakeOptionalComma(p) || ParseStyle(p, base, &item->style);
    case ControlForm::Icon:
        if (!ParseIconName(p, &item->text) || !ExpectComma(p) || !ParseControlId(p, &item->id) ||
            !ExpectComma(p) || !ParseCoordinate(p, &item->x) || !ExpectComma(p) || !ParseCoordinate(p, &item->y)) {
            return false;
        }
        item->cx = item->cy = 0;
        item->style = base;
        if (!TakeOptionalComma(p)) return true;
        if (!ParseCoordinate(p, &item->cx) || !ExpectComma(p) || !ParseCoordinate(p, &item->cy)) return false;
        return !TakeOptionalComma(p) || ParseStyle(p, base, &item->style);
    case ControlForm::Generic:
        return ExpectString(p, &item->text) && ExpectComma(p) && ParseControlId(p, &item->id) && ExpectComma(p) &&
               ParseClassName(p, item) && ExpectComma(p) && ParseStyle(p, base, &item->style) && ExpectComma(p) &&
               ParseRectangle(p, &item->x, &item->y, &item->cx, &item->cy);
    }
    return false;
}

bool ParseDialogOptions(Parser* p, DialogDef* d) {
    bool styleGiven = false, captionGiven = false;
    uint32_t style = 0;
    for (;;) {
        const Token& t = PeekToken(*p);
        if (IsKeyword(t, "BEGIN")) {
            TakeToken(p);
            break;
        }
        static const char* const kOptions[] = {"STYLE", "CAPTION", "FONT", "MENU", "CLASS"};
        if (std::none_of(std::begin(kOptions), std::end(kOptions), [&](const char* w) { return IsKeyword(t, w); })) {
            return SyntaxError(p, "expected STYLE, CAPTION, FONT, MENU, CLASS or BEGIN, found \"" + t.text + "\"");
        }
        TakeToken(p);
        if (IsKeyword(t, "STYLE")) {
            if (!ParseStyle(p, 0, &style)) return false;
            styleGiven = true;
        } else if (IsKeyword(t, "CAPTION")) {
            if (!ExpectString(p, &d->caption)) return false;
            captionGiven = true;
        } else if (IsKeyword(t, "FONT")) {
            int64_t size = 0;
            if (!ParseBoundedValue(p, 1, 0xFFFF, "a point size", &size) || !ExpectComma(p) ||
                !ExpectString(p, &d->faceName)) {
                return false;
            }
            d->hasFont = true;
            d->pointSize = (uint16_t)size;
            if (d->faceName.empty()) ReportError(p, t, "FONT needs a face name");
        } else if (IsKeyword(t, "MENU")) {
            if (!ParseResourceName(p, &d->menuId, &d->menuName)) return false;
            d->hasMenu = true;
        } else if (!ExpectString(p, &d->className)) {  // CLASS
            return false;
        }
    }
    d->style = styleGiven ? style : kDefaultDialog;
    if (captionGiven) d->style |= kCaption;
    if (d->hasFont) d->style |= kSetFont;
    return true;
}

const ControlKind* FindControlKind(const Token& t) {
    for (const ControlKind& k : kControlKinds) {
        if (IsKeyword(t, k.keyword)) return &k;
    }
    return nullptr;
}

}  // namespace

bool ParseDialog(Parser* p, DialogDef* d) {
    const Token& at = PeekToken(*p);
    if (!ParseRectangle(p, &d->x, &d->y, &d->cx, &d->cy) || !ParseDialogOptions(p, d)) return false;
    for (;;) {
        const Token& t = PeekToken(*p);
        if (IsKeyword(t, "END")) {
            TakeToken(p);
            break;
        }
        const ControlKind* kind = FindControlKind(t);
        if (kind == nullptr) return SyntaxError(p, "expected a control (LTEXT, EDITTEXT, PUSHBUTTON, CONTROL, ...) or END");
        TakeToken(p);
        DialogItemDef item{};
        if (!ParseControl(p, *kind, &item)) return false;
        d->items.push_back(item);
    }
    if (d->items.size() > 255) ReportError(p, at, "a dialog holds at most 255 controls");
    return true;
}
