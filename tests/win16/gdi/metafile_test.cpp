// Metafiles: a picture recorded and played back draws what the calls
// draw directly; records follow the Windows metafile layout; disk
// metafiles are .WMF-compatible files; damaged bytes are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/win16/gdi/pixel_canvas.h"
#include "win16/gdi/gdi.h"
#include "win16/kernel/memory.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

constexpr int kW = 40;
constexpr int kH = 30;

// A small bitmap of four colour quarters, the source of the blts.
struct Quarters {
    PixelCanvas canvas{4, 4};
    Quarters() {
        canvas.Fill(0, 0, 2, 2, RGB(255, 0, 0));
        canvas.Fill(2, 0, 4, 2, RGB(0, 255, 0));
        canvas.Fill(0, 2, 2, 4, RGB(0, 0, 255));
        canvas.Fill(2, 2, 4, 4, RGB(0, 0, 0));
    }
};

// A 2 x 2 24-bit DIB, bottom-up: bottom row blue, green; top row black, red.
struct TinyDib {
    BITMAPINFOHEADER header{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    BYTE bits[16] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0};
};

// Every kind of call a picture holds, drawn on hdc.
void DrawScene(HDC hdc, HDC source) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(hdc, red);
    HGDIOBJ oldPen = SelectObject(hdc, blue);
    Rectangle(hdc, 1, 1, 10, 8);
    MoveTo(hdc, 0, 12);
    LineTo(hdc, 12, 12);
    POINT tri[] = {{14, 1}, {20, 1}, {14, 7}};
    Polygon(hdc, tri, 3);
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    Ellipse(hdc, 22, 1, 30, 9);
    PatBlt(hdc, 31, 1, 4, 4, BLACKNESS);
    BitBlt(hdc, 1, 15, 4, 4, source, 0, 0, SRCCOPY);
    StretchBlt(hdc, 6, 15, 8, 8, source, 0, 0, 4, 4, SRCCOPY);
    {
        // A monochrome source takes the text and background colours.
        PixelCanvas mono(4, 2, 1);
        mono.Fill(0, 0, 2, 2, RGB(0, 0, 0));
        COLORREF oldText = SetTextColor(hdc, RGB(255, 0, 0));
        COLORREF oldBack = SetBkColor(hdc, RGB(0, 255, 0));
        BitBlt(hdc, 35, 25, 4, 2, mono.dc, 0, 0, SRCCOPY);
        SetTextColor(hdc, oldText);
        SetBkColor(hdc, oldBack);
    }
    TinyDib dib;
    StretchDIBits(hdc, 16, 15, 4, 4, 0, 0, 2, 2, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib.header),
                  DIB_RGB_COLORS, SRCCOPY);
    SetDIBitsToDevice(hdc, 21, 15, 2, 2, 0, 0, 0, 2, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib.header),
                      DIB_RGB_COLORS);
    HRGN rgn = CreateRectRgn(25, 15, 29, 19);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRgn(hdc, rgn, green);
    RECT box = {30, 15, 34, 19};
    FillRect(hdc, &box, green);
    // Clipping and saved state: the rectangle shows only inside the clip.
    SaveDC(hdc);
    IntersectClipRect(hdc, 0, 24, 5, 30);
    SetWindowOrg(hdc, -1, 0);
    Rectangle(hdc, 0, 24, 10, 29);
    RestoreDC(hdc, -1);
    SetPixel(hdc, 39, 29, RGB(0, 0, 255));
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(red);
    DeleteObject(blue);
    DeleteObject(green);
    DeleteObject(rgn);
}

HMETAFILE RecordScene(HDC source, LPCSTR fileName = nullptr) {
    HDC meta = CreateMetaFile(fileName);
    EXPECT_NE(meta, 0);
    DrawScene(meta, source);
    return CloseMetaFile(meta);
}

std::vector<WORD> FunctionsOf(HMETAFILE mf) {
    std::vector<WORD> out;
    EnumMetaFile(0, mf,
                 [](HDC, HANDLETABLE*, METARECORD* r, int, LPARAM data) -> int {
                     reinterpret_cast<std::vector<WORD>*>(data)->push_back(r->rdFunction);
                     return 1;
                 },
                 reinterpret_cast<LPARAM>(&out));
    return out;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}

