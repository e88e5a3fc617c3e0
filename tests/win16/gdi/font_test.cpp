// Fonts: the catalogue of face names, LOGFONT heights, styles, metrics,
// stock fonts, GetObject and EnumFonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/win16/gdi/text_canvas.h"
#include "win16/gdi/catalogue.h"
#include "win16/gdi/font.h"
#include "win16/standin/faults.h"

namespace {

HFONT MakeFont(int height, const char* face, BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE,
               int weight = FW_NORMAL, BYTE italic = 0) {
    return CreateFont(height, 0, 0, 0, weight, italic, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchAndFamily, face);
}

// Metrics and the face of a font, read through a DC.
struct FontFacts {
    TEXTMETRIC tm;
    char face[LF_FACESIZE];
    int widths[256];
};

FontFacts FactsOf(HFONT font) {
    FontFacts f;
    memset(&f, 0xB0, sizeof f);
    HDC dc = CreateCompatibleDC(0);
    HFONT old = (HFONT)SelectObject(dc, font);
    EXPECT_TRUE(GetTextMetrics(dc, &f.tm));
    GetTextFace(dc, LF_FACESIZE, f.face);
    EXPECT_TRUE(GetCharWidth(dc, 0, 255, f.widths));
    SelectObject(dc, old);
    DeleteDC(dc);
    return f;
}

// The facts of a font made for the question, which is then deleted.
FontFacts FactsOfNew(HFONT font) {
    FontFacts f = FactsOf(font);
    DeleteObject(font);
    return f;
}

bool SameMetrics(const FontFacts& a, const FontFacts& b) {
    return memcmp(&a.tm, &b.tm, sizeof a.tm) == 0 && memcmp(a.widths, b.widths, sizeof a.widths) == 0;
}

TEST(FontCatalogue, EveryFontFileIsPresent) {
    char message[256] = "untouched";
    EXPECT_TRUE(CheckFontFiles(message, sizeof message));
    EXPECT_STREQ(message, "untouched");
}

// Each name the program may ask for draws with one of three font files;
// a name outside the catalogue falls back by its pitch and family.
TEST(FontCatalogue, FaceNamesMapOntoTheirFamilies) {
    struct FaceCase {
        const char* asked;
        BYTE pitchAndFamily;
        const char* reported;   // GetTextFace
        const char* sameAs;     // a face with the very same metrics
        const char* why;
    };
    const FaceCase kCases[] = {
        {"System", 0, "System", "Arial", "System is the sans family"},
        {"Helv", 0, "Helv", "Arial", "Helv too"},
        {"MS Sans Serif", 0, "MS Sans Serif", "Arial", "and MS Sans Serif"},
        {"Geneva", 0, "Geneva", "Arial", "an alias from older files"},
        {"chicago", 0, "Chicago", "Arial", "names are matched without case"},
        {"Tms Rmn", 0, "Tms Rmn", "Times New Roman", "Tms Rmn is the serif family"},
        {"Courier", 0, "Courier", "Courier New", "Courier is the mono family"},
        {"Wingdings", FF_ROMAN, "Times New Roman", "Times New Roman", "unknown roman face"},
        {"Fixedsys", FIXED_PITCH, "Courier New", "Courier New", "unknown fixed-pitch face"},
        {"", FF_MODERN, "Courier New", "Courier New", "no face, modern family"},
        {"Nonesuch", FF_SWISS, "Arial", "Arial", "unknown swiss face"},
        {nullptr, DEFAULT_PITCH, "Arial", "Arial", "no face at all"},
    };
    for (const FaceCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HFONT asked = MakeFont(-13, c.asked, c.pitchAndFamily);
        HFONT reference = MakeFont(-13, c.sameAs);
        FontFacts a = FactsOf(asked);
        FontFacts b = FactsOf(reference);
        EXPECT_STREQ(a.face, c.reported);
        EXPECT_TRUE(SameMetrics(a, b));
        DeleteObject(asked);
        DeleteObject(reference);
    }
    // The three families really differ.
    HFONT sans = MakeFont(-13, "Arial");
    HFONT serif = MakeFont(-13, "Times New Roman");
    HFONT mono = MakeFont(-13, "Courier New");
    EXPECT_FALSE(SameMetrics(FactsOf(sans), FactsOf(serif)));
    EXPECT_FALSE(SameMetrics(FactsOf(sans), FactsOf(mono)));
    DeleteObject(sans);
    DeleteObject(serif);
    DeleteObject(mono);
}

// Windows: a negative lfHeight is the character height (cell less
// internal leading), a positive one the cell height, which the font
// chosen does not exceed.
TEST(FontCatalogue, LogFontHeightsAreCharacterOrCellHeights) {
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        for (int h = 6; h <= 48; h++) {
            SCOPED_TRACE(std::string(face) + " height " + std::to_string(h));
            HFONT character = MakeFont(-h, face);
            HFONT cell = MakeFont(h, face);
            TEXTMETRIC c = FactsOf(character).tm;
            TEXTMETRIC k = FactsOf(cell).tm;
            HFONT oneUp = MakeFont(-(k.tmHeight - k.tmInternalLeading + 1), face);
            EXPECT_EQ(c.tmHeight - c.tmInternalLeading, h);
            EXPECT_EQ(c.tmHeight, c.tmAscent + c.tmDescent);
            EXPECT_LE(k.tmHeight, h);
            EXPECT_GT(FactsOf(oneUp).tm.tmHeight, h) << "the largest font that fits";
            DeleteObject(character);
            DeleteObject(cell);
            DeleteObject(oneUp);
        }
    }
    EXPECT_EQ(FactsOfNew(MakeFont(0, "Arial")).tm.tmHeight, 16) << "height 0 is a default size";
}

