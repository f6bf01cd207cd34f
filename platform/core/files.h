// Files on the device file system. The device's "\" is a folder on the host
// (host::device_root()); '\' and '/' both separate, names match case-blind,
// ".." is resolved by the text of the path and stops at the root, and no path
// reaches outside that folder: a symbolic link whose target lies outside it is
// neither listed nor opened.
#pragma once

#include "platform/core/types.h"
#include "platform/core/handles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
    DWORD flags_and_attributes, HANDLE template_file);
// Reads until the count is met or the file ends (fewer bytes then, still TRUE).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
// A write cut short (full storage) returns FALSE with *written holding what did
// reach the file.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
// Without a high part the distance is signed 32-bit and the new position must
// fit in 32 bits. A move before the start fails with ERROR_NEGATIVE_SEEK.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position, DWORD method);
// Without a high part only the low 32 bits of the size are given.
DWORD GetFileSize(HANDLE file, LPDWORD size_high);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
BOOL FlushFileBuffers(HANDLE file);
BOOL SetEndOfFile(HANDLE file);

BOOL DeleteFileW(LPCWSTR path);
// Fails with ERROR_ALREADY_EXISTS when the target exists, unless it is the same
// file (a rename that changes only the case of the name).
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
// MOVEFILE_REPLACE_EXISTING replaces an existing file in one step (a safe save).
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryW(LPCWSTR path);
DWORD GetFileAttributesW(LPCWSTR path);
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info);

// '*' matches any run of characters, '?' exactly one, "*.*" every name; case-blind.
// "." and ".." are never reported. Entries come in case-blind name order.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE search);

BOOL GetDiskFreeSpaceExW(LPCWSTR path, PULARGE_INTEGER free_to_caller, PULARGE_INTEGER total, PULARGE_INTEGER total_free);

// The running program's device path (host::program_path()). A buffer too small
// gets the truncated, terminated path, the result size and ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

namespace platform {

// Host path of a device path, for tests and host tools. Empty when the path
// would lead outside the device folder (through a symbolic link).
std::string host_path(std::u16string_view device_path);

// The same on another device's file system rooted at the host folder root (the
// device connected to the desktop): empty when a folder above is missing, for
// the root itself, or when the path would lead outside.
std::string host_path_on(const std::string& root, std::u16string_view device_path);

// The one way to read a file whole: false (last error set) when it cannot be
// opened or read to its end, or holds more than max_bytes.
bool read_file_whole(std::u16string_view device_path, std::string& bytes, std::uint64_t max_bytes);
bool read_file_whole(std::u16string_view device_path, std::vector<std::uint8_t>& bytes, std::uint64_t max_bytes);

// The one safe way to rewrite a file whole: the bytes go to a temporary file in
// the same folder, reach the storage, and the temporary file is renamed over
// the old one, so a crash or a full storage never leaves a half-written file.
// False (last error set, old file untouched) when any step fails.
bool write_file_atomically(std::u16string_view device_path, std::string_view bytes);

// The same for a file written piece by piece: open, write (and rewrite a
// part already written), then commit, which makes it the file; a writer
// dropped before its commit leaves the old file as it was.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter() { abandon(); }
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(std::u16string_view device_path);
    bool write(const void* bytes, size_t count);
    // Rewrites bytes already written, at their offset, and goes on at the end.
    bool write_at(std::uint64_t offset, const void* bytes, size_t count);
    // False (last error set, the old file untouched) when any step failed.
    bool commit();
    void abandon();

private:
    std::u16string m_path;
    std::u16string m_temp;
    std::string m_temp_host;
    platform::HandleGuard m_file;
    bool m_ok { false };
    DWORD m_error { 0 };
};

// Fuzz builds only (a no-op in every other build): FlushFileBuffers stops
// waiting for the storage, so that a fuzz target that saves files runs at the
// speed of its code. What is written and renamed stays the same.
void skip_syncs_in_fuzz_build();

// Whether the file system can hold a file of this path: fewer than MAX_PATH
// units in all, as the device counts them, and no name longer than the host's
// file system takes (NAME_MAX bytes of UTF-8).
bool fits_file_system(std::u16string_view device_path);

}
