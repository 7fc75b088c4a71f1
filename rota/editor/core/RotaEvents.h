#pragma once
// The rota and the application's special-events database: a new schedule takes over the events
// of its range, an opened one is brought in line with the database, and the events the user sets
// on a row go into both.
#include "rota/editor/core/DutyRota.h"

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>
#include <vector>

// What the rota reads of one database event.
struct RotaDatabaseEvent
{
    COleDateTime date;
    CString description;
    CString location;
    // 0 shown as a meeting (kind 7), 1 a special event replacing the meeting (kind 5).
    int tmblType = 1;
    COleDateTime start;
    COleDateTime finish;
    int allDay = 0;
    int setReminder = 0;
    int reminderInterval = 0;
    int reminderUnit = 0;
};

// The document's copy of a database event (version 25010000).
CSpecialEvent MakeDocumentEvent(const RotaDatabaseEvent& event);

// New schedules: every event from m_dtStart to m_dtEnd (events in ascending date order) gets its
// row, made when the range has no meeting that day, as kind 5 or 7, and its copy in the document.
void UpdateSpecialEventMarkers(CDutyRota& rota, const std::vector<RotaDatabaseEvent>& events);

// After a load: meeting rows get the database's event of their date; event rows follow the
// database where it differs. Returns the events added or changed, in row order; the rota is
// modified when there are any.
std::vector<RotaDatabaseEvent> MergeDatabaseSpecialEvents(CDutyRota& rota, const std::vector<RotaDatabaseEvent>& events);

// The text that announces the merged events ("%s: %s\n" per event after the heading).
CString DescribeRefreshedEvents(const CString& heading, const std::vector<RotaDatabaseEvent>& events);

// A new schedule: its rows, its events and no unsaved changes.
void CreateNewSchedule(CDutyRota& rota, const std::vector<RotaDatabaseEvent>& events);
