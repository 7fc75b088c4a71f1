#pragma once
// Whether two copies of a special event (the database's and a schedule's) give it the same times.
#include "platform/afx/OleDateTime.h"

// Equal when both have the same status and, when valid, lie within half a second.
bool SameMoment(const COleDateTime& a, const COleDateTime& b);

// The all-day flags alike and, unless the event lasts all day, the same start and finish. An
// all-day event has no times in the events file: each start of the program reads them from its
// own clock, so they tell nothing about whether the event changed.
bool SameEventTimes(bool allDay1, const COleDateTime& start1, const COleDateTime& finish1, bool allDay2,
                    const COleDateTime& start2, const COleDateTime& finish2);
