// The highlight choice without a window: the names the Refresh button collects, what each choice
// hands the reports and the set the Select Brothers dialog remembers.
#include "rota/editor/core/HighlightList.h"

#include "services/HalvornApp.h"

#include "rota/editor/core/DutyToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using rota_test::Texts;

TEST(HighlightListTest, RefreshListsEachScheduleNameOnceSortedWithoutCase)
{
    CHalvornApp app;
    CDutyRota rota = rota_test::DutyToolsRota();
    rota.SetItemText(1, 1, CString(u"bo"));
    rota.SetItemText(1, 5, CString(u"Cy"));
    rota.SetItemText(2, 1, CString(u"Cy"));  // the same name in another cell: once
    rota.SetItemText(2, 5, CString(u"Bo"));  // differs in case only: its own entry, beside "bo"
    rota.SetItemText(3, 1, CString(u"al"));
    rota.SetItemText(3, 2, CString(u"Hidden"));  // column 2 is hidden
    rota.SetNotesText(CString(u"Notes"));
    rota.MergeSpecialEventRow(4, RowSpecialEvent, CString(u"Assembly"));

    RefreshHighlightList(rota, CString(u"<NONE>"), CString(u"All"), CString(u"Selected"));
    ASSERT_EQ(rota.m_arrAllNames.size(), 4u);
    EXPECT_EQ(rota.m_arrAllNames[0], u"al");
    EXPECT_EQ(rota.m_arrAllNames[1].CompareNoCase(u"bo"), 0);
    EXPECT_EQ(rota.m_arrAllNames[2].CompareNoCase(u"bo"), 0);
    EXPECT_NE(rota.m_arrAllNames[1], rota.m_arrAllNames[2]);
    EXPECT_EQ(rota.m_arrAllNames[3], u"Cy");
    ASSERT_EQ(rota.m_arrHighlightItems.size(), 7u);
    EXPECT_EQ(rota.m_arrHighlightItems[0], u"<NONE>");
    EXPECT_EQ(rota.m_arrHighlightItems[2], u"Selected");
    EXPECT_EQ(rota.m_arrHighlightItems[3], u"al");

    // An empty schedule leaves the three fixed entries.
    CDutyRota empty = rota_test::DutyToolsRota();
    RefreshHighlightList(empty, CString(u"<NONE>"), CString(u"All"), CString(u"Selected"));
    EXPECT_TRUE(empty.m_arrAllNames.empty());
    EXPECT_EQ(empty.m_arrHighlightItems, Texts({u"<NONE>", u"All", u"Selected"}));

    CString a(u"ALAN");
    CString b(u"alan");
    CString c(u"Bert");
    EXPECT_EQ(CompareNamesNoCase(&a, &b), 0);
    EXPECT_LT(CompareNamesNoCase(&b, &c), 0);
}

TEST(HighlightListTest, EachChoiceHandsTheReportsItsNames)
{
    const std::vector<CString> items = Texts({u"<NONE>", u"All", u"Selected", u"Al", u"Bo"});
    const std::vector<CString> all = Texts({u"Al", u"Bo"});
    std::vector<CString> selected = Texts({u"Bo"});
    EXPECT_FALSE(GetHighlightNames(-1, items, all, selected).has_value());
    EXPECT_FALSE(GetHighlightNames(HighlightNone, items, all, selected).has_value());
    EXPECT_EQ(*GetHighlightNames(HighlightAll, items, all, selected), all);
    EXPECT_EQ(*GetHighlightNames(HighlightSelected, items, all, selected), Texts({u"Bo"}));
    // A single name replaces the chosen set: Select Brothers then opens with it.
    EXPECT_EQ(*GetHighlightNames(3, items, all, selected), Texts({u"Al"}));
    EXPECT_EQ(selected, Texts({u"Al"}));
    EXPECT_FALSE(GetHighlightNames(9, items, all, selected).has_value());
}

TEST(HighlightListTest, RememberedSetRoundTripsAndDropsWhatTheListLacks)
{
    CHalvornApp app;
    app.OpenProgramProfile();
    const CString section = SelectedBrothersSection(0);
    EXPECT_EQ(section, u"Options");
    EXPECT_EQ(SelectedBrothersSection(1), u"SMOptions");
    EXPECT_TRUE(LoadSelectedBrothers(app, section).empty());

    SaveSelectedBrothers(app, section, Texts({u"Al", u"Gone", u"Cy"}));
    EXPECT_EQ(app.GetProfileInt(section, u"NumSelected", 0), 3);
    EXPECT_EQ(app.GetProfileString(section, u"SelectedBro1"), u"Gone");
    app.WriteProfileString(section, u"SelectedBro1", u"");
    const std::vector<CString> loaded = LoadSelectedBrothers(app, section);
    EXPECT_EQ(loaded, Texts({u"Al", u"Cy"}));
    // Exact matches only, in the list's order.
    EXPECT_EQ(MatchSelectedNames(Texts({u"al", u"Bo", u"Cy", u"Al"}), loaded), Texts({u"Cy", u"Al"}));
    app.WriteProfileString(section, nullptr, nullptr);
}
