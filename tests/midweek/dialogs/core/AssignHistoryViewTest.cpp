// What the history viewer lists: the index built from loaded weeks, the order of the people, the
// role families of both pages, the filter and the bold later entries, and a deletion in the weeks.
#include "midweek/dialogs/core/AssignHistoryView.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include "support/TestDates.h"

using test_support::Day;

namespace assign_history_view_test {

// The tree tests fill a NameHistoryIndex through Add, hand it with a HistoryTreeRequest to
// BuildHistoryTree and compare the people and lines that come back; another test builds the index
// from an AssignmentHistoryMap instead. Add creates a person on first use and appends one entry
// per call, so entries start out in call order. Names reduces a result to its order of people, and
// Find picks one person for closer checks. Each test owns its index and its
// ServicesTestEnvironment, so nothing carries over between tests.
void Add(NameHistoryIndex& index, const CString& name, const COleDateTime& date, int kind,
         const CString& first = CString(), const CString& second = CString(u"label"))
{
    index[name].m_strName = name;
    index[name].m_listHistory.push_back(NameHistoryEntry{date, kind, first, second});
}

std::vector<CString> Names(const std::vector<HistoryTreePerson>& people)
{
    std::vector<CString> names;
    for (const HistoryTreePerson& p : people)
        names.push_back(p.m_strName);
    return names;
}

// The result refers into the caller's vector, so that vector has to outlive it. The comparison is
// exact, unlike the matching of offered names.
const HistoryTreePerson& Find(const std::vector<HistoryTreePerson>& people, const CString& name)
{
    for (const HistoryTreePerson& p : people)
        if (p.m_strName == name)
            return p;
    // Static, so that the returned reference stays valid after the call and the caller's further
    // checks can still run on an empty person.
    static HistoryTreePerson none;
    // A fatal failure needs a function returning void, so this one is recorded and the test goes
    // on.
    ADD_FAILURE() << "missing " << name.ToQString().toStdString();
    return none;
}

TEST(AssignHistoryView, ChairmanPageListsWhoWaitedLongestFirst)
{
    ServicesTestEnvironment env;
    NameHistoryIndex index;
    Add(index, u"Recent", Day(2024, 3, 4), 0);
    Add(index, u"Recent", Day(2024, 1, 8), 0);
    Add(index, u"Recent", Day(2024, 2, 5), 3);  // a prayer: not on the chairman page
    Add(index, u"Long ago", Day(2023, 6, 5), 0);
    Add(index, u"Prayers only", Day(2024, 2, 12), 15);
    // Set by hand because Add would also append an entry, and this person must have no history at
    // all.
    index[u"Never"].m_strName = u"Never";
    Add(index, u"Not offered", Day(2020, 1, 6), 0);

    HistoryTreeRequest request;
    request.nRole = 0;
    // Two names differ from the index in case, yet match, and the result shows the spelling of the
    // index. "Not offered" is absent here and must stay out, although its entry of 2020 is the
    // oldest.
    request.offered = {u"recent", u"LONG AGO", u"Prayers only", u"Never"};
    request.dtReference = Day(2024, 2, 1);
    const auto people = BuildHistoryTree(index, request);
    // Ascending by sort key: no history gives 0, history without this role gives 20000101, then
    // come the latest chairman dates, June 2023 before March 2024.
    EXPECT_EQ(Names(people), (std::vector<CString>{u"Never", u"Prayers only", u"Long ago", u"Recent"}));

    const HistoryTreePerson& recent = Find(people, u"Recent");
    // The date is the latest entry in the role and the bracket counts the entries in the role:
    // March 4 and January 8 make 2, and the prayer of February 5 is left out.
    EXPECT_EQ(recent.m_strText,
              CString(u"Recent : (") + Day(2024, 3, 4).Format(VAR_DATEVALUEONLY) + CString(u") [2]"));
    ASSERT_EQ(recent.m_lines.size(), 2u);
    EXPECT_EQ(recent.m_lines[0].m_strText, Day(2024, 3, 4).Format(VAR_DATEVALUEONLY) + CString(u" - label"));
    EXPECT_TRUE(recent.m_lines[0].m_bBold) << "after the reference date";
    // January 8 lies before the reference date of February 1.
    EXPECT_FALSE(recent.m_lines[1].m_bBold);
    // A person with history but none in this role gets a count of zero and no date, while one
    // without history shows the bare name. The different sort keys keep the two groups apart.
    EXPECT_EQ(Find(people, u"Prayers only").m_strText, CString(u"Prayers only : [0]"));
    EXPECT_EQ(Find(people, u"Prayers only").m_nSortKey, 20000101);
    EXPECT_EQ(Find(people, u"Never").m_strText, CString(u"Never"));
    EXPECT_EQ(Find(people, u"Never").m_nSortKey, 0);
}

TEST(AssignHistoryView, RoleFamiliesOfBothPages)
{
    // First page: prayers together, Living items together, everything else alone.
    EXPECT_TRUE(RoleFamilyMatches(3, 15));
    EXPECT_TRUE(RoleFamilyMatches(15, 3));
    EXPECT_TRUE(RoleFamilyMatches(11, 10));
    EXPECT_TRUE(RoleFamilyMatches(11, 12));
    // The Living kinds 10 to 12 do not reach down to the teaching kind 7, and the teaching kinds 7
    // and 8 do not match each other on this page.
    EXPECT_FALSE(RoleFamilyMatches(11, 7));
    EXPECT_FALSE(RoleFamilyMatches(7, 8));
    EXPECT_FALSE(RoleFamilyMatches(0, 13));
    // Second page for people not offered.
    EXPECT_TRUE(FullHistoryMatches(8, 7));
    // The order of the arguments matters here: 8 followed by 12 matches, but 10 followed by 8 does
    // not. Prayers, a family on the first page, are not matched at all.
    EXPECT_TRUE(FullHistoryMatches(8, 12));
    EXPECT_TRUE(FullHistoryMatches(10, 12));
    EXPECT_FALSE(FullHistoryMatches(10, 8));
    EXPECT_FALSE(FullHistoryMatches(3, 15));

    ServicesTestEnvironment env;
    NameHistoryIndex index;
    Add(index, u"Living", Day(2024, 1, 8), 11);
    Add(index, u"Living", Day(2024, 1, 15), 0);
    Add(index, u"Chairman only", Day(2024, 1, 8), 0);
    HistoryTreeRequest request;
    // Nobody is offered in this request, so whoever appears can only come in through bFullHistory.
    request.nRole = 7;
    request.bFullHistory = true;
    const auto people = BuildHistoryTree(index, request);
    ASSERT_EQ(Names(people), (std::vector<CString>{u"Living"})) << "not offered, but did a Living item";
    // Kind 11 brings the person in for role 7; after that the chairman entry is listed too,
    // although it would not have qualified alone, as "Chairman only" shows.
    EXPECT_EQ(people[0].m_lines.size(), 2u) << "with all their entries";
    request.bFullHistory = false;
    EXPECT_TRUE(BuildHistoryTree(index, request).empty());
}

TEST(AssignHistoryView, FilterLooksInMethodThemeOrBoth)
{
    ServicesTestEnvironment env;
    NameHistoryIndex index;
    Add(index, u"A", Day(2024, 1, 8), 10, u"Bible Study", u"Love your neighbour");
    Add(index, u"A", Day(2024, 1, 15), 10, u"Talk", u"The Bible today");
    HistoryTreeRequest request;
    request.nRole = 10;
    request.offered = {u"A"};
    request.strFilter = u"bible";
    // By nLookIn: 0 searches the method and finds "Bible Study", 1 searches the theme and finds
    // "The Bible today", 2 searches both and finds the two entries. The filter is in lower case,
    // so case must not matter.
    const int expected[] = {1, 1, 2};
    for (int lookIn = 0; lookIn < 3; ++lookIn) {
        request.nLookIn = lookIn;
        const auto people = BuildHistoryTree(index, request);
        ASSERT_EQ(people.size(), 1u);
        EXPECT_EQ(static_cast<int>(people[0].m_lines.size()), expected[lookIn]) << lookIn;
    }
    request.nLookIn = 0;
    const auto people = BuildHistoryTree(index, request);
    // Programme items carry the part, method and theme.
    EXPECT_EQ(people[0].m_lines[0].m_strText,
              Day(2024, 1, 8).Format(VAR_DATEVALUEONLY) + CString(u" - Living 1 - Bible Study - Love your neighbour"));
    // An empty filter lets every entry through, not none.
    request.strFilter = CString();
    EXPECT_EQ(BuildHistoryTree(index, request)[0].m_lines.size(), 2u);
}

TEST(AssignHistoryView, IndexFromWeeksAndDeletion)
{
    ServicesTestEnvironment env;
    AssignmentHistoryMap history;
    auto week = std::make_unique<AssignmentHistoryInfo>();
    week->Date = Day(2024, 1, 8);
    week->Chairman = u"John";
    week->PrayerClose = u"JOHN";
    week->PrayerOpen = CString(kDeletedPublisherName);
    // The position decides the role: the name at index 3 is the first Living item and becomes kind
    // 10. The empty name at index 2 must not create a person.
    for (const char16_t* n : {u"t1", u"gems", u"", u"John", u"l2", u"l3"})
        week->ItemNames.Add(CString(n));
    for (int n = 0; n < 6; ++n) {
        week->ItemThemes.Add(CString(u"theme"));
        week->ItemMethods.Add(CString(u"method"));
    }
    // John now stands in four fields: chairman, item 3, teaching name 4 and student. The index
    // takes three of them, while the deletion further down has to reach all four.
    week->TeachingNames[4] = u"John";
    week->StudentNames.Add(CString(u"John"));
    // The map owns the week from here on and the local pointer is null, so later checks go through
    // the map.
    history[u"20240108"] = std::move(week);

    NameHistoryIndex index;
    BuildNameHistoryIndex(history, index);
    EXPECT_EQ(index.count(CString(kDeletedPublisherName)), 0u);
    EXPECT_EQ(index.count(CString()), 0u);
    // This has to stop the test when the name is missing, because the subscript used below would
    // quietly add an empty person.
    ASSERT_EQ(index.count(u"John"), 1u);
    std::vector<int> kinds;
    for (const NameHistoryEntry& e : index[u"John"].m_listHistory)
        kinds.push_back(e.m_nPartType);
    // Every teaching class of a history week is the main teaching role.
    EXPECT_EQ(kinds, (std::vector<int>{0, 7, 10}));
    // A chairman entry carries the role caption as its second text, while programme items carry
    // the method first and the theme second.
    EXPECT_EQ(index[u"John"].m_listHistory.front().m_strSecond, CString(u"Chairman"));
    EXPECT_EQ(index[u"gems"].m_listHistory.front().m_strSecond, CString(u"theme"));
    EXPECT_EQ(index[u"gems"].m_listHistory.front().m_strFirst, CString(u"method"));
    EXPECT_EQ(index[u"l2"].m_listHistory.front().m_strFirst, CString(u"method"));

    // Only the name as written goes: "JOHN" is someone else.
    EXPECT_EQ(MarkNameDeletedInHistory(history, u"John"), 4);
    const AssignmentHistoryInfo& after = *history[u"20240108"];
    EXPECT_EQ(after.Chairman, CString(kDeletedPublisherName));
    EXPECT_EQ(after.PrayerClose, CString(u"JOHN"));
    EXPECT_EQ(after.ItemNames.GetAt(3), CString(kDeletedPublisherName));
    EXPECT_EQ(after.TeachingNames[4], CString(kDeletedPublisherName));
    EXPECT_EQ(after.StudentNames.GetAt(0), CString(kDeletedPublisherName));
    // The same index object is filled again. John can only be gone if the build discards the
    // earlier content first.
    BuildNameHistoryIndex(history, index);
    EXPECT_EQ(index.count(u"John"), 0u);
}

TEST(AssignHistoryView, CaptionsAndItemNames)
{
    ServicesTestEnvironment env;
    EXPECT_EQ(GetHistoryRoleCaption(3), CString(u"Opening Prayer"));
    EXPECT_EQ(GetHistoryRoleCaption(7), CString(u"Teaching (Main)"));
    // Kind 16 still has a caption; 19 has none and yields an empty text instead of failing.
    EXPECT_FALSE(GetHistoryRoleCaption(16).IsEmpty());
    EXPECT_TRUE(GetHistoryRoleCaption(19).IsEmpty());
    // Undoes the text of a tree item: leading blanks go, and so does everything from the " : "
    // that precedes date and count. A text without that separator comes back unchanged.
    EXPECT_EQ(HistoryItemName(u"  Anna Berg : (1/8/24) [2]"), CString(u"Anna Berg"));
    EXPECT_EQ(HistoryItemName(u"Anna"), CString(u"Anna"));
}

}  // namespace assign_history_view_test
