#pragma once
// The one clock the program asks for "now", so that tests can fix the date.
#include "platform/afx/OleDateTime.h"

class IClock
{
public:
    virtual ~IClock() = default;
    // Local date and time, whole seconds.
    virtual COleDateTime Now() const = 0;
};

// The machine's local time.
class CSystemClock final : public IClock
{
public:
    COleDateTime Now() const override;
};

// The clock in use. Never null: without an override it is the system clock.
const IClock& GetClock();
// Installs a clock (nullptr restores the system clock); returns the previous override (nullptr for
// the system clock). The caller keeps ownership and keeps the clock alive while it is installed.
const IClock* SetClock(const IClock* clock);

// A clock that shows a fixed time, installed for the lifetime of this object (tests). Set and
// Advance belong to the test's own thread, between the steps it checks.
class ScopedFixedClock final : public IClock
{
public:
    explicit ScopedFixedClock(const COleDateTime& now);
    ~ScopedFixedClock() override;
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

    COleDateTime Now() const override;
    void Set(const COleDateTime& now);
    void Advance(const COleDateTimeSpan& span);

private:
    COleDateTime m_now;
    const IClock* m_previous = nullptr;
};
