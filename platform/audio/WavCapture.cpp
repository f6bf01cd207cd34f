/*
 * Writes played samples to numbered WAV files on the host. append() starts a file when the path or
 * the format changes, adds the samples at its end and then updates the sizes in the header, so the
 * file can be read between calls. Devices share the single instance, its state guarded by m_mutex.
 */
#include "platform/audio/WavCapture.h"

#include "platform/core/bytes.h"

#include <cstring>

namespace platform {

namespace {

bool same_format(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    // For PCM the block size and the byte rate follow from these three.
    return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec && a.wBitsPerSample == b.wBitsPerSample;
}

}

WavCapture& WavCapture::instance()
{
    static WavCapture capture;
    return capture;
}

std::string WavCapture::numbered_path(const std::string& path, int n)
{
    if (n <= 1)
        return path;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    std::string suffix = "." + std::to_string(n);
    // A dot before the last slash belongs to a directory: "out.d/a" becomes "out.d/a.2.wav", while
    // "out/a.wav" becomes "out/a.2.wav".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + suffix + ".wav";
    return path.substr(0, dot) + suffix + path.substr(dot);
}

void WavCapture::append(const std::string& path, const WAVEFORMATEX& format, const BYTE* data, size_t size)
{
    std::lock_guard lock(m_mutex);
    if (path != m_base_path) {
        close_file();
        m_base_path = path;
        // The increment below makes the first file number 1, which keeps the plain name.
        m_index = 0;
    }
    if (!m_file || !same_format(m_format, format)) {
        close_file();
        ++m_index;
        if (!start_file(numbered_path(path, m_index), format))
            return;
    }
    if (size > 0 && std::fwrite(data, 1, size, m_file) != size)
        return;
    m_data_bytes += size;
    BYTE sizes[4];
    // The RIFF size leaves out its first 8 bytes, so 36 of the 44 header bytes count: 1000 bytes
    // of samples give 1036 here and 1000 at offset 40.
    store_le32(sizes, static_cast<std::uint32_t>(36 + m_data_bytes));
    std::fseek(m_file, 4, SEEK_SET);
    std::fwrite(sizes, 1, 4, m_file);
    store_le32(sizes, static_cast<std::uint32_t>(m_data_bytes));
    std::fseek(m_file, 40, SEEK_SET);
    std::fwrite(sizes, 1, 4, m_file);
    // The next append writes at the current position and would otherwise overwrite samples.
    std::fseek(m_file, 0, SEEK_END);
    std::fflush(m_file);
}

// The next append() starts at the plain name again, and opening that file empties it.
void WavCapture::restart()
{
    std::lock_guard lock(m_mutex);
    close_file();
    m_base_path.clear();
    m_index = 0;
}

bool WavCapture::start_file(const std::string& path, const WAVEFORMATEX& format)
{
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        return false;
    m_format = format;
    m_data_bytes = 0;
    BYTE header[44];
    std::memcpy(header, "RIFF", 4);
    store_le32(header + 4, 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    store_le32(header + 16, 16);
    store_le16(header + 20, WAVE_FORMAT_PCM);
    store_le16(header + 22, format.nChannels);
    store_le32(header + 24, format.nSamplesPerSec);
    store_le32(header + 28, format.nAvgBytesPerSec);
    store_le16(header + 32, format.nBlockAlign);
    store_le16(header + 34, format.wBitsPerSample);
    std::memcpy(header + 36, "data", 4);
    store_le32(header + 40, 0);
    if (std::fwrite(header, 1, sizeof header, m_file) != sizeof header) {
        close_file();
        return false;
    }
    // Puts a complete header for 0 samples on disk before any data follows.
    std::fflush(m_file);
    return true;
}

void WavCapture::close_file()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

}
