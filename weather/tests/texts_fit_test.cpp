// Every text of the viewer's dialogs fits its control and no control covers
// another's text, at every screen the viewer runs on (240x320, 240x240 and
// their doubles, upright and turned): each dialog is run as the program runs
// it, with the longest texts it is given on the way (the fixture's longest
// station name, a forecast's age, every status line), and each text is
// measured in its control's font against the room the control paints it in.
#include "WeatherTestSupport.h"

#include "platform/commctrl/commctrl.h"
#include "platform/commctrl/treeview.h"
#include "platform/core/wtext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/host/DeviceProfile.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/look.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "weather/DlgAbout.h"
#include "weather/DlgCustomViews.h"
#include "weather/DlgDownload.h"
#include "weather/DlgFindStation.h"
#include "weather/DlgHelp.h"
#include "weather/DlgNewStation.h"
#include "weather/DlgPreferences.h"
#include "weather/DlgSelectStation.h"
#include "weather/DlgStations.h"
#include "weather/DlgUpdateStation.h"
#include "weather/NubaroDlg.h"
#include "weather/Resources.h"
#include "weather/StationId.h"

#include <cstring>
#include <sstream>

namespace {

std::string U8(const std::u16string& s) { return platform::to_host_utf8(s); }

std::u16string ClassOf(HWND w)
{
    WCHAR name[64] = {};
    GetClassNameW(w, name, 64);
    CString c(name);
    c.MakeLower();
    return c.str();
}

SIZE Extent(HDC dc, const std::u16string& text)
{
    SIZE s {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
    return s;
}

// A control's place in its dialog's client area.
RECT PlaceIn(HWND dialog, HWND control)
{
    RECT r {};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A visible child of the dialog that lies over the place, other than the one given.
HWND CoveredBy(HWND dialog, const RECT& place, HWND except)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT other = PlaceIn(dialog, c), both {};
        if (c != except && IsWindowVisible(c) && IntersectRect(&both, &place, &other))
            return c;
    }
    return nullptr;
}

// What does not fit in one dialog, a line each.
void Measure(HWND dialog, const std::string& where, std::ostringstream& out)
{
    const int k = platform::screen_scale();
    // The dialog itself on the screen, its frame and caption included.
    // The dialog itself in the work area, its frame and caption included: the top bar and the menu bar would cover the rest.
    RECT frame {}, area {};
    GetWindowRect(dialog, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    if (frame.left < area.left || frame.top < area.top || frame.right > area.right || frame.bottom > area.bottom)
        out << "  " << where << ": the dialog (" << frame.left << "," << frame.top << " to " << frame.right << "," << frame.bottom
            << ") leaves the work area (" << area.left << "," << area.top << " to " << area.right << "," << area.bottom << ")\n";
    HDC dc = GetDC(dialog);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        const int id = GetDlgCtrlID(c);
        if (HWND other = CoveredBy(dialog, PlaceIn(dialog, c), c))
            out << "  " << where << " control " << id << " (\"" << U8(WindowText(c).str()) << "\") and control " << GetDlgCtrlID(other)
                << " (\"" << U8(WindowText(other).str()) << "\") overlap\n";
        const std::u16string klass = ClassOf(c);
        const DWORD style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
        WCHAR buffer[1024] = {};
        GetWindowTextW(c, buffer, 1024);
        std::u16string text = buffer;
        // A line break at the end shows as nothing.
        while (!text.empty() && text.back() == u'\n')
            text.pop_back();
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font ? font : platform::look::dialog_font());
        RECT r {};
        GetClientRect(c, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        std::string misfit;
        TEXTMETRICW metrics {};
        GetTextMetricsW(dc, &metrics);
        if (klass == u"listbox" || klass == u"combobox") {
            // Each row of a list, the chosen one of a drop-down list: its text after the row's margin
            // (and the box's edges and arrow button).
            const bool list = klass == u"listbox";
            const int room = list ? w - 2 * k : w - 2 * k - 15 * k - k - 2 * k;
            const LRESULT count = SendMessageW(c, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count && misfit.empty(); ++i) {
                WCHAR row[512] = {};
                SendMessageW(c, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
                const SIZE t = Extent(dc, row);
                if (t.cx > room || (list && t.cy > SendMessageW(c, LB_GETITEMHEIGHT, 0, 0)))
                    misfit = "row \"" + U8(row) + "\": " + std::to_string(t.cx) + "x" + std::to_string(t.cy);
            }
        } else if (klass == u"systreeview32" || klass == u"treeview") {
            // Each station's label, as far as the tree places it, inside the tree.
            for (HTREEITEM item = TreeView_GetRoot(c); item && misfit.empty(); item = TreeView_GetNextSibling(c, item)) {
                RECT label {};
                std::memcpy(&label, &item, sizeof item);
                WCHAR row[512] = {};
                TVITEMW get {};
                get.mask = TVIF_TEXT;
                get.hItem = item;
                get.pszText = row;
                get.cchTextMax = 512;
                TreeView_GetItem(c, &get);
                if (SendMessageW(c, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)) && label.right > r.right)
                    misfit = "row \"" + U8(row) + "\": to " + std::to_string(label.right);
            }
        } else if (klass == u"edit" && !(style & ES_MULTILINE)) {
            // What the user types: a line of the control's font.
            if (metrics.tmHeight > h)
                misfit = "a line of " + std::to_string(metrics.tmHeight);
        } else if (text.empty()) {
        } else if (klass == u"static" && (style & SS_TYPEMASK) != SS_BITMAP) {
            // A wrapping static breaks at words: each word and all the lines must fit.
            RECT need { 0, 0, w, 0 };
            DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
            int widest = 0;
            std::u16string word;
            for (char16_t ch : text + u" ") {
                if (ch == u' ' || ch == u'\n') {
                    widest = std::max<int>(widest, Extent(dc, word).cx);
                    word.clear();
                } else if (ch != u'\r') {
                    word += ch;
                }
            }
            if (widest > w || need.bottom - need.top > h)
                misfit = std::to_string(std::max<int>(widest, need.right)) + "x" + std::to_string(need.bottom - need.top);
        } else if (klass == u"button" && (style & BS_TYPEMASK) != BS_OWNERDRAW) {
            const UINT type = style & BS_TYPEMASK;
            const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
            const SIZE t = Extent(dc, text);
            // Push buttons: inside their 3-D edge with a pixel of air each side, one more for the pressed face.
            const int room = push ? w - 4 * k - 3 * k : w - 16 * k;
            if (t.cx > room || t.cy > h)
                misfit = std::to_string(t.cx) + "x" + std::to_string(t.cy);
        }
        // A control the dialog cuts off shows its text only in part.
        RECT in_dialog {}, client {};
        GetWindowRect(c, &in_dialog);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&in_dialog), 2);
        GetClientRect(dialog, &client);
        if (misfit.empty() && (in_dialog.left < 0 || in_dialog.top < 0 || in_dialog.right > client.right || in_dialog.bottom > client.bottom))
            misfit = "the dialog's " + std::to_string(client.right) + "x" + std::to_string(client.bottom) + " (it lies at "
                + std::to_string(in_dialog.left) + "," + std::to_string(in_dialog.top) + ")";
        if (!misfit.empty())
            out << "  " << where << " control " << id << ": \"" << U8(text) << "\" needs " << misfit << " in " << w << "x" << h << "\n";
        SelectObject(dc, old);
    }
    ReleaseDC(dialog, dc);
}

