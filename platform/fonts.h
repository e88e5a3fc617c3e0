// fonts.h -- font ids, the program's standard fonts and the scaling of
// resource coordinates to them.
//
// A font id is the 0-based position of a face name in the open data
// file's font-name list (a StringList the data file keeps; reached through
// gPlatformHooks.GetFontNameList). A port holds font id, points and style;
// RealizeFont turns them into a Windows font for a DC, choosing among the
// sizes the device really has.
//
// The three standard fonts (data, label, system) are named in the settings
// file. Their metrics set the factors by which every coordinate of the
// resource file is scaled: the resource file is designed for a 6-pixel
// digit and a 12-pixel (data) or 13-pixel (label) line, so ScaleX
// multiplies by max(label "0" width + 1, data "0" width) / 6 and ScaleY by
// the data line / 12 or the label line / 13, whichever font is taller.
//
// What the settings file holds, and the font-name list itself, belong to
// the layers above (through gPlatformHooks).
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

enum StandardFontKind : int16_t {
    kDataFont = 0,
    kLabelFont = 1,
    kSystemFont = 2,
    kStandardFontCount = 3,
};

struct StandardFontRecord {
    char faceName[LF_FACESIZE];  // from the settings file
    int16_t size;                // points, from the settings file
    int16_t fontId;              // GetFontNumber(faceName); -1 without a data file
    HFONT font;                  // one reference in GdiObjectTable; 0 until made
};
extern StandardFontRecord StandardFonts[kStandardFontCount];

// The font of every window's in-place edit control (the data font) and of
// the controls made from resources (the system font), each holding a
// reference of its own; 0 until CreateStandardFonts.
extern HFONT EditControlFont;
extern HFONT ControlFont;

// The DC on which font faces, sizes and widths of characters are measured
// for the printer: the printer port while a report, form or font window
// holds it (the print jobs and the layout editor set it and set it back
// to 0); 0 when none, and then the current port's DC is used.
extern HDC MeasuringPort;

// The face list of the last BuildFontNameList (a StringList, kept; 0
// before the first).
extern Handle FontFaceList;

// A Windows font for (fontId, points, style) on hdc: the face's sizes are
// enumerated; a scalable face gives exactly the wanted character height,
// a raster face the largest of its sizes (and integer multiples) that is
// not taller, or its smallest when all are. A negative id or a face
// without fonts gives an empty face name at the wanted height. Style bits
// 1 bold (weight 700), 2 italic, 4 underline. Guarded CreateFontIndirect.
HFONT RealizeFont(HDC hdc, int16_t fontId, int16_t points, int16_t style);

// One font of a face as EnumFonts reports it.
struct FontSizeEntry {
    LOGFONT logFont;
    TEXTMETRIC metrics;
    int16_t fontType;  // RASTER_FONTTYPE, DEVICE_FONTTYPE, TRUETYPE_FONTTYPE bits
};
// The LOGFONT that RealizeFont asks for, chosen from a face's fonts for a
// character height of `wanted` device units on a device with these
// TEXTCAPS (the style bits are applied afterwards). With no entries: an
// empty face name at the wanted height.
LOGFONT ChooseFontFromSizes(const char* faceName, const FontSizeEntry* entries, int count,
                            int wanted, int textCaps);

// The font id of a face name: "Geneva" stands for the configured label
// font and "Chicago" for the configured system font; the name is looked
// up in the open data file's font-name list ignoring case, and appended to
// that list in memory when it is not there (nothing is written to the
// file, and the file is not marked changed). -1 when no data file is open.
int16_t GetFontNumber(const char* name);

// points * dpi / 72 (32-bit product, truncated).
int16_t PointsToDevice(int16_t points, int16_t dpi);

enum FontRecreate : uint8_t {
    kCreateFonts = 0,    // at start-up
    kRecreateFonts = 1,  // after a data file was opened: drop the old ones
};
// Reads the three faces and sizes (gPlatformHooks.GetSettingsFont), makes
// their font ids and fonts on a DC of the desktop window, recomputes the
// scale factors (SetResourceScale) and sets EditControlFont and
// ControlFont. Without a data file the fonts are made from the face names
// themselves, so the factors are right from the start.
void CreateStandardFonts(FontRecreate recreate);

// The scale factors of the given metrics (the label "0" width, the label
// line height, the data "0" width and the data line height, all pixels),
// handed to SetResourceScale. The label width counts one more pixel; the
// widths are at least 6 and the lines at least 13 (label) and 12 (data).
void SetScaleFromMetrics(int16_t labelDigitWidth, int16_t labelLineHeight,
                         int16_t dataDigitWidth, int16_t dataLineHeight);

// A new StringList of the face names MeasuringPort offers (or the current
// port's DC), each once, compared ignoring case, in enumeration order. A
// copy is kept in FontFaceList; the caller frees the one returned.
Handle BuildFontNameList();
// A new StringList of the point sizes of faceName on the same device, as
// decimal texts in ascending order without repeats: the sizes of raster
// fonts (and their multiples) converted to points within 1 .. 48; 6, 8,
// ..., 48 for a scalable font; "8", "10", "12" when none was found.
Handle BuildFontSizeList(const char* faceName);

// The face and size whose digit "0" is widest while `columns` such digits
// still fit the printable width of MeasuringPort's page. Starts as the
// label font at 6 points, and stays so without MeasuringPort. The
// printer port's font and the current port are set back afterwards.
void ChoosePrinterFont(int16_t columns, int16_t* fontId, int16_t* points);

// Drops the standard fonts' references (deleting each no port still
// uses) and the kept face list; at shut-down and between tests.
void DisposeStandardFonts();
