// The main dialog as the program runs it, headless: the first run, the station
// found again by id after a restart, the keys and the scroll bar kept inside
// the graph, the view switch, the select dialog cancelled, the update that
// leaves the current station's forecasts in the store, and the screen turned.
#include "WeatherTestSupport.h"

#include "platform/commctrl/commctrl.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/mfc/CWinApp.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/input.h"
#include "platform/user/scroll.h"
#include "platform/user/system.h"
#include "platform/commctrl/treeview.h"
#include "weather/NubaroDlg.h"
#include "weather/Resources.h"

namespace {

// Turns the UTF-16 text of a CString into UTF-8, so that captions and ids can be compared with
// plain literals and read in a failure message.
std::string U8(const CString& s) { return platform::to_host_utf8(s.str()); }

// Works the dialog from outside, through its window handle. The helpers are static and keep
// nothing: those that need a control look it up afresh in the dialog passed in, so they can be
// called again after the layout has changed.
class MainDialogTest : public WeatherTest {
protected:
    void SetUp() override
    {
        // The device comes before the base set-up and the first window. The positions and scroll
        // limits written out in the tests count on 240 by 320.
        host::choose_device(host::DeviceKind::PocketPC, 1, 240, 320);
        WeatherTest::SetUp();
        // The common control classes and the program's resources have to be registered before a
        // dialog built from them is opened.
        InitCommonControls();
        RegisterResources();
    }
    void TearDown() override
    {
        // The chosen screen lives outside the fixture. A test that turned it and failed halfway
        // would otherwise hand a turned screen to the next one.
        host::choose_device(host::DeviceKind::PocketPC, 1, 240, 320);
        WeatherTest::TearDown();
    }
    // Adds a station to the shared store. With files set to false it has no forecast on disk, the
    // state in which the program offers an update at the start.
    static void AddStation(const char16_t* id, const char16_t* name, bool files = true)
    {
        auto s = std::make_unique<CStation>();
        s->m_strId = id;
        s->m_strName = name;
        // The list takes the station over here and s is empty afterwards; the lines below go on
        // with the id passed in, not with s.
        g_weatherData.m_stations.Add(std::move(s));
        if (files) {
            PutFile(g_weatherData.DailyFile(id), DataFile("graph_daily.xml"));
            PutFile(g_weatherData.HourlyFile(id), DataFile("graph_hourly.xml"));
        }
    }
    static void Key(HWND dialog, UINT key)
    {
        // The key goes through the pre-translate step that a message loop runs before dispatching,
        // because a WM_KEYDOWN sent straight to the window would pass that step by. The
        // expectation applies to each key a test presses, also one that changes nothing the test
        // reads.
        MSG msg {};
        msg.hwnd = dialog;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        EXPECT_TRUE(AfxPreTranslateMessage(&msg)) << "every key is taken";
    }
    // The station list; the graph has the same id.
    static HWND Combo(HWND dialog)
    {
        // GetDlgItem would give the first child with the id, which may be the graph, so the window
        // class decides too. Class names do not depend on case, hence the comparison without it.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            WCHAR name[32] = {};
            GetClassNameW(c, name, 32);
            if (GetDlgCtrlID(c) == IDC_STATION_COMBO && CString(name).CompareNoCase(u"combobox") == 0)
                return c;
        }
        return nullptr;
    }
    // Finds the child that shares the station list's id but is not the list, by ruling out what
    // Combo returns.
    static HWND Graph(HWND dialog)
    {
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (GetDlgCtrlID(c) == IDC_GRAPH && c != Combo(dialog))
                return c;
        return nullptr;
    }
    // Gives a control's place as "x,y WxH" in the dialog's client coordinates. Only the corner is
    // mapped from the screen; width and height are differences and stay the same wherever the
    // dialog stands.
    static std::string Place(HWND dialog, HWND w)
    {
        RECT r {};
        GetWindowRect(w, &r);
        POINT p { r.left, r.top };
        ScreenToClient(dialog, &p);
        return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
    }
    // Asks the scroll bar itself, so the tests see the position the control holds and not a member
    // of the dialog.
    static int ScrollPos(HWND dialog) { return static_cast<int>(SendDlgItemMessageW(dialog, IDC_SCROLL, SBM_GETPOS, 0, 0)); }
    static int ScrollMax(HWND dialog)
    {
        int low = 0, high = 0;
        // SBM_GETRANGE writes both ends through the two pointers. The lower end is read only
        // because the message delivers it as well.
        SendDlgItemMessageW(dialog, IDC_SCROLL, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
        return high;
    }
    // Joins the lines of the station list with "|", as in "Lumenport|Lumenport|NBRT0004". An empty
    // list gives an empty string.
    static std::string ComboLines(HWND dialog)
    {
        HWND combo = Combo(dialog);
        std::string out;
        int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR buffer[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            out += (i ? "|" : "") + platform::to_host_utf8(buffer);
        }
        return out;
    }
    // Without a selection this is CB_ERR, -1. The tests start their variable at -2, so a script
    // that never ran cannot be taken for an empty selection.
    static int ComboSelection(HWND dialog) { return static_cast<int>(SendMessageW(Combo(dialog), CB_GETCURSEL, 0, 0)); }
    // SendMessage returns only when the command has been handled. If the command opens a modal
    // dialog, the caller goes on after that dialog has closed.
    static void Command(HWND dialog, UINT id) { SendMessageW(dialog, WM_COMMAND, id, 0); }
};

// OK in a station dialog with nothing to choose must not keep the main dialog from opening; it
// comes up with no caption, no lines and no current station.
TEST_F(MainDialogTest, FirstRunWithoutStationsOpensEmpty)
{
    // Empty strings are expected below, so the variables start as "?": if the callback did not
    // run, the test would fail.
    std::string caption = "?", lines = "?";
    DialogScript script;
    script.then(u"Weather Stations", [](HWND d) { SendMessageW(d, WM_COMMAND, IDOK, 0); });
    script.then(u"Nubaro", [&](HWND d) {
        caption = U8(ItemText(d, IDC_CAPTION));
        lines = ComboLines(d);
        Command(d, ID_QUIT);
    });
    CNubaroDlg dialog;
    // ID_QUIT ends the dialog with 1; the other tests here close it the same way.
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(caption, "");
    EXPECT_EQ(lines, "");
    EXPECT_TRUE(g_weatherData.m_settings.m_currentStation.m_strId.IsEmpty());
}

TEST_F(MainDialogTest, TheCurrentStationIsFoundByIdAndSurvivesARestart)
{
    // Two stations of one name, and one known by its id only.
    AddStation(u"NBRT0001", u"Lumenport");
    AddStation(u"QXLM2207", u"Lumenport");
    AddStation(u"NBRT0004", u"");
    // Stations and settings both have to be on disk before the loop, since each run starts by
    // reading them again.
    g_weatherData.SaveStations();
    g_weatherData.m_settings.m_currentStation = *g_weatherData.m_stations.GetAt(1);
    ASSERT_TRUE(g_weatherData.m_settings.Save());

    // The second run reads what the first left behind, so a station lost or swapped on quitting
    // shows up there.
    for (int run = 0; run < 2; ++run) {
        // As the program starts: everything read from the files.
        g_weatherData.Init();
        ASSERT_TRUE(g_weatherData.m_settings.Load());
        std::string lines, caption;
        int selected = -2;
        DialogScript script;
        script.then(u"Nubaro", [&](HWND d) {
            lines = ComboLines(d);
            selected = ComboSelection(d);
            caption = U8(ItemText(d, IDC_CAPTION));
            Command(d, ID_QUIT);
        });
        CNubaroDlg dialog;
        EXPECT_EQ(dialog.DoModal(), 1);
        // A station without a name is listed by its id.
        EXPECT_EQ(lines, "Lumenport|Lumenport|NBRT0004") << run;
        EXPECT_EQ(selected, 1) << run;
        // rfind with position 0 tests for a prefix. What follows the bracket is the age of the
        // forecast, which depends on the clock and is not compared.
        EXPECT_EQ(caption.rfind("Hourly (", 0), 0u) << caption;
        EXPECT_EQ(XPath(m_folder + u"\\settings.dat", "string(/Nubaro/station/@id)"), "QXLM2207") << run;
    }
    // Choosing the station known by its id.
    std::string caption;
    DialogScript script;
    script.then(u"Nubaro", [&](HWND d) {
        // CB_SETCURSEL does not notify the parent when a program sends it, so the CBN_SELCHANGE
        // that a user's choice would cause is sent by hand.
        SendMessageW(Combo(d), CB_SETCURSEL, 2, 0);
        SendMessageW(d, WM_COMMAND, MAKELONG(IDC_STATION_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Combo(d)));
        Command(d, ID_QUIT);
    });
    CNubaroDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(XPath(m_folder + u"\\settings.dat", "string(/Nubaro/station/@id)"), "NBRT0004");
}

// Both forecast files get an update time that is no date. The caption is then the bare name of the
// view, without the bracket the other tests look for.
TEST_F(MainDialogTest, AnUpdateTimeThatDoesNotParseShowsNoAge)
{
    AddStation(u"NBRT0001", u"Lumenport", false);
    for (const auto& [file, path] : { std::pair { "graph_daily.xml", g_weatherData.DailyFile(u"NBRT0001") },
             std::pair { "graph_hourly.xml", g_weatherData.HourlyFile(u"NBRT0001") } }) {
        std::string text = DataFile(file);
        size_t at = text.find("<lsup>");
        ASSERT_NE(at, std::string::npos);
        // The replaced range starts at the opening tag and ends before the closing one, so the new
        // text has to bring its own "<lsup>".
        text.replace(at, text.find("</lsup>") - at, "<lsup>shortly after the storm");
        PutFile(path, text);
    }
    // This assignment copies the entry; the current station is an object of its own beside the
    // list.
    g_weatherData.m_settings.m_currentStation = *g_weatherData.m_stations.GetAt(0);
    std::vector<std::string> captions;
    DialogScript script;
    script.then(u"Nubaro", [&](HWND d) {
        captions.push_back(U8(ItemText(d, IDC_CAPTION)));
        // Down goes from the hourly to the daily view, so one run shows the captions of both
        // files.
        Key(d, VK_DOWN);
        captions.push_back(U8(ItemText(d, IDC_CAPTION)));
        Command(d, ID_QUIT);
    });
    CNubaroDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(captions, (std::vector<std::string> { "Hourly", "Daily" }));
}

TEST_F(MainDialogTest, KeysAndTheScrollBarStayInsideTheGraph)
{
    AddStation(u"NBRT0001", u"Lumenport");
    g_weatherData.m_settings.m_currentStation = *g_weatherData.m_stations.GetAt(0);
    std::vector<int> seen;
    std::vector<std::string> captions;
    int daily_max = 0;
    DialogScript script;
    script.then(u"Nubaro", [&](HWND d) {
        // The graph's width less its viewport: 504 - (238 - 32 - 32) inside the graph's border.
        seen.push_back(ScrollMax(d));
        // Already at 0, the Left key must not go below it.
        Key(d, VK_LEFT);
        seen.push_back(ScrollPos(d));
        // One line is 10 units, and the Left key after it goes back by the same 10.
        SendMessageW(d, WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_SCROLL)));
        seen.push_back(ScrollPos(d));
        Key(d, VK_LEFT);
        seen.push_back(ScrollPos(d));
        // The high word carries the thumb position. 1000 lies beyond the end and is cut to the
        // largest position, 330.
        SendMessageW(d, WM_HSCROLL, MAKELONG(SB_THUMBPOSITION, 1000), reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_SCROLL)));
        seen.push_back(ScrollPos(d));
        // At the end, the Right key leaves the position at 330.
        Key(d, VK_RIGHT);
        seen.push_back(ScrollPos(d));
        // A page to the left is expected to move by 10 as well, from 330 to 320.
        SendMessageW(d, WM_HSCROLL, SB_PAGELEFT, reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_SCROLL)));
        seen.push_back(ScrollPos(d));
        captions.push_back(U8(ItemText(d, IDC_CAPTION)));
        // Down switches to the daily view, from its first column.
        Key(d, VK_DOWN);
        captions.push_back(U8(ItemText(d, IDC_CAPTION)));
        seen.push_back(ScrollPos(d));
        daily_max = ScrollMax(d);
        // The view button switches back.
        Click(d, IDC_VIEW_MODE);
        captions.push_back(U8(ItemText(d, IDC_CAPTION)));
        // "2" chooses the second view, kept in memory only.
        Key(d, '2');
        seen.push_back(Checked(d, IDC_VIEW_2) ? 2 : 0);
        // Nothing is read after this key; what counts is the expectation inside Key that it is
        // taken.
        Key(d, 'X');
        Command(d, ID_QUIT);
    });
    CNubaroDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(seen, (std::vector<int> { 330, 0, 10, 0, 330, 330, 320, 0, 2 }));
    // The daily graph is 900 wide and the viewport is the same 174, which leaves 726.
    EXPECT_EQ(daily_max, 900 - (238 - 64));
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0].rfind("Hourly (", 0), 0u) << captions[0];
    EXPECT_EQ(captions[1].rfind("Daily (", 0), 0u) << captions[1];
    EXPECT_EQ(captions[2].rfind("Hourly (", 0), 0u) << captions[2];
    // Views are counted from 0 in the settings, so the key "2" gives 1 here while the file still
    // says 0.
    EXPECT_EQ(g_weatherData.m_settings.m_nCurrentView, 1);
    EXPECT_EQ(XPath(m_folder + u"\\settings.dat", "string(/Nubaro/customviews/@current)"), "0") << "not written by the key";
}

