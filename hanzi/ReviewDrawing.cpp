/*
 * Draws the review views of a character: the glyph, numbered stroke starts, an arrow and the panel
 * with meaning, pronunciation and radical. LoadReviewStrokes copies the strokes through
 * MapReviewPoint into display pixels, ReviewLabelPositions spreads their numbers, and
 * DrawReviewKanji paints those numbers over the glyph. The glyph goes through the same mapping, so
 * changing the scale or offset moves strokes and glyph together. GDI objects made here are deleted
 * only after the old ones are selected back.
 */
#include "hanzi/ReviewDrawing.h"

#include "controls/Library.h"

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

constexpr double kScale = 107.0 / (0.9 * 100.0);
// The result is 4, not 5: in double arithmetic 1.0 - 0.9 lies just under 0.1, and the cast cuts
// 4.99... down.
const int kOffset = static_cast<int>((1.0 - 0.9) * 50);

void Text(HDC dc, int x, int y, const WCHAR* text)
{
    TextOutW(dc, x, y, text, static_cast<int>(platform::wlen(text)));
}

// Cut toward zero; a value past what an int holds (damaged stroke data far
// off the display) stops at a bound well inside it, so sums of a few stay ints.
int TruncToInt(double v)
{
    constexpr double kBound = 1 << 28;
    return static_cast<int>(std::trunc(std::clamp(v, -kBound, kBound)));
}

// Word-wrapped text of a length; measured first when asked.
int WrappedHeight(HDC dc, const WCHAR* text, int length, RECT r)
{
    // r is a copy, so the caller's rectangle is unchanged; what comes back is the bottom edge, not
    // the height.
    DrawTextW(dc, text, length, &r, DT_WORDBREAK | DT_CALCRECT);
    return r.bottom;
}

}

// Scales by about 1.189, adds the offset, cuts to an int and only then divides by 4. The stored
// point (100, 200) gives 122 / 4 + 5 = 35 and 241 / 4 = 60.
POINT MapReviewPoint(POINT stored)
{
    int x = TruncToInt(stored.x * kScale + kOffset) / 4 + 5;
    int y = TruncToInt(stored.y * kScale + kOffset) / 4;
    return { x, y };
}

void LoadReviewStrokes(ReviewStrokes* s)
{
    s->count = GetStrokeCount();
    // first holds one entry more than there are strokes: strokes of 3 and 2 points give 0, 3, 5,
    // so stroke i lies between entries i and i + 1.
    s->first.assign(1, 0);
    s->points.clear();
    s->flags.clear();
    for (int i = 0; i < s->count; ++i) {
        const int n = GetStrokePointCount(i);
        for (int p = 0; p < n; ++p) {
            s->points.push_back(MapReviewPoint(GetStrokePoint(i, p)));
            s->flags.push_back(GetStrokePointFlag(i, p));
        }
        s->first.push_back(static_cast<int>(s->points.size()));
    }
}

// Puts each label at its stroke's start and, for each earlier start in the square around it, moves
// it along the stroke by 2.15 times the way to the third point. With both starts at (20, 20) and a
// third point at (26, 20), 6 * -2.15 is cut to -12 and the label goes to (32, 20).
std::vector<POINT> ReviewLabelPositions(const ReviewStrokes& s)
{
    std::vector<POINT> labels(static_cast<std::size_t>(s.count), POINT { 0, 0 });
    // The earlier strokes' starts, counted by place: each stroke looks at the
    // 8 x 8 places around its own start only, so many strokes stay linear.
    std::unordered_map<std::uint64_t, int> starts;
    auto key = [](int x, int y) {
        // The casts through 32 bits keep a negative y from spreading its sign into the half that
        // holds x.
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(y);
    };
    for (int i = 0; i < s.count; ++i) {
        const int n = s.pointCount(i);
        // Its label stays (0, 0), and DrawReviewKanji skips it.
        if (n == 0)
            continue;
        const POINT start = s.stroke(i)[0];
        // A stroke of fewer than three points uses its last.
        const POINT third = s.stroke(i)[n < 3 ? n - 1 : 2];
        double x_moved = start.x, y_moved = start.y;
        if (!starts.empty()) {
            // The square (x - 4, y - 4)-(x + 4, y + 4), right and bottom outside.
            for (int dy = -4; dy < 4; ++dy)
                for (int dx = -4; dx < 4; ++dx) {
                    const double x = static_cast<double>(start.x) + dx, y = static_cast<double>(start.y) + dy;
                    auto found = starts.find(key(start.x + dx, start.y + dy));
                    if (found == starts.end())
                        continue;
                    x_moved -= found->second * std::trunc((third.x - x) * -2.15);
                    y_moved -= found->second * std::trunc((third.y - y) * -2.15);
                }
        }
        labels[static_cast<std::size_t>(i)] = POINT { TruncToInt(x_moved), TruncToInt(y_moved) };
        // Counts the start itself, not the moved label, and only after the search so that a stroke
        // does not meet itself.
        ++starts[key(start.x, start.y)];
    }
    return labels;
}

