// The viewer's pictures, drawn by its own code when a bitmap resource is
// loaded: the series symbols, the weather icon strip, the wind-arrow strip,
// the view and update button faces and the program's icon. Areas meant to be
// see-through hold the key colour 0xFF99FF.
#pragma once

#include "platform/core/windef.h"

inline constexpr UINT IDB_PROGRAM_ICON = 128;
inline constexpr UINT IDB_SERIES_TEMP = 144;
inline constexpr UINT IDB_SERIES_WIND = 145;
inline constexpr UINT IDB_SERIES_PRECIP = 146;
inline constexpr UINT IDB_SYMBOL_WIND = 149;
inline constexpr UINT IDB_SYMBOL_TEMP = 150;
inline constexpr UINT IDB_SYMBOL_PRECIP = 151;
inline constexpr UINT IDB_WEATHER_ICONS = 152;
inline constexpr UINT IDB_WIND_ARROWS = 153;
inline constexpr UINT IDB_UPDATE = 155;
inline constexpr UINT IDB_UPDATE_PRESSED = 156;
inline constexpr UINT IDB_DAILY = 157;
inline constexpr UINT IDB_HOURLY_PRESSED = 158;
inline constexpr UINT IDB_HOURLY = 159;
inline constexpr UINT IDB_DAILY_PRESSED = 160;

// The axis panes' colour, also behind the view and update button faces.
inline constexpr COLORREF k_crPane = 0xCCFFFF;

inline constexpr int k_nWeatherIcons = 49;
inline constexpr int k_nWeatherIconSize = 28;
inline constexpr int k_nWindArrows = 16;
inline constexpr int k_nWindArrowSize = 16;

// Called by RegisterResources.
void RegisterBitmaps();
