// Tests of the program's own icons: DrawIcon draws the picture through its
// transparency, as an icon's AND mask and colour image do on Windows.
#include "tests/win16/user/usertest.h"
#include "win16/kernel/progres.h"

extern const ProgramResourceTable kUserTestResources;

namespace {

class IconTest : public UserTest {
protected:
    const ProgramResourceTable* old = nullptr;
    void SetUp() override {
        UserTest::SetUp();
        old = SetProgramResources(&kUserTestResources);
    }
    void TearDown() override {
        SetProgramResources(old);
        UserTest::TearDown();
    }
};

}  // namespace

TEST_F(IconTest, TheProgramsIconIsDrawnThroughItsTransparency) {
    HICON icon = LoadIcon(GetProgramInstance(), "HalfIcon");
    ASSERT_NE(icon, 0);
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(0, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    RECT all{0, 0, 16, 16};
    FillRect(memory, &all, grey);
    SetTextColor(memory, RGB(255, 0, 0));
    SetBkColor(memory, RGB(0, 255, 0));
    ASSERT_TRUE(DrawIcon(memory, 2, 2, icon));

    struct Probe { int x, y; COLORREF want; const char* why; };
    const Probe kProbes[] = {
        {3, 3, RGB(128, 128, 128), "the transparent half keeps what was there"},
        {7, 9, RGB(0, 0, 255), "the opaque half shows the picture"},
        {9, 9, RGB(0, 0, 255), "up to the picture's right edge"},
        {10, 9, RGB(128, 128, 128), "nothing is drawn past the picture"},
        {7, 1, RGB(128, 128, 128), "nor above it"},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.why);
        EXPECT_EQ(GetPixel(memory, p.x, p.y) & 0xFFFFFF, p.want);
    }
    EXPECT_EQ(GetTextColor(memory), RGB(255, 0, 0)) << "the DC's colours are put back";
    EXPECT_EQ(GetBkColor(memory), RGB(0, 255, 0));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteObject(grey);
    DeleteDC(memory);
    DestroyIcon(icon);
}
