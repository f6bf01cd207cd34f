// Turning the chosen dictionary file into its data file, and copying that to
// the connected device through the remote API, which is resolved by name.
#pragma once

#include "controls/Library.h"

inline constexpr DWORD kTransferBlock = 10240;
inline constexpr const WCHAR* kDeviceFolder = u"program files//morvane's chinese dictionary//";

inline constexpr const WCHAR* kNoConnectionText = u"Your Pocket PC device does not appear\nto be connected to you PC via ActiveSync.";
inline constexpr const WCHAR* kDeviceErrorText = u"Error connected to your Pocket PC device.";
inline constexpr const WCHAR* kCopyFailedText = u"The dictionary file could not be copied to your Pocket PC device.\nPlease check the connection and try again.";
inline constexpr const WCHAR* kOpenFailedText = u"The dictionary file could not be read.";
inline constexpr const WCHAR* kWriteFailedText = u"The processed dictionary file could not be written\nnext to the dictionary file.";
inline constexpr const WCHAR* kTooManyLinesText = u"The dictionary file has more lines\nthan a data file can count.";
inline constexpr const WCHAR* kLocalReadFailedText = u"The processed dictionary file could not be read.";

// Loads "rapi.dll" from the desktop's system folder and resolves its functions.
void LoadRapi();
// Whether LoadRapi found the library's init function.
bool RapiLoaded();
// Writes "<path>.dat" next to the input (the buffer, of MAX_PATH + 4 units, is
// extended by ".dat" and kept for the transfer); 1 when done (after saying how
// many lines too long for the device were left out, if any), 0 after telling
// the user what went wrong (no data file is left then).
int ConvertDictionary(WCHAR* path);
// The data file ConvertDictionary wrote last.
const WCHAR* DataFilePath();
// Copies the local file to the device path: 1 when it is there whole, 0 after
// telling the user (the device keeps no partial file under that name).
int UploadFile(HWND owner, const WCHAR* local_path, const WCHAR* device_path);
