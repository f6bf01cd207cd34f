// Collects the language files a walk with the mask "*.lng" reports, in its order.
#pragma once

#include "ringtone/FileFinder.h"

class LanguageFinder : public FileFinder { };
