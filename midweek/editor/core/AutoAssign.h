#pragma once
// The automatic assignment run: for each chosen column, a rotation of the people qualified for it
// walks through the weeks, giving each week the next person offered for that week (and, when asked,
// not already busy in that week). The publisher database and the special-events data come through
// IAutoAssignSource, so the run needs no window and no library.
#include "midweek/dialogs/core/AutoAssignSettings.h"
#include "midweek/editor/core/AssignmentIndex.h"
#include "midweek/editor/core/FieldAccessors.h"
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "services/NameRotation.h"
#include "toolslib/IToolsLibrary.h"
#include "toolslib/ToolsObjects.h"

#include <memory>
#include <random>
#include <vector>

#include <functional>

class CChristianLifeMinistryEntry;

// The weeks choice of the settings.
inline constexpr int AUTO_ASSIGN_ALL_WEEKS = 0;
inline constexpr int AUTO_ASSIGN_WITH_REFERENCED = 1;
inline constexpr int AUTO_ASSIGN_SELECTED_WEEK = 2;

// The role code of each of the 18 columns and its week-record field getter.
int AutoAssignColumnRole(int column);
WeekTextGetter AutoAssignColumnGetter(int column);

class IAutoAssignSource
{
public:
    virtual ~IAutoAssignSource() = default;
    // False when the publisher database cannot be asked at all.
    virtual bool IsAvailable() const = 0;
    // Everybody qualified for the assignment bit, in the database's order.
    virtual std::vector<CString> NamesByAssignment(int bit) = 0;
    // Who of them is offered for the week of that Monday.
    virtual std::vector<CString> NamesByAssignmentForWeek(int bit, const COleDateTime& weekDate) = 0;
    // The midweek event type of the special event on that date; false when there is none.
    virtual bool GetSpecialEventType(const COleDateTime& date, int& type) = 0;
};


// Whether the column's slot exists in that week (classes in use, Living parts, teaching, CBS).
bool ColumnAppliesToWeek(const AutoAssignItem& item, const CChristianLifeMinistryEntry* week);
// Whether a run with this weeks choice may change that week. Referenced weeks count only with the
// choice that names them.
bool WeekQualifiesForAutoAssign(int mode, const CChristianLifeMinistryEntry* week, IAutoAssignSource& source);
// The getters of the columns that no item covers, in column order.
std::vector<WeekTextGetter> GetUnassignedColumnGetters(const std::vector<AutoAssignItem>& items);

// What a run did, for the report after it.
struct AutoAssignOutcome
{
    // The database could not be asked: nothing was changed.
    bool sourceMissing = false;
    // Columns left alone because nobody holds their assignment.
    std::vector<int> columnsWithoutPeople;
    // Slots left empty because nobody of the rotation was offered (or free) that week.
    struct EmptySlot
    {
        int week = 0;
        int column = 0;
    };
    std::vector<EmptySlot> emptySlots;
};

using UsedNamesTable = std::vector<std::vector<CString>>;

// One column over the weeks (all of them, or only `currentWeek` with the selected-week choice).
void AutoAssignColumn(const AutoAssignItem& item, int mode, const std::vector<CChristianLifeMinistryEntry*>& weeks,
                      int currentWeek, UsedNamesTable& used, IAutoAssignSource& source, std::mt19937& random,
                      AutoAssignOutcome& outcome);

// The whole run over the week list after the questions: the parts the run does not touch fill the
// used-names table, then every item is assigned in list order.
AutoAssignOutcome RunAutoAssignColumns(const std::vector<AutoAssignItem>& items, int mode,
                                       const std::vector<CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                       IAutoAssignSource& source, std::mt19937& random);

// Adds the weeks of the history beyond the schedule to the index, for the starting-names choice.
void AddHistoryBeyondSchedule(NameHistoryIndex& index, const std::vector<ToolsLib::WeekHistoryItemPtr>& items,
                              const AssignmentIndexLabels& labels);

// The publisher database as the run sees it: who holds a bit (sorted), and who of them the tools
// library offers for a week. A null library is not available.
class CToolsAutoAssignSource : public IAutoAssignSource
{
public:
    using EventLookup = std::function<bool(const COleDateTime& date, int& type)>;
    CToolsAutoAssignSource(IToolsLibraryPtr library, bool foreignGroup, EventLookup events);
    bool IsAvailable() const override { return m_library != nullptr; }
    std::vector<CString> NamesByAssignment(int bit) override;
    std::vector<CString> NamesByAssignmentForWeek(int bit, const COleDateTime& weekDate) override;
    bool GetSpecialEventType(const COleDateTime& date, int& type) override;

private:
    IToolsLibraryPtr m_library;
    bool m_bForeignGroup;
    EventLookup m_events;
};
