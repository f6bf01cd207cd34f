/*
 * Keeps a list of open connections and a record of hung-up names in memory, both behind one mutex.
 * set_ras_connections fills the list, RasEnumConnections copies it out with each entry's id as its
 * handle, and RasHangUp moves an entry's name from the list to the record, which take_ras_hang_ups
 * hands over.
 */
#include "platform/net/ras.h"

#include "platform/core/errors.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace platform {

namespace {

struct Open {
    std::u16string name;
    std::uintptr_t id;
};

std::mutex g_lock;
std::vector<Open> g_open;
std::vector<std::u16string> g_hung_up;
// Starts at 1 and is not reset when the list is replaced, so a handle from an earlier list matches
// no later entry.
std::uintptr_t g_next_id = 1;

}

void set_ras_connections(const std::vector<std::u16string>& entry_names)
{
    std::lock_guard guard(g_lock);
    g_open.clear();
    for (const auto& name : entry_names)
        g_open.push_back({ name.substr(0, RAS_MaxEntryName), g_next_id++ });
}

std::vector<std::u16string> take_ras_hang_ups()
{
    std::lock_guard guard(g_lock);
    return std::exchange(g_hung_up, {});
}

}

using namespace platform;

DWORD RasEnumConnections(LPRASCONN connections, LPDWORD size, LPDWORD count)
{
    if (!size || !count)
        return ERROR_INVALID_PARAMETER;
    // Checked before the size, so even a caller asking only for the size needs one record with
    // dwSize set.
    if (!connections || connections->dwSize != sizeof(RASCONN))
        return ERROR_INVALID_SIZE;
    std::lock_guard guard(g_lock);
    DWORD needed = static_cast<DWORD>(g_open.size() * sizeof(RASCONN));
    if (*size < needed) {
        *size = needed;
        *count = 0;
        return ERROR_BUFFER_TOO_SMALL;
    }
    for (size_t i = 0; i < g_open.size(); ++i) {
        connections[i].dwSize = sizeof(RASCONN);
        connections[i].hrasconn = reinterpret_cast<HRASCONN>(g_open[i].id);
        wcopy(connections[i].szEntryName, RAS_MaxEntryName + 1, g_open[i].name);
    }
    *count = static_cast<DWORD>(g_open.size());
    return 0;
}

DWORD RasHangUp(HRASCONN connection)
{
    std::lock_guard guard(g_lock);
    auto it = std::find_if(g_open.begin(), g_open.end(), [&](const Open& o) { return reinterpret_cast<HRASCONN>(o.id) == connection; });
    if (it == g_open.end())
        return ERROR_INVALID_HANDLE;
    // The name is copied first, because erasing the entry invalidates the iterator.
    g_hung_up.push_back(it->name);
    g_open.erase(it);
    return 0;
}
