/*
 * Runs a top-level skinned window: places it by the skin's rules, drives its modal loop and hands
 * out keys and timer ticks. The constructor makes the native window before it loads the skin's
 * values and creates the automatic controls; the destructor removes the controls before the
 * window. Modal runs nest: a run of a form with a parent disables the other enabled forms, pumps
 * messages until its own close notice arrives, and enables them again. The live list, the current
 * modal form and the timer numbering are shared by all forms.
 */
#include "skin/Form.h"

#include "base/FatalError.h"
#include "base/Log.h"
#include "base/StopWatch.h"
#include "base/TextInserters.h"
#include "skin/Control.h"
#include "skin/ControlButtonBase.h"
#include "skin/FormImpl.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"

#include "platform/user/MessageBox.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <algorithm>

namespace skinner {

using liba::operator<<;

namespace {

// User-interface thread only.
std::vector<Form*> g_live_forms;
// The form of the innermost modal run; do_modal() puts the former one back when a run ends.
Form* g_modal_form = nullptr;
// One sequence serves all forms. It starts at 1 because stop_timer() takes 0 as no timer.
int g_next_timer_id = 1;

void reload_forms_of(Properties& properties)
{
    // A reload may create or destroy forms, so the walk uses a copy, and each pointer is looked up
    // in the live list before it is followed.
    std::vector<Form*> forms = g_live_forms;
    for (Form* f : forms)
        if (std::find(g_live_forms.begin(), g_live_forms.end(), f) != g_live_forms.end() && f->properties() == &properties)
            f->reload_properties();
}

}

// Handles one axis, so the two axes can follow different rules. With a work area starting at 26,
// 294 long, and a required size of 100, rule 1 gives 26 + (294 - 100) / 2 = 123, rule 3 fills 26
// to 320, and rule 5 gives 26 + 294 - 100 = 220. A rule not listed keeps the present position and
// only lets the size grow.
Form::Placement Form::place_on_axis(int rule, int present_position, int present_size, int required, int skin_position,
                                    int work_origin, int work_size, int reference_origin, int reference_size)
{
    switch (rule) {
    case 0: return { skin_position, required };
    case 1: return { work_origin + (work_size - required) / 2, required };
    case 2: return { reference_origin + (reference_size - required) / 2, required };
    case 3: return { work_origin, std::max(required, work_size) };
    case 4: return { work_origin, required };
    case 5: return { work_origin + work_size - required, required };
    default: return { present_position, std::max(present_size, required) };
    }
}

// Defined here, where FormImpl is a complete type, because the unique_ptr must be able to delete
// it.
FormImplHolder::FormImplHolder() = default;
FormImplHolder::~FormImplHolder() = default;

Form::Form(Form* parent, Properties* properties, const std::u16string& form_kind, Listener* listener)
    : Container(this, properties, form_kind, listener)
    , m_parent(parent)
{
    // The window must exist before the steps below: layout() may move it, and controls set their
    // timers on it. The owner is set afterwards, so messages during creation find no form.
    m_impl = std::make_unique<FormImpl>(parent);
    m_impl->set_owner(this);
    Properties::set_form_reloader(&reload_forms_of);
    g_live_forms.push_back(this);
    load_properties();
    create_auto_controls();
}

Form::~Form()
{
    // Leaves the list first, so a walk over the live forms no longer meets a form that is being
    // destroyed.
    g_live_forms.erase(std::remove(g_live_forms.begin(), g_live_forms.end(), this), g_live_forms.end());
    if (g_modal_form == this)
        g_modal_form = nullptr;
    m_background = Picture();
    // The auto controls go while the window still exists (their timers are on it).
    delete_owned_controls();
    // Messages that come while the window is destroyed must not reach this partly destroyed form.
    m_impl->set_owner(nullptr);
    m_impl.reset();
}

const std::vector<Form*>& Form::live_forms() { return g_live_forms; }

Form* Form::current_modal_form() { return g_modal_form; }

HWND Form::hwnd() const { return m_impl ? m_impl->hwnd() : nullptr; }

void Form::add_dirty_rect(Point position, Point size)
{
    if (m_impl)
        m_impl->add_dirty_rect(position, size);
}

void Form::invalidate_all()
{
    if (m_impl)
        m_impl->invalidate_all();
}

void Form::load_properties()
{
    m_background = get_picture(u"Background", Picture());
    // The common rule is the fallback for each axis: StartPosition 1 with StartPositionY 4 centres
    // the window horizontally and puts it at the top of the work area.
    m_start = get_int(u"StartPosition", m_start);
    m_start_x = get_int(u"StartPositionX", m_start);
    m_start_y = get_int(u"StartPositionY", m_start);
    layout();
    invalidate_all();
    refresh_menu();
}

void Form::reload_properties()
{
    Container::reload_properties();
    load_properties();
    relayout();
}

Point Form::window_position() const
{
    RECT r {};
    GetWindowRect(hwnd(), &r);
    return Point(r.left, r.top);
}

void Form::layout()
{
    // Rule 6 on either axis leaves the window alone on both.
    if (m_start_x == 6 || m_start_y == 6)
        return;
    if (size() == Point())
        return;
    Point required = required_size();
    Point present = window_position();
    Point skin_position = get_point(u"Position", Point());
    Point work_origin, work_size;
    FormImpl::work_area(true, work_origin, work_size);
    // Without a parent, rule 2 centres on the work area, just as rule 1 does.
    Point reference_origin = work_origin, reference_size = work_size;
    if (m_parent) {
        reference_origin = m_parent->window_position();
        reference_size = m_parent->size();
    }
    Placement x = place_on_axis(m_start_x, present.x, size().x, required.x, skin_position.x, work_origin.x, work_size.x,
                                reference_origin.x, reference_size.x);
    Placement y = place_on_axis(m_start_y, present.y, size().y, required.y, skin_position.y, work_origin.y, work_size.y,
                                reference_origin.y, reference_size.y);
    m_impl->move_window(Point(x.position, y.position), Point(x.size, y.size));
}

void Form::bring_to_front(const std::u16string&) { m_impl->bring_to_front(); }

void Form::on_picture_failed_to_load(const Picture& picture)
{
    // The notice climbs from child to parent, and forms in a modal run close on the way. Only the
    // form without a parent shows the message, so it appears once.
    if (!m_parent) {
        std::u16string caption = properties()->translate(u"on_picture_failed_to_load", u"Out of memory");
        std::u16string text, name, base_path;
        int scale = 1;
        if (picture.cache_key(name, scale, base_path)) {
            text << u"name=" << name << u"\nscale=" << scale << u"\nbase_path=" << base_path;
        }
        message_box(this, caption, text);
    }
    if (m_in_modal)
        close();
    if (m_parent)
        m_parent->on_picture_failed_to_load(picture);
}

int Form::start_timer(double seconds)
{
    int id = g_next_timer_id++;
    // The platform counts in milliseconds: 0.25 seconds become 250.
    SetTimer(hwnd(), UINT_PTR(id), UINT(seconds * 1000), nullptr);
    return id;
}

void Form::stop_timer(int timer_id)
{
    if (timer_id != 0 && hwnd())
        KillTimer(hwnd(), UINT_PTR(timer_id));
}

void Form::on_timer(int timer_id)
{
    for (auto& [id, control] : m_control_timers)
        if (id == timer_id) {
            // Returns right after this call, because the control may start or stop timers in it
            // and so change the list being walked.
            control->on_timer(timer_id);
            return;
        }
}

void Form::register_control_timer(int timer_id, Control* control)
{
    // Keeps one entry for an id: a new registration replaces the old one.
    unregister_control_timer(timer_id);
    m_control_timers.emplace_back(timer_id, control);
}

void Form::unregister_control_timer(int timer_id)
{
    std::erase_if(m_control_timers, [&](const auto& entry) { return entry.first == timer_id; });
}

int Form::message_box(Form* owner, const std::u16string& caption, const std::u16string& text)
{
    return MessageBoxW(owner ? owner->hwnd() : nullptr, text.c_str(), caption.c_str(), MB_OK);
}

void Form::close()
{
    os::get_log() << u"Form WM_CLOSE sent\n";
    // Sent, not posted, so can_close() has been asked by the time this returns. The modal run ends
    // later, through a notice that the WM_CLOSE handler posts.
    SendMessageW(hwnd(), WM_CLOSE, 0, 0);
}

namespace {

bool is_key_button(const ControlButtonBase& b, KeyCode key)
{
    // Any key but Escape is treated as Enter; key_button() lets only these two through.
    int a = b.action();
    if (key == KEY_ESCAPE)
        return a == ACTION_BUTTON_CANCEL;
    return a == ACTION_BUTTON_OK || a == ACTION_BUTTON_YES;
}

ControlButtonBase* find_key_button(const Container& container, KeyCode key)
{
    // Goes depth first in child order, and the first match wins. A hidden or disabled container
    // takes everything inside it out of the search.
    for (Control* c : container.children()) {
        if (!c->is_shown() || !c->is_enabled())
            continue;
        if (auto* b = dynamic_cast<ControlButtonBase*>(c); b && is_key_button(*b, key))
            return b;
        if (Container* inner = c->inner_container())
            if (ControlButtonBase* found = find_key_button(*inner, key))
                return found;
    }
    return nullptr;
}

}

ControlButtonBase* Form::key_button(KeyCode key) const
{
    if (key != KEY_ENTER && key != KEY_ESCAPE)
        return nullptr;
    return find_key_button(*this, key);
}

bool Form::on_key_down(KeyCode key)
{
    // The container goes first, so a control that uses Enter or Escape itself keeps the key from
    // the button.
    if (Container::on_key_down(key))
        return true;
    ControlButtonBase* b = key_button(key);
    if (!b)
        return false;
    m_key_pressed = b;
    m_key_pressed_by = key;
    return true;
}

bool Form::on_key_up(KeyCode key)
{
    if (Container::on_key_up(key))
        return true;
    if (key != m_key_pressed_by || !m_key_pressed)
        return false;
    // Cleared before the click, which may run long code such as another modal form; no member is
    // used after it. If the button was disabled while Enter was held, nothing is clicked, yet the
    // key still counts as used.
    ControlButtonBase* pressed = m_key_pressed;
    m_key_pressed = nullptr;
    m_key_pressed_by = KEY_NONE;
    // Looked up again: the button may have gone or changed while the key was held.
    if (key_button(key) == pressed)
        pressed->click();
    return true;
}

void Form::register_menu_main(Control* control)
{
    // A form has one main menu at most.
    if (m_menu_main)
        os::fatal_error(u"Form::register_menu_main", u"Menu main is already exists");
    m_menu_main = control;
    refresh_menu();
}

void Form::unregister_menu_main(Control* control)
{
    if (control != m_menu_main)
        os::fatal_error(u"Form::unregister_menu_main", u"Menus do not match");
    m_menu_main = nullptr;
    refresh_menu();
}

void Form::refresh_menu()
{
    if (!m_menu_main)
        return;
    // Only marks the bar. Its update() runs later, after a handled message or at the start of a
    // modal run.
    m_impl->menu_bar().mark_dirty(*this);
    m_menu_main->invalidate();
}

void Form::do_modal()
{
    // Kept on the stack, so that nested runs unwind to the right form.
    Form* previous = g_modal_form;
    g_modal_form = this;
    m_in_modal = true;
    auto& log = os::get_log();
    log << liba::seconds_since_start() << u" Form::do_modal: 1\n";
    log << liba::seconds_since_start() << u" Form::do_modal: 2\n";
    set_active(true);
    log << liba::seconds_since_start() << u" Form::do_modal: 3\n";
    run_modal_loop();
    set_active(false);
    m_in_modal = false;
    g_modal_form = previous;
    if (previous)
        previous->refresh_menu();
}

void Form::run_modal_loop()
{
    // Notes just the forms this run disables itself. If A opened B and B now opens C, A is
    // disabled already, so C's run notes B, and A stays disabled when C ends.
    std::vector<Form*> disabled;
    if (m_parent)
        for (Form* f : g_live_forms)
            if (f != this && IsWindowEnabled(f->hwnd())) {
                EnableWindow(f->hwnd(), FALSE);
                disabled.push_back(f);
            }
    // Menu changes otherwise wait for a handled message; this applies them before the first one
    // arrives.
    if (m_menu_main)
        m_impl->menu_bar().update(*this);

    // Only this form's own close notice ends this loop: a notice of another
    // form, dispatched here, is remembered by that form and ends its loop
    // when control comes back to it.
    m_close_notice = false;
    bool pocket_pc = !static_capability_is_smartphone();
    MSG msg {};
    for (;;) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The outer loops must see the quit too.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (pocket_pc && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
            // TranslateMessage() has queued this key's character by now. It is taken out and sent
            // along with the key, so the form can try the character first and fall back on the
            // key: the A key typed without Shift gives 65 with 97. A character under 32 is sent as
            // 0.
            MSG ch {};
            WPARAM character = 0;
            if (PeekMessageW(&ch, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE) && ch.wParam >= 32)
                character = ch.wParam;
            SendMessageW(msg.hwnd, WM_SKINNER_KEY, msg.wParam, LPARAM(character));
        } else if (pocket_pc && msg.message == WM_CHAR) {
            WPARAM character = msg.wParam >= 32 ? msg.wParam : 0;
            SendMessageW(msg.hwnd, WM_SKINNER_KEY, msg.wParam, LPARAM(character));
        }
        if (m_close_notice)
            break;
    }
    m_close_notice = false;

    // A noted form may be gone by now, so it is looked up before use. Enabling comes before the
    // parent is brought forward, because bring_to_front() turns to another window while its own is
    // disabled.
    for (Form* f : disabled)
        if (std::find(g_live_forms.begin(), g_live_forms.end(), f) != g_live_forms.end())
            EnableWindow(f->hwnd(), TRUE);
    if (m_parent && IsWindowVisible(m_parent->hwnd()))
        m_parent->m_impl->bring_to_front();
}

}
