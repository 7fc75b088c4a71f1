// The per-name assignment index: the history snapshot, the weeks added on top of it, and the names
// that never become keys.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/core/AssignmentIndex.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include "support/TestDates.h"

using test_support::Day;

namespace assignment_index_test {

const AssignmentIndexLabels kLabels{u"Host", u"Co-host", u"Zoom"};

// Flattened form of a NameHistoryEntry for whole-list comparison. The date is left out, so the
// tests that care about it check m_date separately.
struct Entry
{
    int role;
    CString detail;
    CString text;
    // Memberwise equality lets EXPECT_EQ compare whole vectors, so the order of the entries counts
    // as well as their content.
    bool operator==(const Entry&) const = default;
};

// Looks the name up with find, because operator[] would insert a missing name and change the index
// under test. An unknown name and a name with an empty history both give an empty vector; use
// count to tell them apart.
std::vector<Entry> EntriesOf(const NameHistoryIndex& index, const CString& name)
{
    std::vector<Entry> entries;
    const auto found = index.find(name);
    if (found != index.end())
        for (const NameHistoryEntry& e : found->second.m_listHistory)
            entries.push_back({e.m_nPartType, e.m_strFirst, e.m_strSecond});
    return entries;
}

std::unique_ptr<CChristianLifeMinistryEntry> Week(const COleDateTime& monday)
{
    auto week = std::make_unique<CChristianLifeMinistryEntry>();
    week->WeekDate = monday;
    return week;
}

TEST(AssignmentIndex, WeekEntriesFollowTheRoleOrderWithTheirTexts)
{
    ServicesTestEnvironment env;
    auto week = Week(Day(2025, 3, 3));
    week->Names.SetAt(0, u"Ann");  // chairman
    week->Prayers.SetAt(0, u"Ann");  // and opening prayer
    // Item names sit one slot after their texts: name 1 goes with method 0 and theme 0, and name 6
    // below with method 5 and theme 5.
    week->Names.SetAt(1, u"Ann");
    week->Methods.SetAt(0, u"Talk");
    week->Themes.SetAt(0, u"Be wise");
    week->TeachingNames.SetAt(2, u"Ann");
    week->DiscussionVideoTheme = u"Teach well";
    week->Names.SetAt(6, u"Ann");
    week->Methods.SetAt(5, u"Discussion");
    week->Themes.SetAt(5, u"Love");
    week->VideoConferenceHost = u"Ann";
    // Differs from the other names only in case, so it must get a key of its own with the single
    // role 13 entry.
    week->Names.SetAt(8, u"ann");  // another person
    week->Names.SetAt(9, CString(kDeletedPublisherName));
    week->Prayers.SetAt(1, CString());

    NameHistoryIndex snapshot;
    NameHistoryIndex live;
    // The null week in front must be skipped without losing the real week behind it.
    RebuildAssignmentIndex(snapshot, {nullptr, week.get()}, kLabels, live);

    // The order is that of the index, not of the assignments above: the host is set late but comes
    // first, with role 16.
    const std::vector<Entry> expected{
        {16, u"", u"Host"},        {0, u"", u"Chairman"},      {3, u"", u"Opening prayer"},
        {4, u"Talk", u"Be wise"},  {9, u"", u"Teach well"},    {12, u"Discussion", u"Love"},
    };
    EXPECT_EQ(EntriesOf(live, u"Ann"), expected);
    EXPECT_EQ(EntriesOf(live, u"ann"), (std::vector<Entry>{{13, u"", u"CBS Conductor"}}));
    EXPECT_EQ(live.count(CString(kDeletedPublisherName)), 0u);
    EXPECT_EQ(live.count(CString()), 0u);
    // Counted before the operator[] lookup below, which could add a key itself. The two keys are
    // Ann and ann.
    EXPECT_EQ(live.size(), 2u);
    for (const NameHistoryEntry& e : live[u"Ann"].m_listHistory)
        EXPECT_EQ(e.m_date, Day(2025, 3, 3));
}

TEST(AssignmentIndex, HistorySnapshotThenWeeksOnTop)
{
    ServicesTestEnvironment env;
    AssignmentHistoryMap history;
    auto record = std::make_unique<AssignmentHistoryInfo>();
    record->Date = Day(2025, 1, 6);
    record->Host = u"Ben";
    record->Chairman = u"Ben";
    record->Counsellor2 = u"Cid";
    record->TeachingNames[4] = u"Ben";  // second teaching part, auxiliary class 1
    // Only item 1 has a name. The other five have a theme and a method but must leave no entry, so
    // Ben gets role 5 once.
    for (int n = 0; n < 6; ++n) {
        record->ItemNames.Add(n == 1 ? CString(u"Ben") : CString());
        record->ItemThemes.Add(CString(u"theme"));
        record->ItemMethods.Add(CString(u"method"));
    }
    history[u"20250106"] = std::move(record);

    NameHistoryIndex snapshot;
    BuildNameHistoryIndex(history, kLabels, snapshot);
    EXPECT_EQ(EntriesOf(snapshot, u"Ben"), (std::vector<Entry>{{16, u"", u"Host"},
                                                             {0, u"", u"Chairman"},
                                                             {7, u"", u"Teaching (Aux1)"},
                                                             {5, u"method", u"theme"}}));
    EXPECT_EQ(EntriesOf(snapshot, u"Cid"), (std::vector<Entry>{{2, u"", u"Auxiliary Classroom Counsellor 2"}}));

    auto week = Week(Day(2025, 3, 3));
    week->Names.SetAt(0, u"Ben");
    NameHistoryIndex live;
    RebuildAssignmentIndex(snapshot, {week.get()}, kLabels, live);
    // Four entries from the snapshot plus the chairman entry of the week, which is appended last.
    EXPECT_EQ(live[u"Ben"].m_listHistory.size(), 5u);
    EXPECT_EQ(live[u"Ben"].m_listHistory.back().m_date, Day(2025, 3, 3));
    // A rebuild starts from the snapshot again: nothing is counted twice.
    RebuildAssignmentIndex(snapshot, {week.get()}, kLabels, live);
    EXPECT_EQ(live[u"Ben"].m_listHistory.size(), 5u);
    // The snapshot is input only; had the week leaked into it, Ben would have more than four
    // entries here.
    EXPECT_EQ(snapshot[u"Ben"].m_listHistory.size(), 4u);

    // Without any history the live index holds the weeks alone.
    RebuildAssignmentIndex(NameHistoryIndex(), {week.get()}, kLabels, live);
    // live still held five entries for Ben, so a single one shows that the rebuild discards the
    // old content.
    EXPECT_EQ(EntriesOf(live, u"Ben"), (std::vector<Entry>{{0, u"", u"Chairman"}}));
}

TEST(AssignmentIndex, MissingLabelEntersTheNameWithoutAnEntry)
{
    ServicesTestEnvironment env;
    NameHistoryIndex index;
    // No label text is found for id 999999, so Dan becomes a key but his history stays empty.
    AddIndexEntryByLabelId(index, 0, 999999, Day(2025, 1, 6), u"Dan");
    ASSERT_EQ(index.count(u"Dan"), 1u);
    EXPECT_TRUE(index[u"Dan"].m_listHistory.empty());
    AddIndexEntryByText(index, 16, u"Host", Day(2025, 1, 6), CString(kDeletedPublisherName));
    AddIndexEntryByItem(index, 4, u"m", u"t", Day(2025, 1, 6), CString());
    // Dan is still the only key: the deleted-publisher name and the empty name are both rejected,
    // although their texts are valid.
    EXPECT_EQ(index.size(), 1u);
}

}  // namespace assignment_index_test
