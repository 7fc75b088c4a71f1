#pragma once
// The editor's commands on single cells and on ranges of cells, without a window: swapping two
// names, excluding a duty from dates and including it again, clearing assignments, pasting names,
// and the list of names not available on a row's date.
#include "rota/editor/core/DutyRota.h"
#include "toolslib/IToolsLibrary.h"

#include <map>
#include <utility>
#include <vector>

class IDutyNameSource;

// The background of a picked swap cell: the system highlight colour, whatever the look.
inline constexpr DWORD RotaSwapColour = 0xFE000000;

// --- Swap Brothers ---------------------------------------------------------------------------------
// Ctrl+click: picks or unpicks a drop-down cell; a third cell while two are picked changes nothing.
// True when the cell's look changed.
bool ToggleSwapCell(CDutyRota& rota, int row, int col);
void ClearSwapSelection(CDutyRota& rota);
bool HasSwapSelection(const CDutyRota& rota);
// Both picked drop-down cells offer each other's name (exact comparison).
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
// marked modified, so the clearing is saved. The number of cells emptied.
int ClearAssignments(CDutyRota& rota, bool all, const std::vector<int>& columns);

// --- Paste ---------------------------------------------------------------------------------------------
// Tab- and line-separated text into the cells from (row, col) on; cells that are read-only,
// merged, the date column or outside the data rows are passed over. The number of cells written.
int PasteCells(CDutyRota& rota, int row, int col, const CString& text);
// The text of the cells of the range, tab- and line-separated.
CString CopyCells(const CDutyRota& rota, int top, int left, int bottom, int right);

// --- Not Available -------------------------------------------------------------------------------------
// What the list asks of the databases.
class IAvailabilitySource
{
public:
    virtual ~IAvailabilitySource() = default;
    // The publisher's duty rota availability (1 never, 2 not midweek, 4 not weekend, 0 available);
    // -1 for a name the database does not know.
    virtual int DutyAvailability(const CString& name) const = 0;
    // Names holding one of the ticked midweek (weekend) meeting assignments on the date.
    virtual std::vector<CString> MidweekNamesForDate(const COleDateTime& date) const = 0;
    virtual std::vector<CString> WeekendNamesForDate(const COleDateTime& date) const = 0;
};

// The tools library with the assignment history file and the two assignment filters; a failed
// call raises _com_error.
class CToolsAvailabilitySource : public IAvailabilitySource
{
public:
    CToolsAvailabilitySource(IToolsLibraryPtr library, int scheduleType, CString historyPath, int midweekFilter,
                             int weekendFilter);
    int DutyAvailability(const CString& name) const override;
    std::vector<CString> MidweekNamesForDate(const COleDateTime& date) const override;
    std::vector<CString> WeekendNamesForDate(const COleDateTime& date) const override;

private:
    IToolsLibraryPtr m_library;
    int m_nScheduleType;
    CString m_strHistoryPath;
    int m_nMidweekFilter;
    int m_nWeekendFilter;
};

// The profile filters of the two check lists (every entry ticked by default).
inline constexpr int kDefaultMidweekAssignmentFilter = 2351182;
inline constexpr int kDefaultWeekendAssignmentFilter = 7167;
int GetMidweekAssignmentFilter();
int GetWeekendAssignmentFilter();

// The names (candidates in their order, then the history's) that should not get a duty on the row.
std::vector<CString> NotAvailableNames(const CDutyRota& rota, int row, const std::vector<CString>& candidates,
                                       const IAvailabilitySource& source);
