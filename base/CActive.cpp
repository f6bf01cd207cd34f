/*
 * Passes the calls of an active object on to the scheduler of the one Application, which must
 * exist before set_active or notify is used. The scheduler changes m_active; the code here only
 * reads it.
 */
#include "base/CActive.h"

#include "base/Application.h"
#include "base/CActiveScheduler.h"
#include "base/FatalError.h"

namespace {

CActiveScheduler& scheduler(const char16_t* where)
{
    os::Application* app = os::Application::instance();
    if (!app)
        os::fatal_error(where, u"No application object, so no scheduler");
    return app->get_scheduler();
}

}

CActive::CActive(int) { }

CActive::~CActive()
{
    if (m_active.load())
        os::fatal_error(u"CActive::~CActive()", u"Active object is already active");
}

void CActive::set_active() { scheduler(u"CActive::set_active").set_active(this); }

void CActive::notify() { scheduler(u"CActive::notify").notify(this); }

void CActive::cancel()
{
    // An inactive object has no completion to wait for, so cancelling it does nothing.
    if (m_active.load())
        scheduler(u"CActive::cancel").cancel(this);
}
