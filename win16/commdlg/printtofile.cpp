// printtofile.cpp -- the file name of a print job sent to a port that
// names no file, as printing to FILE: asks for it.
//
// The question is the Save As dialog titled "Print To File", listing PDF
// files and adding the extension PDF to a name typed without one. An
// existing file is replaced only after the person agrees, and the
// program's current folder stays where it was, because a print job must
// not move it. The dialog answers a Windows-1252 path; GDI writes the file
// with the Linux call, so the answer is handed back in UTF-8.
#include <string>

#include "win16/commdlg/commdlg.h"
#include "win16/kernel/dosname.h"
#include "win16/user/user.h"

namespace {

const char kTitle[] = "Print To File";
const char kFilter[] = "PDF Files (*.PDF)\0*.PDF\0";
const char kTooLong[] = "The file name is too long.\nThe document was not printed.";

}  // namespace

BOOL GetPrintToFileName(LPCSTR documentName, LPSTR path, int size) {
    (void)documentName;  // the question is the same for every document
    if (path == nullptr || size <= 0) return FALSE;
    char file[1024] = {};
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(OPENFILENAME);
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = kTitle;
    ofn.lpstrDefExt = "PDF";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    if (!GetSaveFileName(&ofn)) return FALSE;
    std::string linuxPath = Utf8FromWin1252String(file);
    if (linuxPath.size() + 1 > static_cast<size_t>(size)) {
        MessageBox(ofn.hwndOwner, kTooLong, kTitle, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    linuxPath.copy(path, linuxPath.size());
    path[linuxPath.size()] = '\0';
    return TRUE;
}
