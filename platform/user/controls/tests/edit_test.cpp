// The edit control as a scripted session: keys, characters, the stylus and the
// clipboard against the resulting text, selection and notifications.
#include "platform/core/memory.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/DrawingSeam.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/scroll.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using testkit::MessageLog;

namespace {

// Passed as the child id when an edit box is created. It comes back in the low word of a
// WM_COMMAND wparam, where taken() matches it.
constexpr int kId = 77;

// Gives back "<closed>" if the clipboard can't be opened and an empty string if it holds no
// Unicode text, so a failed comparison shows which of the two happened. The text is copied into
// out before the clipboard is closed, because the handle belongs to the clipboard and not to the
// caller.
std::u16string clipboard_text()
{
    std::u16string out;
    if (!OpenClipboard(nullptr))
        return u"<closed>";
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
        out = static_cast<const WCHAR*>(LocalLock(h));
    CloseClipboard();
    return out;
}

// The ASSERT needs a function returning void, and when it fails it leaves only this helper: the
// calling test goes on with whatever the clipboard held before.
void put_clipboard(std::u16string_view text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The size is in bytes: two for each character and two for the terminator, so "xyz" takes 8.
    HLOCAL mem = LocalAlloc(LMEM_MOVEABLE, (text.size() + 1) * 2);
    auto* p = static_cast<WCHAR*>(LocalLock(mem));
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    // A successful call hands the memory to the clipboard, which is why it is not freed here.
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
}

// The modifier must stay down around the whole press, or the box would see the bare key: Right
// instead of Ctrl+Right, for instance. It is released again so that it can't leak into the keys
// that follow.
void with_key(UINT modifier, UINT key)
{
    testkit::inject_key(modifier, true);
    testkit::press_key(key);
    testkit::inject_key(modifier, false);
    testkit::pump();
}

class Edit : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // Painting, colour and text queries come at times the tests don't control. Leaving them
        // out keeps the log down to messages whose order and number can be compared exactly.
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_CTLCOLOREDIT,
            WM_CTLCOLORSTATIC });
        // Created through the log, so what the form receives is recorded under the name "form". As
        // the parent of the boxes it gets their WM_COMMAND notifications.
        form = log.create("form", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
        testkit::pump();
    }

    // Creates a one-line box and gives it the focus, so that injected keys go to it. The log is
    // cleared last, after the pump, so the messages of creation and focusing don't count in the
    // test.
    HWND make(DWORD style = 0, LPCWSTR text = u"")
    {
        HWND e = CreateWindowExW(0, u"edit", text, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | style, 10, 10,
            200, 24, form, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kId)), nullptr, nullptr);
        EXPECT_TRUE(e);
        SetFocus(e);
        testkit::pump();
        log.clear();
        return e;
    }

    // The buffer holds 255 characters and a terminator; longer text would come back cut off. The
    // longest text compared here is the 20 rows of 8 characters in the scrolling test, 160 in all.
    std::u16string text_of(HWND e)
    {
        WCHAR buffer[256];
        GetWindowTextW(e, buffer, 256);
        return buffer;
    }

    // Returns the start and the end, the end being one past the last selected character; equal
    // values mean a bare caret. Both begin at 99, so a message that fills in nothing shows up as
    // 99, 99 and not as a believable 0, 0.
    std::pair<DWORD, DWORD> selection(HWND e)
    {
        DWORD a = 99, b = 99;
        SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return { a, b };
    }

    // Notifications of the given code that reached the form since the last look.
    int taken(HWND e, UINT code)
    {
        // Counting leaves the log as it is, so the number runs from the last log.clear(): calling
        // this twice counts the same messages twice. A message must match in code, id and window
        // handle.
        int n = 0;
        for (auto& m : log.messages())
            if (m.message == WM_COMMAND && HIWORD(m.wparam) == code && LOWORD(m.wparam) == kId
                && m.lparam == reinterpret_cast<LPARAM>(e))
                ++n;
        return n;
    }

    MessageLog log;
    HWND form { nullptr };
};

