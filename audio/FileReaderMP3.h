// The reader of MPEG audio files: finds the frames and hands them on one frame
// a block. Positions are bytes of the file.
#pragma once

#include "audio/FileReader.h"
#include "audio/MP3Data.h"
#include "audio/MPEGFrameHeader.h"
#include "audio/Provider.h"
#include "base/CriticalSection.h"
#include "base/File.h"
#include "base/SharedBuffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace audio {

class FileReaderMP3 : public Provider<MP3Data>, public FileReader {
public:
    explicit FileReaderMP3(const std::u16string& path);
    ~FileReaderMP3() override = default;

    // One frame that agrees with the first; count is not used.
    MP3Data get_data(int count) override;
    int get_seek_serial() override;

    bool is_open() override;
    bool is_end() override;
    int get_channels() override;
    int get_bits_per_sample() override { return 16; }
    int get_sample_rate() override;
    int get_bitrate() override;
    int time_to_position(double seconds) override;
    double position_to_time(int position) override;
    int get_length() override;
    int get_position() override;
    // Held between the first frame and the end of the file; reading goes on at
    // the next frame header from there.
    void seek(int position) override;
    bool push_time(double seconds) override;
    bool push(int bytes) override;

    // The first frame's header (all zero when the reader is not open).
    const MPEGFrameHeader& first_header() const { return first; }

    static constexpr int kWindowSize = 10000;
    // A block holds the frame and what follows it, as libmad reads a little past the frame.
    static constexpr int kBlockSize = 2000;

private:
    bool find(MPEGFrameHeader& header);
    void refill();
    bool file_read_to_end() const { return file_pos >= file_size; }
    int position() const { return index - fill + file_pos; }
    bool probe();
    // Pushes frame after frame while more () holds; false when the frames run out.
    bool push_while(const std::function<bool()>& more);

    os::File file;
    int file_size { 0 };
    MPEGFrameHeader first;
    bool open { false };
    liba::CriticalSection lock;
    std::array<std::uint8_t, kWindowSize> window {};
    int fill { 0 };
    int index { 0 };
    int file_pos { 0 };
    // File offset of the first frame; reading starts there.
    int first_offset { 0 };
    int seeks { 0 };
    liba::SharedBuffer spare;
};

}
