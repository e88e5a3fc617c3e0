// menu.h -- menus, pop-up menus and accelerators.
#pragma once

#include "win16/types.h"

#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008

HMENU CreateMenu();
HMENU CreatePopupMenu();
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU LoadMenuIndirect(const void* menuTemplate);
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
HMENU GetSubMenu(HMENU menu, int position);
HMENU GetSystemMenu(HWND window, BOOL revert);
// `item` is a command id, or the HMENU of a pop-up with MF_POPUP; `content`
// is the text (MF_STRING), the item data (MF_OWNERDRAW) or an HBITMAP.
BOOL AppendMenu(HMENU menu, UINT flags, UINT item, LPCSTR content);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR content);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR content);
BOOL ChangeMenu(HMENU menu, UINT command, LPCSTR content, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL DestroyMenu(HMENU menu);
BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags);  // previous state, or -1
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags); // previous state, or -1
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
DWORD GetMenuCheckMarkDimensions();
void DrawMenuBar(HWND window);
BOOL HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT flags);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    LPCRECT reservedRect);
BOOL IsMenu(HMENU menu);

// Accelerator flags (the Win16 resource entry's fFlags)
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
int TranslateAccelerator(HWND window, HACCEL accelerators, LPMSG msg);