TEST_F(Edit, ASessionOfKeysCharactersAndTheClipboard)
{
    HWND e = make();
    ASSERT_EQ(GetFocus(), e);
    // One row of the session: what to do, then the text, the selection and the number of EN_CHANGE
    // notifications expected from that step alone.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::u16string text;
        std::pair<DWORD, DWORD> sel;
        int changes;
    };
    // All steps work on one box, and each starts from the text and selection left by the one
    // before, so a step added or moved changes what the later ones must expect. Typing notifies
    // once per character, 11 for "hello world", while replacing a selection notifies once:
    // EM_REPLACESEL puts "there" over 2 to 12 of "J worldworld", leaving "J there" with the caret
    // at 2 + 5 = 7.
    std::vector<Step> steps = {
        { "typing", [] { testkit::type_text(u"hello world"); }, u"hello world", { 11, 11 }, 11 },
        { "home", [] { testkit::press_key(VK_HOME); }, u"hello world", { 0, 0 }, 0 },
        { "shift+right five times",
            [] {
                // Shift stays down over all five presses, so the selection grows from the anchor
                // at 0 to 5.
                testkit::inject_key(VK_SHIFT, true);
                for (int i = 0; i < 5; ++i)
                    testkit::press_key(VK_RIGHT);
                testkit::inject_key(VK_SHIFT, false);
            },
            u"hello world", { 0, 5 }, 0 },
        { "typing replaces the selection", [] { testkit::type_text(u"J"); }, u"J world", { 1, 1 }, 1 },
        { "ctrl+right goes over the spaces", [] { with_key(VK_CONTROL, VK_RIGHT); }, u"J world", { 2, 2 }, 0 },
        { "shift+end", [] { with_key(VK_SHIFT, VK_END); }, u"J world", { 2, 7 }, 0 },
        { "ctrl+c copies", [] { with_key(VK_CONTROL, 'C'); }, u"J world", { 2, 7 }, 0 },
        { "end, ctrl+v pastes",
            [] {
                // End first drops the selection 2 to 7 left by the copy; otherwise the paste would
                // replace "world" with itself. Appended, the five characters take the caret from 7
                // to 12.
                testkit::press_key(VK_END);
                with_key(VK_CONTROL, 'V');
            },
            u"J worldworld", { 12, 12 }, 1 },
        { "EM_SETSEL is clamped to the text", [e] { SendMessageW(e, EM_SETSEL, 2, 100); }, u"J worldworld", { 2, 12 },
            0 },
        { "EM_REPLACESEL", [e] { SendMessageW(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"there")); },
            u"J there", { 7, 7 }, 1 },
        { "backspace", [] { testkit::press_key(VK_BACK); }, u"J ther", { 6, 6 }, 1 },
        { "delete at the end does nothing", [] { testkit::press_key(VK_DELETE); }, u"J ther", { 6, 6 }, 0 },
        { "ctrl+left to the word's start", [] { with_key(VK_CONTROL, VK_LEFT); }, u"J ther", { 2, 2 }, 0 },
        { "delete", [] { testkit::press_key(VK_DELETE); }, u"J her", { 2, 2 }, 1 },
        { "select all by EM_SETSEL 0, -1", [e] { SendMessageW(e, EM_SETSEL, 0, -1); }, u"J her", { 0, 5 }, 0 },
        { "start -1 drops the selection", [e] { SendMessageW(e, EM_SETSEL, static_cast<WPARAM>(-1), 0); }, u"J her",
            { 5, 5 }, 0 },
        { "shift+delete cuts",
            [e] {
                SendMessageW(e, EM_SETSEL, 0, 2);
                with_key(VK_SHIFT, VK_DELETE);
            },
            u"her", { 0, 0 }, 1 },
        { "a pasted text of two lines gives its first", [] {
             put_clipboard(u"one\r\ntwo");
             with_key(VK_SHIFT, VK_INSERT);
         },
            u"oneher", { 3, 3 }, 1 },
        { "WM_SETTEXT puts the caret at the start", [e] { SetWindowTextW(e, u"abc"); }, u"abc", { 0, 0 }, 1 },
        { "setting the same text changes it all the same", [e] { SetWindowTextW(e, u"abc"); }, u"abc", { 0, 0 }, 1 },
    };
    for (auto& s : steps) {
        // Cleared before each step, so that taken() counts the changes of this step only.
        log.clear();
        s.act();
        EXPECT_EQ(text_of(e), s.text) << s.what;
        EXPECT_EQ(selection(e), s.sel) << s.what;
        EXPECT_EQ(taken(e, EN_CHANGE), s.changes) << s.what;
        EXPECT_EQ(SendMessageW(e, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(s.text.size())) << s.what;
    }
    // The one-line box took only "one" from the paste, but the clipboard itself must still hold
    // both lines.
    EXPECT_EQ(clipboard_text(), u"one\r\ntwo");
}

