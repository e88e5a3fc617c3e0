// Tests of font choice by size, font numbers, the standard fonts and the
// scale factors of resource coordinates, and the face and size lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "tests/platform/porttest.h"

namespace {

class Fonts : public PortTest {
protected:
    void TearDown() override {
        SetResourceScale(8, 6, 16, 13);
        PortTest::TearDown();
    }
    static std::vector<std::string> Items(Handle list) {
        std::vector<std::string> out;
        int16_t count = 0;
        std::memcpy(&count, list, 2);
        const char* p = reinterpret_cast<const char*>(list + 2);
        for (int16_t i = 0; i < count; ++i) {
            out.emplace_back(p);
            p += std::strlen(p) + 1;
        }
        return out;
    }
};

// A raster face with 8, 10 and 12-point fonts at 96 dpi: character heights
// 10, 13 and 16 pixels in cells of 13, 16 and 19.
FontSizeEntry RasterEntry(int characterHeight, int cellHeight) {
    FontSizeEntry e{};
    e.logFont.lfHeight = cellHeight;
    e.logFont.lfWidth = characterHeight / 2;
    std::strcpy(e.logFont.lfFaceName, "Tms Rmn");
    e.metrics.tmHeight = cellHeight;
    e.metrics.tmInternalLeading = cellHeight - characterHeight;
    e.fontType = RASTER_FONTTYPE | DEVICE_FONTTYPE;
    return e;
}

struct RasterCase {
    int points;
    int cellChosen;
    int widthChosen;
    const char* why;
};

TEST_F(Fonts, RasterFaceGivesLargestSizeNotTaller) {
    const FontSizeEntry sizes[] = {RasterEntry(10, 13), RasterEntry(13, 16), RasterEntry(16, 19)};
    const RasterCase cases[] = {
        {11, 16, 6, "11 points: the 10-point font"},
        {6, 13, 5, "6 points: every size too tall, the smallest"},
        {12, 19, 8, "12 points exactly"},
        {26, 39, 0, "26 points (34 pixels): three times the 8-point font, the largest cell whose characters fit"},
    };
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(c.why);
        LOGFONT lf = ChooseFontFromSizes("Tms Rmn", sizes, 3, PointsToDevice(static_cast<int16_t>(c.points), 96),
                                         TC_SA_INTEGER);
        EXPECT_EQ(lf.lfHeight, c.cellChosen);
        EXPECT_EQ(lf.lfWidth, c.widthChosen);
        EXPECT_STREQ(lf.lfFaceName, "Tms Rmn");
    }
}

TEST_F(Fonts, DeviceRasterFontWithoutScalingGivesNoMultiples) {
    const FontSizeEntry sizes[] = {RasterEntry(10, 13)};
    LOGFONT lf = ChooseFontFromSizes("Tms Rmn", sizes, 1, 40, 0);
    EXPECT_EQ(lf.lfHeight, 13) << "limit 1 without TC_SA_DOUBLE or TC_SA_INTEGER";
    lf = ChooseFontFromSizes("Tms Rmn", sizes, 1, 40, TC_SA_DOUBLE);
    EXPECT_EQ(lf.lfHeight, 26);
}

TEST_F(Fonts, NoFontsGiveAnEmptyFaceAtTheWantedHeight) {
    LOGFONT lf = ChooseFontFromSizes("Nothing", nullptr, 0, 14, 0);
    EXPECT_STREQ(lf.lfFaceName, "");
    EXPECT_EQ(lf.lfHeight, -14);
}

TEST_F(Fonts, TrueTypeFaceGivesExactlyTheWantedHeight) {
    HDC dc = GetDC(0);
    for (int16_t points : {6, 8, 9, 11, 13, 24, 48}) {
        SCOPED_TRACE(points);
        HFONT font = RealizeFont(dc, 0, points, 0);  // "Helv"
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, points * 96 / 72);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    ReleaseDC(0, dc);
}

