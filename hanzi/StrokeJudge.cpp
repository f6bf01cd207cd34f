/*
 * Judges handwriting against the strokes of the loaded character, in canvas coordinates. Pen down
 * moves on to the next stroke and checks its start, pen moves advance targetPoint along the stroke
 * while checking direction and distance, and pen up checks the end. The verdicts go through
 * PostFeedback, where a fatal one clears practiceActive, so that the pen handlers refuse input
 * until Practice or Restart is pressed. The state lives in file-level objects, and the canvas is
 * reached through callbacks that may be null.
 */
#include "hanzi/StrokeJudge.h"

#include "hanzi/CharDatabase.h"

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

PracticeCanvas g_canvas {};
PracticeStrokes g_practice;
JudgeState g_judge;

constexpr int kStartSquare = 12;

template<class F, class... A>
void Call(F f, A... a)
{
    if (f)
        f(a...);
}

int StrokeCount()
{
    return static_cast<int>(g_practice.strokes.size());
}

int PointCount(int s)
{
    return s >= 0 && s < StrokeCount() ? static_cast<int>(g_practice.strokes[s].size()) : 0;
}

// Every read goes through here, so data of too few points, a corner on the
// last point or a stroke beyond the last never reads outside the table.
StrokePointData P(int s, int i)
{
    int n = PointCount(s);
    // Stands in for a point of a missing or empty stroke: far off the canvas and never a corner.
    if (n == 0)
        return StrokePointData { -1000, -1000, 0 };
    if (i < 0)
        i = 0;
    if (i >= n)
        i = n - 1;
    return g_practice.strokes[s][i];
}

int Dist(int ax, int ay, int bx, int by)
{
    // Wide enough for any stored coordinate; the same for the canvas's own.
    std::int64_t dx = std::int64_t { ax } - bx, dy = std::int64_t { ay } - by;
    // The cap keeps the cast within int. The fraction is dropped, so offsets of 3 and 5 give 5,
    // not 5.83, and the limits on distance compare whole numbers.
    return static_cast<int>(std::min(std::sqrt(static_cast<double>(dx * dx + dy * dy)), 1e9));
}

double Projection(const StrokePointData& a, const StrokePointData& b, int px, int py)
{
    return StrokeProjection(a.x, a.y, b.x, b.y, px, py);
}

void PostNumbered(const char16_t* format, int n, int kind)
{
    WCHAR text[kFeedbackUnits];
    swprintf(text, kFeedbackUnits, format, n);
    PostFeedback(text, kind);
}

bool Refused()
{
    if (g_judge.practiceMode && g_judge.practiceActive)
        return false;
    Call(g_canvas.setCursor, kCursorRefused);
    return true;
}

}

void SetPracticeCanvas(const PracticeCanvas& canvas)
{
    g_canvas = canvas;
}

PracticeStrokes& GetPracticeStrokes()
{
    return g_practice;
}

JudgeState& GetJudgeState()
{
    return g_judge;
}

int CanvasCoordinate(std::int32_t stored)
{
    // The cast and the division both drop fractions: stored 100 gives t = -82 and (5 + 82) / 2 =
    // 43, stored 0 gives 2.
    int t = static_cast<int>(static_cast<double>(stored) * -0.8264462809917356);
    return (5 - t) / 2;
}

double StrokeProjection(int ax, int ay, int bx, int by, int px, int py)
{
    // A 32-bit dot product, wrapped rather than overflowing on damaged data.
    std::int64_t wide = (std::int64_t { bx } - ax) * (std::int64_t { px } - ax) + (std::int64_t { by } - ay) * (std::int64_t { py } - ay);
    auto dot = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
    // Measured from a and not divided by the segment's length, so a longer segment counts for
    // more: with a at (0, 0) and the pen at (3, 0), b at (5, 0) gives 0.6 and b at (10, 0) gives
    // 1.2.
    return 0.04 * static_cast<double>(dot);
}

bool PointInSquare(int cx, int cy, int px, int py, int side)
{
    int h = side / 2;
    // The far edges are excluded: centre 50 with side 12 accepts 44 to 55.
    return px >= cx - h && px < cx + h && py >= cy - h && py < cy + h;
}

void PracticeLoadCharacter()
{
    g_practice.strokes.clear();
    int count = GetStrokeCount();
    g_practice.strokes.resize(count);
    for (int s = 0; s < count; ++s) {
        int n = GetStrokePointCount(s);
        for (int p = 0; p < n; ++p) {
            POINT pt = GetStrokePoint(s, p);
            g_practice.strokes[s].push_back(
                StrokePointData { CanvasCoordinate(pt.x), CanvasCoordinate(pt.y), GetStrokePointFlag(s, p) });
        }
    }
    PracticeResetJudge();
}

