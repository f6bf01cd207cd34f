// The station dialogs as a person works them, against the fixture service:
// adding by id and by a search, the list's delete and details, and the
// downloads of one station and of several, with the message boxes answered.
#include "WeatherTestSupport.h"

#include "platform/commctrl/commctrl.h"
#include "platform/commctrl/treeview.h"
#include "platform/core/wtext.h"
#include "platform/net/ras.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/user/controls/dialogs.h"
#include "weather/DlgFindStation.h"
#include "weather/DlgNewStation.h"
#include "weather/DlgSelectStation.h"
#include "weather/DlgStations.h"
#include "weather/DlgUpdateStation.h"
#include "weather/Resources.h"

namespace {

// Results are compared as UTF-8 std::string, so a failed check prints readable text instead of
// 16-bit code units.
std::string U8(const CString& s) { return platform::to_host_utf8(s.str()); }

// Fixture whose helpers send the dialogs the messages that a tap or a menu choice would send. Each
// test queues its dialog steps and message box answers first and calls DoModal last, because
// DoModal returns only once the dialog has closed.
class StationsTest : public WeatherTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first. The common controls and the resources must then be
        // registered before a test opens a dialog, since a template that holds a tree view cannot
        // be created while that window class is unknown.
        WeatherTest::SetUp();
        InitCommonControls();
        RegisterResources();
    }
    // Adds to the list in memory only. A test that needs stations.dat on disk must call
    // SaveStations as well.
    static void AddStation(const char16_t* id, const char16_t* name)
    {
        auto s = std::make_unique<CStation>();
        s->m_strId = id;
        s->m_strName = name;
        g_weatherData.m_stations.Add(std::move(s));
    }
    // Reads the rows back from the list box itself, so a test sees what the user would see and not
    // what the store holds.
    static std::vector<std::string> ListLines(HWND dialog)
    {
        std::vector<std::string> lines;
        HWND list = GetDlgItem(dialog, IDC_LIST);
        // LB_GETCOUNT gives -1 on failure; the loop then runs zero times and the result is an
        // empty vector.
        int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // LB_GETTEXT takes no buffer size, so a row must fit in 255 characters and the
            // terminator.
            WCHAR buffer[256] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            lines.push_back(platform::to_host_utf8(buffer));
        }
        return lines;
    }
    // Gives -1 (LB_ERR) when no row is selected. Tests start their variables at -2, so a step that
    // never ran cannot be taken for an empty selection.
    static int Selected(HWND dialog) { return static_cast<int>(SendDlgItemMessageW(dialog, IDC_LIST, LB_GETCURSEL, 0, 0)); }
    static void Select(HWND dialog, int line)
    {
        // LB_SETCURSEL does not notify the parent. The LBN_SELCHANGE that a real tap would cause
        // is therefore sent by hand, with the control id in the low word and the code in the high
        // word.
        SendDlgItemMessageW(dialog, IDC_LIST, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        SendMessageW(dialog, WM_COMMAND, MAKELONG(IDC_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_LIST)));
    }
    // SendMessageW returns only after the dialog has handled the command, including any dialog or
    // message box opened on the way. The next line of a step can therefore look at the outcome at
    // once.
    static void Command(HWND dialog, UINT id) { SendMessageW(dialog, WM_COMMAND, id, 0); }
    // The check boxes of the tree's items, as '1' and '0'.
    static std::string TreeChecks(HWND dialog)
    {
        // Walks the root items and their siblings only, so the string has one character per
        // station in tree order: "0100" means that just the second of four is checked.
        HWND tree = GetDlgItem(dialog, IDC_LIST);
        std::string out;
        for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item))
            out += TreeView_GetCheckState(tree, item) == 1 ? '1' : '0';
        return out;
    }
    // Sets the items from a string in the form that TreeChecks returns. Items past the end of the
    // string keep their state, and surplus characters are ignored.
    static void CheckTree(HWND dialog, const std::string& checks)
    {
        HWND tree = GetDlgItem(dialog, IDC_LIST);
        size_t i = 0;
        for (HTREEITEM item = TreeView_GetRoot(tree); item && i < checks.size(); item = TreeView_GetNextSibling(tree, item), ++i)
            TreeView_SetCheckState(tree, item, checks[i] == '1');
    }
};

