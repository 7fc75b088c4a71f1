#pragma once
// The report document of the midweek schedule ("MeetingWorkBook"): what every preview tab but the
// slips tab transforms with its style sheet. The editor hands in what it holds (its weeks, tab,
// style and choices); nothing here needs a window.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <map>
#include <vector>

class CChristianLifeMinistryEntry;
namespace tinyxml2 {
class XMLDocument;
}

namespace MWB {
enum TabPreviewMode : int {
    TabEditor = 0,
    TabWorkbook = 1,
    TabWorksheet = 2,
    TabAssignmentSlips = 3,
    TabCustom = 4,
};
}

// One item of the editor's week list.
struct MidweekReportWeek
{
    CString caption;
    // Null for an item without a week record.
    const CChristianLifeMinistryEntry* week = nullptr;
    // The week's regular meeting date (the Monday moved to the meeting weekday).
    COleDateTime meetingDate;
};

// The date a week's reports and slips carry: the meeting date, or the special event's date unless
// the event is a videoconference convention or a Memorial on a weekend.
COleDateTime GetReportMeetingDate(const CChristianLifeMinistryEntry& week, const COleDateTime& meetingDate);

// True when the style sheet's file name names an S-140 style.
bool IsS140Style(const CString& styleFileName);
// Whether a page break follows the included week at that counter (the mode of "SM_PageBreakMode").
bool IsPageBreakAfterWeek(int pageBreakMode, int position, int count);
// "RORORavovu" "PersonalCopiesTemplateXSL" (default "Workbook-S-140-Personal") with ".xsl".
CString GetPersonalCopiesTemplate();
// The style sheet file name (no folder) the report of the tab uses.
CString GetReportStyleFileName(int tab, bool personalCopies, const CString& style,
                               const std::map<int, CString>& tabStyles);
// Whether the week at the list position goes into the report: every week without flags, else its
// flag; positions beyond the flags are included.
bool IsWeekFlagIncluded(const std::vector<bool>* flags, int position);

struct MeetingWorkBookRequest
{
    int tab = MWB::TabWorkbook;
    std::vector<MidweekReportWeek> weeks;
    int currentWeek = -1;
    bool previewCurrentWeek = false;
    // One flag per list position; null or empty includes every week.
    const std::vector<bool>* weeksToInclude = nullptr;
    // The style sheet's file name with its extension.
    CString styleFileName;
    // Not empty: personal-copies mode.
    std::vector<CString> personalCopyNames;
    int reportLanguage = 0;
    int pageBreakMode = 0;
    COleDateTime firstWeekMonday;
    COleDateTime lastWeekSunday;
};

// Builds the whole document into an empty document.
void BuildMeetingWorkBook(tinyxml2::XMLDocument& document, const MeetingWorkBookRequest& request);

// Saves the document over xmlPath, waits until it is readable and transforms it with the style sheet
// into htmlPath. False when any step failed (each step has reported its own failure). Both files are
// a preview's working files (not synced to the disk): an export copies the page through the durable
// writer.
bool SaveAndTransformReport(const tinyxml2::XMLDocument& document, const CString& xmlPath, const CString& xslPath,
                            const CString& htmlPath);
