// The automatic assignment run: the rotation queue, people not offered for a week, conflict
// avoidance across columns, the weeks and slots a run may change, a seeded run with its exact
// result, and a year over a generated congregation.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/core/AutoAssign.h"
#include "services/ServicesTestSupport.h"
#include "services/StaticTables.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include "support/TestDates.h"

using test_support::Day;

namespace auto_assign_test {

constexpr int kChairman = 3;
constexpr int kCounsellor2 = 5;
constexpr int kOpeningPrayer = 6;
constexpr int kLiving3 = 14;
constexpr int kConcludingPrayer = 17;

// A congregation: who holds each assignment bit, who is away in which week, and the special events.
class FixtureSource : public IAutoAssignSource
{
public:
    bool IsAvailable() const override { return available; }
    std::vector<CString> NamesByAssignment(int bit) override { return qualified[bit]; }
    std::vector<CString> NamesByAssignmentForWeek(int bit, const COleDateTime& week) override
    {
        std::vector<CString> offered;
        for (const CString& name : qualified[bit])
            if (!IsAway(name, week.Format(u"%Y%m%d")))
                offered.push_back(name);
        return offered;
    }
    bool GetSpecialEventType(const COleDateTime& date, int& type) override
    {
        const auto found = events.find(date.Format(u"%Y%m%d"));
        if (found == events.end())
            return false;
        type = found->second;
        return true;
    }

    // Keyed by one text: a pair of CStrings would order by their character pointers.
    void SetAway(const CString& name, const CString& monday) { away.insert(name + u"|" + monday); }
    bool IsAway(const CString& name, const CString& monday) const { return away.count(name + u"|" + monday) != 0; }

    bool available = true;
    std::map<int, std::vector<CString>> qualified;
    std::set<CString> away;
    std::map<CString, int> events;
};

AutoAssignItem Item(int column, bool avoid, const CString& start = CString())
{
    AutoAssignItem item;
    item.column = column;
    item.avoidConflicts = avoid;
    item.assignmentFlag = AssignmentColumnFlags[static_cast<size_t>(column)];
    item.setter = AssignmentSetterTable[static_cast<size_t>(column)];
    item.startingName = start;
    return item;
}

class AutoAssignTest : public ::testing::Test
{
protected:
    void MakeWeeks(int count, const COleDateTime& first = Day(2025, 1, 6))
    {
        for (int n = 0; n < count; ++n) {
            auto week = std::make_unique<CChristianLifeMinistryEntry>();
            week->WeekDate = first + COleDateTimeSpan(7 * n, 0, 0, 0);
            week->AuxClass1 = week->AuxClass2 = true;
            week->TeachingIncluded = true;
            week->LivingItemCountIndex = 2;
            m_owned.push_back(std::move(week));
            m_weeks.push_back(m_owned.back().get());
        }
    }
    std::vector<CString> Column(int column) const
    {
        std::vector<CString> names;
        const WeekTextGetter getter = AutoAssignColumnGetter(column);
        for (const CChristianLifeMinistryEntry* week : m_weeks)
            names.push_back(getter(*week));
        return names;
    }
    CString Monday(int n) const { return m_weeks[static_cast<size_t>(n)]->WeekDate.Format(u"%Y%m%d"); }
    AutoAssignOutcome Run(const std::vector<AutoAssignItem>& items, int mode = AUTO_ASSIGN_ALL_WEEKS, int current = 0)
    {
        return RunAutoAssignColumns(items, mode, m_weeks, current, m_source, m_random);
    }