// Follows one station from typing its id, through two refused duplicates, to the forecast download
// that gives it a name.
TEST_F(StationsTest, AnIdTypedInLowerCaseIsAddedAsTypedAndNamedByItsFirstDownload)
{
    Service service;
    testkit::MessageBoxScript boxes;
    // The text given here is only a part of the message; the whole wording is compared after the
    // dialog has closed.
    boxes.answer(IDOK, u"has been added");
    DialogScript script;
    script.then(u"New Station", [](HWND d) {
        SetDlgItemTextW(d, IDC_EDIT, u"nbrt0001");
        Command(d, IDOK);
    });
    CDlgNewStation add;
    EXPECT_EQ(add.DoModal(), IDOK);
    // Must stop the test on failure, because the next lines index the first message.
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The brackets are empty because an id typed by hand brings no name with it.
    EXPECT_EQ(platform::to_host_utf8(boxes.shown()[0].text), "'nbrt0001' () has been added to the stations list.");
    EXPECT_EQ(boxes.shown()[0].caption, u"New station");
    ASSERT_EQ(g_weatherData.m_stations.GetCount(), 1);
    EXPECT_EQ(U8(g_weatherData.m_stations.GetAt(0)->m_strId), "nbrt0001");
    EXPECT_EQ(XPath(m_folder + u"\\stations.dat", "string(/stations/station/@id)"), "nbrt0001");
    // string() is also empty for an element that does not exist; the id check just above shows
    // that the element is there and only its name is blank.
    EXPECT_EQ(XPath(m_folder + u"\\stations.dat", "string(/stations/station)"), "");

    // The same id again, in either case: one station, nothing added, nothing shown.
    for (const char16_t* typed : { u"nbrt0001", u"NBRT0001" }) {
        DialogScript again;
        again.then(u"New Station", [typed](HWND d) {
            SetDlgItemTextW(d, IDC_EDIT, typed);
            Command(d, IDOK);
        });
        CDlgNewStation add2;
        // A duplicate still closes the dialog with IDOK, so the return value does not tell whether
        // a station was added. The unchanged count does.
        EXPECT_EQ(add2.DoModal(), IDOK);
        EXPECT_EQ(g_weatherData.m_stations.GetCount(), 1);
        // Still the one message from the first add.
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    g_weatherData.m_workStation.m_strId = u"nbrt0001";

    // The station becomes current and its forecasts come: it takes the forecast's name.
    g_weatherData.m_settings.m_currentStation = g_weatherData.m_workStation;
    std::string shown_id;
    script.then(u"Update forecast...", [&](HWND d) {
        shown_id = U8(ItemText(d, IDC_STATION_ID));
        Command(d, IDOK);
    });
    // Two download dialogs are expected, one for the daily and one for the hourly forecast.
    script.skip(u"Download").skip(u"Download");
    CDlgUpdateStation update;
    EXPECT_EQ(update.DoModal(), IDOK);
    EXPECT_EQ(shown_id, "nbrt0001");
    // The service has seen just these two requests, so none of the three adds by id went to the
    // network. The id is sent in the case in which it was typed.
    EXPECT_EQ(service.request_lines(),
        (std::vector<std::string> { "GET /weather/local/nbrt0001?dayf=10 HTTP/1.1", "GET /weather/local/nbrt0001?hbhf=72 HTTP/1.1" }));
    EXPECT_EQ(U8(g_weatherData.m_stations.GetAt(0)->m_strName), "Lumenport");
    EXPECT_EQ(U8(g_weatherData.m_settings.m_currentStation.m_strName), "Lumenport");
    EXPECT_EQ(XPath(m_folder + u"\\stations.dat", "string(/stations/station)"), "Lumenport");
}

TEST_F(StationsTest, AFailedDownloadGivesNoNameAndSkipsTheHourly)
{
    Service service;
    service.set_mode("404");
    // The name is left blank because only a nameless station could show a name wrongly taken from
    // another forecast.
    AddStation(u"NBRT0004", u"");
    g_weatherData.m_settings.m_currentStation.m_strId = u"NBRT0004";
    // The store still holds another station's forecast, whose name must not be taken.
    PutFile(g_weatherData.DailyFile(u"NBRT0001"), DataFile("daily.xml"));
    g_weatherData.LoadDaily(u"NBRT0001");
    // If the loaded forecast had no location name, the checks for an empty name at the end would
    // pass without showing anything.
    ASSERT_FALSE(g_weatherData.m_daily.m_strLocation.IsEmpty());
    DialogScript script;
    // Only one download is queued: once the daily request has failed, the hourly one is not sent,
    // and the request count below confirms it.
    script.then(u"Update forecast...", [](HWND d) { Command(d, IDOK); }).skip(u"Download");
    CDlgUpdateStation update;
    // A failed download still ends the dialog with IDOK, so callers cannot read success from the
    // result.
    EXPECT_EQ(update.DoModal(), IDOK);
    EXPECT_EQ(service.requests(), 1u);
    EXPECT_TRUE(g_weatherData.m_stations.GetAt(0)->m_strName.IsEmpty());
    EXPECT_TRUE(g_weatherData.m_settings.m_currentStation.m_strName.IsEmpty());
}

// Pressing OK with neither kind checked shows a message and leaves the dialog open, which lets the
// same step go on to cancel it.
TEST_F(StationsTest, UpdateAsksForAKindAndCancelDownloadsNothing)
{
    Service service;
    AddStation(u"NBRT0001", u"Lumenport");
    g_weatherData.m_settings.m_currentStation = *g_weatherData.m_stations.GetAt(0);
    testkit::MessageBoxScript boxes;
    boxes.answer(IDOK, u"Please check at least one");
    DialogScript script;
    script.then(u"Update forecast...", [](HWND d) {
        // Both boxes start checked, as the plain OK in the tests above downloads both kinds, so
        // one click on each clears them.
        Click(d, IDC_DAILY);
        Click(d, IDC_HOURLY);
        Command(d, IDOK);
        Command(d, IDCANCEL);
    });
    CDlgUpdateStation update;
    EXPECT_EQ(update.DoModal(), IDCANCEL);
    EXPECT_EQ(service.requests(), 0u);
}

TEST_F(StationsTest, ANameIsSearchedAndAFoundLocationChosen)
{
    Service service;
    testkit::MessageBoxScript boxes;
    // The answers are used in order: the question about connecting comes before the search, and
    // the notice after a location has been chosen.
    boxes.answer(IDYES, u"Connect on Skyvane").answer(IDOK, u"has been added");
    std::vector<std::string> lines;
    int selected = -2;
    DialogScript script;
    // Text that is not taken as an id starts a search, so OK here leads to a download and then to
    // the find dialog, in the order of the steps queued below.
    script.then(u"New Station", [](HWND d) {
        SetDlgItemTextW(d, IDC_EDIT, u"Harrow Vale");
        Command(d, IDOK);
    });
    script.skip(u"Download");
    script.then(u"Find a station", [&](HWND d) {
        lines = ListLines(d);
        selected = Selected(d);
        Command(d, IDOK);
    });
    CDlgNewStation add;
    EXPECT_EQ(add.DoModal(), IDOK);
    // The space in the search text must go out as %20, since a bare space would end the address in
    // the request line.
    EXPECT_EQ(service.request_lines(), (std::vector<std::string> { "GET /search/search?where=Harrow%20Vale HTTP/1.1" }));
    EXPECT_EQ(lines, (std::vector<std::string> { "NBRT0002 / Harrow Vale" }));
    // The first result is already selected, so OK in the step above chooses it without a tap on
    // the list.
    EXPECT_EQ(selected, 0);
    ASSERT_EQ(g_weatherData.m_stations.GetCount(), 1);
    // The id and the name both come from the chosen result; the typed text is not kept as an id.
    EXPECT_EQ(U8(g_weatherData.m_stations.GetAt(0)->m_strId), "NBRT0002");
    EXPECT_EQ(U8(g_weatherData.m_stations.GetAt(0)->m_strName), "Harrow Vale");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].caption, u"Connection Required");
    EXPECT_EQ(platform::to_host_utf8(boxes.shown()[1].text), "'NBRT0002' (Harrow Vale) has been added to the stations list.");
}

