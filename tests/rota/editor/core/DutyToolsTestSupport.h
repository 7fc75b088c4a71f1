#pragma once
// A small January rota for the tests of the duty tools: Wednesdays and Saturdays, the default
// columns (Sound 1, Platform, Platform Mike, Mike 1 and 2, Attendant 1 shown), every duty offering
// Al, Bo and Cy, and the notes row.
#include "rota/editor/core/DutyRota.h"
#include "support/TestDates.h"

#include "rota/editor/core/RotaTestSupport.h"

namespace rota_test {

inline CDutyRota DutyToolsRota()
{
    CDutyRota rota;
    rota.m_nWeekendMeetingDay = 7;
    rota.m_nMidweekMeetingDay = 4;
    const std::vector<CString> names = Texts({u"Al", u"Bo", u"Cy"});
    rota.m_arrSoundNames = names;
    rota.m_arrPlatformNames = names;
    rota.m_arrMicrophoneNames = names;
    rota.m_arrAttendantNames = names;
    rota.m_strDefaultNotesText = u"notes";
    rota.m_dtStart = test_support::Day(2025, 1, 1);
    rota.m_dtEnd = test_support::Day(2025, 1, 31);
    rota.BuildNewSchedule();
    rota.ClearModified();
    return rota;
}

// The row of a date key, -1 when none.
inline int RowOfKey(const CDutyRota& rota, int key)
{
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (rota.GetRowDateKey(r) == key)
            return r;
    }
    return -1;
}

}  // namespace rota_test
