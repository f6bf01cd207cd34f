// Runs an audio file through the play chain factory and writes the PCM the
// chain provides as a WAV file; with START and END (in the reader's own units)
// only that stretch, pushed as the conversion pushes it.
//
//   audio-decode IN OUT.wav [START END]
#include "audio/Consumer.h"
#include "audio/FileReader.h"
#include "audio/PlayChain.h"
#include "platform/core/bytes.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put(std::ofstream& out, std::uint32_t value, int bytes)
{
    char b[4];
    platform::store_le32(b, value);
    out.write(b, bytes);
}

class WavWriter : public audio::Consumer<audio::PCMData> {
public:
    explicit WavWriter(const std::string& path)
        : m_out(path, std::ios::binary | std::ios::trunc)
    {
        m_out.write(std::string(k_header_size, '\0').data(), k_header_size);
        m_pending.resize(k_write_size);
    }

    void on_data(const audio::PCMData& block) override { add(block); }

    // False when the block's format is not the first block's.
    bool add(const audio::PCMData& block)
    {
        if (block.data.size() == 0)
            return true;
        if (m_bytes == 0) {
            m_channels = block.channels;
            m_bits = block.bits;
            m_rate = block.rate;
        } else if (block.channels != m_channels || block.bits != m_bits || block.rate != m_rate) {
            m_format_changed = true;
            return false;
        }
        // Long files go out in large writes, not one for every block, each ending
        // on a multiple of the write size in the file: writes that start inside a
        // page cost the kernel more than whole pages do.
        const std::uint8_t* from = block.data.data();
        std::size_t left = static_cast<std::size_t>(block.data.size());
        while (left > 0) {
            const std::size_t room = piece_size() - m_filled;
            const std::size_t n = std::min(left, room);
            std::memcpy(m_pending.data() + m_filled, from, n);
            m_filled += n;
            from += n;
            left -= n;
            if (n == room)
                flush();
        }
        m_bytes += static_cast<std::uint32_t>(block.data.size());
        return true;
    }

    bool finish()
    {
        flush();
        const int align = m_channels * ((m_bits + 7) / 8);
        m_out.seekp(0);
        m_out.write("RIFF", 4);
        put(m_out, 36 + m_bytes, 4);
        m_out.write("WAVEfmt ", 8);
        put(m_out, 16, 4);
        put(m_out, 1, 2);
        put(m_out, static_cast<std::uint32_t>(m_channels), 2);
        put(m_out, static_cast<std::uint32_t>(m_rate), 4);
        put(m_out, static_cast<std::uint32_t>(m_rate * align), 4);
        put(m_out, static_cast<std::uint32_t>(align), 2);
        put(m_out, static_cast<std::uint32_t>(m_bits), 2);
        m_out.write("data", 4);
        put(m_out, m_bytes, 4);
        m_out.close();
        return !m_out.fail();
    }

    bool format_changed() const { return m_format_changed; }
    std::uint32_t frames() const
    {
        const int align = m_channels * ((m_bits + 7) / 8);
        return align > 0 ? m_bytes / static_cast<std::uint32_t>(align) : 0;
    }

private:
    static constexpr std::size_t k_write_size = 64 << 10;
    static constexpr std::size_t k_header_size = 44;

    // The first piece shares its write with the header.
    std::size_t piece_size() const { return m_flushed ? k_write_size : k_write_size - k_header_size; }

    void flush()
    {
        m_out.write(reinterpret_cast<const char*>(m_pending.data()), static_cast<std::streamsize>(m_filled));
        m_filled = 0;
        m_flushed = true;
    }

    std::vector<std::uint8_t> m_pending;
    std::size_t m_filled { 0 };
    bool m_flushed { false };
    std::ofstream m_out;
    std::uint32_t m_bytes { 0 };
    int m_channels { 0 };
    int m_bits { 0 };
    int m_rate { 0 };
    bool m_format_changed { false };
};

int usage()
{
    std::fprintf(stderr, "usage: audio-decode IN OUT.wav [START END]\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
        return usage();
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path in = fs::absolute(argv[1], ec);
    if (!fs::is_regular_file(in, ec)) {
        std::fprintf(stderr, "audio-decode: no file %s\n", argv[1]);
        return 1;
    }
    // The chain reads through the device file system: the input's folder is its root.
    host::set_device_root(in.parent_path().string());
    std::u16string path = u"\\" + platform::from_host_utf8(in.filename().string());
    std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(path);
    if (!chain) {
        std::fprintf(stderr, "audio-decode: %s is no audio file that the chains read\n", argv[1]);
        return 1;
    }

    // Written beside the target and renamed over it when complete.
    fs::path out = fs::absolute(argv[2], ec);
    fs::path temporary = out;
    temporary += ".part";
    WavWriter writer(temporary.string());
    audio::FileReader* reader = chain->get_reader();
    audio::Provider<audio::PCMData>* producer = chain->get_pcm_provider();
    bool complete = true;
    if (argc == 5) {
        const int start = std::atoi(argv[3]);
        const int end = std::atoi(argv[4]);
        reader->seek(start);
        producer->connect(&writer);
        complete = reader->push(end - reader->get_position());
        producer->connect(nullptr);
    } else {
        producer->connect(&writer);
        for (;;) {
            audio::PCMData block = writer.pull(16384);
            if (block.data.size() == 0 || !writer.add(block))
                break;
        }
        producer->connect(nullptr);
    }
    if (!writer.finish()) {
        fs::remove(temporary, ec);
        std::fprintf(stderr, "audio-decode: cannot write %s\n", argv[2]);
        return 1;
    }
    fs::rename(temporary, out, ec);
    if (ec) {
        std::fprintf(stderr, "audio-decode: cannot write %s\n", argv[2]);
        return 1;
    }
    std::u16string format = chain->get_format_name();
    std::printf("%s %d Hz %d channels %d bits %u frames%s%s\n", platform::to_host_utf8(format).c_str(),
                reader->get_sample_rate(), reader->get_channels(), reader->get_bits_per_sample(), writer.frames(),
                writer.format_changed() ? ", stopped where the format changes" : "",
                complete ? "" : ", the data ended before END");
    return 0;
}
