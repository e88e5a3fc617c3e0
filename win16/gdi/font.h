// font.h -- logical fonts, their metrics and the faces on offer.
//
// Every face comes from one catalogue of outline fonts (catalogue.cpp),
// the same for screen and printer, so a measurement never depends on what
// else is installed:
//
//   "System", "Helv", "MS Sans Serif", "Arial"   Liberation Sans
//   "Geneva", "Chicago" (accepted, not listed)   Liberation Sans
//   "Tms Rmn", "Times New Roman"                 Liberation Serif
//   "Courier", "Courier New"                     Liberation Mono
//
// A face not in the catalogue falls back by its pitch and family bits:
// fixed pitch or FF_MODERN to "Courier New", FF_ROMAN to "Times New
// Roman", anything else to "Arial". All faces are scalable outline fonts
// and enumerate as TRUETYPE_FONTTYPE.
//
// lfHeight: negative is the character height (the em, in pixels),
// positive the cell height (ascent + descent: the largest size whose cell
// is not taller), 0 a default of a 16-pixel cell. Weights of FW_SEMIBOLD
// and above realise as bold (tmWeight 700), the rest as regular (400).
// Metrics come from the font files at whole-pixel sizes, 96 dpi; every
// advance is a whole number of pixels, so GetTextExtent, GetCharWidth and
// what TextOut covers agree exactly.
//
// Left out: lfWidth (fonts keep their natural width), lfEscapement and
// lfOrientation (text is always horizontal), character sets other than
// ANSI (every font is Windows-1252).
#pragma once

#include "win16/types.h"

#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900

#define DEFAULT_PITCH 0x00
#define FIXED_PITCH 0x01
#define VARIABLE_PITCH 0x02

#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7

#define CLIP_DEFAULT_PRECIS 0x00
#define CLIP_CHARACTER_PRECIS 0x01
#define CLIP_STROKE_PRECIS 0x02
#define CLIP_MASK 0x0F
#define CLIP_LH_ANGLES 0x10
#define CLIP_TT_ALWAYS 0x20
#define CLIP_EMBEDDED 0x80

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

// tmPitchAndFamily: TMPF_FIXED_PITCH set means VARIABLE pitch, as on
// Windows; the high nibble is the FF_ family.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// The font type that EnumFonts passes to its callback.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// Stock font indices of GetStockObject.
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

struct LOGFONT {
    int lfHeight;
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

// The EnumFonts callback: one call per font; returning 0 stops the
// enumeration.
typedef int (CALLBACK* FONTENUMPROC)(LOGFONT* logFont, TEXTMETRIC* metrics, int fontType, LPARAM data);
typedef FONTENUMPROC OLDFONTENUMPROC;

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                 BYTE outputPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* logFont);

// Without a face name: one call per face of the catalogue, in catalogue
// order. With a face name: one call per style of that face (regular, bold,
// italic, bold italic); none for a face the catalogue lacks. Returns the
// last value the callback returned (0 when it was never called).
int EnumFonts(HDC dc, LPCSTR faceName, FONTENUMPROC proc, LPARAM data);

// Metrics of the font selected into dc.
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Copies the selected font's face name (cut to count - 1 characters and
// terminated); returns the count copied, not counting the terminator.
int GetTextFace(HDC dc, int count, LPSTR faceName);
// Advance widths of characters first..last (Windows-1252 codes) of the
// selected font into widths[0 .. last - first].
BOOL GetCharWidth(HDC dc, UINT firstChar, UINT lastChar, LPINT widths);

// --- the stand-in's start-up check ---------------------------------------
// True when every font file of the catalogue is present and readable;
// otherwise FALSE with a message for the person, naming the package to
// install, in message (cut to size characters with its terminator). The
// program calls it before it draws anything; a font file that is missing
// later ends the program with the same message on the standard error.
BOOL CheckFontFiles(LPSTR message, int size);
