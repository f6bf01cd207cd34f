// Where the weather data service is: the setting "ServiceHost" under
// HKEY_CURRENT_USER\Software\Nubaro ("host" or "host:port"), by default the
// fixture service that the run command starts on this machine.
#pragma once

#include "platform/mfc/CString.h"

inline constexpr const char16_t* k_defaultServiceHost = u"127.0.0.1:8421";

// The setting when it is a plain host name or address with an optional port, else the default.
CString GetServiceHost();
bool SetServiceHost(const CString& host);
// "http://<host><path>".
CString ServiceUrl(const CString& path);
