// The character trainer's data at start (settings, radicals, character list, scores,
// learning list, and every record and stroke block as the search index reads
// them) against reading the same files' bytes alone; and one judged pen move.
//   build/release/bench/hanzi/hanzi_bench
#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/StrokeJudge.h"

#include "controls/Library.h"

#include "platform/core/files.h"
#include "platform/core/modules.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
HWND GetMainWindow() { return nullptr; }

namespace {

namespace fs = std::filesystem;

std::string Folder()
{
    return platform::host_path(GetProgramFolder());
}

// The data files the build makes, and the ones the program writes at its
// first start (settings, scores, learning list): every case below finds the
// program folder as a second start does, whichever cases run.
void InstallData()
{
    fs::create_directories(Folder());
    for (const char* name : { "chars.dat", "rref.dat", "clist.dat" })
        fs::copy_file(fs::path(SV_HANZI_DATA_DIR) / name, fs::path(Folder()) / name, fs::copy_options::overwrite_existing);
    LoadOptions();
    LoadCharacterList();
    LoadScores();
    LoadLearningList();
    CloseCharDatabase();
}

void LoadEverything(benchmark::State& state)
{
    for (auto _ : state) {
        CloseCharDatabase();
        LoadOptions();
        LoadRadicals();
        LoadCharacterList();
        LoadScores();
        LoadLearningList();
        int strokes = 0;
        for (int n = 1; n <= GetAvailableCount(); ++n) {
            benchmark::DoNotOptimize(ReadCharRecord(n));
            ReadStrokeBlock(n);
            strokes += GetStrokeCount();
        }
        benchmark::DoNotOptimize(strokes);
    }
}
BENCHMARK(LoadEverything)->Unit(benchmark::kMillisecond);

void ReadBytesOnly(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t total = 0;
        for (const char* name : { "kvsc.opt", "chars.dat", "rref.dat", "clist.dat", "scores.dat", "llist.dat" }) {
            fs::path path = fs::path(Folder()) / name;
            std::string bytes(fs::file_size(path), '\0');
            std::ifstream in(path, std::ios::binary);
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            total += static_cast<std::size_t>(in.gcount());
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(ReadBytesOnly)->Unit(benchmark::kMillisecond);

// Pen moves along the first stroke of a many-stroke character, round and round.
void JudgePenMove(benchmark::State& state)
{
    LoadCharacterList();
    ReadStrokeBlock(GetAvailableCount() / 2);
    PracticeLoadCharacter();
    const auto& strokes = GetPracticeStrokes().strokes;
    const auto& s = strokes[0];
    std::size_t i = 0;
    for (auto _ : state) {
        if (i == 0) {
            state.PauseTiming();
            PracticeResetJudge();
            PracticeOnPracticePressed();
            PracticeOnPenDown(s[0].x, s[0].y);
            state.ResumeTiming();
        }
        PracticeOnPenMove(s[i].x, s[i].y);
        i = (i + 1) % s.size();
    }
}
BENCHMARK(JudgePenMove);

}

int main(int argc, char** argv)
{
    // A device folder of its own, removed at the end.
    std::string root = (fs::temp_directory_path() / "hanzi-bench-XXXXXX").string();
    if (!mkdtemp(root.data()))
        return 2;
    setenv("HANDHELD_DEVICE_DIR", root.c_str(), 1);
    InitProgramFolder();
    SetDataErrorHandler([](const WCHAR*) {});
    InstallData();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CloseCharDatabase();
    fs::remove_all(root);
    return 0;
}
