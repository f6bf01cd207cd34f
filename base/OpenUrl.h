// Shows a web page in the device's browser; returns at once, reports nothing.
#pragma once

#include <string>

namespace os {

// Only an http or https address (blanks around it dropped, no control
// characters inside) reaches the browser, as its one parameter; anything
// else (a file, another scheme, a key that has no translation) opens nothing.
void open_url(const std::u16string& url);

// The address open_url would hand on, "" when it refuses it.
std::u16string web_address(const std::u16string& url);

}
