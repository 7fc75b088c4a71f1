#include "platform/afx/Clock.h"

#include <QDateTime>

#include <atomic>

namespace afx_clock {

// nullptr means the system clock.
std::atomic<const IClock*>& InstalledClock()
{
    static std::atomic<const IClock*> clock{nullptr};
    return clock;
}

const CSystemClock& SystemClock()
{
    static const CSystemClock clock;
    return clock;
}

} // namespace afx_clock

COleDateTime CSystemClock::Now() const
{
    // Whole seconds of the precise clock (time() may read a coarse one that lags the true second
    // by a tick, so that a time read just before it is later). Turning them into local time checks
    // the time zone file each time; within one second the answer cannot change, and a file's
    // records each read the clock when they are made, so the last answer is kept for its second.
    thread_local qint64 lastSecond = -1;
    thread_local COleDateTime lastNow;
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != lastSecond) {
        lastNow = COleDateTime(QDateTime::fromSecsSinceEpoch(second));
        lastSecond = second;
    }
    return lastNow;
}

const IClock& GetClock()
{
    const IClock* clock = afx_clock::InstalledClock().load(std::memory_order_acquire);
    return clock != nullptr ? *clock : afx_clock::SystemClock();
}

const IClock* SetClock(const IClock* clock)
{
    return afx_clock::InstalledClock().exchange(clock, std::memory_order_acq_rel);
}

ScopedFixedClock::ScopedFixedClock(const COleDateTime& now) : m_now(now)
{
    m_previous = SetClock(this);
}

ScopedFixedClock::~ScopedFixedClock()
{
    SetClock(m_previous);
}

COleDateTime ScopedFixedClock::Now() const
{
    return m_now;
}

void ScopedFixedClock::Set(const COleDateTime& now)
{
    m_now = now;
}

void ScopedFixedClock::Advance(const COleDateTimeSpan& span)
{
    m_now += span;
}
