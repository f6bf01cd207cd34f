// One input as every file the trainer reads: a word file (opened, every word
// loaded), the word-file index, a score file and the options file.
#include "platform/fuzzkit/FuzzKit.h"

#include "controls/Host.h"
#include "controls/Library.h"
#include "platform/core/modules.h"
#include "vocab/Options.h"
#include "vocab/ReviewOptions.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"
#include "vocab/WordSound.h"

#include <cstdlib>
#include <string>

HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
HWND GetMainWindow() { return nullptr; }
void AddWordFileItem(const WCHAR*, int) { }
void RemoveWordFileItem(int) { }
void RefreshSelectedWordFile() { }
void RefreshStatsFromScores() { }
void ExercisesToDoRefresh() { }
uint32_t MeasureWordSound(const uint8_t*, uint32_t size) { return size; }
uint32_t PlayWordSoundData(const uint8_t*, uint32_t size) { return size; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::u16string folder = [] {
        fuzzkit::set_up(u"Lexiphon");
        InitProgramFolder();
        return std::u16string(GetProgramFolder());
    }();
    ClearWordFiles();
    const std::u16string word_file = folder + u"fuzz.xwf";
    fuzzkit::put_file(word_file, data, size);
    fuzzkit::put_file(folder + u"wfi.lxp", data, size);
    fuzzkit::put_file(folder + u"mlxp.opt", data, size);
    fuzzkit::put_file(folder + u"data\\fuzz.sf", data, size);

    LoadOptionSlots();
    ReviewOptionsLoad();
    LoadWordFileIndex();
    for (int i = 0; i < GetWordFileCount(); ++i)
        (void)GetWordFilePath(i);
    if (OpenWordFile(word_file.c_str())) {
        // Bounded so a big count does not make one input take minutes.
        int n = GetWordCount() < 64 ? GetWordCount() : 64;
        for (int w = 0; w < n; ++w) {
            uint32_t ms = 0;
            if (!LoadWordRecord(w, 0, &ms))
                std::abort();
        }
        if (GetLearningListCount() < 0)
            std::abort();
        AdvanceLearningList();
    }
    return 0;
}