TEST_F(Edit, ReadOnlyMovesTheCaretButRefusesEveryChange)
{
    HWND e = make(0, u"fixed");
    EXPECT_TRUE(SendMessageW(e, EM_SETREADONLY, TRUE, 0));
    EXPECT_TRUE(GetWindowLongW(e, GWL_STYLE) & ES_READONLY);
    // Gives Ctrl+V something to paste, so that an unchanged text shows a refusal and not an empty
    // clipboard.
    put_clipboard(u"xyz");
    testkit::press_key(VK_END);
    testkit::type_text(u"q");
    testkit::press_key(VK_BACK);
    with_key(VK_CONTROL, 'V');
    with_key(VK_CONTROL, 'X');
    SendMessageW(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(text_of(e), u"fixed");
    EXPECT_EQ(selection(e), std::make_pair(DWORD(5), DWORD(5)));
    EXPECT_EQ(taken(e, EN_CHANGE), 0);
    // Copying is still allowed.
    with_key(VK_SHIFT, VK_HOME);
    // Shift+Home has selected 0 to 5, so the copy must replace "xyz" with the whole text.
    with_key(VK_CONTROL, 'C');
    EXPECT_EQ(clipboard_text(), u"fixed");
    // The selection over "fixed" is still there, so once writing is allowed again the typed "!"
    // replaces it all.
    SendMessageW(e, EM_SETREADONLY, FALSE, 0);
    testkit::type_text(u"!");
    EXPECT_EQ(text_of(e), u"!");
}

TEST_F(Edit, APasswordBoxShowsItsMaskAndKeepsItsTextOffTheClipboard)
{
    HWND e = make(ES_PASSWORD);
    EXPECT_EQ(SendMessageW(e, EM_GETPASSWORDCHAR, 0, 0), u'*');
    testkit::type_text(u"secret");
    EXPECT_EQ(text_of(e), u"secret") << "the program reads the real text";
    // A marker text: if either key or WM_COPY got through, "secret" would take its place.
    put_clipboard(u"before");
    SendMessageW(e, EM_SETSEL, 0, -1);
    with_key(VK_CONTROL, 'C');
    with_key(VK_CONTROL, 'X');
    SendMessageW(e, WM_COPY, 0, 0);
    EXPECT_EQ(clipboard_text(), u"before");
    EXPECT_EQ(text_of(e), u"secret");
    // Another thread reads the stored title, which a masked box keeps empty.
    std::u16string seen = u"unset";
    // The string starts as "unset", so an empty result proves that the read took place. This
    // thread handles no messages while it waits in join(), so the read has to finish without the
    // box's help. The join also makes it valid to look at seen afterwards.
    std::thread reader([&] {
        WCHAR buffer[32];
        GetWindowTextW(e, buffer, 32);
        seen = buffer;
    });
    reader.join();
    EXPECT_EQ(seen, u"");
    // A mask character of 0 turns masking off and takes the ES_PASSWORD style with it; setting '#'
    // afterwards brings in a new mask.
    SendMessageW(e, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_FALSE(GetWindowLongW(e, GWL_STYLE) & ES_PASSWORD);
    SendMessageW(e, EM_SETPASSWORDCHAR, u'#', 0);
    EXPECT_EQ(SendMessageW(e, EM_GETPASSWORDCHAR, 0, 0), u'#');
}

TEST_F(Edit, InputModeLimitAndTheBackKeyHandedOverByTheShell)
{
    HWND e = make();
    EXPECT_EQ(SendMessageW(e, EM_GETINPUTMODE, 0, 0), IM_TEXT);
    SendMessageW(e, EM_SETINPUTMODE, 0, IM_NUMBERS);
    EXPECT_EQ(SendMessageW(e, EM_GETINPUTMODE, 0, 0), IM_NUMBERS);
    testkit::type_text(u"a1b2c3");
    EXPECT_EQ(text_of(e), u"123") << "numbers mode takes digits only";
    SendMessageW(e, EM_SETINPUTMODE, 0, IM_TEXT);
    // "123" is already in the box, so a limit of 5 leaves room for two more: "a" and "b" go in,
    // "c" is refused and gives the single EN_MAXTEXT.
    SendMessageW(e, EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 5);
    log.clear();
    testkit::type_text(u"abc");
    EXPECT_EQ(text_of(e), u"123ab");
    EXPECT_EQ(taken(e, EN_MAXTEXT), 1);
    // The Back key comes as a hot key: the press deletes, the release does nothing.
    SendMessageW(e, WM_HOTKEY, 0, MAKELPARAM(0, VK_TBACK));
    // The low word carries the modifiers, and MOD_KEYUP there marks the release. If the release
    // deleted too, "123ab" would end as "123" and not "123a".
    SendMessageW(e, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_TBACK));
    EXPECT_EQ(text_of(e), u"123a");
}

TEST_F(Edit, NotificationsReachTheParentInOrder)
{
    // Made by hand, because make() would focus the box and clear the log before the test could see
    // the focus messages.
    HWND e = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, form,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kId)), nullptr, nullptr);
    HWND other = log.create("other", WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, form);
    testkit::pump();
    log.clear();
    SetFocus(e);
    testkit::type_text(u"x");
    SetFocus(other);
    const LPARAM l = reinterpret_cast<LPARAM>(e);
    // The form loses the focus first, and its wparam names the box that gains it. The one typed
    // character gives EN_UPDATE before EN_CHANGE, and the box reports EN_KILLFOCUS before the
    // other window hears of its own focus.
    EXPECT_TRUE(log.matches({
        { "form", WM_KILLFOCUS, reinterpret_cast<WPARAM>(e) },
        { "form", WM_COMMAND, MAKEWPARAM(kId, EN_SETFOCUS), l },
        { "form", WM_COMMAND, MAKEWPARAM(kId, EN_UPDATE), l },
        { "form", WM_COMMAND, MAKEWPARAM(kId, EN_CHANGE), l },
        { "form", WM_COMMAND, MAKEWPARAM(kId, EN_KILLFOCUS), l },
        { "other", WM_SETFOCUS },
    }));
    WCHAR name[16];
    GetClassNameW(e, name, 16);
    EXPECT_EQ(std::u16string(name), u"EDIT");
}

