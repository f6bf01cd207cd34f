// Files of the audio tests: the fixtures made by fixtures/make_fixtures.sh,
// copies of them in the device folder, and what a chain makes of them.
#pragma once

#include "audio/PCMData.h"
#include "audio/PlayChain.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

// A file name as a test name: letters and digits, '_' for the rest.
std::string test_name(const std::string& file);

// Host folder of the made fixtures; the first test process that asks makes them.
const std::string& fixture_dir();
std::string fixture_path(const std::string& name);
std::string read_fixture(const std::string& name);

// Writes bytes to the device folder's root and gives the device path.
std::u16string put_device_file(const std::string& name, const std::string& bytes);
// A fixture copied to the device folder.
std::u16string device_fixture(const std::string& name);
std::string device_host_path(const std::string& name);

struct Pcm {
    std::string bytes;
    int channels { 0 };
    int bits { 0 };
    int rate { 0 };
    int blocks { 0 };
    bool format_changed { false };

    void append(const audio::PCMData& block);
    std::vector<std::int16_t> samples() const;
};

// Pulls the chain's PCM producer until it gives an empty block.
Pcm pull_all(audio::Provider<audio::PCMData>& producer, int count = 4096, int max_blocks = 1 << 20);
// Links a collecting consumer and makes the reader push `units` from its position.
Pcm push_units(audio::PlayChain& chain, int units, bool* result = nullptr);

std::vector<std::int16_t> to_samples(const std::string& bytes);
// Largest difference over the common length of a and b[offset ...].
int max_difference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, size_t offset = 0);

}
