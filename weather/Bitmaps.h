// The viewer's pictures, drawn by its own code when a bitmap resource is
// loaded: the series symbols, the weather icon strip, the wind-arrow strip,
// the view and update button faces and the program's icon. Areas meant to be
// see-through hold the key colour 0xFF99FF.
#pragma once

#include "platform/core/types.h"

#define IDB_PROGRAM_ICON 128
#define IDB_SERIES_TEMP 144
#define IDB_SERIES_WIND 145
#define IDB_SERIES_PRECIP 146
#define IDB_SYMBOL_WIND 149
#define IDB_SYMBOL_TEMP 150
#define IDB_SYMBOL_PRECIP 151
#define IDB_WEATHER_ICONS 152
#define IDB_WIND_ARROWS 153
#define IDB_UPDATE 155
#define IDB_UPDATE_PRESSED 156
#define IDB_DAILY 157
#define IDB_HOURLY_PRESSED 158
#define IDB_HOURLY 159
#define IDB_DAILY_PRESSED 160

inline constexpr int k_nWeatherIcons = 49;
inline constexpr int k_nWeatherIconSize = 28;
inline constexpr int k_nWindArrows = 16;
inline constexpr int k_nWindArrowSize = 16;

// Called by RegisterResources.
void RegisterBitmaps();
