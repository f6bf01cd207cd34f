/*
 * Pairs COM's start with its end, which must happen on the same thread.
 */
#include "base/ComInitializer.h"

#include "platform/ole/com.h"

namespace os {

ComInitializer::ComInitializer() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }

ComInitializer::~ComInitializer() { CoUninitialize(); }

}
