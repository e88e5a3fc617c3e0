// dlgtemplate.cpp -- reading and writing a Win16 dialog template.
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
// that ends early is refused, never read past. The builder writes the same
// layout, so that what it writes parses back to what it was given.
#include "win16/user/dlgtemplate.h"

#include <cstring>

#include "win16/kernel/memory.h"
#include "win16/kernel/strings.h"
#include "win16/standin/bytereader.h"
#include "win16/user/user.h"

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

namespace {

struct Writer {
    std::vector<uint8_t>* bytes;
    void Byte(unsigned v) { bytes->push_back((uint8_t)v); }
    void Word(unsigned v) {
        Byte(v & 0xFF);
        Byte((v >> 8) & 0xFF);
    }
    void Long(DWORD v) {
        Word(v & 0xFFFF);
        Word(v >> 16);
    }
    void Place(int x, int y, int cx, int cy) {
        for (int v : {x, y, cx, cy}) Word((unsigned)v);
    }
    void Text(const std::string& s) {
        bytes->insert(bytes->end(), s.begin(), s.end());
        Byte(0);
    }
    // "#n" as 0xFF and the number, as the parser reads it back.
    void NameOrNumber(const std::string& s) {
        bool number = s.size() > 1 && s.size() <= 6 && s[0] == '#' &&
                      s.find_first_not_of("0123456789", 1) == std::string::npos;
        unsigned long n = number ? std::stoul(s.substr(1)) : 0;
        if (number && n <= 0xFFFF) {
            Byte(0xFF);
            Word((unsigned)n);
        } else {
            Text(s);
        }
    }
};

// The atom of a standard class (0x80 BUTTON ... 0x85 COMBOBOX); 0 for any
// other class, which goes by name.
uint8_t AtomOf(const std::string& className) {
    for (size_t i = 0; i < sizeof kStandardClasses / sizeof kStandardClasses[0]; ++i) {
        if (lstrcmpi(className.c_str(), kStandardClasses[i]) == 0) return (uint8_t)(0x80 + i);
    }
    return 0;
}

bool Buildable(const DialogTemplate& t) {
    if (t.items.size() > 255) return false;
    for (const DialogItemTemplate& item : t.items) {
        if (item.extraSize > 255 || (item.extraSize > 0 && !item.extra)) return false;
        // A name whose first byte has bit 7 set would read as an atom.
        const std::string& name = item.className;
        if (!AtomOf(name) && !name.empty() && ((uint8_t)name[0] & 0x80)) return false;
    }
    return true;
}

}  // namespace

bool BuildDialogTemplate(const DialogTemplate& t, std::vector<uint8_t>* out) {
    out->clear();
    if (!Buildable(t)) return false;
    Writer w{out};
    w.Long(t.style);
    w.Byte((unsigned)t.items.size());
    w.Place(t.x, t.y, t.cx, t.cy);
    w.NameOrNumber(t.menuName);
    w.Text(t.className);
    w.Text(t.caption);
    if (t.style & DS_SETFONT) {
        w.Word((unsigned)t.pointSize);
        w.Text(t.faceName);
    }
    for (const DialogItemTemplate& item : t.items) {
        w.Place(item.x, item.y, item.cx, item.cy);
        w.Word(item.id);
        w.Long(item.style);
        if (uint8_t atom = AtomOf(item.className)) w.Byte(atom);
        else w.Text(item.className);
        w.NameOrNumber(item.text);
        w.Byte((unsigned)item.extraSize);
        if (item.extraSize) out->insert(out->end(), item.extra, item.extra + item.extraSize);
    }
    return true;
}

HGLOBAL NewDialogTemplateBlock(const DialogTemplate& t) {
    std::vector<uint8_t> bytes;
    if (!BuildDialogTemplate(t, &bytes)) return 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (DWORD)bytes.size());
    void* at = block ? GlobalLock(block) : nullptr;
    if (!at) {
        if (block) GlobalFree(block);
        return 0;
    }
    std::memcpy(at, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}