class TextsFit : public WeatherTest {
protected:
    void SetUp() override
    {
        WeatherTest::SetUp();
        InitCommonControls();
        RegisterResources();
    }
    void TearDown() override
    {
        host::choose_device(host::DeviceKind::PocketPC, 1, 240, 320);
        WeatherTest::TearDown();
    }
    static void AddStation(const char16_t* id, const char16_t* name)
    {
        auto s = std::make_unique<CStation>();
        s->m_strId = id;
        s->m_strName = name;
        g_weatherData.m_stations.Add(std::move(s));
    }
    // Runs the dialog; its texts are measured once it is up, then it is ended by that command.
    template<class D>
    void Check(D& dialog, const std::string& name, UINT end = IDCANCEL, std::function<void(HWND)> before = {}, int downloads_first = 0)
    {
        DialogScript script;
        for (int i = 0; i < downloads_first; ++i)
            script.skip(u"Download");
        script.then({}, [&](HWND d) {
            if (before)
                before(d);
            Measure(d, name, m_out);
            SendMessageW(d, WM_COMMAND, end, 0);
        });
        dialog.DoModal();
    }
    std::ostringstream m_out;
};

TEST_F(TextsFit, EveryDialogAtEveryScreenSize)
{
    const CString longest = u"Saint-\u00c9loi-des-Pr\u00e9s";
    for (SIZE screen : { SIZE { 240, 320 }, SIZE { 320, 240 }, SIZE { 240, 240 }, SIZE { 480, 640 }, SIZE { 640, 480 }, SIZE { 480, 480 } }) {
        host::choose_device(host::DeviceKind::PocketPC, 1, screen.cx, screen.cy);
        const std::string at = " at " + std::to_string(screen.cx) + "x" + std::to_string(screen.cy);
        g_weatherData.Init();
        AddStation(u"NBRT0003", longest);
        AddStation(u"NBRT0001", u"Lumenport");
        g_weatherData.m_settings.m_currentStation = *g_weatherData.m_stations.GetAt(0);
        PutFile(g_weatherData.DailyFile(u"NBRT0003"), DataFile("graph_daily.xml"));
        PutFile(g_weatherData.HourlyFile(u"NBRT0003"), DataFile("graph_hourly.xml"));

        { CDlgPreferences d; Check(d, "preferences" + at); }
        { CDlgCustomViews d; Check(d, "custom views" + at); }
        { CDlgNewStation d; Check(d, "new station" + at); }
        { CDlgStations d; Check(d, "stations" + at); }
        { CDlgSelectStation d; Check(d, "select" + at); }
        { CDlgUpdateStation d; Check(d, "update" + at); }
        { CDlgHelp d(IDS_HELP_NEW_STATION); Check(d, "help new station" + at, IDOK); }
        { CDlgHelp d(IDS_HELP_STATIONS); Check(d, "help stations" + at, IDOK); }
        { CDlgAbout d; Check(d, "about" + at, IDOK); }
        {
            // The search's results are in memory already: the find dialog's first search is answered at once.
            // Its status line shows the connection's states while it searches.
            Service service;
            CDlgFindStation d;
            d.SetSearchText(longest);
            Check(d, "find" + at, IDCANCEL, [&](HWND dialog) {
                for (DWORD n = 0; n < 256; ++n)
                    if (const CString text = CDlgDownload::ConnectionStatusText(n); !text.IsEmpty()) {
                        SetDlgItemTextW(dialog, IDC_STATUS, text);
                        Measure(dialog, "find status" + at, m_out);
                    }
                SetDlgItemTextW(dialog, IDC_STATUS, u"");
            }, 1);
        }
        {
            // The main dialog with each age its caption can show.
            CNubaroDlg d;
            Check(d, "main" + at, ID_QUIT, [&](HWND dialog) {
                for (const char16_t* caption : { u"Hourly (59 m old)", u"Daily (23 h old)", u"Hourly (29 d old)", u"Daily (11 M old)" }) {
                    SetDlgItemTextW(dialog, IDC_CAPTION, caption);
                    Measure(dialog, "main caption" + at, m_out);
                }
                SendMessageW(dialog, WM_COMMAND, IDC_VIEW_MODE, 0);
            });
        }
        {
            // The download in each of its states: every status line it can show, the longest messages the dialogs give it.
            Service service;
            service.set_mode("stall");
            std::vector<CString> statuses;
            for (DWORD n = 0; n < 256; ++n)
                if (!CDlgDownload::ConnectionStatusText(n).IsEmpty())
                    statuses.push_back(CDlgDownload::ConnectionStatusText(n));
            for (const char16_t* text : { u"Download... (16384.00 Kb)\n", u"Done (16384.00 Kb downloaded)\n", u"Download failed (HTTP 404)\n",
                     u"Download failed (too large)\n", u"Download failed\n", u"Unknown request" })
                statuses.push_back(text);
            std::vector<CString> internet;
            for (DWORD n = 0; n < 256; ++n)
                if (!CDlgDownload::InternetStatusText(n).IsEmpty())
                    internet.push_back(CDlgDownload::InternetStatusText(n));
            // An id that cannot be asked for is named in the status line, its widest letters at their longest.
            const CString hostile = u"..\\WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
            const std::pair<CString, CString> runs[] = {
                { CString(u"Search hour-by-hour forecasts for ") + longest, u"NBRT0003" },
                { CString(u"Search stations for '") + longest + u" and Lumen Flats'...", u"NBRT0003" },
                { CString(u"Search daily forecasts for "), hostile },
            };
            for (const auto& [message, query] : runs) {
                std::vector<CString> shown = statuses;
                if (query == hostile)
                    shown.push_back(UnsafeStationIdMessage(hostile));
                CDlgDownload d;
                d.m_nKind = k_nRequestHourly;
                d.m_strQuery = query;
                d.m_strTitle = u"Download";
                d.m_strMessage = message;
                Check(d, "download" + at, MAKELONG(IDC_DOWNLOAD_CANCEL, BN_CLICKED), [&](HWND dialog) {
                    for (size_t i = 0; i < std::max(shown.size(), internet.size()); ++i) {
                        SetDlgItemTextW(dialog, IDC_STATUS, shown[std::min(i, shown.size() - 1)]);
                        SetDlgItemTextW(dialog, IDC_INTERNET_STATUS, internet[std::min(i, internet.size() - 1)]);
                        Measure(dialog, "download status " + U8(shown[std::min(i, shown.size() - 1)].str()) + at, m_out);
                    }
                    // The message is painted into the hidden edit's place, word-wrapped.
                    const RECT place = PlaceIn(dialog, GetDlgItem(dialog, IDC_MESSAGE));
                    if (HWND other = CoveredBy(dialog, place, nullptr))
                        m_out << "  download message and control " << GetDlgCtrlID(other) << " overlap" << at << "\n";
                    HDC dc = GetDC(dialog);
                    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
                    RECT need { 0, 0, place.right - place.left, 0 };
                    DrawTextW(dc, message, -1, &need, DT_CALCRECT | DT_WORDBREAK);
                    SelectObject(dc, old);
                    ReleaseDC(dialog, dc);
                    if (need.bottom > place.bottom - place.top || need.right > place.right - place.left)
                        m_out << "  download message \"" << U8(message.str()) << "\" needs " << need.right << "x" << need.bottom << " in "
                              << place.right - place.left << "x" << place.bottom - place.top << at << "\n";
                });
            }
        }
    }
    EXPECT_EQ(m_out.str(), "");
}

}
