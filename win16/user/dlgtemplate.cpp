// dlgtemplate.cpp -- reading a Win16 dialog template.
//
// The layout (little-endian, nothing aligned):
//   DLGTEMPLATE
//     0  4  style (DS_SETFONT when a font follows)
//     4  1  count of items
//     5  2  x    7  2  y    9  2  cx    11  2  cy     (dialog units)
//    13     menu:  0 none | 0xFF, 2-byte number | a name
//           class: 0 the dialog class | a name
//           caption
//           DS_SETFONT: 2 point size, face name
//   DLGITEMTEMPLATE, count times
//     0  2  x    2  2  y    4  2  cx    6  2  cy    8  2  id
//    10  4  style
//    14     class: one byte 0x80 BUTTON, 0x81 EDIT, 0x82 STATIC,
//           0x83 LISTBOX, 0x84 SCROLLBAR, 0x85 COMBOBOX | a name
//           text: 0xFF, 2-byte number | a name
//           1 byte count of creation data, then the data
// Texts end with a NUL. Every read is checked against the size; a template
// that ends early is refused, never read past.
#include "win16/standin/bytereader.h"
#include "win16/user/menuint.h"

namespace {

struct Reader : ByteReader {
    // A name, or 0xFF and a number ("#n").
    std::string NameOrNumber() {
        if (Need(1) && bytes[at] == 0xFF) {
            ++at;
            return "#" + std::to_string(Word());
        }
        return NulText();
    }
};

const char* const kStandardClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};

}  // namespace

bool ParseDialogTemplate(const uint8_t* bytes, size_t size, DialogTemplate* out) {
    *out = DialogTemplate{};
    if (!bytes) return false;
    Reader r{{bytes, size}};
    out->style = r.Long();
    int count = r.Byte();
    out->x = (short)r.Word();
    out->y = (short)r.Word();
    out->cx = (short)r.Word();
    out->cy = (short)r.Word();
    out->menuName = r.NameOrNumber();
    out->className = r.NulText();
    out->caption = r.NulText();
    if (out->style & DS_SETFONT) {
        out->pointSize = r.Word();
        out->faceName = r.NulText();
    }
    for (int i = 0; i < count && r.ok; ++i) {
        DialogItemTemplate item;
        item.x = (short)r.Word();
        item.y = (short)r.Word();
        item.cx = (short)r.Word();
        item.cy = (short)r.Word();
        item.id = r.Word();
        item.style = r.Long();
        if (r.Need(1) && (r.bytes[r.at] & 0x80)) {
            uint8_t atom = r.Byte();
            if (atom > 0x85) return false;
            item.className = kStandardClasses[atom - 0x80];
        } else {
            item.className = r.NulText();
        }
        item.text = r.NameOrNumber();
        item.extraSize = r.Byte();
        if (r.Need(item.extraSize)) {
            item.extra = item.extraSize ? r.bytes + r.at : nullptr;
            r.at += item.extraSize;
        }
        out->items.push_back(item);
    }
    if (!r.ok) {
        *out = DialogTemplate{};
        return false;
    }
    return true;
}
