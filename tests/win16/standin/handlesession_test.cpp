// A long session through the real calls: every kind of handle is made and
// freed far more often than the 16-bit space has numbers, so the space
// wraps round several times under each kind.
//
// Windows: no handle is 0 or 0xFFFF (as a window, HWND_BROADCAST), and a
// number is never given to a second object while the first still holds it.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/win16/user/usertest.h"
#include "win16/standin/handles.h"
#include "win16/win16.h"

namespace {

constexpr int kHandlesMade = 200000;
constexpr size_t kKeptLive = 64;  // made early, freed late: the ring below
constexpr HANDLE kBroadcast = 0xFFFF;

struct KindCase {
    const char* name;
    HandleKind kind;
    HANDLE (*Make)();
    void (*Free)(HANDLE);
};

HANDLE MakeWindow() {
    return CreateWindow(kTestClass, "", WS_OVERLAPPED, 0, 0, 40, 30, 0, 0, 0, nullptr);
}
HWND gParent = 0;  // of the child controls, made with the first of them
HANDLE MakeChild() {
    if (gParent == 0) gParent = MakeWindow();
    return CreateWindow("BUTTON", "", WS_CHILD | BS_PUSHBUTTON, 0, 0, 20, 10, gParent, (HMENU)1, 0, nullptr);
}
HANDLE MakeScreenDC() { return GetDC(0); }
HANDLE MakeMemoryDC() { return CreateCompatibleDC(0); }
HANDLE MakePen() { return CreatePen(PS_SOLID, 1, RGB(1, 2, 3)); }
HANDLE MakeBrush() { return CreateSolidBrush(RGB(4, 5, 6)); }
HANDLE MakeFont() {
    return CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}
HANDLE MakeBitmap() { return CreateBitmap(2, 2, 1, 1, nullptr); }
HANDLE MakeRegion() { return CreateRectRgn(0, 0, 5, 5); }
HANDLE MakeMetaFile() { return CloseMetaFile(CreateMetaFile(nullptr)); }
HANDLE MakeGlobal() { return GlobalAlloc(GMEM_MOVEABLE, 16); }
HANDLE MakeMenu() { return CreatePopupMenu(); }

void FreeWindow(HANDLE h) { DestroyWindow(h); }
void FreeScreenDC(HANDLE h) { ReleaseDC(0, h); }
void FreeMemoryDC(HANDLE h) { DeleteDC(h); }
void FreeObject(HANDLE h) { DeleteObject(h); }
void FreeMetaFile(HANDLE h) { DeleteMetaFile(h); }
void FreeGlobal(HANDLE h) { GlobalFree(h); }
void FreeMenu(HANDLE h) { DestroyMenu(h); }

const KindCase kKinds[] = {
    {"Window", HandleKind::Window, MakeWindow, FreeWindow},
    {"ChildControl", HandleKind::Window, MakeChild, FreeWindow},
    {"ScreenDC", HandleKind::DC, MakeScreenDC, FreeScreenDC},
    {"MemoryDC", HandleKind::DC, MakeMemoryDC, FreeMemoryDC},
    {"Pen", HandleKind::Pen, MakePen, FreeObject},
    {"Brush", HandleKind::Brush, MakeBrush, FreeObject},
    {"Font", HandleKind::Font, MakeFont, FreeObject},
    {"Bitmap", HandleKind::Bitmap, MakeBitmap, FreeObject},
    {"Region", HandleKind::Region, MakeRegion, FreeObject},
    {"MetaFile", HandleKind::MetaFile, MakeMetaFile, FreeMetaFile},
    {"GlobalMemory", HandleKind::Global, MakeGlobal, FreeGlobal},
    {"Menu", HandleKind::Menu, MakeMenu, FreeMenu},
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class HandleSession : public UserTest, public ::testing::WithParamInterface<KindCase> {};

}  // namespace

// Each handle is checked as it is made: a number of the right kind, never 0
// or 0xFFFF, and none that an object still alive holds. A ring keeps the
// last handles alive, and one made before the session must survive it.
TEST_P(HandleSession, NeverZeroBroadcastOrLive) {
    const KindCase& c = GetParam();
    gParent = 0;
    std::vector<bool> live(65536, false);
    HANDLE first = c.Make();
    ASSERT_NE(first, 0);
    live[first] = true;
    std::vector<HANDLE> ring(kKeptLive, 0);
    int failures = 0;
    for (int i = 0; i < kHandlesMade && failures < 10; ++i) {
        HANDLE h = c.Make();
        bool sound = h != 0 && h != kBroadcast && !live[h] && StandInHandleKind(h) == c.kind;
        if (!sound) {
            ADD_FAILURE() << "handle " << h << " made as number " << i << (h != 0 && live[h] ? " is live" : "");
            ++failures;
            if (h == 0) continue;
        }
        HANDLE& slot = ring[(size_t)i % kKeptLive];
        if (slot != 0) {
            c.Free(slot);
            live[slot] = false;
        }
        slot = h;
        live[h] = true;
    }
    EXPECT_EQ(StandInHandleKind(first), c.kind) << "the handle made first is still its own";
    for (HANDLE h : ring) {
        if (h != 0) c.Free(h);
    }
    c.Free(first);
    EXPECT_EQ(StandInHandleKind(first), HandleKind::None);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HandleSession, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });
