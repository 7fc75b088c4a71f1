#pragma once
// The assignment slips document ("AssignmentSlips"): the S-89 slips of the weeks on show, a number
// of slips to each "Page", transformed with the chosen slip style sheet.
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "platform/afx/String.h"

#include <array>
#include <vector>

class CChristianLifeMinistryEditorSettings;

// The editor's slip selection: entries 1-15 the Bible reading and items 1-4 of the three classes,
// 16 opening prayer, 17 closing prayer, 18 reader (index 0 unused). Non-zero makes the slip.
using SlipSelection = std::array<int, 19>;

struct AssignmentSlipsRequest
{
    std::vector<MidweekReportWeek> weeks;
    // The week selected in the week list.
    int currentWeek = -1;
    bool currentWeekOnly = false;
    // One flag per list position; empty includes every week.
    std::vector<bool> weeksToInclude;
    // The slip style of the slips tab: a bare name without folder and extension.
    CString styleName;
    int groupLanguage = 0;
    // Null: "All" slips.
    const SlipSelection* selection = nullptr;
};

// The date text of a slip: the date alone in the system's short form, or with the custom format of
// the slip settings in the group language.
CString FormatSlipDate(const COleDateTime& date, const CChristianLifeMinistryEditorSettings& settings);

// Builds the document into an empty document. False (and nothing built) when no slip template of
// the group language is installed.
bool BuildAssignmentSlips(tinyxml2::XMLDocument& document, const AssignmentSlipsRequest& request,
                          const CChristianLifeMinistryEditorSettings& settings);

// The slip style sheet: the data folder's "AssignmentSlips" folder, the style and ".xsl".
CString GetAssignmentSlipsStyleSheetPath(const CString& styleName);
