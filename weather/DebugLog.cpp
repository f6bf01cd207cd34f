/*
 * Writes time-stamped entries through one file handle, where a null handle means that logging is
 * off. Open decides that; Print and Write then test the handle under m_lock.
 */
#include "weather/DebugLog.h"

#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/systime.h"
#include "platform/core/wtext.h"
#include "weather/ProgramFolder.h"

CDebugLog g_debugLog;

void CDebugLog::Open(const CString& name)
{
    Close();
    CString path = GetProgramFolder() + u"\\" + name;
    // OPEN_EXISTING fails when there is no such file, so the log stays closed; CREATE_ALWAYS alone
    // would create one.
    if (!platform::HandleGuard(
            CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)))
        return;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::lock_guard guard(m_lock);
    m_hFile = file == INVALID_HANDLE_VALUE ? nullptr : file;
}

void CDebugLog::Close()
{
    std::lock_guard guard(m_lock);
    if (m_hFile)
        CloseHandle(m_hFile);
    m_hFile = nullptr;
}

bool CDebugLog::IsOpen() const
{
    std::lock_guard guard(m_lock);
    return m_hFile != nullptr;
}

void CDebugLog::Write(const CString& message)
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    CString entry;
    entry.Format(u"[%02d:%02d:%02d] ", now.wHour, now.wMinute, now.wSecond);
    entry += message;
    std::string bytes = platform::to_host_utf8(entry.str());
    // Formatting is done before the lock is taken; the handle is tested again because Close may
    // have run since Print looked.
    std::lock_guard guard(m_lock);
    if (!m_hFile)
        return;
    DWORD written = 0;
    WriteFile(m_hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    FlushFileBuffers(m_hFile);
}
