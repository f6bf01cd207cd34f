// An audio file through the play chain factory, as the player and the conversion
// use it: the chain's facts, everything pulled, then a seek into the middle and a
// push of a stretch from there, and seeks to absurd places.
#include "audio/Consumer.h"
#include "audio/FileReader.h"
#include "audio/PlayChain.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// A block must hold whole sample frames of a format that makes sense.
void check_block(const audio::PCMData& block)
{
    if (block.data.size() == 0)
        return;
    const int frame = block.channels * ((block.bits + 7) / 8);
    if (block.channels <= 0 || block.bits <= 0 || block.rate <= 0 || frame <= 0 || block.data.size() % frame != 0) {
        std::fprintf(stderr, "a block of %d bytes: %d channels, %d bits, %d Hz\n", block.data.size(), block.channels,
                     block.bits, block.rate);
        std::abort();
    }
}

class Sink : public audio::Consumer<audio::PCMData> {
public:
    void on_data(const audio::PCMData& block) override
    {
        check_block(block);
        m_bytes += block.data.size();
    }
    // Pulls until the chain ends; a small file cannot make endless sound.
    void drain()
    {
        for (;;) {
            audio::PCMData block = pull(4096);
            if (block.data.size() == 0)
                return;
            check_block(block);
            m_bytes += block.data.size();
            if (m_bytes > kMostBytes) {
                std::fprintf(stderr, "the chain does not end\n");
                std::abort();
            }
        }
    }

private:
    static constexpr long long kMostBytes = 512LL << 20;
    long long m_bytes { 0 };
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(fuzzkit::put_file(u"\\input", data, size));
    if (!chain)
        return 0;
    chain->get_format_name();
    chain->get_display_name();
    audio::FileReader* reader = chain->get_reader();
    audio::Provider<audio::PCMData>* producer = chain->get_pcm_provider();
    if (!reader || !producer)
        std::abort();
    reader->get_channels();
    reader->get_sample_rate();
    reader->get_bitrate();
    reader->get_bits_per_sample();
    const int length = reader->get_length();
    reader->get_length_time();

    Sink sink;
    producer->connect(&sink);
    sink.drain();
    reader->is_end();

    reader->seek(length / 2);
    reader->get_position_time();
    reader->push(length / 4 + 1);
    reader->seek_time(reader->get_length_time() / 3);
    reader->push_time(0.05);
    sink.drain();

    // A length of the largest int has no position after it.
    for (int position : { -1, 0, length, length < INT_MAX ? length + 1 : length, INT_MAX })
        reader->seek(position);
    for (double seconds : { -1.0, 1e300, 0.0 })
        reader->seek_time(seconds);
    reader->push(1);
    producer->connect(nullptr);
    return 0;
}
