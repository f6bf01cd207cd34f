// The skin engine's log lines go to the program's log and its fatal report to
// the one fatal report; tests may watch either instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace skinner {

using LogSink = std::function<void(std::u16string_view text)>;
using FatalHandler = std::function<void(std::u16string_view where, std::u16string_view message)>;

void log(std::u16string_view text);
LogSink set_log_sink(LogSink sink);

// Does not return unless a handler installed by a test returns.
void fatal_error(std::u16string_view where, std::u16string_view message);
FatalHandler set_fatal_handler(FatalHandler handler);

// Decimal text of a number, for log lines.
std::u16string decimal(long long value);

}
