// What the conversion asks of an encoder stage.
#pragma once

namespace audio {

class Encoder {
public:
    virtual ~Encoder() = default;
    // Bit rate in bit/s as given at construction.
    virtual int get_bitrate() = 0;
};

}
