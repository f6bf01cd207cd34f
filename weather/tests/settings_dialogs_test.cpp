// The preferences and custom views dialogs, run modally and worked by clicks.
#include "WeatherTestSupport.h"

#include "platform/commctrl/commctrl.h"
#include "platform/user/controls/dialogs.h"
#include "weather/DlgCustomViews.h"
#include "weather/DlgPreferences.h"
#include "weather/Resources.h"

namespace {

// Both dialogs work on the settings of the shared store and write them to the file path() names,
// so the tests can check memory and disk separately.
class SettingsDialogsTest : public WeatherTest {
protected:
    void SetUp() override
    {
        WeatherTest::SetUp();
        InitCommonControls();
        RegisterResources();
    }
    CSettings& settings() { return g_weatherData.m_settings; }
    CString path() const { return m_folder + u"\\settings.dat"; }
};

TEST_F(SettingsDialogsTest, PreferencesShowTheSettingsAndOkSavesTheChoice)
{
    // Set before the dialog is opened, since it fills its boxes from the settings; the values
    // differ from the defaults, so the boxes show they were read.
    settings().m_nWindUnit = 2;
    settings().m_nTempUnit = 1;
    settings().m_bShowZero = TRUE;
    bool shown[7] = {};
    DialogScript script;
    script.then(u"Preferences", [&](HWND d) {
        // The boxes are recorded before the first click, in the order of the ids; the indexes of
        // shown below follow that order.
        int i = 0;
        for (int id : { IDC_WIND_KMH, IDC_WIND_MS, IDC_CELSIUS, IDC_FAHRENHEIT, IDC_SHOW_ZERO, IDC_DISCONNECT })
            shown[i++] = Checked(d, id);
        Click(d, IDC_WIND_KNOTS);
        Click(d, IDC_CELSIUS);
        Click(d, IDC_SHOW_ZERO);
        Click(d, IDC_DISCONNECT);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    CDlgPreferences dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(shown[0]);
    EXPECT_TRUE(shown[1]) << "m/s";
    EXPECT_FALSE(shown[2]);
    EXPECT_TRUE(shown[3]) << "degrees Fahrenheit";
    EXPECT_TRUE(shown[4]) << "show 0";
    EXPECT_FALSE(shown[5]) << "disconnect";
    EXPECT_EQ(settings().m_nWindUnit, 3);
    EXPECT_EQ(settings().m_nTempUnit, 0);
    EXPECT_FALSE(settings().m_bShowZero);
    EXPECT_TRUE(settings().m_bDisconnect);
    // The four attributes in one string: wind unit 3, show zero 0, temperature unit 0, disconnect
    // 1.
    EXPECT_EQ(XPath(path(), "concat(//windspeed/@unit, //windspeed/@showzero, //temperatures/@unit, //preferences/@disconnectafterupdate)"), "3001");
}

TEST_F(SettingsDialogsTest, PreferencesCancelChangesNothing)
{
    DialogScript script;
    script.then(u"Preferences", [&](HWND d) {
        Click(d, IDC_WIND_BEAUFORT);
        Click(d, IDC_DISCONNECT);
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    CDlgPreferences dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(settings().m_nWindUnit, 0);
    EXPECT_FALSE(settings().m_bDisconnect);
    // No test step saved the settings before, so a file here could only come from the cancelled
    // dialog.
    EXPECT_FALSE(Exists(path()));
}

// The boxes of one row: display, left, right, first; and whether left, right, first are enabled.
std::string Row(HWND d, int row)
{
    std::string out;
    // The boxes of one kind have consecutive ids, so the base id plus the row reaches the right
    // one: row 0 is temperatures, 1 precipitations, 2 wind.
    for (int id : { IDC_SERIES_DISPLAY, IDC_SERIES_LEFT, IDC_SERIES_RIGHT, IDC_SERIES_FIRST })
        out += Checked(d, id + row) ? '1' : '0';
    out += ' ';
    for (int id : { IDC_SERIES_LEFT, IDC_SERIES_RIGHT, IDC_SERIES_FIRST })
        out += Enabled(d, id + row) ? 'e' : '-';
    return out;
}

TEST_F(SettingsDialogsTest, CustomViewsKeepOneFirstSeriesOnEachScale)
{
    std::vector<std::string> rows;
    // Adds three rows at each call. The four calls make the twelve strings compared at the end,
    // three to a line.
    auto take = [&](HWND d) {
        for (int r = 0; r < 3; ++r)
            rows.push_back(Row(d, r));
    };
    DialogScript script;
    script.then(u"Custom views", [&](HWND d) {
        take(d);
        // Precipitations to the left: wind becomes the right scale's first series.
        Click(d, IDC_SERIES_LEFT + 1);
        take(d);
        // Temperatures hidden: precipitations, left alone on the left, becomes first there.
        Click(d, IDC_SERIES_DISPLAY);
        take(d);
        // "Displayed first" of a checked box stays checked.
        Click(d, IDC_SERIES_FIRST + 2);
        take(d);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    CDlgCustomViews dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // In "1101 eee" the series is displayed, on the left, not on the right, and first there. A
    // hidden one reads "0100 ---": it remembers its scale, but its boxes are disabled.
    const std::vector<std::string> expected = {
        "1101 eee", "1011 eee", "1010 eee",
        "1101 eee", "1100 eee", "1011 eee",
        "0100 ---", "1101 eee", "1011 eee",
        "0100 ---", "1101 eee", "1011 eee",
    };
    EXPECT_EQ(rows, expected);
    // XPath counts from 1, so view[1] is the first view. The digits say: temperatures hidden,
    // precipitations on the left and first, wind first.
    EXPECT_EQ(XPath(path(), "concat(//view[1]/temperatures/@display, //view[1]/precipitations/@left, //view[1]/precipitations/@displayfirst, //view[1]/wind/@displayfirst)"), "0111");
}

TEST_F(SettingsDialogsTest, CustomViewsCancelReadsTheFileBack)
{
    settings().m_nCurrentView = 1;
    // Cancel reads this file, so the state to come back to must be written before the dialog
    // opens.
    ASSERT_TRUE(settings().Save());
    std::string view3;
    bool radio3 = false;
    DialogScript script;
    script.then(u"Custom views", [&](HWND d) {
        Click(d, IDC_VIEW_3);
        radio3 = Checked(d, IDC_VIEW_3);
        view3 = Row(d, 0) + Row(d, 2);
        // Hides the wind in the third view. The last check finds it displayed again, so Cancel
        // took back a change made after switching views.
        Click(d, IDC_SERIES_DISPLAY + 2);
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    CDlgCustomViews dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(radio3);
    // Two rows without a separator: temperatures first on the right, then wind first on the left.
    EXPECT_EQ(view3, "1011 eee1101 eee");
    EXPECT_EQ(settings().m_nCurrentView, 1);
    EXPECT_EQ(settings().m_views[2][2].m_bDisplay, 1);
}

}
