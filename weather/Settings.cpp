/*
 * Holds the user's settings in memory and moves them to and from an XML file. Reset chooses the
 * path and sets the defaults, so it has to run before Load or Save. Load then overwrites what the
 * file holds and forces the numbers into range at the end. Save writes the elements that Load
 * looks for, so a change to one needs the same change in the other. GetScaleSeries turns the flags
 * of a view into the list of series for one scale.
 */
#include "weather/Settings.h"

#include "platform/ole/TinyXmlFile.h"
#include "weather/ProgramFolder.h"
#include "weather/XmlValues.h"

#include <algorithm>

#include <tinyxml.h>

namespace {

// Used both as element names in the file and, by position, as the series indexes, so the order
// must match k_nSeriesTemperatures, k_nSeriesPrecipitations and k_nSeriesWind.
const char* const k_seriesNames[k_nSeriesCount] = { "temperatures", "precipitations", "wind" };

// Display, first, left of each series of the three views.
constexpr CViewSeries k_defaultViews[k_nViewCount][k_nSeriesCount] = {
    { { 1, 1, 1 }, { 1, 1, 0 }, { 1, 0, 0 } },
    { { 1, 1, 0 }, { 1, 1, 1 }, { 1, 0, 0 } },
    { { 1, 1, 0 }, { 1, 0, 0 }, { 1, 1, 1 } },
};

int Number(const TiXmlElement* e, const char* name) { return ReadWholeNumber(e->Attribute(name)); }
// Any nonzero number becomes 1, so a number such as 256 is not cut to 0 when it is stored in a
// BYTE.
BYTE Flag(const TiXmlElement* e, const char* name) { return Number(e, name) != 0 ? 1 : 0; }

// LinkEndChild gives the element to the parent, which frees it. The returned pointer is only for
// filling the element in and must not be deleted.
TiXmlElement* Add(TiXmlNode* parent, const char* name)
{
    auto* e = new TiXmlElement(name);
    parent->LinkEndChild(e);
    return e;
}

}

void CSettings::Reset()
{
    m_szPath = GetProgramFolder() + u"\\settings.dat";
    SetDefaults();
}

void CSettings::SetDefaults()
{
    m_nWindUnit = 0;
    m_bShowZero = FALSE;
    m_nTempUnit = 0;
    m_bDisconnect = FALSE;
    // The table is copied as one run of nine entries, which works because both arrays have the
    // same dimensions and element type.
    std::copy(&k_defaultViews[0][0], &k_defaultViews[0][0] + k_nViewCount * k_nSeriesCount, &m_views[0][0]);
    m_nCurrentView = 0;
    m_bDailyView = 0;
    m_currentStation = CStation();
    m_nOrientation = 0;
    m_preferredUpdate.DeleteAll();
}

