#pragma once
// The congregation's meetings for field service, per day of the week, as the tools library keeps
// the default arrangements.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <map>
#include <vector>

namespace ToolsLib {
class IToolsLibrary;
}

struct FieldMinistryMeeting
{
    // 1-based within the day; the tab shows "Meeting %d".
    int number = 1;
    CString conductor;
    CString location;
    CString locationLink;
    // Time of day on 30 December 1899.
    COleDateTime time = COleDateTime(1899, 12, 30, 9, 30, 0);
};

// Day 0 Sunday … 6 Saturday to the day's meetings, in display and storage order.
using FieldMinistryArrangements = std::map<int, std::vector<FieldMinistryMeeting>>;

// Makes entries for all seven days (existing ones stay) and appends the library's meetings of each
// day. A failed call raises _com_error.
void LoadFieldMinistryArrangements(ToolsLib::IToolsLibrary& library, FieldMinistryArrangements& arrangements);

// Replaces the library's arrangements by these and saves the publisher database. Raises _com_error;
// when a call or the save fails after the library was cleared, the arrangements it held before are
// put back, so that no later save by another window stores a set that was not stored.
void StoreFieldMinistryArrangements(ToolsLib::IToolsLibrary& library, const FieldMinistryArrangements& arrangements);

// How a location-map link may be opened: web and mail links at once; a local file only when it is
// not a program and after the user agreed; anything else not at all.
enum class LinkOpening { Refused, Open, OpenAfterConfirmation };
LinkOpening ClassifyLinkToOpen(const CString& link);
