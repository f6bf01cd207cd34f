/*
 * Registers the program's strings, menu bar, popup menus and accelerators in code, all under one
 * module instance. The ids come from Resources.h, except string ids 104, 110 and 111 and
 * accelerator command 1, which are written out here.
 */
#include "vocab/Resources.h"

#include "platform/shell/menubar.h"
#include "platform/user/accelerators.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/strings.h"

// Must run before anything looks up one of these resources by instance and id.
void RegisterLexiphonResources(HINSTANCE instance)
{
    platform::register_string_resource(instance, kStringTitle, u"Lexiphon");
    platform::register_string_resource(instance, kStringClassName, u"LexiphonMainWindow");
    platform::register_string_resource(instance, 104, u"Tasks");
    platform::register_string_resource(instance, 111, u"Options");
    platform::register_string_resource(instance, 110, u"About");

    constexpr BYTE drop_down = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
    // The bar and the popup menus share the id kMenuBar. The last number of each button, 0 to 2,
    // runs in the order of the top-level menus registered below, so keep the two in step.
    platform::register_menu_bar_resource(instance, kMenuBar,
        { platform::MenuBarButton { I_IMAGENONE, kCommandTasks, TBSTATE_ENABLED, drop_down, u"Tasks", 0 },
            platform::MenuBarButton { I_IMAGENONE, kCommandOptions, TBSTATE_ENABLED, drop_down, u"Options", 1 },
            platform::MenuBarButton { I_IMAGENONE, kCommandAboutMenu, TBSTATE_ENABLED, drop_down, u"About", 2 } });

    using Item = platform::MenuTemplateItem;
    // One value serves the separators of both Tasks and Options; its command is 0 because a
    // separator cannot be chosen.
    const Item separator { u"", 0, MF_SEPARATOR, {} };
    platform::register_menu_resource(instance, kMenuBar,
        { Item { u"Tasks", 0, 0,
              { Item { u"Review Learning List", kCommandReviewLearningList, 0, {} },
                  Item { u"Review Completed Words", kCommandReviewCompleted, 0, {} },
                  Item { u"Review All Words", kCommandReviewAll, 0, {} }, separator,
                  Item { u"Exit", kCommandExit, 0, {} } } },
            Item { u"Options", 0, 0,
                { Item { u"Learning List Manager", kCommandManager, 0, {} },
                    Item { u"Review Word Options", kCommandReviewOptions, 0, {} }, separator,
                    Item { u"Add a WordFile", kCommandAddWordFile, 0, {} },
                    Item { u"Drop this WordFile", kCommandDropWordFile, 0, {} },
                    Item { u"Reset WordFile Scores", kCommandResetScores, 0, {} }, separator,
                    Item { u"Switch Character Type", kCommandSwitchCharacters, 0, {} } } },
            Item { u"About", 0, 0,
                { Item { u"About..", kCommandAbout, 0, {} }, Item { u"Help..", kCommandHelp, 0, {} } } } });

    // FVIRTKEY makes 'A' and 'Q' key codes rather than characters, so Caps Lock makes no
    // difference. Ctrl+A sends the same command as the "About.." item.
    platform::register_accelerator_resource(instance, kAccelerators,
        { ACCEL { FVIRTKEY | FCONTROL, 'A', static_cast<WORD>(kCommandAbout) }, ACCEL { FVIRTKEY | FCONTROL, 'Q', 1 } });
}
