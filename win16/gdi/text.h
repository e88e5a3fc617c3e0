// text.h -- drawing and measuring Windows-1252 text on a DC.
//
// TextOut and ExtTextOut draw one line in the DC's selected font, text
// colour and background mode (an OPAQUE background fills the text's cell
// with the background colour). DrawText lays out text in a rectangle.
// Every advance is a whole number of pixels (font.h), so GetTextExtent of
// a string is exactly the width TextOut covers with its cell.
//
// Glyphs are drawn without antialiasing (fully hinted, one bit of coverage
// per pixel), which is how text looks on Windows 3.1 and keeps tests exact.
#pragma once

#include "win16/types.h"

#define TA_NOUPDATECP 0x0000
#define TA_UPDATECP 0x0001
#define TA_LEFT 0x0000
#define TA_RIGHT 0x0002
#define TA_CENTER 0x0006
#define TA_TOP 0x0000
#define TA_BOTTOM 0x0008
#define TA_BASELINE 0x0018

#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_INTERNAL 0x1000

// A count of -1 means "up to the terminating zero" in DrawText; TextOut,
// ExtTextOut and GetTextExtent take the count as given.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
// options: ETO_OPAQUE fills rect with the background colour first;
// ETO_CLIPPED clips the text to rect. dx, when given, holds the distance
// from each character's origin to the next's (count values).
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                UINT count, LPINT dx);

UINT SetTextAlign(HDC dc, UINT align);   // returns the previous alignment
UINT GetTextAlign(HDC dc);
// Extra pixels after every character; returns the previous value.
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
// breakExtra pixels spread over the next breakCount break characters
// (spaces) of each TextOut; 0, 0 ends it. Returns 1.
int SetTextJustification(HDC dc, int breakExtra, int breakCount);

// Width (low word) and height (high word) of the text in the selected
// font, with character extra and justification applied.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);

// Draws (or with DT_CALCRECT, measures) text in rect; returns the height
// of the text drawn, 0 on failure. "&x" underlines x and "&&" is a
// literal "&" unless DT_NOPREFIX. Tabs expand to every 8 average character
// widths, or to the count in bits 8-15 of format with DT_TABSTOP.
int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);

// Draws text dimmed, as disabled text is drawn: through an off-screen
// monochrome image, with the brush (a brush of the DC's text colour when
// 0) showing through a 50 % pattern. Without outputProc, data is the text (count
// characters, or up to its zero when count is 0); with outputProc, the
// procedure draws into the memory DC it is given. cx, cy of 0 are the
// text's extent.
typedef BOOL (CALLBACK* GRAYSTRINGPROC)(HDC dc, LPARAM data, int count);
BOOL GrayString(HDC dc, HBRUSH brush, GRAYSTRINGPROC outputProc, LPARAM data, int count,
                int x, int y, int width, int height);
