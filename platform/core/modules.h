// Module handles: the running program's own module and the device's libraries
// that the layer provides (resource libraries of the shell). Libraries are
// known by file name, matched without regard to case and to the folder they
// are asked for in; loading one counts a reference that FreeLibrary gives back.
#pragma once

#include "platform/core/errors.h"
#include "platform/core/windef.h"

#include <string>

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u

#define ERROR_BAD_FORMAT 11L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L

#define RT_BITMAP MAKEINTRESOURCEW(2)

using HRSRC = struct HRSRC__*;
using FARPROC = void (*)();
using HGLOBAL = void*;

// A library of the layer answers by its file name. Any other name is a
// resource module file (platform/core/ResourceModule.h): a full device path is
// that file, any other name is looked for in the program's own folder only
// (never in a current folder).
HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
// Null gives the program's own module; a library answers while it is loaded.
HMODULE GetModuleHandleW(LPCWSTR name);
// A function a library of the layer exports, by name; null with
// ERROR_PROC_NOT_FOUND when it has none of that name.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The same by a wide name, as the device's programs ask.
FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);

// Resources of a loaded module file, by numeric identifier and type; the data
// stays valid while the module is loaded.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace platform {

// Makes a library of the layer loadable under its file name ("tapres.dll");
// registering a name twice gives the same handle.
HMODULE register_module(const std::u16string& file_name);
// Adds a function to what a library of the layer exports.
void register_module_export(HMODULE module, const std::string& name, FARPROC function);
// Takes a library of the layer away (an uninstalled one): loading it by name
// fails from then on; registering it again brings it back.
void unregister_module(const std::u16string& file_name);
// The file name a handle was registered with, empty for the program's own module and unknown handles.
std::u16string module_name(HMODULE module);

}