TEST_F(StationsTest, ASearchOfTwentyThousandPlacesListsThemAll)
{
    Service service;
    service.set_mode("many 20000");
    int count = 0;
    DialogScript script;
    // The text set before DoModal is searched for as the dialog opens, so the download comes
    // before the step that looks at the list.
    script.skip(u"Download");
    script.then(u"Find a station", [&](HWND d) {
        count = static_cast<int>(SendDlgItemMessageW(d, IDC_LIST, LB_GETCOUNT, 0, 0));
        // Rows count from 0, so 19999 is the last of 20000. It must give the id that ends in
        // 19999, which shows that row and result still match at the far end.
        SendDlgItemMessageW(d, IDC_LIST, LB_SETCURSEL, 19999, 0);
        Command(d, IDOK);
    });
    CDlgFindStation find;
    find.SetSearchText(u"Harrow");
    EXPECT_EQ(find.DoModal(), IDOK);
    EXPECT_EQ(count, 20000);
    EXPECT_EQ(U8(g_weatherData.m_workStation.m_strId), "NBMX19999");
    EXPECT_EQ(U8(g_weatherData.m_workStation.m_strName), "harrow 19999");
}

// Runs three searches in one dialog, one that succeeds, one that fails and one without a match,
// and checks that results of an earlier search are not left in the list.
TEST_F(StationsTest, NoSearchListsAnotherSearchesStations)
{
    Service service;
    testkit::MessageBoxScript boxes;
    // In order: the failed search, OK with nothing to choose, and the search without a match.
    boxes.answer(IDOK, u"No station found").answer(IDOK, u"Please select a location").answer(IDOK, u"No station found");
    std::vector<std::string> first, failed, empty;
    DialogScript script;
    script.skip(u"Download");
    script.then(u"Find a station", [&](HWND d) {
        first = ListLines(d);
        // Another text, and the service failing: the old results are not listed.
        SetDlgItemTextW(d, IDC_EDIT, u"a");
        // The mode is changed inside the step because the first search, made while the dialog
        // opened, must still succeed.
        service.set_mode("404");
        Click(d, IDC_SEARCH);
        failed = ListLines(d);
        // With an empty list OK only shows the message, and the dialog stays open for the clicks
        // that follow.
        Command(d, IDOK);
        // "Clear" empties the text without a search.
        Click(d, IDC_CLEAR);
        empty.push_back(U8(ItemText(d, IDC_EDIT)));
        service.set_mode("ok");
        SetDlgItemTextW(d, IDC_EDIT, u"zzz");
        Click(d, IDC_SEARCH);
        empty.push_back(std::to_string(ListLines(d).size()));
        Command(d, IDCANCEL);
    });
    // These belong to the two searches clicked inside the step above. They are queued after it
    // because its download dialogs open while that step is still running.
    script.skip(u"Download").skip(u"Download");
    CDlgFindStation find;
    find.SetSearchText(u"e");
    // A known id set beforehand makes it visible if a cancelled dialog wrote to the shared work
    // station.
    g_weatherData.m_workStation.m_strId = u"NBRT0009";
    EXPECT_EQ(find.DoModal(), IDCANCEL);
    EXPECT_EQ(first.size(), 5u) << "every fixture station has an e";
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(empty, (std::vector<std::string> { "", "0" }));
    // One request each for "e", "a" and "zzz"; clearing the text sends none.
    EXPECT_EQ(service.requests(), 3u);
    EXPECT_EQ(U8(g_weatherData.m_workStation.m_strId), "NBRT0009") << "nothing chosen";
    EXPECT_EQ(boxes.shown().size(), 3u);
}

