// The download against the fixture service on 127.0.0.1: what is asked, what
// is kept, what is read; and every way it can fail, each leaving the stored
// file as it was.
#include "WeatherTestSupport.h"

#include "platform/core/handles.h"
#include "platform/core/sync.h"
#include "platform/core/wtext.h"
#include "platform/net/connmgr.h"
#include "platform/net/ras.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/LoopbackServer.h"
#include "weather/DlgDownload.h"
#include "weather/ForecastAge.h"
#include "weather/Resources.h"
#include "weather/ServiceHost.h"

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs the download's worker function directly, without showing a dialog, and compares its result
// with what the fixture service sent. A result of 1 means that the answer was stored and read, 2
// that it failed or was cancelled. Tests of failure first store a good answer, take a copy with
// Before, provoke the failure and let ExpectKept compare files and loaded forecasts. Forecasts
// live in the shared g_weatherData, so the order of downloads within a test matters.
class DownloadTest : public WeatherTest {
protected:
    void TearDown() override
    {
        // The answer is shared between tests; a test that leaves one failing or suspended would
        // break the downloads of the next.
        platform::set_connection_answer(platform::ConnectionAnswer::connect);
        WeatherTest::TearDown();
    }
    // The forecasts a station had before a download, and the files that keep them.
    struct Kept {
        // Both the bytes on disk and the loaded forecasts are held, because a failed download
        // could spoil one and leave the other.
        std::string daily_file, hourly_file;
        CString location;
        int days, hours;
    };

    // Call this after the good downloads. The files are those of id, but the location and the
    // counts come from whatever forecast is loaded at the moment.
    static Kept Before(const CString& id)
    {
        // The values are matched to the fields of Kept by position, so a new field must be added
        // at the same place in both.
        return { GetFile(g_weatherData.DailyFile(id)), GetFile(g_weatherData.HourlyFile(id)),
            g_weatherData.m_daily.m_strLocation, g_weatherData.m_daily.EntryCount(), g_weatherData.m_hourly.EntryCount() };
    }

    static void ExpectKept(const Kept& kept, const CString& id, const std::string& what)
    {
        EXPECT_EQ(GetFile(g_weatherData.DailyFile(id)), kept.daily_file) << what;
        EXPECT_EQ(GetFile(g_weatherData.HourlyFile(id)), kept.hourly_file) << what;
        // A leftover .part file beside the stored one counts as a failure, even if the stored file
        // itself is unchanged.
        EXPECT_FALSE(Exists(g_weatherData.DailyFile(id) + u".part")) << what;
        EXPECT_FALSE(Exists(g_weatherData.HourlyFile(id) + u".part")) << what;
        EXPECT_EQ(g_weatherData.m_daily.m_strLocation.str(), kept.location.str()) << what;
        EXPECT_EQ(g_weatherData.m_daily.EntryCount(), kept.days) << what;
        EXPECT_EQ(g_weatherData.m_hourly.EntryCount(), kept.hours) << what;
    }

    // The worker's whole run, on this thread: there is no window to report to.
    static int Download(int kind, const CString& query, CDlgDownload* dialog = nullptr)
    {
        // Stands in when the caller needs no access to the dialog. A test that sets the abort
        // event or listens to the steps passes its own.
        CDlgDownload own;
        CDlgDownload& d = dialog ? *dialog : own;
        d.m_nKind = kind;
        d.m_strQuery = query;
        // Returns when the run is over, so a test that must act during the run uses m_onStep or
        // puts this call on another thread.
        return d.RunDownload();
    }
};

