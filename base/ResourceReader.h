// A seekable byte reader. Positions, sizes and counts are signed 32-bit.
#pragma once

#include "base/StreamReader.h"

namespace liba {

class ResourceReader : public StreamReader {
public:
    void set_error(const std::u16string& message) override { StreamReader::set_error(message); }
    ~ResourceReader() override = default;
    // The number of bytes read; fewer than asked at the end.
    virtual int read(void* buffer, int count) = 0;
    // The distance actually moved; negative counts move backwards.
    virtual int skip(int count) = 0;
    virtual int size() = 0;
    // Absolute position from the start.
    virtual bool seek(int position) = 0;
    virtual int tell() = 0;
};

}
