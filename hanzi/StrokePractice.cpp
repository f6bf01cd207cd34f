/*
 * Runs the practice window, which steps through the learning list and shows, animates or lets the
 * user trace each character. The buttons switch between these modes; in practice the canvas passes
 * the pen to the judge, which draws back through the callbacks in kCanvas. The animation runs on a
 * worker thread that shares the canvas DC and the stroke lists with the user-interface thread
 * without a lock. StopStrokeAnimation therefore has to end the worker before the strokes are
 * replaced, the canvas is redrawn or the window's resources are freed.
 */
#include "hanzi/StrokePractice.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseSupport.h"
#include "hanzi/LearningList.h"
#include "hanzi/PracticeDrawing.h"
#include "hanzi/StrokeJudge.h"

#include "controls/Button.h"
#include "controls/Panes.h"

#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kCanvasSize = 130;
constexpr int kPanelWidth = 215;
constexpr int kPanelHeight = 84;
constexpr DWORD kChildStyle = 0x56000000;

// Indexes buttons, made and the rows of kButtons, so a change of order here needs the same change
// in that table.
enum { kStrokes, kAnimate, kPractice, kRestart, kClose, kPrevious, kNext, kButtonCount };

struct PracticeWindow {
    HWND window;
    MemoryPane canvas;
    MemoryPane feedback;
    Button buttons[kButtonCount];
    bool made[kButtonCount];
    int count;
    int position;
    WCHAR character;
    RECT hot;
    int pointerInside;
    HANDLE thread;
    HANDLE stopEvent;
    // Number of the current animation, raised at each start and each stop. The worker sends its
    // own number back with its end message, and a message with an older one is ignored.
    WPARAM generation;
};

PracticeWindow g {};
// Read by the worker before each segment; cleared by the user-interface thread to stop it.
std::atomic<bool> g_animating { false };
// Raised before the thread is created and lowered by the worker as its last step, or by OnAnimate
// when no thread could be made.
std::atomic<int> g_liveAnimations { 0 };
std::atomic<int> g_animationWaits { 0 };

Button* B(int i) { return &g.buttons[i]; }

void Release(int i)
{
    ButtonHoldPressed(B(i), 0);
}

void Hold(int i)
{
    ButtonHoldPressed(B(i), -1);
}

void DrawLoaded()
{
    DrawCharacterStrokes(g.canvas.window, g.canvas.memoryDC, kBlue, 6, 1, 1, 1, 1, -1);
}

// The judge's view of the window.
void JudgeCursor(int id)
{
    SetCursor(LoadCursorW(nullptr, id == kCursorRefused ? IDC_NO : id == kCursorDrawing ? IDC_CROSS : IDC_ARROW));
}