// Windows: playing a metafile draws what its calls drew, pixel for pixel.
TEST(MetaFile, PlaybackDrawsWhatTheCallsDraw) {
    Quarters q;
    PixelCanvas direct(kW, kH), played(kW, kH);
    DrawScene(direct.dc, q.canvas.dc);
    HMETAFILE mf = RecordScene(q.canvas.dc);
    ASSERT_NE(mf, 0);
    int pens = CountStandInHandles(HandleKind::Pen), brushes = CountStandInHandles(HandleKind::Brush);
    int regions = CountStandInHandles(HandleKind::Region);
    EXPECT_TRUE(PlayMetaFile(played.dc, mf));
    EXPECT_EQ(CountStandInHandles(HandleKind::Pen), pens) << "objects it made are deleted";
    EXPECT_EQ(CountStandInHandles(HandleKind::Brush), brushes);
    EXPECT_EQ(CountStandInHandles(HandleKind::Region), regions);
    EXPECT_EQ(played.Picture(), direct.Picture());
    EXPECT_EQ(played.Pixel(2, 16), 0xFF0000u) << "the bitmap came inline";
    EXPECT_EQ(played.Pixel(35, 25), 0xFF0000u) << "a monochrome 0 bit in the text colour";
    EXPECT_EQ(played.Pixel(37, 25), 0x00FF00u) << "a 1 bit in the background colour";
    DeleteMetaFile(mf);
}