void PracticeResetJudge()
{
    std::memset(&g_judge, 0, sizeof g_judge);
    // Pen down increments before use, so -1 makes the first stroke 0; newest likewise puts the
    // first message in slot 0. A lastPen.x of -1 means that no stroke is being drawn.
    g_judge.currentStroke = -1;
    g_judge.newest = -1;
    g_judge.lastPen = POINT { -1, 0 };
}

void PracticeOnPracticePressed()
{
    g_judge.practiceMode = true;
    g_judge.practiceActive = true;
    g_judge.currentStroke = -1;
    g_judge.messageCount = 0;
    g_judge.lastPen.x = -1;
}

void PracticeOnRestartPressed()
{
    g_judge.practiceActive = true;
    g_judge.currentStroke = -1;
    g_judge.targetPoint = 0;
    g_judge.wrongDirections = 0;
    g_judge.farWarned = 0;
    g_judge.newest = -1;
    g_judge.messageCount = 0;
    // After a fatal move the pen up is refused and leaves lastPen set; without this, the next move
    // would continue the old trace.
    g_judge.lastPen.x = -1;
}

void PracticeOnLeavePractice()
{
    g_judge.practiceMode = false;
    g_judge.practiceActive = false;
}

void PracticeOnPenDown(int x, int y)
{
    if (Refused())
        return;
    Call(g_canvas.setCursor, kCursorDrawing);
    g_judge.lastPen = POINT { x, y };
    Call(g_canvas.drawDot, x, y);
    int s = ++g_judge.currentStroke;
    g_judge.farWarned = 0;
    g_judge.targetPoint = 0;
    // Past the last stroke there is no start to meet.
    if (s < StrokeCount() && PointInSquare(P(s, 0).x, P(s, 0).y, x, y, kStartSquare)) {
        PostNumbered(u"Started stroke number %d", s + 1, kFeedbackProgress);
        g_judge.targetPoint = 1;
        // Low enough that the first move towards the new target does not normally count as going
        // backwards.
        g_judge.lastProjection = -50.0;
        return;
    }
    for (int t = 0; t < StrokeCount(); ++t) {
        // The expected stroke was tested first, so strokes sharing its start raise no order error.
        if (t != s && PointCount(t) > 0 && PointInSquare(P(t, 0).x, P(t, 0).y, x, y, kStartSquare)) {
            PostFeedback(u"FATAL: Incorrect Stroke Order", kFeedbackFatal);
            return;
        }
    }
    PostFeedback(u"FATAL: Too far from stroke start", kFeedbackFatal);
}

