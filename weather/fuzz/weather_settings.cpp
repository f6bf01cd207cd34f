// One input as the weather viewer's settings file: read, the scale series of
// every view asked for, then written and read again, which must give the same
// settings.
#include "platform/fuzzkit/FuzzKit.h"
#include "weather/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The abort is what makes the fuzzer record the input as a crash; a plain return would count as a
// pass.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "settings: %s\n", what);
    std::abort();
}

bool same_station(const CStation& a, const CStation& b) { return a.m_strId == b.m_strId && a.m_strName == b.m_strName; }

bool same(const CSettings& a, const CSettings& b)
{
    // The list counts are compared before the loop below, so an index valid in one list is valid
    // in the other. m_views is compared as raw bytes.
    if (a.m_nWindUnit != b.m_nWindUnit || a.m_bShowZero != b.m_bShowZero || a.m_nTempUnit != b.m_nTempUnit
        || a.m_bDisconnect != b.m_bDisconnect || a.m_nCurrentView != b.m_nCurrentView || a.m_nOrientation != b.m_nOrientation
        || std::memcmp(a.m_views, b.m_views, sizeof a.m_views) != 0 || !same_station(a.m_currentStation, b.m_currentStation)
        || a.m_preferredUpdate.GetCount() != b.m_preferredUpdate.GetCount())
        return false;
    for (int i = 0; i < a.m_preferredUpdate.GetCount(); ++i)
        if (!same_station(*a.m_preferredUpdate.GetAt(i), *b.m_preferredUpdate.GetAt(i)))
            return false;
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzkit::set_up(u"Nubaro");
    CSettings settings;
    settings.Reset();
    fuzzkit::put_file(settings.m_szPath.str(), data, size);
    if (!settings.Load())
        return 0;
    CGrowVector<int> series;
    // Runs from -1 to k_nViewCount inclusive, so the values just outside 0 to k_nViewCount - 1 are
    // asked for as well. An empty series passes.
    for (int view = -1; view <= k_nViewCount; ++view) {
        for (bool right : { false, true }) {
            settings.GetScaleSeries(view, series, right);
            for (int i = 0; i < series.GetCount(); ++i)
                if (series.GetAt(i) < 0 || series.GetAt(i) >= k_nSeriesCount)
                    fail("a scale names a series that is none");
        }
    }
    if (!settings.Save())
        fail("settings that were read cannot be written");
    // A second object does the reading, so a value that Save left out cannot be hidden by what
    // settings still holds in memory.
    CSettings again;
    again.Reset();
    if (!again.Load())
        fail("written settings do not read");
    if (!same(settings, again))
        fail("written settings read back otherwise");
    return 0;
}
