// What every audio file reader answers: format, length and position in its own
// units, seeking, unit and time conversions, and pushing data to the consumer
// linked to it. Nothing throws; a file that is not recognised gives a reader
// that is not open.
#pragma once

#include "base/Nocopy.h"

namespace audio {

class FileReader : public liba::Nocopy {
public:
    virtual ~FileReader() = default;

    virtual bool is_open() = 0;
    virtual bool is_end() = 0;
    virtual int get_channels() = 0;
    // Of the PCM the chain delivers: 16 for every compressed format.
    virtual int get_bits_per_sample() = 0;
    virtual int get_sample_rate() = 0;
    // Bits per second of the stored data.
    virtual int get_bitrate() = 0;
    virtual int time_to_position(double seconds) = 0;
    virtual double position_to_time(int position) = 0;
    virtual double get_length_time() { return position_to_time(get_length()); }
    virtual double get_position_time() { return position_to_time(get_position()); }
    virtual void seek_time(double seconds) { seek(time_to_position(seconds)); }
    virtual int get_length() = 0;
    virtual int get_position() = 0;
    virtual void seek(int position) = 0;
    // Pushes the data of the given duration from the current position.
    virtual bool push_time(double seconds) = 0;
    // Pushes the data of the given number of units; false when it ran out first.
    virtual bool push(int units) = 0;

protected:
    FileReader() = default;

    // A double truncated toward zero, held inside the int range (positions of
    // hostile headers or absurd times must not overflow).
    static int trunc_to_int(double value);
};

}
