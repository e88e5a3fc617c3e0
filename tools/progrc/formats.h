// formats.h -- the Win16 binary resource formats that progrc writes.
//
// All numbers are little-endian; texts are Windows-1252 and end with a NUL
// unless said otherwise. Nothing is aligned or padded.
//
// STRING (one block of 16 strings; block n holds the ids 16(n-1) to 16n-1)
//   16 times:  1 byte length, then that many characters (no NUL);
//              length 0 for an id without a string
//
// MENU
//   0  2  version, 0
//   2  2  offset of the items after this header, 0
//   then the items of the menu bar, each:
//   pop-up:  2 flags (MF_POPUP | options), text; then its own items
//   command: 2 flags (options), 2 command id, text
//   The last item of each level has MF_END (0x0080) in its flags. A
//   separator is a command item with flags 0 (or MF_END), id 0 and an
//   empty text.
//   options: MF_GRAYED 0x0001, MF_DISABLED 0x0002, MF_CHECKED 0x0008,
//            MF_POPUP 0x0010, MF_MENUBARBREAK 0x0020, MF_MENUBREAK 0x0040,
//            MF_HELP 0x4000
//
// ACCELERATOR (5 bytes an entry)
//   0  1  flags: FVIRTKEY 0x01, FNOINVERT 0x02, FSHIFT 0x04, FCONTROL 0x08,
//            FALT 0x10; 0x80 on the last entry
//   1  2  key: a virtual-key code with FVIRTKEY, else a character code
//   3  2  command id
//
// DIALOG (DLGTEMPLATE, then one DLGITEMTEMPLATE per control)
//   0  4  style (DS_SETFONT 0x40 when a font follows)
//   4  1  count of controls
//   5  2  x   7  2  y   9  2  cx   11  2  cy    (dialog units)
//   13    menu: 0 for none, 0xFF and a 2-byte id, or a name
//         class: 0 for the standard dialog class, or a name
//         caption text
//         with DS_SETFONT: 2 point size, face name
//   each control:
//   0  2  x   2  2  y   4  2  cx   6  2  cy   8  2  id
//   10 4  style
//   14    class: one byte 0x80 BUTTON, 0x81 EDIT, 0x82 STATIC,
//         0x83 LISTBOX, 0x84 SCROLLBAR, 0x85 COMBOBOX, or a name
//         text (an ICON control's text is the icon's name, "#n" for a number)
//         1 byte count of extra data, then the data (always 0 here)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MenuItemDef {
    uint16_t flags = 0;  // options, without MF_POPUP and MF_END
    uint16_t id = 0;
    std::string text;
    bool popup = false;
    std::vector<MenuItemDef> items;  // a pop-up's items, never empty
};

struct AccelDef {
    uint8_t flags;  // without the end mark
    uint16_t key;
    uint16_t id;
};

struct DialogItemDef {
    int16_t x, y, cx, cy;
    uint16_t id;
    uint32_t style;
    uint8_t classByte;      // 0x80-0x85, or 0 when className is used
    std::string className;
    std::string text;
};

struct DialogDef {
    uint32_t style;
    int16_t x, y, cx, cy;
    uint16_t menuId = 0;       // used when menuName is empty
    std::string menuName;
    bool hasMenu = false;
    std::string className;     // empty: the standard dialog class
    std::string caption;
    bool hasFont = false;
    uint16_t pointSize = 0;
    std::string faceName;
    std::vector<DialogItemDef> items;  // at most 255
};

// The strings of one block, index = id % 16 (empty: no string).
std::vector<uint8_t> WriteStringBlock(const std::string (&strings)[16]);
std::vector<uint8_t> WriteMenuTemplate(const std::vector<MenuItemDef>& bar);
std::vector<uint8_t> WriteAcceleratorTable(const std::vector<AccelDef>& entries);
std::vector<uint8_t> WriteDialogTemplate(const DialogDef& dialog);

// 0x80-0x85 for the six standard control classes (any case), else 0.
uint8_t StandardClassByte(const std::string& className);