TEST_F(DownloadTest, EachKindIsAskedKeptAndRead)
{
    Service service;
    ASSERT_TRUE(service.running());
    // Counted once the service is up, so that its own handles don't look like a leak at the end.
    size_t handles = platform::open_handle_count();

    EXPECT_EQ(Download(k_nRequestSearch, u"lumen"), 1);
    EXPECT_EQ(Download(k_nRequestSearch, u"\u00c9loi"), 1);
    EXPECT_EQ(Download(k_nRequestDaily, u"NBRT0002"), 1);
    EXPECT_EQ(Download(k_nRequestHourly, u"NBRT0003"), 1);
    // The order matters beyond this check: line n here belongs to service.response(n) below. The
    // second search shows that the text goes out as UTF-8 with percent signs: U+00C9 becomes the
    // bytes C3 89, hence %C3%89.
    const std::vector<std::string> expected = {
        "GET /search/search?where=lumen HTTP/1.1",
        "GET /search/search?where=%C3%89loi HTTP/1.1",
        "GET /weather/local/NBRT0002?dayf=10 HTTP/1.1",
        "GET /weather/local/NBRT0003?hbhf=72 HTTP/1.1",
    };
    EXPECT_EQ(service.request_lines(), expected);
    // Kept byte for byte as they were sent.
    EXPECT_EQ(GetFile(g_weatherData.m_szSearchFile), service.response(1));
    EXPECT_EQ(GetFile(g_weatherData.DailyFile(u"NBRT0002")), service.response(2));
    EXPECT_EQ(GetFile(g_weatherData.HourlyFile(u"NBRT0003")), service.response(3));
    EXPECT_FALSE(Exists(g_weatherData.DailyFile(u"NBRT0002") + u".part"));

    // One result, from the second search: the new list has replaced that of "lumen", just as the
    // search file holds response 1 and not response 0.
    ASSERT_EQ(g_weatherData.m_searchResults.GetCount(), 1);
    EXPECT_EQ(g_weatherData.m_searchResults.GetAt(0)->m_strId.str(), u"NBRT0003");
    EXPECT_EQ(g_weatherData.m_searchResults.GetAt(0)->m_strName.str(), u"Saint-\u00c9loi-des-Pr\u00e9s");

    const CDailyForecast& daily = g_weatherData.m_daily;
    EXPECT_EQ(daily.m_strLocation.str(), u"Harrow Vale");
    EXPECT_EQ(daily.m_nZone, 1);
    ASSERT_EQ(daily.m_entries.GetCount(), 10);
    // DBL_MIN marks a missing temperature and INT_MIN a missing whole number. DBL_MIN is a tiny
    // positive number, not the lowest double, so test for it by equality and not by a comparison
    // of size.
    EXPECT_EQ(daily.FindDay(0)->m_dHigh, DBL_MIN); // today's high is no more
    EXPECT_NE(daily.FindDay(1)->m_dHigh, DBL_MIN);
    EXPECT_EQ(daily.FindDay(9)->m_part[1].m_nPrecip, INT_MIN);
    EXPECT_EQ(daily.m_dtUpdated.GetStatus(), COleDateTime::valid);
    COleDateTime there;
    std::u16string age = FormatForecastAge(daily.m_dtUpdated, daily.m_nZone, there).str();
    // The age is measured against the running clock, so the minute may turn between the answer and
    // this line; both texts are right.
    EXPECT_TRUE(age == u"25 m old" || age == u"26 m old") << testing::PrintToString(age);

    const CHourlyForecast& hourly = g_weatherData.m_hourly;
    EXPECT_EQ(hourly.m_strLocation.str(), u"Saint-\u00c9loi-des-Pr\u00e9s");
    ASSERT_EQ(hourly.m_entries.GetCount(), 72);
    // Hours are counted from 1, while the days above are counted from 0.
    for (int h = 1; h <= 72; ++h)
        ASSERT_NE(hourly.FindHour(h), nullptr) << h;
    // Four downloads must leave neither a handle nor a connection open.
    EXPECT_EQ(platform::open_handle_count(), handles);
    EXPECT_EQ(platform::open_connection_count(), 0u);
}

