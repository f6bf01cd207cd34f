// One input as every file the character trainer reads, cut into them where it
// holds the fuzz kit's marker: the character data, the character list, the
// radicals, the settings, the scores and the learning list. Every record and stroke block is read, and the first stroke traced.
// The settings, scores, learning list and the character list's counts, written
// again, read back the same (a saved character list holds the plain order).
#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/StrokeJudge.h"

#include "controls/Library.h"

#include "platform/core/modules.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
HWND GetMainWindow() { return nullptr; }

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "character trainer: %s\n", what);
    std::abort();
}

// What the trainer holds of its files.
struct Held {
    std::vector<int> options;
    std::string scores;
    std::vector<int> list;
    int count { 0 };
    int completed { 0 };
    bool operator==(const Held&) const = default;
};

Held held()
{
    Held h;
    for (int slot = 0; slot < kOptionSlotCount; ++slot)
        h.options.push_back(GetOption(slot));
    // As bytes: a copy of each record, with nothing done value by value.
    constexpr std::size_t record = sizeof(std::int32_t) * kScoreSlots;
    h.scores.reserve(record * (kDefaultCharCount + 1));
    for (int c = 0; c <= kDefaultCharCount; ++c)
        h.scores.append(reinterpret_cast<const char*>(GetScoreRecord(c)), record);
    h.count = GetAvailableCount();
    h.completed = GetCompletedCount();
    for (const IntListNode* n = GetLearningList()->first; n; n = n->next)
        h.list.push_back(n->value);
    return h;
}

}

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
    const char16_t* names[] = { u"chars.dat", u"clist.dat", u"rref.dat", u"kvsc.opt", u"scores.dat", u"llist.dat" };
    const std::vector<fuzzkit::FilePart> parts = fuzzkit::split_files(data, size, std::size(names));
    for (std::size_t i = 0; i < parts.size(); ++i)
        fuzzkit::put_file(folder + names[i], parts[i].data, parts[i].size);
    ClearOptionTable();
    LoadOptions();
    LoadRadicals();
    LoadCharacterList();
    LoadScores();
    LoadLearningList();
    const Held read = held();
    SaveOptions();
    SaveScores();
    SaveCharacterList();
    SaveLearningList();
    ClearOptionTable();
    LoadOptions();
    LoadScores();
    LoadCharacterList();
    LoadLearningList();
    if (!(held() == read))
        fail("files written again read back otherwise");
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
