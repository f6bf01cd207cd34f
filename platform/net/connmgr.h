// The connection manager: brings up the device's network connection for a
// destination network. The stand-in has the host's network at hand and connects at
// once; tests can make it fail, never settle, or report a status of their choice.
#pragma once

#include "platform/core/types.h"

#include <string>

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// The Internet destination network.
inline constexpr GUID IID_DestNetInternet { 0x436EF144, 0xB4FB, 0x4863, { 0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72 } };

struct CONNMGR_CONNECTIONINFO {
    DWORD cbSize;
    DWORD dwParams;
    DWORD dwFlags;
    DWORD dwPriority;
    BOOL bExclusive;
    BOOL bDisabled;
    GUID guidDestNet;
    HWND hWnd;
    UINT uMsg;
    LPARAM lParam;
    ULONG ulMaxCost;
    ULONG ulMinRcvBw;
    ULONG ulMaxConnLatency;
};

#define CONNMGR_PARAM_GUIDDESTNET 0x1
#define CONNMGR_FLAG_PROXY_HTTP 0x1
#define CONNMGR_FLAG_PROXY_WAP 0x2
#define CONNMGR_FLAG_PROXY_SOCKS4 0x4
#define CONNMGR_FLAG_PROXY_SOCKS5 0x8
#define CONNMGR_PRIORITY_USERINTERACTIVE 0x8000

#define CONNMGR_STATUS_UNKNOWN 0x00
#define CONNMGR_STATUS_CONNECTED 0x10
#define CONNMGR_STATUS_SUSPENDED 0x11
#define CONNMGR_STATUS_DISCONNECTED 0x20
#define CONNMGR_STATUS_CONNECTIONFAILED 0x21
#define CONNMGR_STATUS_CONNECTIONCANCELED 0x22
#define CONNMGR_STATUS_CONNECTIONDISABLED 0x23
#define CONNMGR_STATUS_NOPATHTODESTINATION 0x24
#define CONNMGR_STATUS_WAITINGFORPATH 0x25
#define CONNMGR_STATUS_WAITINGFORPHONE 0x26
#define CONNMGR_STATUS_PHONEOFF 0x27
#define CONNMGR_STATUS_EXCLUSIVECONFLICT 0x28
#define CONNMGR_STATUS_NORESOURCES 0x29
#define CONNMGR_STATUS_CONNECTIONLINKFAILED 0x2A
#define CONNMGR_STATUS_AUTHENTICATIONFAILED 0x2B
#define CONNMGR_STATUS_WAITINGCONNECTION 0x40
#define CONNMGR_STATUS_WAITINGFORRESOURCE 0x41
#define CONNMGR_STATUS_WAITINGFORNETWORK 0x42
#define CONNMGR_STATUS_WAITINGDISCONNECTION 0x80
#define CONNMGR_STATUS_WAITINGCONNECTIONABORT 0x81

// Asks for a connection; its status is then polled. Fails for a missing or short record.
// With a window in the record, each status the connection reaches is posted to it
// as the record's message (status in the first parameter, the record's lParam in the second).
HRESULT ConnMgrEstablishConnection(CONNMGR_CONNECTIONINFO* info, HANDLE* connection);
HRESULT ConnMgrConnectionStatus(HANDLE connection, DWORD* status);
// cache is how long (seconds) the link may stay up for others; the stand-in has nothing to keep.
HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache);

// Waits (on the one clock) until the connection is up or has failed, at most
// timeout_ms. S_OK with the status reached; E_FAIL when the request itself
// fails (status CONNECTIONFAILED); HRESULT_FROM_WIN32(ERROR_TIMEOUT) when it
// has not settled in time (status WAITINGCONNECTION). A connection handle is
// given in every case but the failed request.
HRESULT ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD timeout_ms, DWORD* status);
// The destination network of an address: the Internet for every address.
HRESULT ConnMgrMapURL(LPCWSTR url, GUID* network, DWORD* index);

// The proxy of a connection (ConnMgrProviderMessage with IID_ConnPrv_IProxyExtension).
inline constexpr GUID IID_ConnPrv_IProxyExtension { 0xAF96B0BD, 0xA481, 0x482C, { 0xA0, 0x94, 0xA8, 0x44, 0x87, 0x67, 0xA0, 0xC0 } };
#define CONNMGR_MAX_DESC 128
#define PROXY_CONFIG_TYPE_HTTP CONNMGR_FLAG_PROXY_HTTP
struct PROXY_CONFIG {
    DWORD dwType;
    BOOL dwEnable;
    WCHAR szProxyServer[MAX_PATH];
    WCHAR szUsername[CONNMGR_MAX_DESC];
    WCHAR szPassword[CONNMGR_MAX_DESC];
    WCHAR szProxyOverride[MAX_PATH];
    WCHAR szExtraInfo[MAX_PATH];
};
// Fills the record when the connection has a proxy of the record's type; E_FAIL when it has none.
HRESULT ConnMgrProviderMessage(HANDLE connection, const GUID* provider, DWORD* index, DWORD message, DWORD flags,
    BYTE* data, ULONG size);

#define HRESULT_FROM_WIN32(e) ((HRESULT)(e) <= 0 ? (HRESULT)(e) : (HRESULT)(((e) & 0x0000FFFF) | 0x80070000))

namespace platform {

// What the stand-in answers, for the connections already asked for and those to come.
enum class ConnectionAnswer {
    connect,      // connected at once (the default)
    fail,         // ConnMgrEstablishConnection itself fails
    never_settle, // stays "waiting for the connection" until told otherwise
    report_status // reports the status given
};

void set_connection_answer(ConnectionAnswer answer, DWORD status = CONNMGR_STATUS_CONNECTED);
size_t open_connection_count();
// The HTTP proxy ("host:port") that connections report; empty (the default) for none.
void set_connection_proxy(const std::u16string& proxy);

}
