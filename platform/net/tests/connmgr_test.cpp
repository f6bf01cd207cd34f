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
    void TearDown() override { platform::set_connection_answer(platform::ConnectionAnswer::connect); }
};

TEST_F(ConnectionManager, AnswersAsTold)
{
    struct Case {
        platform::ConnectionAnswer answer;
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
        if (FAILED(c.established)) {
            EXPECT_EQ(connection, nullptr);
            continue;
        }
        DWORD status = 0xFFFF;
        EXPECT_EQ(ConnMgrConnectionStatus(connection, &status), S_OK);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(ConnMgrReleaseConnection(connection, 10), S_OK);
    }
    EXPECT_EQ(platform::open_connection_count(), 0u);
}

TEST_F(ConnectionManager, WaitingConnectionSettlesWhenTold)
{
    platform::set_connection_answer(platform::ConnectionAnswer::never_settle);
    auto info = internet_request();
    HANDLE connection = nullptr;
    ASSERT_EQ(ConnMgrEstablishConnection(&info, &connection), S_OK);
    EXPECT_EQ(platform::open_connection_count(), 1u);
    platform::set_connection_answer(platform::ConnectionAnswer::connect);
    DWORD status = 0;
    EXPECT_EQ(ConnMgrConnectionStatus(connection, &status), S_OK);
    EXPECT_EQ(status, static_cast<DWORD>(CONNMGR_STATUS_CONNECTED));
    EXPECT_EQ(ConnMgrReleaseConnection(connection, 10), S_OK);
    EXPECT_EQ(ConnMgrReleaseConnection(connection, 10), E_INVALIDARG);
    EXPECT_EQ(ConnMgrReleaseConnection(nullptr, 10), E_INVALIDARG);
    EXPECT_EQ(platform::open_connection_count(), 0u);
}

TEST_F(ConnectionManager, RefusesAShortRecord)
{
    auto info = internet_request();
    info.cbSize = 8;
    HANDLE connection = nullptr;
    EXPECT_EQ(ConnMgrEstablishConnection(&info, &connection), E_INVALIDARG);
}

}
