/*
 * Gives access to a file straight through system calls, with the handle's own file pointer as the
 * only position. The constructor opens the handle, checks the size and keeps the handle only if
 * every step succeeded. Otherwise it records an error, and the good() test at the start of each
 * operation turns that operation into a no-op.
 */
#include "base/File.h"

#include "base/Paths.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"

#include <climits>

namespace os {

namespace {

// 64-bit position query; false when it fails or does not fit the 32-bit model.
bool position_of(HANDLE h, std::int64_t& position)
{
    // Moving by zero from the current position changes nothing and reports where the pointer
    // stands.
    LARGE_INTEGER none { };
    LARGE_INTEGER now { };
    if (!SetFilePointerEx(h, none, &now, FILE_CURRENT))
        return false;
    position = now.QuadPart;
    return position <= INT_MAX;
}

}

File::File(const std::u16string& path, int mode)
{
    std::u16string system_path = expand_path(path);
    DWORD access = mode == 0 ? GENERIC_READ : (mode == 1 || mode == 2) ? GENERIC_WRITE : (GENERIC_READ | GENERIC_WRITE);
    DWORD disposition = mode == 0 ? OPEN_EXISTING : mode == 1 ? CREATE_ALWAYS : OPEN_ALWAYS;
    // While this handle is open, others may open the file for reading but not for writing.
    platform::HandleGuard file(CreateFileW(system_path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr));
    HANDLE h = file.get();
    bool ok = file.valid();
    LARGE_INTEGER length { };
    // Positions and sizes are 32-bit here: a bigger file is refused, not misread.
    if (ok && (!GetFileSizeEx(h, &length) || length.QuadPart > INT_MAX))
        ok = false;
    if (ok && mode == 2) {
        // Success is judged by GetLastError alone, so a code left by an earlier call would
        // otherwise pass for a failed seek.
        SetLastError(0);
        LARGE_INTEGER none { };
        SetFilePointerEx(h, none, nullptr, FILE_END);
        if (GetLastError() != 0)
            ok = false;
    }
    if (!ok) {
        file.reset();
        errors().push_back(u"can't open file");
        return;
    }
    // Handed over only now: after a failed open the member is still INVALID_HANDLE_VALUE and the
    // destructor has nothing to close.
    impl().handle = file.release();
}

File::~File()
{
    if (impl().handle != INVALID_HANDLE_VALUE)
        CloseHandle(impl().handle);
    impl().handle = INVALID_HANDLE_VALUE;
}

int File::read(void* buffer, int count)
{
    if (count == 0 || !good() || count < 0)
        return 0;
    DWORD got = 0;
    if (!ReadFile(impl().handle, buffer, static_cast<DWORD>(count), &got, nullptr))
        return 0;
    return static_cast<int>(got);
}

int File::write(const void* buffer, int count)
{
    if (count == 0 || !good() || count < 0)
        return 0;
    // The file may not grow past the 32-bit positions: the rest counts as refused.
    std::int64_t position = 0;
    if (!position_of(impl().handle, position))
        return 0;
    // The sum is 64-bit and cannot overflow. At position 2147483000 a write of 1000 bytes is cut
    // to 647.
    if (position + count > INT_MAX)
        count = static_cast<int>(INT_MAX - position);
    DWORD written = 0;
    WriteFile(impl().handle, buffer, static_cast<DWORD>(count), &written, nullptr);
    return static_cast<int>(written);
}

int File::skip(int count)
{
    if (count == 0 || !good())
        return 0;
    std::int64_t before = 0;
    if (!position_of(impl().handle, before))
        return 0;
    std::int64_t target = before + count;
    // A move out of range is refused whole, not shortened: skip(-10) at position 4 gives 0 and
    // stays there. An accepted backward move returns a negative count.
    if (target < 0 || target > INT_MAX)
        return 0;
    LARGE_INTEGER move { };
    move.QuadPart = count;
    LARGE_INTEGER after { };
    if (!SetFilePointerEx(impl().handle, move, &after, FILE_CURRENT))
        return 0;
    return static_cast<int>(after.QuadPart - before);
}

int File::size()
{
    if (!good())
        return 0;
    LARGE_INTEGER length { };
    if (!GetFileSizeEx(impl().handle, &length) || length.QuadPart > INT_MAX)
        return 0;
    return static_cast<int>(length.QuadPart);
}

bool File::seek(int position)
{
    if (!good() || position < 0)
        return false;
    LARGE_INTEGER to { };
    to.QuadPart = position;
    return SetFilePointerEx(impl().handle, to, nullptr, FILE_BEGIN) != FALSE;
}

int File::tell()
{
    if (!good())
        return 0;
    std::int64_t position = 0;
    if (!position_of(impl().handle, position))
        return 0;
    return static_cast<int>(position);
}

bool File::flush()
{
    if (!good())
        return false;
    return FlushFileBuffers(impl().handle) != FALSE;
}

}
