// What the Review window draws: the character large with its stroke numbers,
// the direction arrows and number labels of the animation, and the meaning
// panel. Plain drawing into a memory DC, so it is checked headless.
#pragma once

#include "hanzi/CharDatabase.h"

#include <vector>

// Every stroke of the block last read, every point in display coordinates
// with its corner flag. Its size is the block's, which the reader bounds, and
// all the review does with it is linear in that size.
struct ReviewStrokes {
    int count = 0;
    // Where each stroke's points begin in points and flags; count + 1 entries.
    std::vector<int> first { 0 };
    std::vector<POINT> points;
    std::vector<int> flags;

    int pointCount(int s) const { return first[s + 1] - first[s]; }
    const POINT* stroke(int s) const { return points.data() + first[s]; }
    const int* strokeFlags(int s) const { return flags.data() + first[s]; }
};

// The stroke data's em square (0 to kStrokeBox on both axes, y down) and its baseline.
inline constexpr int kStrokeBox = 280;
inline constexpr int kStrokeBaseline = 246;

// A stored stroke point on the 100 x 100 display.
POINT MapReviewPoint(POINT stored);
void LoadReviewStrokes(ReviewStrokes* strokes);
// Where each stroke's number goes: its start, moved along the stroke for each
// earlier stroke that starts at the same place ((0, 0) for a stroke without points).
std::vector<POINT> ReviewLabelPositions(const ReviewStrokes& strokes);
void DrawReviewStrokeNumber(HDC dc, int x, int y, int number, COLORREF circle);
void DrawReviewArrow(HDC dc, int a, int b, int c, int d);
// The character in the Chinese face, its em square on the stroke data's.
void DrawReviewGlyph(HDC dc, WCHAR character, COLORREF colour);
// The cleared, bevelled 100 x 100 display with the character, and its stroke numbers when given.
void DrawReviewKanji(HDC dc, WCHAR character, const ReviewStrokes* numbers);
// The 115 x 270 meaning panel of the record.
void DrawReviewMeaning(HDC dc, const CharRecord& record);
