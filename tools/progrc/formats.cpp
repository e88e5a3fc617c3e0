// formats.cpp -- writes the Win16 binary resource formats drawn in
// formats.h. The parser has checked every count and range already.
#include "tools/progrc/formats.h"

#include <cassert>
#include <cctype>

namespace {

constexpr uint16_t kMenuPopup = 0x0010;
constexpr uint16_t kMenuEnd = 0x0080;
constexpr uint8_t kAccelLast = 0x80;
constexpr uint8_t kMenuOrdinal = 0xFF;

void PutByte(std::vector<uint8_t>* out, uint8_t b) { out->push_back(b); }

void PutWord(std::vector<uint8_t>* out, uint16_t w) {
    out->push_back((uint8_t)(w & 0xFF));
    out->push_back((uint8_t)(w >> 8));
}

void PutLong(std::vector<uint8_t>* out, uint32_t l) {
    PutWord(out, (uint16_t)(l & 0xFFFF));
    PutWord(out, (uint16_t)(l >> 16));
}

void PutText(std::vector<uint8_t>* out, const std::string& text) {
    out->insert(out->end(), text.begin(), text.end());
    out->push_back(0);
}

void PutMenuItems(std::vector<uint8_t>* out, const std::vector<MenuItemDef>& items) {
    assert(!items.empty());
    for (size_t i = 0; i < items.size(); i++) {
        const MenuItemDef& item = items[i];
        uint16_t flags = item.flags;
        if (i + 1 == items.size()) flags |= kMenuEnd;
        if (item.popup) {
            PutWord(out, flags | kMenuPopup);
            PutText(out, item.text);
            PutMenuItems(out, item.items);
        } else {
            PutWord(out, flags);
            PutWord(out, item.id);
            PutText(out, item.text);
        }
    }
}

}  // namespace

std::vector<uint8_t> WriteStringBlock(const std::string (&strings)[16]) {
    std::vector<uint8_t> out;
    for (const std::string& s : strings) {
        assert(s.size() <= 255);
        PutByte(&out, (uint8_t)s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

std::vector<uint8_t> WriteMenuTemplate(const std::vector<MenuItemDef>& bar) {
    std::vector<uint8_t> out;
    PutWord(&out, 0);
    PutWord(&out, 0);
    PutMenuItems(&out, bar);
    return out;
}

std::vector<uint8_t> WriteAcceleratorTable(const std::vector<AccelDef>& entries) {
    assert(!entries.empty());
    std::vector<uint8_t> out;
    for (size_t i = 0; i < entries.size(); i++) {
        PutByte(&out, (uint8_t)(entries[i].flags | (i + 1 == entries.size() ? kAccelLast : 0)));
        PutWord(&out, entries[i].key);
        PutWord(&out, entries[i].id);
    }
    return out;
}

std::vector<uint8_t> WriteDialogTemplate(const DialogDef& dialog) {
    assert(dialog.items.size() <= 255);
    std::vector<uint8_t> out;
    PutLong(&out, dialog.style);
    PutByte(&out, (uint8_t)dialog.items.size());
    PutWord(&out, (uint16_t)dialog.x);
    PutWord(&out, (uint16_t)dialog.y);
    PutWord(&out, (uint16_t)dialog.cx);
    PutWord(&out, (uint16_t)dialog.cy);
    if (!dialog.hasMenu) {
        PutByte(&out, 0);
    } else if (dialog.menuName.empty()) {
        PutByte(&out, kMenuOrdinal);
        PutWord(&out, dialog.menuId);
    } else {
        PutText(&out, dialog.menuName);
    }
    PutText(&out, dialog.className);
    PutText(&out, dialog.caption);
    if (dialog.hasFont) {
        PutWord(&out, dialog.pointSize);
        PutText(&out, dialog.faceName);
    }
    for (const DialogItemDef& item : dialog.items) {
        PutWord(&out, (uint16_t)item.x);
        PutWord(&out, (uint16_t)item.y);
        PutWord(&out, (uint16_t)item.cx);
        PutWord(&out, (uint16_t)item.cy);
        PutWord(&out, item.id);
        PutLong(&out, item.style);
        if (item.classByte != 0) PutByte(&out, item.classByte);
        else PutText(&out, item.className);
        PutText(&out, item.text);
        PutByte(&out, 0);
    }
    return out;
}

uint8_t StandardClassByte(const std::string& className) {
    static const char* const kClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    std::string upper;
    for (char c : className) upper.push_back((char)std::toupper((unsigned char)c));
    for (int i = 0; i < 6; i++) {
        if (upper == kClasses[i]) return (uint8_t)(0x80 + i);
    }
    return 0;
}
