#pragma once
// The lines of the history lookup window: one person's history, newest first, the lines after the
// reference date in bold. The opener gives exactly one input; the first that applies is listed.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <map>
#include <utility>
#include <vector>

struct HistoryLookupLine
{
    CString text;
    bool bold = false;
};

struct HistoryLookupListEntry
{
    COleDateTime date;
    CString text;
    int number = 0;
    bool bold = false;
};

// One line of a person's own history: the study number shows when it is 1 or more.
struct HistoryLookupRecordEntry
{
    COleDateTime date;
    CString text;
    int study = 0;
};

struct HistoryLookupInput
{
    COleDateTime reference = COleDateTime::GetCurrentTime();
    bool datesMode = false;
    std::vector<COleDateTime> dates;
    bool mapMode = false;
    // Key date to (first text, second text).
    std::map<COleDateTime, std::pair<CString, CString>> mapEntries;
    bool recordMode = false;
    std::vector<HistoryLookupRecordEntry> recordEntries;
    bool listMode = false;
    std::vector<HistoryLookupListEntry> listEntries;
};

std::vector<HistoryLookupLine> BuildHistoryLookupLines(const HistoryLookupInput& input);
// What the user reads for an assignment of a person's history: the tools library names a role by
// its element in the history file ("PrayerClose"), which becomes the program's word for it
// ("Concluding Prayer") in the program's language; any other text (a theme, a student part) stays.
CString HistoryAssignmentText(const CString& assignment);
// The date alone in the user's locale; empty for a null date.
CString FormatLookupDate(const COleDateTime& date);