void PracticeOnPenMove(int x, int y)
{
    if (Refused())
        return;
    if (g_judge.lastPen.x == -1)
        return;
    Call(g_canvas.setCursor, kCursorDrawing);
    Call(g_canvas.drawTrace, static_cast<int>(g_judge.lastPen.x), static_cast<int>(g_judge.lastPen.y), x, y);
    g_judge.lastPen = POINT { x, y };
    const int s = g_judge.currentStroke;
    const int n = PointCount(s);
    int k = g_judge.targetPoint;
    // With the last point as target, only overshoot is judged. For a last segment from (0, 0) to
    // (5, 0), a pen at x = 8 gives 1.6 and a warning, at x = 13 it gives 2.6 and is fatal.
    if (k >= n - 1) {
        double p = Projection(P(s, k - 1), P(s, k), x, y);
        if (p > 2.5)
            PostFeedback(u"FATAL: Line too long", kFeedbackFatal);
        else if (p > 1.5)
            PostFeedback(u"Warning: Not too long!", kFeedbackWarning);
        Call(g_canvas.pump);
        return;
    }
    int d = Dist(P(s, k).x, P(s, k).y, x, y);
    double p = Projection(P(s, k - 1), P(s, k + 1), x, y);
    // Going backwards leaves lastProjection as it was, so the pen has to regain its furthest
    // point. The first such move warns, the next five are silent and the seventh is fatal; pen
    // down does not clear the count.
    if (p < g_judge.lastProjection) {
        int wrong = ++g_judge.wrongDirections;
        if (wrong == 1)
            PostFeedback(u"Warning: Incorrect Direction!", kFeedbackWarning);
        else if (wrong >= 7)
            PostFeedback(u"FATAL: Incorrect Direction!", kFeedbackFatal);
        return;
    }
    // Looks ahead for a pen that has outrun its target, for as long as the points get nearer. With
    // k = 2 and distances 9, 6, 4, 5 for points 2 to 5, it stops at 5, makes that the target and
    // judges the distance as 4.
    if (d > 3) {
        int best = d;
        int j = k + 1;
        bool stopped = false;
        for (; j < n - 1; ++j) {
            int dj = Dist(P(s, j).x, P(s, j).y, x, y);
            if (dj < best) {
                best = dj;
            } else {
                stopped = true;
                break;
            }
        }
        if (stopped && j > k + 1) {
            g_judge.targetPoint = j;
            p = Projection(P(s, j - 1), P(s, j + 1), x, y);
        }
        d = best;
    }
    if (d >= 7) {
        PostFeedback(u"FATAL: Too far from line", kFeedbackFatal);
    } else if (d >= 4) {
        // Warns once per excursion: the flag clears only below 3, so hovering between 3 and 4 does
        // not repeat the warning.
        if (g_judge.farWarned == 0)
            PostFeedback(u"Warning: Too far from line", kFeedbackWarning);
        g_judge.farWarned = 1;
    } else if (d < 3) {
        g_judge.farWarned = 0;
    }
    // The target moves on before the pen reaches it: with neighbours at (0, 0) and (10, 0), a pen
    // at x = 2 gives 0.8.
    if (p > 0.5) {
        g_judge.targetPoint += 1;
        g_judge.lastProjection = -50.0;
        if (g_judge.targetPoint < n && P(s, g_judge.targetPoint).flag == 1) {
            // Steps over the corner itself, so that progress is next measured around the point
            // after it, which is marked on the canvas.
            g_judge.targetPoint += 1;
            PostFeedback(u"Change direction now", kFeedbackWarning);
            StrokePointData after = P(s, g_judge.targetPoint);
            Call(g_canvas.setPixel, after.x, after.y, kCornerColour);
        }
    } else {
        g_judge.lastProjection = p;
    }
    Call(g_canvas.pump);
}

void PracticeOnPenUp(int x, int y)
{
    if (Refused())
        return;
    Call(g_canvas.setCursor, kCursorReady);
    if (g_judge.lastPen.x == -1)
        return;
    const int s = g_judge.currentStroke;
    const int n = PointCount(s);
    int e = Dist(P(s, n - 1).x, P(s, n - 1).y, x, y);
    // Lifting within 12 of the end completes the stroke. Farther off, the last traced position
    // along the final segment tells too long from too short.
    if (e >= 13 || n == 0) {
        double p = Projection(P(s, n - 2), P(s, n - 1), static_cast<int>(g_judge.lastPen.x), static_cast<int>(g_judge.lastPen.y));
        if (p > 3.0)
            PostFeedback(u"FATAL: Stroke too long", kFeedbackFatal);
        else
            PostFeedback(u"FATAL: Should continue stroke", kFeedbackFatal);
    } else {
        Call(g_canvas.drawCompleted, s);
        PostNumbered(u"Stroke number %d completed", s + 1, kFeedbackProgress);
        Call(g_canvas.playSound, 7);
        if (s + 1 == StrokeCount()) {
            Call(g_canvas.playSound, 1);
            // Posted before practiceActive is cleared, since PostFeedback drops messages once it
            // is false.
            PostFeedback(u"WELL DONE: Character complete", kFeedbackComplete);
            g_judge.practiceActive = false;
            Call(g_canvas.restartButton, true, false);
        }
    }
    g_judge.lastPen.x = -1;
}

void PostFeedback(const WCHAR* text, int kind)
{
    if (!g_judge.practiceActive)
        return;
    if (kind == kFeedbackFatal) {
        Call(g_canvas.playSound, 0);
        // The check above has already passed, so the fatal text itself is still stored below,
        // while later messages are dropped.
        g_judge.practiceActive = false;
        Call(g_canvas.restartButton, true, true);
    }
    if (g_judge.messageCount < kFeedbackSlots)
        ++g_judge.messageCount;
    // After the last slot it wraps to 0 and overwrites the oldest message, while messageCount
    // stays at kFeedbackSlots.
    g_judge.newest = g_judge.newest + 1 > kFeedbackSlots - 1 ? 0 : g_judge.newest + 1;
    JudgeMessage& line = g_judge.ring[g_judge.newest];
    platform::wcopy(line.text, kFeedbackUnits, text);
    line.kind = kind;
    Call(g_canvas.feedbackChanged);
}
