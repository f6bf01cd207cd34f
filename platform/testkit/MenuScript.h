// Answers the popup menus of a test by script: each menu that is tracked takes
// the next scripted answer, given by taps on its entries as a person would (a
// popup entry is tapped open first when the answer lies in it), or by Escape.
// A menu with no answer left fails the test and is dismissed; so is every menu
// of a test without a script. Each tracked menu is recorded as it was shown.
#pragma once

#include "platform/user/menus.h"

#include <deque>
#include <string>
#include <vector>

namespace testkit {

class MenuScript {
public:
    struct Shown {
        // The entries of the menu when it came up, popups with what they held then.
        std::vector<platform::MenuTemplateItem> items;
        // The entries of each popup opened on the way, in the order they opened.
        std::vector<std::vector<platform::MenuTemplateItem>> popups;
    };

    MenuScript();
    // Fails the test when scripted answers were left unused.
    ~MenuScript();
    MenuScript(const MenuScript&) = delete;
    MenuScript& operator=(const MenuScript&) = delete;

    // The entry with this label (ampersands and the shortcut after a tab do not
    // count), wherever it is in the menu's tree as it is shown.
    MenuScript& choose(std::u16string label);
    MenuScript& choose(UINT id);
    // Through popups filled only when they open: the labels level by level.
    MenuScript& choose_path(std::vector<std::u16string> labels);
    MenuScript& cancel();
    const std::vector<Shown>& shown() const { return m_shown; }

private:
    struct Answer {
        bool cancel { false };
        bool by_id { false };
        UINT id { 0 };
        std::vector<std::u16string> path;
    };

    void answer_level(const platform::MenuShown& shown);

    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
    // The answer being carried out through the levels of the current menu.
    Answer m_current;
    bool m_busy { false };
};

// A menu's label as the script matches it: without ampersands and shortcut.
std::u16string menu_label(const std::u16string& text);

// What the test main installs: every menu fails the test and is dismissed.
void install_default_menu_answer();

}