namespace {

// A number label with the pen of its circle and the label font selected once for many.
void DrawNumberWith(HDC dc, int x, int y, int number)
{
    Ellipse(dc, x - 4, y - 4, x + 5, y + 5);
    WCHAR text[16];
    swprintf(text, 16, u"%d", number);
    Text(dc, number < 10 ? x - 4 + 2 : x - 4, y - 4, text);
}

// Selects the pen, brush and font on construction and puts the old ones back on destruction, so it
// has to end before the dc does.
struct NumberTools {
    NumberTools(HDC dc, COLORREF circle)
        : dc(dc)
        , pen(CreatePen(PS_SOLID, 1, circle))
        , font(CreateLibraryFont(7, u"Arial", 1))
    {
        old_pen = SelectObject(dc, pen);
        old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        old_font = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kMaroon);
    }
    ~NumberTools()
    {
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
        SelectObject(dc, old_font);
        DeleteObject(pen);
        DeleteObject(font);
    }
    HDC dc;
    HPEN pen;
    HFONT font;
    HGDIOBJ old_pen, old_brush, old_font;
};

}

void DrawReviewStrokeNumber(HDC dc, int x, int y, int number, COLORREF circle)
{
    NumberTools tools(dc, circle);
    DrawNumberWith(dc, x, y, number);
}

