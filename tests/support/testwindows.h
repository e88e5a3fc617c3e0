// testwindows.h -- what the tests of program windows share: the window
// classes of a test program and a resource file compiled from a test's
// own resource text.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/resource.h"
#include "platform/wincreate.h"
#include "tools/reslib/rescompile.h"
#include "win16/win16.h"

namespace testwindows {

// Registers the test program's frame class and the classes of its
// document windows and dialog-style windows, with the program's 8 extra
// window bytes; a null dialog procedure leaves the dialog class out.
inline void RegisterTestClasses(const char* frameClass, WNDPROC frame, WNDPROC child, WNDPROC dialog) {
    WNDCLASS wc{};
    wc.lpfnWndProc = frame;
    wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = frameClass;
    RegisterClass(&wc);
    wc.lpfnWndProc = child;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kChildClassName;
    wc.cbWndExtra = 8;
    RegisterClass(&wc);
    if (dialog == nullptr) return;
    wc.lpfnWndProc = dialog;
    wc.lpszClassName = kDialogClassName;
    RegisterClass(&wc);
}

// Compiles resource text into `fileName` (relative to the test's folder,
// so that no path grows with the build's) and opens it. Answers the
// compiler's errors, or why the file could not be opened; empty when open.
inline std::string OpenCompiledResources(const std::string& text, const std::string& fileName) {
    std::string errors;
    std::vector<uint8_t> image = CompileResText(text, &errors);
    if (!errors.empty()) return errors;
    {
        std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        if (!out) return "cannot write " + fileName;
    }
    return OpenResFile(fileName.c_str()) >= 0 ? std::string() : "cannot open " + fileName;
}

}  // namespace testwindows
