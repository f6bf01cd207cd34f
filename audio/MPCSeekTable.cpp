#include "audio/MPCSeekTable.h"

#include <cstring>
#include <vector>

namespace audio {
namespace {

constexpr std::int64_t kSamplesPerFrame = 1152;
// No stream needs more: a table of a few thousand points, audio packets of a few hundred kB.
constexpr int kMaxTableBytes = 1 << 20;

// A packet: a key of two capital letters, then its whole size (key and size included) in
// bytes of seven bits, the first one the highest.
struct Packet {
    char key[2] {};
    std::int64_t size { 0 };
    int header { 0 }; // bytes of key and size
};

// A size of up to nine bytes of seven bits, the first one the highest. Anything past what a
// 32-bit file can hold is refused as it is read, so nothing that adds it can overflow.
constexpr std::int64_t kMaxSize = std::int64_t { 1 } << 40;

bool add_size_byte(std::int64_t& size, std::uint32_t byte)
{
    if (size > (kMaxSize >> 7))
        return false;
    size = size << 7 | (byte & 0x7F);
    return true;
}

bool read_packet(os::File& file, std::int64_t at, std::int64_t end, Packet& packet)
{
    std::uint8_t bytes[11] {};
    if (at < 0 || at > end || end - at < 3 || !file.seek(static_cast<int>(at)))
        return false;
    const int want = static_cast<int>(std::min<std::int64_t>(sizeof bytes, end - at));
    const int got = file.read(bytes, want);
    if (got < 3 || got > want)
        return false;
    for (int i = 0; i < 2; ++i) {
        if (bytes[i] < 'A' || bytes[i] > 'Z')
            return false;
        packet.key[i] = static_cast<char>(bytes[i]);
    }
    packet.size = 0;
    for (int i = 2; i < got; ++i) {
        if (!add_size_byte(packet.size, bytes[i]))
            return false;
        if ((bytes[i] & 0x80) == 0) {
            packet.header = i + 1;
            return packet.size >= packet.header && packet.size <= end - at;
        }
    }
    return false;
}

bool is(const Packet& packet, const char* key) { return std::memcmp(packet.key, key, 2) == 0; }

// The seek table's bits, most significant first; reading past its end fails for good.
class Bits {
public:
    explicit Bits(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }

    bool ok() const { return m_ok; }

    std::uint32_t read(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_bit >= m_bytes.size() * 8) {
                m_ok = false;
                return 0;
            }
            value = value << 1 | ((m_bytes[m_bit / 8] >> (7 - m_bit % 8)) & 1u);
            ++m_bit;
        }
        return value;
    }

    // A size as in a packet header, here not aligned to bytes.
    std::int64_t size()
    {
        std::int64_t value = 0;
        for (int i = 0; i < 9 && m_ok; ++i) {
            const std::uint32_t byte = read(8);
            if (!add_size_byte(value, byte))
                break;
            if ((byte & 0x80) == 0)
                return m_ok ? value : 0;
        }
        m_ok = false;
        return 0;
    }

    // Zeros ended by a one give the quotient, then k bits the remainder.
    std::int64_t golomb(int k)
    {
        std::int64_t quotient = 0;
        while (m_ok && read(1) == 0)
            if (++quotient > 64)
                m_ok = false;
        return quotient << k | read(k);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    size_t m_bit { 0 };
    bool m_ok { true };
};

}

bool mpc_seek_table_is_sound(os::File& file, unsigned block_pwr, std::int64_t samples)
{
    const std::int64_t end = file.size();
    std::uint8_t magic[4];
    if (block_pwr > 16 || !file.seek(0) || file.read(magic, 4) != 4 || std::memcmp(magic, "MPCK", 4) != 0)
        return false;

    // Every packet in turn up to the end packet: where the audio packets lie, where the table
    // offset leads, where the table is.
    std::vector<std::int64_t> audio;
    std::int64_t table_at = -1;
    std::int64_t led_to = -2;
    Packet table;
    Packet packet;
    std::int64_t at = 4;
    for (;;) {
        if (!read_packet(file, at, end, packet))
            return false;
        if (is(packet, "SE"))
            break;
        if (is(packet, "AP")) {
            audio.push_back(at);
        } else if (is(packet, "ST")) {
            table_at = at;
            table = packet;
        } else if (is(packet, "SO")) {
            std::vector<std::uint8_t> payload(static_cast<size_t>(std::min<std::int64_t>(packet.size - packet.header, 9)));
            if (!file.seek(static_cast<int>(at + packet.header))
                || file.read(payload.data(), static_cast<int>(payload.size())) != static_cast<int>(payload.size()))
                return false;
            Bits bits(std::move(payload));
            led_to = at + bits.size();
            if (!bits.ok())
                return false;
        }
        at += packet.size;
    }
    const std::int64_t block_samples = kSamplesPerFrame << block_pwr;
    if (audio.empty() || table_at < 0 || led_to != table_at || table.size - table.header > kMaxTableBytes
        || static_cast<std::int64_t>(audio.size()) * block_samples < samples)
        return false;

    std::vector<std::uint8_t> payload(static_cast<size_t>(table.size - table.header));
    if (!file.seek(static_cast<int>(table_at + table.header))
        || file.read(payload.data(), static_cast<int>(payload.size())) != static_cast<int>(payload.size()))
        return false;
    Bits bits(std::move(payload));
    // A point every 2^distance blocks; the first two as sizes, the others as the change of the
    // step from the point before, in a Golomb code whose lowest bit is the sign (in bits / 4).
    const std::int64_t count = bits.size();
    const std::uint32_t distance = bits.read(4);
    const std::int64_t points = (static_cast<std::int64_t>(audio.size()) + (std::int64_t { 1 } << distance) - 1) >> distance;
    if (!bits.ok() || count != points)
        return false;
    std::int64_t before = 0;
    std::int64_t last = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t point = 0;
        if (i < 2) {
            point = 8 * bits.size();
        } else {
            std::int64_t code = bits.golomb(12);
            if (code & 1)
                code = -(code & ~std::int64_t { 1 });
            point = code * 4 + 2 * last - before;
        }
        if (!bits.ok() || point != 8 * audio[static_cast<size_t>(i << distance)])
            return false;
        before = last;
        last = point;
    }
    return true;
}

}
