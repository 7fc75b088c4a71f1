#pragma once
// The lines of the history lookup window: one person's history, newest first, the lines after the
// reference date in bold. The opener gives exactly one input; the first that applies is listed.
#include "midweek/dialogs/core/StudentPickerCore.h"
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

struct HistoryLookupInput
{
    COleDateTime reference = COleDateTime::GetCurrentTime();
    bool datesMode = false;
    std::vector<COleDateTime> dates;
    bool mapMode = false;
    // Key date to (first text, second text).
    std::map<COleDateTime, std::pair<CString, CString>> mapEntries;
    const PickerRecord* record = nullptr;
    bool listMode = false;
    std::vector<HistoryLookupListEntry> listEntries;
};

std::vector<HistoryLookupLine> BuildHistoryLookupLines(const HistoryLookupInput& input);
// The date alone in the user's locale; empty for a null date.
CString FormatLookupDate(const COleDateTime& date);
