// Painting a picture (nine slices, masks, alpha blending) and hit testing it.
#include "skin/DibImage.h"
#include "skin/HDCSelector.h"
#include "skin/NineSlice.h"
#include "skin/Picture.h"
#include "skin/ScreenDC.h"

#include <algorithm>
#include <optional>

namespace skinner {

namespace {

NineSlice slices_of(const Picture& p)
{
    NineSlice s;
    s.outer_tl = p.outer_top_left();
    s.inner_tl = p.inner_top_left();
    s.inner_br = p.inner_bottom_right();
    s.outer_br = p.outer_bottom_right();
    s.stretch = p.stretch();
    s.one_pixel = p.data() ? p.data()->scale : 1;
    return s;
}

// Works off screen: the canvas content is captured in below, the scaled picture is built in image
// with its alpha in the top byte, and the blended result is copied back in one go. Slices are
// painted from (0, 0) because image has its own origin; position matters only for the capture and
// the copy back.
void paint_alpha(const Picture& picture, const PictureData& data, Canvas canvas, Point position, Point size)
{
    DibImage below, image;
    // A refused bitmap leaves nothing to blend: the paint is skipped.
    if (!below.capture(canvas, position, size) || !image.create(size))
        return;
    HDC image_dc = CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = SelectObject(image_dc, image.bitmap());
    NineSlice slices = slices_of(picture);
    {
        // The alpha picture's blue channel becomes the alpha byte, the colour bytes 0.
        HDCSelector alpha(canvas.dc(), data.mask_or_alpha);
        // SRCCOPY fills image with the alpha picture first. Moving that byte to the top clears the
        // colour bytes, which lets the SRCPAINT pass below OR the colours in unchanged.
        slices.paint({ image_dc, alpha.dc(), nullptr, SRCCOPY }, { 0, 0 }, size);
        for (int y = 0; y < size.y; ++y) {
            std::uint32_t* px = image.rows().pixels(y);
            for (int x = 0; x < size.x; ++x)
                px[x] = (px[x] & 0xFF) << 24;
        }
        // Then the colour is ORed in; a one-pixel centre writes colour and alpha directly.
        HDCSelector colour(canvas.dc(), data.colour);
        // Set only after the alpha pass, which therefore still uses the ordinary fill for its
        // centre.
        slices.centre_fill = [&](int x, int y, int w, int h, int sx, int sy) {
            COLORREF c = GetPixel(colour.dc(), sx, sy);
            COLORREF a = GetPixel(alpha.dc(), sx, sy);
            // A pixel that cannot be read leaves the centre as the alpha pass made it.
            if (c == CLR_INVALID || a == CLR_INVALID)
                return;
            // A COLORREF has red in its lowest byte and the bitmap pixel has blue there, so the
            // two swap places: colour 0x332211 with alpha 0x80 becomes 0x80112233.
            std::uint32_t v = ((a & 0xFF) << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            // These writes go straight to the pixel memory, where no device context clips them, so
            // the loops are bounded to the image.
            for (int yy = std::max(0, y); yy < std::min(size.y, y + h); ++yy)
                for (int xx = std::max(0, x); xx < std::min(size.x, x + w); ++xx)
                    image.rows().pixels(yy)[xx] = v;
        };
        slices.paint({ image_dc, colour.dc(), nullptr, SRCPAINT }, { 0, 0 }, size);
    }
    // The bitmap belongs to image, so it is taken out of the device context before either of them
    // goes away.
    SelectObject(image_dc, old);
    DeleteDC(image_dc);
    // Every byte: (a * s + (256 - a) * d) / 256.
    for (int y = 0; y < size.y; ++y) {
        const std::uint32_t* s = image.rows().pixels(y);
        std::uint32_t* d = below.rows().pixels(y);
        for (int x = 0; x < size.x; ++x) {
            std::uint32_t a = s[x] >> 24, out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                std::uint32_t sb = (s[x] >> shift) & 0xFF, db = (d[x] >> shift) & 0xFF;
                // With a = 128, s = 200 and d = 100 this gives 150; a = 0 leaves d exactly as it
                // was. The weights add up to 256, so a result stays within 255 and cannot carry
                // into the next byte.
                out |= ((a * sb + (256 - a) * db) / 256) << shift;
            }
            d[x] = out;
        }
    }
    below.blit_back(canvas, position);
}

// Destination coordinate -> source coordinate of one axis; none outside.
std::optional<int> map_axis(int v, int a, int b, int p0, int p1, int p2, int p3, bool stretch)
{
    // The range is half open: b itself is already outside.
    if (v < a || v >= b)
        return std::nullopt;
    int d = v - a, L = p1 - p0;
    if (d <= L)
        return p0 + d;
    // E is where the far border starts. With p0 to p3 = 0, 4, 12, 16 shown in 40 pixels, E is 36,
    // and coordinate 38 maps to 12 + 2 = 14.
    int E = (b - a) - (p3 - p2);
    if (d >= E)
        return p2 + (d - E);
    // Here L < d < E, so the divisor is positive. In the same example coordinate 21 maps to 4 + 17
    // * 8 / 32 = 8 when stretched and to 4 + 17 % 8 = 5 when tiled.
    if (stretch)
        return p1 + static_cast<int>(static_cast<long long>(d - L) * (p2 - p1) / (E - L));
    // An empty centre has no pixel to repeat, and the remainder below would divide by zero.
    if (p2 - p1 == 0)
        return 0;
    return p1 + (d - L) % (p2 - p1);
}

}

void Picture::paint(Canvas canvas, Point position, Point size) const
{
    const PictureData* d = data();
    if (!d || !d->has_bitmap() || size.x <= 0 || size.y <= 0)
        return;
    // An entry marked alpha but without its second bitmap falls through to the plain copy.
    if (d->alpha && d->mask_or_alpha) {
        paint_alpha(*this, *d, canvas, position, size);
        return;
    }
    HDCSelector colour(canvas.dc(), d->colour);
    std::optional<HDCSelector> mask;
    if (d->mask_or_alpha)
        mask.emplace(canvas.dc(), d->mask_or_alpha);
    slices_of(*this).paint({ canvas.dc(), colour.dc(), mask ? mask->dc() : nullptr, SRCCOPY }, position, position + size);
}

bool Picture::is_transparent(Point point, Point position, Point size) const
{
    const PictureData* d = data();
    if (!d)
        return true;
    auto sx = map_axis(point.x, position.x, position.x + size.x, m_outer_tl.x, m_inner_tl.x, m_inner_br.x, m_outer_br.x, m_stretch);
    auto sy = map_axis(point.y, position.y, position.y + size.y, m_outer_tl.y, m_inner_tl.y, m_inner_br.y, m_outer_br.y, m_stretch);
    if (!sx || !sy)
        return true;
    if (!d->mask_or_alpha)
        return false;
    ScreenDC screen;
    HDCSelector mask(screen.dc(), d->mask_or_alpha);
    // Black in the mask, or zero in an alpha picture, is a miss. CLR_INVALID has its low 24 bits
    // set, so a pixel that cannot be read counts as a hit.
    return (GetPixel(mask.dc(), *sx, *sy) & 0xFFFFFF) == 0;
}

}
