#pragma once
// What the history import dialog hands to the imports, and what an import hands back: the sources,
// the role links to duty columns, the weeks to import and the report of one import run.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/String.h"

#include <QByteArray>

#include <map>
#include <set>
#include <vector>

// The "Import from" radio group, in dialog order.
enum ImportSource {
    kImportMeetingEditor = 0,
    kImportAssignmentsEditor = 1,
    kImportCsvDuties = 2,
    kImportCsvMidweek = 3,
    kImportCsv = 4,
};
inline constexpr int kImportSourceCount = 5;

// The kinds of duty columns: built-in columns, assignment types made from a built-in meeting
// assignment, and the user's own assignment types.
enum DutyIndexType {
    IndexTypeFixed = 0,
    IndexTypeCustomFixed = 1,
    IndexTypeCustom = 2,
};
// "Fixed", "CustomFixed" or "Custom" (anything else reads as "Fixed").
CString DutyIndexTypeText(int indexType);

// A midweek or weekend role (its link-grid row less one) filled from one duty column.
struct AssignmentLink
{
    int nRole = 0;
    int nIndex = 0;
    int nIndexType = IndexTypeFixed;
    bool operator==(const AssignmentLink&) const = default;
};

// A duty column the link grids offer: a built-in one named by its string, or an assignment type.
struct DutyColumnRef
{
    UINT nStringId = 0;
    CString strName;
    int nIndex = 0;
    int nIndexType = IndexTypeFixed;
};

// The weeks of the editor's week list, in list order, with the dialog's ticks. A week without a
// record is null.
struct ImportWeekList
{
    std::vector<CChristianLifeMinistryEntry*> weeks;
    std::vector<bool> ticks;

    int Count() const { return static_cast<int>(weeks.size()); }
    // The record of a ticked week; null when the week is not ticked or has none.
    CChristianLifeMinistryEntry* TickedWeek(int index) const;
};

// The outcome of one import: the error lines, the weeks whose record changed, and whether the
// import stopped before touching any week (its message has then been logged or shown).
class ImportReport
{
public:
    // Appends "ERROR: " + text + CR LF.
    void AddError(const CString& text);
    bool HasErrors() const { return !m_strLog.IsEmpty(); }
    const CString& GetLog() const { return m_strLog; }

    // Remembers the week as it was before the import first writes into it.
    void BeforeChange(int index, CChristianLifeMinistryEntry& week);
    // The weeks that differ now from what BeforeChange saw.
    std::set<int> ChangedWeeks() const;

    bool m_bStopped = false;

private:
    struct Snapshot
    {
        CChristianLifeMinistryEntry* week = nullptr;
        QByteArray bytes;
    };
    CString m_strLog;
    std::map<int, Snapshot> m_snapshots;
};

// Every field of the week as the schedule document stores it (equal bytes: an equal week).
QByteArray WeekFingerprint(CChristianLifeMinistryEntry& week);
