// port.h -- drawing ports and the table of shared GDI objects.
//
// Every window, printer DC and picture recording DC that the program draws
// into has a port: its text attributes (font id, size, style), its pen and
// its colours. One port is current at a time; every drawing routine draws
// into the current port through its DC:
//
//   bool created; HDC hdc = GetPortDC(&created);
//   ... draw on hdc ...
//   if (created) ReleasePortDC(CurrentPort);
//
// so a routine called while a window paints (CurrentDC is the paint DC)
// draws there, and one called at another time takes the window's DC for
// its own duration and leaves no DC held.
//
// Fonts and pens are shared and reference-counted in GdiObjectTable: a
// port's own font or pen holds one reference, being selected into the
// port's DC one more, and every other holder (the standard fonts) one
// each. Whoever drops the last reference deletes the object; stock objects
// never enter the table.
//
// Which font a font id and size give on a DC is fonts.h's business.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

// A port is named by its key: the window it draws into, or the DC (a
// printer or a picture recording DC) that it owns.
typedef HANDLE PortKey;

enum PortStyleBits : int16_t {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
};

struct PortRecord {
    PortRecord* previous;
    PortRecord* next;
    int16_t fontId;      // index into the font-name list; negative: none
    int16_t size;        // points
    int16_t style;       // PortStyleBits
    HFONT font;          // realised for the three above; 0 when dropped
    int16_t penWidth;    // pixels
    int16_t penStyle;    // PS_INSIDEFRAME, or PS_DOT after PenPat
    COLORREF foreColor;  // text and pen colour
    COLORREF backColor;
    COLORREF fillColor;  // of highlights only; no GDI call sets it
    HPEN pen;
    HDC dc;              // the DC the port holds; 0 when none
    PortKey key;
    // A window port starts without a DC; a DC-keyed port's dc is its key
    // for its whole life. font and pen are each in GdiObjectTable with one
    // reference for the port, one more while selected into dc.
};

// Every port, oldest first; new ports go to the tail.
extern PortRecord* PortListHead;

// The key of the current port, and the DC in use for it (0 when none).
extern PortKey CurrentPort;
extern HDC CurrentDC;

// The printer DC of the print job in progress, 0 when none. Ports keyed by
// it realise their fonts on it.
extern HDC PrinterDC;

// --- ports -----------------------------------------------------------------
// The port whose key or DC is `key`, created with the defaults when there
// is none: the data font (its id, size and HFONT), style 0, a black pen of
// width 1 in PS_INSIDEFRAME, black on white. A window port starts without
// a DC; a DC-keyed port holds its key as its DC.
PortRecord* LookupPort(PortKey key);
// The port of `key` without creating one; nullptr when none.
PortRecord* FindPort(PortKey key);
// A port for a picture recording DC: no font (id, size and style 0, so the
// recorder sets its own text attributes before drawing text), its pen
// selected into the DC, a transparent background.
PortRecord* NewRecordingPort(HDC recordingDC);
// Unlinks the port, releases its pen and font (each deleted when nobody
// refers to it any more) and frees the record. Nothing for an unknown key.
// A window port that still holds a DC releases it first.
void DisposePort(PortKey key);

// The key of the current port, also stored in *key when key is not null.
PortKey GetPort(PortKey* key);
// Makes the port of `key` current (creating it when needed); CurrentDC
// becomes the port's own DC, 0 for a window port that holds none.
void SetPort(PortKey key);

// The DC to draw into: CurrentDC when set; else the port's own DC; else a
// new DC of the port's window (guarded GetDC), which becomes the port's DC
// and CurrentDC, with the port's font, text and background colours,
// transparent background and pen selected; then *created is true and the
// caller calls ReleasePortDC(CurrentPort) when done.
HDC GetPortDC(bool* created);
// Selects the system font and the black pen into the port's DC, clears
// CurrentDC when it is this port's, releases the window DC and the DC's
// references to the font and pen, and clears the port's DC. Nothing for a
// port without a DC or a DC-keyed port (whose DC belongs to its owner).
void ReleasePortDC(PortKey key);

