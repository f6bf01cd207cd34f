// Classes, window longs, finding and enumerating windows, the tree and geometry.
#include "platform/core/errors.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <thread>

using testkit::MessageLog;

namespace {

using Windows = testkit::UiTest;

// The two procedures differ only in their answer to WM_USER, which shows which registration a
// window was made from.
LRESULT first_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return m == WM_USER ? 1 : DefWindowProcW(h, m, w, l); }
LRESULT second_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return m == WM_USER ? 2 : DefWindowProcW(h, m, w, l); }

// The parent argument becomes the owner of a WS_POPUP window and the parent of a WS_CHILD window.
HWND make(LPCWSTR cls, LPCWSTR title, DWORD style, int x, int y, int w, int h, HWND parent = nullptr)
{
    return CreateWindowExW(0, cls, title, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

TEST_F(Windows, RegisteringTwiceFailsHarmlesslyAndNamesAreCaseBlind)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = first_proc;
    wc.cbWndExtra = 8;
    wc.lpszClassName = u"Twice";
    ATOM atom = RegisterClassW(&wc);
    ASSERT_TRUE(atom);
    // The second attempt changes both the procedure and the case of the name. The name must still
    // clash, and the first procedure must stay in use.
    wc.lpfnWndProc = second_proc;
    wc.lpszClassName = u"TWICE";
    SetLastError(0);
    EXPECT_FALSE(RegisterClassW(&wc));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    HWND by_name = make(u"twice", u"", WS_POPUP, 0, 0, 1, 1);
    // The atom travels in the place of the class name pointer.
    HWND by_atom = make(MAKEINTATOM(atom), u"", WS_POPUP, 0, 0, 1, 1);
    ASSERT_TRUE(by_name);
    ASSERT_TRUE(by_atom);
    EXPECT_EQ(SendMessageW(by_name, WM_USER, 0, 0), 1) << "the first registration stands";
    WCHAR name[16];
    // The name comes back as first registered, whatever spelling or atom made the window; the
    // length 5 leaves out the NUL.
    EXPECT_EQ(GetClassNameW(by_atom, name, 16), 5);
    EXPECT_EQ(std::u16string(name), u"Twice");
    EXPECT_FALSE(UnregisterClassW(u"Twice", nullptr)) << "windows of the class still live";
    DestroyWindow(by_name);
    DestroyWindow(by_atom);
    // Possible only now that both windows are gone. After it the name is unknown and creation
    // fails.
    EXPECT_TRUE(UnregisterClassW(u"Twice", nullptr));
    SetLastError(0);
    EXPECT_FALSE(make(u"Twice", u"", WS_POPUP, 0, 0, 1, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(Windows, LongsHoldWholePointers)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    // Room for two slots by the old count of four bytes each, at index 0 and 4. Each must
    // nevertheless hold a whole pointer of eight bytes.
    wc.cbWndExtra = 8;
    wc.lpszClassName = u"Longs";
    RegisterClassW(&wc);
    HWND parent = make(u"Longs", u"", WS_POPUP, 0, 0, 10, 10);
    static int record;
    // For a child window the menu argument is its id, so a pointer can be passed there.
    const auto address = reinterpret_cast<HMENU>(&record);
    HWND child = CreateWindowExW(0, u"Longs", u"", WS_CHILD, 0, 0, 1, 1, parent, address, nullptr, nullptr);
    EXPECT_EQ(GetWindowLongW(child, GWL_ID), reinterpret_cast<LONG_PTR>(&record)) << "the child id is the record";
    // Too wide for 32 bits, so a lost upper half is noticed. Each index gets a different value, so
    // one slot showing another's content is noticed too.
    const LONG_PTR big = static_cast<LONG_PTR>(0x7ABCDEF012345678LL);
    struct Case {
        int index;
        LONG_PTR value;
    };
    for (Case c : { Case { GWL_USERDATA, big }, Case { GWL_ID, big + 1 }, Case { 0, big + 2 }, Case { 4, big + 3 } }) {
        SetWindowLongW(child, c.index, c.value);
        EXPECT_EQ(GetWindowLongW(child, c.index), c.value) << "index " << c.index;
    }
    // Read once more after index 4 was written: with plain byte offsets, that write would have
    // changed the upper half of this value.
    EXPECT_EQ(GetWindowLongW(child, 0), big + 2) << "slots at 0 and 4 do not overlap";
    SetLastError(0);
    // Index 8 lies just past the extra bytes. Since 0 can also be a stored value, only the last
    // error tells the failure apart.
    EXPECT_EQ(GetWindowLongW(child, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    // GetDlgItem takes an int, so only the low 32 bits of the id, 0x12345679, are there to match.
    EXPECT_EQ(GetDlgItem(parent, static_cast<int>(big + 1)), child);
}

TEST_F(Windows, FindAndEnumerateFollowZOrderAndOwnedWindowsStayAboveTheirOwner)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Finder";
    RegisterClassW(&wc);
    HWND a = make(u"Finder", u"Alpha", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND owned = make(u"Finder", u"Owned", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, a);
    HWND b = make(u"Finder", u"Beta", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    EXPECT_EQ(FindWindowW(u"FINDER", u"alpha"), a);
    EXPECT_EQ(FindWindowW(nullptr, u"Beta"), b);
    EXPECT_EQ(FindWindowW(u"Finder", nullptr), b) << "the topmost first";
    EXPECT_FALSE(FindWindowW(u"Finder", u"Gamma"));

    // The callback captures nothing, as a plain function pointer requires, so the list reaches it
    // through the LPARAM. Returning TRUE keeps the enumeration going.
    auto order = [] {
        std::vector<HWND> list;
        EnumWindows(
            [](HWND h, LPARAM l) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&list));
        return list;
    };
    // Topmost first: b was made last, and the owned window stands above its owner.
    EXPECT_EQ(order(), (std::vector<HWND> { b, owned, a }));
    SetForegroundWindow(a);
    EXPECT_EQ(order(), (std::vector<HWND> { owned, a, b })) << "raising the owner raises what it owns above it";
    // The previous window in Z order is the one directly above.
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), a);
    EXPECT_EQ(GetAncestor(owned, GA_ROOTOWNER), a);
}

TEST_F(Windows, PointsMapBetweenClientsAndTheScreen)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Mapper";
    RegisterClassW(&wc);
    // The one-pixel border puts the client origin at 21,31. The child at 10,5 inside it therefore
    // starts at 31,36 on the screen.
    HWND top = make(u"Mapper", u"", WS_POPUP | WS_BORDER | WS_VISIBLE, 20, 30, 100, 100);
    HWND child = make(u"Mapper", u"", WS_CHILD | WS_VISIBLE, 10, 5, 50, 50, top);
    HWND hidden = make(u"Mapper", u"", WS_CHILD, 0, 0, 100, 100, child);
    HWND disabled = make(u"Mapper", u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 20, 20, 10, 10, child);
    ASSERT_TRUE(hidden && disabled);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 31);
    EXPECT_EQ(r.top, 36);
    GetClientRect(top, &r);
    EXPECT_EQ(r.right, 98) << "the border takes a pixel each side";
    POINT p { 1, 1 };
    // 1,1 in the child plus its position 10,5 gives 11,6; the border plays no part between two
    // client areas.
    MapWindowPoints(child, top, &p, 1);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 6);
    ScreenToClient(child, &(p = { 31, 36 }));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // This is 4,4 in the child, inside the hidden window's area.
    EXPECT_EQ(WindowFromPoint({ 35, 40 }), child) << "hidden windows are passed over";
    // This is 24,24 in the child, inside the disabled window, which covers 20 to 30 both ways.
    EXPECT_EQ(WindowFromPoint({ 55, 60 }), child) << "a disabled child leaves the point to its parent";
    // The point is in client coordinates here, and unlike WindowFromPoint this call does return a
    // disabled child.
    EXPECT_EQ(ChildWindowFromPoint(child, { 25, 25 }), disabled);
    EXPECT_EQ(WindowFromPoint({ 5, 5 }), nullptr);
    // The relation holds over more than one level: disabled is a grandchild of top.
    EXPECT_TRUE(IsChild(top, disabled));
    EXPECT_FALSE(IsWindowVisible(hidden));
}

TEST_F(Windows, DefaultPlacementTakesTheWorkAreaAndOnlyTheOwnThreadDestroys)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Placed";
    RegisterClassW(&wc);
    HWND w = make(u"Placed", u"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    RECT r, wa;
    GetWindowRect(w, &r);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
    EXPECT_TRUE(EqualRect(&r, &wa));
    // Starts as TRUE so that the check below passes only if the other thread stored a failure.
    BOOL destroyed = TRUE;
    DWORD error = 0;
    std::thread other([&] {
        destroyed = DestroyWindow(w);
        // The last error belongs to the thread that made the call, so it has to be fetched there.
        error = GetLastError();
    });
    other.join();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The same call succeeds on the thread that created the window, which also shows that the
    // failed attempt left it alive.
    EXPECT_TRUE(DestroyWindow(w));
    SetLastError(0);
    // A child window needs a parent, and none is given.
    EXPECT_FALSE(make(u"Placed", u"", WS_CHILD, 0, 0, 1, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

}
