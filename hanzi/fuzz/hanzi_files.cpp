// One input as every file the character trainer reads: the character data,
// the character list, the radicals, the settings, the scores and the learning
// list. Every record and stroke block is read, and the first stroke traced.
#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/StrokeJudge.h"

#include "controls/Library.h"

#include "platform/core/modules.h"
#include "platform/fuzzkit/FuzzKit.h"

HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
HWND GetMainWindow() { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = [] {
        fuzzkit::set_up(u"Kalvisto");
        InitProgramFolder();
        SetDataErrorHandler([](const WCHAR*) {});
        return true;
    }();
    (void)ready;
    const std::u16string folder = GetProgramFolder();
    CloseCharDatabase();
    for (const char16_t* name : { u"chars.dat", u"clist.dat", u"rref.dat", u"kvsc.opt", u"scores.dat", u"llist.dat" })
        fuzzkit::put_file(folder + name, data, size);
    ClearOptionTable();
    LoadOptions();
    LoadRadicals();
    LoadCharacterList();
    LoadScores();
    LoadLearningList();
    for (int n = -1; n <= GetAvailableCount() + 1 && n < 64; ++n) {
        const CharRecord* r = ReadCharRecord(n);
        if (r)
            (void)GetRadicalRecord(r->radical);
        ReadStrokeBlock(n);
        PracticeLoadCharacter();
        PracticeOnPracticePressed();
        for (int s = 0; s < 2 && s < GetStrokeCount(); ++s) {
            const PracticeStrokes& p = GetPracticeStrokes();
            if (p.strokes[s].empty())
                continue;
            PracticeOnPenDown(p.strokes[s][0].x, p.strokes[s][0].y);
            for (const StrokePointData& pt : p.strokes[s])
                PracticeOnPenMove(pt.x, pt.y);
            PracticeOnPenUp(p.strokes[s].back().x, p.strokes[s].back().y);
        }
    }
    if (GetLearningListCount() > 0)
        SetScore(GetLearningListAt(0), 0, 1);
    ProgressLearningList();
    IntListFree(GetLearningList());
    return 0;
}
