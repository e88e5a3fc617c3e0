// userint.h -- what the window manager's own files share (window.cpp,
// winpos.cpp, queue.cpp, input.cpp, focus.cpp, paint.cpp, nonclient.cpp
// and the rest). The other USER files use window.h only.
#pragma once

#include "win16/gdi/dc.h"
#include "win16/user/window.h"

// wndclass.cpp
bool NamesEqual(const char* a, const char* b);  // ASCII, without case
ATOM AddUserAtom(const char* name);
void ResetClassesForTest();

// window.cpp
bool ClassInUse(const WindowClass* c);
// Every window below `root` (not root), parents before children.
void CollectDescendants(const Window* root, std::vector<HWND>* out);
// The top-level windows, topmost first.
const std::vector<HWND>& TopLevelWindows();
void ResetWindowsForTest();

// winpos.cpp
// The part of the screen that w may draw on: its window rectangle (or its
// client rectangle for VisibleArea::Client), cut by its parents' client
// areas and by the windows above it; children removed when clipChildren.
enum class VisibleArea : uint8_t { Window, Client };
void ComputeVisibleRegion(const Window* w, VisibleArea area, bool clipChildren, Region* screen);
void ShowFirstTime(Window* w);
void SendSizeAndMove(Window* w);
void CalcClientRect(Window* w);  // WM_NCCALCSIZE
// After the desktop changed size: maximised top-level windows fill it
// again, and where it shrank every other top-level window (hidden and
// minimised ones too, and the restored places of all) is moved back
// inside it.
void FitWindowsToDesktop();

// paint.cpp
// Adds a screen region to the update regions of every window it shows.
void InvalidateScreenRegion(const Region& screen, bool erase);
// The same for w and the windows inside it only; each window's share
// reaching beyond its client area owes its frame as well.
void InvalidateScreenIn(Window* w, const Region& screen, bool erase);
void AddUpdate(Window* w, const Region& client, bool erase, bool frame);
// The first window that owes a WM_PAINT (parents before children), or 0.
HWND FindWindowToPaint(HWND filter);
void EraseNow(Window* w);
void ForgetWindowDcs(Window* w);
void ResetPaintForTest();
void MoveWindowDcs();
void StartWindowDcs();

// queue.cpp
bool QueueBusy();  // anything but paint waiting
// Draws the frame of `window` in the other activation state (the caption
// flashes) and draws it back after `ms`, at the first poll of the queue
// after then; a second flash before that restarts the time.
void FlashFrameFor(HWND window, DWORD ms);
void RemoveMessagesOf(HWND hwnd);
void ResetQueueForTest();
extern int gInSendMessage;

// input.cpp
// Takes raw input from the screen into USER's input queue; updates the
// asynchronous key and button state as it goes.
void DrainScreenInput();
// The window below `through` at a screen point, for a window that answers
// WM_NCHITTEST with HTTRANSPARENT (winpos.cpp); 0 when there is none.
HWND WindowBeneath(HWND through, POINT point);
// The first input message that matches, converted (hardware events become
// messages as they are taken, so focus and capture at that moment decide).
bool TakeInputMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
bool InputWaiting();
void ResetInputForTest();
void NoteMessageTaken(const MSG& msg);
void SetCursorForMessage(HWND hwnd, int hitTest, UINT message);

// focus.cpp
void FocusWindowDestroyed(Window* w);
void ActivateOnShow(Window* w);
void ActivateOther(Window* gone);
void ResetFocusForTest();

// nonclient.cpp
LRESULT NonClientCalcSize(Window* w, BOOL calcValid, LPARAM lParam);
LRESULT NonClientHitTest(Window* w, POINT screen);
void NonClientPaint(Window* w, bool active);
LRESULT NonClientButtonDown(Window* w, int hitTest, LPARAM lParam);
LRESULT NonClientButtonDblClk(Window* w, int hitTest, LPARAM lParam);
LRESULT SystemCommand(Window* w, WPARAM command, LPARAM lParam);
bool WindowIsActiveLooking(const Window* w);
void GetMinMaxInfo(Window* w, MINMAXINFO* info);

// caret.cpp
void CaretWindowDestroyed(HWND hwnd);
void HideCaretForPaint(HWND hwnd);
void ShowCaretAfterPaint(HWND hwnd);
void ResetCaretForTest();

// clipboard.cpp
void ResetClipboardForTest();

// cursor.cpp
void ResetCursorForTest();
HCURSOR SystemCursor(LPCSTR id);

// defwnd.cpp
LRESULT DesktopProc(HWND, UINT, WPARAM, LPARAM);
void ResetSystemBrushesForTest();

// queue.cpp / input.cpp / caret.cpp, more
void NoteBeginPaint();
void PostTranslated(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void BlinkCaret();
