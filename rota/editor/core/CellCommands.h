#pragma once
// The editor's commands on single cells and on ranges of cells, without a window: swapping two
// names, excluding a duty from dates and including it again, clearing assignments, pasting names,
// and the list of names not available on a row's date.
#include "rota/editor/core/DutyRota.h"
#include "toolslib/IToolsLibrary.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class IDutyNameSource;

// The background of a picked swap cell: the system highlight colour, whatever the look.
inline constexpr DWORD RotaSwapColour = 0xFE000000;

// --- Swap Brothers ---------------------------------------------------------------------------------
// Ctrl+click: picks or unpicks a drop-down cell that is not locked; a third cell while two are
// picked changes nothing.
// True when the cell's look changed.
bool ToggleSwapCell(CDutyRota& rota, int row, int col);
void ClearSwapSelection(CDutyRota& rota);
// Picks whose cells nobody may take any more (locked since) are dropped.
void DropLockedSwapPicks(CDutyRota& rota);
bool HasSwapSelection(const CDutyRota& rota);
// Both picked drop-down cells are open and offer each other's name (exact comparison).
bool CanSwapSelection(const CDutyRota& rota);
enum class SwapResult { Nothing, Swapped, Refused };
SwapResult SwapSelection(CDutyRota& rota);

// --- Exclusions ------------------------------------------------------------------------------------
// An editable duty cell of a meeting row: Exclude applies.
bool CanExcludeCell(const CDutyRota& rota, int row, int col);
// An excluded cell: Include applies.
bool CanIncludeCell(const CDutyRota& rota, int row, int col);
// The cell becomes a plain, empty, read-only cell and its key joins the exclusions.
void ExcludeCellFromDate(CDutyRota& rota, int row, int col);
// The exclusion goes; the cell offers the day's names again, empty.
void IncludeCellForDate(CDutyRota& rota, int row, int col);
// The dates of the column that can still be excluded: (date cell text, row).
std::vector<std::pair<CString, int>> ExcludableDates(const CDutyRota& rota, int col);
void ExcludeFromManyDates(CDutyRota& rota, int col, const std::vector<int>& rows);

// --- Clear Assignments -------------------------------------------------------------------------------
// Grid column -> heading of every shown duty column.
std::map<int, CString> BuildColumnHeadingMap(const CDutyRota& rota);
// Empties the names of the columns (every column from 1 when `all`) in rows 1 to the last; merged
// rows (special events replacing the meeting, the notes row) keep their text. The emptied cells are
// marked modified, so the clearing is saved; the cells lose their highlight and conflict marks. The
// number of cells emptied.
int ClearAssignments(CDutyRota& rota, bool all, const std::vector<int>& columns);

// --- Paste ---------------------------------------------------------------------------------------------
// Tab- and line-separated text into the cells from (row, col) on; cells that are read-only,
// merged, the date column or outside the data rows are passed over. The number of cells written.
int PasteCells(CDutyRota& rota, int row, int col, const CString& text);
// The text of the cells of the range, tab- and line-separated.
CString CopyCells(const CDutyRota& rota, int top, int left, int bottom, int right);

// --- Not Available -------------------------------------------------------------------------------------
// A brother and what keeps him from a duty: his part of the meeting (empty when he is simply not
// available or offered).
struct MeetingPart
{
    CString name;
    CString part;
    // The history's names-for-date bits of the part (0 for parts no bit names) and its meeting.
    int bits = 0;
    bool weekend = false;
    // The part keeps its holder from duties: its role is ticked in the check lists, or no list
    // names it.
    bool busy = true;
    bool operator==(const MeetingPart&) const = default;
};

// What the list asks of the databases.
class IAvailabilitySource
{
public:
    virtual ~IAvailabilitySource() = default;
    // The publisher's duty rota availability (1 never, 2 not midweek, 4 not weekend, 0 available);
    // -1 for a name the database does not know.
    virtual int DutyAvailability(const CString& name) const = 0;
    // Every part of the midweek (weekend) meeting in the week of the date, in the history's order;
    // busy marks those that keep their holders from duties: the ticked assignments of the two
    // check lists, and every part the lists do not name (student parts, the Bible reading,
    // counsellors, the public talk).
    virtual std::vector<MeetingPart> MeetingPartsForDate(const COleDateTime& date, bool weekend) const = 0;
    // What the history says of the meetings of the date's week; nothing known by default.
    virtual ToolsLib::HistoryWeekMeetings MeetingsOfWeek(const COleDateTime&) const { return {}; }
};

// The tools library with the assignment history file and the two assignment filters; a failed
// call raises _com_error.
class CToolsAvailabilitySource : public IAvailabilitySource
{
public:
    CToolsAvailabilitySource(IToolsLibraryPtr library, int scheduleType, CString historyPath, int midweekFilter,
                             int weekendFilter);
    int DutyAvailability(const CString& name) const override;
    std::vector<MeetingPart> MeetingPartsForDate(const COleDateTime& date, bool weekend) const override;
    ToolsLib::HistoryWeekMeetings MeetingsOfWeek(const COleDateTime& date) const override;

private:
    IToolsLibraryPtr m_library;
    int m_nScheduleType;
    CString m_strHistoryPath;
    int m_nMidweekFilter;
    int m_nWeekendFilter;
};