TEST_F(Fonts, StyleBitsGiveWeightItalicUnderline) {
    HDC dc = GetDC(0);
    HFONT font = RealizeFont(dc, 0, 10, kStyleBold | kStyleItalic);
    LOGFONT lf;
    ASSERT_NE(GetObject(font, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    DeleteObject(font);
    font = RealizeFont(dc, 0, 10, kStyleUnderline);
    GetObject(font, sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfUnderline, 1);
    DeleteObject(font);
    ReleaseDC(0, dc);
}

TEST_F(Fonts, PointsToDeviceTruncates) {
    EXPECT_EQ(PointsToDevice(8, 96), 10);
    EXPECT_EQ(PointsToDevice(11, 96), 14);
    EXPECT_EQ(PointsToDevice(10, 300), 41);
    EXPECT_EQ(PointsToDevice(48, 600), 400) << "the product needs 32 bits";
}

void SettingsWithLabelCourier(int16_t kind, char* face, int16_t* points) {
    if (kind == kLabelFont) {
        std::strcpy(face, "Courier");
        *points = 10;
    }
}

TEST_F(Fonts, GetFontNumberMapsLooksUpAndAppendsInMemory) {
    gPlatformHooks.GetSettingsFont = SettingsWithLabelCourier;
    struct Case {
        const char* name;
        int16_t id;
        const char* why;
    };
    const Case cases[] = {
        {"helv", 0, "found ignoring case"},
        {"SYSTEM", 1, "found ignoring case"},
        {"Tms Rmn", 2, "appended"},
        {"gEnEvA", 3, "Geneva is the label font (Courier), appended"},
        {"Courier", 3, "now found"},
        {"Chicago", 1, "Chicago is the system font"},
        {"tms rmn", 2, "appended once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(GetFontNumber(c.name), c.id);
    }
    EXPECT_EQ(Items(TestFontNames()), (std::vector<std::string>{"Helv", "System", "Tms Rmn", "Courier"}));
}

TEST_F(Fonts, GetFontNumberWithoutDataFileDoesNothing) {
    DisposeAndClear(&TestFontNames());
    EXPECT_EQ(GetFontNumber("Helv"), -1);
    EXPECT_EQ(TestFontNames(), nullptr);
}

struct ScaleCase {
    int16_t labelWidth, labelLine, dataWidth, dataLine;
    int16_t x, scaledX, y, scaledY;
    const char* why;
};

TEST_F(Fonts, ScaleFactorsFromMetrics) {
    const ScaleCase cases[] = {
        {8, 13, 7, 12, 6, 9, 12, 12, "label 8 and data 7 give 9/6; data line 12 gives 12/12"},
        {7, 16, 6, 12, 6, 8, 13, 16, "the 8/6 and 16/13 factors: label taller"},
        {5, 10, 7, 18, 6, 7, 12, 18, "data wider and taller: 7/6 and 18/12"},
        {3, 5, 2, 5, 600, 600, 130, 130, "small fonts are raised to 6 by 13 and 12"},
        {6, 13, 7, 13, 60, 70, 120, 130, "equal widths with the label's extra pixel: the data's 7"},
    };
    ResourceScaling = 1;
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.why);
        SetScaleFromMetrics(c.labelWidth, c.labelLine, c.dataWidth, c.dataLine);
        int16_t x = c.x, y = c.y;
        ScaleX(&x);
        ScaleY(&y);
        EXPECT_EQ(x, c.scaledX);
        EXPECT_EQ(y, c.scaledY);
    }
}

// The digit width and line height of a face at a size on the screen,
// measured without the code under test.
void Measure(const char* face, int points, int* digit, int* line) {
    HDC dc = GetDC(0);
    HFONT font = CreateFont(-(points * 96 / 72), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    GetCharWidth(dc, '0', '0', digit);
    *line = tm.tmHeight + tm.tmExternalLeading;
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(0, dc);
}

void SettingsLarge(int16_t kind, char* face, int16_t* points) {
    static const char* faces[] = {"Arial", "Times New Roman", "System"};
    static const int16_t sizes[] = {12, 14, 12};
    std::strcpy(face, faces[kind]);
    *points = sizes[kind];
}

TEST_F(Fonts, StandardFontsSetTheFactorsOfTheRealFonts) {
    struct Case {
        void (*settings)(int16_t, char*, int16_t*);
        const char* dataFace;
        int dataPoints;
        const char* labelFace;
        int labelPoints;
        const char* why;
    };
    const Case cases[] = {
        {nullptr, "Helv", 8, "Helv", 8, "the settings file's defaults"},
        {SettingsLarge, "Arial", 12, "Times New Roman", 14, "larger fonts"},
    };
    ResourceScaling = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        gPlatformHooks.GetSettingsFont = c.settings;
        CreateStandardFonts(kRecreateFonts);
        int wL = 0, hL = 0, wD = 0, hD = 0;
        Measure(c.labelFace, c.labelPoints, &wL, &hL);
        Measure(c.dataFace, c.dataPoints, &wD, &hD);
        wL = std::max(wL + 1, 6);
        hL = std::max(hL, 13);
        wD = std::max(wD, 6);
        hD = std::max(hD, 12);
        EXPECT_DOUBLE_EQ(ResourceScale.horizontalNumerator / ResourceScale.horizontalDenominator,
                         std::max(wL, wD) / 6.0);
        EXPECT_DOUBLE_EQ(ResourceScale.verticalNumerator / ResourceScale.verticalDenominator,
                         hD >= hL ? hD / 12.0 : hL / 13.0);
        EXPECT_EQ(EditControlFont, StandardFonts[kDataFont].font);
        EXPECT_EQ(ControlFont, StandardFonts[kSystemFont].font);
        EXPECT_EQ(GdiObjectReferences(EditControlFont), 2) << "the standard font and the edit control";
    }
    int16_t x = 600;
    ScaleX(&x);
    EXPECT_GT(x, 600) << "larger fonts stretch the layout";
}

TEST_F(Fonts, StandardFontsWithoutDataFileUseTheNames) {
    DisposeAndClear(&TestFontNames());
    gPlatformHooks.GetSettingsFont = SettingsLarge;
    CreateStandardFonts(kCreateFonts);
    EXPECT_EQ(StandardFonts[kLabelFont].fontId, -1);
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, StandardFonts[kLabelFont].font);
    char face[LF_FACESIZE];
    GetTextFace(dc, sizeof face, face);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    EXPECT_STREQ(face, "Times New Roman");
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 14 * 96 / 72);
}

