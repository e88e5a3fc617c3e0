// Conformance tests of the message queue: posting, the full queue,
// filters, the order of sources, re-entrant sends, WM_QUIT, and waiting
// on a headless screen that nobody feeds.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/win16/user/usertest.h"
#include "win16/user/menuint.h"

namespace {

class QueueTest : public UserTest {};

// Windows 3.1: the queue holds 8 messages unless SetMessageQueue asks
// for more; PostMessage fails when it is full, and a new queue drops what
// was waiting.
TEST_F(QueueTest, FullQueueRefusesPost) {
    HWND w = CreateTestWindow();
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(PostMessage(w, WM_USER, (WPARAM)i, 0)) << i;
    EXPECT_FALSE(PostMessage(w, WM_USER, 8, 0));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, w, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0) << "first in, first out";
    EXPECT_TRUE(PostMessage(w, WM_USER, 9, 0)) << "room again after one was taken";

    EXPECT_TRUE(SetMessageQueue(20));
    EXPECT_FALSE(PeekMessage(&m, w, WM_USER, WM_USER, PM_NOREMOVE)) << "the old queue's messages are gone";
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(PostMessage(w, WM_USER, (WPARAM)i, 0)) << i;
    EXPECT_FALSE(PostMessage(w, WM_USER, 20, 0));
    EXPECT_FALSE(SetMessageQueue(0));
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0)) << "no such window";
}

// Windows: a window filter takes the window's and its children's
// messages; a range takes only those inside it; PM_NOREMOVE leaves the
// message where it was.
TEST_F(QueueTest, FiltersAndRanges) {
    HWND a = CreateTestWindow();
    HWND child = CreateTestChild(a);
    HWND b = CreateTestWindow();
    PumpUntilIdle();
    PostMessage(b, WM_USER + 1, 0, 0);
    PostMessage(child, WM_USER + 2, 0, 0);
    PostMessage(a, WM_USER + 3, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2u);
    ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, child);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.hwnd, b);
    EXPECT_FALSE(PeekMessage(&m, 0, WM_USER, WM_USER + 10, PM_REMOVE));
}

// Windows: WM_PAINT comes only when nothing else waits, whatever order
// things happened in.
TEST_F(QueueTest, PaintComesLast) {
    HWND w = CreateTestWindow();
    PumpUntilIdle();
    InvalidateRect(w, nullptr, TRUE);
    PostMessage(w, WM_USER, 1, 0);
    PostMessage(w, WM_USER, 2, 0);
    MSG m;
    std::vector<UINT> order;
    while (PeekMessage(&m, w, 0, 0, PM_REMOVE)) {
        order.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER, WM_PAINT}));
}

// Windows: PostQuitMessage makes GetMessage answer FALSE with the exit
// code, once the posted messages before it are taken.
TEST_F(QueueTest, QuitEndsTheLoop) {
    HWND w = CreateTestWindow();
    PumpUntilIdle();
    PostMessage(w, WM_USER, 0, 0);
    PostQuitMessage(3);
    MSG m;
    EXPECT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 3);
}

// --- waiting where nobody gives input ---------------------------------------------
// A program that a person started without a display: the message loop and
// the modal loops wait, idle and silent, until a signal ends the process.

