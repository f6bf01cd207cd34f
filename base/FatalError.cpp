#include "base/FatalError.h"

#include "base/Log.h"
#include "base/TextInserters.h"
#include "platform/user/MessageBox.h"

#include <unistd.h>

namespace os {

namespace {
// A failure must not look like success to whoever started the program.
constexpr int kFatalExitCode = 3;
}

void fatal_error(const std::u16string& where, const std::u16string& message)
{
    get_log() << u"Gluck: " << message << u" @ " << where << u"\n";
    get_log().flush();
    MessageBoxW(nullptr, message.c_str(), where.c_str(), MB_OK);
    _exit(kFatalExitCode);
}

}
