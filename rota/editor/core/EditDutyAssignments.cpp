/*
 * Moves the names of one meeting date between the rota grid and a flat list of entries that can be
 * edited apart from it. A date is passed around as an index, which is its grid row less one
 * because row 0 holds the headings; rows are checked against the end of the data rows, so the
 * notes row is not reached. DateAssignments reads a row out and StoreDateAssignments puts it back
 * by each entry's column number, so rows and columns must not move between the two calls.
 */
#include "rota/editor/core/EditDutyAssignments.h"

#include "rota/editor/core/DutyRota.h"
#include "rota/editor/core/RotaColumns.h"
#include "services/WeekHelpers.h"

std::vector<CString> MeetingDateTexts(const CDutyRota& rota)
{
    std::vector<CString> out;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r)
        out.push_back(rota.GetItemText(r, 0));
    return out;
}

int FindMeetingDateIndex(const CDutyRota& rota, const COleDateTime& date, int weeklyDay)
{
    if (date.GetStatus() != COleDateTime::valid)
        return -1;
    // The time of day is dropped, so that only the calendar day is compared.
    COleDateTime day;
    day.SetDate(date.GetYear(), date.GetMonth(), date.GetDay());
    // At most six steps back reach the meeting day: with weeklyDay 0, a Wednesday (4 - 1 = 3) goes
    // back three days to Sunday. A weeklyDay outside 0 to 6 leaves the date as it is.
    if (rota.m_nReportMode == 1 && weeklyDay >= 0 && weeklyDay <= 6) {
        // GetDayOfWeek counts from 1 = Sunday.
        for (int i = 0; i < 7 && day.GetDayOfWeek() - 1 != weeklyDay; ++i)
            day = day - COleDateTimeSpan(1, 0, 0, 0);
    }
    const int key = DateToKey(day);
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (static_cast<int>(rota.GetItemData(r, 0)) == key)
            return r - 1;
    }
    return -1;
}

std::vector<DutyDateAssignment> DateAssignments(const CDutyRota& rota, int index)
{
    std::vector<DutyDateAssignment> out;
    const int row = index + 1;
    const bool valid = index >= 0 && row < rota.GetDataRowEnd();
    const bool eventRow = valid && rota.HeadsEventMerge(row);
    for (const RotaColumnInfo& shown : ShownDutyColumns(rota)) {
        const int c = shown.column;
        DutyDateAssignment entry;
        entry.column = c;
        entry.heading = rota.GetItemText(0, c);
        if (!valid) {
            // Until a date is chosen there is nowhere to put a name: nothing typed is lost.
            entry.readOnly = true;
        } else {
            if (eventRow || rota.IsDateExcluded(row, c)) {
                entry.readOnly = true;
            } else {
                entry.combo = true;
                const DutyRotaCell& cell = rota.Cell(row, c);
                if (cell.combo)
                    entry.options = cell.options;
                // A cell nobody else may take still holds its name: saving must not wipe it.
                entry.text = cell.text;
            }
        }
        out.push_back(std::move(entry));
    }
    return out;
}

void StoreDateAssignments(CDutyRota& rota, int index, const std::vector<DutyDateAssignment>& assignments)
{
    const int row = index + 1;
    if (index < 0 || row >= rota.GetDataRowEnd())
        return;
    for (const DutyDateAssignment& entry : assignments) {
        // Read-only entries were handed out without their cell's text, so writing them back would
        // empty the cell.
        if (entry.readOnly || !rota.IsValid(row, entry.column))
            continue;
        rota.SetItemText(row, entry.column, entry.text);
    }
}
