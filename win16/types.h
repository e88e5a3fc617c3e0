// types.h -- the basic types, macros and small structures of the Win16
// interface that the stand-in offers to the program.
//
// The program is a native 64-bit build. Integer widths follow Win16 where a
// value crosses into a 16-bit field (handles, WPARAM, WORD, UINT); values
// that carry a pointer are pointer-wide (LPARAM, LRESULT, FARPROC). `int`
// arguments and structure fields are native ints: Win16 code never relied
// on their width beyond 16 bits, and the program stores nothing through
// these structures (stored layouts are always written byte by byte).
#pragma once

#include <cstddef>
#include <cstdint>

#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define _export
#define EXPORT

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t UINT;
typedef int16_t SHORT;
typedef uint16_t ATOM;
typedef DWORD COLORREF;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* PSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef int* LPINT;
typedef LONG* LPLONG;

typedef uint16_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

// Every handle is a 16-bit number from the one shared space of
// win16/standin/handles.h; 0 is no handle.
typedef uint16_t HANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HTASK;
typedef HANDLE HRSRC;
typedef HANDLE HWND;
typedef HANDLE HDC;
typedef HANDLE HMENU;
typedef HANDLE HACCEL;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HGDIOBJ;
typedef HANDLE HPEN;
typedef HANDLE HBRUSH;
typedef HANDLE HFONT;
typedef HANDLE HBITMAP;
typedef HANDLE HRGN;
typedef HANDLE HPALETTE;
typedef HANDLE HMETAFILE;
typedef HANDLE HDRVR;
typedef HANDLE HDROP;
typedef int HFILE;

#define HFILE_ERROR ((HFILE)-1)

// A generic exported procedure. Callers cast it to the procedure type that
// the call they pass it to expects, as Win16 programs do.
typedef LRESULT (*FARPROC)();

#define LOBYTE(w) ((BYTE)((WORD)(w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi)) << 8)))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))

struct POINT {
    int x;
    int y;
};
typedef POINT* LPPOINT;

struct SIZE {
    int cx;
    int cy;
};
typedef SIZE* LPSIZE;

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// MAKEPOINT of Win16: a point packed in a 32-bit value, x low, y high, each
// a signed 16-bit number.
inline POINT MAKEPOINT(LPARAM l) {
    POINT p;
    p.x = (int16_t)LOWORD(l);
    p.y = (int16_t)HIWORD(l);
    return p;
}
