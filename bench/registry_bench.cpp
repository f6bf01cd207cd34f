// The log reads its registry switch on every line it writes, from any thread:
// that read must stay cheap, also with several threads logging at once.
#include "base/Registry.h"

#include "platform/host/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

void setup_device()
{
    static bool done = [] {
        std::string root = std::filesystem::temp_directory_path().string() + "/sv-bench-XXXXXX";
        if (char* made = mkdtemp(root.data()))
            host::set_device_root(made);
        return true;
    }();
    (void)done;
}

void ReadLogSwitch(benchmark::State& state)
{
    setup_device();
    for (auto _ : state) {
        DWORD value = 0;
        os::read_registry_dword(u"HKEY_CURRENT_USER\\Software\\ZORV", u"Log", value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ReadLogSwitch)->Threads(1)->Threads(4);

}
