/*
 * Checks and compares station ids and words the message for a refused one. The two checks answer
 * different questions: "AB_1" is not in the form a user types, yet all its characters may go into
 * a path.
 */
#include "weather/StationId.h"

bool IsValidStationId(const CString& text)
{
    CString upper = text;
    upper.MakeUpper();
    if (upper.GetLength() != 8)
        return false;
    for (int i = 0; i < 8; ++i) {
        WCHAR c = upper[i];
        // Indexes 0 to 3 must be letters and 4 to 7 digits: "USNY0996" passes, "USN10996" fails at
        // index 3.
        if (i < 4 ? (c < u'A' || c > u'Z') : (c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

bool IsSafeStationId(const CString& id)
{
    if (id.IsEmpty() || id.GetLength() > 64)
        return false;
    for (WCHAR c : id.str()) {
        bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

bool IsSameStationId(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

CString UnsafeStationIdMessage(const CString& id)
{
    // Short enough to fit the download dialog's status line whatever its letters.
    CString shown = id.GetLength() > 12 ? id.Left(12) + u"..." : id;
    CString text;
    text.Format(u"Station id '%s' is not valid: an id has only letters, digits, '_' and '-'.", shown);
    return text;
}