TEST_F(StationsTest, TheListDeletesWithBothForecastFilesAndShowsDetails)
{
    AddStation(u"NBRT0001", u"Lumenport");
    AddStation(u"NBRT0002", u"Harrow Vale");
    // A station without a name is listed with its id and a bare separator, "NBRT0003 / ".
    AddStation(u"NBRT0003", u"");
    // Puts all three stations on disk, so that the count of 2 read from the file later shows that
    // the deletion was saved.
    g_weatherData.SaveStations();
    for (const char16_t* id : { u"NBRT0001", u"NBRT0002" }) {
        PutFile(g_weatherData.DailyFile(id), DataFile("daily.xml"));
        PutFile(g_weatherData.HourlyFile(id), DataFile("hourly.xml"));
    }
    // The current station decides which row is selected at opening: NBRT0002 is the second
    // station, so row 1.
    g_weatherData.m_settings.m_currentStation.m_strId = u"NBRT0002";
    testkit::MessageBoxScript boxes;
    // Delete is confirmed by a message box. The first answer refuses and must leave the station in
    // place; the second lets the same deletion go ahead.
    boxes.answer(IDCANCEL, u"Delete station NBRT0002 (Harrow Vale) ?")
        .answer(IDOK, u"Delete station NBRT0002 (Harrow Vale) ?")
        .answer(IDOK, u"Station name is 'Lumenport'.\nStation ID is 'NBRT0001'.");
    std::vector<std::string> before, after;
    int selected_before = -2, selected_after = -2;
    DialogScript script;
    script.then(u"Weather Stations", [&](HWND d) {
        before = ListLines(d);
        selected_before = Selected(d);
        Command(d, ID_STATION_DELETE);
        Command(d, ID_STATION_DELETE);
        after = ListLines(d);
        selected_after = Selected(d);
        // After row 1 is deleted the selection is on row 0, so the details shown are those of
        // NBRT0001.
        Command(d, ID_STATION_DETAILS);
        // Row 1 now holds NBRT0003, because the rows below the deleted one moved up. OK must hand
        // over that station, not the one that used to be there.
        Select(d, 1);
        Command(d, IDOK);
    });
    CDlgStations list;
    EXPECT_EQ(list.DoModal(), IDOK);
    EXPECT_EQ(before, (std::vector<std::string> { "NBRT0001 / Lumenport", "NBRT0002 / Harrow Vale", "NBRT0003 / " }));
    EXPECT_EQ(selected_before, 1) << "the current station";
    EXPECT_EQ(after, (std::vector<std::string> { "NBRT0001 / Lumenport", "NBRT0003 / " }));
    EXPECT_EQ(selected_after, 0);
    EXPECT_FALSE(Exists(g_weatherData.DailyFile(u"NBRT0002")));
    EXPECT_FALSE(Exists(g_weatherData.HourlyFile(u"NBRT0002")));
    // The neighbour's forecast must survive the deletion.
    EXPECT_TRUE(Exists(g_weatherData.DailyFile(u"NBRT0001")));
    EXPECT_EQ(XPath(m_folder + u"\\stations.dat", "count(/stations/station)"), "2");
    EXPECT_EQ(U8(g_weatherData.m_workStation.m_strId), "NBRT0003");
    EXPECT_EQ(U8(g_weatherData.m_settings.m_currentStation.m_strId), "NBRT0002") << "the main dialog changes it";
}