// Windows: each call is one record, objects are created into the handle
// table before they are selected, and blts carry their bitmap inline.
TEST(MetaFile, EnumerationSeesTheRecordsInOrder) {
    Quarters q;
    HMETAFILE mf = RecordScene(q.canvas.dc);
    const std::vector<WORD> expected = {
        META_CREATEBRUSHINDIRECT, META_SELECTOBJECT, META_CREATEPENINDIRECT, META_SELECTOBJECT,
        META_RECTANGLE, META_MOVETO, META_LINETO, META_POLYGON,
        META_CREATEBRUSHINDIRECT, META_SELECTOBJECT,  // the stock black brush
        META_ELLIPSE, META_PATBLT, META_DIBBITBLT, META_DIBSTRETCHBLT,
        META_SETTEXTCOLOR, META_SETBKCOLOR, META_DIBBITBLT, META_SETTEXTCOLOR, META_SETBKCOLOR,
        META_STRETCHDIB, META_SETDIBTODEV,
        META_CREATEBRUSHINDIRECT, META_CREATEREGION, META_FILLREGION, META_DELETEOBJECT,
        META_SELECTOBJECT, META_PATBLT, META_SELECTOBJECT,  // FillRect with its brush
        META_SAVEDC, META_INTERSECTCLIPRECT, META_SETWINDOWORG, META_RECTANGLE, META_RESTOREDC,
        META_SETPIXEL,
        META_CREATEBRUSHINDIRECT, META_SELECTOBJECT,  // the white brush put back
        META_CREATEPENINDIRECT, META_SELECTOBJECT,    // the black pen
        META_DELETEOBJECT, META_DELETEOBJECT, META_DELETEOBJECT,
    };
    EXPECT_EQ(FunctionsOf(mf), expected);

    // The callback's table holds the objects as the records make them.
    struct Seen { int objects = 0; bool redInSlot0 = false; } seen;
    EnumMetaFile(0, mf, [](HDC, HANDLETABLE* t, METARECORD* r, int n, LPARAM data) -> int {
        Seen* s = reinterpret_cast<Seen*>(data);
        s->objects = n;
        if (r->rdFunction == META_RECTANGLE && t->objectHandle[0] != 0) {
            LOGBRUSH lb{};
            GetObject(t->objectHandle[0], sizeof lb, &lb);
            s->redInSlot0 = lb.lbColor == RGB(255, 0, 0);
        }
        return 1;
    }, reinterpret_cast<LPARAM>(&seen));
    EXPECT_GE(seen.objects, 4);
    EXPECT_FALSE(seen.redInSlot0) << "without a DC nothing is created";

    // A callback answering 0 stops the walk.
    int calls = 0;
    EXPECT_FALSE(EnumMetaFile(0, mf, [](HDC, HANDLETABLE*, METARECORD*, int, LPARAM d) -> int {
        return ++*reinterpret_cast<int*>(d) < 3;
    }, reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(calls, 3);
    DeleteMetaFile(mf);
}

// Windows: a record's parameters are the call's in reverse order.
TEST(MetaFile, RecordParametersAreReversed) {
    HDC meta = CreateMetaFile(nullptr);
    Rectangle(meta, 1, 2, 3, 4);
    TextOut(meta, 5, 6, "abc", 3);
    HMETAFILE mf = CloseMetaFile(meta);
    HGLOBAL bits = GetMetaFileBits(mf);
    ASSERT_NE(bits, 0);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(bits));
    std::vector<uint8_t> b(p, p + GlobalSize(bits));
    GlobalUnlock(bits);
    const std::vector<uint8_t> expected = {
        1, 0, 9, 0, 0, 3, 27, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0,  // header: 27 words, no objects
        7, 0, 0, 0, 0x1B, 0x04, 4, 0, 3, 0, 2, 0, 1, 0,           // META_RECTANGLE
        8, 0, 0, 0, 0x21, 0x05, 3, 0, 'a', 'b', 'c', 0, 6, 0, 5, 0,  // META_TEXTOUT
        3, 0, 0, 0, 0, 0,                                        // end
    };
    EXPECT_EQ(b, expected);
    HMETAFILE again = SetMetaFileBits(bits);
    ASSERT_NE(again, 0) << "the block becomes a metafile again";
    EXPECT_EQ(FunctionsOf(again), (std::vector<WORD>{META_RECTANGLE, META_TEXTOUT}));
    DeleteMetaFile(again);
}

// A disk metafile is a .WMF file: the same records behind a header of
// type 2, mtSize counting every word of the file.
TEST(MetaFile, DiskMetaFileIsAWmfFile) {
    Quarters q;
    char folder[] = "/tmp/mvtx-wmf-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/PICTURE.WMF";
    HMETAFILE mf = RecordScene(q.canvas.dc, path.c_str());
    ASSERT_NE(mf, 0);
    std::vector<uint8_t> b = ReadFile(path);
    ASSERT_GE(b.size(), 24u);
    EXPECT_EQ(U16(b, 0), 2) << "mtType: disk";
    EXPECT_EQ(U16(b, 2), 9) << "mtHeaderSize in words";
    EXPECT_EQ(U16(b, 4), 0x0300) << "mtVersion";
    EXPECT_EQ(U32(b, 6) * 2, b.size()) << "mtSize";
    EXPECT_EQ(U16(b, 16), 0) << "mtNoParameters";
    // Walk the records: sizes chain to the end record, the largest is
    // mtMaxRecord, every selected slot is below mtNoObjects.
    size_t at = 18;
    uint32_t largest = 0;
    bool ended = false;
    while (at + 6 <= b.size()) {
        uint32_t words = U32(b, at);
        ASSERT_GE(words, 3u);
        largest = std::max(largest, words);
        if (U16(b, at + 4) == META_SELECTOBJECT) {
            EXPECT_LT(U16(b, at + 6), U16(b, 10));
        }
        if (U16(b, at + 4) == 0) {
            ended = at + 6 == b.size();
            break;
        }
        at += words * 2;
    }
    EXPECT_TRUE(ended) << "the end record closes the file";
    EXPECT_EQ(U32(b, 12), largest) << "mtMaxRecord";
    DeleteMetaFile(mf);
    EXPECT_TRUE(std::ifstream(path).good()) << "DeleteMetaFile keeps a named file";

    HMETAFILE read = GetMetaFile(path.c_str());
    ASSERT_NE(read, 0);
    PixelCanvas direct(kW, kH), played(kW, kH);
    DrawScene(direct.dc, q.canvas.dc);
    PlayMetaFile(played.dc, read);
    EXPECT_EQ(played.Picture(), direct.Picture());
    HMETAFILE copy = CopyMetaFile(read, nullptr);
    EXPECT_EQ(FunctionsOf(copy), FunctionsOf(read));
    DeleteMetaFile(copy);
    DeleteMetaFile(read);
    std::remove(path.c_str());
    rmdir(folder);
}

// A bare name is a temporary metafile: it never lands in the current
// folder, and goes when its handle does.
TEST(MetaFile, TemporaryNamesStayOutOfTheCurrentFolder) {
    HDC meta = CreateMetaFile("0.TMP");
    ASSERT_NE(meta, 0);
    struct stat st;
    EXPECT_NE(stat("0.TMP", &st), 0) << "nothing in the current folder";
    Rectangle(meta, 0, 0, 5, 5);
    HMETAFILE mf = CloseMetaFile(meta);
    ASSERT_NE(mf, 0);
    HMETAFILE read = GetMetaFile("0.TMP");
    ASSERT_NE(read, 0) << "the same name finds it again";
    EXPECT_EQ(FunctionsOf(read), (std::vector<WORD>{META_RECTANGLE}));
    DeleteMetaFile(read);
    DeleteMetaFile(mf);
    EXPECT_EQ(GetMetaFile("0.TMP"), 0) << "the temporary file went with its handle";
    EXPECT_NE(stat("0.TMP", &st), 0);
}

// Bytes from outside: a block that is not a whole metafile is refused,
// and records that claim more than they hold are skipped, not read past.
TEST(MetaFile, DamagedBytesAreRefusedOrSkipped) {
    struct Case { std::vector<uint8_t> bytes; bool accepted; const char* why; };
    const std::vector<uint8_t> header = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    auto with = [&](std::vector<uint8_t> tail) { std::vector<uint8_t> b = header; b.insert(b.end(), tail.begin(), tail.end()); return b; };
    const Case kCases[] = {
        {{1, 2, 3}, false, "shorter than a header"},
        {with({}), false, "no end record"},
        {with({0xFF, 0xFF, 0, 0, 0x1B, 0x04}), false, "a record longer than the block"},
        {with({2, 0, 0, 0, 0x1B, 0x04, 3, 0, 0, 0, 0, 0}), false, "a record shorter than its own head"},
        {with({4, 0, 0, 0, 0x1B, 0x04, 9, 0, 3, 0, 0, 0, 0, 0}), true, "a rectangle short of parameters"},
        {with({5, 0, 0, 0, 0x2D, 0x01, 7, 0, 0, 0, 3, 0, 0, 0, 0, 0}), true, "a selection of an empty slot"},
        {with({4, 0, 0, 0, 0x40, 0x09, 0, 0, 3, 0, 0, 0, 0, 0}), true, "a blt without its bitmap"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(c.bytes.size()));
        std::memcpy(GlobalLock(block), c.bytes.data(), c.bytes.size());
        GlobalUnlock(block);
        HMETAFILE mf = SetMetaFileBits(block);
        EXPECT_EQ(mf != 0, c.accepted);
        if (mf != 0) {
            PixelCanvas canvas(8, 8);
            EXPECT_TRUE(PlayMetaFile(canvas.dc, mf));
            DeleteMetaFile(mf);
        } else {
            GlobalFree(block);
        }
    }
}

// Playing into a metafile DC records the calls again, so pictures nest.
TEST(MetaFile, PlayingIntoAMetaFileRecordsAgain) {
    Quarters q;
    HMETAFILE inner = RecordScene(q.canvas.dc);
    HDC outer = CreateMetaFile(nullptr);
    PlayMetaFile(outer, inner);
    HMETAFILE nested = CloseMetaFile(outer);
    PixelCanvas direct(kW, kH), played(kW, kH);
    DrawScene(direct.dc, q.canvas.dc);
    PlayMetaFile(played.dc, nested);
    EXPECT_EQ(played.Picture(), direct.Picture());
    DeleteMetaFile(inner);
    DeleteMetaFile(nested);
}

TEST(MetaFile, FailuresAnswerZero) {
    HDC meta = CreateMetaFile(nullptr);
    EXPECT_EQ(GetDeviceCaps(meta, TECHNOLOGY), DT_METAFILE);
    DeleteMetaFile(CloseMetaFile(meta));
    FailNextCalls("CreateMetaFile", 1, 0);
    EXPECT_EQ(CreateMetaFile(nullptr), 0);
    ClearInjectedFaults();
    EXPECT_EQ(CreateMetaFile("/nonexistent-folder/X.WMF"), 0);
    EXPECT_EQ(CloseMetaFile(0), 0);
    EXPECT_FALSE(DeleteMetaFile(0));
    EXPECT_EQ(GetMetaFile("/nonexistent-folder/X.WMF"), 0);
}

}  // namespace
