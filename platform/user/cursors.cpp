/*
 * Keeps one current cursor and one show count for the whole program and turns the pair into a
 * pointer shape for the host. SetCursor and ShowCursor each change their own half and then call
 * tell_host, which works out the shape from both. Handles are addresses of entries in a static
 * table, so they are compared but not freed.
 */
#include "platform/user/cursors.h"

#include "platform/core/errors.h"
#include "platform/host/Input.h"
#include "platform/user/layer.h"

#include <atomic>

namespace {

// The order must match g_stock, since LoadCursorW uses the index found here there, and tell_host
// picks entries 2 (32514) and 8 (32650) by position.
constexpr WORD kStockIds[] = { 32512, 32513, 32514, 32515, 32516, 32646, 32648, 32649, 32650 };

// Stock cursors are handles to fixed objects of their own.
struct StockCursor {
    WORD id;
};
StockCursor g_stock[std::size(kStockIds)] = { { 32512 }, { 32513 }, { 32514 }, { 32515 }, { 32516 }, { 32646 },
    { 32648 }, { 32649 }, { 32650 } };

std::atomic<HCURSOR> g_current { reinterpret_cast<HCURSOR>(&g_stock[0]) };
std::atomic<int> g_show_count { 0 };

void tell_host(HCURSOR cursor)
{
    auto* wait = reinterpret_cast<HCURSOR>(&g_stock[2]);
    auto* busy = reinterpret_cast<HCURSOR>(&g_stock[8]);
    host::PointerShape shape = host::PointerShape::Arrow;
    // Hiding wins over the wait shape. The count starts at 0, so one ShowCursor(FALSE) makes it -1
    // and hides the pointer until a matching TRUE.
    if (!cursor || g_show_count.load() < 0)
        shape = host::PointerShape::Hidden;
    else if (cursor == wait || cursor == busy)
        shape = host::PointerShape::Wait;
    host::set_pointer_shape(shape);
}

}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name)
{
    if (IS_INTRESOURCE(name)) {
        auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        for (size_t i = 0; i < std::size(kStockIds); ++i)
            if (kStockIds[i] == id)
                return reinterpret_cast<HCURSOR>(&g_stock[i]);
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_current.exchange(cursor);
    tell_host(cursor);
    return old;
}

HCURSOR GetCursor() { return g_current.load(); }

int ShowCursor(BOOL show)
{
    int count = show ? ++g_show_count : --g_show_count;
    tell_host(g_current.load());
    return count;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = platform::pointer_position();
    return TRUE;
}
