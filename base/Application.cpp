/*
 * Sets up what the program needs once and lets a second start pass its command line to the copy
 * already running. The constructor records the object in g_instance, through which active objects
 * reach the scheduler. find_previous_instance takes a named mutex, then walks the top-level
 * windows with visit_window, which leaves its answer in m_found. The starting phase ends with
 * release_start_mutex, which the destructor also calls.
 */
#include "base/Application.h"

#include "base/CActiveScheduler.h"
#include "base/FatalError.h"
#include "base/Log.h"
#include "base/TextInserters.h"
#include "platform/core/errors.h"
#include "platform/core/mutex.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/user/cursors.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"

using liba::operator<<;

namespace os {

namespace {

Application* g_instance = nullptr;

void log_step(const char16_t* text)
{
    get_log() << static_cast<int>(GetTickCount()) << text << u"\n";
}

}

Application::Application(HINSTANCE instance, const std::u16string& name)
    : m_instance(instance)
    , m_class_name(u"SkinnerClass_" + name)
{
    m_com = std::make_unique<ComInitializer>();
    // The prefix takes 13 characters, so a name of 25 gives exactly 38 and passes, while one of 26
    // is fatal.
    if (m_class_name.size() > kMaxClassName)
        fatal_error(u"Application::Application", u"Application name is too long. Sorry.");
    if (g_instance)
        fatal_error(u"Application::Application", u"instance != 0");
    g_instance = this;
    m_scheduler = std::make_unique<CActiveScheduler>(m_instance);
}

Application::~Application()
{
    log_step(u" Application::~Application 1");
    // The scheduler goes first, while COM is still up and instance() still finds this object.
    m_scheduler.reset();
    log_step(u" Application::~Application 2");
    release_start_mutex();
    log_step(u" Application::~Application 3");
    m_com.reset();
    log_step(u" Application::~Application 4");
    g_instance = nullptr;
}

Application* Application::instance() { return g_instance; }

bool Application::find_previous_instance(const std::u16string& command_line)
{
    m_start_mutex.reset(CreateMutexW(nullptr, FALSE, m_class_name.c_str()));
    if (!m_start_mutex)
        return false;
    // A copy still starting holds the mutex until its main form exists. One that hangs
    // must not hold every later start: after the bound this start looks on without it.
    if (WaitForSingleObject(m_start_mutex.get(), kStartWaitMs) == WAIT_OBJECT_0) {
        m_owns_start_mutex = true;
    } else {
        get_log() << static_cast<int>(GetTickCount()) << u" Application::find_previous_instance: start mutex not had\n";
        m_start_mutex.reset();
    }
    m_command_line = command_line;
    m_found = false;
    // EnumWindows calls visit_window before it returns, so m_command_line and m_found must be set
    // by now.
    EnumWindows(visit_window, reinterpret_cast<LPARAM>(this));
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return m_found;
}

BOOL Application::visit_window(HWND hwnd, LPARAM self)
{
    auto* app = reinterpret_cast<Application*>(self);
    // Room for 38 characters and the terminator, so the longest permitted class name is read back
    // whole and can match.
    WCHAR name[kMaxClassName + 1];
    int n = GetClassNameW(hwnd, name, static_cast<int>(kMaxClassName + 1));
    if (n <= 0 || std::u16string(name, static_cast<size_t>(n)) != app->m_class_name || GetParent(hwnd))
        return TRUE;
    const std::u16string& line = app->m_command_line;
    // The size is in bytes and counts no terminator: a line of 5 characters gives 10. An empty
    // line goes as a null pointer with size 0.
    COPYDATASTRUCT cds { 0, static_cast<DWORD>(line.size() * sizeof(char16_t)),
        line.empty() ? nullptr : const_cast<char16_t*>(line.data()) };
    DWORD_PTR result = 0;
    // The hand-over counts only when the running copy took it; a hung one does not keep this start waiting.
    app->m_found = SendMessageTimeoutW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                       kHandOverWaitMs, &result)
        != 0;
    if (!app->m_found)
        get_log() << static_cast<int>(GetTickCount()) << u" Application::find_previous_instance: hand-over not taken\n";
    // The first matching window settles the search, even if it did not take the line;
    // find_previous_instance then returns false.
    return FALSE;
}

void Application::release_start_mutex()
{
    // Takes off the wait cursor set by find_previous_instance, even when no mutex is held.
    SetCursor(nullptr);
    if (!m_start_mutex)
        return;
    // Closing the handle alone does not give up ownership, so a mutex that the wait gave to this
    // thread is released first.
    if (m_owns_start_mutex)
        ReleaseMutex(m_start_mutex.get());
    m_start_mutex.reset();
    m_owns_start_mutex = false;
}

}