TEST_F(DownloadTest, EveryFailureGivesTwoAndKeepsTheStoredFile)
{
    Service service;
    ASSERT_TRUE(service.running());
    // Gives the failures something to destroy: without a stored file, "kept" would prove nothing.
    ASSERT_EQ(Download(k_nRequestDaily, u"NBRT0001"), 1);
    const CString stored = g_weatherData.DailyFile(u"NBRT0001");
    const std::string good = GetFile(stored);
    ASSERT_FALSE(good.empty());
    size_t handles = platform::open_handle_count();

    struct Case {
        const char* what;
        // A std::function, because each lambda in the table has a type of its own.
        std::function<void()> arrange;
        const char16_t* id;
    };
    // Finds a port on which nobody listens, for the refused connection.
    int dead_port = 0;
    {
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The address was zeroed, so the port asked for is 0 and the system picks a free one;
        // getsockname then tells which.
        bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
        getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
        dead_port = ntohs(a.sin_port);
        // Once the socket is closed nothing answers on that port, and a connection to it is
        // refused at once.
        close(probe);
    }
    // The fixture's address, needed again after the case that points the host at the dead port.
    CString live_host = GetServiceHost();
    const Case cases[] = {
        { "404 with an HTML body", [&] { service.set_mode("404"); }, u"NBRT0001" },
        { "a body short of its length", [&] { service.set_mode("short"); }, u"NBRT0001" },
        { "a body that is no XML", [&] { service.set_mode("nonxml"); }, u"NBRT0001" },
        { "an unknown station's error answer", [&] { service.set_mode("ok"); }, u"NBRT0009" },
        { "connection refused", [&] { SetServiceHost(CString(platform::from_host_utf8("127.0.0.1:" + std::to_string(dead_port)))); }, u"NBRT0001" },
        { "no connection", [&] { platform::set_connection_answer(platform::ConnectionAnswer::fail); }, u"NBRT0001" },
        { "a connection that is only suspended",
            [&] { platform::set_connection_answer(platform::ConnectionAnswer::report_status, CONNMGR_STATUS_SUSPENDED); }, u"NBRT0001" },
        { "an id that leaves the folder", [&] { service.set_mode("ok"); }, u"..\\NBRT0001" },
    };
    for (const auto& c : cases) {
        c.arrange();
        // The unknown station's file is the stored one of NBRT0001 too, so that "kept" means something.
        PutFile(g_weatherData.DailyFile(u"NBRT0009"), good);
        EXPECT_EQ(Download(k_nRequestDaily, c.id), 2) << c.what;
        EXPECT_EQ(GetFile(stored), good) << c.what;
        EXPECT_EQ(GetFile(g_weatherData.DailyFile(u"NBRT0009")), good) << c.what;
        EXPECT_FALSE(Exists(stored + u".part")) << c.what;
        // Everything a case can change is put back, so that the next one fails for its own reason
        // and not for this one's.
        SetServiceHost(live_host);
        platform::set_connection_answer(platform::ConnectionAnswer::connect);
        service.set_mode("ok");
    }
    // Covers all eight failures at once: wherever a download gave up, it closed what it had
    // opened.
    EXPECT_EQ(platform::open_handle_count(), handles);
    EXPECT_EQ(platform::open_connection_count(), 0u);
}

TEST_F(DownloadTest, CancelWhileTheServerStallsAndBeforeTheHandleComes)
{
    Service service;
    ASSERT_TRUE(service.running());
    // No forecast at all, just bytes that are easy to recognise if they survive.
    PutFile(g_weatherData.DailyFile(u"NBRT0001"), "old");
    size_t handles = platform::open_handle_count();

    service.set_mode("stall");
    {
    // The braces end both dialogs before the handles are counted again; each has an abort event of
    // its own.
    CDlgDownload stalled;
    // The future is declared after the dialog and so is destroyed first. The destructor of a
    // std::async future waits for its thread, so the worker can't outlive the dialog it uses.
    auto result = std::async(std::launch::async, [&] { return Download(k_nRequestDaily, u"NBRT0001", &stalled); });
    // Waits until the request has reached the service, so that the cancel meets a download that is
    // waiting for its answer and not one that is still connecting.
    ASSERT_TRUE(testkit::eventually([&] { return service.request_lines().size() == 1; }));
    SetEvent(stalled.m_hEventAbort);
    // The stalled service sends no answer to wake the worker, so the event must end the wait. The
    // limit turns a missed cancel into a failed check.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(result.get(), 2);
    EXPECT_EQ(GetFile(g_weatherData.DailyFile(u"NBRT0001")), "old");

    // Cancelled before anything started: the request handle still arrives, and is closed.
    service.set_mode("ok");
    CDlgDownload early;
    // Set before the run begins: the worker must notice an event that is already signalled and
    // must not reset it at the start.
    SetEvent(early.m_hEventAbort);
    EXPECT_EQ(Download(k_nRequestDaily, u"NBRT0001", &early), 2);
    EXPECT_EQ(GetFile(g_weatherData.DailyFile(u"NBRT0001")), "old");
    }
    EXPECT_EQ(platform::open_handle_count(), handles);
}

TEST_F(DownloadTest, AnAnswerWithoutLengthRunsToTheEnd)
{
    Service service;
    ASSERT_TRUE(service.running());
    service.set_mode("nolength");
    EXPECT_EQ(Download(k_nRequestHourly, u"NBRT0004"), 1);
    // With no length to count against, the comparison with what was sent is what shows that
    // nothing was cut off.
    EXPECT_EQ(GetFile(g_weatherData.HourlyFile(u"NBRT0004")), service.response(0));
    EXPECT_EQ(g_weatherData.m_hourly.m_entries.GetCount(), 72);
}

