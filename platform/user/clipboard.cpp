/*
 * Holds one handle per format behind a mutex, for a single opening thread at a time. Reading,
 * setting and emptying the data require that the calling thread has opened the clipboard, which
 * opened_by_caller checks while its caller holds the lock; asking which formats exist does not.
 * Blocks stay with the clipboard until they are replaced or EmptyClipboard frees them; closing
 * leaves them in place.
 */
#include "platform/user/clipboard.h"

#include "platform/core/errors.h"
#include "platform/core/memory.h"
#include "platform/user/messages.h"

#include <map>
#include <mutex>

namespace {

struct Clipboard {
    std::mutex lock;
    DWORD opener { 0 };
    HWND owner { nullptr };
    std::map<UINT, HANDLE> data;
};

Clipboard& clipboard()
{
    static auto* c = new Clipboard;
    return *c;
}

bool opened_by_caller(const Clipboard& c)
{
    if (c.opener != platform::current_thread_id()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

}

BOOL OpenClipboard(HWND owner)
{
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    DWORD me = platform::current_thread_id();
    // The thread that already has it open may open it again; openings are not counted, so one
    // CloseClipboard ends them.
    if (c.opener && c.opener != me) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.opener = me;
    c.owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    if (!opened_by_caller(c))
        return FALSE;
    c.opener = 0;
    c.owner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    if (!opened_by_caller(c))
        return FALSE;
    for (auto& [format, handle] : c.data)
        LocalFree(handle);
    c.data.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    if (!opened_by_caller(c))
        return nullptr;
    // Only local blocks can be owned (and freed) by the clipboard; rendering on request is not offered.
    if (!data || !LocalLock(data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto it = c.data.find(format);
    // Setting the same handle again must not free it, or the map would keep a freed block.
    if (it != c.data.end() && it->second != data)
        LocalFree(it->second);
    c.data[format] = data;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    if (!opened_by_caller(c))
        return nullptr;
    auto it = c.data.find(format);
    if (it == c.data.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The handle stays the clipboard's, so the caller must not free it.
    return it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    return c.data.count(format) ? TRUE : FALSE;
}

int CountClipboardFormats()
{
    auto& c = clipboard();
    std::lock_guard guard(c.lock);
    return static_cast<int>(c.data.size());
}
