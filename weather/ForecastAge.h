// How old a forecast is, as the caption and the graph show it ("12 m old").
#pragma once

#include "platform/mfc/COleDateTime.h"

// updated: the service's update time, in the location's time; zone: the
// location's offset to universal time in hours. now_there receives the current
// time at the location. An update time that did not parse has no age: the
// text is empty.
CString FormatForecastAge(const COleDateTime& updated, int zone, COleDateTime& now_there);