TEST_F(StationsTest, AnEmptyListShowsItsPlaceholderThatCannotBeChosen)
{
    // The current station's id has no entry in the list, so there is no row for the dialog to
    // select.
    g_weatherData.m_settings.m_currentStation.m_strId = u"NBRT0001";
    testkit::MessageBoxScript boxes;
    boxes.answer(IDOK, u"You select a station in the list");
    std::vector<std::string> lines;
    int selected = -2;
    DialogScript script;
    script.then(u"Weather Stations", [&](HWND d) {
        lines = ListLines(d);
        // The dialog answers the selection notice by dropping the selection again, so reading it
        // back gives -1 even though row 0 was just set.
        Select(d, 0);
        selected = Selected(d);
        Command(d, ID_STATION_DELETE);
        Command(d, ID_STATION_DETAILS);
        Command(d, IDOK);
    });
    CDlgStations list;
    EXPECT_EQ(list.DoModal(), IDOK);
    EXPECT_EQ(lines, (std::vector<std::string> { "-- please add at least 1 station --" }));
    EXPECT_EQ(selected, -1);
    // OK closes the dialog even with nothing chosen and leaves the work station's id empty, so a
    // caller has to look at the id and not just at IDOK.
    EXPECT_TRUE(g_weatherData.m_workStation.m_strId.IsEmpty());
}

TEST_F(StationsTest, AddFromTheListSelectsTheStationEvenWhenItWasListed)
{
    AddStation(u"NBRT0001", u"Lumenport");
    AddStation(u"NBRT0004", u"Kestrel Bay");
    int selected = -2;
    DialogScript script;
    script.then(u"Weather Stations", [&](HWND d) {
        // Opens the New Station dialog inside this call, so the second queued step runs to its end
        // before the selection is read on the next line.
        Command(d, ID_STATION_ADD);
        selected = Selected(d);
        Command(d, IDCANCEL);
    });
    script.then(u"New Station", [](HWND d) {
        SetDlgItemTextW(d, IDC_EDIT, u"NBRT0004");
        Command(d, IDOK);
    });
    CDlgStations list;
    EXPECT_EQ(list.DoModal(), IDCANCEL);
    // NBRT0004 was already the second entry: the list stays at two stations and the selection
    // moves to the existing row.
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(g_weatherData.m_stations.GetCount(), 2);
}

