// headless.cpp -- the screen without a display, for tests and for a
// program run where there is nothing to show it on.
//
// The desktop lives only in memory (screen.cpp owns it); input is what
// the test pushes. While a script feeds it, waiting never blocks: it moves
// the virtual clock on by a poll's millisecond, so a loop that waits for
// input or time ends. Fed by nobody, waiting sleeps for the time asked,
// so an idle program costs nothing and runs until a signal ends it. The
// clipboard is a string in memory; beeps are counted, not heard. Nothing
// on the machine is touched.
#include <time.h>

#include <cerrno>
#include <string>

#include "win16/kernel/system.h"
#include "win16/screen/backend.h"

namespace {

std::string gClipboard;
HeadlessInput gInput = HeadlessInput::Script;
HeadlessAudio gAudio = HeadlessAudio::Present;
unsigned gBeeps = 0;

bool OpenHeadless(int* width, int* height) {
    gClipboard.clear();
    gAudio = HeadlessAudio::Present;
    gBeeps = 0;
    return true;
}

void CloseHeadless() {
    gClipboard.clear();
}

void PresentHeadless(cairo_surface_t* surface, const RECT& dirty) {
}

// Sleeps the whole time unless a signal cuts it short.
void SleepFor(DWORD ms) {
    struct timespec left = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void PumpHeadless(DWORD timeoutMs) {
    if (timeoutMs == 0)
        return;
    if (gInput == HeadlessInput::Nobody)
        SleepFor(timeoutMs);
    else
        TickOnPoll();
}

std::string GetHeadlessClipboard() {
    return gClipboard;
}

void SetHeadlessClipboard(const std::string& win1252) {
    gClipboard = win1252;
}

bool BeepHeadless() {
    if (gAudio == HeadlessAudio::Absent)
        return false;
    gBeeps++;
    return true;
}

}  // namespace

extern const ScreenProcs kHeadlessScreenProcs = {
    "headless",      OpenHeadless,         CloseHeadless,        PresentHeadless,
    PumpHeadless,    GetHeadlessClipboard, SetHeadlessClipboard, BeepHeadless,
};

bool HeadlessHasScript() {
    return gInput == HeadlessInput::Script;
}

void SetHeadlessInput(HeadlessInput input) {
    gInput = input;
}

void SetHeadlessAudio(HeadlessAudio audio) {
    gAudio = audio;
}

unsigned GetHeadlessBeepCount() {
    return gBeeps;
}
