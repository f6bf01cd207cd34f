// The progress bar: ranges, positions and steps as the programs send them
// (the download's 16-bit range and a worker thread's positions, the desktop
// progress window's smooth bar), and what it draws for them.
#include "platform/commctrl/tests/ControlSession.h"

#include "platform/host/Screen.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using cctest::ControlSession;

namespace {

// Plays messages to progress bar windows and checks what they return, what the bar reports
// afterwards and which pixels it paints. The table test gives each Case a new bar and plays its
// Sends in order, so the expected result of one send depends on those before it. The drawing test
// reads the host screen's pixels through filled(), which first makes the bar paint. The last test
// sends from a second thread while the test's own thread, which created the bar, pumps messages.
struct Send {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result;
};

// The low, high and pos values are the state after the last send, while the results inside sends
// are the values returned along the way, for instance the position that PBM_SETPOS replaced.
struct Case {
    const char* name;
    std::vector<Send> sends;
    int low, high, pos;
};

class Progress : public ControlSession {
public:
    LRESULT send(HWND bar, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(bar, m, w, l); }
    int pos(HWND bar) { return static_cast<int>(send(bar, PBM_GETPOS)); }

    // The share of the bar's middle row in the colour, inside the frame.
    double filled(HWND bar, COLORREF colour)
    {
        // Pending painting must reach the screen before its pixels are read, or the count would
        // describe the previous position.
        UpdateWindow(bar);
        RECT r;
        GetWindowRect(bar, &r);
        const int k = platform::screen_scale();
        const int y = (r.top + r.bottom) / 2;
        // A COLORREF keeps red in its low byte and the screen pixel keeps blue there, so the outer
        // bytes change places: 0x123456 becomes 0x563412. Greys such as 0xC0C0C0 come out
        // unchanged, but the highlight colour may not.
        const std::uint32_t want = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
        auto& screen = host::Screen::instance();
        int n = 0, all = 0;
        // Two scaled pixels are left out at each end so that the frame counts neither as filled
        // nor as background.
        for (int x = r.left + 2 * k; x < r.right - 2 * k; ++x, ++all)
            n += (screen.pixels()[y * screen.width() + x] & 0xFFFFFF) == want;
        // A bar too narrow to have an inside gives 0 instead of a division by zero.
        return all ? double(n) / all : 0;
    }
};

TEST_F(Progress, MessagesMoveThePositionWithinTheRange)
{
    // PBM_SETRANGE and PBM_SETRANGE32 return the old range with its low end in the low word, hence
    // MAKELRESULT(0, 100) for an untouched bar. In the stepping case 85 goes to 95, and the next
    // 10 would make 105, which starts again at 5. In the download case 70000 - 65536 = 4464
    // becomes the top, and the later position 70000 is held there.
    const std::vector<Case> cases = {
        { "defaults", {}, 0, 100, 0 },
        { "a 32-bit range and a position", { { PBM_SETRANGE32, 0, 200, MAKELRESULT(0, 100) }, { PBM_SETPOS, 150, 0, 0 } }, 0, 200, 150 },
        { "a position past either end is held at it",
            { { PBM_SETPOS, 500, 0, 0 }, { PBM_SETPOS, WPARAM(-20), 0, 100 } }, 0, 100, 0 },
        { "steps of the default 10, past the top starting again from the bottom",
            { { PBM_SETPOS, 85, 0, 0 }, { PBM_STEPIT, 0, 0, 85 }, { PBM_STEPIT, 0, 0, 95 } }, 0, 100, 5 },
        { "the step is set and returns the old one",
            { { PBM_SETSTEP, 1, 0, 10 }, { PBM_STEPIT, 0, 0, 0 }, { PBM_STEPIT, 0, 0, 1 }, { PBM_DELTAPOS, 40, 0, 2 } },
            0, 100, 42 },
        // The download dialog: a length of 70000 bytes reaches the 16-bit range as 70000 mod 65536.
        { "the 16-bit range is two unsigned halves",
            { { PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(70000)), MAKELRESULT(0, 100) },
                { PBM_SETPOS, 1024, 0, 0 }, { PBM_SETPOS, 70000, 0, 1024 } },
            0, 4464, 4464 },
        { "a 16-bit range up to 40000", { { PBM_SETRANGE, 0, MAKELPARAM(0, 40000), MAKELRESULT(0, 100) }, { PBM_SETPOS, 39000, 0, 0 } },
            0, 40000, 39000 },
        // A response without a length: the range 0 to 0 holds every position at 0.
        { "an empty range", { { PBM_SETRANGE, 0, MAKELPARAM(0, 0), MAKELRESULT(0, 100) }, { PBM_SETPOS, 1024, 0, 0 }, { PBM_STEPIT, 0, 0, 0 } },
            0, 0, 0 },
        { "a new range takes the position in", { { PBM_SETPOS, 80, 0, 0 }, { PBM_SETRANGE32, 10, 50, MAKELRESULT(0, 100) } }, 10, 50, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND bar = make(PROGRESS_CLASSW, 0, 10, 10, 132, 14);
        for (const Send& s : c.sends)
            EXPECT_EQ(send(bar, s.message, s.wparam, s.lparam), s.result) << "message " << s.message;
        PBRANGE range {};
        // TRUE asks for the low end as the return value and FALSE for the high end; the structure
        // receives both ends, and the second call shows that it may be left out.
        EXPECT_EQ(send(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), c.low);
        EXPECT_EQ(send(bar, PBM_GETRANGE, FALSE, 0), c.high);
        EXPECT_EQ(range.iLow, c.low);
        EXPECT_EQ(range.iHigh, c.high);
        EXPECT_EQ(pos(bar), c.pos);
        // Every state paints, the empty range included.
        InvalidateRect(bar, nullptr, FALSE);
        UpdateWindow(bar);
        DestroyWindow(bar);
    }
}

TEST_F(Progress, TheBarFillsItsShareOfTheRange)
{
    // The desktop progress window: smooth, grey on white, 0 to 100.
    HWND bar = make(PROGRESS_CLASSW, PBS_SMOOTH, 20, 55, 248 - 40, 21);
    send(bar, PBM_SETBARCOLOR, 0, 0xC0C0C0);
    send(bar, PBM_SETBKCOLOR, 0, 0xFFFFFF);
    send(bar, PBM_SETSTEP, 1);
    struct Step {
        int pos;
        double share;
    };
    // Both colours are measured, so a third colour in the row would make one of the two shares
    // fall short. The tolerance of 0.01 allows for the edge of the fill landing on a whole pixel.
    for (Step s : { Step { 0, 0.0 }, Step { 25, 0.25 }, Step { 50, 0.5 }, Step { 100, 1.0 } }) {
        send(bar, PBM_SETPOS, static_cast<WPARAM>(s.pos));
        EXPECT_NEAR(filled(bar, 0xC0C0C0), s.share, 0.01) << "position " << s.pos;
        EXPECT_NEAR(filled(bar, 0xFFFFFF), 1.0 - s.share, 0.01) << "position " << s.pos;
    }
    // Blocks: full, but with gaps of the background between them.
    HWND blocks = make(PROGRESS_CLASSW, 0, 10, 100, 132, 14);
    send(blocks, PBM_SETPOS, 100);
    const double bar_share = filled(blocks, GetSysColor(COLOR_HIGHLIGHT));
    // A solid fill would come near 1.0 and fail the upper bound; the lower bound keeps the gaps
    // narrow compared with the blocks.
    EXPECT_GT(bar_share, 0.7);
    EXPECT_LT(bar_share, 0.95);
}

TEST_F(Progress, AWorkerThreadMovesTheBarThroughTheUserInterfaceThread)
{
    HWND bar = make(PROGRESS_CLASSW, 0, 10, 10, 132, 14);
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 2048));
    std::atomic<bool> done { false };
    std::vector<LRESULT> previous;
    // SendMessageW from another thread waits until the bar's own thread has handled the message.
    // The worker alone writes the vector, and it is read after the join, so it needs no lock.
    std::thread worker([&] {
        for (int total = 1024; total <= 3072; total += 1024)
            previous.push_back(SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(total), 0));
        done = true;
    });
    // Joining straight away would deadlock: the worker waits for its message to be handled, and
    // this thread handles it in pump(). The flag is set after the last send has returned, so no
    // send is still waiting when the loop ends.
    while (!done) {
        testkit::pump();
        std::this_thread::yield();
    }
    worker.join();
    // Each send returns the position before it, so 3072 does not appear here; the range holds it
    // at 2048, which the next line reads.
    EXPECT_EQ(previous, (std::vector<LRESULT> { 0, 1024, 2048 }));
    EXPECT_EQ(pos(bar), 2048);
}

}
