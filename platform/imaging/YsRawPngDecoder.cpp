/*
 * Copies each row the base decoder hands over into one contiguous buffer, which prepare_output
 * must size first; discard empties it and zeroes both dimensions.
 */
#include "platform/imaging/YsRawPngDecoder.h"

#include <cstring>

bool YsRawPngDecoder::prepare_output(int width, int height)
{
    m_width = width;
    m_height = height;
    m_rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

void YsRawPngDecoder::take_row(int y, const unsigned char* rgba)
{
    std::memcpy(m_rgba.data() + static_cast<size_t>(y) * m_width * 4, rgba, static_cast<size_t>(m_width) * 4);
}

void YsRawPngDecoder::discard()
{
    m_width = 0;
    m_height = 0;
    m_rgba.clear();
}
