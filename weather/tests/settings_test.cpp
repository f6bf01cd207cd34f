// The settings file read back by xmllint, hand-written files read in, and the
// rules by which the custom views dialog keeps one first series per scale.
#include "WeatherTestSupport.h"

#include "weather/CustomViewRules.h"

namespace {

// Works on the settings of the shared store without a dialog. Files are put at the path the
// settings load from and save to.
class SettingsTest : public WeatherTest {
protected:
    CSettings& settings() { return g_weatherData.m_settings; }
    CString path() const { return m_folder + u"\\settings.dat"; }
    // Replaces the settings file with a sample from the test data; nothing is read until the test
    // calls Load.
    void PutFixture(const std::string& name) { PutFile(path(), DataFile(name)); }
};

TEST_F(SettingsTest, DefaultsWrittenInTheFileLayout)
{
    EXPECT_EQ(settings().m_szPath.str(), path().str());
    // No file exists yet. Load says so by returning false, and the defaults stay in place for Save
    // to write.
    EXPECT_FALSE(settings().Load());
    ASSERT_TRUE(settings().Save());
    // The numbered paths pin the order of the elements and not only their presence. Numbers are
    // compared as text, as the query returns them.
    struct Case {
        const char* xpath;
        const char* value;
    } cases[] = {
        { "name(/*)", "Nubaro" },
        { "count(/Nubaro/*)", "6" },
        { "name(/Nubaro/*[1])", "settings" },
        { "name(/Nubaro/*[2])", "preferences" },
        { "name(/Nubaro/*[3])", "customviews" },
        { "name(/Nubaro/*[4])", "station" },
        { "name(/Nubaro/*[5])", "displayorientation" },
        { "name(/Nubaro/*[6])", "preferred_update_stations" },
        { "string(/Nubaro/settings/@versionMajor)", "1" },
        { "string(/Nubaro/settings/@versionMinor)", "0" },
        { "string(/Nubaro/preferences/@disconnectafterupdate)", "0" },
        { "string(/Nubaro/preferences/windspeed/@unit)", "0" },
        { "string(/Nubaro/preferences/windspeed/@showzero)", "0" },
        { "string(/Nubaro/preferences/temperatures/@unit)", "0" },
        { "string(/Nubaro/customviews/@current)", "0" },
        { "count(/Nubaro/customviews/view)", "3" },
        { "string(/Nubaro/station/@id)", "" },
        { "string(/Nubaro/displayorientation)", "0" },
        { "count(/Nubaro/preferred_update_stations/*)", "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XPath(path(), c.xpath), c.value) << c.xpath;
    // The default views, display/first/left per series.
    const char* views[3][3] = { { "111", "110", "100" }, { "110", "111", "100" }, { "110", "100", "111" } };
    // The order is that of the second index of m_views: 0 temperatures, 1 precipitations, 2 wind.
    const char* series[3] = { "temperatures", "precipitations", "wind" };
    for (int v = 0; v < 3; ++v) {
        for (int s = 0; s < 3; ++s) {
            // Views count from 0 in memory and from 1 in XPath, hence the 1 added.
            std::string base = "/Nubaro/customviews/view[" + std::to_string(v + 1) + "]/" + series[s];
            // The three flags come back as one string. In the first view "111", "110" and "100"
            // mean temperatures first on the left, precipitations first on the right, and wind
            // behind them on the right.
            std::string got = XPath(path(), "concat(" + base + "/@display," + base + "/@displayfirst," + base + "/@left)");
            EXPECT_EQ(got, views[v][s]) << base;
        }
    }
}

TEST_F(SettingsTest, WhatIsChangedIsWrittenAndReadBack)
{
    settings().m_nWindUnit = 4;
    settings().m_bShowZero = TRUE;
    settings().m_nTempUnit = 1;
    settings().m_bDisconnect = TRUE;
    settings().m_nCurrentView = 2;
    // Set to a value other than the default, so that the 0 found after loading shows it did not
    // pass through the file.
    settings().m_bDailyView = 1;
    // The order in the braces is display, first, left: a hidden series that remembers the left
    // scale.
    settings().m_views[1][2] = { 0, 0, 1 };
    settings().m_currentStation.m_strId = u"NBRT0003";
    settings().m_currentStation.m_strName = u"Saint-\u00c9loi-des-Pr\u00e9s";
    settings().m_nOrientation = 4;
    // These stations have an id and no name, which is enough for the list of preferred updates.
    for (const char16_t* id : { u"NBRT0001", u"NBRT0004" }) {
        auto s = std::make_unique<CStation>();
        s->m_strId = id;
        settings().m_preferredUpdate.Add(std::move(s));
    }
    ASSERT_TRUE(settings().Save());
    EXPECT_EQ(XPath(path(), "string(/Nubaro/preferences/windspeed/@unit)"), "4");
    EXPECT_EQ(XPath(path(), "string(/Nubaro/station)"), "Saint-\u00c9loi-des-Pr\u00e9s");
    EXPECT_EQ(XPath(path(), "string(/Nubaro/preferred_update_stations/station[2]/@id)"), "NBRT0004");
    EXPECT_EQ(XPath(path(), "string(/Nubaro/displayorientation)"), "4");

    // Clears the values in memory, so that what is checked after Load can only have come from the
    // file.
    settings().Reset();
    ASSERT_TRUE(settings().Load());
    EXPECT_EQ(settings().m_nWindUnit, 4);
    EXPECT_TRUE(settings().m_bShowZero);
    EXPECT_EQ(settings().m_nTempUnit, 1);
    EXPECT_TRUE(settings().m_bDisconnect);
    EXPECT_EQ(settings().m_nCurrentView, 2);
    EXPECT_EQ(settings().m_bDailyView, 0) << "the view mode is never stored";
    EXPECT_EQ(settings().m_views[1][2].m_bDisplay, 0);
    EXPECT_EQ(settings().m_views[1][2].m_bLeft, 1);
    EXPECT_EQ(settings().m_currentStation.m_strName.str(), u"Saint-\u00c9loi-des-Pr\u00e9s");
    EXPECT_EQ(settings().m_nOrientation, 4);
    ASSERT_EQ(settings().m_preferredUpdate.GetCount(), 2);
    EXPECT_EQ(settings().m_preferredUpdate.GetAt(1)->m_strId.str(), u"NBRT0004");
}

TEST_F(SettingsTest, FourViewsUseTheFirstThree)
{
    PutFixture("settings_four_views.dat");
    ASSERT_TRUE(settings().Load());
    EXPECT_TRUE(settings().m_bDisconnect);
    EXPECT_EQ(settings().m_nWindUnit, 3);
    EXPECT_TRUE(settings().m_bShowZero);
    EXPECT_EQ(settings().m_nTempUnit, 1);
    EXPECT_EQ(settings().m_nCurrentView, 1);
    EXPECT_EQ(settings().m_views[0][0].m_bDisplay, 0);
    EXPECT_EQ(settings().m_views[0][1].m_bLeft, 1);
    // View 2 names no precipitations: that series keeps its default.
    EXPECT_EQ(settings().m_views[1][1].m_bDisplay, 1);
    // The default for precipitations in the second view is "111": displayed, first and on the
    // left.
    EXPECT_EQ(settings().m_views[1][1].m_bLeft, 1);
    EXPECT_EQ(settings().m_views[1][2].m_bDisplay, 0);
    EXPECT_EQ(settings().m_views[1][2].m_bLeft, 1);
    // The fourth view, all hidden, is not read into view 3.
    EXPECT_EQ(settings().m_views[2][0].m_bDisplay, 1);
    // By default precipitations are not first in the third view, so this 1 shows that the view was
    // read from the file and not left as it was.
    EXPECT_EQ(settings().m_views[2][1].m_bFirst, 1);
    EXPECT_EQ(settings().m_currentStation.m_strId.str(), u"NBRT0002");
    EXPECT_EQ(settings().m_nOrientation, 4);
    ASSERT_EQ(settings().m_preferredUpdate.GetCount(), 2);
    EXPECT_EQ(settings().m_preferredUpdate.GetAt(1)->m_strId.str(), u"NBRT0003");
    // An entry with only an id loads with an empty name and is not dropped.
    EXPECT_TRUE(settings().m_preferredUpdate.GetAt(1)->m_strName.IsEmpty());
    // Written back, the file has three views.
    ASSERT_TRUE(settings().Save());
    EXPECT_EQ(XPath(path(), "count(/Nubaro/customviews/view)"), "3");
}

// A number outside its range does not make Load fail; it is moved into the range and the rest of
// the file still counts.
TEST_F(SettingsTest, NumbersOutOfRangeAreClamped)
{
    struct Case {
        const char* fixture;
        int view, wind, temp, orientation;
    } cases[] = {
        // The viewer shows the display upright (0) or turned (4).
        { "settings_out_of_range.dat", 2, 4, 0, 4 },
        { "settings_negative_view.dat", 0, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        // Back to the defaults between the files, so one case cannot lean on values from the case
        // before.
        settings().Reset();
        PutFixture(c.fixture);
        ASSERT_TRUE(settings().Load()) << c.fixture;
        EXPECT_EQ(settings().m_nCurrentView, c.view) << c.fixture;
        EXPECT_EQ(settings().m_nWindUnit, c.wind) << c.fixture;
        EXPECT_EQ(settings().m_nTempUnit, c.temp) << c.fixture;
        EXPECT_EQ(settings().m_nOrientation, c.orientation) << c.fixture;
    }
    // Between the two, a number nearer the other side's.
    for (const auto& [text, orientation] : { std::pair { "1", 0 }, std::pair { "2", 0 }, std::pair { "3", 4 }, std::pair { "4", 4 } }) {
        // 1 and 2 become 0, 3 and 4 become 4; the middle, 2, goes down. The file holds just this
        // one element, and Load accepts it.
        PutFile(path(), std::string("<Nubaro><displayorientation>") + text + "</displayorientation></Nubaro>");
        ASSERT_TRUE(settings().Load());
        EXPECT_EQ(settings().m_nOrientation, orientation) << text;
    }
}

// An element that is missing leaves its settings alone. An element that is there sets all of its
// own, and an attribute it lacks counts as 0.
TEST_F(SettingsTest, MissingElementsKeepValuesAbsentAttributesReadZero)
{
    // These three differ from the defaults, so a value that was kept can be told from one that was
    // reset.
    settings().m_bDisconnect = TRUE;
    settings().m_nOrientation = 4;
    settings().m_views[0][0].m_bDisplay = 0;
    // The root is named "x" and Load still succeeds, so its name does not matter. The preferences
    // element has no disconnect attribute, and the windspeed element no showzero.
    PutFile(path(), "<x><preferences><windspeed unit=\"2\"/></preferences></x>");
    ASSERT_TRUE(settings().Load());
    EXPECT_FALSE(settings().m_bDisconnect) << "absent attribute of a present element";
    EXPECT_EQ(settings().m_nWindUnit, 2);
    EXPECT_FALSE(settings().m_bShowZero);
    EXPECT_EQ(settings().m_nOrientation, 4) << "no displayorientation element";
    EXPECT_EQ(settings().m_views[0][0].m_bDisplay, 0) << "no customviews element";
}

TEST_F(SettingsTest, BrokenFilesChangeNothing)
{
    // The second text breaks off after an attribute that could already be applied. The disconnect
    // setting must stay false all the same, so nothing may be taken over before the whole file has
    // parsed.
    for (const char* bytes : { "", "<Nubaro><preferences disconnectafterupdate=\"1\">", "not xml at all", "<?xml version=\"1.0\"?>" }) {
        settings().Reset();
        // 3 is not the default, so finding it afterwards shows that a failed load neither changes
        // nor resets the settings.
        settings().m_nWindUnit = 3;
        PutFile(path(), bytes);
        EXPECT_FALSE(settings().Load()) << bytes;
        EXPECT_EQ(settings().m_nWindUnit, 3) << bytes;
        EXPECT_FALSE(settings().m_bDisconnect) << bytes;
    }
}

TEST_F(SettingsTest, ScaleSeriesOfEachView)
{
    // The list expected for one scale of one view, in the default views. The views 3 and -1 do not
    // exist and give an empty list.
    struct Case {
        int view;
        bool right;
        std::vector<int> series;
    } cases[] = {
        { 0, false, { 0 } },
        { 0, true, { 1, 2 } },
        { 1, false, { 1 } },
        { 1, true, { 0, 2 } },
        { 2, false, { 2 } },
        { 2, true, { 0, 1 } },
        { 3, false, {} },
        { -1, true, {} },
    };
    CGrowVector<int> list;
    // The list starts with an entry that belongs to no series and is then used for all cases, so
    // the call has to empty it before filling it.
    list.Add(9);
    for (const auto& c : cases) {
        settings().GetScaleSeries(c.view, list, c.right);
        std::vector<int> got;
        for (int i = 0; i < list.GetCount(); ++i)
            got.push_back(list.GetAt(i));
        EXPECT_EQ(got, c.series) << c.view << (c.right ? " right" : " left");
    }
    // A hidden series is left out of its scale: the right side of the first view held 1 and 2, and
    // now holds one series.
    settings().m_views[0][2].m_bDisplay = 0;
    settings().GetScaleSeries(0, list, true);
    EXPECT_EQ(list.GetCount(), 1);
}

// A view as text, display/first/left per series: "111 110 100".
std::string Text(const CViewRow& v)
{
    // The inverse of Set below, in the same order of flags, so a view after an action can be
    // compared with a literal.
    std::string out;
    for (int s = 0; s < k_nSeriesCount; ++s) {
        if (s)
            out += ' ';
        // Adding the flag to '0' gives a digit for 0 and 1, the values the flags have here.
        out += char('0' + v[s].m_bDisplay);
        out += char('0' + v[s].m_bFirst);
        out += char('0' + v[s].m_bLeft);
    }
    return out;
}

void Set(CViewRow& v, const char* text)
{
    // A series takes three digits and a space, so series s starts at s * 4: series 1 reads
    // characters 4, 5 and 6. The text must have all 11 characters, as the length is not checked.
    for (int s = 0; s < k_nSeriesCount; ++s)
        v[s] = { BYTE(text[s * 4] - '0'), BYTE(text[s * 4 + 1] - '0'), BYTE(text[s * 4 + 2] - '0') };
}

TEST_F(SettingsTest, CustomViewRules)
{
    // The clicks a user can make in one row of the dialog. A failure message prints the action as
    // its number, from 0 for Display to 4 for First.
    enum Action { Display, Hide, Left, Right, First };
    // One click on a view: the flags before it, the action, the series it hits and the flags
    // expected after it.
    struct Case {
        const char* before;
        Action action;
        int series;
        const char* after;
    } cases[] = {
        // Precipitations to the left: temperatures stays first there, wind becomes first on the right.
        { "111 110 100", Left, 1, "111 101 110" },
        // Already on that scale: nothing.
        { "111 110 100", Right, 1, "111 110 100" },
        // Onto an empty scale, it becomes first there; the left scale left empty has none.
        { "111 110 100", Right, 0, "100 110 100" },
        // The only series of a scale hidden: no first series there.
        { "111 110 100", Hide, 0, "001 110 100" },
        // The first of the right scale hidden: the next displayed one there takes it.
        { "111 110 100", Hide, 1, "111 000 110" },
        // Shown again on a scale that has a first series: not first.
        { "111 000 110", Display, 1, "111 100 110" },
        // Shown on a scale with none: first.
        { "001 110 100", Display, 0, "111 110 100" },
        // "Displayed first" moves the mark within its scale only.
        { "111 110 100", First, 2, "111 100 110" },
        { "111 101 111", First, 1, "101 111 101" },
        // Clicking a marked box keeps it marked.
        { "111 110 100", First, 1, "111 110 100" },
    };
    for (const auto& c : cases) {
        CViewRow view;
        // The view is filled from the literal in each round, so the cases do not depend on their
        // order.
        Set(view, c.before);
        switch (c.action) {
        case Display: SetSeriesDisplay(view, c.series, true); break;
        // Hiding clears the display and first flags but keeps the scale: "111" becomes "001". That
        // is why showing the series again puts it back on the left.
        case Hide: SetSeriesDisplay(view, c.series, false); break;
        // Moving precipitations left turns "110" into "101": it gives up its mark on the right and
        // does not take the one temperatures hold on the left.
        case Left: SetSeriesScale(view, c.series, true); break;
        case Right: SetSeriesScale(view, c.series, false); break;
        // The case "111 101 111" starts with two marked series on the left. Marking precipitations
        // clears both, so one mark is left on that scale.
        case First: SetSeriesFirst(view, c.series); break;
        }
        EXPECT_EQ(Text(view), c.after) << c.before << " action " << c.action << " on " << c.series;
    }
}

}