TEST_F(StationsTest, ThreeStationsUpdatedDailyBeforeHourlyEach)
{
    Service service;
    AddStation(u"NBRT0001", u"Lumenport");
    AddStation(u"NBRT0002", u"");
    AddStation(u"NBRT0003", u"Saint-\u00c9loi-des-Pr\u00e9s");
    AddStation(u"NBRT0004", u"Kestrel Bay");
    g_weatherData.m_settings.m_currentStation.m_strId = u"NBRT0004";
    auto preferred = std::make_unique<CStation>();
    preferred->m_strId = u"NBRT0002";
    // The preferred entry carries an id and no name, so the tree finds the stations to check by
    // id.
    g_weatherData.m_settings.m_preferredUpdate.Add(std::move(preferred));
    // The setting for hanging up is on, yet all six downloads must still go through in one run.
    g_weatherData.m_settings.m_bDisconnect = TRUE;
    std::vector<std::string> checks;
    std::vector<std::string> messages;
    testkit::MessageBoxScript boxes;
    boxes.answer(IDOK, u"Please select a station.");
    DialogScript script;
    script.then(u"Update station(s)...", [&](HWND d) {
        checks.push_back(TreeChecks(d));
        // Each button replaces the checks instead of adding to them: "Current" turns "0100" into
        // "0001", and "Last" later goes from "1111" back to "0100".
        Click(d, IDC_CURRENT);
        checks.push_back(TreeChecks(d));
        Click(d, IDC_ALL);
        checks.push_back(TreeChecks(d));
        Click(d, IDC_LAST);
        checks.push_back(TreeChecks(d));
        Click(d, IDC_CLEAR_ALL);
        checks.push_back(TreeChecks(d));
        // Nothing is checked at this point, so OK only shows the message and the dialog remains
        // for the second attempt.
        Command(d, IDOK);
        CheckTree(d, "1110");
        Command(d, IDOK);
    });
    // Three stations with two kinds each make six downloads. Every step notes the message shown,
    // which tells the station's name at that moment.
    for (int i = 0; i < 6; ++i)
        script.then(u"Download", [&](HWND d) { messages.push_back(U8(ItemText(d, IDC_MESSAGE))); });
    CDlgSelectStation select;
    EXPECT_EQ(select.DoModal(), IDOK);
    EXPECT_EQ(checks, (std::vector<std::string> { "0100", "0001", "1111", "0100", "0000" }));
    EXPECT_EQ(service.request_lines(),
        (std::vector<std::string> {
            "GET /weather/local/NBRT0001?dayf=10 HTTP/1.1",
            "GET /weather/local/NBRT0001?hbhf=72 HTTP/1.1",
            "GET /weather/local/NBRT0002?dayf=10 HTTP/1.1",
            "GET /weather/local/NBRT0002?hbhf=72 HTTP/1.1",
            "GET /weather/local/NBRT0003?dayf=10 HTTP/1.1",
            "GET /weather/local/NBRT0003?hbhf=72 HTTP/1.1",
        }));
    // The second station starts without a name, so its daily message ends blank. The daily
    // forecast then supplies "Harrow Vale" in time for the hourly message, which is why daily has
    // to come first.
    EXPECT_EQ(messages,
        (std::vector<std::string> { "Search daily forecasts for Lumenport", "Search hour-by-hour forecasts for Lumenport",
            "Search daily forecasts for ", "Search hour-by-hour forecasts for Harrow Vale",
            "Search daily forecasts for Saint-\u00c9loi-des-Pr\u00e9s", "Search hour-by-hour forecasts for Saint-\u00c9loi-des-Pr\u00e9s" }));
    // GetAt counts from 0 and XPath from 1, so index 1 here and station[2] on the next line are
    // the same station.
    EXPECT_EQ(U8(g_weatherData.m_stations.GetAt(1)->m_strName), "Harrow Vale");
    EXPECT_EQ(XPath(m_folder + u"\\stations.dat", "string(/stations/station[2])"), "Harrow Vale");
    // The three stations just updated replace the single preferred one and are saved, ready for
    // the next "Last".
    EXPECT_EQ(XPath(m_folder + u"\\settings.dat", "count(/Nubaro/preferred_update_stations/station)"), "3");
    EXPECT_EQ(XPath(m_folder + u"\\settings.dat", "string(/Nubaro/preferred_update_stations/station[3]/@id)"), "NBRT0003");
    for (const char16_t* id : { u"NBRT0001", u"NBRT0002", u"NBRT0003" }) {
        EXPECT_TRUE(Exists(g_weatherData.DailyFile(id))) << U8(id);
        EXPECT_TRUE(Exists(g_weatherData.HourlyFile(id))) << U8(id);
    }
    EXPECT_FALSE(Exists(g_weatherData.DailyFile(u"NBRT0004")));
}

