// Where the skin engine's log lines and its fatal report go. The skin core
// points them at the program's log and fatal report; until then lines are
// dropped and a fatal report ends the process after printing it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace skinner {

using LogSink = std::function<void(std::u16string_view text)>;
using FatalHandler = std::function<void(std::u16string_view where, std::u16string_view message)>;

void log(std::u16string_view text);
LogSink set_log_sink(LogSink sink);

// Does not return unless a handler installed for tests returns.
void fatal_error(std::u16string_view where, std::u16string_view message);
FatalHandler set_fatal_handler(FatalHandler handler);

// Decimal text of a number, for log lines.
std::u16string decimal(long long value);

}
