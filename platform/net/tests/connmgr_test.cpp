/*
 * Tests the connection manager calls against answers chosen in advance through
 * set_connection_answer. Most tests build the same request, establish a connection, check its
 * status and release the handle, then use open_connection_count to show that nothing stayed open.
 * The chosen answer and the proxy are shared by the whole process, so each has to be put back
 * before the next test.
 */
#include "platform/core/errors.h"
#include "platform/net/connmgr.h"

#include <gtest/gtest.h>

namespace {

CONNMGR_CONNECTIONINFO internet_request()
{
    CONNMGR_CONNECTIONINFO info {};
    info.cbSize = sizeof info;
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwFlags = CONNMGR_FLAG_PROXY_HTTP | CONNMGR_FLAG_PROXY_WAP | CONNMGR_FLAG_PROXY_SOCKS4 | CONNMGR_FLAG_PROXY_SOCKS5;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.guidDestNet = IID_DestNetInternet;
    return info;
}

class ConnectionManager : public ::testing::Test {
protected:
    // The answer outlives the test that set it; without this reset a test ending on fail or
    // never_settle would pass that on to the next one.
    void TearDown() override { platform::set_connection_answer(platform::ConnectionAnswer::connect); }
};

TEST_F(ConnectionManager, AnswersAsTold)
{
    struct Case {
        platform::ConnectionAnswer answer;
        // Matters for the report_status rows; the others pass 0.
        DWORD status_given;
        HRESULT established;
        DWORD status;
    };
    const Case cases[] = {
        { platform::ConnectionAnswer::connect, 0, S_OK, CONNMGR_STATUS_CONNECTED },
        { platform::ConnectionAnswer::never_settle, 0, S_OK, CONNMGR_STATUS_WAITINGCONNECTION },
        { platform::ConnectionAnswer::report_status, CONNMGR_STATUS_DISCONNECTED, S_OK, CONNMGR_STATUS_DISCONNECTED },
        { platform::ConnectionAnswer::report_status, CONNMGR_STATUS_SUSPENDED, S_OK, CONNMGR_STATUS_SUSPENDED },
        { platform::ConnectionAnswer::fail, 0, E_FAIL, 0 },
    };
    for (const auto& c : cases) {
        platform::set_connection_answer(c.answer, c.status_given);
        auto info = internet_request();
        HANDLE connection = nullptr;
        EXPECT_EQ(ConnMgrEstablishConnection(&info, &connection), c.established);
        // A failed call must leave the handle null, so there is no status to ask for and nothing
        // to release. The 0 in the fail row's status column is therefore not compared.
        if (FAILED(c.established)) {
            EXPECT_EQ(connection, nullptr);
            continue;
        }
        // Starts at a value no row expects, so a call that returned S_OK without writing the
        // status would be caught.
        DWORD status = 0xFFFF;
        EXPECT_EQ(ConnMgrConnectionStatus(connection, &status), S_OK);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(ConnMgrReleaseConnection(connection, 10), S_OK);
    }
    // Covers the fail row too: a refused connection must not be counted as open.
    EXPECT_EQ(platform::open_connection_count(), 0u);
}

TEST_F(ConnectionManager, WaitingConnectionSettlesWhenTold)
{
    platform::set_connection_answer(platform::ConnectionAnswer::never_settle);
    auto info = internet_request();
    HANDLE connection = nullptr;
    ASSERT_EQ(ConnMgrEstablishConnection(&info, &connection), S_OK);
    EXPECT_EQ(platform::open_connection_count(), 1u);
    // Changed while the handle is already open: the same connection must go from waiting to
    // connected without being established again.
    platform::set_connection_answer(platform::ConnectionAnswer::connect);
    DWORD status = 0;
    EXPECT_EQ(ConnMgrConnectionStatus(connection, &status), S_OK);
    EXPECT_EQ(status, static_cast<DWORD>(CONNMGR_STATUS_CONNECTED));
    EXPECT_EQ(ConnMgrReleaseConnection(connection, 10), S_OK);
    // The first release ended the handle, so a second one is refused, as null is, and the count
    // stays at 0 instead of dropping twice.
    EXPECT_EQ(ConnMgrReleaseConnection(connection, 10), E_INVALIDARG);
    EXPECT_EQ(ConnMgrReleaseConnection(nullptr, 10), E_INVALIDARG);
    EXPECT_EQ(platform::open_connection_count(), 0u);
}

TEST_F(ConnectionManager, RefusesAShortRecord)
{
    auto info = internet_request();
    // Smaller than the structure, whose true size internet_request filled in; the request must be
    // refused on its size alone.
    info.cbSize = 8;
    HANDLE connection = nullptr;
    EXPECT_EQ(ConnMgrEstablishConnection(&info, &connection), E_INVALIDARG);
}

// Unlike the plain call, the synchronous one reports a status even when it fails. A time-out still
// hands back a handle, which the caller has to release, while an outright failure gives none.
TEST_F(ConnectionManager, SyncWaitsBoundedAndReportsTheStatus)
{
    struct Case {
        platform::ConnectionAnswer answer;
        DWORD status_given;
        HRESULT result;
        DWORD status;
        bool handle;
    };
    const Case cases[] = {
        { platform::ConnectionAnswer::connect, 0, S_OK, CONNMGR_STATUS_CONNECTED, true },
        { platform::ConnectionAnswer::report_status, CONNMGR_STATUS_SUSPENDED, S_OK, CONNMGR_STATUS_SUSPENDED, true },
        { platform::ConnectionAnswer::never_settle, 0, HRESULT_FROM_WIN32(ERROR_TIMEOUT), CONNMGR_STATUS_WAITINGCONNECTION, true },
        { platform::ConnectionAnswer::fail, 0, E_FAIL, CONNMGR_STATUS_CONNECTIONFAILED, false },
    };
    for (const auto& c : cases) {
        platform::set_connection_answer(c.answer, c.status_given);
        auto info = internet_request();
        HANDLE connection = nullptr;
        DWORD status = 0xFFFF;
        // The 50 is a limit in milliseconds; it keeps the never_settle row short, since that
        // connection would otherwise wait for good.
        EXPECT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 50, &status), c.result);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(connection != nullptr, c.handle);
        if (connection) {
            EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), S_OK);
        }
    }
    EXPECT_EQ(platform::open_connection_count(), 0u);
}