    ServicesTestEnvironment m_env;
    FixtureSource m_source;
    std::mt19937 m_random{7};
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> m_owned;
    std::vector<CChristianLifeMinistryEntry*> m_weeks;
};

using V = std::vector<CString>;

TEST_F(AutoAssignTest, RotationServesEveryoneInTurnAndKeepsThePlaceOfWhoWasAway)
{
    m_source.qualified[0x8] = {u"A", u"B", u"C"};
    MakeWeeks(4);
    Run({Item(kChairman, false, u"A")});
    EXPECT_EQ(Column(kChairman), (V{u"A", u"B", u"C", u"A"}));

    // B is away in week 2: C takes it, and B comes first in week 3.
    m_source.SetAway(u"B", Monday(1));
    Run({Item(kChairman, false, u"A")});
    EXPECT_EQ(Column(kChairman), (V{u"A", u"C", u"B", u"A"}));

    // A starting name turns the list to begin with that person.
    Run({Item(kChairman, false, u"C")});
    EXPECT_EQ(Column(kChairman), (V{u"C", u"A", u"B", u"C"}));
}

TEST_F(AutoAssignTest, ConflictAvoidancePassesOverWhoAlreadyHasAPart)
{
    m_source.qualified[0x40] = {u"A", u"B", u"C"};
    MakeWeeks(2);
    m_weeks[0]->SetChairman(u"A");  // a column this run does not touch
    Run({Item(kOpeningPrayer, true, u"A")});
    EXPECT_EQ(Column(kOpeningPrayer), (V{u"B", u"A"}));

    // Without avoidance A takes the prayer although he is the chairman.
    Run({Item(kOpeningPrayer, false, u"A")});
    EXPECT_EQ(Column(kOpeningPrayer)[0], CString(u"A"));

    // Two avoiding columns of one run never give one person both prayers of a week.
    Run({Item(kOpeningPrayer, true, u"B"), Item(kConcludingPrayer, true, u"B")});
    for (int w = 0; w < 2; ++w)
        EXPECT_NE(Column(kOpeningPrayer)[static_cast<size_t>(w)], Column(kConcludingPrayer)[static_cast<size_t>(w)]);
    EXPECT_EQ(Column(kOpeningPrayer), (V{u"B", u"C"}));
    EXPECT_EQ(Column(kConcludingPrayer), (V{u"C", u"B"}));
}

TEST_F(AutoAssignTest, WeeksAndSlotsTheRunLeavesAlone)
{
    m_source.qualified[0x8] = {u"A", u"B"};
    m_source.qualified[0x400000] = {u"C1", u"C2"};
    m_source.qualified[0x20000] = {u"L1", u"L2"};
    MakeWeeks(7);
    for (CChristianLifeMinistryEntry* week : m_weeks) {
        week->SetChairman(u"old");
        week->SetAuxCounsellor2Name(u"old");
        week->SetLiving3Name(u"old");
    }
    m_weeks[1]->Locked = true;
    m_weeks[2]->SpecialEvent = m_weeks[2]->Memorial = true;
    m_weeks[2]->SpecialEventDate = Day(2025, 1, 21);  // a Tuesday
    m_weeks[3]->SpecialEvent = m_weeks[3]->Memorial = true;
    m_weeks[3]->SpecialEventDate = Day(2025, 1, 26);  // a Sunday
    m_weeks[4]->SpecialEvent = true;
    m_weeks[4]->SpecialEventDate = Day(2025, 2, 5);
    m_source.events[u"20250205"] = 5;  // videoconference convention: assigned
    m_weeks[5]->SpecialEvent = true;
    m_weeks[5]->SpecialEventDate = Day(2025, 2, 12);
    m_source.events[u"20250212"] = 4;  // videoconference assembly: not assigned
    m_weeks[6]->AuxClass2 = false;
    m_weeks[6]->LivingItemCountIndex = 1;

    Run({Item(kChairman, false, u"A"), Item(kCounsellor2, false, u"C1"), Item(kLiving3, false, u"L1")});
    EXPECT_EQ(Column(kChairman), (V{u"A", u"old", u"old", u"B", u"A", u"old", u"B"}));
    EXPECT_EQ(Column(kCounsellor2), (V{u"C1", u"old", u"old", u"C2", u"C1", u"old", u"old"}));
    EXPECT_EQ(Column(kLiving3), (V{u"L1", u"old", u"old", u"L2", u"L1", u"old", u"old"}));

    // The selected-week choice changes only the week shown.
    Run({Item(kChairman, false, u"B")}, AUTO_ASSIGN_SELECTED_WEEK, 6);
    EXPECT_EQ(Column(kChairman), (V{u"A", u"old", u"old", u"B", u"A", u"old", u"B"}));
    Run({Item(kChairman, false, u"A")}, AUTO_ASSIGN_SELECTED_WEEK, 0);
    EXPECT_EQ(Column(kChairman)[0], CString(u"A"));
}

TEST_F(AutoAssignTest, ReferencedWeeksOnlyWithTheirOwnChoice)
{
    m_source.qualified[0x8] = {u"A", u"B"};
    MakeWeeks(2);
    m_weeks[1]->Referenced = true;
    Run({Item(kChairman, false, u"A")}, AUTO_ASSIGN_ALL_WEEKS);
    EXPECT_EQ(Column(kChairman), (V{u"A", u""}));
    Run({Item(kChairman, false, u"A")}, AUTO_ASSIGN_WITH_REFERENCED);
    EXPECT_EQ(Column(kChairman), (V{u"A", u"B"}));
}

TEST_F(AutoAssignTest, NobodyAvailableLeavesTheSlotEmptyAndSaysSo)
{
    m_source.qualified[0x8] = {u"A"};
    MakeWeeks(2);
    m_weeks[1]->SetChairman(u"old");
    m_weeks[1]->SetPrayerOpen(u"A");
    m_source.qualified[0x40] = {u"A"};
    m_source.SetAway(u"A", Monday(0));
    const AutoAssignOutcome outcome = Run({Item(kChairman, false, u"A"), Item(kOpeningPrayer, true, u"A"),
                                           Item(kConcludingPrayer, true, u"A"), Item(kLiving3, false)});
    EXPECT_EQ(Column(kChairman), (V{u"", u"A"}));
    // Week 2: A has the opening prayer, so the avoiding concluding prayer stays empty.
    EXPECT_EQ(Column(kOpeningPrayer), (V{u"", u"A"}));
    EXPECT_EQ(Column(kConcludingPrayer), (V{u"", u""}));
    ASSERT_EQ(outcome.emptySlots.size(), 4u);
    EXPECT_EQ(outcome.emptySlots[3].week, 1);
    EXPECT_EQ(outcome.emptySlots[3].column, kConcludingPrayer);
    EXPECT_EQ(outcome.columnsWithoutPeople, (std::vector<int>{kLiving3}));

    m_source.available = false;
    m_weeks[0]->SetChairman(u"kept");
    EXPECT_TRUE(Run({Item(kChairman, false, u"A")}).sourceMissing);
    EXPECT_EQ(Column(kChairman)[0], CString(u"kept"));
}

TEST_F(AutoAssignTest, SeededRunOverASmallCongregationHasOneExactResult)
{
    m_source.qualified[0x8] = {u"Abel", u"Boaz", u"Caleb", u"Dan"};
    m_source.qualified[0x40] = {u"Abel", u"Boaz", u"Caleb", u"Dan", u"Eli"};
    MakeWeeks(5);
    m_source.SetAway(u"Caleb", Monday(1));
    // Seed 6 starts the chairmen at Caleb and the prayers at Boaz. In week 2 Caleb is away and Dan
    // is the chairman, so Eli prays; Caleb keeps his place and prays in week 3.
    m_random.seed(6);
    Run({Item(kChairman, true), Item(kOpeningPrayer, true)});
    EXPECT_EQ(Column(kChairman), (V{u"Caleb", u"Dan", u"Abel", u"Boaz", u"Caleb"}));
    EXPECT_EQ(Column(kOpeningPrayer), (V{u"Boaz", u"Eli", u"Caleb", u"Dan", u"Abel"}));
}

// The people come from the tools library itself, as in the editor: who is away on a meeting day,
// or not available for the midweek meeting at all, is never given a part.
TEST_F(AutoAssignTest, AYearOverEightyPublishersKeepsEveryRule)
{
    auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
    ASSERT_EQ(tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml"))), S_OK);
    // 80 publishers with a few assignments each; each is away on about one meeting day in ten, on
    // another day of the week as often, and every tenth is not available for the midweek meeting.
    std::mt19937 make(80);
    std::map<CString, std::set<int>> bits;
    std::set<CString> noMidweek;
    std::set<CString> awayOnMeetingDay;
    static const int kBits[] = {0x2, 0x4, 0x8, 0x40, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x200000, 0x400000};
    MakeWeeks(52);
    for (int p = 0; p < 80; ++p) {
        CString name;
        name.Format(u"Publisher %02d", p);
        bool added = false;
        ASSERT_EQ(tools->AddPublisher(name, CString(), 0, 0, 1, false, p % 10 != 9, true, &added), S_OK);
        ToolsLib::PublisherPtr publisher;
        ASSERT_EQ(tools->FindPublisher(name, publisher, &added), S_OK);
        for (int bit : kBits)
            if (make() % 3 == 0) {
                bits[name].insert(bit);
                publisher->SetAssignment(bit, true);
            }
        if (p % 10 == 9)
            noMidweek.insert(name);
        for (int w = 0; w < 52; ++w) {
            const COleDateTime monday = m_weeks[static_cast<size_t>(w)]->WeekDate;
            if (make() % 10 == 0) {
                // Thursday: the meeting day without a local congregation.
                const COleDateTime thursday = monday + COleDateTimeSpan(3, 0, 0, 0);
                publisher->GetAvailability()->AddUnavailableDates(thursday, thursday);
                awayOnMeetingDay.insert(name + u"|" + Monday(w));
            }
            if (make() % 10 == 0) {
                const COleDateTime saturday = monday + COleDateTimeSpan(5, 0, 0, 0);
                publisher->GetAvailability()->AddUnavailableDates(saturday, saturday);
            }
        }
    }
    CToolsAutoAssignSource source(tools, false, {});

    std::vector<AutoAssignItem> items;
    for (int column = 0; column < ASSIGNMENT_COLUMN_COUNT; ++column)
        items.push_back(Item(column, true));
    m_random.seed(52);
    const AutoAssignOutcome outcome = RunAutoAssignColumns(items, AUTO_ASSIGN_ALL_WEEKS, m_weeks, 0, source, m_random);
    EXPECT_FALSE(outcome.sourceMissing);

    std::map<int, std::map<CString, int>> counts;
    for (int w = 0; w < 52; ++w) {
        std::set<CString> busy;
        for (int column = 0; column < ASSIGNMENT_COLUMN_COUNT; ++column) {
            const int bit = AssignmentColumnFlags[static_cast<size_t>(column)];
            const CString name = AutoAssignColumnGetter(column)(*m_weeks[static_cast<size_t>(w)]);
            if (name.IsEmpty())
                continue;
            EXPECT_TRUE(bits[name].count(bit)) << "column " << column << " week " << w;
            EXPECT_FALSE(awayOnMeetingDay.count(name + u"|" + Monday(w))) << "column " << column << " week " << w;
            EXPECT_FALSE(noMidweek.count(name)) << "column " << column << " week " << w;
            EXPECT_TRUE(busy.insert(name).second) << "two parts in week " << w;
            ++counts[column][name];
        }
    }
    // Everybody available and qualified for a column gets it about equally often.
    int widest = 0;
    for (int column = 0; column < ASSIGNMENT_COLUMN_COUNT; ++column) {
        const int bit = AssignmentColumnFlags[static_cast<size_t>(column)];
        int least = 1000;
        int most = 0;
        int people = 0;
        for (const auto& [name, held] : bits) {
            if (!held.count(bit) || noMidweek.count(name))
                continue;
            ++people;
            least = std::min(least, counts[column][name]);
            most = std::max(most, counts[column][name]);
        }
        widest = std::max(widest, most - least);
        std::cout << "column " << column << ": " << people << " people, " << least << " to " << most << " each\n";
    }
    EXPECT_LE(widest, 2);
    EXPECT_LT(outcome.emptySlots.size(), 5u);
}

TEST(AutoAssignRotate, TurnsOnlyWhenTheNameIsThere)
{
    CStringArray names;
    for (const char16_t* n : {u"A", u"B", u"C"})
        names.Add(CString(n));
    RotateNameList(u"C", &names);
    EXPECT_EQ(names.GetAt(0), CString(u"C"));
    EXPECT_EQ(names.GetAt(1), CString(u"A"));
    RotateNameList(u"c", &names);  // exact names only
    EXPECT_EQ(names.GetAt(0), CString(u"C"));
    CStringArray one;
    one.Add(CString(u"X"));
    RotateNameList(u"X", &one);
    EXPECT_EQ(one.GetSize(), 1);
}

}  // namespace auto_assign_test
