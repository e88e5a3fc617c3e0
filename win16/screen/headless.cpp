// headless.cpp -- the screen without a display, for tests.
//
// The desktop lives only in memory (screen.cpp owns it); input is what
// the test pushes. Waiting never blocks: it moves the virtual clock on by
// a poll's millisecond, so a loop that waits for input or time ends. The
// clipboard is a string in memory. Nothing on the machine is touched.
#include <string>

#include "win16/kernel/system.h"
#include "win16/screen/backend.h"

namespace {

std::string gClipboard;

bool OpenHeadless(int* width, int* height) {
    gClipboard.clear();
    return true;
}

void CloseHeadless() {
    gClipboard.clear();
}

void PresentHeadless(cairo_surface_t* surface, const RECT& dirty) {
}

void PumpHeadless(DWORD timeoutMs) {
    if (timeoutMs != 0)
        TickOnPoll();
}

std::string GetHeadlessClipboard() {
    return gClipboard;
}

void SetHeadlessClipboard(const std::string& win1252) {
    gClipboard = win1252;
}

}  // namespace

extern const ScreenProcs kHeadlessScreenProcs = {
    "headless",      OpenHeadless,         CloseHeadless,       PresentHeadless,
    PumpHeadless,    GetHeadlessClipboard, SetHeadlessClipboard,
};
