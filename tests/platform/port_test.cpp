// Tests of the drawing ports: the reference counts of shared fonts and
// pens, the DC bracket, and the mapping of font ids. The fixture checks
// after every test that no font, pen, DC or other GDI object is left.
#include <gtest/gtest.h>

#include "platform/draw.h"
#include "platform/port.h"
#include "tests/platform/porttest.h"

namespace {

class Ports : public PortTest {};

TEST_F(Ports, GdiObjectTableCountsAndCompacts) {
    EXPECT_EQ(FindGdiObject(0), -1);
    RetainGdiObject(0);
    EXPECT_EQ(GdiObjectCount, 0) << "0 never enters the table";
    RetainGdiObject(101);
    RetainGdiObject(102);
    RetainGdiObject(103);
    RetainGdiObject(102);
    EXPECT_EQ(GdiObjectReferences(102), 2);
    ReleaseGdiObject(101);
    EXPECT_EQ(FindGdiObject(101), -1);
    EXPECT_EQ(FindGdiObject(102), 0) << "later entries move down";
    EXPECT_EQ(FindGdiObject(103), 1);
    ReleaseGdiObject(999);  // absent: nothing
    ReleaseGdiObject(102);
    EXPECT_EQ(GdiObjectReferences(102), 1);
    ReleaseGdiObject(102);
    ReleaseGdiObject(103);
    EXPECT_EQ(GdiObjectCount, 0);
}

TEST_F(Ports, SameFontAgainCreatesNoFont) {
    SetPort(window);
    TextFontFaceSize(0, kStyleBold, 10);
    int fonts = CountStandInHandles(HandleKind::Font);
    HFONT font = LookupPort(window)->font;
    TextFontFaceSize(0, kStyleBold, 10);
    TextFont(0);
    TextSize(10);
    TextFace(kStyleBold);
    EXPECT_EQ(CountStandInHandles(HandleKind::Font), fonts);
    EXPECT_EQ(LookupPort(window)->font, font);
}

TEST_F(Ports, TwoPortsKeepTheirOwnFonts) {
    HDC memoryA = CreateCompatibleDC(0);
    HDC memoryB = CreateCompatibleDC(0);
    SetPortFont(memoryA, memoryA, 0, 12, 0);
    SetPortFont(memoryB, memoryB, 0, 12, 0);
    HFONT a = LookupPort(memoryA)->font;
    HFONT b = LookupPort(memoryB)->font;
    ASSERT_NE(a, b) << "each port realises its own font";
    DisposePort(memoryA);
    LOGFONT lf;
    EXPECT_NE(GetObject(b, sizeof lf, &lf), 0) << "the other port's font survives";
    EXPECT_EQ(GetObject(a, sizeof lf, &lf), 0) << "the disposed port's font is deleted";
    DisposePort(memoryB);
    DeleteDC(memoryA);
    DeleteDC(memoryB);
}

TEST_F(Ports, FontChangeOnAHeldDCDeletesTheOldFontAtOnce) {
    SetPort(window);
    TextFontFaceSize(0, 0, 10);
    bool created = false;
    HDC dc = GetPortDC(&created);
    ASSERT_TRUE(created);
    HFONT old = LookupPort(window)->font;
    EXPECT_EQ(GdiObjectReferences(old), 2) << "port and DC";
    TextFontFaceSize(0, 0, 14);
    HFONT now = LookupPort(window)->font;
    LOGFONT lf;
    EXPECT_EQ(GetObject(old, sizeof lf, &lf), 0) << "its last two references were dropped";
    EXPECT_EQ(GdiObjectReferences(now), 2);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 14 * 96 / 72) << "the new font is selected";
    ReleasePortDC(window);
    EXPECT_EQ(GdiObjectReferences(now), 1) << "the port's own reference stays";
    EXPECT_NE(GetObject(now, sizeof lf, &lf), 0);
}

TEST_F(Ports, DrawingOutsidePaintingHoldsNoDC) {
    SetPort(window);
    int dcs = CountStandInHandles(HandleKind::DC);
    RECT r{10, 10, 50, 40};
    PortFrameRect(&r);
    EraseRect(&r);
    EXPECT_EQ(LookupPort(window)->dc, 0);
    EXPECT_EQ(CurrentDC, 0);
    EXPECT_EQ(CountStandInHandles(HandleKind::DC), dcs);
}

TEST_F(Ports, DrawingIntoAHeldDCLeavesItHeld) {
    SetPort(window);
    bool created = false;
    HDC dc = GetPortDC(&created);
    RECT r{10, 10, 50, 40};
    PortFrameRect(&r);
    EXPECT_EQ(CurrentDC, dc);
    EXPECT_EQ(LookupPort(window)->dc, dc);
    ReleasePortDC(window);
    EXPECT_EQ(CurrentDC, 0);
}

