// The capture sink's file: what the virtual devices played, as WAV on the host.
// The header is brought up to date after every buffer, so the file can be read
// while a device is still open.
#pragma once

#include "platform/audio/WaveOut.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {

class WavCapture {
public:
    static WavCapture& instance();

    // Appends played bytes; a format other than the current file's starts the next file.
    void append(const std::string& path, const WAVEFORMATEX& format, const BYTE* data, size_t size);
    // Closes the current file; the next append starts again at the configured path.
    void restart();

    // "<stem>.<n>.wav" for the n-th file (n >= 2); the path itself for the first.
    static std::string numbered_path(const std::string& path, int n);

private:
    bool start_file(const std::string& path, const WAVEFORMATEX& format);
    void close_file();

    std::mutex m_mutex;
    std::FILE* m_file { nullptr };
    std::string m_base_path;
    int m_index { 0 };
    WAVEFORMATEX m_format {};
    std::uint64_t m_data_bytes { 0 };
};

}