TEST_F(MainDialogTest, SelectThenCancelStillMakesTheWorkingStationCurrent)
{
    AddStation(u"NBRT0001", u"Lumenport");
    AddStation(u"NBRT0002", u"Harrow Vale");
    g_weatherData.m_settings.m_currentStation = *g_weatherData.m_stations.GetAt(0);
    int selected = -2;
    DialogScript script;
    script.then(u"Nubaro", [&](HWND d) {
        // The select dialog runs inside this call, and its script below has finished when the
        // selection is read on the next line.
        Command(d, ID_SELECT);
        selected = ComboSelection(d);
        Command(d, ID_QUIT);
    });
    script.then(u"Weather Stations", [](HWND d) {
        // Moves the highlight to Harrow Vale without a notification to the dialog, then leaves by
        // Cancel, so the highlight must not become the current station.
        SendDlgItemMessageW(d, IDC_LIST, LB_SETCURSEL, 1, 0);
        // Done takes the selection; Cancel keeps the station the dialog started with.
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    CNubaroDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(U8(g_weatherData.m_settings.m_currentStation.m_strId), "NBRT0001");
}

// Loading a forecast overwrites the one in the store. With two stations updated, the store must
// end with the current station's forecasts and not with those of Kestrel Bay.
TEST_F(MainDialogTest, AfterAnUpdateTheStoreHoldsTheCurrentStation)
{
    Service service;
    AddStation(u"NBRT0001", u"Lumenport", false);
    AddStation(u"NBRT0004", u"Kestrel Bay", false);
    g_weatherData.m_settings.m_currentStation = *g_weatherData.m_stations.GetAt(0);
    std::string daily_location, hourly_location, caption;
    DialogScript script;
    // No files for the current station: the update dialog comes first; it is cancelled.
    script.then(u"Update forecast...", [](HWND d) { SendMessageW(d, WM_COMMAND, IDCANCEL, 0); });
    script.then(u"Nubaro", [&](HWND d) {
        // Read before the update below. The first one was cancelled, so there is no file yet to
        // make a caption from.
        caption = U8(ItemText(d, IDC_CAPTION));
        // Return opens the station update and comes back after it and its downloads are done; only
        // then is the store worth reading.
        Key(d, VK_RETURN);
        daily_location = U8(g_weatherData.m_daily.m_strLocation);
        hourly_location = U8(g_weatherData.m_hourly.m_strLocation);
        Command(d, ID_QUIT);
    });
    script.then(u"Update station(s)...", [](HWND d) {
        // In this dialog IDC_LIST is a tree view. The stations are its root items, so walking the
        // siblings of the first root ticks them all.
        HWND tree = GetDlgItem(d, IDC_LIST);
        for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item))
            TreeView_SetCheckState(tree, item, TRUE);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    // Two stations with a daily and an hourly file each make four downloads, the same four
    // requests counted below.
    for (int i = 0; i < 4; ++i)
        script.skip(u"Download");
    CNubaroDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(caption, "") << "both forecasts cleared";
    EXPECT_EQ(service.requests(), 4u);
    EXPECT_EQ(daily_location, "Lumenport") << "not the last station downloaded";
    EXPECT_EQ(hourly_location, "Lumenport");
}

TEST_F(MainDialogTest, TheScreenTurnsAndQuitTurnsItBack)
{
    AddStation(u"NBRT0001", u"Lumenport");
    g_weatherData.m_settings.m_currentStation = *g_weatherData.m_stations.GetAt(0);
    std::string graph_portrait, graph_landscape, list_landscape;
    int screen_w = 0, max_landscape = 0;
    DialogScript script;
    script.then(u"Nubaro", [&](HWND d) {
        graph_portrait = Place(d, Graph(d));
        Command(d, ID_ORIENTATION);
        // The width has to be read while the dialog is open, because quitting restores the upright
        // screen.
        screen_w = GetSystemMetrics(SM_CXSCREEN);
        graph_landscape = Place(d, Graph(d));
        list_landscape = Place(d, Combo(d));
        max_landscape = ScrollMax(d);
        Command(d, ID_QUIT);
    });
    CNubaroDlg dialog;
    EXPECT_EQ(dialog.DoModal(), 1);
    // The work area: 240 by 268 upright, 320 by 188 turned.
    EXPECT_EQ(graph_portrait, "0,26 240x212");
    EXPECT_EQ(screen_w, 320);
    // The graph and the list both end at the right edge of the turned screen: 32 + 288 and 100 +
    // 220 are 320.
    EXPECT_EQ(graph_landscape, "32,20 288x158");
    EXPECT_EQ(list_landscape, "100,0 220x20");
    // The graph is 288 wide, 286 inside its border. Less the two 32s the viewport is 222, which
    // leaves 282 to scroll.
    EXPECT_EQ(max_landscape, 504 - (286 - 64));
    EXPECT_EQ(XPath(m_folder + u"\\settings.dat", "string(/Nubaro/displayorientation)"), "4");
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240) << "Quit turns the screen back";

    // The next start turns it as the settings say.
    int start_w = 0;
    // The test neither resets nor reloads the settings in between, so the orientation chosen in
    // the first dialog still applies to the second.
    DialogScript again;
    again.then(u"Nubaro", [&](HWND d) {
        start_w = GetSystemMetrics(SM_CXSCREEN);
        Command(d, ID_QUIT);
    });
    CNubaroDlg second;
    EXPECT_EQ(second.DoModal(), 1);
    EXPECT_EQ(start_w, 320);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
}

}
