// backend.h -- what a screen back end provides and what screen.cpp gives
// it back (internal to win16/screen).
//
// screen.cpp owns the surface, the event queue and the dirty rectangle;
// a back end only moves pixels out and events in.
#pragma once

#include <string>

#include "win16/screen/screen.h"

struct ScreenProcs {
    const char* name;
    // Starts the back end for a desktop of about width x height; it may
    // answer a smaller size (the SDL window on a small display). False
    // when it cannot start (no display).
    bool (*Open)(int* width, int* height);
    void (*Close)();
    // Shows `dirty` of `surface` (the whole surface after a resize).
    void (*Present)(cairo_surface_t* surface, const RECT& dirty);
    // Moves waiting input into the queue; waits up to timeoutMs for some
    // when timeoutMs is not 0.
    void (*Pump)(DWORD timeoutMs);
    std::string (*GetClipboard)();
    void (*SetClipboard)(const std::string& win1252);
    // Starts the short beep and returns at once; false when the back end
    // has no sound to make it with (no audio device opened).
    bool (*Beep)();
};

extern const ScreenProcs kHeadlessScreenProcs;
extern const ScreenProcs kSdlScreenProcs;

// True while a script feeds the headless screen (headless.cpp).
bool HeadlessHasScript();

// For the back ends: queue an event (its time is stamped here). A Resize
// right behind another replaces it, so a drag of the window frame gives
// one new surface, not dozens.
void QueueScreenEvent(const ScreenEvent& event);