TEST_F(Edit, TheStylusPlacesTheCaretSelectsByDraggingAndADoubleTapTakesAWord)
{
    testkit::TestClock clock;
    HWND e = make(0, u"one two three");
    // Where a character starts: after the two-pixel margin and the text before it, as the box measures it.
    auto x_of = [](int index) {
        // Must be the same text as in the box, since the positions are measured from it.
        const std::u16string_view text = u"one two three";
        const platform::DrawingSeam& seam = platform::drawing_seam();
        // With no text measuring in place a character counts as 6 pixels wide, so index 5 lies at
        // 2 + 30 = 32.
        if (!seam.text_line)
            return 2 + 6 * index;
        return 2 + static_cast<int>(seam.text_line(nullptr, nullptr, 0, 0, text.substr(0, index), 0, 12, false, nullptr, true).cx);
    };
    testkit::tap_window(e, x_of(5) + 2, 10);
    EXPECT_EQ(selection(e), std::make_pair(DWORD(5), DWORD(5)));
    testkit::tap_window(e, x_of(5) - 2, 10);
    // A second between gestures keeps a tap from pairing with the one before it into a double tap.
    testkit::advance(1000);
    // The drag takes screen coordinates, unlike the taps, which are relative to the box. It ends
    // one pixel past the start of index 7, so it covers "two", 4 to 7.
    POINT from = testkit::client_to_screen(e, x_of(4), 10), to = testkit::client_to_screen(e, x_of(7) + 1, 10);
    testkit::drag(from, to);
    EXPECT_EQ(selection(e), std::make_pair(DWORD(4), DWORD(7)));
    // The capture held while dragging must be given up when the stylus lifts, or later input would
    // still go to the box.
    EXPECT_EQ(GetCapture(), nullptr);
    testkit::advance(1000);
    testkit::tap_window(e, x_of(9), 10);
    testkit::tap_window(e, x_of(9), 10);
    // "three" runs from 8 to 13 and ends the text, so there is no space after it to take along.
    EXPECT_EQ(selection(e), std::make_pair(DWORD(8), DWORD(13)));
    testkit::advance(1000);
    testkit::tap_window(e, x_of(1), 10);
    testkit::tap_window(e, x_of(1), 10);
    EXPECT_EQ(selection(e), std::make_pair(DWORD(0), DWORD(4))) << "the word and the space after it";
    EXPECT_EQ(SendMessageW(e, EM_CHARFROMPOS, 0, MAKELPARAM(x_of(3), 5)), 3);
}

}

