// commdlg.h -- COMMDLG: the Open and Save As dialogs, and the printer
// dialogs that GDI asks for.
//
// GetOpenFileName and GetSaveFileName keep Windows 3.1's OPENFILENAME, its
// OFN_ flags and its extended error codes. The dialog is our own, in the
// Windows 3.1 layout, listing the real file system. Paths in and out are
// Windows-1252 text; the names handed back are the Linux paths ("/" as the
// separator), which the _l calls take as they stand (OpenFile too, while
// the path fits its 128 bytes).
#pragma once

#include "win16/types.h"

typedef UINT (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// Pointer fields hold native pointers; lStructSize is sizeof(OPENFILENAME).
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;        // pairs of description, pattern(s) ("*.DAT;*.TXT"), then ""
    LPSTR lpstrCustomFilter;   // not kept (a custom filter is not offered)
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;        // 1-based; answers the type chosen
    LPSTR lpstrFile;           // in: initial name; out: the full path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;      // out: the name without its folder (may be null)
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;         // null: "Open" or "Save As"
    DWORD Flags;
    UINT nFileOffset;          // out: where the name starts in lpstrFile
    UINT nFileExtension;       // out: where its extension starts (after the ".")
    LPCSTR lpstrDefExt;        // added when the typed name has no extension
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef OPENFILENAME* LPOPENFILENAME;

#define OFN_READONLY 0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY 0x00000004L
#define OFN_NOCHANGEDIR 0x00000008L
#define OFN_SHOWHELP 0x00000010L
#define OFN_ENABLEHOOK 0x00000020L
#define OFN_ENABLETEMPLATE 0x00000040L
#define OFN_ENABLETEMPLATEHANDLE 0x00000080L
#define OFN_NOVALIDATE 0x00000100L
#define OFN_ALLOWMULTISELECT 0x00000200L
#define OFN_EXTENSIONDIFFERENT 0x00000400L
#define OFN_PATHMUSTEXIST 0x00000800L
#define OFN_FILEMUSTEXIST 0x00001000L
#define OFN_CREATEPROMPT 0x00002000L
#define OFN_SHAREAWARE 0x00004000L
#define OFN_NOREADONLYRETURN 0x00008000L
#define OFN_NOTESTFILECREATE 0x00010000L

// TRUE when the person chose a file; FALSE on Cancel or failure, with
// CommDlgExtendedError telling which (0 for Cancel).
BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// The error of the last GetOpenFileName or GetSaveFileName (0 after a
// success or a Cancel).
DWORD CommDlgExtendedError();

// --- control ids of the dialog, for tests that drive it ----------------------
#define FILEDLG_NAME_EDIT 0x480     // "File Name:"
#define FILEDLG_FILE_LIST 0x460     // the files of the current folder
#define FILEDLG_FOLDER_LIST 0x461   // the folders: the path, then the subfolders
#define FILEDLG_FOLDER_TEXT 0x440   // the current folder
#define FILEDLG_TYPE_COMBO 0x470    // "List Files of Type:"
#define FILEDLG_DRIVE_COMBO 0x471   // "Drives:": "/" and the home folder

// --- the printer dialogs ------------------------------------------------------
// Gives GDI the dialogs it cannot draw itself: the printer driver's set-up
// dialog (paper, orientation, copies) behind DEVICEMODE and ExtDeviceMode,
// and the file name asked for when a job prints to a port that names no
// file. Called once at start-up, before the first printer is set up.
void InstallCommonDialogHooks();

// Asks for the file a print job goes to with the Save As dialog titled
// "Print To File" (PDF files, default extension PDF). TRUE with the Linux
// path (UTF-8, ready for open) in `path`; FALSE when the person cancels or
// the path does not fit in `size` bytes.
BOOL GetPrintToFileName(LPCSTR documentName, LPSTR path, int size);

// Control ids of the printer set-up dialog, for tests that drive it.
#define PRINTSETUP_PAPER_COMBO 0x470   // "Paper Size:"
#define PRINTSETUP_PORTRAIT 0x420      // "Orientation": Portrait
#define PRINTSETUP_LANDSCAPE 0x421     //                Landscape
#define PRINTSETUP_COPIES_EDIT 0x482   // "Copies:"
