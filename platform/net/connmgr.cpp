/*
 * Answers connection requests from one process-wide setting instead of a state per connection, so
 * a change of the setting shows at once through handles already given out. The setters change the
 * answer, the status and the proxy under one lock, and the blocking call sleeps on the condition
 * variable until the answer stops being never_settle. Handles stand for objects that only keep the
 * open count, and the calls that take one check its kind first.
 */
#include "platform/net/connmgr.h"

#include "platform/core/errors.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/user/messages.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::atomic<ConnectionAnswer> g_answer { ConnectionAnswer::connect };
std::atomic<DWORD> g_status { CONNMGR_STATUS_CONNECTED };
std::atomic<size_t> g_open { 0 };
// Guards the proxy and pairs with g_changed. The atomics can be read without it but are written
// under it, so that a waiter cannot miss a change between its test and its sleep.
std::mutex g_lock;
std::condition_variable g_changed;
std::u16string g_proxy;

class ManagedConnection final : public KernelObject {
public:
    ManagedConnection() { ++g_open; }
    ~ManagedConnection() override { --g_open; }
};

DWORD current_status()
{
    switch (g_answer.load()) {
    case ConnectionAnswer::connect:
        return CONNMGR_STATUS_CONNECTED;
    case ConnectionAnswer::never_settle:
        return CONNMGR_STATUS_WAITINGCONNECTION;
    case ConnectionAnswer::fail:
        return CONNMGR_STATUS_CONNECTIONFAILED;
    case ConnectionAnswer::report_status:
        return g_status.load();
    }
    return CONNMGR_STATUS_UNKNOWN;
}

}

void set_connection_answer(ConnectionAnswer answer, DWORD status)
{
    {
        std::lock_guard guard(g_lock);
        // The status goes first: a reader without the lock that already sees report_status then
        // finds the status meant for it.
        g_status = status;
        g_answer = answer;
    }
    g_changed.notify_all();
}

void set_connection_proxy(const std::u16string& proxy)
{
    std::lock_guard guard(g_lock);
    g_proxy = proxy;
}

size_t open_connection_count() { return g_open.load(); }

}

using namespace platform;

HRESULT ConnMgrEstablishConnection(CONNMGR_CONNECTIONINFO* info, HANDLE* connection)
{
    if (!info || !connection || info->cbSize < sizeof(CONNMGR_CONNECTIONINFO))
        return E_INVALIDARG;
    *connection = nullptr;
    if (g_answer.load() == ConnectionAnswer::fail)
        return E_FAIL;
    *connection = register_handle(std::make_shared<ManagedConnection>());
    return S_OK;
}

namespace {

void post_status(const CONNMGR_CONNECTIONINFO& info, DWORD status)
{
    if (info.hWnd)
        PostMessageW(info.hWnd, info.uMsg, status, info.lParam);
}

}

HRESULT ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD timeout_ms, DWORD* status)
{
    if (!info || !connection || !status || info->cbSize < sizeof(CONNMGR_CONNECTIONINFO))
        return E_INVALIDARG;
    *connection = nullptr;
    if (g_answer.load() == ConnectionAnswer::fail) {
        *status = CONNMGR_STATUS_CONNECTIONFAILED;
        post_status(*info, *status);
        return E_FAIL;
    }
    *connection = register_handle(std::make_shared<ManagedConnection>());
    std::unique_lock lock(g_lock);
    if (g_answer.load() == ConnectionAnswer::never_settle)
        post_status(*info, CONNMGR_STATUS_WAITINGCONNECTION);
    // The lock is held from the test above into the wait, so the waiting status has been posted
    // whenever this wait really blocks.
    bool settled = host::wait_on_clock(lock, g_changed, timeout_ms, [] { return g_answer.load() != ConnectionAnswer::never_settle; });
    *status = current_status();
    lock.unlock();
    // A time-out posts nothing more, and the handle stays open for the caller to release.
    if (!settled)
        return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    // A switch to fail during the wait also ends here: S_OK, with the failure told by the status
    // alone.
    post_status(*info, *status);
    return S_OK;
}

HRESULT ConnMgrMapURL(LPCWSTR url, GUID* network, DWORD* index)
{
    if (!url || !network)
        return E_INVALIDARG;
    *network = IID_DestNetInternet;
    if (index)
        *index = 0;
    return S_OK;
}

HRESULT ConnMgrProviderMessage(HANDLE connection, const GUID* provider, DWORD*, DWORD, DWORD, BYTE* data, ULONG size)
{
    if (!handle_cast<ManagedConnection>(connection) || !provider || !(*provider == IID_ConnPrv_IProxyExtension) || !data
        || size < sizeof(PROXY_CONFIG))
        return E_INVALIDARG;
    // Works on a local copy, since the caller's bytes need not be aligned for the record. Only
    // dwType is read from it.
    PROXY_CONFIG config;
    std::memcpy(&config, data, sizeof config);
    std::lock_guard guard(g_lock);
    if (g_proxy.empty() || config.dwType != PROXY_CONFIG_TYPE_HTTP)
        return E_FAIL;
    config.dwEnable = TRUE;
    wcopy(config.szProxyServer, MAX_PATH, g_proxy);
    // Empties the remaining strings, so that nothing the caller left in the record passes for an
    // answer.
    config.szUsername[0] = config.szPassword[0] = config.szProxyOverride[0] = config.szExtraInfo[0] = 0;
    std::memcpy(data, &config, sizeof config);
    return S_OK;
}

HRESULT ConnMgrConnectionStatus(HANDLE connection, DWORD* status)
{
    if (!status || !handle_cast<ManagedConnection>(connection))
        return E_INVALIDARG;
    *status = current_status();
    return S_OK;
}

HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache)
{
    if (!handle_cast<ManagedConnection>(connection))
        return E_INVALIDARG;
    close_handle(connection);
    return S_OK;
}
