/*
 * Keeps one current log stream and replaces it when the registry switch changes. Each get_log call
 * reads the switch, then compares it under the state's lock with the setting the current stream
 * was made for. On a change the old file is closed and a new stream joins a list that only grows,
 * which keeps earlier references valid.
 */
#include "base/Log.h"

#include "base/Registry.h"
#include "base/ScopedLock.h"
#include "base/TextOStreamEmpty.h"

#include <memory>
#include <mutex>
#include <vector>

namespace os {

namespace {

struct LogState {
    std::mutex lock;
    liba::TextOStream<char16_t>* current { nullptr };
    Log* current_log { nullptr };
    bool on { false };
    // Every stream ever made; they live as long as the process.
    std::vector<std::unique_ptr<liba::TextOStream<char16_t>>> streams;
};

LogState& state()
{
    // Never destroyed: static destructors may still log.
    static auto* s = new LogState;
    return *s;
}

}

Log::Log(const std::u16string& path)
    : TextOStreamFile(path)
{
}

void Log::write(const char16_t* first, const char16_t* last)
{
    liba::ScopedLock hold(m_lock);
    TextOStreamFile::write(first, last);
}

void Log::flush()
{
    liba::ScopedLock hold(m_lock);
    TextOStreamFile::flush();
}

void Log::retire()
{
    liba::ScopedLock hold(m_lock);
    close();
}

liba::TextOStream<char16_t>& get_log()
{
    DWORD value = 0;
    // Read before the lock is taken; value keeps its 0, meaning off, when no DWORD can be read.
    read_registry_dword(u"HKEY_CURRENT_USER\\Software\\ZORV", u"Log", value);
    bool on = value != 0;

    LogState& s = state();
    std::lock_guard guard(s.lock);
    // The null test serves the first call: with the switch off, on already equals s.on, yet no
    // stream exists.
    if (!s.current || on != s.on) {
        if (s.current_log)
            s.current_log->retire();
        s.on = on;
        if (on) {
            auto log = std::make_unique<Log>(u"%app_full_name%.txt");
            s.current_log = log.get();
            s.streams.push_back(std::move(log));
        } else {
            s.current_log = nullptr;
            s.streams.push_back(std::make_unique<liba::TextOStreamEmpty<char16_t>>());
        }
        s.current = s.streams.back().get();
    }
    return *s.current;
}

}
