#include "ringtone/MakeRingtone.h"

#include "base/FileInfo.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "ringtone/FormConverting.h"
#include "ringtone/FormReport.h"
#include "ringtone/FormSave.h"
#include "ringtone/RingtoneName.h"
#include "skin/PlatformQueries.h"

namespace {

std::u16string report_failure(skinner::Form& parent, skinner::Properties& skin)
{
    FormReport report(&parent, &skin, skin.translate(u"Can't_make_ringtone"));
    report.do_modal();
    return u"";
}

}

std::u16string ringtone_folder()
{
    return os::expand_path(skinner::static_capability_is_smartphone() ? u"%my_documents%" : u"%windows%/Rings");
}

std::u16string make_ringtone_file(skinner::Form& parent, skinner::Properties& skin,
                                  const std::u16string& source, int start, int end, bool assign)
{
    // Nothing chosen, nothing to make: no name is asked for.
    if (source.empty())
        return u"";
    const std::u16string folder = ringtone_folder();
    os::create_directories(folder);
    const std::u16string proposal = next_ringtone_name(folder, os::get_file_title(source) + u"_", u"mp3");
    std::u16string name = os::get_file_title(proposal);
    const std::u16string prompt
        = skin.translate(assign ? u"Ringtone_will_be_assigned" : u"Ringtone_will_be_saved") + u" " + folder;
    {
        FormSave form(&parent, &skin, prompt, name);
        form.do_modal();
        name = form.entered_name();
    }
    if (name.empty())
        return u"";
    // A name that is no plain file name in the folder (a separator, "..", a reserved
    // character) would write somewhere else or nowhere.
    if (!os::is_plain_file_name(name))
        return report_failure(parent, skin);

    const std::u16string path = folder + u"/" + name + u".mp3";
    bool made = false;
    {
        FormConverting form(&parent, &skin, source, path, start, end);
        if (form.has_free_space()) {
            if (form.execute() == FormConverting::CANCELLED)
                return u"";
            made = form.converted();
        }
    }
    if (made && os::FileInfo(path).exists())
        return path;
    return report_failure(parent, skin);
}
