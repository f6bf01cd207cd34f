// A list box (or a combo box's list) filled with rows one LB_ADDSTRING at a
// time, as the weather viewer fills its search list, then drawn once: the
// whole fill grows linearly with the rows (items per second about the same at
// 1,000 and at 20,000 rows), sorted or not.
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release --target list_fill_bench
//   build/release/bench/list_fill/list_fill_bench
#include "platform/gdi/install.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/user/controls/install.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/windows.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void pump()
{
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Station-like names, not in order.
std::vector<std::u16string> rows(int n)
{
    std::vector<std::u16string> out;
    out.reserve(static_cast<size_t>(n));
    unsigned x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out.push_back(u"Station " + std::u16string(1, static_cast<char16_t>(u'A' + (x >> 16) % 26)) + u" "
            + std::u16string(1, static_cast<char16_t>(u'a' + (x >> 8) % 26)) + u"-"
            + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
    }
    return out;
}

void fill(benchmark::State& state, const char16_t* cls, DWORD style, UINT add)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::u16string> texts = rows(n);
    HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    for (auto _ : state) {
        HWND list = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | style, 10, 10, 220, 200,
            parent, nullptr, nullptr, nullptr);
        pump();
        for (const std::u16string& t : texts)
            SendMessageW(list, add, 0, reinterpret_cast<LPARAM>(t.c_str()));
        UpdateWindow(list);
        pump();
        state.PauseTiming();
        DestroyWindow(list);
        pump();
        state.ResumeTiming();
    }
    DestroyWindow(parent);
    pump();
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ListBoxFilled(benchmark::State& s) { fill(s, u"LISTBOX", LBS_NOTIFY, LB_ADDSTRING); }
void BM_SortedListBoxFilled(benchmark::State& s) { fill(s, u"LISTBOX", LBS_NOTIFY | LBS_SORT, LB_ADDSTRING); }
void BM_ComboBoxFilled(benchmark::State& s) { fill(s, u"COMBOBOX", CBS_DROPDOWNLIST, CB_ADDSTRING); }

BENCHMARK(BM_ListBoxFilled)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedListBoxFilled)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComboBoxFilled)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    host::profile().kind = host::DeviceKind::PocketPC;
    host::profile().screen_width = 240;
    host::profile().screen_height = 320;
    host::Screen::instance().resize(240, 320);
    // The windows paint through the drawing layer, as a program's entry puts it in place.
    gdi::install();
    platform::controls::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
