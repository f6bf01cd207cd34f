// The ringtone maker's start and end: one copy at a time, a skin that fits
// this version (the alternative one, else the default one), the language, the
// main form with its settings, the modal run, the settings saved.
#include "platform/entry/winmain.h"

#include "ringtone/FormMain.h"

#include "base/Application.h"
#include "skin/AutoControls.h"
#include "skin/FormImpl.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"

#include <memory>
#include <string>

namespace {

constexpr char16_t kApplicationName[] = u"Sarvello";
constexpr char16_t kSkinVersion[] = u"Sarvello_1.00";
constexpr char16_t kAlternativeSkin[] = u"%app_path%/skins/alternative/alternative.skin";
constexpr char16_t kDefaultSkin[] = u"%app_path%/skins/default/default.skin";

// Everything after the single-instance test, with the skin chosen and checked.
void run_program(os::Application& application)
{
    skinner::Point screen = skinner::get_screen_size();
    auto skin = std::make_unique<skinner::Properties>(kAlternativeSkin, screen);
    bool alternative_refused = false;
    if (!skin->check_version(kSkinVersion, screen)) {
        alternative_refused = skin->is_valid();
        // A refused alternative skin stays only when the default one cannot
        // replace it, and then fails the second test too.
        skin->load_skin(kDefaultSkin, screen);
    }
    if (!skin->check_version(kSkinVersion, screen)) {
        skinner::Form::message_box(nullptr, u"Warning",
                                   u"Default skin not found or it is incompatible with this version of Sarvello");
        return;
    }
    skin->load_language(FormMain::kDefaultLanguage);

    auto form = std::make_unique<FormMain>(skin.get());
    form->load_settings();
    application.release_start_mutex();
    if (alternative_refused)
        skinner::Form::message_box(form.get(), u"Warning", u"Alternative skin is incompatible with this version of Sarvello");
    form->do_modal();
    form->save_settings();
    form.reset();
}

}

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int)
{
    skinner::register_standard_auto_controls();
    os::Application application(instance, kApplicationName);
    // The forms' windows carry the class a second start looks for.
    skinner::FormImpl::set_class_name(application.class_name());
    if (application.find_previous_instance(command_line ? std::u16string(command_line) : std::u16string()))
        return 0;
    run_program(application);
    return 0;
}