TEST_F(Fonts, WindowPortsStartWithTheDataFont) {
    CreateStandardFonts(kCreateFonts);
    const PortRecord* port = LookupPort(window);
    EXPECT_EQ(port->font, StandardFonts[kDataFont].font);
    EXPECT_EQ(port->fontId, StandardFonts[kDataFont].fontId);
    EXPECT_EQ(port->size, 8);
    EXPECT_EQ(GdiObjectReferences(port->font), 3) << "standard font, edit control, port";
}

TEST_F(Fonts, SizeLists) {
    SetPort(window);
    Handle sizes = BuildFontSizeList("Arial");
    std::vector<std::string> expected;
    for (int p = 6; p <= 48; p += 2) expected.push_back(std::to_string(p));
    EXPECT_EQ(Items(sizes), expected) << "a scalable face";
    DisposHandle(sizes);
    sizes = BuildFontSizeList("No Such Face");
    EXPECT_EQ(Items(sizes), (std::vector<std::string>{"8", "10", "12"}));
    DisposHandle(sizes);
    EXPECT_EQ(LookupPort(window)->dc, 0) << "the DC taken for the call is given back";
}

TEST_F(Fonts, FaceListHasEachFaceOnce) {
    SetPort(window);
    Handle faces = BuildFontNameList();
    std::vector<std::string> items = Items(faces);
    EXPECT_NE(std::find(items.begin(), items.end(), "Arial"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "Courier New"), items.end());
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = i + 1; j < items.size(); ++j) EXPECT_NE(lstrcmpi(items[i].c_str(), items[j].c_str()), 0);
    }
    EXPECT_EQ(Items(FontFaceList), items) << "a copy is kept";
    EXPECT_NE(FontFaceList, faces);
    DisposHandle(faces);
}

TEST_F(Fonts, ChoosePrinterFontWithoutMeasuringPortIsTheLabelFontAt6) {
    CreateStandardFonts(kCreateFonts);
    int16_t id = 99, points = 99;
    ChoosePrinterFont(80, &id, &points);
    EXPECT_EQ(id, StandardFonts[kLabelFont].fontId);
    EXPECT_EQ(points, 6);
}

TEST_F(Fonts, ChoosePrinterFontFitsTheColumns) {
    HDC printer = CreateCompatibleDC(0);
    MeasuringPort = printer;
    SetPortFont(printer, printer, 1, 9, kStyleItalic);
    SetPort(window);
    int16_t id = -5, points = -5;
    int16_t columns = 100;
    ChoosePrinterFont(columns, &id, &points);
    ASSERT_GE(id, 0);
    ASSERT_GE(points, 6);
    int limit = GetDeviceCaps(printer, HORZRES) / columns;
    auto digit = [&](int p) {
        HDC dc = CreateCompatibleDC(0);
        HFONT font = RealizeFont(dc, id, static_cast<int16_t>(p), 0);
        HGDIOBJ old = SelectObject(dc, font);
        int w = 0;
        GetCharWidth(dc, '0', '0', &w);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        return w;
    };
    EXPECT_LE(digit(points), limit);
    if (points < 48) {
        EXPECT_GT(digit(points + 2), limit) << "the next size would not fit";
    }
    EXPECT_EQ(CurrentPort, window) << "the previous port is current again";
    int16_t fontId, style, size;
    GetPortFont(printer, &fontId, &style, &size);
    EXPECT_EQ(fontId, 1);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(style, kStyleItalic);
    DisposePort(printer);
    MeasuringPort = 0;
    DeleteDC(printer);
}

TEST_F(Fonts, ChoosePrinterFontRefusesZeroColumns) {
    HDC printer = CreateCompatibleDC(0);
    MeasuringPort = printer;
    int16_t id = 99, points = 99;
    ChoosePrinterFont(0, &id, &points);
    EXPECT_EQ(points, 6);
    MeasuringPort = 0;
    DeleteDC(printer);
}

}  // namespace
