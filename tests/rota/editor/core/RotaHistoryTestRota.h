#pragma once
// A small duty rota for the history, calendar and import tests: two weeks of January 2025 with the
// midweek meeting on Wednesday and the weekend meeting on Sunday.
//   row 1 Wed 1 Jan (midweek)   row 2 Sun 5 Jan (weekend)   row 3 Wed 8 Jan   row 4 Sun 12 Jan   row 5 notes
// Columns 0-18 are the fixed ones ("Sound 1" is column 1, "Sound 2" column 2, "Mike 1" column 7),
// column 19 the custom type number 3 ("Door"), column 20 the built-in role 11 ("WT Reader"). Every
// column is shown and every duty cell writable.
#include "rota/editor/core/DutyRota.h"
#include "support/TestDates.h"

namespace rota_history_test {

inline CDutyRota MakeRota()
{
    CDutyRota rota;
    rota.m_nWeekendMeetingDay = 1;
    rota.m_nMidweekMeetingDay = 4;
    rota.m_strDefaultNotesText = u"notes";
    for (int c = 0; c < AssignCustomBase; ++c) {
        CString heading;
        heading.Format(u"H%d", c);
        rota.m_arrHeadings.push_back(c == 0 ? CString(u"Date") : c == 1 ? CString(u"Sound 1") : c == 2 ? CString(u"Sound 2") : c == 7 ? CString(u"Mike 1") : heading);
    }
    DutyRotaAssignmentType door;
    door.nId = 3;
    door.strHeading = u"Door";
    DutyRotaAssignmentType reader;
    reader.nId = 7;
    reader.bBuiltIn = 1;
    reader.nBuiltInIndex = 11;
    reader.strHeading = u"WT Reader";
    rota.m_arrAssignmentTypes = {door, reader};
    rota.m_dtStart = test_support::Day(2025, 1, 1);
    rota.m_dtEnd = test_support::Day(2025, 1, 12);
    rota.BuildNewSchedule();
    for (int c = 0; c < rota.GetColumnCount(); ++c)
        rota.SetColumnHidden(c, false);
    for (int r = 1; r < rota.GetDataRowEnd(); ++r)
        for (int c = 1; c < rota.GetColumnCount(); ++c)
            rota.SetItemState(r, c, 0);
    rota.ClearModified();
    return rota;
}

}  // namespace rota_history_test
