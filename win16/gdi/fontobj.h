// fontobj.h -- font objects as the rest of GDI sees them (internal).
//
// A font handle is a HandleKind::Font handle of the shared space; its
// object is a logical font (the LOGFONT it was made from) together with
// the catalogue face and pixel size it was realised as. The DC layer keeps
// only the handle of the selected font; text.cpp and drawtext.cpp realise
// it when they draw or measure.
#pragma once

#include "win16/types.h"

// The stock fonts, created on first use and never freed:
//   SYSTEM_FONT (13)        "System", variable pitch, bold, 16-pixel cell
//   ANSI_VAR_FONT (12)      "Helv", variable pitch, 13-pixel cell
//   ANSI_FIXED_FONT (11)    "Courier", fixed pitch, 13-pixel cell
//   SYSTEM_FIXED_FONT (16)  "Courier", fixed pitch, at most a 16-pixel cell (15)
//   OEM_FIXED_FONT (10)     "Courier", fixed pitch, 12-pixel cell
//   DEVICE_DEFAULT_FONT (14) the same as SYSTEM_FONT
// 0 for any other index.
HFONT StockFontObject(int stockIndex);

// Frees a font made by CreateFont/CreateFontIndirect. False for a stock
// font or a handle that is not a font. Whether the font is still selected
// into a DC is for the caller (DeleteObject) to check first.
bool DeleteFontObject(HFONT font);

// GetObject for a font: copies min(size, sizeof(LOGFONT)) bytes of the
// font's LOGFONT to logfontOut and returns the count copied; with
// logfontOut null returns sizeof(LOGFONT). 0 when font is not a font.
int GetFontObjectInfo(HFONT font, int size, void* logfontOut);

// True when font is a live font handle (stock or made).
bool IsFontObject(HFONT font);

// --- for the text code ---------------------------------------------------
struct DC;
struct RealFont;

// The font selected into dc (SYSTEM_FONT when the DC holds none) as the
// DC's device realises it: the em is the logical height in device pixels
// (a cell height turned into the em whose cell fits). underline and
// strikeOut, when not null, receive the logical font's flags.
const RealFont* RealizeDcFont(const DC* dc, bool* underline, bool* strikeOut);
// The catalogue name of the face the DC's font resolved to.
const char* DcFontFaceName(const DC* dc);