void DrawReviewArrow(HDC dc, int a, int b, int c, int d)
{
    int e, f, g, h;
    // A height difference up to 4 takes the fixed offsets and avoids dividing by zero. Otherwise
    // the shaft runs from 6 to 16 pixels along the line: from (0, 0) to (0, 20) it joins (0, 6)
    // and (0, 16), with the head's ends at (-3, 11) and (3, 11).
    if (std::abs(d - b) > 4) {
        double r = static_cast<double>(c - a) / (d - b);
        double k = 1.0 / (1.0 + r * r);
        h = static_cast<int>(std::trunc(std::sqrt(256 * k)));
        f = static_cast<int>(std::trunc(std::sqrt(36 * k)));
        if (d < b) {
            h = -h;
            f = -f;
        }
        g = static_cast<int>(std::trunc(h * r));
        e = static_cast<int>(std::trunc(f * r));
    } else {
        e = 6;
        f = 0;
        g = 16;
        h = 0;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, a + e, b + f, nullptr);
    LineTo(dc, a + g, b + h);
    double t = g != 0 ? std::atan(static_cast<double>(h) / g) : -1.5707965;
    if (c < a || g == 0)
        t += 3.141593;
    int tx = a + g, ty = b + h;
    MoveToEx(dc, tx, ty, nullptr);
    LineTo(dc, tx - static_cast<int>(std::trunc(7 * std::sin(1.5707965 - t - 0.6))),
        ty - static_cast<int>(std::trunc(7 * std::cos(1.5707965 - t - 0.6))));
    MoveToEx(dc, tx, ty, nullptr);
    LineTo(dc, tx - static_cast<int>(std::trunc(7 * std::cos(t - 0.6))),
        ty - static_cast<int>(std::trunc(7 * std::sin(t - 0.6))));
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawReviewGlyph(HDC dc, WCHAR character, COLORREF colour)
{
    if (!character)
        return;
    // The font's em square on the stroke data's: its top-left corner and its
    // baseline where the data has them, its size the data's em.
    POINT top_left = MapReviewPoint({ 0, 0 });
    POINT bottom_right = MapReviewPoint({ kStrokeBox, kStrokeBox });
    POINT baseline = MapReviewPoint({ 0, kStrokeBaseline });
    HFONT font = CreateLibraryFont(bottom_right.y - top_left.y, u"MS Song", 0, GB2312_CHARSET);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm {};
    GetTextMetricsW(dc, &tm);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    // TextOutW places the top of the character cell, so the ascent is taken off to bring the
    // baseline to its mapped row.
    TextOutW(dc, top_left.x, baseline.y - tm.tmAscent, &character, 1);
    SelectObject(dc, old);
    DeleteObject(font);
}

void DrawReviewKanji(HDC dc, WCHAR character, const ReviewStrokes* numbers)
{
    ClearAndDrawBevel(dc, 100, 100, 0);
    DrawReviewGlyph(dc, character, kNavy);
    if (!numbers)
        return;
    const std::vector<POINT> labels = ReviewLabelPositions(*numbers);
    NumberTools tools(dc, kMaroon);
    for (int i = 0; i < numbers->count; ++i) {
        const POINT p = labels[static_cast<std::size_t>(i)];
        // Those of strokes without points, and those wholly off the display, draw nothing.
        if (numbers->pointCount(i) == 0 || p.x < -5 || p.y < -5 || p.x > 105 || p.y > 105)
            continue;
        DrawNumberWith(dc, p.x, p.y, i + 1);
    }
}

void DrawReviewMeaning(HDC dc, const CharRecord& record)
{
    DrawRuledBackground(dc, 0, 0, 115, 270, 1);
    ClearAndDrawBevelAt(dc, 0, 20, 115, 60, 0);
    DrawLabel(dc, 3, 84, u"Pronunciation:", 11, 2, 1);
    ClearAndDrawBevelAt(dc, 0, 100, 115, 50, 0);
    DrawLabel(dc, 3, 154, u"Strokes/Radical:", 11, 2, 1);
    ClearAndDrawBevelAt(dc, 0, 170, 115, 100, 0);

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kBlue);
    HFONT big = CreateLibraryFont(12, u"Arial", 1);
    HGDIOBJ old = SelectObject(dc, big);
    int meaning = record.meaningLength < kMeaningUnits ? record.meaningLength : kMeaningUnits;
    RECT m { 8, 25, 99, 70 };
    DrawTextW(dc, record.meaning, meaning, &m, DT_WORDBREAK);
    int pinyin = record.pinyinLength < kPinyinUnits ? record.pinyinLength : kPinyinUnits;
    RECT p { 8, 105, 99, 140 };
    HFONT small_bold = CreateLibraryFont(11, u"Arial", 1);
    // Measured with the 12 font still selected; text that would run below 140 gets the larger box
    // and the 11 font.
    if (WrappedHeight(dc, record.pinyin, pinyin, p) > 140) {
        p = { 4, 103, 107, 144 };
        SelectObject(dc, small_bold);
    }
    DrawTextW(dc, record.pinyin, pinyin, &p, DT_WORDBREAK);

    SelectObject(dc, small_bold);
    WCHAR number[16];
    swprintf(number, 16, u"%d", record.strokeCount);
    Text(dc, 91, 176, number);
    swprintf(number, 16, u"%d", record.radical);
    Text(dc, 91, 192, number);

    const RadicalRecord* radical = GetRadicalRecord(record.radical);
    HFONT song = CreateLibraryFont(11, u"MS Song", 1, GB2312_CHARSET);
    SelectObject(dc, song);
    int variant = radical->variantLength < 0 ? 0 : radical->variantLength > 11 ? 11 : radical->variantLength;
    int main_length = radical->mainLength < 0 ? 0 : radical->mainLength > 3 ? 3 : radical->mainLength;
    // The variants win over the main form, which is drawn only when there are none.
    if (variant)
        TextOutW(dc, 52, 208, radical->variants, variant);
    else if (main_length)
        TextOutW(dc, 52, 208, radical->main, main_length);

    HFONT regular = CreateLibraryFont(11, u"Arial", 0);
    SelectObject(dc, regular);
    WCHAR radical_meaning[51] {};
    // At most 50 units are copied into 51 zeroed ones, so the text is terminated as the length -1
    // demands.
    for (int i = 0; i < 50 && radical->meaning[i]; ++i)
        radical_meaning[i] = radical->meaning[i];
    RECT rm { 10, 234, 10 + 101, 234 };
    // The rectangle starts with no height; this pass sets its bottom, without which the next call
    // would clip everything away.
    DrawTextW(dc, radical_meaning, -1, &rm, DT_WORDBREAK | DT_CALCRECT);
    DrawTextW(dc, radical_meaning, -1, &rm, DT_WORDBREAK);

    SetTextColor(dc, kDarkGrey);
    Text(dc, 8, 176, u"Num. of Strokes:");
    Text(dc, 8, 192, u"Radical Number:");
    Text(dc, 8, 206, u"Radical:");
    Text(dc, 8, 220, u"Radical Meaning:");
    SelectObject(dc, old);
    DeleteObject(big);
    DeleteObject(small_bold);
    DeleteObject(song);
    DeleteObject(regular);
}
