// progres.h -- the program's own resources as linked tables, and the
// readers that USER and GDI build their loaders on.
//
// tools/progrc compiles the resource script into one C++ source holding a
// ProgramResourceTable; the CMake target morvntx_resources links it and
// registers it, so a program that links that target has its resources
// with no call. A test may install a table of its own (compiled from a
// script of its own with mvtx_program_resources in CMake) with
// SetProgramResources, and put the old one back afterwards.
//
// Resource bytes are in their Win16 binary forms (tools/progrc/formats.h
// draws them): STRING blocks of 16 length-prefixed strings, MENU,
// ACCELERATOR and DIALOG templates, RCDATA as written. BITMAP, ICON and
// CURSOR resources are PNG files, decoded here with cairo.
//
// Names are compared without regard to case ("PICT1001a" finds
// "PICT1001A"); "#123" names the resource numbered 123. A name or type
// argument is an LPCSTR as in FindResource: MAKEINTRESOURCE(n) or a text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win16/types.h"

struct ProgramResource {
    uint16_t type;         // the RT_ number
    uint16_t id;           // the resource's number; 0 when it has a name
    const char* name;      // its name (Windows-1252), or nullptr
    const uint8_t* bytes;  // nullptr when size is 0
    uint32_t size;
};

struct ProgramResourceTable {
    const ProgramResource* resources;
    uint32_t count;
};

// Called by the generated source of morvntx_resources before main: makes
// `table` the program's resources.
void RegisterProgramResources(const ProgramResourceTable* table);

// Installs `table` (nullptr: none at all) and answers the one it replaces.
const ProgramResourceTable* SetProgramResources(const ProgramResourceTable* table);
const ProgramResourceTable* GetProgramResources();

// The resource of that type and name in the installed table, or nullptr.
const ProgramResource* FindProgramResource(LPCSTR type, LPCSTR name);

// --- images -------------------------------------------------------------
struct ProgramImage {
    int width = 0;
    int height = 0;
    // width * height pixels, rows from the top, each a cairo ARGB32 value:
    // 0xAARRGGBB with the colour premultiplied by alpha.
    std::vector<uint32_t> pixels;
};

// Decodes PNG bytes; false (image untouched) when they are not a PNG that
// cairo can read.
bool DecodePngImage(const uint8_t* bytes, size_t size, ProgramImage* image);

// A BITMAP, ICON or CURSOR resource decoded; false when it is missing or
// cannot be decoded.
bool LoadProgramBitmap(LPCSTR name, ProgramImage* image);
bool LoadProgramIcon(LPCSTR name, ProgramImage* image);
bool LoadProgramCursor(LPCSTR name, ProgramImage* image);

// --- menus --------------------------------------------------------------
struct ProgramMenuItem {
    // The item's MF_ flags as stored without MF_END (0x0080): MF_POPUP
    // 0x0010 for a pop-up, MF_GRAYED, MF_CHECKED and the rest. A separator
    // gets MF_SEPARATOR (0x0800) here.
    UINT flags = 0;
    UINT id = 0;       // the command id; 0 for pop-ups and separators
    std::string text;  // Windows-1252, with its "&" and "\t" as written
    std::vector<ProgramMenuItem> items;  // a pop-up's items
};

struct ProgramMenu {
    std::vector<ProgramMenuItem> items;  // the menu bar
};

// Parses a MENU template (bytes from a resource or built at run time).
// False, with *menu emptied, when the bytes are not a whole template or
// pop-ups nest more than 8 deep.
bool ParseMenuTemplate(const uint8_t* bytes, size_t size, ProgramMenu* menu);
bool LoadProgramMenu(LPCSTR name, ProgramMenu* menu);

// --- accelerators -------------------------------------------------------
struct ProgramAccel {
    BYTE flags;   // FVIRTKEY 0x01, FNOINVERT 0x02, FSHIFT 0x04, FCONTROL 0x08, FALT 0x10
    WORD key;     // a virtual-key code with FVIRTKEY, else a character
    WORD command;
};

// Parses an ACCELERATOR table up to the entry marked last; false, with
// *table emptied, when that mark is missing.
bool ParseAcceleratorTemplate(const uint8_t* bytes, size_t size, std::vector<ProgramAccel>* table);
bool LoadProgramAccelerators(LPCSTR name, std::vector<ProgramAccel>* table);

// --- dialogs ------------------------------------------------------------
// The bytes of a DIALOG template (DLGTEMPLATE and its items) as stored;
// false when there is no such dialog. The bytes stay valid for the life
// of the table.
bool GetProgramDialogTemplate(LPCSTR name, const uint8_t** bytes, uint32_t* size);
