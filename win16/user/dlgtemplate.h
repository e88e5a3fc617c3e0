// dlgtemplate.h -- Win16 dialog templates in memory: the parser that the
// dialog manager reads them with, and the one builder that writes them for
// whoever makes a dialog at run time (the common dialogs, the message box,
// the platform's dialogs and the tests).
//
// The layout is dlgtemplate.cpp's to draw. The builder writes exactly what
// the parser reads back: a standard class name ("BUTTON" to "COMBOBOX",
// any case) as its atom, a text or menu name "#n" (n a number up to
// 65535) as 0xFF and n, the font only with DS_SETFONT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win16/types.h"

struct DialogItemTemplate {
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    WORD id = 0;
    DWORD style = 0;
    std::string className;   // by name, or the standard class of atom 0x80-0x85
    std::string text;        // or "#n" for a text given by number
    const uint8_t* extra = nullptr;  // the creation data, passed as lpCreateParams
    size_t extraSize = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::string menuName;    // "#n" for a menu given by number; empty: none
    std::string className;   // empty: the dialog class
    std::string caption;
    int pointSize = 0;       // DS_SETFONT
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// Reads the Win16 DLGTEMPLATE layout (dialog.h); false when the bytes end
// before the last item does.
bool ParseDialogTemplate(const uint8_t* bytes, size_t size, DialogTemplate* out);

// Writes t in the layout that ParseDialogTemplate reads. False (out empty)
// when the layout cannot carry it: more than 255 items, creation data of
// more than 255 bytes, or a class name that reads as an atom.
bool BuildDialogTemplate(const DialogTemplate& t, std::vector<uint8_t>* out);
// The built template in a new GMEM_MOVEABLE block, as DialogBoxIndirect
// takes it; 0 when it cannot be built or the block cannot be had. The
// caller frees the block.
HGLOBAL NewDialogTemplateBlock(const DialogTemplate& t);
