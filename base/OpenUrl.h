// Shows a web page in the device's browser; returns at once, reports nothing.
#pragma once

#include <string>

namespace os {

void open_url(const std::u16string& url);

}
