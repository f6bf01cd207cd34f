/*
 * Converts between seconds and sample frames at the file's rate, so 0.5 seconds at 44100 is
 * position 22050, and pushes by frame count.
 */
#include "audio/FileReaderFrames.h"

#include "audio/PCMFrames.h"


namespace audio {

int FileReaderFrames::time_to_position(double seconds) { return trunc_to_int(rate * seconds); }

double FileReaderFrames::position_to_time(int position) { return rate == 0 ? 0 : static_cast<double>(position) / rate; }

bool FileReaderFrames::push_time(double seconds) { return push(time_to_position(seconds)); }

bool FileReaderFrames::push(int frames)
{
    if (!is_open())
        return false;
    return push_frames(*this, frames, frames);
}

}
