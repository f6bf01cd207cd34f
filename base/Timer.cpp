/*
 * Keeps one-shot timers as active objects listed with the application's scheduler. start stamps a
 * due tick, marks the object active and lists it; on_complete unlists it and calls the listener.
 * Cancelling a timer that is still listed posts its completion at once, so that the cancel has one
 * to take.
 */
#include "base/Timer.h"

#include "base/Application.h"
#include "base/CActiveScheduler.h"
#include "base/FatalError.h"
#include "base/TimerImpl.h"
#include "platform/core/threads.h"

#include <cmath>
#include <limits>

namespace liba {

namespace {

CActiveScheduler& scheduler()
{
    os::Application* app = os::Application::instance();
    if (!app)
        os::fatal_error(u"liba::Timer", u"No application object, so no scheduler");
    return app->get_scheduler();
}

// Milliseconds, truncated toward zero and kept inside what a signed 32-bit difference can say.
std::int32_t milliseconds(double seconds)
{
    // NaN fails both limit comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(seconds))
        return 0;
    double ms = std::trunc(seconds * 1000.0);
    if (ms >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (ms <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(ms);
}

}

void Timer::Impl::on_complete()
{
    // Unlisted before the listener is called, so that a start made inside on_timer keeps its new
    // entry.
    scheduler().remove_timer(this);
    if (m_owner.m_listener)
        m_owner.m_listener->on_timer(m_owner);
}

void Timer::Impl::DoCancel()
{
    // Not yet signalled: its completion is posted now, for the cancel to find.
    if (scheduler().remove_timer(this))
        notify();
}

Timer::Timer(Listener* listener)
    : m_impl(std::make_unique<Impl>(*this))
    , m_listener(listener)
{
}

Timer::~Timer() { stop(); }

void Timer::start(double seconds)
{
    CActiveScheduler& s = scheduler();
    if (m_impl->is_active())
        s.cancel(m_impl.get());
    // Added as unsigned so that the sum may wrap: tick 0xFFFFFF00 plus 1000 ms gives 744.
    m_impl->due = static_cast<std::int32_t>(GetTickCount() + static_cast<std::uint32_t>(milliseconds(seconds)));
    s.set_active(m_impl.get());
    s.add_timer(m_impl.get());
    s.service_timers();
}

void Timer::stop() { m_impl->cancel(); }

bool Timer::is_active() const { return m_impl->is_active(); }

}
