// One wake of the ringtone maker, piece by piece: a posted message taken from
// the queue and dispatched to a bare window; a timer tick that no control of
// the main form owns, through the form's window procedure and the skin's
// dispatch; a real 10 ms timer waited for in the loop (its CPU time is the
// whole wake); and the position tick while a file plays (the player on the
// virtual device). While nothing plays, the program is not woken at all.
//   build/release/bench/ringtone_rest/ringtone_rest_bench
#include "audio/FileReader.h"
#include "audio/PlayChain.h"
#include "platform/core/files.h"
#include "platform/gdi/install.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/user/controls/install.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"
#include "ringtone/FormMain.h"
#include "skin/AutoControls.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

void copy_in(const std::string& from, const std::u16string& device_path)
{
    fs::path to = platform::host_path(device_path);
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Takes and dispatches what is queued.
void pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

LRESULT bare_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

void register_bare_class()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = bare_proc;
    wc.lpszClassName = u"BenchBare";
    RegisterClassW(&wc);
}

void BM_MessageThroughTheLoop(benchmark::State& state)
{
    HWND hwnd = CreateWindowExW(0, u"BenchBare", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    pump();
    for (auto _ : state) {
        PostMessageW(hwnd, WM_USER, 0, 0);
        pump();
    }
    DestroyWindow(hwnd);
}
BENCHMARK(BM_MessageThroughTheLoop);

// The main form on the default skin, 240 x 320.
struct Main {
    Main()
    {
        host::profile().kind = host::DeviceKind::PocketPC;
        host::profile().screen_width = 240;
        host::profile().screen_height = 320;
        host::Screen::instance().resize(240, 320);
        host::set_program_name(u"Sarvello");
        const std::u16string folder = u"\\Program Files\\Sarvello";
        copy_in(std::string(SV_SKINS_DIR) + "/default/default.skin", folder + u"\\skins\\default\\default.skin");
        copy_in(std::string(SV_SKINS_DIR) + "/dialogs/dialogs.skin", folder + u"\\skins\\settings\\dialogs.skin");
        skinner::register_standard_auto_controls();
        skin = std::make_unique<skinner::Properties>(u"%app_path%/skins/default/default.skin", skinner::get_screen_size());
        if (!skin->is_valid())
            return;
        skin->load_language(FormMain::kDefaultLanguage);
        form = std::make_unique<FormMain>(skin.get());
        pump();
    }
    std::unique_ptr<skinner::Properties> skin;
    std::unique_ptr<FormMain> form;
};

void BM_FormTimerTickNoControlOwns(benchmark::State& state)
{
    Main m;
    if (!m.form) {
        state.SkipWithError("the default skin did not load");
        return;
    }
    // Ids are counted up from 1; none is this high.
    const WPARAM id = 0x7FFF0000;
    for (auto _ : state) {
        PostMessageW(m.form->hwnd(), WM_TIMER, id, 0);
        pump();
    }
}
BENCHMARK(BM_FormTimerTickNoControlOwns);

// A real 10 ms timer on the main form, each tick waited for in the loop as the
// program waits: the CPU time column is what one wake costs (wall time is the period).
void wake_on_timer(benchmark::State& state, HWND hwnd)
{
    const UINT_PTR id = 0x7FFF0001;
    SetTimer(hwnd, id, 10, nullptr);
    for (auto _ : state) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
            if (msg.message == WM_TIMER && msg.wParam == id)
                break;
        }
    }
    KillTimer(hwnd, id);
}

void BM_RealTimerWakeOnTheMainForm(benchmark::State& state)
{
    Main m;
    if (!m.form) {
        state.SkipWithError("the default skin did not load");
        return;
    }
    wake_on_timer(state, m.form->hwnd());
}
BENCHMARK(BM_RealTimerWakeOnTheMainForm)->Unit(benchmark::kMicrosecond);

// The same wake on a bare window: what the thread's sleep and wake cost on this machine.
void BM_RealTimerWakeOnABareWindow(benchmark::State& state)
{
    HWND hwnd = CreateWindowExW(0, u"BenchBare", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    pump();
    wake_on_timer(state, hwnd);
    DestroyWindow(hwnd);
}
BENCHMARK(BM_RealTimerWakeOnABareWindow)->Unit(benchmark::kMicrosecond);

// A mono 16-bit WAV of ten minutes of a quiet square wave, long enough never to end here.
std::u16string write_song()
{
    const int rate = 22050, frames = rate * 600;
    std::string bytes(44 + 2 * static_cast<size_t>(frames), '\0');
    auto put = [&](size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    bytes.replace(0, 4, "RIFF");
    put(4, static_cast<std::uint32_t>(bytes.size() - 8), 4);
    bytes.replace(8, 8, "WAVEfmt ");
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, rate, 4);
    put(28, rate * 2, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    bytes.replace(36, 4, "data");
    put(40, 2 * static_cast<std::uint32_t>(frames), 4);
    for (int i = 0; i < frames; ++i)
        put(44 + 2 * static_cast<size_t>(i), (i / 50) % 2 ? 0x0800 : 0xF800, 2);
    const std::u16string path = u"\\My Documents\\bench.wav";
    fs::create_directories(platform::host_path(u"\\My Documents"));
    std::ofstream(platform::host_path(path), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void BM_PositionTickWhilePlaying(benchmark::State& state)
{
    Main m;
    if (!m.form) {
        state.SkipWithError("the default skin did not load");
        return;
    }
    if (!m.form->play_file(write_song(), 0) || !m.form->position_timer()) {
        state.SkipWithError("the song did not play");
        return;
    }
    m.form->set_marks(-1, m.form->current_chain()->get_reader()->get_length());
    const WPARAM id = static_cast<WPARAM>(m.form->position_timer());
    for (auto _ : state) {
        PostMessageW(m.form->hwnd(), WM_TIMER, id, 0);
        pump();
    }
    m.form->stop_playback();
}
BENCHMARK(BM_PositionTickWhilePlaying);

}

int main(int argc, char** argv)
{
    // A device folder of its own, removed at the end; sound to the virtual device.
    std::string root = (fs::temp_directory_path() / "ringtone-rest-bench-XXXXXX").string();
    if (!mkdtemp(root.data()))
        return 2;
    setenv("HANDHELD_DEVICE_DIR", root.c_str(), 1);
    setenv("HANDHELD_AUDIO", "virtual", 1);
    // The windows paint through the drawing layer, as a program's entry puts it in place.
    gdi::install();
    platform::controls::install();
    register_bare_class();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fs::remove_all(root);
    return 0;
}
