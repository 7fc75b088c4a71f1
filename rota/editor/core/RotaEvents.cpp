/*
 * Turns database events into row kinds, merged cells and entries of the rota's own event map,
 * which is keyed by day. A new schedule walks the events and finds or makes a row for those in
 * range; an existing rota is walked row by row instead, and the events taken over are returned.
 * For a new schedule the rows must be built first and the modified flag cleared last.
 */
#include "rota/editor/core/RotaEvents.h"

#include "events/EventTimes.h"
#include "services/WeekHelpers.h"

namespace {

// Two null dates match, a null and a valid one do not, and an invalid date matches nothing. The
// time of day counts, so callers pass the event's date through DayOf first.
bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() == COleDateTime::null && b.GetStatus() == COleDateTime::null)
        return true;
    return a.GetStatus() == COleDateTime::valid && b.GetStatus() == COleDateTime::valid && SameMoment(a, b);
}

COleDateTime DayOf(const COleDateTime& date)
{
    COleDateTime day;
    day.SetDate(date.GetYear(), date.GetMonth(), date.GetDay());
    return day;
}

// Flags are compared as true or false, so a 1 and another non-zero value are no difference.
bool DiffersFrom(const CSpecialEvent& doc, const RotaDatabaseEvent& db)
{
    return !SameEventTimes(doc.m_bAllDay != 0, doc.m_dtStart, doc.m_dtFinish, db.allDay != 0, db.start, db.finish)
           || (doc.m_bSetReminder != 0) != (db.setReminder != 0)
           || doc.m_nReminderInterval != db.reminderInterval || doc.m_nReminderUnit != db.reminderUnit
           || doc.m_strLocation != db.location || doc.m_strDescription != db.description;
}

// Leaves m_nVersion alone: a refreshed copy keeps its version, while MakeDocumentEvent stamps one.
void CopyInto(CSpecialEvent& doc, const RotaDatabaseEvent& db)
{
    doc.m_bAllDay = db.allDay ? TRUE : FALSE;
    doc.m_bSetReminder = db.setReminder ? TRUE : FALSE;
    doc.m_dtStart = db.start;
    doc.m_dtFinish = db.finish;
    doc.m_strDescription = db.description;
    doc.m_strLocation = db.location;
    doc.m_nReminderInterval = db.reminderInterval;
    doc.m_nReminderUnit = db.reminderUnit;
}

}  // namespace

CSpecialEvent MakeDocumentEvent(const RotaDatabaseEvent& event)
{
    CSpecialEvent doc;
    CopyInto(doc, event);
    doc.m_nVersion = 25010000;
    return doc;
}

void UpdateSpecialEventMarkers(CDutyRota& rota, const std::vector<RotaDatabaseEvent>& events)
{
    const COleDateTime first = DayOf(rota.m_dtStart);
    const COleDateTime last = DayOf(rota.m_dtEnd);
    for (const RotaDatabaseEvent& event : events) {
        if (event.date.GetStatus() != COleDateTime::valid)
            continue;
        const COleDateTime day = DayOf(event.date);
        // Leaving the loop here relies on ascending dates; an event in range that stood after a
        // later one would be missed. SameMoment keeps the last day in range even when the plain
        // comparison puts it a rounding error beyond.
        if (day > last && !SameMoment(day, last))
            break;
        if (day < first && !SameMoment(day, first))
            continue;
        const int row = rota.FindOrInsertDateRow(day);
        if (event.tmblType == 1)
            rota.MergeSpecialEventRow(row, RowSpecialEvent, event.description);
        else
            rota.SetRowKind(row, RowSpecialEventMeeting);
        // One entry per day: of two events on the same date, the later in the list stays.
        rota.m_mapSpecialEvents[DateToKey(day)] = MakeDocumentEvent(event);
    }
}

std::vector<RotaDatabaseEvent> MergeDatabaseSpecialEvents(CDutyRota& rota, const std::vector<RotaDatabaseEvent>& events)
{
    std::vector<RotaDatabaseEvent> refreshed;
    const int end = rota.GetDataRowEnd();
    for (int r = 1; r < end; ++r) {
        const int kind = rota.GetRowKind(r);
        const COleDateTime date = rota.GetRowDate(r);
        const int key = DateToKey(date);
        if (kind != RowSpecialEvent && kind != RowSpecialEventMeeting) {
            for (const RotaDatabaseEvent& event : events) {
                if (date.GetStatus() != COleDateTime::valid || !SameDate(DayOf(event.date), date))
                    continue;
                if (event.tmblType == 1)
                    rota.MergeSpecialEventRow(r, RowSpecialEvent, event.description);
                else
                    rota.SetRowKind(r, RowSpecialEventMeeting);
                rota.m_mapSpecialEvents[key] = MakeDocumentEvent(event);
                refreshed.push_back(event);
                rota.SetModified();
            }
            continue;
        }
        const RotaDatabaseEvent* match = nullptr;
        for (const RotaDatabaseEvent& event : events) {
            if (date.GetStatus() == COleDateTime::valid && SameDate(DayOf(event.date), date)) {
                match = &event;
                break;
            }
        }
        if (!match)
            continue;
        // Indexing the map creates a default entry when the row has none yet, and the comparison
        // then runs against that.
        CSpecialEvent& doc = rota.m_mapSpecialEvents[key];
        // Must be taken before CopyInto, after which nothing would differ.
        const bool changed = DiffersFrom(doc, *match);
        if (changed)
            CopyInto(doc, *match);
        if (match->tmblType == 0 && kind != RowSpecialEventMeeting) {
            // The merged cell gives way to the meeting's duty cells again.
            rota.UnmergeRow(r);
            rota.FillAssignmentCell(date, RowSpecialEventMeeting, r, 1, CString());
            rota.SetItemText(r, 1, CString());
            rota.SetRowKind(r, RowSpecialEventMeeting);
        } else if (match->tmblType == 1 && kind != RowSpecialEvent) {
            rota.MergeSpecialEventRow(r, RowSpecialEvent, match->description);
        }
        if (changed) {
            refreshed.push_back(*match);
            rota.SetModified();
        }
    }
    return refreshed;
}

CString DescribeRefreshedEvents(const CString& heading, const std::vector<RotaDatabaseEvent>& events)
{
    CString text = heading;
    for (const RotaDatabaseEvent& event : events) {
        CString line;
        // %s takes plain character pointers, hence GetString(). No line break is added after the
        // heading, so the first event continues its line unless the heading ends with one.
        line.Format(u"%s: %s\n", event.date.Format(VAR_DATEVALUEONLY).GetString(), event.description.GetString());
        text += line;
    }
    return text;
}

void CreateNewSchedule(CDutyRota& rota, const std::vector<RotaDatabaseEvent>& events)
{
    rota.BuildNewSchedule();
    UpdateSpecialEventMarkers(rota, events);
    rota.ClearModified();
}
