#pragma once
// Exclusions from the weekend meetings of the talks program: the ticks of the Synchronize
// Exclusions dialog (which weekend role keeps a brother off which duty column), kept in the profile
// as "row;heading", and the brothers that the ticked roles of a date rule out of the rota's cells.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

class CDutyRota;

// The role rows of the dialog (row 0 is the heading row), in the order of the talks database's
// slots: slot = row - 1.
enum SyncRole : int
{
    SyncHost = 1,
    SyncCoHost,
    SyncLocalSpeaker,
    SyncAwaySpeaker,
    SyncChairman,
    SyncConductor,
    SyncReader,
};
inline constexpr int kSyncRoleCount = 7;

// The label of a role row; empty for another row.
CString SyncRoleLabel(int row);

struct SyncColumn
{
    CString heading;
    bool hidden = false;
};

// One flag per column for each role row: 1 where the role rules the duty out.
using SyncFlags = std::array<CUIntArray, kSyncRoleCount>;

class CSyncExclusionsTable
{
public:
    // Column 0 is the role names' column; the rest are the rota's duty columns.
    void SetColumns(std::vector<SyncColumn> columns);
    // The headings and hidden columns of the rota.
    static std::vector<SyncColumn> ColumnsOfRota(const CDutyRota& rota);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const SyncColumn& GetColumn(int col) const { return m_columns.at(static_cast<size_t>(col)); }
    // Rows 1 to 7 and columns from 1.
    bool IsDataCell(int row, int col) const;
    bool IsTicked(int row, int col) const;
    void SetTicked(int row, int col, bool ticked);
    // False for a cell that is no data cell.
    bool Toggle(int row, int col);
    // Check all / Uncheck all over the shown columns, only the cells `selected` accepts when one is
    // given; the cells changed.
    std::vector<std::pair<int, int>> SetAll(bool ticked, const std::function<bool(int row, int col)>& selected = {});

    // The saved entries: each ticks its row in the first shown column of its heading; an entry
    // without ";" or that matches no cell is ignored.
    void Load(const std::vector<CString>& entries);
    // The ticked cells column by column, each "row;heading".
    std::vector<CString> Save() const;
    // 0 for column 0, a hidden column and an unticked cell; 1 for a ticked one.
    SyncFlags GetFlags() const;

private:
    std::vector<SyncColumn> m_columns;
    std::vector<std::array<bool, kSyncRoleCount>> m_ticks;  // per column
};

// "NumSynchData" and "SynchData%d" of the schedule type's "SynchData" section.
std::vector<CString> ReadSyncData();
void WriteSyncData(const std::vector<CString>& entries);

// The weekend meeting of a date: seven names (slot 3 unused) and every away speaker. False when the
// meeting could not be read (the row is passed over).
using WeekendRolesReader = std::function<bool(const COleDateTime& date, CStringArray& names, CStringArray& awaySpeakers)>;

struct SyncExclusion
{
    CString name;
    int row = 0;
    int col = 0;
    bool operator==(const SyncExclusion&) const = default;
};

// For every meeting row (not a special event's, not the notes row) and every shown duty cell that
// is not read-only and offers someone: the brothers of the roles whose flag is set for the column.
// Throws what the reader throws, before anything is changed.
std::vector<SyncExclusion> CollectSyncExclusions(const CDutyRota& rota, const SyncFlags& flags,
                                                 const WeekendRolesReader& read);
