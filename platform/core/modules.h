// Module handles: the running program's own module and the device's libraries
// that the layer provides (resource libraries of the shell). Libraries are
// known by file name, matched without regard to case and to the folder they
// are asked for in; loading one counts a reference that FreeLibrary gives back.
#pragma once

#include "platform/core/types.h"

#include <string>

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u

#define ERROR_MOD_NOT_FOUND 126L

HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
// Null gives the program's own module; a library answers while it is loaded.
HMODULE GetModuleHandleW(LPCWSTR name);

namespace platform {

// Makes a library of the layer loadable under its file name ("tapres.dll");
// registering a name twice gives the same handle.
HMODULE register_module(const std::u16string& file_name);
// The file name a handle was registered with, empty for the program's own module and unknown handles.
std::u16string module_name(HMODULE module);

}
