// Keeps the decoded picture: width, height (both 0 when nothing could be
// decoded) and width x 4 bytes a row, red, green, blue, alpha, top row first.
#pragma once

#include "platform/imaging/YsGenericPngDecoder.h"

class YsRawPngDecoder final : public YsGenericPngDecoder {
public:
    YsRawPngDecoder() = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    const unsigned char* rgba() const { return m_rgba.data(); }

protected:
    bool prepare_output(int width, int height) override;
    void take_row(int y, const unsigned char* rgba) override;
    void discard() override;

private:
    int m_width { 0 };
    int m_height { 0 };
    std::vector<unsigned char> m_rgba;
};
