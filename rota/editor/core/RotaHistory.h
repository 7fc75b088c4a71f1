#pragma once
// The duty assignment history as a saved rota feeds it: which duty a column names in the history
// (independent of where the column stands), and the rewrite of the rota's dates after a save.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "services/PublisherRenames.h"
#include "toolslib/IToolsLibrary.h"

#include <functional>

#include <vector>

class CDutyRota;

// A duty as the history names it: index type 0 "Fixed" (index = assignment id 1-18), 1 "CustomFixed"
// (a built-in meeting role, index = its built-in index), 2 "Custom" (index = the custom number).
struct DutyReference
{
    int index = -1;
    int indexType = 0;
    bool operator==(const DutyReference&) const = default;
    bool operator<(const DutyReference& other) const
    {
        return indexType != other.indexType ? indexType < other.indexType : index < other.index;
    }
};

// The reference of the column's duty; false for the date column or an id without a duty.
bool GetDutyReference(const CDutyRota& rota, int col, DutyReference& out);
// "Fixed", "CustomFixed", "Custom".
const char* DutyReferenceTypeName(int indexType);

// The meeting kind the history records: 2 weekend day, 1 midweek day, 0 any other row.
int HistoryMeetingKind(int rowKind);

// One dated entry of the history, as the rota hands it over.
struct DutyHistoryRow
{
    COleDateTime date;
    CString weekKey;
    int meetingKind = 0;
    CUIntArray indexes;
    CUIntArray indexTypes;
    CStringArray names;
};
// The entries of the data rows that name anyone: rows of a special event replacing the meeting and
// hidden columns give none.
std::vector<DutyHistoryRow> CollectDutyHistoryRows(const CDutyRota& rota);

// Publishers renamed since the document was written, in the order they were made: a duty cell
// holding an old name that nobody has now takes the new name (a publisher who took that name since
// is someone else). True when a cell changed; the rota is then modified.
bool FollowRecordedRenames(CDutyRota& rota, const std::vector<PublisherRename>& renames,
                           const std::function<bool(const CString&)>& isPublisher);

// Replaces the rota's date range of the schedule type in the history file with the rota's names.
// False (the file as it was) when the library refused to open, read, clear, update or save; reason
// then says why.
bool UpdateDutyAssignHistory(IToolsLibraryPtr& library, const CDutyRota& rota, int scheduleType,
                             const CString& path, CString* reason = nullptr);
