// The registry: keys and values in one text file of the device folder,
// "\Windows\registry.dat", held in memory as a tree that is read once and
// shared by all threads (readers do not block each other). Every change is
// written to the file at once, through a temporary file and a rename; a change
// that cannot be written is taken back and the call fails. Key and value names
// match case-blind.
//
// The file (UTF-8, one entry a line; '#' starts a comment line):
//   registry 1
//   key "HKEY_CURRENT_USER\Software\ZORV"
//   value "Log" dword 1
//   value "Sound" sz "\My Documents\Song.mp3"      (the stored data ends with a NUL unit)
//   value "Data" binary 0a0b0c                      ("-" for no bytes)
//   value "Other" hex 7 410000004200000000000000    (any type, any bytes)
// Inside quotes "%XXXX" (four hex digits) is one UTF-16 unit; it stands for '"',
// '%', control characters and surrogates. A file that breaks these rules is
// refused, not repaired: it stays as it is, a message on stderr names it and
// the line, and every registry call fails with ERROR_BADDB until it is mended
// or removed (and the registry reloaded).
#pragma once

#include "platform/core/types.h"

#include <string>

using REGSAM = DWORD;
using PHKEY = HKEY*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_ALL_ACCESS 0x000F003Fu

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR key_class, DWORD options, REGSAM access,
    LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// With data null only the size is told. A buffer smaller than the value gives
// ERROR_MORE_DATA with the type and the size needed, and no data.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
// Deletes the key and everything below it; open handles to them fail from then on.
LONG RegDeleteKeyW(HKEY key, LPCWSTR sub_key);
LONG RegCloseKey(HKEY key);
// Sizes of names count characters; a buffer that cannot hold the name and its
// NUL gives ERROR_MORE_DATA.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPWSTR key_class,
    LPDWORD class_size, LPFILETIME last_write);
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type, LPBYTE data,
    LPDWORD data_size);
LONG RegFlushKey(HKEY key);

namespace platform {

// Forgets the tree in memory: the next call reads the file again. Handles open
// before then fail with ERROR_KEY_DELETED.
void reload_registry();
// Fuzz builds only (a no-op in every other build): a change is not stored at
// once but with the others at the next reload, so that a fuzz target setting
// many values writes the file once an input. What the reload reads is the same.
void defer_registry_stores_in_fuzz_build();
// Why the registry file was refused; empty while it is in use.
std::u16string registry_problem();

}
