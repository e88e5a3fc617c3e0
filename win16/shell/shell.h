// shell.h -- SHELL: files dropped on a window.
//
// A window that calls DragAcceptFiles(window, TRUE) gets WS_EX_ACCEPTFILES;
// files dropped on it, or on any of its children that does not accept
// files itself, arrive as a posted WM_DROPFILES whose wParam is an HDROP
// (a handle of the shared space). The receiver reads the names with
// DragQueryFile and the point with DragQueryPoint, and frees the handle
// with DragFinish. Names are Windows-1252 Linux paths.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

typedef HANDLE HDROP;

void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFF: the number of files. buffer null: the length of name
// `index` (without its NUL). Otherwise copies at most size - 1 characters
// and a NUL, and answers the characters copied; 0 for a bad handle or index.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The drop point in the receiver's client coordinates; TRUE when it lies
// in the client area.
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
void DragFinish(HDROP drop);

// --- stand-in controls ------------------------------------------------------
// Turns every drop the screen has reported into WM_DROPFILES (meant for
// USER's message retrieval; see drop.cpp).
void DeliverScreenDrops();
// Drops files at a desktop point as the screen's drop would: TRUE when a
// window accepting files is there and the message was posted.
BOOL DropFilesAt(const std::vector<std::string>& win1252Paths, int x, int y);
