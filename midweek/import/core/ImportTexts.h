#pragma once
// The lists the history import dialog shows: the role lists of the history import, the rows of the
// two link grids, the link lists of the CSV field mapping and the duty columns they link to.
#include "midweek/import/core/ImportTypes.h"
#include "platform/afx/String.h"

#include <vector>

// The congregation's own words for the three audio-visual roles, without trailing colons. An empty
// label is replaced by the plain word, so that every list keeps its positions.
struct AudioVisualLabels
{
    CString host;
    CString coHost;
    CString zoomAttendant;
};
// The labels of the active group language.
AudioVisualLabels LoadAudioVisualLabels();

// The 14 midweek and 14 weekend roles of the history import, in list order.
std::vector<CString> GetMidweekRoleTexts(const AudioVisualLabels& labels);
std::vector<CString> GetWeekendRoleTexts(const AudioVisualLabels& labels);
inline constexpr int kImportRoleCount = 14;

// The rows of the two link grids (row r + 1 carries role r).
std::vector<CString> GetMidweekLinkRowTexts(const AudioVisualLabels& labels);
std::vector<CString> GetWeekendLinkRowTexts(const AudioVisualLabels& labels);

// The "Links to" lists of the field mapping: position = LinksToIndex (0 = the meeting's date).
std::vector<CString> GetMidweekFieldLinkTexts(const AudioVisualLabels& labels);
std::vector<CString> GetWeekendFieldLinkTexts(const AudioVisualLabels& labels);
// The "Meeting" list: "Midweek", "Weekend".
std::vector<CString> GetMeetingTexts();

// The duty rota editor's links of its history source: "Midweek: Host" … "Weekend: Reader"; always
// 17, position = the history item (LinksToIndex).
std::vector<CString> GetDutyRotaMeetingLinkTexts();

// The sixteen built-in duty columns, then the rota's assignment types (built-in ones by their
// code, the user's own by their id).
std::vector<DutyColumnRef> BuildDutyColumnList();
CString DutyColumnName(const DutyColumnRef& column);

// A text without its trailing colons.
CString WithoutTrailingColon(const CString& text);
