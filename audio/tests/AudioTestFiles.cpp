/*
 * Supplies the audio tests with input and gathers what a play chain makes of it. Fixture names
 * resolve through a folder that is brought up to date on first use, so reading a fixture may run
 * the generating script. Test bytes are written under the device root and handed back as a device
 * path for opening a chain. Decoded sound is collected either by pulling from the PCM provider or
 * by having the reader push, and both ways end in the same accumulator.
 */
#include "AudioTestFiles.h"

#include "audio/Consumer.h"
#include "audio/FileReader.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace audio_test {

namespace fs = std::filesystem;

std::string test_name(const std::string& file)
{
    std::string name = file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

const std::string& fixture_dir()
{
    // The initializer runs once per process; the file lock inside it covers other processes. If
    // the lock file can't be opened, the work goes ahead unlocked.
    static const std::string dir = [] {
        std::string out = SV_AUDIO_FIXTURES;
        std::string script = std::string(SV_TESTS_DIR) + "/fixtures/make_fixtures.sh";
        fs::create_directories(out);
        // Test processes run side by side; one makes the files, the others wait for it.
        int lock = ::open((out + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0)
            ::flock(lock, LOCK_EX);
        std::error_code ec;
        fs::path done = fs::path(out) / ".done";
        // Checked with the lock held, so a process that waited sees the marker left by the one
        // before it. Equal times count as fresh.
        bool fresh = fs::exists(done, ec) && fs::last_write_time(done, ec) >= fs::last_write_time(script, ec)
            && fs::last_write_time(done, ec) >= fs::last_write_time(std::string(SV_TESTS_DIR) + "/fixtures/mpeg_frames.py", ec);
        if (!fresh) {
            // Nothing in this function writes the marker again; it is the script that has to leave
            // a new one.
            fs::remove(done, ec);
            std::string command = "'" + script + "' '" + out + "' >'" + out + ".log' 2>&1";
            int rc = std::system(command.c_str());
            if (rc != 0)
                ADD_FAILURE() << "making the audio fixtures failed; see " << out << ".log";
        }
        if (lock >= 0)
            ::close(lock);
        return out;
    }();
    return dir;
}

std::string fixture_path(const std::string& name) { return fixture_dir() + "/" + name; }

std::string read_fixture(const std::string& name)
{
    // An empty result is recorded as a failure but still returned, so the calling test goes on
    // with an empty string.
    std::string bytes = testkit::read_host_file(fixture_path(name));
    EXPECT_FALSE(bytes.empty()) << "no fixture " << name;
    return bytes;
}

std::string device_host_path(const std::string& name) { return host::device_root() + "/" + name; }

std::u16string put_device_file(const std::string& name, const std::string& bytes)
{
    testkit::write_host_file(device_host_path(name), bytes);
    // Each char becomes one UTF-16 unit, so names must be ASCII.
    return u"\\" + std::u16string(name.begin(), name.end());
}

std::u16string device_fixture(const std::string& name) { return put_device_file(name, read_fixture(name)); }

void Pcm::append(const audio::PCMData& block)
{
    // The first block sets the format. A later mismatch only raises the flag: its bytes are still
    // appended, so check format_changed before reading the bytes as one format.
    if (blocks == 0) {
        channels = block.channels;
        bits = block.bits;
        rate = block.rate;
    } else if (block.channels != channels || block.bits != bits || block.rate != rate) {
        format_changed = true;
    }
    ++blocks;
    bytes.append(reinterpret_cast<const char*>(block.data.data()), static_cast<size_t>(block.data.size()));
}

std::vector<std::int16_t> Pcm::samples() const { return to_samples(bytes); }

// A producer that never ends stops at max_blocks, which a caller recognises by blocks ==
// max_blocks.
Pcm pull_all(audio::Provider<audio::PCMData>& producer, int count, int max_blocks)
{
    audio::Consumer<audio::PCMData> puller;
    producer.connect(&puller);
    Pcm out;
    for (int i = 0; i < max_blocks; ++i) {
        audio::PCMData block = puller.pull(count);
        if (block.data.size() == 0)
            break;
        out.append(block);
    }
    // The puller is local, so the producer must let go of it before the return.
    producer.connect(nullptr);
    return out;
}

namespace {

struct Collector : audio::Consumer<audio::PCMData> {
    void on_data(const audio::PCMData& block) override
    {
        if (block.data.size() > 0)
            pcm.append(block);
    }
    Pcm pcm;
};

}

Pcm push_units(audio::PlayChain& chain, int units, bool* result)
{
    Collector collector;
    chain.get_pcm_provider()->connect(&collector);
    bool ok = chain.get_reader()->push(units);
    if (result)
        *result = ok;
    chain.get_pcm_provider()->connect(nullptr);
    return collector.pcm;
}

std::vector<std::int16_t> to_samples(const std::string& bytes)
{
    // An odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

int max_difference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, size_t offset)
{
    // With 3 samples in a, 5 in b and offset 3, only a[0]-b[3] and a[1]-b[4] are compared. No
    // overlap gives 0, so callers check sizes themselves.
    int worst = 0;
    for (size_t i = 0; i < a.size() && offset + i < b.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[offset + i]));
    return worst;
}

}
