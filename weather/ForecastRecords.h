// The records of a forecast: a day with its two halves, an hour, and their wind.
// Values are in the store's units (degrees Celsius, km/h, percent); where the
// service wrote "N/A" a field holds its missing marker.
#pragma once

#include "platform/mfc/COleDateTime.h"

#include <cfloat>
#include <climits>
#include <optional>
#include <string>

// Integer fields: the smallest 32-bit integer.
inline constexpr int k_nMissing = INT_MIN;
// Temperatures of a day: the smallest positive normal double, not 0.0.
inline constexpr double k_dMissing = DBL_MIN;

class TiXmlElement;

class CWindInfo {
public:
    // Absent children leave their fields unchanged.
    void FromXml(const TiXmlElement* wind);

    int m_nDirection { 0 };
    std::optional<std::string> m_pszDirection; // as received
    int m_nGust { 0 };                          // as in the file, not converted
    int m_nSpeed { 0 };                         // km/h
};

class CForecastPart {
public:
    int m_nPrecip { 0 };
    int m_nIcon { 0 };
    CWindInfo m_wind;
};

class CForecastDay {
public:
    int m_nDay { 0 };
    std::optional<std::string> m_pszDayName;
    std::optional<std::string> m_pszDate;
    double m_dLow { 0.0 };
    double m_dHigh { 0.0 };
    COleDateTime m_dtSunrise;
    COleDateTime m_dtSunset;
    CForecastPart m_part[2]; // 0 the day half, 1 the night half
};

class CForecastHour {
public:
    int m_nC { 0 };    // the hour of the day
    int m_nHour { 0 }; // hour index
    double m_dTemp { 0.0 };
    int m_nIcon { 0 };
    int m_nPrecip { 0 };
    CWindInfo m_wind;
};
