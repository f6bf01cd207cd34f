// The save flow after playback has stopped: folder, proposed name, the name form, the
// conversion and, on failure, the report.
#pragma once

#include "skin/Form.h"
#include "skin/Properties.h"

#include <string>

// "%my_documents%" on a Smartphone, else "%windows%/Rings", expanded.
std::u16string ringtone_folder();

// Converts [start, end] of source (in its reader's units) to an MP3 file named by the user.
// The path of the file made, or "" (cancelled, or a failure already reported to the user;
// without a source the name form still comes and the conversion makes nothing).
std::u16string make_ringtone_file(skinner::Form& parent, skinner::Properties& skin,
                                  const std::u16string& source, int start, int end, bool assign);