namespace {

class MultiLineEdit : public Edit {
protected:
    // A box of rows: 120 wide, 5 rows high or so, made by hand since make() gives one line.
    HWND make_rows(DWORD style, LPCWSTR text)
    {
        // Without ES_AUTOHSCROLL a multi-line box wraps at its width, which the row tests rely on.
        HWND e = CreateWindowExW(0, u"edit", text, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | style, 10, 10,
            120, 70, form, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kId)), nullptr, nullptr);
        EXPECT_TRUE(e);
        SetFocus(e);
        testkit::pump();
        log.clear();
        return e;
    }
    // Being a member, the clock is in place before SetUp() creates the form and lasts until the
    // test is over.
    testkit::TestClock clock;
};

TEST_F(MultiLineEdit, RowsBreakAtLineEndsAndWrapAtSpaces)
{
    // Offsets count both characters of a line break: "one" starts at 0, "two" at 5, the empty row
    // at 10 and "three" at 12.
    HWND e = make_rows(0, u"one\r\ntwo\r\n\r\nthree four five six seven eight nine ten");
    const LRESULT rows = SendMessageW(e, EM_GETLINECOUNT, 0, 0);
    EXPECT_GE(rows, 5) << "the long paragraph takes more than one row";
    // The caret walks the rows by Down and Up, keeping its column where it can.
    SendMessageW(e, EM_SETSEL, 1, 1);
    testkit::press_key(VK_DOWN);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD> { 6, 6 })) << "under the n of one: the w of two";
    testkit::press_key(VK_DOWN);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD> { 10, 10 })) << "the empty row";
    testkit::press_key(VK_DOWN);
    EXPECT_EQ(selection(e).first, 12u) << "the first column of the next row, not the middle of a line break";
    // The caret passes the empty row again and lands on 5, the first column of "two": the column
    // it had before that row is not restored.
    testkit::press_key(VK_UP);
    testkit::press_key(VK_UP);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD> { 5, 5 }));
    testkit::press_key(VK_END);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD> { 8, 8 })) << "the end of its row";
    // From 8 the caret skips 9, which lies between the carriage return and the line feed, and
    // lands on 10. Left must make the same jump back.
    testkit::press_key(VK_RIGHT);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD> { 10, 10 })) << "over the line break at once";
    testkit::press_key(VK_LEFT);
    EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD> { 8, 8 }));
    with_key(VK_CONTROL, VK_END);
    EXPECT_EQ(selection(e).first, static_cast<DWORD>(GetWindowTextLengthW(e)));
}