// Both false returns come before the first assignment, so a file that cannot be read, or has no
// root element, leaves every member as it was.
bool CSettings::Load()
{
    TiXmlDocument document;
    if (!platform::load_tinyxml(m_szPath.str(), document))
        return false;
    // The root is taken whatever its name is; only the names of the elements below it matter.
    const TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return false;
    if (const TiXmlElement* e = root->FirstChildElement("displayorientation"))
        m_nOrientation = ReadWholeNumber(e->GetText());
    if (const TiXmlElement* e = root->FirstChildElement("station"))
        m_currentStation.FromXml(e);
    if (const TiXmlElement* e = root->FirstChildElement("preferences")) {
        m_bDisconnect = Flag(e, "disconnectafterupdate");
        if (const TiXmlElement* wind = e->FirstChildElement("windspeed")) {
            m_nWindUnit = Number(wind, "unit");
            m_bShowZero = Flag(wind, "showzero");
        }
        if (const TiXmlElement* temperatures = e->FirstChildElement("temperatures"))
            m_nTempUnit = Number(temperatures, "unit");
    }
    if (const TiXmlElement* e = root->FirstChildElement("customviews")) {
        m_nCurrentView = Number(e, "current");
        int v = 0;
        // Views are matched by position: the first view element fills view 0, and so on. Elements
        // after the third are ignored, and with fewer than three the remaining views keep their
        // values.
        for (const TiXmlElement* view = e->FirstChildElement("view"); view && v < k_nViewCount; view = view->NextSiblingElement("view"), ++v) {
            for (int s = 0; s < k_nSeriesCount; ++s) {
                if (const TiXmlElement* series = view->FirstChildElement(k_seriesNames[s])) {
                    m_views[v][s].m_bDisplay = Flag(series, "display");
                    m_views[v][s].m_bFirst = Flag(series, "displayfirst");
                    m_views[v][s].m_bLeft = Flag(series, "left");
                }
            }
        }
    }
    if (const TiXmlElement* e = root->FirstChildElement("preferred_update_stations")) {
        // The list is emptied only once the element is found. A file without the element keeps the
        // present list, while an empty element clears it.
        m_preferredUpdate.DeleteAll();
        for (const TiXmlElement* s = e->FirstChildElement("station"); s; s = s->NextSiblingElement("station")) {
            auto station = std::make_unique<CStation>();
            station->FromXml(s);
            m_preferredUpdate.Add(std::move(station));
        }
    }
    // The numbers index tables and choose radio buttons: keep them in range.
    m_nCurrentView = std::clamp(m_nCurrentView, 0, k_nViewCount - 1);
    // A stored unit of 9 becomes 4, the last wind unit, and -1 becomes 0.
    m_nWindUnit = std::clamp(m_nWindUnit, 0, k_nWindUnitCount - 1);
    m_nTempUnit = std::clamp(m_nTempUnit, 0, k_nTempUnitCount - 1);
    // The viewer shows the display upright (0) or turned (4): another number is the nearer of the two.
    m_nOrientation = m_nOrientation >= 3 ? 4 : 0;
    return true;
}

bool CSettings::Save() const
{
    TiXmlDocument document;
    auto* root = Add(&document, "Nubaro");
    auto* settings = Add(root, "settings");
    settings->SetAttribute("versionMajor", 1);
    settings->SetAttribute("versionMinor", 0);
    auto* preferences = Add(root, "preferences");
    preferences->SetAttribute("disconnectafterupdate", m_bDisconnect ? 1 : 0);
    auto* wind = Add(preferences, "windspeed");
    wind->SetAttribute("unit", m_nWindUnit);
    wind->SetAttribute("showzero", m_bShowZero ? 1 : 0);
    Add(preferences, "temperatures")->SetAttribute("unit", m_nTempUnit);
    auto* views = Add(root, "customviews");
    views->SetAttribute("current", m_nCurrentView);
    // Every view is written, in index order, because Load pairs view elements with indexes by
    // their position. The series within a view are found by name.
    for (int v = 0; v < k_nViewCount; ++v) {
        auto* view = Add(views, "view");
        for (int s = 0; s < k_nSeriesCount; ++s) {
            auto* series = Add(view, k_seriesNames[s]);
            series->SetAttribute("display", m_views[v][s].m_bDisplay ? 1 : 0);
            series->SetAttribute("displayfirst", m_views[v][s].m_bFirst ? 1 : 0);
            series->SetAttribute("left", m_views[v][s].m_bLeft ? 1 : 0);
        }
    }
    m_currentStation.ToXml(root, "station");
    // Written as the element's text, not as an attribute, since Load reads it with GetText.
    Add(root, "displayorientation")->LinkEndChild(new TiXmlText(std::to_string(m_nOrientation).c_str()));
    auto* preferred = Add(root, "preferred_update_stations");
    for (int i = 0; i < m_preferredUpdate.GetCount(); ++i)
        m_preferredUpdate.GetAt(i)->ToXml(preferred, "station");
    // The document owns the whole tree by now and frees it on return, whether or not the save
    // succeeds.
    return platform::save_tinyxml(document, m_szPath.str());
}

// A series counts for the right scale when its m_bLeft is 0. With the default view 0 the left list
// is { 0 } and the right list is { 1, 2 }. A view out of range gives an empty list.
void CSettings::GetScaleSeries(int view, CGrowVector<int>& list, bool right) const
{
    list.RemoveAll();
    if (view < 0 || view >= k_nViewCount)
        return;
    for (int s = 0; s < k_nSeriesCount; ++s)
        if (m_views[view][s].m_bDisplay && (m_views[view][s].m_bLeft == 0) == right)
            list.Add(s);
}
