// How the custom views dialog edits one view's three series, kept apart from
// its controls: on each scale that shows a series, exactly one displayed
// series of that scale is marked first; a hidden series is never marked.
#pragma once

#include "weather/Settings.h"

using CViewRow = CViewSeries[k_nSeriesCount];

// The display box of series i.
void SetSeriesDisplay(CViewRow& view, int i, bool display);
// The "left" (true) or "right" radio of series i.
void SetSeriesScale(CViewRow& view, int i, bool left);
// The "Displayed first" box of series i: it stays marked, the others of its scale are cleared.
void SetSeriesFirst(CViewRow& view, int i);
// When no displayed series of the scale (series `excluded` left out) is marked, the first of them is.
void ApplyFirstSeriesRule(CViewRow& view, bool left, int excluded = -1);
