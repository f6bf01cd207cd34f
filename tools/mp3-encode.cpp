// Pushes an audio file (any file the play chains read: WAV PCM, MS ADPCM, GSM, MP3, Ogg
// Vorbis, Musepack) through the encoder stage into the MP3 file writer, as the conversion
// does.
//
//   mp3-encode IN OUT.mp3 KBPS
#include "audio/EncoderMP3.h"
#include "audio/FileReader.h"
#include "audio/FileWriterMP3.h"
#include "audio/PlayChain.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

int usage()
{
    std::fprintf(stderr, "usage: mp3-encode IN OUT.mp3 KBPS\n");
    return 2;
}

// The device path of a host path below root.
std::u16string device_path(const fs::path& root, const fs::path& file)
{
    std::u16string path;
    for (const fs::path& part : file.lexically_relative(root))
        path += u"\\" + platform::from_host_utf8(part.string());
    return path;
}

fs::path common_folder(const fs::path& a, const fs::path& b)
{
    fs::path common;
    auto i = a.begin(), j = b.begin();
    for (; i != a.end() && j != b.end() && *i == *j; ++i, ++j)
        common /= *i;
    return common;
}

}

int main(int argc, char** argv)
{
    if (argc != 4)
        return usage();
    const int kbps = std::atoi(argv[3]);
    if (kbps <= 0)
        return usage();
    std::error_code ec;
    const fs::path in = fs::weakly_canonical(fs::absolute(argv[1], ec), ec);
    const fs::path out = fs::weakly_canonical(fs::absolute(argv[2], ec), ec);
    if (!fs::is_regular_file(in, ec)) {
        std::fprintf(stderr, "mp3-encode: no file %s\n", argv[1]);
        return 1;
    }
    // Reader and writer go through the device file system: its root holds both files.
    const fs::path root = common_folder(in.parent_path(), out.parent_path());
    host::set_device_root(root.string());

    std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(device_path(root, in));
    if (!chain) {
        std::fprintf(stderr, "mp3-encode: %s is no audio file that the chains read\n", argv[1]);
        return 1;
    }
    audio::FileReader* reader = chain->get_reader();
    const int bits = reader->get_bits_per_sample();
    if (bits != 8 && bits != 16) {
        std::fprintf(stderr, "mp3-encode: %s has %d-bit samples; 8 and 16 bits are encoded\n", argv[1], bits);
        return 1;
    }

    audio::EncoderMP3 encoder(kbps * 1000);
    audio::FileWriterMP3 writer(device_path(root, out), false);
    encoder.connect(&writer);
    audio::Provider<audio::PCMData>* producer = chain->get_pcm_provider();
    producer->connect(&encoder);
    while (reader->push_time(1.0)) {
    }
    producer->connect(nullptr);
    // A stream that failed anywhere, its last flush included, never takes the output's name.
    const bool saved = audio::end_mp3_file(encoder, writer);
    encoder.connect(nullptr);
    const int size = writer.get_size();
    if (!saved) {
        std::fprintf(stderr, "mp3-encode: could not write %s at %d kbit/s%s\n", argv[2], kbps,
                     size == 0 ? " (no encoder for this format and bit rate)" : "");
        return 1;
    }
    std::printf("%s: %d Hz, %d channels, %d bits -> %d kbit/s, %d bytes\n", argv[2], reader->get_sample_rate(),
                reader->get_channels(), bits, kbps, size);
    return 0;
}
