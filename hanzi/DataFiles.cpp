/*
 * Reads and writes whole files in the program folder: a read tells a file that can't be found from
 * one that can't be opened or read, and a write goes through the platform's atomic writer.
 */
#include "hanzi/DataFiles.h"

#include "controls/Library.h"

#include "platform/core/files.h"
#include "platform/core/handles.h"

#include <algorithm>

std::u16string ProgramFile(const WCHAR* name)
{
    return std::u16string(GetProgramFolder()) + name;
}

FileRead ReadProgramFile(const WCHAR* name, std::string& bytes, std::size_t max_bytes)
{
    bytes.clear();
    std::u16string path = ProgramFile(name);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return FileRead::Missing;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FileRead::Failed;
    // Room for what the file holds, not for the most it may hold.
    const DWORD size = GetFileSize(file, nullptr);
    bytes.resize(size == INVALID_FILE_SIZE ? max_bytes : std::min<std::size_t>(size, max_bytes));
    DWORD got = 0;
    BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    // ReadFile may deliver fewer bytes than asked for, so the string is cut to what arrived; after
    // a failed read it is left empty.
    bytes.resize(ok ? got : 0);
    return ok ? FileRead::Ok : FileRead::Failed;
}

bool WriteProgramFile(const WCHAR* name, const std::string& bytes)
{
    return platform::write_file_atomically(ProgramFile(name), bytes);
}
