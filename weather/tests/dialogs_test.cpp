// The dialogs of the download, About and Help, run modally as the program runs
// them: headless, answered from inside their loops.
#include "WeatherTestSupport.h"

#include "platform/commctrl/commctrl.h"
#include "platform/core/wtext.h"
#include "platform/net/connmgr.h"
#include "platform/shell/launch.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/LoopbackServer.h"
#include "platform/testkit/UiTest.h"
#include "platform/user/controls/dialogs.h"
#include "weather/DlgAbout.h"
#include "weather/DlgDownload.h"
#include "weather/DlgHelp.h"
#include "weather/Resources.h"
#include "weather/ServiceHost.h"

#include <fstream>
#include <functional>
#include <thread>

namespace {

// Runs real modal dialogs: each test fills in a dialog object, hands WhileUp a callback that gets
// the window while DoModal is in its loop, and checks what the callback kept once DoModal has
// returned. The callback must bring about the dialog's end, by a tap or through another thread,
// unless the download ends it. The connection answer and the service host are shared between
// tests, so TearDown puts both back.
class DialogsTest : public WeatherTest {
protected:
    void SetUp() override
    {
        WeatherTest::SetUp();
        InitCommonControls();
        RegisterResources();
        // Forgets pages opened earlier, so that a test can count its own launches exactly.
        platform::clear_launch_requests();
    }
    void TearDown() override
    {
        platform::set_connection_answer(platform::ConnectionAnswer::connect);
        SetServiceHost(k_defaultServiceHost);
        WeatherTest::TearDown();
    }
    // Cancel tapped once the service has the request. The dialog's loop must go on
    // meanwhile: the tap comes from another thread; asked tells whether the request came.
    static std::thread CancelOnceAsked(const Service& service, HWND dialog, bool& asked)
    {
        // Holds service and asked by reference, so the caller must join the thread before either
        // goes out of scope, and before it reads asked, which is a plain bool.
        return std::thread([&service, &asked, dialog] {
            asked = testkit::eventually([&] { return service.requests() == 1; });
            // Posted even if the request never came: the modal loop still ends, and the test fails
            // on asked instead of hanging.
            PostMessageW(dialog, WM_COMMAND, MAKELONG(IDC_DOWNLOAD_CANCEL, BN_CLICKED), 0);
        });
    }
};

TEST_F(DialogsTest, HelpShowsItsStringAndOkEndsIt)
{
    // The cast gives both ids the type UINT, which the braced list needs to have one element type.
    for (UINT id : { UINT(IDS_HELP_NEW_STATION), 999u }) {
        CString seen;
        WhileUp up([&](HWND dialog) {
            seen = ItemText(dialog, IDC_HELP_TEXT);
            // A bare IDOK has a high word of 0, which is BN_CLICKED, so it arrives as a click on
            // OK.
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        CDlgHelp help(id);
        EXPECT_EQ(help.DoModal(), IDOK);
        CString expected;
        expected.LoadString(id);
        EXPECT_EQ(seen.str(), expected.str()) << id;
    }
}

TEST_F(DialogsTest, AboutOpensTheHomePageTwiceAndStays)
{
    bool stayed = false;
    CString name, terms;
    WhileUp up([&](HWND dialog) {
        name = ItemText(dialog, IDC_TITLE);
        terms = ItemText(dialog, IDC_ABOUT_TERMS);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); // the "Skyvane" soft key
        SendMessageW(dialog, WM_COMMAND, MAKELONG(IDC_ABOUT_LOGO, BN_CLICKED), 0);
        // Taken after both taps and before OK, so it shows that neither IDCANCEL nor the logo
        // closed the dialog.
        stayed = IsWindow(dialog) && IsWindowVisible(dialog);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    CDlgAbout about;
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(name.str(), u"This is Nubaro 1.00");
    EXPECT_EQ(terms.Left(28).str(), u"Terms and conditions of sale");
    auto requests = platform::launch_requests();
    // One launch from the soft key and one from the logo; both must ask for the same page.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.file, u":MSPIE");
        EXPECT_EQ(r.verb, u"open");
        EXPECT_EQ(r.parameters, ServiceUrl(u"/").str());
    }
}

TEST_F(DialogsTest, DownloadRunsItsWorkerAndTheWorkerEndsTheDialog)
{
    Service service;
    CDlgDownload d;
    d.m_nKind = k_nRequestDaily;
    d.m_strQuery = u"NBRT0001";
    d.m_strTitle = u"Download";
    d.m_strMessage = u"Search daily forecasts for Lumenport";
    CString title, message;
    WhileUp up([&](HWND dialog) {
        WCHAR buffer[64] = {};
        GetWindowTextW(dialog, buffer, 64);
        title = buffer;
        message = ItemText(dialog, IDC_MESSAGE);
        // A second start while the worker runs is not taken.
        SendMessageW(dialog, WM_RESTART_DOWNLOAD, 0, 0);
    });
    // Nobody taps here: DoModal can return 1 because the worker finished.
    EXPECT_EQ(d.DoModal(), 1);
    EXPECT_EQ(title.str(), u"Download");
    EXPECT_EQ(message.str(), u"Search daily forecasts for Lumenport");
    // Still one request, although the callback asked for a restart.
    EXPECT_EQ(service.requests(), 1u);
    EXPECT_EQ(d.m_strStatus.Left(6).str(), u"Done (");
    EXPECT_EQ(g_weatherData.m_daily.m_entries.GetCount(), 10);
    EXPECT_EQ(GetFile(g_weatherData.DailyFile(u"NBRT0001")), service.response(0));
}

TEST_F(DialogsTest, OneDownloadAtATime)
{
    Service service;
    // A stalled answer keeps the outer worker busy while the inner dialog is tried.
    service.set_mode("stall");
    CDlgDownload outer;
    outer.m_nKind = k_nRequestDaily;
    outer.m_strQuery = u"NBRT0001";
    INT_PTR inner_result = 0;
    bool running_inside = false, asked = false;
    std::thread tapper;
    WhileUp up([&](HWND dialog) {
        running_inside = CDlgDownload::IsRunning();
        // A second download started from under this one is refused at once, and asks nothing.
        CDlgDownload inner;
        inner.m_nKind = k_nRequestHourly;
        inner.m_strQuery = u"NBRT0001";
        inner_result = inner.DoModal();
        // Started after the inner dialog has returned, so the cancel can't end the outer download
        // before the refusal is seen.
        tapper = CancelOnceAsked(service, dialog, asked);
    });
    EXPECT_EQ(outer.DoModal(), 2);
    // If the callback never ran there is no thread, and join would throw.
    ASSERT_TRUE(tapper.joinable());
    tapper.join();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(running_inside);
    EXPECT_EQ(inner_result, 2);
    // Must be false again after a cancel, or the next download would be refused.
    EXPECT_FALSE(CDlgDownload::IsRunning());
    EXPECT_EQ(service.requests(), 1u);
}

TEST_F(DialogsTest, CancelAndAConnectionThatStaysSuspended)
{
    Service service;
    service.set_mode("stall");
    {
        CDlgDownload d;
        d.m_nKind = k_nRequestHourly;
        d.m_strQuery = u"NBRT0002";
        std::thread tapper;
        bool asked = false;
        WhileUp up([&](HWND dialog) { tapper = CancelOnceAsked(service, dialog, asked); });
        EXPECT_EQ(d.DoModal(), 2);
        tapper.join();
        EXPECT_TRUE(asked);
    }
    // The service answers normally again, so the second failure can come from the connection
    // alone.
    service.set_mode("ok");
    platform::set_connection_answer(platform::ConnectionAnswer::report_status, CONNMGR_STATUS_SUSPENDED);
    CDlgDownload d;
    d.m_nKind = k_nRequestHourly;
    d.m_strQuery = u"NBRT0002";
    EXPECT_EQ(d.DoModal(), 2);
    EXPECT_EQ(d.m_strStatus.str(), u"Connection is up but suspended");
    // Both attempts asked for this station, so neither the cancelled one nor the suspended one
    // left a file.
    EXPECT_FALSE(g_weatherData.HasHourlyFile(u"NBRT0002"));
}

}