TEST_F(DownloadTest, AnswersOfTheWrongKindAreRefusedAndTheStoredFilesStay)
{
    Service service;
    ASSERT_EQ(Download(k_nRequestDaily, u"NBRT0002"), 1);
    ASSERT_EQ(Download(k_nRequestHourly, u"NBRT0002"), 1);
    ASSERT_EQ(Download(k_nRequestSearch, u"harrow"), 1);
    const Kept kept = Before(u"NBRT0002");
    const std::string search = GetFile(g_weatherData.m_szSearchFile);
    // The three good downloads above were responses 0 to 2. Each mode adds a daily, an hourly and
    // a search answer, so "wrongkind" gives 3, 4 and 5 and "bare" gives 6, 7 and 8; the checks
    // after the loop rely on these numbers.
    for (const char* mode : { "wrongkind", "bare" }) {
        service.set_mode(mode);
        for (int kind : { k_nRequestDaily, k_nRequestHourly })
            EXPECT_EQ(Download(kind, u"NBRT0002"), 2) << mode << " " << kind;
        EXPECT_EQ(Download(k_nRequestSearch, u"harrow"), 2) << mode;
        ExpectKept(kept, u"NBRT0002", mode);
        // ExpectKept doesn't cover searches, so their file and loaded list are checked here.
        EXPECT_EQ(GetFile(g_weatherData.m_szSearchFile), search) << mode;
        ASSERT_EQ(g_weatherData.m_searchResults.GetCount(), 1) << mode;
        EXPECT_EQ(g_weatherData.m_searchResults.GetAt(0)->m_strId.str(), u"NBRT0002");
    }
    // What was sent was what the test meant: the other kind, and the bare root.
    EXPECT_NE(service.response(3).find("<hbhf>"), std::string::npos);
    // The hourly request of "wrongkind" was answered with days, as the daily one before it was
    // with hours.
    EXPECT_NE(service.response(4).find("<dayf>"), std::string::npos);
    EXPECT_NE(service.response(6).find("<weather/>"), std::string::npos);
}

TEST_F(DownloadTest, AnswersOfTwentyThousandEntriesAreKeptWholeAndReadAsFarAsTheViewerShows)
{
    Service service;
    service.set_mode("many 20000");
    ASSERT_EQ(Download(k_nRequestDaily, u"NBRT0001"), 1);
    ASSERT_EQ(Download(k_nRequestHourly, u"NBRT0001"), 1);
    ASSERT_EQ(Download(k_nRequestSearch, u"lumen"), 1);
    // The file holds the whole answer even though the loaded forecast stops at k_nMaxDays: the
    // limit applies to reading, not to storing.
    EXPECT_EQ(GetFile(g_weatherData.DailyFile(u"NBRT0001")), service.response(0));
    EXPECT_EQ(GetFile(g_weatherData.HourlyFile(u"NBRT0001")), service.response(1));
    EXPECT_GT(service.response(0).size(), 7000000u);
    // The first days and hours, in order: what the graphs show, with room.
    ASSERT_EQ(g_weatherData.m_daily.EntryCount(), k_nMaxDays);
    // Hours start at 1 and list positions at 0, hence GetAt(h - 1) below.
    ASSERT_EQ(g_weatherData.m_hourly.EntryCount(), k_nMaxHours);
    for (int i = 0; i < k_nMaxDays; ++i)
        EXPECT_EQ(g_weatherData.m_daily.m_entries.GetAt(i)->m_nDay, i);
    for (int h = 1; h <= k_nMaxHours; ++h)
        EXPECT_EQ(g_weatherData.m_hourly.m_entries.GetAt(h - 1)->m_nHour, h);
    // A search lists every place it found.
    ASSERT_EQ(g_weatherData.m_searchResults.GetCount(), 20000);
    // The last position carries the last number, so the list wasn't cut short or shifted.
    EXPECT_EQ(g_weatherData.m_searchResults.GetAt(19999)->m_strId.str(), u"NBMX19999");
}

