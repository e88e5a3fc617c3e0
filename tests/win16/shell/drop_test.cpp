// Dropped files: the screen's drop reaches WM_DROPFILES of the window that
// accepts files, and the HDROP answers its names and point.
#include <string>
#include <vector>

#include "tests/win16/user/usertest.h"
#include "win16/shell/shell.h"

namespace {

struct Received {
    HWND window;
    std::vector<std::string> files;
    POINT point;
    BOOL inClient;
    UINT count;
};
std::vector<Received> gReceived;

// Reads the drop as a program does: the count, each name's length, the
// name, the point; then DragFinish.
LRESULT ReadDrop(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DROPFILES) return DefWindowProc(hwnd, message, wParam, lParam);
    HDROP drop = (HDROP)wParam;
    Received r{hwnd, {}, {-1, -1}, FALSE, DragQueryFile(drop, 0xFFFF, nullptr, 0)};
    for (UINT i = 0; i < r.count; ++i) {
        std::string name(DragQueryFile(drop, i, nullptr, 0), '\xB0');
        std::vector<char> buffer(name.size() + 1, '\xB0');
        EXPECT_EQ(DragQueryFile(drop, i, buffer.data(), (UINT)buffer.size()), name.size());
        r.files.push_back(buffer.data());
    }
    r.inClient = DragQueryPoint(drop, &r.point);
    DragFinish(drop);
    gReceived.push_back(r);
    return 0;
}

class DropTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        gReceived.clear();
        TestWindowHandler() = ReadDrop;
        frame = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400}, "Frame");
        child = CreateTestChild(frame, WS_CHILD | WS_VISIBLE, {10, 10, 110, 60});
        PumpUntilIdle();
    }
    HWND frame = 0, child = 0;
};

// Windows: a drop goes to the window under the point when it accepts
// files, else to its nearest accepting ancestor; DragQueryPoint answers
// the receiver's client coordinates.
TEST_F(DropTest, ScreenDropReachesAcceptingWindow) {
    DragAcceptFiles(frame, TRUE);
    EXPECT_NE(GetWindowLong(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    POINT onChild = OnScreen(child, 5, 5);
    PushScreenDropFiles({"/home/ann/books/caf\xE9.dat", "/home/ann/notes.txt"}, onChild.x, onChild.y);
    PumpUntilIdle();  // the message loop takes the drop from the screen
    ASSERT_EQ(gReceived.size(), 1u);
    const Received& r = gReceived[0];
    EXPECT_EQ(r.window, frame) << "the child does not accept files; its parent does";
    EXPECT_EQ(r.count, 2u);
    EXPECT_EQ(r.files, (std::vector<std::string>{"/home/ann/books/caf\xE9.dat", "/home/ann/notes.txt"}));
    POINT expected = onChild;
    ScreenToClient(frame, &expected);
    EXPECT_EQ(r.point.x, expected.x);
    EXPECT_EQ(r.point.y, expected.y);
    EXPECT_TRUE(r.inClient);
    EXPECT_EQ(CountStandInHandles(HandleKind::Drop), 0) << "DragFinish freed it";
}

// Who receives: only accepting windows, never one under a modal dialog,
// and a child that accepts files takes its own drops.
TEST_F(DropTest, DropGoesOnlyWhereFilesAreAccepted) {
    struct Case {
        bool frameAccepts, childAccepts, frameDisabled;
        bool onChild;
        int receiver;  // 0 none, 1 frame, 2 child
        const char* why;
    };
    const Case kCases[] = {
        {false, false, false, true, 0, "nobody accepts: the drop is refused"},
        {true, true, false, true, 2, "the accepting child takes its own drop"},
        {false, true, false, false, 0, "the frame's own area, and it does not accept"},
        {true, false, false, false, 1, "on the frame itself"},
        {true, false, true, true, 0, "refused while a modal dialog disables the frame"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        gReceived.clear();
        DragAcceptFiles(frame, c.frameAccepts);
        DragAcceptFiles(child, c.childAccepts);
        EnableWindow(frame, !c.frameDisabled);
        POINT p = c.onChild ? OnScreen(child, 5, 5) : OnScreen(frame, 200, 200);
        BOOL taken = DropFilesAt({"/tmp/a.dat"}, p.x, p.y);
        PumpUntilIdle();
        EXPECT_EQ(taken, c.receiver != 0);
        ASSERT_EQ(gReceived.size(), c.receiver ? 1u : 0u);
        if (c.receiver) {
            EXPECT_EQ(gReceived[0].window, c.receiver == 1 ? frame : child);
        }
        EnableWindow(frame, TRUE);
    }
    EXPECT_EQ(CountStandInHandles(HandleKind::Drop), 0);
}

// Windows: DragQueryFile truncates to the buffer with a NUL and answers
// what it copied; a bad index or a freed handle answers 0.
TEST_F(DropTest, QueryFileBoundsItsCopies) {
    DragAcceptFiles(frame, TRUE);
    TestWindowHandler() = nullptr;
    POINT p = OnScreen(frame, 20, 20);
    ASSERT_TRUE(DropFilesAt({"/data/books.dat"}, p.x, p.y));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, frame, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    HDROP drop = (HDROP)m.wParam;
    char small[6];
    std::memset(small, 0xB0, sizeof small);
    EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 5u);
    EXPECT_STREQ(small, "/data");
    EXPECT_EQ(DragQueryFile(drop, 1, small, sizeof small), 0u);
    EXPECT_EQ(DragQueryFile(drop, 0, small, 0), 0u);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);
    POINT q;
    EXPECT_FALSE(DragQueryPoint(drop, &q));
}

}  // namespace
