// The gallery's form run by its modal loop, operated as a person would: taps
// on the button, the check box and the list, typing into the edit box, Enter
// on the focused button, and the soft keys with their menu answered by script.
#include "tools/skin-form-gallery/FormGallery.h"

#include "skin/AutoControls.h"
#include "skin/FormImpl.h"
#include "skin/MenuManagerImpl.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Input.h"
#include "platform/shell/menubar.h"
#include "platform/testkit/MenuScript.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

using namespace skinner;

namespace {

std::string utf8(const std::u16string& s) { return platform::to_host_utf8(s); }

// Steps run one after another inside a modal loop; each starts once the
// input and commands of the one before have been handled. (A menu tracked in
// between runs a loop of its own, so soft keys are pressed outside the steps.)
class Steps {
public:
    Steps()
    {
        WNDCLASSW wc {};
        wc.lpfnWndProc = &Steps::procedure;
        wc.lpszClassName = u"GallerySteps";
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, u"GallerySteps", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Steps() { DestroyWindow(m_hwnd); }
    void add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    void start() { PostMessageW(m_hwnd, WM_USER, Hops, 0); }
    bool finished() const { return m_steps.empty(); }

private:
    // A few rounds through the queue: the input of a step and what it posts are handled before the next.
    static constexpr WPARAM Hops = 3;
    static LRESULT procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        auto* self = reinterpret_cast<Steps*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message != WM_USER || !self)
            return DefWindowProcW(hwnd, message, wparam, lparam);
        if (wparam > 1) {
            PostMessageW(hwnd, WM_USER, wparam - 1, 0);
            return 0;
        }
        if (self->m_steps.empty())
            return 0;
        auto step = std::move(self->m_steps.front());
        self->m_steps.pop_front();
        step();
        if (!self->m_steps.empty())
            PostMessageW(hwnd, WM_USER, Hops, 0);
        return 0;
    }
    HWND m_hwnd { nullptr };
    std::deque<std::function<void()>> m_steps;
};

class GalleryTest : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        host::profile().kind = host::DeviceKind::PocketPC;
        host::profile().os_major = 5;
        forget_static_capabilities();
        register_standard_auto_controls();
        const std::u16string skin = u"\\gallery\\gallery.skin";
        std::filesystem::path host = platform::host_path(skin);
        std::filesystem::create_directories(host.parent_path());
        std::filesystem::copy_file(SV_GALLERY_SKIN, host, std::filesystem::copy_options::overwrite_existing);
        m_properties = std::make_unique<Properties>(skin, get_screen_size());
        ASSERT_TRUE(m_properties->is_valid());
        form = std::make_unique<FormGallery>(m_properties.get());
    }
    void TearDown() override
    {
        form.reset();
        m_properties.reset();
        MenuManagerImpl::set_maker(nullptr);
        set_button_impl_factory(nullptr);
        FormImpl::set_gesture_recognizer(nullptr);
        testkit::UiTest::TearDown();
    }
    // A tap at the centre of a control.
    void tap(const Control& c)
    {
        Point p = c.position() + Point(c.size().x / 2, c.size().y / 2);
        POINT s = testkit::client_to_screen(form->hwnd(), p.x, p.y);
        testkit::inject_tap(s.x, s.y);
    }
    // A tap on the bar's button under the soft key (0 left, 1 right).
    void tap_soft_key(int which)
    {
        HWND bar = platform::menu_bar_of(form->hwnd());
        ASSERT_TRUE(bar);
        auto state = platform::menu_bar_state(bar);
        ASSERT_TRUE(state && state->buttons.size() == 2u);
        const RECT& r = state->buttons[size_t(which)].rect;
        testkit::inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    std::unique_ptr<Properties> m_properties;
    std::unique_ptr<FormGallery> form;
};