TEST_F(DownloadTest, AnAnswerLargerThanTheViewerTakesStopsFailsAndLeavesNothing)
{
    Service service;
    ASSERT_EQ(Download(k_nRequestDaily, u"NBRT0003"), 1);
    const Kept kept = Before(u"NBRT0003");
    struct Case {
        std::string mode;
        bool reads; // whether any of the body is read
    };
    // The smallest size that must be refused.
    const long long over = CDlgDownload::k_nMaxAnswerBytes + 1;
    const Case cases[] = {
        { "huge 300000000", true },                     // no length: read until it runs past the bound
        { "huge " + std::to_string(over), true },        // one byte past it
        { "hugelength 300000000", false },              // a length past the bound: nothing is read at all
        { "hugelength " + std::to_string(over), false },
    };
    for (const Case& c : cases) {
        service.set_mode(c.mode);
        CDlgDownload d;
        bool read = false;
        // Called from within Download on this thread, so the flag needs no lock. It tells the two
        // refusals apart: an announced length that is too large ends the run before the reading
        // step, while an unannounced one is noticed only during it.
        d.m_onStep = [&](CDlgDownload::Step step) {
            if (step == CDlgDownload::Step::reading)
                read = true;
        };
        EXPECT_EQ(Download(k_nRequestDaily, u"NBRT0003", &d), 2) << c.mode;
        EXPECT_EQ(read, c.reads) << c.mode;
        ExpectKept(kept, u"NBRT0003", c.mode);
    }
    // Exactly the bound is taken (it is an answer, broken or not, of that size): it fails only as XML.
    service.set_mode("huge " + std::to_string(CDlgDownload::k_nMaxAnswerBytes));
    CDlgDownload d;
    bool checked = false;
    // Reaching the checking step shows that the size was accepted. The result is still 2, so that
    // number alone couldn't tell this case from one byte more.
    d.m_onStep = [&](CDlgDownload::Step step) { checked = checked || step == CDlgDownload::Step::checking; };
    EXPECT_EQ(Download(k_nRequestDaily, u"NBRT0003", &d), 2);
    EXPECT_TRUE(checked);
    ExpectKept(kept, u"NBRT0003", "the bound itself");
}

TEST_F(DownloadTest, CancelWhileReadingOrCheckingKeepsEverythingAsItWas)
{
    Service service;
    ASSERT_EQ(Download(k_nRequestDaily, u"NBRT0004"), 1);
    ASSERT_EQ(Download(k_nRequestHourly, u"NBRT0004"), 1);
    const Kept kept = Before(u"NBRT0004");
    service.set_mode("many 20000");
    // Two steps and two kinds make four cancelled runs, each compared with the same copy taken
    // before.
    for (auto at : { CDlgDownload::Step::reading, CDlgDownload::Step::checking }) {
        for (int kind : { k_nRequestDaily, k_nRequestHourly }) {
            CDlgDownload d;
            std::vector<CDlgDownload::Step> steps;
            // Cancels from inside the run, at an exact step, which a tap from another thread
            // couldn't time.
            d.m_onStep = [&](CDlgDownload::Step step) {
                steps.push_back(step);
                if (step == at)
                    SetEvent(d.m_hEventAbort);
            };
            EXPECT_EQ(Download(kind, u"NBRT0004", &d), 2);
            // Had the worker gone on after the event, a later step would be last in the list.
            EXPECT_EQ(steps.back(), at) << "no step after the cancel";
            ExpectKept(kept, u"NBRT0004", "cancelled");
        }
    }
    // Too late once storing has begun: the answer is stored whole.
    CDlgDownload d;
    // The opposite of the loop above: at the storing step the event no longer counts, so that a
    // file isn't left half replaced. The result is 1 and the new forecast is loaded.
    d.m_onStep = [&](CDlgDownload::Step step) {
        if (step == CDlgDownload::Step::storing)
            SetEvent(d.m_hEventAbort);
    };
    EXPECT_EQ(Download(k_nRequestDaily, u"NBRT0004", &d), 1);
    EXPECT_EQ(g_weatherData.m_daily.EntryCount(), k_nMaxDays);
}

TEST(HangUp, EveryDialUpConnection)
{
    // Empties the record, so that hang-ups from earlier tests aren't counted.
    platform::take_ras_hang_ups();
    platform::set_ras_connections({ u"GPRS", u"Modem", u"Office" });
    HangUpAllConnections();
    EXPECT_EQ(platform::take_ras_hang_ups(), (std::vector<std::u16string> { u"GPRS", u"Modem", u"Office" }));
    // The first call has ended all three, so the second finds no connection to hang up.
    HangUpAllConnections();
    EXPECT_TRUE(platform::take_ras_hang_ups().empty());
}

TEST(StatusTexts, TablesAndUnknownNumbers)
{
    // The tables have gaps: 17 has a text and 18 has none. A number without an entry gives an
    // empty text, not that of its neighbour.
    EXPECT_EQ(CDlgDownload::ConnectionStatusText(17).str(), u"Connection is up but suspended");
    EXPECT_EQ(CDlgDownload::ConnectionStatusText(129).str(), u"Aborting connection attempt");
    EXPECT_EQ(CDlgDownload::ConnectionStatusText(18).str(), u"");
    EXPECT_EQ(CDlgDownload::InternetStatusText(100).str(), u"Request complete");
    EXPECT_EQ(CDlgDownload::InternetStatusText(99).str(), u"");
}

}
