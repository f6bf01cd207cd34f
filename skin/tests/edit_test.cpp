// The edit box on the editbox skin: scripted sessions of pointer, keys with
// Shift and Ctrl, characters and paste against the resulting text, caret,
// selection and clipboard; the context menu; the mask kept out of the
// clipboard and the log; the painted box at a few pixels; the native side.
#include "skin/ControlEdit.h"
#include "skin/ControlEditNativeImpl.h"
#include "skin/tests/FormTestSupport.h"
#include "skin/tests/SkinTestSupport.h"

#include "base/ClipboardReader.h"
#include "platform/core/memory.h"
#include "platform/core/wtext.h"
#include "platform/host/Screen.h"
#include "platform/testkit/LogSwitch.h"
#include "platform/testkit/MenuScript.h"
#include "platform/testkit/ui.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace skinner;

namespace {

// Keeps the sender's name for each change notice in the order they come. The form never empties
// the list, so a test that counts notices clears it first.
class EditForm : public skintest::RecordingForm {
public:
    using RecordingForm::RecordingForm;
    void on_text_changed(Control* sender) override { changes.push_back(skintest::name_of(sender)); }
    std::vector<std::string> changes;
};

// Puts a Unicode text block of exactly these bytes on the clipboard.
void put_clipboard(const void* bytes, std::size_t size)
{
    // A failed ASSERT leaves this helper, not the test that called it: the failure is recorded,
    // the clipboard stays as it was and the caller goes on.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, size);
    std::memcpy(block, bytes, size);
    // The clipboard owns the block once it has accepted it, so the block must not be freed here.
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

void put_clipboard_text(const std::u16string& text)
{
    // The size is in bytes and takes in the closing zero: "seed" gives (4 + 1) * 2 = 10.
    put_clipboard(text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

std::u16string clipboard_text()
{
    auto reader = os::ClipboardReader::create(3);
    return reader && reader->is_valid() ? reader->text() : u"<none>";
}

class EditTest : public skintest::FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        m_properties = skintest::load_skin("editbox");
        host::Screen::instance().resize(240, 320);
        form = std::make_unique<EditForm>(nullptr, m_properties.get(), u"Edits");
        form->name = "form";
        form->set_active(true);
    }
    void TearDown() override
    {
        // The form was built from m_properties, which the base class holds, so it has to go before
        // the base class tears down.
        form.reset();
        FormFixture::TearDown();
    }
    // A point of the form just right of the boundary before character i of the box.
    Point at_index(const ControlEdit& edit, int i)
    {
        testkit::pump();
        // char_edges() holds the right edge of each character, so the boundary before character 3
        // is entry 2, and index 0 has no entry at all. An index past the text makes at() throw.
        const int before = i == 0 ? 0 : edit.char_edges().at(i - 1);
        return { edit.position().x + 4 + edit.scroll_offset() + before + 1, edit.position().y + 12 };
    }
    // Runs a script of space-separated steps on the box, which has the focus:
    //   keys L R H E BS DEL INS APPS C V X, prefixed by S+ and/or C+ for Shift and Ctrl (held
    //   on the platform), as the form hands them to its focused box; t:TEXT is typed text; p:I taps at index I; d:I double taps there; g:I-J drags from I to J.
    void run(ControlEdit& edit, const std::string& script)
    {
        std::istringstream steps(script);
        std::string step;
        while (steps >> step) {
            // Typed text is looked for first, since its colon in second place would also match the
            // pointer steps below. The whole of TEXT goes to the box in one on_char call.
            if (step.rfind("t:", 0) == 0) {
                edit.on_char(platform::from_host_utf8(step.substr(2)));
            } else if (step[1] == ':') {
                const std::string range = step.substr(2);
                const int from = std::stoi(range);
                const std::size_t dash = range.find('-');
                const int to = dash == std::string::npos ? from : std::stoi(range.substr(dash + 1));
                const Point a = at_index(edit, from);
                const Point b = at_index(edit, to);
                // Each pointer step starts with a full tap at the first point. A double tap adds a
                // second press and release with 1 as last argument; a drag presses again with 0,
                // moves to the second point and lifts there. Both points are worked out
                // beforehand, so they don't follow a scroll during the step.
                form->mouse_down(0, a, 0);
                form->mouse_up(0, a, 0);
                if (step[0] == 'd') {
                    form->mouse_down(0, a, 1);
                    form->mouse_up(0, a, 1);
                } else if (step[0] == 'g') {
                    form->mouse_down(0, a, 0);
                    form->mouse_move(b);
                    form->mouse_up(0, b, 0);
                }
            } else {
                bool shift = false, ctrl = false;
                // Prefixes come off one by one in either order: "C+S+R" becomes "S+R", then "R".
                // For a one-letter step the size test ends the loop at once.
                while (step.size() > 2 && step[1] == '+') {
                    (step[0] == 'S' ? shift : ctrl) = true;
                    step = step.substr(2);
                }
                static const std::pair<const char*, KeyCode> keys[] = { { "L", KEY_LEFT }, { "R", KEY_RIGHT },
                    { "H", KEY_HOME }, { "E", KEY_END }, { "BS", KEY_BACKSPACE }, { "DEL", KEY_DELETE },
                    { "INS", KEY_INSERT }, { "APPS", KEY_APPS }, { "C", KeyCode(KEY_A + 2) }, { "V", KeyCode(KEY_A + 21) },
                    { "X", KeyCode(KEY_A + 23) } };
                KeyCode vk = KEY_NONE;
                for (const auto& [name, code] : keys)
                    if (step == name)
                        vk = code;
                ASSERT_NE(vk, KEY_NONE) << step;
                if (shift)
                    testkit::inject_key(VK_SHIFT, true);
                if (ctrl)
                    testkit::inject_key(VK_CONTROL, true);
                // on_key_down() is given the key alone, so Shift and Ctrl have to come from the
                // platform. Both flags are checked on each key step, also when they should be up,
                // which shows that earlier steps released theirs.
                EXPECT_EQ(Control::is_key_down(KEY_SHIFT), shift);
                EXPECT_EQ(Control::is_key_down(KEY_CONTROL), ctrl);
                // An EXPECT, so that a refused key is reported and the modifiers are still
                // released below; left down, they would spoil the steps that follow.
                EXPECT_TRUE(edit.on_key_down(vk)) << step;
                if (ctrl)
                    testkit::inject_key(VK_CONTROL, false);
                if (shift)
                    testkit::inject_key(VK_SHIFT, false);
            }
            testkit::pump();
        }
    }
    std::uint32_t pixel(Point p) const
    {
        testkit::pump();
        const Point w = form->window_position();
        return host::Screen::instance().pixel(w.x + p.x, w.y + p.y);
    }

    std::unique_ptr<EditForm> form;
};

// Anchor and caret are character indexes. Equal values mean no selection; one made backwards has
// the larger anchor, as 7 and 0 after Shift and Home.
struct Session {
    const char* box;
    const char* start;  // the text set before the script, with the caret at its end
    const char* script;
    const char* text;
    int anchor;
    int caret;
    const char* clipboard; // "" when the clipboard is to hold the seeded "seed"
};

// In the second row the caret goes from 7 to 5, Shift and Left selects the d between 5 and 4, and
// Z replaces it, leaving the caret at 5. Ctrl with an arrow stops at word starts, past both spaces
// in "abc  def". A double tap takes the word with the space after it: 4 to 8 for index 5, and 8 to
// 11 for the last word. The edPin rows show that a masked box neither copies nor cuts, the edShow
// rows that a read-only one copies but refuses changes.
const Session SESSIONS[] = {
    { "edName", "abc def", "t:X", "abc defX", 8, 8, "" },
    { "edName", "abc def", "L L S+L t:Z", "abc Zef", 5, 5, "" },
    { "edName", "abc def", "S+L S+L BS", "abc d", 5, 5, "" },
    { "edName", "abc def", "BS BS", "abc d", 5, 5, "" },
    { "edName", "abc def", "H DEL", "bc def", 0, 0, "" },
    { "edName", "abc def", "C+L", "abc def", 4, 4, "" },
    { "edName", "abc def", "C+L C+L", "abc def", 0, 0, "" },
    { "edName", "abc  def", "H C+R", "abc  def", 5, 5, "" },
    { "edName", "abc def", "H C+S+R", "abc def", 0, 4, "" },
    { "edName", "abc def", "H S+L", "abc def", 0, 0, "" },
    { "edName", "abc def", "S+H", "abc def", 7, 0, "" },
    { "edName", "abc def", "H S+E C+C", "abc def", 0, 7, "abc def" },
    { "edName", "abc def", "S+L S+L S+L C+X", "abc ", 4, 4, "def" },
    { "edName", "abc def", "H S+R S+DEL E C+V", "bc defa", 7, 7, "a" },
    { "edName", "abc def", "H S+INS", "seedabc def", 4, 4, "" },
    { "edName", "abc def", "H R S+R C+INS", "abc def", 1, 2, "b" },
    { "edName", "abc def", "p:0", "abc def", 0, 0, "" },
    { "edName", "abc def", "p:2 t:-", "ab-c def", 3, 3, "" },
    { "edName", "abc def", "g:1-5", "abc def", 1, 5, "" },
    { "edName", "abc def ghi", "d:5", "abc def ghi", 4, 8, "" },
    { "edName", "abc def ghi", "d:9", "abc def ghi", 8, 11, "" },
    { "edName", "abc def", "d:1 t:Q", "Qdef", 1, 1, "" },
    { "edName", "abc", "H C+C", "abc", 0, 0, "" }, // an empty copy leaves the clipboard as it was
    { "edPin", "secret", "S+H C+C C+X", "secret", 6, 0, "" },
    { "edPin", "secret", "BS t:!", "secre!", 6, 6, "" },
    { "edShow", "read me", "t:x BS DEL H DEL C+V", "read me", 0, 0, "" },
    { "edShow", "read me", "S+E C+C", "read me", 0, 7, "read me" },
};

TEST_F(EditTest, ScriptedSessions)
{
    for (const Session& s : SESSIONS) {
        SCOPED_TRACE(std::string(s.box) + " \"" + s.start + "\" " + s.script);
        ControlEdit edit(form.get(), platform::from_host_utf8(s.box));
        edit.set_text(platform::from_host_utf8(s.start));
        edit.set_focus();
        put_clipboard_text(u"seed");
        run(edit, s.script);
        EXPECT_EQ(platform::to_host_utf8(edit.text()), s.text);
        EXPECT_EQ(edit.anchor(), s.anchor);
        EXPECT_EQ(edit.caret(), s.caret);
        // An empty expectation means the seed: a copy without a selection and a copy from the
        // masked box must leave it in place, not empty the clipboard.
        EXPECT_EQ(platform::to_host_utf8(clipboard_text()), *s.clipboard ? s.clipboard : "seed");
    }
}

TEST_F(EditTest, PasteTakesTheFirstLineAndRefusesBadBlocks)
{
    ControlEdit edit(form.get(), u"edName");
    edit.set_text(u"");
    edit.set_focus();
    put_clipboard_text(u"one\r\ntwo");
    run(edit, "C+V");
    EXPECT_EQ(edit.text(), u"one");
    put_clipboard_text(u"\tindented");
    run(edit, "C+V");
    EXPECT_EQ(edit.text(), u"one");
    // Three bytes are one whole character and a half, with no closing zero. The block is refused
    // as a whole, so not even its x gets into the box.
    const char odd[] = { 'x', 0, 'y' };
    put_clipboard(odd, sizeof odd);
    run(edit, "C+V");
    EXPECT_EQ(edit.text(), u"one");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    run(edit, "C+V");
    EXPECT_EQ(edit.text(), u"one");
}

TEST_F(EditTest, SetTextFiresOnceAndSelectionsStayInTheText)
{
    ControlEdit edit(form.get(), u"edName");
    EXPECT_EQ(edit.text(), u"hello world");
    form->changes.clear();
    edit.set_text(u"hello world");
    EXPECT_TRUE(form->changes.empty());
    edit.set_text(u"new");
    EXPECT_EQ(form->changes, std::vector<std::string> { "edName" });
    EXPECT_EQ(edit.caret(), 3);
    // Both ends are brought into the text: -4 becomes 0 and 99 becomes 3, so the Backspace that
    // follows deletes the whole of "new".
    edit.set_selection(-4, 99);
    EXPECT_EQ(edit.anchor(), 0);
    EXPECT_EQ(edit.caret(), 3);
    edit.set_focus();
    run(edit, "BS");
    EXPECT_EQ(edit.text(), u"");
    // A committed empty input-method string clears the box.
    edit.set_text(u"abc");
    EXPECT_TRUE(edit.on_char(u""));
    EXPECT_EQ(edit.text(), u"");
}

TEST_F(EditTest, ContextMenuOffersWhatTheStateAllows)
{
    struct Case {
        const char* box;
        bool select_some;
        std::vector<bool> enabled; // Cut Copy Paste Delete Select All
    };
    // Cut and Delete need a selection and a box that can be edited, Copy a selection, Paste an
    // editable box; the mask takes away Cut and Copy but not Delete. Select All is on in all four
    // cases.
    const Case cases[] = {
        { "edName", false, { false, false, true, false, true } },
        { "edName", true, { true, true, true, true, true } },
        { "edPin", true, { false, false, true, true, true } },
        { "edShow", true, { false, true, false, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ControlEdit edit(form.get(), platform::from_host_utf8(c.box));
        // Selections are kept within the text, so in an empty box 0 to 2 would select nothing and
        // the case would test the wrong state.
        if (edit.text().empty())
            edit.set_text(u"pass");
        edit.set_focus();
        edit.set_selection(0, c.select_some ? 2 : 0);
        testkit::MenuScript script;
        // The answer is queued first, because the key step doesn't return until the menu is
        // closed.
        script.cancel();
        run(edit, "APPS");
        ASSERT_EQ(script.shown().size(), 1u);
        std::vector<bool> enabled;
        std::vector<std::u16string> labels;
        for (const platform::MenuTemplateItem& item : script.shown()[0].items) {
            if (item.flags & MF_SEPARATOR)
                continue;
            labels.push_back(item.text);
            enabled.push_back(!(item.flags & MF_GRAYED));
        }
        EXPECT_EQ(labels, (std::vector<std::u16string> { u"Cut", u"Copy", u"Paste", u"Delete", u"Select All" }));
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST_F(EditTest, ContextMenuCommandsAct)
{
    ControlEdit edit(form.get(), u"edName");
    edit.set_focus();
    put_clipboard_text(u"seed");
    testkit::MenuScript script;
    script.choose(u"Select All").choose(u"Cut").choose(u"Paste");
    edit.on_right_up(at_index(edit, 2), 0);
    EXPECT_EQ(edit.anchor(), 0);
    EXPECT_EQ(edit.caret(), 11);
    // A right tap inside the selection has to keep it, or Cut would find nothing to take.
    edit.on_right_up(at_index(edit, 2), 0);
    EXPECT_EQ(edit.text(), u"");
    EXPECT_EQ(clipboard_text(), u"hello world");
    // The box is empty now, so index 0 is the one point at_index can give: a larger one would
    // throw.
    edit.on_right_up(at_index(edit, 0), 0);
    EXPECT_EQ(edit.text(), u"hello world");
}

TEST_F(EditTest, ABoxThatGoesWhileItsContextMenuIsUpDoesNothing)
{
    auto edit = std::make_unique<ControlEdit>(form.get(), u"edName");
    edit->set_focus();
    put_clipboard_text(u"seed");
    bool shown = false;
    // The observer is shared by the whole platform and this one refers to locals of the test, so
    // the former one is kept and put back as soon as the call returns.
    platform::MenuObserver previous = platform::set_menu_observer([&](const platform::MenuShown& menu) {
        // Gone inside the menu's loop (a timer's code could do it); then Paste is tapped.
        shown = true;
        // This destroys the box while its own on_right_up is still waiting for the menu. When the
        // menu comes back with Paste chosen, the method must not touch the box again.
        edit.reset();
        for (size_t i = 0; i < menu.items.size(); ++i)
            if (menu.items[i].text == u"Paste") {
                const RECT& r = menu.item_rects[i];
                testkit::inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            }
    });
    edit->on_right_up(at_index(*edit, 2), 0);
    platform::set_menu_observer(previous);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(edit);
}

TEST_F(EditTest, MaskedTextNeverReachesTheLog)
{
    testkit::set_log_switch(1);
    const size_t before = testkit::log_text().size();
    {
        ControlEdit edit(form.get(), u"edPin");
        edit.set_focus();
        run(edit, "t:hunter2 BS t:9");
        EXPECT_EQ(edit.text(), u"hunter9");
        ControlEdit plain(form.get(), u"edNarrow");
        plain.set_focus();
        run(edit, "t:visible");
        plain.on_char(u"visible");
    }
    std::u16string logged = testkit::log_text().substr(before);
    testkit::delete_log_switch();
    EXPECT_EQ(logged.find(u"hunter"), std::u16string::npos) << platform::to_host_utf8(logged);
    // A plain box does log its text. Without this check an empty log would pass the one above.
    EXPECT_NE(logged.find(u"on_textvisible"), std::u16string::npos) << platform::to_host_utf8(logged);
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInside)
{
    ControlEdit edit(form.get(), u"edNarrow");
    edit.set_focus();
    edit.set_text(u"a rather long line of text");
    run(edit, "E");
    // The room for text is 40 - 4 - 4 = 32 pixels. At the end of the text the caret stands in the
    // last of them, 31, so a text 150 wide would be scrolled by 31 - 150 = -119.
    const int m = 40 - 4 - 4;
    const int whole = edit.char_edges().back();
    EXPECT_EQ(edit.scroll_offset(), (m - 1) - whole);
    run(edit, "H");
    EXPECT_EQ(edit.scroll_offset(), 0);
}

// Field colour around the text, the selection band over the selected text, the
// read-only look, and the masked box showing only its mask; saved as a PNG.
TEST_F(EditTest, PaintedBoxes)
{
    ControlEdit name(form.get(), u"edName");
    ControlEdit pin(form.get(), u"edPin");
    ControlEdit shown(form.get(), u"edShow");
    pin.set_text(u"abc");
    name.set_focus();
    name.set_selection(0, 5);
    testkit::pump();
    constexpr std::uint32_t FIELD = 0xFFFFC8, RO = 0xDCDCDC, SEL = 0x0000A0, PAPER = 0xFFFFFF;
    EXPECT_EQ(pixel({ 5, 5 }), PAPER);
    EXPECT_EQ(pixel({ 12, 11 }), FIELD);     // inside the box, above the text
    EXPECT_EQ(pixel({ 205, 30 }), FIELD);    // right bottom corner of the box
    EXPECT_EQ(pixel({ 15, 13 }), SEL);       // the band's top row, over "hello"
    // The text starts at x = 14 and the o of "hello" is character 4, so its right edge ends the
    // band. One pixel inside the band is checked, and one just beyond it.
    const int band_end = 14 + name.char_edges().at(4);
    EXPECT_EQ(pixel({ band_end - 1, 13 }), SEL);
    EXPECT_EQ(pixel({ band_end + 2, 13 }), FIELD);
    EXPECT_EQ(pixel({ 12, 100 }), RO);
    ASSERT_EQ(pin.char_edges().size(), 3u);
    int dark = 0;
    for (int x = 14; x < 14 + pin.char_edges().back(); ++x)
        for (int y = 52; y < 72; ++y)
            dark += (pixel({ x, y }) & 0xFF) < 0x80;
    EXPECT_GT(dark, 0);
    EXPECT_TRUE(skintest::save_screen_png("editbox.png"));
}

}

namespace {

// The native window's handle, from the line its constructor logs.
HWND native_window(const std::u16string& logged)
{
    const std::u16string key = u"ControlEditNativeImpl::ControlEditNativeImpl hwnd=";
    const std::size_t at = logged.rfind(key);
    if (at == std::u16string::npos)
        return nullptr;
    // The handle is logged as a decimal number. Twenty characters hold any signed 64-bit value
    // with its sign, and stoll stops at the first character that doesn't belong to the number.
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(std::stoll(platform::to_host_utf8(logged.substr(at + key.size(), 20)))));
}

TEST_F(EditTest, SmartphoneFollowsTheNativeWindowAndMasksIt)
{
    // The form goes before the device changes and is made anew after it, so that it and its boxes
    // are built for the Smartphone.
    form.reset();
    skintest::use_device(host::DeviceKind::Smartphone, 240, 320);
    form = std::make_unique<EditForm>(nullptr, m_properties.get(), u"Edits");
    testkit::set_log_switch(1);
    struct Case {
        const char16_t* box;
        bool masked;
    };
    for (const Case c : { Case { u"edName", false }, Case { u"edPin", true } }) {
        SCOPED_TRACE(platform::to_host_utf8(c.box));
        const size_t before = testkit::log_text().size();
        ControlEdit edit(form.get(), c.box);
        HWND native = native_window(testkit::log_text());
        ASSERT_NE(native, nullptr);
        EXPECT_EQ((GetWindowLongW(native, GWL_STYLE) & ES_PASSWORD) != 0, c.masked);
        EXPECT_EQ(SendMessageW(native, EM_GETPASSWORDCHAR, 0, 0), c.masked ? LRESULT('*') : LRESULT(0));
        EXPECT_FALSE(edit.hit_test(edit.position() + Point { 5, 5 }));
        EXPECT_FALSE(edit.on_key_down(KEY_LEFT));
        EXPECT_FALSE(edit.on_char(u"q"));
        form->changes.clear();
        // 0 to -1 selects everything, so the first replacement puts "s3cr" in place of the old
        // text and the second adds "et" at the caret. Each gives the form one notice.
        SendMessageW(native, EM_SETSEL, 0, -1);
        SendMessageW(native, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"s3cr"));
        SendMessageW(native, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"et"));
        testkit::pump();
        EXPECT_EQ(edit.text(), u"s3cret");
        EXPECT_EQ(form->changes.size(), 2u);
        // A selection set by the form stays inside the text, on both sides.
        edit.set_selection(2, 40);
        EXPECT_EQ(edit.caret(), 6);
        DWORD start = 0, end = 0;
        SendMessageW(native, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 2u);
        EXPECT_EQ(end, 6u);
        edit.set_text(u"given");
        std::vector<WCHAR> buffer(16, 0);
        GetWindowTextW(native, buffer.data(), 16);
        EXPECT_EQ(std::u16string(buffer.data()), u"given");
        const std::u16string logged = testkit::log_text().substr(before);
        EXPECT_EQ(logged.find(u"s3cr") == std::u16string::npos, c.masked) << platform::to_host_utf8(logged);
    }
    testkit::delete_log_switch();
    form.reset();
    skintest::use_device(host::DeviceKind::PocketPC, 240, 320);
}

}
