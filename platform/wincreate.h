// wincreate.h -- making a program window from its 'WIND' resource, and the
// small window, mouse and region services the window manager and the
// drawing layer use.
//
// 'WIND', as the resource manager leaves it (native order, scaled):
//
//   offset  size  field
//   0       8     client rectangle {left, top, right, bottom}
//   8       2     procID
//   10      1     visible       11  pad
//   12      1     go-away       13  pad
//   14      4     reference value: the window type (window long 0)
//                   low word: 0 document, 8 zoomable document,
//                             1 dialog-style (centred), 5 modal
//                   high word: bit 0 own vertical bar, bit 1 horizontal
//   18      ...   title, NUL-terminated
//
// Ordinary windows are MDI children of class MvtxChildClass, cascaded
// from the front window or placed where the user left them; dialog-style
// windows are windows of class MvtxDialogClass centred over the MDI
// client. The window manager (wintable.h) owns them once made.
#pragma once

#include <cstdint>

#include "win16/win16.h"

constexpr int32_t kWindOffsetRect = 0;
constexpr int32_t kWindOffsetType = 14;
constexpr int32_t kWindOffsetTitle = 18;
constexpr int16_t kDialogStyleWindowType = 1;
constexpr DWORD kDialogClassStyleBit = 0x0080;

extern const char kChildClassName[];   // "MvtxChildClass"
extern const char kDialogClassName[];  // "MvtxDialogClass"

// The WindowKind being opened (its saved placement is used); -1 otherwise.
extern int16_t OpeningKind;

// The window of 'WIND' resId, or 0. A missing 'WIND' shows Alert 200 and
// makes no window; the program carries on.
HWND GetNewWindow(int16_t resId);
// A client rectangle to the window rectangle around it.
void AdjustFrameRect(RECT* rect, bool dialogFrame);
// The current port's window's in-place "EDIT" control (id 0x4000, hidden),
// with the data font and a caret of width 0 and the rectangle's height - 4.
HWND NewEditCaretWindow(const RECT* rect);
// The active MvtxDialogClass window, else the MDI client's active child,
// else 0.
HWND FrontWindow();
bool IsDialogStyleWindow(HWND hwnd);
// False as soon as a button-up waits in the queue; otherwise whether the
// primary mouse button is down.
bool StillDown();
// The cursor in the client coordinates of the current port's window.
void GetMouse(POINT* point);
// Waits without yielding until the tick count has advanced by ms.
void Delay(int32_t milliseconds, DWORD* finalTicks);
// A null region, or the placeholder box (1, 1, 1, 1).
bool EmptyRgn(HRGN rgn);
int GetCtlMin(HWND scrollBar);
int GetCtlMax(HWND scrollBar);
// The window rectangle in its parent's client coordinates.
void GetWindowBounds(HWND hwnd, RECT* rect);
inline void GetChildBounds(HWND hwnd, RECT* rect) { GetWindowBounds(hwnd, rect); }
void ScreenToParentRect(HWND hwnd, RECT* rect);
void MoveWindowTo(HWND hwnd, int x, int y);
// The next sibling that is not the edit control; 0 at the end.
HWND NextSiblingWindow(HWND hwnd);
// WS_DISABLED set or cleared in the style only: no WM_ENABLE, no repaint.
void SetDisabledStyle(HWND hwnd, bool disabled);
