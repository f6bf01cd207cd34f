// What exists once per program: the module instance, the window class name of
// its forms, COM for the UI thread, the active-object scheduler, and the start
// mutex that makes the program a single instance (a second start hands its
// command line to the running one and ends).
#pragma once

#include "base/ComInitializer.h"
#include "base/Nocopy.h"
#include "platform/core/handles.h"
#include "platform/core/windef.h"

#include <memory>
#include <string>

class CActiveScheduler;

namespace os {

class Application : liba::Nocopy {
public:
    // The class name is read back into 39 characters: at most 38, so the name at most 25.
    static constexpr size_t kMaxClassName = 38;
    // Bounds on a second start: waiting for a first one still starting, and for it to take the command line.
    static constexpr DWORD kStartWaitMs = 10000;
    static constexpr UINT kHandOverWaitMs = 10000;

    Application(HINSTANCE instance, const std::u16string& name);
    virtual ~Application();

    static Application* instance();
    HINSTANCE get_instance_handle() const { return m_instance; }
    // "SkinnerClass_" and the application name: every form window has this class.
    const std::u16string& class_name() const { return m_class_name; }
    CActiveScheduler& get_scheduler() { return *m_scheduler; }

    // True when another copy runs and has been handed the command line; the
    // start mutex is then held until release_start_mutex or destruction.
    bool find_previous_instance(const std::u16string& command_line);
    void release_start_mutex();

private:
    // One top-level window of the search for a running copy; FALSE ends the search.
    static BOOL visit_window(HWND hwnd, LPARAM self);

    std::unique_ptr<ComInitializer> m_com;
    HINSTANCE m_instance { nullptr };
    platform::HandleGuard m_start_mutex;
    bool m_owns_start_mutex { false };
    std::u16string m_class_name;
    std::unique_ptr<CActiveScheduler> m_scheduler;
    bool m_found { false };
    std::u16string m_command_line;
};

}
