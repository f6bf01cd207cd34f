/*
 * Queues answers and plays them from the platform's menu observer, which receives a menu level as
 * it is shown. Level 0 moves the next answer into m_current; deeper levels go on with that answer
 * until a plain entry is tapped or the menu is dismissed, which m_busy tracks. Scripted and shown
 * labels both pass through menu_label() before they are compared.
 */
#include "platform/testkit/MenuScript.h"

#include "platform/core/wtext.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"

#include <gtest/gtest.h>

namespace testkit {

namespace {

void tap_entry(const platform::MenuShown& shown, size_t index)
{
    const RECT& r = shown.item_rects[index];
    inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void dismiss()
{
    inject_key(VK_ESCAPE, true);
    inject_key(VK_ESCAPE, false);
}

// Where the answer lies below these entries: the index of the entry to tap (the
// entry itself, or the popup that holds it), or -1.
int route(const std::vector<platform::MenuTemplateItem>& items, bool by_id, UINT id, const std::u16string& label)
{
    // Plain entries of this level win over those inside popups. A popup is not matched by its own
    // label: with Open inside File, a search for Open gives the index of File, and a search for
    // File gives -1.
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& it = items[i];
        if (it.flags & MF_SEPARATOR)
            continue;
        if (!(it.flags & MF_POPUP) && (by_id ? it.id == id : menu_label(it.text) == label))
            return static_cast<int>(i);
    }
    for (size_t i = 0; i < items.size(); ++i)
        if ((items[i].flags & MF_POPUP) && route(items[i].items, by_id, id, label) >= 0)
            return static_cast<int>(i);
    return -1;
}

std::string describe(const std::vector<platform::MenuTemplateItem>& items)
{
    std::string out;
    for (auto& it : items) {
        if (!out.empty())
            out += " | ";
        out += (it.flags & MF_SEPARATOR) ? std::string("---") : platform::to_host_utf8(it.text);
    }
    return out;
}

}

std::u16string menu_label(const std::u16string& text)
{
    std::u16string out;
    std::u16string_view t = text;
    if (size_t tab = t.find(u'\t'); tab != std::u16string_view::npos)
        t = t.substr(0, tab);
    for (size_t i = 0; i < t.size(); ++i) {
        // The character after an ampersand is kept as it is, so "Save && E&xit" becomes "Save &
        // Exit"; an ampersand at the very end stays.
        if (t[i] == u'&' && i + 1 < t.size())
            ++i;
        out.push_back(t[i]);
    }
    return out;
}

void install_default_menu_answer()
{
    platform::set_menu_observer([](const platform::MenuShown& shown) {
        ADD_FAILURE() << "unexpected menu: " << describe(shown.items);
        dismiss();
    });
}

MenuScript::MenuScript()
{
    platform::set_menu_observer([this](const platform::MenuShown& shown) { answer_level(shown); });
}

MenuScript::~MenuScript()
{
    // The script's observer holds this, so it is replaced before the object goes.
    install_default_menu_answer();
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted menu answers were not used";
}

MenuScript& MenuScript::choose(std::u16string label)
{
    Answer a;
    // A path of one label is searched for in the whole tree; longer ones are followed level by
    // level.
    a.path.push_back(menu_label(label));
    m_answers.push_back(std::move(a));
    return *this;
}

MenuScript& MenuScript::choose(UINT id)
{
    Answer a;
    a.by_id = true;
    a.id = id;
    m_answers.push_back(std::move(a));
    return *this;
}

MenuScript& MenuScript::choose_path(std::vector<std::u16string> labels)
{
    Answer a;
    for (auto& l : labels)
        a.path.push_back(menu_label(l));
    m_answers.push_back(std::move(a));
    return *this;
}

MenuScript& MenuScript::cancel()
{
    Answer a;
    a.cancel = true;
    m_answers.push_back(std::move(a));
    return *this;
}

void MenuScript::answer_level(const platform::MenuShown& shown)
{
    if (shown.level == 0) {
        // Recorded before an answer is sought, so a menu that fails the test is in shown() too.
        m_shown.push_back({ shown.items, {} });
        if (m_answers.empty()) {
            ADD_FAILURE() << "no scripted answer for the menu: " << describe(shown.items);
            m_busy = false;
            dismiss();
            return;
        }
        m_current = m_answers.front();
        m_answers.pop_front();
        m_busy = true;
    } else {
        if (!m_shown.empty())
            m_shown.back().popups.push_back(shown.items);
        // The answer is already carried out or given up, so this popup is recorded but gets no
        // input.
        if (!m_busy)
            return;
    }
    if (m_current.cancel) {
        m_busy = false;
        dismiss();
        return;
    }
    int index = -1;
    if (m_current.by_id) {
        index = route(shown.items, true, m_current.id, {});
    } else if (m_current.path.size() > 1) {
        // A path names the entry of this level.
        for (size_t i = 0; i < shown.items.size(); ++i)
            if (!(shown.items[i].flags & MF_SEPARATOR) && menu_label(shown.items[i].text) == m_current.path.front())
                index = static_cast<int>(i);
        // Uses up the matched label, so the next level looks for the following one: File, Recent,
        // a.txt becomes Recent, a.txt. Once a single label is left, route() finds it. Of equal
        // labels in one level the loop above takes the last.
        if (index >= 0)
            m_current.path.erase(m_current.path.begin());
    } else if (!m_current.path.empty()) {
        index = route(shown.items, false, 0, m_current.path.front());
    }
    if (index < 0) {
        ADD_FAILURE() << "the scripted entry is not in the menu: " << describe(shown.items);
        m_busy = false;
        dismiss();
        return;
    }
    // A popup entry only opens the next level, so the answer stays in progress.
    if (!(shown.items[static_cast<size_t>(index)].flags & MF_POPUP))
        m_busy = false;
    tap_entry(shown, static_cast<size_t>(index));
}

}
