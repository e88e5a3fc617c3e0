// resource.h -- KERNEL access to the program's own resources.
//
// The program's resource script (resources/morvntx/*.rc) is compiled at
// build time into tables linked into the program (win16/kernel/progres.h
// has their form). These calls read those tables; menus, accelerators and
// dialog templates are the Win16 binary resource formats, which USER parses
// when it loads them.
#pragma once

#include "win16/types.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// 0 when the string is missing (the buffer is then left untouched);
// otherwise the count of characters copied, cut to size - 1.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
void* LockResource(HGLOBAL resource);
BOOL UnlockResource(HGLOBAL resource);
BOOL FreeResource(HGLOBAL resource);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
