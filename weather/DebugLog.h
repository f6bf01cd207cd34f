// The debug log "log.txt" beside the program: written only when a file of that
// name already exists, and emptied at every start. UTF-8 text; each entry is
// stamped with the device's local time. Any thread may print.
#pragma once

#include "platform/mfc/CString.h"

#include <mutex>

class CDebugLog {
public:
    CDebugLog() = default;
    ~CDebugLog() { Close(); }
    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    // name: a file name in the program's folder.
    void Open(const CString& name);
    void Close();
    bool IsOpen() const;

    template<class... Args>
    void Print(LPCWSTR format, const Args&... args)
    {
        if (!IsOpen())
            return;
        CString message;
        message.Format(format, args...);
        Write(message);
    }

private:
    void Write(const CString& message);

    mutable std::mutex m_lock;
    HANDLE m_hFile { nullptr };
};

extern CDebugLog g_debugLog;