// The text a part of the history shows: the check lists' own text for a part they name, else the
// part's label in the history (a student part's type, an item's theme) or the program's name for it.
CString MeetingPartText(const ToolsLib::MeetingPartHolder& holder, bool weekend);

// The kind of the meeting a row holds. A meeting on another day (kind 3) is the weekly one in a rota
// of one meeting a week; otherwise it is the meeting its week lacks on that meeting's own day (the
// weekend meeting of a week whose weekend meeting day has no row, the midweek one likewise; the day
// decides when both are missing), and no meeting of either kind (kind 3) when the week has both.
int RowMeetingKind(const CDutyRota& rota, int row);
// A meeting held off the meeting days (a kind-3 row); a special event's meeting is none.
bool IsMovedMeetingRow(const CDutyRota& rota, int row);
// Which meeting's roles a row carries: the midweek one on midweek rows, the weekend one on weekend
// rows, both on weekly meeting rows; a special event's meeting row carries its day's meeting, and a
// meeting moved to another day the meeting it stands for (RowMeetingKind). A special event's
// meeting on another day (a circuit overseer's Tuesday) is its week's midweek meeting on a weekday,
// the weekend one on a Saturday or Sunday, and that meeting's own row of the week then carries none.
bool RowHoldsMidweekMeeting(const CDutyRota& rota, int row);
bool RowHoldsWeekendMeeting(const CDutyRota& rota, int row);
// Whose parts keep brothers from a row's duties: the midweek meeting's on midweek rows, the weekend
// meeting's on weekend rows, both on the rows of a weekly meeting, a special event's meeting and a
// meeting on another day.
bool RowChecksMidweekParts(const CDutyRota& rota, int row);
bool RowChecksWeekendParts(const CDutyRota& rota, int row);

// The brothers who have a part of the row's meeting, one entry each in the history's order with
// his parts joined by ", "; nothing for rows that are no meeting.
std::vector<MeetingPart> BusyBrothersOfRow(const CDutyRota& rota, int row, const IAvailabilitySource& source);

// The history's bits of a built-in meeting-role type (by its index 0 to 12) at the midweek and at
// the weekend meeting; 0 where that meeting has no such role.
struct MeetingRoleBits
{
    int midweek = 0;
    int weekend = 0;
};
MeetingRoleBits MeetingRoleBitsOf(int builtInIndex);

// Where a built-in meeting-role column stands on a row. NotHeld: the row holds none of the meetings
// the role belongs to, and the cell stays empty. Moved: a meeting held off its day, whose cell takes
// only the holder its meeting's schedule names. Held: the row's own meeting, whose cell takes the
// holder, or a turn from the column's list where the schedule names none. A type that is no meeting
// role is Held everywhere.
enum class MeetingRolePlace { NotHeld, Moved, Held };
MeetingRolePlace MeetingRoleOnRow(const CDutyRota& rota, int row, int builtInIndex);

// What automatic assignment needs of each data row's meetings, asked once before a run: the
// brothers busy there, who are given no duty, and who holds each meeting role, so that a column of
// a meeting role says what the meeting's own schedule says.
class CRowBusyNames
{
public:
    CRowBusyNames() = default;
    static CRowBusyNames Of(const CDutyRota& rota, const IAvailabilitySource& source);
    // With the parts of a meeting known, meeting-role columns follow them.
    bool KnowsMeetings() const { return m_bKnowsMeetings; }
    bool IsBusy(int row, const CString& name) const;
    // Whether a part of a meeting held on the row's own day keeps him; otherwise the part that keeps
    // him is on another day of the week (the weekend parts on a circuit overseer's Tuesday).
    bool IsBusyThatDay(int row, const CString& name) const;
    void SetBusy(int row, const CString& name, bool thatDay = true)
    {
        m_rows[row].insert(name);
        if (thatDay)
            m_thatDay[row].insert(name);
    }
    // The first holder of the role at the row's meeting; empty when the history names none there
    // (the week is not planned yet, or the row's meeting has no such role).
    CString RoleHolder(const CDutyRota& rota, int row, int builtInIndex) const;
    // MeetingRoleOnRow with what the history says: a week whose meeting it says is not held has no
    // role of that meeting, and the weekend roles go on the row of the date it gives that meeting.
    MeetingRolePlace RolePlace(const CDutyRota& rota, int row, int builtInIndex) const;

private:
    struct HeldMeetings
    {
        bool midweek = false;
        bool weekend = false;
    };
    std::map<int, HeldMeetings> m_held;
    std::map<int, std::set<CString>> m_rows;
    std::map<int, std::set<CString>> m_thatDay;
    std::map<int, std::vector<MeetingPart>> m_parts;
    bool m_bKnowsMeetings = false;
};

// The names (candidates in their order, then the history's) that should not get a duty on the row:
// those no open cell of the row offers (a locked cell's kept options are offered to nobody), those
// the database keeps from the row's meeting, and those with a part of it, who carry their part.
std::vector<MeetingPart> NotAvailableNames(const CDutyRota& rota, int row, const std::vector<CString>& candidates,
                                           const IAvailabilitySource& source);
// "Name (part)" for a brother with a part, else the name.
CString NotAvailableText(const MeetingPart& entry);