TEST(FontCatalogue, StylesRealiseAsBoldAndItalic) {
    struct StyleCase { int weight; BYTE italic; int tmWeight; BYTE tmItalic; const char* why; };
    const StyleCase kCases[] = {
        {FW_NORMAL, 0, FW_NORMAL, 0, "regular"},
        {FW_DONTCARE, 0, FW_NORMAL, 0, "no weight is regular"},
        {FW_MEDIUM, 0, FW_NORMAL, 0, "medium has no file of its own"},
        {FW_SEMIBOLD, 0, FW_BOLD, 0, "semibold is drawn bold"},
        {FW_BOLD, 1, FW_BOLD, 1, "bold italic"},
        {FW_HEAVY, 0, FW_BOLD, 0, "heavy is bold"},
    };
    FontFacts regular = FactsOfNew(MakeFont(-16, "Arial"));
    for (const StyleCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HFONT font = MakeFont(-16, "Arial", 0, c.weight, c.italic);
        FontFacts f = FactsOf(font);
        EXPECT_EQ(f.tm.tmWeight, c.tmWeight);
        EXPECT_EQ(f.tm.tmItalic, c.tmItalic);
        if (c.tmWeight == FW_BOLD) {
            EXPECT_GT(f.widths['m'], regular.widths['m']) << "the bold file is wider";
        }
        DeleteObject(font);
    }
    HFONT marked = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 1, 1, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    FontFacts m = FactsOf(marked);
    EXPECT_EQ(m.tm.tmUnderlined, 1);
    EXPECT_EQ(m.tm.tmStruckOut, 1);
    DeleteObject(marked);
}

