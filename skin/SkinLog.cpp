/*
 * Sends log lines and the fatal report to an installed callback, or to the os functions while none
 * is set.
 */
#include "skin/SkinLog.h"

#include "base/FatalError.h"
#include "base/Log.h"

namespace skinner {

namespace {

LogSink& sink()
{
    // Made on first use, so a call from another file's static initialiser finds it ready.
    static LogSink s;
    return s;
}

FatalHandler& fatal_handler()
{
    static FatalHandler h;
    return h;
}

}

void log(std::u16string_view text)
{
    if (sink()) {
        sink()(text);
        return;
    }
    os::get_log().write(text.data(), text.data() + text.size());
}

LogSink set_log_sink(LogSink s)
{
    // Moving leaves the stored function unspecified, so the next line must assign it before sink()
    // is tested again.
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void fatal_error(std::u16string_view where, std::u16string_view message)
{
    if (fatal_handler()) {
        fatal_handler()(where, message);
        return;
    }
    os::fatal_error(std::u16string(where), std::u16string(message));
}

FatalHandler set_fatal_handler(FatalHandler h)
{
    FatalHandler old = std::move(fatal_handler());
    fatal_handler() = std::move(h);
    return old;
}

std::u16string decimal(long long value)
{
    std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

}
