// homewindows.h -- the windows a session starts from: the Command Centre
// (kind 0), the new data file interview (kind 36) and its chart preview
// (kind 38), and how their handlers join the handler table.
#pragma once

#include "app/handlers.h"
#include "platform/wintable.h"
#include "win16/win16.h"

// Puts the handlers of the three kinds into the handler table and the
// Command Centre's entry into Modules. An entry that is already filled (a
// test's own handler) is left as it is.
void InstallHomeWindows();

// The Command Centre's Open handler, also called to switch centres once
// CurrentCentre has changed.
void OpenCommandCentre();
void InstallCommandCentreHandlers();
// 0 while the Command Centre opens or switches centres: it paints nothing
// until the switch is complete.
extern uint8_t CommandCentreDrawing;

// The program's bitmap "PICT<pictId>" at its own size in the middle of
// `item`, as DrawPictButtonPlain and TrackPictButtonPlain take a
// rectangle (right and bottom included), so that it is never stretched;
// `item` itself when the bitmap is missing.
RECT BitmapRectIn(const RECT& item, int16_t pictId);

// The dark cyan of the Command Centre's title panel and the interview's
// welcome heading.
constexpr COLORREF kPanelColour = RGB(0, 64, 64);

// The current window's list 9 (its main list); null when it has none.
ListEntry* CurrentMainList();
// Fills the rectangle of the current port with a solid colour.
void FillRectColour(const RECT& r, COLORREF colour);
// The chosen row's highlight: the fill colour of selections in colour,
// inverted in black and white.
void HighlightRow(const RECT& r);
// The ScrollRows of a list of `visible` fixed rows: after a scroll by n
// rows (old top minus new top) paints the rows the scroll exposed,
// through paint(first row, number of rows).
void PaintExposedRows(int16_t n, int16_t visible, void (*paint)(int16_t first, int16_t count));

// Puts f into (slot, kind) unless that entry already holds a handler.
template <typename Function>
void FillHandler(HandlerSlot slot, int16_t kind, Function f) {
    KindHandler& entry = HandlerTable[slot][kind];
    if (entry.none == nullptr) entry = KindHandler(f);
}
