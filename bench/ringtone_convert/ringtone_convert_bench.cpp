// Runs the conversion form on a piece of a file, headless, in a device folder of its own,
// and prints the seconds of audio converted, the CPU seconds the process spent on it (both
// passes, the form thread included) and their ratio.
//
//   ringtone-convert-bench DEVICE_FOLDER SKIN SOURCE OUTPUT START_SECONDS END_SECONDS
//
// SKIN, SOURCE and OUTPUT are device paths inside DEVICE_FOLDER.
#include "audio/FileReader.h"
#include "audio/PlayChain.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "ringtone/FormConverting.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

static double cpu_seconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s DEVICE_FOLDER SKIN SOURCE OUTPUT START_SECONDS END_SECONDS\n", argv[0]);
        return 2;
    }
    host::set_device_root(argv[1]);
    host::set_program_name(u"Sarvello");
    const std::u16string skin_file = platform::from_host_utf8(argv[2]);
    const std::u16string source = platform::from_host_utf8(argv[3]);
    const std::u16string output = platform::from_host_utf8(argv[4]);
    const double from = std::atof(argv[5]);
    const double to = std::atof(argv[6]);

    int start = 0;
    int end = 0;
    {
        auto chain = audio::PlayChain::create(source);
        if (!chain) {
            std::fprintf(stderr, "no reader for %s\n", argv[3]);
            return 1;
        }
        start = chain->get_reader()->time_to_position(from);
        end = chain->get_reader()->time_to_position(to);
    }
    skinner::Properties skin(skin_file, skinner::get_screen_size());
    if (!skin.is_valid()) {
        std::fprintf(stderr, "no skin at %s\n", argv[2]);
        return 1;
    }
    skinner::Form parent(nullptr, &skin, u"FormReport", nullptr);
    const double before = cpu_seconds();
    bool converted = false;
    int bitrate = 0;
    {
        FormConverting form(&parent, &skin, source, output, start, end);
        bitrate = form.target_bitrate();
        form.execute();
        converted = form.converted();
    }
    const double cpu = cpu_seconds() - before;
    const double audio_seconds = to - from;
    std::printf("converted %.1f s of audio to %d bit/s in %.3f CPU s: %.1f audio s per CPU s%s\n", audio_seconds,
                bitrate, cpu, audio_seconds / cpu, converted ? "" : " (FAILED)");
    return converted ? 0 : 1;
}
