// The user's settings, kept in "settings.dat" beside the program: units, the
// disconnect choice, three custom views of the graph's series, the current
// view and station, the display orientation and the stations preferred for
// updates.
#pragma once

#include "weather/PtrVector.h"
#include "weather/Station.h"

// The series of a view, in this order.
inline constexpr int k_nSeriesTemperatures = 0;
inline constexpr int k_nSeriesPrecipitations = 1;
inline constexpr int k_nSeriesWind = 2;
inline constexpr int k_nSeriesCount = 3;
inline constexpr int k_nViewCount = 3;
inline constexpr int k_nWindUnitCount = 5;
inline constexpr int k_nTempUnitCount = 2;

// One series within a view.
struct CViewSeries {
    BYTE m_bDisplay { 0 };
    // Kept for the custom views dialog; the graph does not read it.
    BYTE m_bFirst { 0 };
    // 1 the left scale, 0 the right one.
    BYTE m_bLeft { 0 };
};
static_assert(sizeof(CViewSeries) == 3);

class CSettings {
public:
    // The path waits for Reset: the program's path is not known before the program starts.
    CSettings() { SetDefaults(); }
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // Every member back to its default, the path beside the program.
    void Reset();
    // True when the file was read; members whose elements are missing keep their values.
    bool Load();
    bool Save() const;
    // Empties the list, then the displayed series of the view on that scale, in series order.
    void GetScaleSeries(int view, CGrowVector<int>& list, bool right) const;

    CString m_szPath;
    int m_nWindUnit { 0 };
    BOOL m_bShowZero { FALSE };
    int m_nTempUnit { 0 };
    BOOL m_bDisconnect { FALSE };
    CViewSeries m_views[k_nViewCount][k_nSeriesCount];
    int m_nCurrentView { 0 };
    // 0 hourly, other daily; never stored, so every start shows the hourly view.
    int m_bDailyView { 0 };
    CStation m_currentStation;
    int m_nOrientation { 0 };
    CPtrVector<CStation> m_preferredUpdate;

private:
    void SetDefaults();
};
