#pragma once
// The choice of starting names before automatic assignment: who of an assignment's candidates had
// an assignment of its kind the longest ago before the reference week, and the dates a lookup shows.
#include "midweek/dialogs/core/AutoAssignSettings.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "services/ToolsAccess.h"

#include <map>
#include <vector>

// Per person, that person's past assignments (date and history kind; the texts are not used here).
using StartingNamesHistory = std::map<CString, std::vector<HistoryLine>>;

// Whether a history entry of kind `entryKind` counts for an assignment of kind `kind`: the three
// teaching classes stand for one another, and a Living part also counts for teaching.
bool StartingNameKindCounts(int entryKind, int kind);

// The history kind of an assignment column; -1 outside the table.
int StartingNameColumnKind(int column);

enum class StartingNameLookup { None, Earlier, Later };

struct StartingNameRow
{
    CString name;
    // Null for a candidate without a counting assignment before the reference date.
    COleDateTime lastDate;
    bool hasDate = false;
    StartingNameLookup lookup = StartingNameLookup::None;
};

// The name grid's rows: candidates without an earlier assignment of the kind first, in the order of
// `candidates`, then the others in the history's (name) order with the date of their last such
// assignment; the grid sorts these by that date. People who are not candidates never appear.
std::vector<StartingNameRow> BuildStartingNameRows(const StartingNamesHistory& history,
                                                   const std::vector<CString>& candidates,
                                                   const COleDateTime& reference, int kind);

// Every date of the person's entries that count for the kind, oldest first.
std::vector<COleDateTime> StartingNameLookupDates(const StartingNamesHistory& history, const CString& name, int kind);

// Row r of `chosen` is the starting name of item r; empty texts leave the item's name as it is.
void ApplyStartingNames(std::vector<AutoAssignItem>& items, const std::vector<CString>& chosen);
