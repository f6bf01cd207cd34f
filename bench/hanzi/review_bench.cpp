// The Review window's work on one character, the data's of the most strokes
// and the largest stroke block the reader takes: on the user-interface thread
// the strokes mapped to the display and the stroke numbers placed and drawn
// with the character (/0), on the animation's worker the ghost of every
// stroke, its drawing without its waits (/1). Linear in the block: the largest
// block costs what its size says, not its square.
//   build/release/bench/hanzi/hanzi_review_bench
#include "hanzi/CharDatabase.h"
#include "hanzi/DataFiles.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/ReviewDrawing.h"
#include "hanzi/StrokeDrawing.h"

#include "controls/Library.h"

#include "platform/core/files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
HWND GetMainWindow() { return nullptr; }

namespace {

namespace fs = std::filesystem;

// The reader's largest stroke block, in bytes.
constexpr int kLargestBlock = 1 << 22;

std::string Folder() { return platform::host_path(GetProgramFolder()); }

void Write(const std::string& name, const std::string& bytes)
{
    std::ofstream(fs::path(Folder()) / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// chars.dat of one character whose block fills the largest size with strokes
// of one point each, spread over the display (every stroke numbered, many
// starting where others do).
std::string LargestBlockFile()
{
    const int strokes = (kLargestBlock / 4 - 2) / 4;
    std::string block;
    PutLe32(block, 8 + 16 * strokes);
    PutLe32(block, strokes);
    for (int s = 0; s < strokes; ++s) {
        PutLe32(block, 1);
        PutLe32(block, (s * 7) % 300);
        PutLe32(block, (s * 13) % 300);
        PutLe32(block, 0);
    }
    std::string file;
    PutLe32(file, 8);
    PutLe32(file, 8);
    std::string record(kCharRecordSize, '\0');
    record[0] = static_cast<char>(0x4E00 & 0xFF);
    record[1] = static_cast<char>(0x4E00 >> 8);
    return file + record + block;
}

struct Display {
    Display()
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 100, 100);
        old = SelectObject(dc, bitmap);
    }
    ~Display()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// What the user-interface thread does on showing the character with its
// numbers (Arg 0), and what the animation's worker draws as the ghost (Arg 1).
void Review(benchmark::State& state, int character)
{
    Display display;
    ReviewStrokes strokes;
    ReadStrokeBlock(character);
    LoadReviewStrokes(&strokes);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            LoadReviewStrokes(&strokes);
            DrawReviewKanji(display.dc, 0x9732, &strokes);
        } else {
            for (int s = 0; s < strokes.count; ++s)
                DrawStrokePath(display.dc, strokes.stroke(s), strokes.pointCount(s), 0xC0C0C0, 8);
        }
    }
    state.counters["strokes"] = strokes.count;
    state.counters["points"] = static_cast<double>(strokes.points.size());
}

void RealCharacter(benchmark::State& state)
{
    CloseCharDatabase();
    for (const char* name : { "chars.dat", "rref.dat", "clist.dat" })
        fs::copy_file(fs::path(SV_HANZI_DATA_DIR) / name, fs::path(Folder()) / name, fs::copy_options::overwrite_existing);
    LoadCharacterList();
    // The character of the most strokes.
    int most = 1, most_strokes = 0;
    for (int n = 1; n <= GetAvailableCount(); ++n) {
        ReadStrokeBlock(n);
        if (GetStrokeCount() > most_strokes) {
            most_strokes = GetStrokeCount();
            most = n;
        }
    }
    Review(state, most);
}
BENCHMARK(RealCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void LargestBlock(benchmark::State& state)
{
    CloseCharDatabase();
    Write("chars.dat", LargestBlockFile());
    Review(state, 1);
    CloseCharDatabase();
}
BENCHMARK(LargestBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // A device folder of its own, removed at the end.
    std::string root = (fs::temp_directory_path() / "hanzi-review-bench-XXXXXX").string();
    if (!mkdtemp(root.data()))
        return 2;
    setenv("HANDHELD_DEVICE_DIR", root.c_str(), 1);
    InitProgramFolder();
    fs::create_directories(Folder());
    // The program's settings, which the control library asks for.
    LoadOptions();
    SetDataErrorHandler([](const WCHAR*) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CloseCharDatabase();
    fs::remove_all(root);
    return 0;
}