// Windows: TMPF_FIXED_PITCH set means a variable-pitch font.
TEST(FontCatalogue, PitchAndFamilyBitsReadTheWindowsWay) {
    FontFacts mono = FactsOfNew(MakeFont(-13, "Courier New"));
    FontFacts sans = FactsOfNew(MakeFont(-13, "Arial"));
    FontFacts serif = FactsOfNew(MakeFont(-13, "Times New Roman"));
    EXPECT_EQ(mono.tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(sans.tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);
    EXPECT_EQ(mono.tm.tmPitchAndFamily & 0xF0, FF_MODERN);
    EXPECT_EQ(sans.tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_EQ(serif.tm.tmPitchAndFamily & 0xF0, FF_ROMAN);
    EXPECT_NE(mono.tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
    for (int c = 0x20; c < 0x7F; c++)
        EXPECT_EQ(mono.widths[c], mono.widths['0']) << "character " << c;
    EXPECT_EQ(mono.tm.tmAveCharWidth, mono.widths['0']);
    EXPECT_EQ(mono.tm.tmMaxCharWidth, mono.widths['0']);
    EXPECT_NE(sans.widths['i'], sans.widths['W']);
    EXPECT_EQ(sans.tm.tmCharSet, ANSI_CHARSET);
}

// Windows-1252 codes are looked up as their Unicode characters: the upper
// half and the 0x80-0x9F block have real glyphs; the unassigned codes get
// the missing-glyph box.
TEST(FontCatalogue, Windows1252CodesFindTheirGlyphs) {
    const RealFont* font = RealizeCatalogueFont(kFamilySans, 0, 13);
    struct GlyphCase { BYTE code; bool present; const char* why; };
    const GlyphCase kCases[] = {
        {0xA3, true, "pound sign"},
        {0x80, true, "euro sign"},
        {0x99, true, "trade mark"},
        {0xE9, true, "e acute"},
        {0xFF, true, "y diaeresis"},
        {0x81, false, "unassigned"},
        {0x8D, false, "unassigned"},
    };
    for (const GlyphCase& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(font->glyph[c.code] != 0, c.present);
        EXPECT_GT(font->advance[c.code], 0);
    }
    EXPECT_EQ(CodePointOf1252(0x80), 0x20ACu);
    EXPECT_EQ(CodePointOf1252(0xA3), 0xA3u);
}

TEST(FontCatalogue, StockFontsHaveTheirClassicCells) {
    // Cell heights as on a VGA screen: a 16-pixel system font, 13-pixel
    // Helv and Courier, a 15-pixel fixed system font.
    struct StockCase { int index; int height; int weight; bool fixed; const char* face; };
    const StockCase kCases[] = {
        {SYSTEM_FONT, 16, FW_BOLD, false, "System"},
        {ANSI_VAR_FONT, 13, FW_NORMAL, false, "Helv"},
        {ANSI_FIXED_FONT, 13, FW_NORMAL, true, "Courier"},
        {SYSTEM_FIXED_FONT, 15, FW_NORMAL, true, "Courier"},
        {DEVICE_DEFAULT_FONT, 16, FW_BOLD, false, "System"},
    };
    for (const StockCase& c : kCases) {
        SCOPED_TRACE(c.face);
        HFONT font = (HFONT)GetStockObject(c.index);
        ASSERT_NE(font, 0);
        FontFacts f = FactsOf(font);
        EXPECT_EQ(f.tm.tmHeight, c.height);
        EXPECT_EQ(f.tm.tmWeight, c.weight);
        EXPECT_EQ((f.tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed);
        EXPECT_STREQ(f.face, c.face);
        EXPECT_FALSE(DeleteObject(font)) << "stock fonts stay";
        EXPECT_EQ(GetStockObject(c.index), font);
    }
    // A new DC draws in the system font.
    HDC dc = CreateCompatibleDC(0);
    char face[LF_FACESIZE];
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ(face, "System");
    DeleteDC(dc);
}

TEST(FontObjects, GetObjectReturnsTheLogFontAsGiven) {
    LOGFONT given;
    memset(&given, 0, sizeof given);
    given.lfHeight = -17;
    given.lfWidth = 9;
    given.lfWeight = 650;
    given.lfItalic = 1;
    given.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    strcpy(given.lfFaceName, "Not A Face");
    HFONT font = CreateFontIndirect(&given);
    ASSERT_NE(font, 0);
    LOGFONT back;
    memset(&back, 0xB0, sizeof back);
    EXPECT_EQ(GetObject(font, sizeof back, &back), (int)sizeof(LOGFONT));
    EXPECT_EQ(memcmp(&back, &given, sizeof given), 0);
    // A short buffer gets what fits.
    char first[4];
    EXPECT_EQ(GetObject(font, sizeof first, first), 4);
    EXPECT_EQ(memcmp(first, &given, 4), 0);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(GetObject(font, sizeof back, &back), 0) << "a deleted font is gone";
}

TEST(FontObjects, CreationFailsWhenTold) {
    LOGFONT log;
    memset(&log, 0, sizeof log);
    FailNextCalls("CreateFontIndirect", 1);
    EXPECT_EQ(CreateFontIndirect(&log), 0);
    HFONT font = CreateFontIndirect(&log);
    EXPECT_NE(font, 0);
    DeleteObject(font);
    FailNextCalls("CreateFont", 1);
    EXPECT_EQ(MakeFont(-12, "Arial"), 0);
    EXPECT_EQ(CreateFontIndirect(nullptr), 0);
    ClearInjectedFaults();
}

TEST(FontObjects, GetTextFaceCutsToTheBuffer) {
    HFONT font = MakeFont(-12, "Times New Roman");
    HDC dc = CreateCompatibleDC(0);
    HFONT old = (HFONT)SelectObject(dc, font);
    char face[6];
    memset(face, 0xB0, sizeof face);
    EXPECT_EQ(GetTextFace(dc, sizeof face, face), 5);
    EXPECT_STREQ(face, "Times");
    int widths[2];
    EXPECT_FALSE(GetCharWidth(dc, 'b', 'a', widths)) << "first after last";
    EXPECT_FALSE(GetCharWidth(dc, 250, 256, widths)) << "past the character set";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
}

// --- EnumFonts ----------------------------------------------------------------
struct Enumerated {
    std::vector<std::string> faces;
    std::vector<LOGFONT> logFonts;
    std::vector<TEXTMETRIC> metrics;
    std::vector<int> types;
    int stopAfter = -1;  // return 0 on this call (1-based); -1 never
};

int CALLBACK RecordFont(LOGFONT* log, TEXTMETRIC* tm, int type, LPARAM data) {
    Enumerated* e = (Enumerated*)data;
    e->faces.push_back(log->lfFaceName);
    e->logFonts.push_back(*log);
    e->metrics.push_back(*tm);
    e->types.push_back(type);
    return (int)e->faces.size() == e->stopAfter ? 0 : 1;
}

class EnumFontsTest : public ::testing::Test {
protected:
    void SetUp() override { dc = CreateCompatibleDC(0); }
    void TearDown() override { DeleteDC(dc); }
    HDC dc = 0;
};

TEST_F(EnumFontsTest, ListsEachCatalogueFaceOnce) {
    Enumerated e;
    EXPECT_EQ(EnumFonts(dc, nullptr, RecordFont, (LPARAM)&e), 1);
    const std::vector<std::string> kFaces = {"System", "Helv", "MS Sans Serif", "Arial",
                                             "Tms Rmn", "Times New Roman", "Courier", "Courier New"};
    EXPECT_EQ(e.faces, kFaces);
    for (int type : e.types)
        EXPECT_EQ(type, TRUETYPE_FONTTYPE);
}

TEST_F(EnumFontsTest, StopsWhenTheCallbackReturnsZero) {
    Enumerated e;
    e.stopAfter = 2;
    EXPECT_EQ(EnumFonts(dc, nullptr, RecordFont, (LPARAM)&e), 0);
    EXPECT_EQ(e.faces.size(), 2u);
    Enumerated styles;
    styles.stopAfter = 1;
    EXPECT_EQ(EnumFonts(dc, "Arial", RecordFont, (LPARAM)&styles), 0);
    EXPECT_EQ(styles.faces.size(), 1u);
}

TEST_F(EnumFontsTest, AFaceNameListsItsFourStyles) {
    Enumerated e;
    EXPECT_EQ(EnumFonts(dc, "courier new", RecordFont, (LPARAM)&e), 1);
    ASSERT_EQ(e.faces.size(), 4u);
    const int kWeights[4] = {FW_NORMAL, FW_BOLD, FW_NORMAL, FW_BOLD};
    const BYTE kItalic[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e.faces[i], "Courier New");
        EXPECT_EQ(e.logFonts[i].lfWeight, kWeights[i]);
        EXPECT_EQ(e.logFonts[i].lfItalic, kItalic[i]);
        EXPECT_EQ(e.metrics[i].tmWeight, kWeights[i]);
        EXPECT_EQ(e.logFonts[i].lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    }
    Enumerated none;
    EXPECT_EQ(EnumFonts(dc, "Nonesuch", RecordFont, (LPARAM)&none), 0);
    EXPECT_TRUE(none.faces.empty());
}

// The LOGFONT that EnumFonts reports makes the font whose metrics it
// reported (what a font chooser relies on).
TEST_F(EnumFontsTest, AnEnumeratedLogFontMakesTheFontItDescribes) {
    Enumerated e;
    EnumFonts(dc, "Times New Roman", RecordFont, (LPARAM)&e);
    ASSERT_FALSE(e.logFonts.empty());
    for (size_t i = 0; i < e.logFonts.size(); i++) {
        SCOPED_TRACE(i);
        HFONT font = CreateFontIndirect(&e.logFonts[i]);
        TEXTMETRIC tm = FactsOf(font).tm;
        EXPECT_EQ(memcmp(&tm, &e.metrics[i], sizeof tm), 0);
        DeleteObject(font);
    }
}

}  // namespace