void JudgeDot(int x, int y)
{
    HPEN pen = CreatePen(PS_SOLID, 1, kTraceColour);
    HBRUSH brush = CreateSolidBrush(kTraceColour);
    HGDIOBJ old_pen = SelectObject(g.canvas.memoryDC, pen);
    HGDIOBJ old_brush = SelectObject(g.canvas.memoryDC, brush);
    Ellipse(g.canvas.memoryDC, x - 4, y - 4, x + 4, y + 4);
    SelectObject(g.canvas.memoryDC, old_brush);
    SelectObject(g.canvas.memoryDC, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
    InvalidateRect(g.canvas.window, nullptr, FALSE);
}

void JudgeTrace(int x0, int y0, int x1, int y1)
{
    HPEN pen = CreatePen(PS_SOLID, 6, kTraceColour);
    HGDIOBJ old = SelectObject(g.canvas.memoryDC, pen);
    MoveToEx(g.canvas.memoryDC, x0, y0, nullptr);
    LineTo(g.canvas.memoryDC, x1, y1);
    SelectObject(g.canvas.memoryDC, old);
    DeleteObject(pen);
    InvalidateRect(g.canvas.window, nullptr, FALSE);
}

void JudgePixel(int x, int y, COLORREF colour)
{
    SetPixel(g.canvas.memoryDC, x, y, colour);
    InvalidateRect(g.canvas.window, nullptr, FALSE);
}

void JudgeCompleted(int last)
{
    // Clears the canvas and lays down the grey strokes without invalidating; the maroon ones go
    // over them and the second call invalidates once for both. With last = 2 the count is 3,
    // strokes 0 to 2; with -1 it is 0 and the character stays grey.
    DrawStrokesGrey(0);
    DrawCharacterStrokes(g.canvas.window, g.canvas.memoryDC, kMaroon, 6, 0, 0, 0, 1, last + 1);
}

void JudgeRestart(bool enable, bool blink)
{
    ButtonEnable(B(kRestart), enable ? 1 : 0);
    // Blinking is only switched on here; OnRestart and LoadCharacter switch it off.
    if (blink)
        ButtonSetBlink(B(kRestart), 1);
}

void JudgeFeedback()
{
    RenderFeedbackPanel(1, 0);
}

// Filled by position, so the order has to match the fields of PracticeCanvas.
const PracticeCanvas kCanvas {
    JudgeCursor, JudgeDot, JudgeTrace, JudgePixel, JudgeCompleted, PlayUiSound, JudgeRestart, JudgeFeedback, PumpMessages,
};

void LoadCharacter()
{
    // Comes first because the worker holds a reference to the stroke lists that
    // PracticeLoadCharacter replaces below.
    StopStrokeAnimation();
    ButtonSetBlink(B(kRestart), 0);
    ButtonEnable(B(kRestart), 0);
    Hold(kStrokes);
    Release(kAnimate);
    Release(kPractice);
    int n = GetLearningListAt(g.position);
    // PracticeLoadCharacter takes the strokes of the block last read, so this read has to come
    // before it, with no other block read in between.
    ReadStrokeBlock(n);
    const CharRecord* record = ReadCharRecord(n);
    g.character = record ? record->character : 0;
    PracticeLoadCharacter();
    DrawLoaded();
    // Cleared before the panel is drawn, since RenderFeedbackPanel chooses between the hanzi and
    // the feedback by this flag.
    GetJudgeState().practiceMode = false;
    RenderFeedbackPanel(1, 0);
}

// Does not stop an animation: OnPractice has already done so on the way into practice mode.
void LeavePracticeMode()
{
    ButtonEnable(B(kRestart), 0);
    Release(kPractice);
    PracticeOnLeavePractice();
    RenderFeedbackPanel(1, 0);
}

void OnStrokes()
{
    if (GetJudgeState().practiceMode)
        LeavePracticeMode();
    else
        StopStrokeAnimation();
    Hold(kStrokes);
    DrawLoaded();
}

// True when the animation was stopped before the time ran out.
bool AnimationWait(DWORD ms)
{
    ++g_animationWaits;
    // StopStrokeAnimation clears the flag before it sets the event, so a wait that times out
    // between the two still reports the stop.
    return WaitForSingleObject(g.stopEvent, ms) == WAIT_OBJECT_0 || !g_animating;
}

// Draws into the canvas bitmap only; the Animate button is released on the
// user-interface thread, which the posted message reaches.
DWORD AnimationWorker(LPVOID parameter)
{
    // Read once at the start. They stay valid for the whole run because FreeWindow joins this
    // thread before it destroys the canvas and clears g.
    const HWND window = g.window;
    const HWND canvas = g.canvas.window;
    const HDC dc = g.canvas.memoryDC;
    DrawCharacterStrokes(canvas, dc, kGrey, 6, 0, 0, 1, 1, -1);
    bool stopped = AnimationWait(150);
    HPEN wide = CreatePen(PS_SOLID, 8, kMaroon);
    HPEN thin = CreatePen(PS_SOLID, 1, kMaroon);
    HBRUSH brush = CreateSolidBrush(kMaroon);
    HGDIOBJ old_pen = SelectObject(dc, wide);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    const auto& strokes = GetPracticeStrokes().strokes;
    for (std::size_t s = 0; s < strokes.size() && !stopped; ++s) {
        const auto& points = strokes[s];
        if (points.empty())
            continue;
        const int x0 = points[0].x, y0 = points[0].y;
        DrawStrokeNumber(dc, x0, y0, static_cast<int>(s) + 1, kNumberRed);
        InvalidateRect(canvas, nullptr, FALSE);
        if ((stopped = AnimationWait(400)))
            break;
        const std::size_t n = points.size();
        // The arrow points at the last point of a short stroke and at point 8 of a longer one: 11
        // points give index 10, 12 points give index 8. A single point aims at itself.
        const auto& aim = points[n < 12 ? n - 1 : 8];
        DrawStartArrow(dc, x0, y0, aim.x, aim.y);
        InvalidateRect(canvas, nullptr, FALSE);
        if ((stopped = AnimationWait(400)))
            break;
        SelectObject(dc, thin);
        Ellipse(dc, x0 - 4, y0 - 4, x0 + 5, y0 + 5);
        // Set after the number and arrow are drawn, so that the first segment starts at the
        // stroke's start. Ellipse does not move the current position, so each later LineTo goes on
        // from the previous point.
        MoveToEx(dc, x0, y0, nullptr);
        for (std::size_t p = 1; p < n; ++p) {
            if (!g_animating) {
                stopped = true;
                break;
            }
            // The wide pen draws the segment and the thin one the dot, whose outline would
            // otherwise be 8 pixels thick and spread beyond the line.
            SelectObject(dc, wide);
            LineTo(dc, points[p].x, points[p].y);
            SelectObject(dc, thin);
            Ellipse(dc, points[p].x - 4, points[p].y - 4, points[p].x + 4, points[p].y + 4);
            InvalidateRect(canvas, nullptr, FALSE);
            // A point with flag 1 holds the animation longer. A stroke of 10 points with one
            // flagged after the first waits 8 * 12 + 200 = 296 ms over its nine segments.
            if ((stopped = AnimationWait(points[p].flag == 1 ? 200 : 12)))
                break;
        }
        InvalidateRect(canvas, nullptr, FALSE);
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(thin);
    DeleteObject(wide);
    // Posted and not sent: the user-interface thread may by now be blocked in StopStrokeAnimation
    // waiting for this thread, and a sent message would leave each waiting for the other. A
    // stopped worker posts nothing, as the stopping side releases the button itself.
    if (!stopped)
        PostMessageW(window, kAnimationEndedMessage, reinterpret_cast<WPARAM>(parameter), 0);
    --g_liveAnimations;
    return 18;
}

// The worker has ended by itself: collect it.
void OnAnimationEnded(WPARAM generation)
{
    // Drops messages of runs already collected. If run 5 posts its message and is then stopped,
    // the number becomes 6, and 7 at the next start, so the late 5 cannot end the new run.
    if (!g.thread || generation != g.generation)
        return;
    // The message is posted shortly before the worker returns, so the thread may still be
    // finishing.
    WaitForSingleObject(g.thread, INFINITE);
    CloseHandle(g.thread);
    g.thread = nullptr;
    g_animating = false;
    Release(kAnimate);
}

void OnAnimate()
{
    if (GetJudgeState().practiceMode)
        LeavePracticeMode();
    else
        Release(kStrokes);
    // A second press while an animation runs lets it go on and does not restart it.
    if (g.thread)
        return;
    Hold(kAnimate);
    // Flag, number and count are all set before the thread exists. A worker that started first
    // could read a false flag and stop at once, or lower the count before it was raised.
    g_animating = true;
    ++g.generation;
    ++g_liveAnimations;
    g.thread = CreateThread(nullptr, 0, AnimationWorker, reinterpret_cast<LPVOID>(g.generation), 0, nullptr);
    if (!g.thread) {
        --g_liveAnimations;
        g_animating = false;
        Release(kAnimate);
    }
}

void OnPractice()
{
    StopStrokeAnimation();
    Release(kStrokes);
    Hold(kPractice);
    // Comes before the drawing below, because the panel reads the judge's state. The last argument
    // of RenderFeedbackPanel asks for the instructions while there are no messages.
    PracticeOnPracticePressed();
    DrawStrokesGrey(1);
    RenderFeedbackPanel(1, 1);
}

void OnRestart()
{
    PracticeOnRestartPressed();
    DrawStrokesGrey(1);
    RenderFeedbackPanel(1, 1);
    ButtonSetBlink(B(kRestart), 0);
    ButtonEnable(B(kRestart), 0);
}

// LoadCharacter leaves Previous and Next alone, so the step sets both: the way back is always open
// after a move, and the button in the direction of travel is disabled at the end of the list.
// OnNext mirrors this; with three characters it disables Next on reaching position 2.
void OnPrevious()
{
    if (g.position <= 0)
        return;
    --g.position;
    LoadCharacter();
    ButtonEnable(B(kNext), 1);
    if (g.position == 0)
        ButtonEnable(B(kPrevious), 0);
}

void OnNext()
{
    if (g.position + 1 >= g.count)
        return;
    ++g.position;
    LoadCharacter();
    ButtonEnable(B(kPrevious), 1);
    if (g.position + 1 == g.count)
        ButtonEnable(B(kNext), 0);
}

void OnClose()
{
    ShowWindow(g.window, SW_HIDE);
    PumpMessages();
    StopStrokeAnimation();
    // Delivers an end message the worker may have posted before it was stopped; the generation
    // check drops it.
    PumpMessages();
    // WM_DESTROY reaches WindowProc during this call and FreeWindow clears g, so nothing after it
    // may rely on the window's state.
    DestroyWindow(g.window);
}

// Everything the window holds; also when it is destroyed from outside.
void FreeWindow()
{
    // The worker draws in the canvas DC and waits on stopEvent, so it has to be gone before either
    // is released.
    StopStrokeAnimation();
    // Takes the callbacks away from the judge, as they draw in the panes and buttons destroyed
    // below.
    SetPracticeCanvas(PracticeCanvas {});
    for (int i = 0; i < kButtonCount; ++i)
        if (g.made[i])
            ButtonDestroy(B(i));
    MemoryPaneDestroy(g.canvas);
    MemoryPaneDestroy(g.feedback);
    if (g.stopEvent)
        CloseHandle(g.stopEvent);
    // The number outlives the window, so animations of a later window do not reuse those of an
    // earlier one.
    WPARAM generation = g.generation;
    g = PracticeWindow {};
    g.generation = generation;
}

LRESULT CanvasProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return PenPaneProc(window, message, wparam, lparam, { PracticeOnPenDown, PracticeOnPenMove, PracticeOnPenUp });
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT:
        return PaintRuledWindow(window);
    case WM_MOUSEMOVE: {
        POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        int inside = PtInRect(&g.hot, p) ? 1 : 0;
        // The cursor changes only when the pointer crosses the edge of g.hot, not at each move.
        if (inside != g.pointerInside) {
            g.pointerInside = inside;
            SetCursor(LoadCursorW(nullptr, inside ? IDC_HAND : IDC_ARROW));
        }
        return 0;
    }
    case kAnimationEndedMessage:
        OnAnimationEnded(wparam);
        return 0;
    case WM_DESTROY:
        // After FreeWindow g.window is null, so the cleanup runs once for a window.
        if (window == g.window)
            FreeWindow();
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

struct ButtonSpec {
    int x, y;
    const WCHAR* caption;
    const WCHAR* explanation;
    ButtonCallback release;
};

// One row for each button in the order of the enum. A y of 239 also marks the bottom row, which
// OpenStrokePractice lays out by that value.
const ButtonSpec kButtons[kButtonCount] = {
    { 146, 11, u"Strokes", u"Show Strokes", OnStrokes },
    { 146, 37, u"Animate", u"Start Stroke Animation", OnAnimate },
    { 146, 63, u" Practice", u"Practice Strokes", OnPractice },
    { 146, 89, u"Restart", u"Restart Practice", OnRestart },
    { 160, 239, u" Close ", u"Click to close this exercise", OnClose },
    { 10, 239, u"Previous", u"Go to Previous Kanji", OnPrevious },
    { 90, 239, u"Next", u"Go to next Kanji", OnNext },
};

}

void OpenStrokePractice()
{
    if (IsLearningListEmpty() || g.window)
        return;
    g.count = GetLearningListCount();
    g.position = 0;
    g.window = CreatePopupOverMainWindow(u"WritingExWindow", WindowProc);
    if (!g.window)
        return;
    // Manual reset: once set, it ends each further wait of the worker at once, until
    // StopStrokeAnimation resets it.
    g.stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The bottom row left to right; a button stands after its neighbour where the face makes
    // the neighbour's caption wider than its place allows for.
    int row_right = 0;
    for (int i : { kStrokes, kAnimate, kPractice, kRestart, kPrevious, kNext, kClose }) {
        const ButtonSpec& b = kButtons[i];
        // If Previous ends at 95, Next moves from 90 to 98; if it ends at 80, Next stays at 90. A
        // button that could not be made does not advance row_right.
        const int x = b.y == 239 ? std::max(b.x, row_right + 3) : b.x;
        g.made[i] = ButtonCreate(B(i), g.window, x, b.y, b.caption, 11, nullptr, b.release, b.explanation, -1, 0) != nullptr;
        if (g.made[i] && b.y == 239)
            row_right = static_cast<int>(B(i)->rect.right);
    }
    Hold(kStrokes);
    ButtonEnable(B(kPrevious), 0);
    g.pointerInside = 0;
    g.hot = RECT { 181, -7, 261, 7 };

    RegisterPaneClass(u"WritingEx_PracticeWindow", CanvasProc, IDC_ARROW, CS_HREDRAW | CS_VREDRAW);
    RegisterPaneClass(u"WritingEx_FeedBack", PaneWndProc, IDC_ARROW, CS_HREDRAW | CS_VREDRAW);
    MemoryPaneCreate(g.canvas, u"WritingEx_PracticeWindow", g.window, 10, 10, kCanvasSize, kCanvasSize, kChildStyle);
    MemoryPaneCreate(g.feedback, u"WritingEx_FeedBack", g.window, 10, 150, kPanelWidth, kPanelHeight, kChildStyle);
    // Given to the judge only once both panes exist, since the callbacks draw in them.
    SetPracticeCanvas(kCanvas);
    DrawStrokesGrey(0);
    RenderFeedbackPanel(0, 0);
    LoadCharacter();
    if (g.count <= 1)
        ButtonEnable(B(kNext), 0);
    UpdateWindow(g.window);
    ShowWindow(g.window, SW_SHOW);
}

// A negative count draws the lines of all strokes, and a larger one than there are is cut to the
// total. Numbers and arrows ignore count and cover the whole character. Runs on the user-interface
// thread and on the worker, which take turns only because StopStrokeAnimation waits.
void DrawCharacterStrokes(HWND window, HDC dc, COLORREF colour, int width, int numbers, int arrows, int clear,
    int invalidate, int count)
{
    if (clear)
        ClearAndDrawBevel(dc, kCanvasSize, kCanvasSize, 1);
    const auto& strokes = GetPracticeStrokes().strokes;
    const int total = static_cast<int>(strokes.size());
    const int draw = count < 0 ? total : std::min(count, total);
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    const int h = width / 2;
    for (int s = 0; s < draw; ++s) {
        const auto& points = strokes[s];
        if (points.empty())
            continue;
        MoveToEx(dc, points[0].x, points[0].y, nullptr);
        for (std::size_t p = 1; p < points.size(); ++p) {
            LineTo(dc, points[p].x, points[p].y);
            Ellipse(dc, points[p].x - h, points[p].y - h, points[p].x + h, points[p].y + h);
        }
    }
    HBRUSH label = CreateSolidBrush(kInactiveRule);
    SelectObject(dc, label);
    for (int s = 0; s < total; ++s) {
        const auto& points = strokes[s];
        if (points.empty())
            continue;
        const int x0 = points[0].x, y0 = points[0].y;
        int ox = 0, oy = 0;
        for (int e = 0; e < s; ++e) {
            // A start close to an earlier one moves its number and arrow along its own stroke:
            // from 40 with a third point at 50, 2.15 * 10 = 21.5 gives an offset of 21. The offset
            // depends on this stroke alone, so the first match settles it.
            if (!strokes[e].empty() && PointInSquare(x0, y0, strokes[e][0].x, strokes[e][0].y, width)) {
                // A stroke of fewer than three points moves along what it has.
                const auto& third = points[std::min<std::size_t>(2, points.size() - 1)];
                ox = static_cast<int>(2.15 * (third.x - x0));
                oy = static_cast<int>(2.15 * (third.y - y0));
                break;
            }
        }
        if (arrows) {
            const auto& aim = points[std::min<std::size_t>(points.size() - 1, 8)];
            // Both ends get the same offset, so the arrow keeps its direction.
            DrawStartArrow(dc, x0 + ox, y0 + oy, aim.x + ox, aim.y + oy);
        }
        if (numbers)
            DrawStrokeNumber(dc, x0 + ox, y0 + oy, s + 1, kMaroon);
    }
    // Stock objects replace the own pen and brushes before these are deleted. The caller's earlier
    // selection is not restored, so a caller has to select its tools after this call, as
    // AnimationWorker does.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(label);
    if (invalidate)
        InvalidateRect(window, nullptr, FALSE);
}

void DrawStrokesGrey(int invalidate)
{
    DrawCharacterStrokes(g.canvas.window, g.canvas.memoryDC, kGrey, 5, 0, 0, 1, invalidate, -1);
}

namespace {

// Blends from the grey 0xe4 towards the colour, channel by channel: weight 0 gives the grey, 256
// the full colour. For a channel of 128 and weight 171, 171 * -100 / 256 = -66.8 is floored to
// -67, and 228 - 67 = 161. Weights outside 0 to 256 could push a channel out of its byte.
COLORREF Faded(COLORREF colour, int weight)
{
    auto channel = [&](int shift) {
        int c = 0xe4, k = static_cast<int>((colour >> shift) & 0xff);
        return static_cast<COLORREF>(c + static_cast<int>(std::floor(weight * (k - c) / 256.0))) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

COLORREF KindColour(int kind)
{
    static const COLORREF colours[] = { kBlue, kMaroon, 0x0000ff, kBrightBlue };
    // A kind outside the table gets the colour of a progress message.
    return kind >= 0 && kind < 4 ? colours[kind] : colours[0];
}

// Draws the newest message in bold and the older ones below it, each fainter. Needs at least one
// message, which RenderFeedbackPanel checks, and a messageCount within the ring.
void RenderMessages(HDC dc, const JudgeState& j)
{
    HFONT bold = CreateLibraryFont(10, u"Arial", 1);
    HFONT normal = CreateLibraryFont(10, u"Arial", 0);
    HGDIOBJ old = SelectObject(dc, bold);
    const JudgeMessage& newest = j.ring[j.newest];
    SetTextColor(dc, KindColour(newest.kind));
    DrawPlainText(dc, 10, 21, newest.text);
    SelectObject(dc, normal);
    int line = 1;
    auto older = [&](int slot) {
        const JudgeMessage& f = j.ring[slot];
        SetTextColor(dc, Faded(KindColour(f.kind), 213 - 42 * line));
        DrawPlainText(dc, 10, 22 + 11 * line, f.text);
        ++line;
    };
    // Walks back from the newest slot and then wraps to the end of the ring: with newest = 2 and
    // six messages the order is 1, 0, 5, 4, 3.
    for (int slot = j.newest - 1; slot >= 0; --slot)
        older(slot);
    for (int slot = j.messageCount - 1; slot > j.newest; --slot)
        older(slot);
    SelectObject(dc, old);
    DeleteObject(bold);
    DeleteObject(normal);
}

}

void RenderFeedbackPanel(int invalidate, int intro)
{
    HDC dc = MemoryPaneBeginDrawing(g.feedback, kPanelWidth, kPanelHeight);
    if (!dc)
        return;
    const JudgeState& j = GetJudgeState();
    if (j.practiceMode) {
        HFONT title = CreateLibraryFont(11, u"Arial", 1);
        HGDIOBJ old = SelectObject(dc, title);
        SetTextColor(dc, kNavy);
        DrawPlainText(dc, 8, 3, u"Practice Feedback");
        HPEN pen = CreatePen(PS_SOLID, 1, kSilver);
        HGDIOBJ old_pen = SelectObject(dc, pen);
        MoveToEx(dc, 10, 19, nullptr);
        LineTo(dc, 209, 19);
        SelectObject(dc, old_pen);
        DeleteObject(pen);
        SelectObject(dc, old);
        DeleteObject(title);
        if (j.messageCount == 0 || j.newest < 0) {
            if (intro) {
                DrawWrappedText(dc, 10, u"Arial", 0, 0xa8a8a8, { 8, 22, 199, 84 },
                    u"Trace out the hanzi strokes with the mouse. Be sure to draw each stroke in the correct direction "
                    u"and start each stroke in the correct order.");
                // The instructions are shown even if the caller asked for no repaint.
                invalidate = 1;
            }
        } else {
            RenderMessages(dc, j);
        }
    } else {
        {
            // The inner block ends the title font's lifetime before the next font is made on the
            // same DC.
            ScopedFont title(dc, 11, u"Arial", 1, 0, 1);
            SetTextColor(dc, kNavy);
            DrawPlainText(dc, 8, 6, u"Current Hanzi:");
        }
        // The character is 0 when LoadCharacter found no record, and the place then stays blank.
        if (g.character) {
            ScopedFont song(dc, 18, u"simsun", 0, 134);
            SetTextColor(dc, kBlue);
            TextOutW(dc, 90, 3, &g.character, 1);
        }
        DrawWrappedText(dc, 9, u"Arial", 0, kSilver, { 12, 25, 195, 84 },
            u"\u2022 'Stroke' displays stroke orders and directions.\n\u2022 'Animate' starts stroke animation.\n"
            u"\u2022 'Practice': trace out strokes in correct order and direction with stylus.");
    }
    if (invalidate && g.feedback.window)
        InvalidateRect(g.feedback.window, nullptr, FALSE);
}

// Blocks until the worker has returned, so the caller may then use the canvas DC and the strokes
// alone. Without a running animation it does nothing, so it can be called repeatedly.
void StopStrokeAnimation()
{
    if (!g.thread)
        return;
    g_animating = false;
    SetEvent(g.stopEvent);
    WaitForSingleObject(g.thread, INFINITE);
    CloseHandle(g.thread);
    g.thread = nullptr;
    // Reset only after the thread has ended; earlier, the worker could miss the signal and sit out
    // its wait. The next animation needs the event unsignalled.
    ResetEvent(g.stopEvent);
    // A message the worker posted before it saw the stop is stale now.
    ++g.generation;
    if (g.made[kAnimate])
        Release(kAnimate);
}

HWND GetStrokePracticeWindow()
{
    return g.window;
}

int LiveStrokeAnimations()
{
    return g_liveAnimations;
}

int StrokeAnimationWaits()
{
    return g_animationWaits;
}
