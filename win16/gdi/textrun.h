// textrun.h -- one line of text laid out in device pixels (internal to
// the text code: text.cpp draws it, drawtext.cpp measures with it).
#pragma once

#include <vector>

#include "win16/types.h"

struct DC;
struct RealFont;

struct TextRun {
    const RealFont* font;
    bool underline;
    bool strikeOut;
    // origins[i]: device x of character i from the run's start;
    // origins[count] is the run's whole width. Character extra and
    // justification (or the caller's dx) are in it.
    std::vector<int> origins;
    int height;   // the cell: tmHeight in device pixels
    int ascent;
};

// Lays out count characters of text in the DC's font. dx (logical units,
// count values) replaces the advances when given, as ExtTextOut's lpDx.
void LayOutTextRun(const DC* dc, const char* text, int count, const int* dx, TextRun* run);
