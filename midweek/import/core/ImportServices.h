#pragma once
// What the imports ask of the rest of the program: the databases that the field-mapped CSV import
// checks names against, the congregation meeting times of away talks, and the editor's own facts
// (its song list, meeting days, schedule type). The defaults ask the tools library and the
// application; tests put their own answers in.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>

struct ImportServices
{
    std::function<bool(const CString& name)> publisherExists;
    std::function<bool(const CString& name)> congregationExists;
    std::function<bool(const CString& congregation, const CString& speaker)> speakerExists;
    std::function<bool(const CString& congregation, const CString& speaker, int talk)> talkAssigned;
    // The title of a talk of the public talk titles; false when the titles do not list it. Null
    // (tests only): any number from 1 up then counts, and the theme is left as it is.
    std::function<bool(int talk, CString& title)> talkTitle;
    // The congregation's weekend meeting time on that date; false when the library cannot say.
    std::function<bool(const CString& congregation, const COleDateTime& date, COleDateTime& time)> meetingTime;

    // Number of entries of the editor's song list.
    int songCount = 0;
    // The date of the week's midweek meeting (the week date moved to the meeting day).
    std::function<COleDateTime(const COleDateTime& weekDate)> midweekMeetingDate;
    int activeScheduleType = 0;
    int reportMode = 0;
};

// The tools library's and the application's answers; the editor fills songCount and
// midweekMeetingDate.
ImportServices DefaultImportServices();
