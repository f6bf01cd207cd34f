// The PNG decoder kit: decodes a whole PNG file held in memory (over libpng)
// and hands the picture to the derived class as rows of red, green, blue and
// alpha bytes, top row first. Pictures beyond the size limit are refused.
#pragma once

#include "platform/imaging/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class YsGenericPngDecoder {
public:
    virtual ~YsGenericPngDecoder() = default;

    // True when the whole picture was decoded and handed over.
    bool decode(const unsigned char* data, size_t size);
    void set_max_size(int width, int height)
    {
        m_max_width = width;
        m_max_height = height;
    }

protected:
    YsGenericPngDecoder() = default;

    // Called once with the picture's size before any row; false stops decoding.
    virtual bool prepare_output(int width, int height) = 0;
    virtual void take_row(int y, const unsigned char* rgba) = 0;
    // Called when decoding failed after prepare_output.
    virtual void discard() = 0;

private:
    int m_max_width { imaging::max_picture_side };
    int m_max_height { imaging::max_picture_side };
    std::vector<unsigned char> m_pixels;
    std::vector<unsigned char*> m_rows;
};
