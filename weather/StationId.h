// Station ids: the form a user types, and the characters an id may have at all,
// since ids become parts of file names and of the service's address.
#pragma once

#include "platform/mfc/CString.h"

// Four letters and four digits, without regard to case ("USNY0996").
bool IsValidStationId(const CString& text);
// Letters, digits, '_' and '-' only, 1 to 64 of them: what may go into a path or a URL path.
bool IsSafeStationId(const CString& id);
// Ids name one station whatever their letters' case: the device's file names
// (and so the forecast files) do not tell them apart.
bool IsSameStationId(const CString& a, const CString& b);
// The message for an id that IsSafeStationId refuses.
CString UnsafeStationIdMessage(const CString& id);
