/*
 * Keeps the "first" marks consistent after an edit. SetSeriesDisplay and SetSeriesScale change one
 * series and then call ApplyFirstSeriesRule, which marks the lowest-numbered displayed series of a
 * scale that has no mark. SetSeriesFirst clears the rival marks itself.
 */
#include "weather/CustomViewRules.h"

namespace {

bool OnScale(const CViewSeries& s, bool left) { return s.m_bDisplay && (s.m_bLeft != 0) == left; }

}

void SetSeriesDisplay(CViewRow& view, int i, bool display)
{
    if (i < 0 || i >= k_nSeriesCount)
        return;
    view[i].m_bDisplay = display ? 1 : 0;
    if (!display)
        view[i].m_bFirst = 0;
    ApplyFirstSeriesRule(view, false);
    ApplyFirstSeriesRule(view, true);
}

void SetSeriesScale(CViewRow& view, int i, bool left)
{
    if (i < 0 || i >= k_nSeriesCount || (view[i].m_bLeft != 0) == left)
        return;
    view[i].m_bLeft = left ? 1 : 0;
    bool taken = false;
    for (int s = 0; s < k_nSeriesCount; ++s)
        if (s != i && OnScale(view[s], left) && view[s].m_bFirst)
            taken = true;
    // A newcomer yields to a mark already on its new scale. With three displayed on the left and 0
    // marked, moving 0 to an empty right scale keeps its mark there, and the call below marks 1 on
    // the left.
    view[i].m_bFirst = taken || !view[i].m_bDisplay ? 0 : 1;
    ApplyFirstSeriesRule(view, !left, i);
}

void SetSeriesFirst(CViewRow& view, int i)
{
    if (i < 0 || i >= k_nSeriesCount)
        return;
    view[i].m_bFirst = 1;
    bool left = view[i].m_bLeft != 0;
    for (int s = 0; s < k_nSeriesCount; ++s)
        if (s != i && OnScale(view[s], left))
            view[s].m_bFirst = 0;
}

void ApplyFirstSeriesRule(CViewRow& view, bool left, int excluded)
{
    int first = -1;
    for (int s = 0; s < k_nSeriesCount; ++s) {
        if (s == excluded || !OnScale(view[s], left))
            continue;
        if (view[s].m_bFirst)
            return;
        if (first < 0)
            first = s;
    }
    if (first >= 0)
        view[first].m_bFirst = 1;
}
