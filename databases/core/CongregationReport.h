#pragma once
// The congregation database report of the report viewer: its settings (four kept in the profile,
// the rest for as long as the program runs) and the report data file "CongregationDatabaseReport"
// with the chosen congregations or talk numbers and the public talks of the assignment history.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <functional>
#include <map>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

enum CongregationReportMode : int { CongReportSimple = 0, CongReportTalks = 1, CongReportCongregations = 2,
                                    CongReportHospitality = 3 };

struct CongregationReportSettings
{
    int SortBy = 0;    // 0 congregation name, 1 last invited date
    int SortOrder = 0; // 0 ascending, 1 descending
    int ReportMode = CongReportSimple;
    bool AllDates = false;
    bool UseCustomDate = false;
    CString CustomDateFormat;
    std::vector<CString> Congregations;
    std::vector<int> TalkNumbers;
    COleDateTime StartDate;
    COleDateTime EndDate;
};

// A new record: the profile values of section "Options", every congregation of the database in the
// library's order, the current month as the date range.
CongregationReportSettings LoadCongregationReportSettings(IToolsLibraryPtr& library);
void SaveCongregationReportSettings(const CongregationReportSettings& settings);

// Talk number to theme. The public talk titles come from the weekend meeting's talk database when
// the program has one (a loader set at start-up); without it, or while it gives none, the talks the
// database's speakers give, without themes.
using CongregationReportTalks = std::map<int, CString>;
void SetCongregationReportTalkLoader(std::function<CongregationReportTalks()> loader);
CongregationReportTalks LoadCongregationReportTalks(IToolsLibraryPtr& library);

// The report document for the settings; historyPath is the assignment history file (skipped when
// it is missing; an unreadable one shows the loader's message). Booleans read "true"/"false" inside.
void BuildCongregationReportDocument(const CongregationReportSettings& settings, const CongregationReportTalks& talks,
                                     IToolsLibraryPtr& library, const CString& historyPath, const CString& styleTitle,
                                     tinyxml2::XMLDocument& document);
// Builds the document with the history of the data folder and writes it (with a byte-order mark);
// false when the file could not be written.
bool WriteCongregationReportXml(const CongregationReportSettings& settings, const CongregationReportTalks& talks,
                                IToolsLibraryPtr& library, const CString& path, const CString& styleTitle);