TEST_F(MultiLineEdit, EnterBreaksTheLineAndBackspaceTakesTheWholeBreak)
{
    HWND e = make_rows(ES_WANTRETURN, u"ab");
    SendMessageW(e, EM_SETSEL, 1, 1);
    // Enter is the box's; Tab and Escape stay the dialog's.
    const std::pair<UINT, bool> keys[] = { { VK_RETURN, true }, { VK_TAB, false }, { VK_ESCAPE, false } };
    for (const auto& [vk, wanted] : keys) {
        // WM_GETDLGCODE carries the key message in its lparam, so the box can answer for that one
        // key: with ES_WANTRETURN it claims Enter and nothing else in this list.
        MSG key { e, WM_KEYDOWN, static_cast<WPARAM>(vk), 0, 0, {} };
        EXPECT_EQ((SendMessageW(e, WM_GETDLGCODE, key.wParam, reinterpret_cast<LPARAM>(&key)) & DLGC_WANTMESSAGE) != 0,
            wanted)
            << vk;
    }
    // The Enter key and a typed carriage return must each insert one full break, giving three
    // rows: "a", an empty one and "b".
    testkit::press_key(VK_RETURN);
    testkit::type_text(u"\r");
    EXPECT_EQ(text_of(e), u"a\r\n\r\nb");
    EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_GE(taken(e, EN_CHANGE), 1);
    testkit::type_text(u"\b");
    EXPECT_EQ(text_of(e), u"a\r\nb");
    // Puts the caret just before the break, so Delete must take both of its characters, as
    // Backspace did from the other side.
    SendMessageW(e, EM_SETSEL, 1, 1);
    testkit::press_key(VK_DELETE);
    EXPECT_EQ(text_of(e), u"ab");
    // Pasted line breaks stay.
    put_clipboard(u"x\r\ny");
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text_of(e), u"ax\r\nyb");
}

TEST_F(MultiLineEdit, ReadOnlyRowsScrollByTheBarAndByTheCaret)
{
    std::u16string text;
    // Builds "Line a" to "Line t", each ended by a break; the last break opens an empty 21st row.
    for (int i = 0; i < 20; ++i)
        text += u"Line " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"\r\n";
    HWND e = make_rows(ES_READONLY | WS_VSCROLL, text.c_str());
    testkit::type_text(u"x");
    EXPECT_EQ(text_of(e), text) << "read-only";
    EXPECT_EQ(SendMessageW(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0) << "Enter is the dialog's";
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &info));
    // The range counts from 0, so 21 rows give a maximum of 20.
    EXPECT_EQ(info.nMax, 20) << "21 rows, the last one empty";
    EXPECT_GT(info.nPage, 2u);
    SendMessageW(e, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageW(e, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 2);
    SendMessageW(e, WM_VSCROLL, SB_BOTTOM, 0);
    // The bar stops when the last row reaches the bottom of the page: with 5 rows to a page that
    // would be position 16.
    EXPECT_EQ(GetScrollPos(e, SB_VERT), static_cast<int>(21 - info.nPage));
    // Moving the caret to the top brings the first row back.
    with_key(VK_CONTROL, VK_HOME);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 0);
    // Setting the caret to the end by message must scroll it into view by itself, down to the same
    // position as SB_BOTTOM.
    SendMessageW(e, EM_SETSEL, static_cast<WPARAM>(text.size()), static_cast<LPARAM>(text.size()));
    EXPECT_EQ(GetScrollPos(e, SB_VERT), static_cast<int>(21 - info.nPage));
}

}
