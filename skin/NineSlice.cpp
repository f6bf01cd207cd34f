/*
 * Paints a picture into the rectangle from p to q: the four corners are copied unscaled, and the
 * edges and centre between them are tiled or stretched. paint() first passes the border widths
 * through reduce_borders(), once per axis, and takes the middle size from what is left, so that
 * the slices meet without overlapping.
 */
#include "skin/NineSlice.h"

#include <algorithm>

namespace skinner {

// The overflow is split evenly, with an odd pixel coming off far, so that both add up to length:
// 10 and 6 in 9 overflow by 7 and become 7 and 2. A side that falls below zero gets 0 and the
// other the whole length: 2 and 12 in 4 would give -3 and 7, so they become 0 and 4.
void reduce_borders(int& near, int& far, int length)
{
    if (near + far <= length)
        return;
    int e = near + far - length;
    near -= e / 2;
    far -= (e + 1) / 2;
    if (near < 0) {
        near = 0;
        far = length;
    } else if (far < 0) {
        far = 0;
        near = length;
    }
}

void NineSlice::paint(const BlitContext& c, Point p, Point q) const
{
    const Point P0 = outer_tl, P1 = inner_tl, P2 = inner_br, P3 = outer_br;
    // Inner corners outside the outer ones make no border, not a negative one:
    // nothing is painted outside the picture's place.
    int L = std::max(0, P1.x - P0.x), R = std::max(0, P3.x - P2.x), T = std::max(0, P1.y - P0.y), B = std::max(0, P3.y - P2.y);
    const int Ws = P2.x - P1.x, Hs = P2.y - P1.y;
    const int W = q.x - p.x, H = q.y - p.y;
    reduce_borders(L, R, W);
    reduce_borders(T, B, H);
    const int Wm = W - L - R, Hm = H - T - B;
    const int n = one_pixel;

    if (L > 0 && T > 0)
        blit(c, p.x, p.y, L, T, P0.x, P0.y);
    // A reduced border keeps its outermost pixels, so the source counts back from P3 instead of on
    // from P2.
    if (R > 0 && T > 0)
        blit(c, q.x - R, p.y, R, T, P3.x - R, P0.y);
    if (L > 0 && B > 0)
        blit(c, p.x, q.y - B, L, B, P0.x, P3.y - B);
    if (R > 0 && B > 0)
        blit(c, q.x - R, q.y - B, R, B, P3.x - R, P3.y - B);

    auto region = [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
        if (stretch)
            stretch_blit(c, x, y, w, h, sx, sy, sw, sh);
        else
            tile_blit(c, x, y, w, h, sx, sy, sw, sh);
    };
    // Left and right edges.
    if (L == n && Hs == n) {
        // The n lines read the same source pixel: at scale n, a slice n wide and n high stands for
        // one picture pixel.
        for (int i = 0; i < n; ++i)
            vline_from_pixel(c, p.x + i, p.y + T, Hm, P0.x, P0.y + T);
    } else {
        region(p.x, p.y + T, L, Hm, P0.x, P0.y + T, L, Hs);
    }
    if (R == n && Hs == n) {
        for (int i = 0; i < n; ++i)
            vline_from_pixel(c, q.x - R + i, p.y + T, Hm, P3.x - R, P0.y + T);
    } else {
        region(q.x - R, p.y + T, R, Hm, P3.x - R, P0.y + T, R, Hs);
    }
    // Top and bottom edges.
    if (Ws == n && T == n) {
        for (int i = 0; i < n; ++i)
            fill_from_pixel(c, p.x + L, p.y + i, Wm, 1, P0.x + L, P0.y);
    } else {
        region(p.x + L, p.y, Wm, T, P0.x + L, P0.y, Ws, T);
    }
    if (Ws == n && B == n) {
        for (int i = 0; i < n; ++i)
            fill_from_pixel(c, p.x + L, q.y - B + i, Wm, 1, P0.x + L, P3.y - B);
    } else {
        region(p.x + L, q.y - B, Wm, B, P0.x + L, P3.y - B, Ws, B);
    }
    // Centre.
    if (Ws == n && Hs == n) {
        if (centre_fill)
            centre_fill(p.x + L, p.y + T, Wm, Hm, P1.x, P1.y);
        else
            fill_from_pixel(c, p.x + L, p.y + T, Wm, Hm, P1.x, P1.y);
    } else {
        region(p.x + L, p.y + T, Wm, Hm, P1.x, P1.y, Ws, Hs);
    }
}

}
