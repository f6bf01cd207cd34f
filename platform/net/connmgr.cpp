#include "platform/net/connmgr.h"

#include "platform/core/handles.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<ConnectionAnswer> g_answer { ConnectionAnswer::connect };
std::atomic<DWORD> g_status { CONNMGR_STATUS_CONNECTED };
std::atomic<size_t> g_open { 0 };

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
    g_status = status;
    g_answer = answer;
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