// While a download dialog is open, commands sent to the dialog beneath it must have no effect: no
// second run, no early close and no early hang-up.
TEST_F(StationsTest, TapsOnTheSoftKeysWhileADownloadRunsAreIgnored)
{
    Service service;
    AddStation(u"NBRT0001", u"Lumenport");
    g_weatherData.m_settings.m_currentStation = *g_weatherData.m_stations.GetAt(0);
    // A tap taken would also hang up the line under the downloads still to come.
    g_weatherData.m_settings.m_bDisconnect = TRUE;
    // The select and the update dialog: "Update !" or "Ok" tapped again, and "Cancel", under each download.
    for (int which = 0; which < 2; ++which) {
        // Each pass starts with one open connection and with the hang-ups recorded so far taken
        // away, so its counts are its own.
        platform::set_ras_connections({ u"GPRS" });
        platform::take_ras_hang_ups();
        // Kept by the first step so that the download steps can send commands to the dialog below
        // them.
        HWND owner = nullptr;
        int downloads = 0;
        std::vector<size_t> hung_up_before;
        DialogScript script;
        // No caption is given because the same step serves both dialogs, whose titles differ.
        script.then({}, [&](HWND d) {
            owner = d;
            if (which == 0)
                Click(d, IDC_CURRENT);
            Command(d, IDOK);
        });
        for (int i = 0; i < 2; ++i)
            script.then(u"Download", [&](HWND) {
                // Counts the hang-ups since the last look. It must be 0 under both downloads,
                // because the line is still needed.
                hung_up_before.push_back(platform::take_ras_hang_ups().size());
                ++downloads;
                Command(owner, IDOK);
                Command(owner, IDOK);
                Command(owner, IDCANCEL);
            });
        if (which == 0) {
            CDlgSelectStation select;
            EXPECT_EQ(select.DoModal(), IDOK);
        } else {
            CDlgUpdateStation update;
            EXPECT_EQ(update.DoModal(), IDOK);
        }
        EXPECT_EQ(downloads, 2) << which;
        // One service lives through both passes, so its count adds up: 2 after the first and 4
        // after the second.
        EXPECT_EQ(service.requests(), 2u * (which + 1)) << which;
        EXPECT_EQ(hung_up_before, (std::vector<size_t> { 0, 0 })) << which;
        EXPECT_EQ(platform::take_ras_hang_ups().size(), 1u) << "once, after both downloads";
    }
    // The connections are state outside the fixture, so they are cleared for the tests that
    // follow.
    platform::set_ras_connections({});
}

TEST_F(StationsTest, SelectAsksForAKindAndCancelKeepsThePreferredStations)
{
    Service service;
    AddStation(u"NBRT0001", u"Lumenport");
    testkit::MessageBoxScript boxes;
    boxes.answer(IDOK, u"Please select at least one kind of forecast.");
    DialogScript script;
    script.then(u"Update station(s)...", [](HWND d) {
        // Checks a station first, so that the missing kind of forecast is the only thing left to
        // complain about.
        Click(d, IDC_ALL);
        Click(d, IDC_DAILY);
        Click(d, IDC_HOURLY);
        Command(d, IDOK);
        Command(d, IDCANCEL);
    });
    CDlgSelectStation select;
    EXPECT_EQ(select.DoModal(), IDCANCEL);
    EXPECT_EQ(service.requests(), 0u);
    // The checks made before Cancel are dropped: the preferred list stays empty and no settings
    // file is written.
    EXPECT_EQ(g_weatherData.m_settings.m_preferredUpdate.GetCount(), 0);
    EXPECT_FALSE(Exists(m_folder + u"\\settings.dat"));
}

}