// SaveDC / RestoreDC with the system font and black pen selected at the
// moment of saving or restoring and the port's own objects selected back
// afterwards, so that a saved DC state never holds the program's font or
// pen (foreign drawing may then delete whatever it selected).
int SavePortDC(HDC hdc);
void RestorePortDC(HDC hdc, int saved);

// --- text attributes -------------------------------------------------------
void GetPortFont(PortKey key, int16_t* fontId, int16_t* style, int16_t* size);
int16_t GetPortFontId(PortKey key);
int16_t GetPortFontSize(PortKey key);
int16_t GetPortFontFace(PortKey key);  // style bits

// Realises the font on hdc, takes a reference for the port and stores id,
// size and style. When the port holds a DC the new font is selected into
// it (SetMapperFlags 0 first) with the DC's reference, and the DC's
// reference to the old font dropped; then the port's reference to the old
// font is dropped, deleting it when nobody refers to it any more.
void SetPortFont(PortKey key, HDC hdc, int16_t fontId, int16_t points, int16_t style);
// The same with the font id in the low word and the points in the high
// word of fontIdAndPoints.
void SetPortFontAndSize(PortKey key, HDC hdc, int32_t fontIdAndPoints, int16_t style);

// Change the current port's font; nothing when it already has these
// values. The font is realised on the current DC, except on a picture
// recording DC or without a DC: then on a DC of the MDI client, released
// afterwards.
void TextFontFaceSize(int16_t fontId, int16_t style, int16_t size);
void TextFont(int16_t fontId);
void TextSize(int16_t points);
void TextFace(int16_t style);

// Metrics and widths in the current port's font, measured on its DC (or on
// a DC taken for the call).
void GetFontInfo(TEXTMETRIC* metrics);
int16_t StringWidth(const char* text);
int16_t CharWidth(char ch);

// --- pen and colours -------------------------------------------------------
// Every pen change releases the old pen (port reference and, when
// selected, the DC's, the black pen selected in its place), deletes it
// when nobody refers to it, makes the new one (guarded CreatePen), takes
// the port's reference and, when the port holds a DC, selects it with the
// DC's reference.
void PenSize(int16_t width, int16_t height);  // height is not used
void PenPat(const uint8_t* pattern);           // a dotted pen; bits unused
void PenNormal();                              // width 1, inside-frame, R2_COPYPEN
void PenMode(int rop2);                        // SetROP2 on the current DC
// Nothing when unchanged; otherwise a new pen in that colour and, on the
// DC, SetTextColor.
void RGBForeColor(const COLORREF* rgb);
void SetForeColor(COLORREF rgb);
// Stores the colour and SetBkColor on the port's DC.
void RGBBackColor(const COLORREF* rgb);
void GetForeColor(COLORREF* rgb);
void GetBackColor(COLORREF* rgb);
// Stores the fill colour only. A new port's fill colour is white.
void SetFillColor(const COLORREF* rgb);

// --- the GDI object table --------------------------------------------------
// A Handle of 4-byte entries {int16 object, int16 reference count}, made
// on first use, and its entry count.
extern Handle GdiObjectTable;
extern int16_t GdiObjectCount;

// The entry of `object`; -1 for 0, an absent object or no table.
int16_t FindGdiObject(HGDIOBJ object);
// Count + 1, or a new entry with count 1; nothing for 0.
void RetainGdiObject(HGDIOBJ object);
// Count - 1; at 0 the entry goes (later entries move down). Nothing for an
// absent object. The caller deletes the object when FindGdiObject then
// gives -1.
void ReleaseGdiObject(HGDIOBJ object);
// ReleaseGdiObject, then DeleteObject when no reference is left (Windows
// refuses to delete a stock object).
void ReleaseAndDeleteGdiObject(HGDIOBJ object);
// The reference count of `object`, 0 when absent (for checks and tests).
int16_t GdiObjectReferences(HGDIOBJ object);

// After the data file's font-name list has been replaced: every port's font
// id is mapped through its name in oldFontNameList (a StringList) to its
// number in the new list. Ids outside the old list are left as they are.
void RemapPortFonts(Handle oldFontNameList);
