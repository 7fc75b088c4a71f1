#pragma once
// The names a duty cell offers: the publishers who may take the column's duty at the meeting of the
// row's date, as the tools library answers. A cell nobody qualifies for becomes read-only.
#include "rota/editor/core/DutyRota.h"
#include "toolslib/IToolsLibrary.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

// Where the names come from; tests give their own.
class IDutyNameSource
{
public:
    virtual ~IDutyNameSource() = default;
    // meetingKind: 1 midweek, 2 weekend, 0 any other meeting.
    virtual std::vector<CString> DutyNamesForDate(const COleDateTime& date, int dutyFlag, int customNumber,
                                                  int meetingKind) const = 0;
    virtual std::vector<CString> CleaningNames() const = 0;
};

// The tools library of the active schedule type; a failed call raises _com_error. Without a
// library nobody is offered.
class CToolsDutyNameSource : public IDutyNameSource
{
public:
    CToolsDutyNameSource(IToolsLibraryPtr library, int scheduleType)
        : m_library(std::move(library)), m_nScheduleType(scheduleType) {}
    std::vector<CString> DutyNamesForDate(const COleDateTime& date, int dutyFlag, int customNumber,
                                          int meetingKind) const override;
    std::vector<CString> CleaningNames() const override;

private:
    IToolsLibraryPtr m_library;
    int m_nScheduleType = 0;
};

// One pass over many cells asks each question once: Sound 1 to 4 of a date share their names, and
// so do the microphones.
class CCachedDutyNameSource : public IDutyNameSource
{
public:
    explicit CCachedDutyNameSource(const IDutyNameSource& source) : m_source(source) {}
    std::vector<CString> DutyNamesForDate(const COleDateTime& date, int dutyFlag, int customNumber,
                                          int meetingKind) const override;
    std::vector<CString> CleaningNames() const override;

private:
    const IDutyNameSource& m_source;
    mutable std::map<std::tuple<double, int, int, int>, std::vector<CString>> m_names;
    mutable std::vector<CString> m_cleaning;
    mutable bool m_bCleaning = false;
};

// The library's flag of a built-in meeting assignment type by its index (0 to 12); 0 outside.
int BuiltInTypeDutyFlag(int builtInIndex);
// The library's flag of a fixed duty (sound, platform, microphones, attendants) by its assignment
// id; 0 for any other id.
int FixedAssignmentDutyFlag(int assignmentId);
// The library's flag of every custom assignment type, told apart by the type's number.
constexpr int kCustomDutyFlag = 1024;

struct DutyFlagOfColumn
{
    int flag = 0;         // 0: the column offers nobody
    int customNumber = -1;
    bool cleaning = false;
};
// The flag the column's assignment id asks the library for, at a row of that kind.
DutyFlagOfColumn DutyFlagOfAssignment(const CDutyRota& rota, int assignmentId, int rowKind);

// The meeting kind the library is asked for: 2 for a weekend row, 1 for a midweek row, else 0.
int MeetingKindOfRow(int rowKind);

// The names cell (row kind, column) may take on that date.
std::vector<CString> AssignmentCellChoices(const CDutyRota& rota, const COleDateTime& date, int rowKind, int col,
                                           const IDutyNameSource& source);

// Prepares cell (row, col): a drop-down of the choices with the name, or read-only (text kept)
// when there are none.
void SetupAssignmentCell(CDutyRota& rota, const COleDateTime& date, int rowKind, int row, int col, const CString& name,
                         const IDutyNameSource& source);

// What the rota's cells are set up with: the names of a source, asked once per question during a
// pass over many cells.
class CDutyCellChoices : public IDutyCellSetup
{
public:
    explicit CDutyCellChoices(const IDutyNameSource& source) : m_source(source) {}
    void SetupCell(CDutyRota& rota, const COleDateTime& date, int kind, int row, int col,
                   const CString& name) const override;
    void BeginPass() const override;
    void EndPass() const override;

private:
    const IDutyNameSource& m_source;
    mutable std::optional<CCachedDutyNameSource> m_pass;
    mutable int m_nPasses = 0;
};
