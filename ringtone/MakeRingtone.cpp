#include "ringtone/MakeRingtone.h"

#include "audio/FileWriterMP3.h"
#include "base/FileInfo.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "ringtone/FormConverting.h"
#include "ringtone/FormReport.h"
#include "ringtone/FormSave.h"
#include "ringtone/RingtoneName.h"
#include "platform/core/wtext.h"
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
    const std::u16string folder = ringtone_folder();
    os::create_directories(folder);
    // The proposal passes the name check below (a source may be named "a*b.wav"), and the
    // numbering's file mask holds no wildcard.
    const std::u16string prefix = os::without_reserved_characters(os::get_file_title(source)) + u"_";
    const std::u16string proposal = next_ringtone_name(folder, prefix, u"mp3");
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
    // An unpaired surrogate is stored as U+FFFD: the path returned and stored names the
    // file as the file system holds it.
    name = platform::from_host_utf8(platform::to_host_utf8(name));

    const std::u16string path = folder + u"/" + name + u".mp3";
    // Refused now rather than by a conversion that fails at its end; the conversion
    // writes beside the file first.
    if (!os::fits_file_system(audio::FileWriterMP3::temporary_path(path)))
        return report_failure(parent, skin);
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