TEST_F(ConnectionManager, DestinationAndProxy)
{
    GUID network {};
    EXPECT_EQ(ConnMgrMapURL(u"http://example.invalid/", &network, nullptr), S_OK);
    EXPECT_TRUE(network == IID_DestNetInternet);
    auto info = internet_request();
    HANDLE connection = nullptr;
    DWORD status = 0;
    ASSERT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 1000, &status), S_OK);
    PROXY_CONFIG proxy {};
    proxy.dwType = PROXY_CONFIG_TYPE_HTTP;
    // Fails because no proxy is set yet, although the connection itself is up.
    EXPECT_EQ(ConnMgrProviderMessage(connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0, reinterpret_cast<BYTE*>(&proxy), sizeof proxy), E_FAIL);
    platform::set_connection_proxy(u"127.0.0.1:3128");
    EXPECT_EQ(ConnMgrProviderMessage(connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0, reinterpret_cast<BYTE*>(&proxy), sizeof proxy), S_OK);
    EXPECT_EQ(std::u16string(proxy.szProxyServer), u"127.0.0.1:3128");
    // The length is now 8, too short for a PROXY_CONFIG, so the call is refused even though a
    // proxy is set.
    EXPECT_EQ(ConnMgrProviderMessage(connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0, reinterpret_cast<BYTE*>(&proxy), 8), E_INVALIDARG);
    // TearDown restores only the answer, so the proxy is cleared here.
    platform::set_connection_proxy(u"");
    ConnMgrReleaseConnection(connection, 0);
}

}
