/*
 * Reports one fixed folder path: 17 when it was copied, or 18, NUL included, for a null or short
 * buffer.
 */
#include "platform/desktop/desktop.h"

#include "platform/core/errors.h"

#include <string_view>

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size)
{
    constexpr std::u16string_view folder = u"\\Windows\\System32";
    if (!buffer || size <= folder.size())
        return static_cast<UINT>(folder.size() + 1);
    folder.copy(buffer, folder.size());
    buffer[folder.size()] = 0;
    return static_cast<UINT>(folder.size());
}
