// Puts the host's time zone (and so the device's) under the test's hand for its
// lifetime, as a POSIX TZ text such as "EST5EDT,M3.2.0,M11.1.0" or "UTC-3".
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testkit {

class TimeZone {
public:
    explicit TimeZone(const std::string& tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", tz.c_str(), 1);
        tzset();
    }
    ~TimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

}