TEST_F(GalleryTest, SoftKeysAndTheirMenu)
{
    testkit::MenuScript script;
    script.choose(u"About");
    testkit::pump();
    form->name.set_text(u"Ada");
    tap_soft_key(1);
    testkit::pump();
    EXPECT_EQ(utf8(form->status()), "Every control of the skin engine") << "About from the right soft key's menu";
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].items.size(), 2u) << "About and Exit";
    tap_soft_key(0);
    testkit::pump();
    EXPECT_EQ(utf8(form->status()), "Cleared") << "the left soft key is one command";
    EXPECT_EQ(utf8(form->name.text()), "");
}

TEST_F(GalleryTest, PointerAndKeysInTheModalRunAndExitFromTheMenu)
{
    testkit::MenuScript script;
    script.choose(u"Exit");
    Steps steps;
    steps.add([&] { tap(form->hello); });
    steps.add([&] {
        EXPECT_EQ(utf8(form->status()), "Hello 1");
        EXPECT_DOUBLE_EQ(form->level.value(), 0.1);
        tap(form->loud);
    });
    steps.add([&] {
        EXPECT_EQ(utf8(form->status()), "Loud on");
        EXPECT_TRUE(form->loud.is_checked());
        tap(form->name);
        testkit::inject_text(u"Ada");
    });
    steps.add([&] {
        EXPECT_EQ(utf8(form->name.text()), "Ada") << "typed into the edit box";
        form->hello.set_focus();
        testkit::inject_key_press(VK_RETURN);
    });
    steps.add([&] {
        EXPECT_EQ(utf8(form->status()), "Hello 2") << "Enter on the focused button";
        // The second row of the list: the view starts one pixel inside the frame, rows are 20 high.
        Point p = form->names.position() + Point(40, 1 + 20 + 10);
        POINT s = testkit::client_to_screen(form->hwnd(), p.x, p.y);
        testkit::inject_tap(s.x, s.y);
    });
    steps.add([&] {
        EXPECT_EQ(utf8(form->status()), "Chose Beta");
        EXPECT_EQ(form->names.selected_row, 1);
        tap_soft_key(1);
    });
    steps.start();
    form->do_modal();
    EXPECT_TRUE(steps.finished());
    EXPECT_EQ(script.shown().size(), 1u) << "Exit from the menu ended the run";
}

TEST_F(GalleryTest, TheBarShowsTheTwoSoftKeys)
{
    testkit::pump();
    SendMessageW(form->hwnd(), WM_NULL, 0, 0);
    HWND bar = platform::menu_bar_of(form->hwnd());
    ASSERT_TRUE(bar);
    auto state = platform::menu_bar_state(bar);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->look, platform::MenuBarLook::SoftKeys);
    ASSERT_EQ(state->buttons.size(), 2u);
    EXPECT_EQ(utf8(state->buttons[0].text), "Clear");
    EXPECT_EQ(utf8(state->buttons[1].text), "Menu");
}

}

namespace {

// On a Smartphone the focusable buttons and the check box are entries of the
// right soft key's menu, beside the form's own "Menu" entries.
TEST_F(GalleryTest, OnASmartphoneTheButtonsAreSoftKeyEntries)
{
    form.reset();
    host::profile().kind = host::DeviceKind::Smartphone;
    forget_static_capabilities();
    form = std::make_unique<FormGallery>(m_properties.get());
    testkit::MenuScript script;
    script.choose(u"Hello").choose(u"Loud").choose(u"Loud!");
    testkit::pump();
    for (int i = 0; i < 3; ++i) {
        testkit::press_key(VK_TSOFT2);
        testkit::pump();
    }
    EXPECT_EQ(utf8(form->status()), "Loud off");
    EXPECT_EQ(form->hellos, 1);
    ASSERT_EQ(script.shown().size(), 3u);
    std::vector<std::string> labels;
    for (const auto& item : script.shown()[1].items)
        labels.push_back(utf8(item.text) + ((item.flags & MF_CHECKED) ? "*" : ""));
    EXPECT_EQ(labels, (std::vector<std::string> { "Hello", "Loud", "Row one", "Row two", "About", "Exit" }));
    EXPECT_FALSE(form->hello.wants_focus()) << "the soft key stands for the button";
    form.reset();
    host::profile().kind = host::DeviceKind::PocketPC;
    forget_static_capabilities();
}

}
