#pragma once
// The midweek assignment history file ("AssignHistory.XML", or "ForeignAssignHistory.XML" for a
// foreign-language group): loading its past weeks into the editor's map (with the periodic purge and
// the one-time upgrades of old files) and writing the schedule's weeks back.
#include "midweek/data/HistoryWeekRecord.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CChristianLifeMinistryEntry;
namespace tinyxml2 {
class XMLElement;
}

using AssignmentHistoryInfo = HistoryWeekRecord;
// Key: the week's date as eight digits (yyyymmdd).
using AssignmentHistoryMap = std::map<CString, std::unique_ptr<AssignmentHistoryInfo>>;

inline constexpr int kAssignmentHistoryVersion = 25010000;

struct AssignmentHistoryLoadContext
{
    // Only weeks before this Monday are loaded; an invalid date loads none.
    COleDateTime firstWeekMonday;
    COleDateTime midweekMeetingTime;
    COleDateTime weekendMeetingTime;
    // Hands a week's weekend data ("PublicTalkInfo") to the weekend role history: role, week date.
    std::function<void(const tinyxml2::XMLElement* publicTalkInfo, int role, const COleDateTime& weekDate)>
        addWeekendRoleHistory;
};

void ClearAssignmentHistory(AssignmentHistoryMap& map);

// Clears the map and reads the file into it; may purge or upgrade the file and write it back. A file
// that exists but cannot be read as XML is reported, copied aside beside itself (".damaged") and left
// as it is. False when nothing could be read.
bool LoadAssignmentHistory(AssignmentHistoryMap& map, const CString& path, const AssignmentHistoryLoadContext& context);

struct AssignmentHistorySaveWeek
{
    const CChristianLifeMinistryEntry* week = nullptr;
};

// Writes the weeks into the existing file (never creates one: a missing or damaged file is
// reported and left alone). While a referenced schedule is open only its weeks are written.
bool SaveAssignmentHistory(const CString& path, const std::vector<const CChristianLifeMinistryEntry*>& weeks,
                           bool referencedScheduleOpen);

// The one-time upgrades of files older than 210041 and 210042; true when they ran.
bool UpgradeHistoryReturnVisits(tinyxml2::XMLElement* root);
bool UpgradeHistoryStudentItemTypes(tinyxml2::XMLElement* root);

// The copy a damaged history file is kept in.
CString GetDamagedHistoryCopyPath(const CString& path);
