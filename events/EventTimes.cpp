/*
 * Compares event times with a tolerance instead of bit for bit.
 */
#include "events/EventTimes.h"

#include <cmath>

bool SameMoment(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    // Without a valid date, equal status is enough.
    if (a.GetStatus() != COleDateTime::valid)
        return true;
    // m_dt counts days, so 86400 gives seconds: 0.4 apart is equal, 0.6 is not.
    return std::fabs(static_cast<double>(a.m_dt) - static_cast<double>(b.m_dt)) * 86400.0 <= 0.5;
}

bool SameEventTimes(bool allDay1, const COleDateTime& start1, const COleDateTime& finish1, bool allDay2,
                    const COleDateTime& start2, const COleDateTime& finish2)
{
    if (allDay1 != allDay2)
        return false;
    return allDay1 || (SameMoment(start1, start2) && SameMoment(finish1, finish2));
}
