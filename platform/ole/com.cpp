/*
 * Counts COM start-ups separately for each thread and holds the thread to one model until its
 * count is back at zero.
 */
#include "platform/ole/com.h"

namespace {

thread_local int t_count = 0;
thread_local DWORD t_model = 0;

}

HRESULT CoInitializeEx(LPVOID, DWORD flags)
{
    DWORD model = flags & COINIT_APARTMENTTHREADED;
    if (t_count > 0 && model != t_model)
        return RPC_E_CHANGED_MODE;
    t_model = model;
    return t_count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_count > 0)
        --t_count;
}

namespace platform {

int com_init_count() { return t_count; }

}