TEST_F(Ports, PenChangesReplaceThePenAndKeepItsAttributes) {
    SetPort(window);
    bool created = false;
    GetPortDC(&created);
    HPEN first = LookupPort(window)->pen;
    PenSize(3, 99);
    SetForeColor(RGB(255, 0, 0));
    PenPat(nullptr);
    const PortRecord* port = LookupPort(window);
    LOGPEN pen;
    ASSERT_NE(GetObject(port->pen, sizeof pen, &pen), 0);
    EXPECT_EQ(pen.lopnStyle, PS_DOT);
    EXPECT_EQ(pen.lopnWidth.x, 3);
    EXPECT_EQ(pen.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(GetObject(first, sizeof pen, &pen), 0) << "the first pen is deleted";
    EXPECT_EQ(GdiObjectReferences(port->pen), 2);
    PenNormal();
    ASSERT_NE(GetObject(LookupPort(window)->pen, sizeof pen, &pen), 0);
    EXPECT_EQ(pen.lopnStyle, PS_INSIDEFRAME);
    EXPECT_EQ(pen.lopnWidth.x, 1);
    ReleasePortDC(window);
}

TEST_F(Ports, SameForeColourMakesNoPen) {
    SetPort(window);
    HPEN pen = LookupPort(window)->pen;
    SetForeColor(RGB(0, 0, 0));
    EXPECT_EQ(LookupPort(window)->pen, pen);
}

TEST_F(Ports, NewPortDefaults) {
    const PortRecord* port = LookupPort(window);
    EXPECT_EQ(port->dc, 0) << "a window port starts without a DC";
    EXPECT_EQ(port->style, 0);
    EXPECT_EQ(port->penWidth, 1);
    EXPECT_EQ(port->penStyle, PS_INSIDEFRAME);
    EXPECT_EQ(port->foreColor, RGB(0, 0, 0));
    EXPECT_EQ(port->backColor, RGB(255, 255, 255));
    HDC memory = CreateCompatibleDC(0);
    EXPECT_EQ(LookupPort(memory)->dc, memory) << "a DC-keyed port holds its key";
    EXPECT_EQ(FindPort(memory), LookupPort(memory));
    DisposePort(memory);
    DeleteDC(memory);
}

TEST_F(Ports, PortsListInCreationOrder) {
    HDC a = CreateCompatibleDC(0);
    HDC b = CreateCompatibleDC(0);
    LookupPort(window);
    LookupPort(a);
    LookupPort(b);
    ASSERT_NE(PortListHead, nullptr);
    EXPECT_EQ(PortListHead->key, window);
    EXPECT_EQ(PortListHead->next->key, a);
    EXPECT_EQ(PortListHead->next->next->key, b);
    DisposePort(a);
    EXPECT_EQ(PortListHead->next->key, b);
    EXPECT_EQ(PortListHead->next->previous->key, window);
    DisposePort(b);
    DeleteDC(a);
    DeleteDC(b);
}

TEST_F(Ports, SavedDCStateHoldsNoProgramObjects) {
    SetPort(window);
    bool created = false;
    HDC dc = GetPortDC(&created);
    int saved = SavePortDC(dc);
    TextFontFaceSize(0, 0, 20);  // the old font is deleted while saved
    RestorePortDC(dc, saved);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20 * 96 / 72) << "the port's current font is selected back";
    ReleasePortDC(window);
}

TEST_F(Ports, StringWidthMeasuresInThePortFont) {
    SetPort(window);
    TextFontFaceSize(0, 0, 10);
    int16_t narrow = StringWidth("iiii");
    int16_t wide = StringWidth("WWWW");
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(CharWidth('W') * 4, wide);
    TextFontFaceSize(0, 0, 20);
    EXPECT_GT(StringWidth("WWWW"), wide);
    TEXTMETRIC tm;
    GetFontInfo(&tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20 * 96 / 72);
    EXPECT_EQ(LookupPort(window)->dc, 0);
}

TEST_F(Ports, RemapPortFontsFollowsTheNames) {
    Handle old = MakeNameList({"Helv", "Courier", "Tms Rmn"});
    HDC memory = CreateCompatibleDC(0);
    LookupPort(memory)->fontId = 2;  // "Tms Rmn" in the old list
    LookupPort(window)->fontId = 1;  // "Courier"
    DisposeAndClear(&TestFontNames());
    TestFontNames() = MakeNameList({"Tms Rmn", "Helv"});
    RemapPortFonts(old);
    EXPECT_EQ(LookupPort(memory)->fontId, 0);
    EXPECT_EQ(LookupPort(window)->fontId, 2) << "a name the new list lacks joins it";
    DisposHandle(old);
    DisposePort(memory);
    DeleteDC(memory);
}

}  // namespace
