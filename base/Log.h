// The program's log: a UTF-16 text file next to the program
// ("%app_full_name%.txt"), written while the registry switch
// HKEY_CURRENT_USER\Software\ZORV "Log" is non-zero. Any thread may write.
#pragma once

#include "base/CriticalSection.h"
#include "base/TextOStreamFile.h"

namespace os {

class Log : public TextOStreamFile {
public:
    explicit Log(const std::u16string& path);

    // Each write and flush is atomic with respect to the others.
    void write(const char16_t* first, const char16_t* last) override;
    void flush() override;
    // Closes the file; a writer still holding the stream then writes nowhere.
    void retire();

private:
    liba::CriticalSection m_lock;
};

// The current log stream, after reading the switch again: a discarding stream
// while it is off, the log file while it is on. Switching on makes the file
// anew. A stream given out stays valid for the life of the process: a replaced
// log is closed, never destroyed, so a writer on another thread that still
// holds it writes nowhere instead of into freed memory.
liba::TextOStream<char16_t>& get_log();

}
