// What the Review window draws: the character large with its stroke numbers,
// the direction arrows and number labels of the animation, and the meaning
// panel. Plain drawing into a memory DC, so it is checked headless.
#pragma once

#include "hanzi/CharDatabase.h"

inline constexpr int kReviewMaxStrokes = 20;
inline constexpr int kReviewMaxPoints = 1000;

// The strokes of the block last read, in display coordinates. A character of
// more strokes, or a stroke of more points, keeps the first ones.
struct ReviewStrokes {
    int count;
    int pointCount[kReviewMaxStrokes];
    POINT points[kReviewMaxStrokes][kReviewMaxPoints];
    int flags[kReviewMaxStrokes][kReviewMaxPoints];
};

// The stroke data's em square (0 to kStrokeBox on both axes, y down) and its baseline.
inline constexpr int kStrokeBox = 280;
inline constexpr int kStrokeBaseline = 246;

// A stored stroke point on the 100 x 100 display.
POINT MapReviewPoint(POINT stored);
void LoadReviewStrokes(ReviewStrokes* strokes);
// Where stroke i's number goes: its start, moved along the stroke when an
// earlier stroke starts at the same place.
POINT ReviewLabelPosition(const ReviewStrokes& strokes, int i);
void DrawReviewStrokeNumber(HDC dc, int x, int y, int number, COLORREF circle);
void DrawReviewArrow(HDC dc, int a, int b, int c, int d);
// The character in the Chinese face, its em square on the stroke data's.
void DrawReviewGlyph(HDC dc, WCHAR character, COLORREF colour);
// The cleared, bevelled 100 x 100 display with the character, and its stroke numbers when given.
void DrawReviewKanji(HDC dc, WCHAR character, const ReviewStrokes* numbers);
// The 115 x 270 meaning panel of the record.
void DrawReviewMeaning(HDC dc, const CharRecord& record);
