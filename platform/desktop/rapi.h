// The device-connection remote API of the desktop: the library "rapi.dll" in
// the desktop's system folder, whose functions programs resolve by name
// (GetProcAddress). The device it reaches is a folder on the host
// (connected_device_root()); its paths are device paths there.
#pragma once

#include "platform/core/files.h"
#include "platform/core/types.h"

#define ERROR_NOT_CONNECTED 2250L

struct RAPIINIT {
    DWORD cbSize;
    HANDLE heRapiInit; // signalled when the connection is made
    HRESULT hrRapiInit;
};

struct CE_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};

struct CE_SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
};

// The functions as programs call them through the resolved addresses.
using PFN_CeRapiInit = HRESULT (*)();
using PFN_CeRapiInitEx = HRESULT (*)(RAPIINIT*);
using PFN_CeRapiUninit = HRESULT (*)();
using PFN_CeCreateFile = HANDLE (*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
using PFN_CeWriteFile = BOOL (*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
using PFN_CeReadFile = BOOL (*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
using PFN_CeCloseHandle = BOOL (*)(HANDLE);
using PFN_CeGetFileSize = DWORD (*)(HANDLE, LPDWORD);
using PFN_CeFindFirstFile = HANDLE (*)(LPCWSTR, CE_FIND_DATA*);
using PFN_CeFindNextFile = BOOL (*)(HANDLE, CE_FIND_DATA*);
using PFN_CeCreateDirectory = BOOL (*)(LPCWSTR, LPSECURITY_ATTRIBUTES);
using PFN_CeCreateProcess = BOOL (*)(LPCWSTR, LPCWSTR, LPVOID, LPVOID, BOOL, DWORD, LPVOID, LPWSTR, LPVOID, LPVOID);
using PFN_CeGetSystemInfo = void (*)(CE_SYSTEM_INFO*);
using PFN_CeDeleteFile = BOOL (*)(LPCWSTR);
using PFN_CeMoveFile = BOOL (*)(LPCWSTR, LPCWSTR);
using PFN_CeGetLastError = DWORD (*)();
