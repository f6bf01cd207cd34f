// Judges the pen on the 130 x 130 practice canvas against the character's
// strokes, stroke by stroke, and keeps the ring of six feedback lines.
#pragma once

#include "platform/core/windef.h"

#include <cstdint>
#include <vector>

inline constexpr int kFeedbackSlots = 6;
inline constexpr int kFeedbackUnits = 100;

enum FeedbackKind { kFeedbackProgress = 0, kFeedbackWarning = 1, kFeedbackFatal = 2, kFeedbackComplete = 3 };

inline constexpr int kCursorReady = 1001;
inline constexpr int kCursorDrawing = 1002;
inline constexpr int kCursorRefused = 1003;
inline constexpr COLORREF kTraceColour = 0x0000a4;
inline constexpr COLORREF kCornerColour = 0xff0000;

struct StrokePointData {
    int x;
    int y;
    int flag;
};

// The character's strokes in canvas coordinates; as many strokes and points as the data has.
struct PracticeStrokes {
    std::vector<std::vector<StrokePointData>> strokes;
};

// What the judge does to the window around it; each may be null.
struct PracticeCanvas {
    void (*setCursor)(int id);
    void (*drawDot)(int x, int y);
    void (*drawTrace)(int x0, int y0, int x1, int y1);
    void (*setPixel)(int x, int y, COLORREF colour);
    // Grey strokes with strokes 0 to last in the completed colour.
    void (*drawCompleted)(int last);
    void (*playSound)(int n);
    void (*restartButton)(bool enable, bool blink);
    void (*feedbackChanged)();
    void (*pump)();
};

struct JudgeMessage {
    WCHAR text[kFeedbackUnits];
    int kind;
};

struct JudgeState {
    bool practiceMode;
    bool practiceActive;
    int currentStroke;
    int targetPoint;
    double lastProjection;
    int wrongDirections;
    int farWarned;
    POINT lastPen;
    JudgeMessage ring[kFeedbackSlots];
    int newest;
    int messageCount;
};

void SetPracticeCanvas(const PracticeCanvas& canvas);
PracticeStrokes& GetPracticeStrokes();
JudgeState& GetJudgeState();

// A stored coordinate on the canvas.
int CanvasCoordinate(std::int32_t stored);
// Takes the strokes of the block last read (ReadStrokeBlock) and resets the judge.
void PracticeLoadCharacter();
// The judge as after loading a character (the strokes kept).
void PracticeResetJudge();
void PracticeOnPracticePressed();
void PracticeOnRestartPressed();
// Strokes or Animate pressed in practice mode.
void PracticeOnLeavePractice();

void PracticeOnPenDown(int x, int y);
void PracticeOnPenMove(int x, int y);
void PracticeOnPenUp(int x, int y);
void PostFeedback(const WCHAR* text, int kind);

double StrokeProjection(int ax, int ay, int bx, int by, int px, int py);
bool PointInSquare(int cx, int cy, int px, int py, int side);
