// topiclayout.cpp -- laying a help topic out in lines, and the viewer's
// fonts.
//
// Each block starts a new line; its spans are split into words (a word
// keeps the spaces after it) and words fill each line up to the width. A
// word wider than the line stands on a line of its own and is clipped by
// the pane. Consecutive words of one span on one line make one piece, so a
// link is one rectangle per line it covers. Headings are bold and larger,
// with room above them; links are the block's font underlined (their green
// is the painter's).
#include <cassert>

#include "win16/gdi/gdi.h"
#include "win16/help/viewer.h"

namespace {

constexpr int kMargin = 8;
constexpr int kParagraphGap = 6;
constexpr int kHeadingGapAbove = 8;

struct FontShape {
    int height;
    int weight;
    BYTE underline;
};
const FontShape kFontShapes[kHelpFontCount] = {
    {-13, FW_NORMAL, 0},  // body
    {-13, FW_NORMAL, 1},  // body link
    {-16, FW_BOLD, 0},    // heading
    {-16, FW_BOLD, 1},    // heading link
    {-16, FW_BOLD, 0},    // title
};

struct LineState {
    int x = kMargin;
    int top = 0;
    int height = 0;
    size_t firstPiece = 0;   // pieces of the line being filled start here
};

int FontHeight(HDC dc, HelpFontKind kind) {
    HGDIOBJ old = SelectObject(dc, GetHelpFont(kind));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    return tm.tmHeight + tm.tmExternalLeading;
}

int WordWidth(HDC dc, HelpFontKind kind, const std::string& word) {
    HGDIOBJ old = SelectObject(dc, GetHelpFont(kind));
    int width = LOWORD(GetTextExtent(dc, word.data(), (int)word.size()));
    SelectObject(dc, old);
    return width;
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        end = end == std::string::npos ? text.size() : text.find_first_not_of(' ', end);
        if (end == std::string::npos) end = text.size();
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

void EndLine(HelpLayout* layout, LineState* line, int lineHeight) {
    line->top += line->height ? line->height : lineHeight;
    line->x = kMargin;
    line->height = 0;
    line->firstPiece = layout->pieces.size();
}

void PlaceWord(HDC dc, HelpLayout* layout, LineState* line, const std::string& word, HelpFontKind font,
               int link, int target, int width, int lineHeight) {
    int w = WordWidth(dc, font, word);
    if (line->x > kMargin && line->x + w > width - kMargin) EndLine(layout, line, lineHeight);
    bool joins = layout->pieces.size() > line->firstPiece && layout->pieces.back().link == link &&
                 layout->pieces.back().font == font && layout->pieces.back().rect.right == line->x;
    if (joins) {
        layout->pieces.back().text += word;
        layout->pieces.back().rect.right += w;
    } else {
        HelpPiece piece;
        piece.rect = {line->x, line->top, line->x + w, line->top + lineHeight};
        piece.font = font;
        piece.text = word;
        piece.link = link;
        piece.target = target;
        layout->pieces.push_back(piece);
    }
    line->x += w;
    if (lineHeight > line->height) line->height = lineHeight;
}

void LayOutBlock(HDC dc, const HelpBlock& block, int width, HelpLayout* layout, LineState* line) {
    bool heading = block.kind == HelpBlockKind::Heading;
    HelpFontKind plain = heading ? kHelpHeadingFont : kHelpBodyFont;
    HelpFontKind linked = heading ? kHelpHeadingLinkFont : kHelpBodyLinkFont;
    int lineHeight = FontHeight(dc, plain);
    if (heading && line->top > kMargin) line->top += kHeadingGapAbove;
    for (const HelpSpan& span : block.spans) {
        bool isLink = span.kind == HelpSpanKind::Link;
        int link = isLink ? layout->linkCount++ : -1;
        for (const std::string& word : SplitWords(span.text)) {
            PlaceWord(dc, layout, line, word, isLink ? linked : plain, link, isLink ? span.target : -1, width,
                      lineHeight);
        }
    }
    EndLine(layout, line, lineHeight);
    line->top += kParagraphGap;
    line->firstPiece = layout->pieces.size();
}

}  // namespace

static HFONT fonts[kHelpFontCount] = {};

HFONT GetHelpFont(HelpFontKind kind) {
    assert(kind < kHelpFontCount);
    if (!fonts[kind]) {
        const FontShape& f = kFontShapes[kind];
        fonts[kind] = CreateFont(f.height, 0, 0, 0, f.weight, 0, f.underline, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Helv");
    }
    return fonts[kind];
}

void ReleaseHelpFonts() {
    for (HFONT& f : fonts) {
        if (f) DeleteObject(f);
        f = 0;
    }
}

HelpLayout LayOutHelpTopic(HDC dc, const HelpTopic& topic, int width) {
    HelpLayout layout;
    LineState line;
    line.top = kMargin;
    for (const HelpBlock& block : topic.blocks) LayOutBlock(dc, block, width, &layout, &line);
    layout.height = line.top + kMargin;
    return layout;
}
