// viewer.h -- what the parts of the help engine share (not for the
// program): the topic layout, the help window and the Search dialog.
#pragma once

#include <string>
#include <vector>

#include "win16/help/help.h"
#include "win16/help/helpfile.h"

// --- layout (topiclayout.cpp) ------------------------------------------------
enum HelpFontKind : uint8_t {
    kHelpBodyFont,
    kHelpBodyLinkFont,
    kHelpHeadingFont,
    kHelpHeadingLinkFont,
    kHelpTitleFont,
    kHelpFontCount,
};

// One run of text on one line, in the coordinates of the whole laid-out
// topic (the pane scrolls over them).
struct HelpPiece {
    RECT rect;
    HelpFontKind font;
    std::string text;
    int link = -1;     // the link's number in the topic, -1 for plain text
    int target = -1;   // Link: the topic it leads to
};

struct HelpLayout {
    std::vector<HelpPiece> pieces;
    int height = 0;      // of the whole text, margins included
    int linkCount = 0;
};

// The viewer's fonts, made on first use and kept until released (when the
// help window closes).
HFONT GetHelpFont(HelpFontKind kind);
void ReleaseHelpFonts();

// Lays the topic's blocks out in lines of `width` pixels, words wrapped.
HelpLayout LayOutHelpTopic(HDC dc, const HelpTopic& topic, int width);

// --- the help window (viewer.cpp) ------------------------------------------
// Shows topic `topic` of `file` (read from `path`), opening the window when
// it is not open. A file from another path, or of another shape, empties
// the Back list.
void ShowHelpTopic(const HelpFile& file, const std::string& path, int topic);
void CloseHelpViewer();
HWND GetHelpViewerWindow();

// --- the Search dialog (search.cpp) --------------------------------------------
enum class HelpSearchStart : uint8_t { KeywordOnly, TopicsListed };
// Runs the Search dialog over the file's keywords with `key` typed in;
// TopicsListed shows the topics of `key` at once. The topic chosen, or -1.
int RunHelpSearch(HWND owner, const HelpFile& file, const char* key, HelpSearchStart start);