double CpuSeconds(const struct rusage& u) {
    return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void WaitForAMessage() {
    MSG m;
    GetMessage(&m, 0, 0, 0);
}

void WaitInAMessageBox() { MessageBox(0, "Nobody answers.", "Waiting", MB_OKCANCEL); }

struct Waiter {
    pid_t pid = -1;
    int errors = -1;     // the read end of the child's standard error
    double cpuAtStart = 0;
};

// Forks a child that waits in `wait` on the headless screen with no one to
// feed it, and reports the processor time it had used before it began.
Waiter StartWaiter(void (*wait)()) {
    int err[2], cpu[2];
    Waiter w;
    if (pipe(err) != 0 || pipe(cpu) != 0) return w;
    w.pid = fork();
    if (w.pid == 0) {
        dup2(err[1], 2);
        close(err[0]);
        close(cpu[0]);
        UseRealClock();
        SetHeadlessInput(HeadlessInput::Nobody);
        struct rusage u{};
        getrusage(RUSAGE_SELF, &u);
        double used = CpuSeconds(u);
        if (write(cpu[1], &used, sizeof used) != (ssize_t)sizeof used) _exit(4);
        wait();
        _exit(3);  // the wait ended by itself
    }
    close(err[1]);
    close(cpu[1]);
    if (read(cpu[0], &w.cpuAtStart, sizeof w.cpuAtStart) != (ssize_t)sizeof w.cpuAtStart) w.cpuAtStart = -1;
    close(cpu[0]);
    w.errors = err[0];
    return w;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
    close(fd);
    return text;
}

TEST_F(QueueTest, WithNobodyToGiveInputTheLoopsWaitIdleUntilASignal) {
    struct Case {
        void (*wait)();
        bool silent;
        const char* why;
    };
    const Case kCases[] = {
        {WaitForAMessage, true, "the program's own message loop"},
        // A message box also tells standard error what it says, once.
        {WaitInAMessageBox, false, "a modal loop"},
    };
    Waiter waiters[2];
    for (size_t i = 0; i < 2; ++i) {
        waiters[i] = StartWaiter(kCases[i].wait);
        ASSERT_GT(waiters[i].pid, 0);
    }
    const double kWaitSeconds = 1.5;
    usleep((useconds_t)(kWaitSeconds * 1e6));
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.why);
        Waiter& w = waiters[i];
        int status = 0;
        EXPECT_EQ(waitpid(w.pid, &status, WNOHANG), 0) << "still waiting";
        kill(w.pid, SIGTERM);
        struct rusage u{};
        ASSERT_EQ(wait4(w.pid, &status, 0, &u), w.pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the signal ended it";
        // Polling would use the processor the whole time; waiting uses
        // next to none of it.
        EXPECT_LT(CpuSeconds(u) - w.cpuAtStart, kWaitSeconds / 4) << "it waited without spinning";
        std::string errors = ReadAll(w.errors);
        if (c.silent) EXPECT_EQ(errors, "");
        else EXPECT_EQ(errors, "Waiting: Nobody answers.\n");
    }
}

int gDepth = 0;
LRESULT Recurse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        ++gDepth;
        return wParam == 0 ? 100 : 1 + SendMessage(hwnd, WM_USER, wParam - 1, 0);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Windows: SendMessage calls the procedure at once and nests.
TEST_F(QueueTest, SendIsDirectAndReentrant) {
    HWND w = CreateTestWindow();
    TestWindowHandler() = Recurse;
    gDepth = 0;
    EXPECT_EQ(SendMessage(w, WM_USER, 5, 0), 105);
    EXPECT_EQ(gDepth, 6);
    EXPECT_EQ(SendMessage(0x7777, WM_USER, 0, 0), 0) << "no such window";
}

// The one modal loop, which dialogs, message boxes and menus share: it
// hands each message over untouched, sends its owner WM_ENTERIDLE (the
// loop's code, its window) when the queue runs dry, answers EmptyForGood
// once a test's script has nothing more to give, and puts WM_QUIT back for
// the outer loop.
TEST_F(QueueTest, TheModalLoopTakesIdlesAndHandsQuitBack) {
    HWND w = CreateTestWindow();
    PumpUntilIdle();
    ClearLog();
    PostMessage(w, WM_USER, 5, 0);
    MSG m;
    EXPECT_EQ(TakeModalMessage(&m, w, MSGF_MENU, w), ModalTake::Message);
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_EQ(m.wParam, 5);
    EXPECT_EQ(CountLogged(w, WM_USER), 0) << "not dispatched: the loop's caller does that";
    EXPECT_EQ(CountLogged(w, WM_ENTERIDLE), 0) << "the queue was not dry";

    EXPECT_EQ(TakeModalMessage(&m, w, MSGF_MENU, w), ModalTake::EmptyForGood);
    ASSERT_EQ(CountLogged(w, WM_ENTERIDLE), 1);
    for (const LoggedMessage& l : MessageLog()) {
        if (l.message != WM_ENTERIDLE) continue;
        EXPECT_EQ(l.wParam, (WPARAM)MSGF_MENU);
        EXPECT_EQ((HWND)l.lParam, w);
    }

    PostQuitMessage(7);
    EXPECT_EQ(TakeModalMessage(&m, 0, MSGF_DIALOGBOX, 0), ModalTake::Quit);
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0)) << "WM_QUIT is put back";
    EXPECT_EQ(m.wParam, 7);
}

// A procedure that does not call BeginPaint is not sent WM_PAINT for
// ever: DispatchMessage validates it.
LRESULT IgnorePaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(QueueTest, IgnoredPaintIsValidated) {
    HWND w = CreateTestWindow();
    PumpUntilIdle();
    TestWindowHandler() = IgnorePaint;
    InvalidateRect(w, nullptr, FALSE);
    ClearLog();
    EXPECT_TRUE(PumpUntilIdle(1000));
    EXPECT_EQ(CountLogged(w, WM_PAINT), 1);
}

}  // namespace
