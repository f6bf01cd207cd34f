/*
 * Registers the menu, menu bar and strings once per process and supplies the about text. The
 * command numbers written out here are the ones MainWndProc switches on, so the two have to change
 * together.
 */
#include "hanzi/Resources.h"

#include "platform/shell/menubar.h"
#include "platform/user/menus.h"
#include "platform/user/strings.h"

#include <mutex>

namespace {

// The bar's drop-down buttons (their popups by position in menu 102).
constexpr UINT kExercisesButton = 40004;
constexpr UINT kOptionsButton = 40005;
constexpr UINT kAboutButton = 40006;

}

void RegisterKalvistoResources()
{
    // InitInstance may run more than once in a process; the flag keeps the resources from being
    // registered again.
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::MenuTemplateItem;
        MenuTemplateItem separator { u"", 0, MF_SEPARATOR, {} };
        // Item numbers 50000 to 50006 have to stay consecutive, since SetExerciseMenuState enables
        // and grays them as a range. The order of the three popups matters too: the bar's buttons
        // name them by position.
        platform::register_menu_resource(nullptr, kMenuBarResource,
            {
                { u"Exercises", 0, MF_POPUP,
                    { { u"Do All Exercises", 50000, 0, {} }, separator, { u"Meaning Multichoice", 50001, 0, {} },
                        { u"Pinyin Multichoice", 50002, 0, {} }, { u"Tones Exercise", 50003, 0, {} },
                        { u"Stroke Order", 50004, 0, {} }, { u"Grid Search", 50005, 0, {} }, separator,
                        { u"Stroke Practice", 50006, 0, {} } } },
                { u"Options", 0, MF_POPUP,
                    { { u"Autoprogress this exercise", 50008, 0, {} }, separator, { u"Reset Database", 50009, 0, {} } } },
                { u"About", 0, MF_POPUP, { { u"About..", 41001, 0, {} }, { u"Help..", 41003, 0, {} } } },
            });
        BYTE drop = TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN | TBSTYLE_AUTOSIZE;
        BYTE plain = TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE;
        // The last field is the popup's position, 0 to 2; Exit has no popup, so it carries -1 and
        // its number 42001 arrives as kCommandExit.
        platform::register_menu_bar_resource(nullptr, kMenuBarResource,
            { { I_IMAGENONE, kExercisesButton, TBSTATE_ENABLED, drop, u"Exercises", 0 },
                { I_IMAGENONE, kOptionsButton, TBSTATE_ENABLED, drop, u"Options", 1 },
                { I_IMAGENONE, kAboutButton, TBSTATE_ENABLED, drop, u"About", 2 },
                { I_IMAGENONE, 42001, TBSTATE_ENABLED, plain, u"Exit", -1 } });
        platform::register_string_resource(nullptr, 1, u"Kalvisto Chinese (Simplified)");
        platform::register_string_resource(nullptr, 104, u"Exercises");
        platform::register_string_resource(nullptr, 111, u"Options");
        platform::register_string_resource(nullptr, 110, u"About");
        platform::register_string_resource(nullptr, 40007, u"Exit");
    });
}

const WCHAR* AboutText()
{
    // A literal that lives as long as the program, so the caller does not free it.
    return u"Kalvisto Chinese (Simplified) teaches the 1000 most common simplified Chinese characters (hanzi). The "
           u"program teaches each hanzi's meaning, pronunciations and stroke order.\n\n"
           u"The program is structured around a Learning List which contains a subset of the total 1000 hanzi. "
           u"Characters move off the Learning List only after the correct answer is given in each exercise - one wrong "
           u"answer and all exercises must be attempted again.";
}
