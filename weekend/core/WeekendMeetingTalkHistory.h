#pragma once
// Which talks each congregation's speakers, and each speaker of the week's congregation, gave here:
// from the weeks of the open schedule and from the assignment history file outside its range.
#include "weekend/core/WeekendRoleHistory.h"

#include <QStringList>

class CChristianLifeMinistryEntry;
namespace tinyxml2 {
class XMLDocument;
}

// The keys of both maps must be there already (the names the editor lists); names not among them
// are not collected. Weeks without a record are skipped. The history document may be null (no
// file, or one that could not be read). Every vector ends sorted by meeting date. A history week
// whose talk number or meeting date does not read is left out; the result names each such week
// (element, line and value), for the caller to show with the file's name.
QStringList BuildWeekendTalkHistory(const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                    const CString& congregation, const tinyxml2::XMLDocument* history,
                                    WeekendTalkHistory& byCongregation, WeekendTalkHistory& bySpeaker);

// A history date written "%Y-%m-%d" (a time may follow); invalid for anything else.
COleDateTime ParseHistoryMeetingDate(const CString& text);

// One row of the talk history grid: a talk of the titles that is not excluded.
struct TalkHistoryGridRow
{
    int Number = 0;
    CString NumberText;  // "*" follows a talk available locally
    COleDateTime Date;   // the booked date, else the last-heard date
    bool HasDate = false;
    int DateKey = 19000101;
    int Image = 0;       // 2 booked, 1 heard, 0 neither
};

class PublicTalkTitles;
// Ascending by talk number, the excluded talks left out.
std::vector<TalkHistoryGridRow> BuildTalkHistoryGridRows(const PublicTalkTitles& titles,
                                                         const std::vector<int>& locallyAvailable);
// The speaker's talks moved to the top in their present order; the flag marks the rows moved.
std::vector<std::pair<TalkHistoryGridRow, bool>> MoveSpeakerTalksToTop(const std::vector<TalkHistoryGridRow>& rows,
                                                                       const std::map<int, bool>& speakerTalks);
