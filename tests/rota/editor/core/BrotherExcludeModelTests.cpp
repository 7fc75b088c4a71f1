// The Exclude Brothers dialog's grid without a window: boxes where the rota offers the brother,
// ticking and unticking, Check all and its undo, and OK on the rota's lists and stored exclusions.
#include "rota/editor/core/BrotherExcludeModel.h"

#include "services/HalvornApp.h"

#include "rota/editor/core/DutyToolsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using rota_test::Texts;

namespace {

bool Offers(const CDutyRota& rota, int row, int col, const char16_t* name)
{
    const auto& options = rota.Cell(row, col).options;
    return std::find(options.begin(), options.end(), CString(name)) != options.end();
}

class BrotherExcludeModelTest : public ::testing::Test
{
protected:
    CHalvornApp m_app;
    CDutyRota m_rota = rota_test::DutyToolsRota();
    CBrotherExcludeModel m_model;
};

}  // namespace

TEST_F(BrotherExcludeModelTest, BoxesOnlyWhereTheRotaOffersTheBrother)
{
    m_rota.SetCellCombo(1, 5, Texts({u"Bo", u"Cy"}), CString());
    // Nobody may take (3, 6) any more: the cell is locked and keeps its old options.
    m_rota.SetItemState(3, 6, m_rota.GetItemState(3, 6) | RotaCellReadOnly);
    ASSERT_TRUE(Offers(m_rota, 3, 6, u"Al"));
    m_rota.MergeSpecialEventRow(2, RowSpecialEvent, CString(u"Assembly"));
    m_model.CopyRotaGrid(m_rota, &m_rota.m_mapBrotherExclusions);
    // The notes row stays out.
    EXPECT_EQ(m_model.GetRowCount(), m_rota.GetDataRowEnd());
    m_model.ShowBrother(CString(u"al"));  // case does not matter
    EXPECT_EQ(m_model.GetImage(1, 1), ExcludeBox);
    EXPECT_EQ(m_model.GetCellText(1, 1), u"No");
    EXPECT_EQ(m_model.GetImage(1, 5), ExcludeBlank);
    EXPECT_EQ(m_model.GetImage(3, 6), ExcludeBlank) << "a locked cell offers nobody";
    EXPECT_EQ(m_model.GetImage(3, 5), ExcludeBox);
    EXPECT_EQ(m_model.GetImage(0, 1), ExcludeNoImage);
    EXPECT_EQ(m_model.GetImage(1, 0), ExcludeNoImage);
    EXPECT_TRUE(m_model.IsEventRow(2));
    EXPECT_EQ(m_model.GetImage(2, 1), ExcludeNoImage);
    // Cells without a box ignore clicks and Check all.
    EXPECT_FALSE(m_model.ToggleCell(1, 5, 0));
    EXPECT_FALSE(m_model.ToggleCell(3, 6, 0));
    EXPECT_FALSE(m_model.ToggleCell(2, 1, 0));
    m_model.SetAllCells(ExcludeTicked);
    EXPECT_EQ(m_model.GetImage(1, 5), ExcludeBlank);
    EXPECT_EQ(m_model.GetImage(1, 2), ExcludeBox);  // a hidden column keeps its box, Check all passes it by
}

TEST_F(BrotherExcludeModelTest, TickAndUntickInOneRunLeavesNothingPending)
{
    m_model.CopyRotaGrid(m_rota, &m_rota.m_mapBrotherExclusions);
    m_model.ShowBrother(CString(u"Al"));
    ASSERT_TRUE(m_model.ToggleCell(1, 1, 0));
    EXPECT_EQ(m_model.GetCellText(1, 1), u"Yes");
    EXPECT_EQ(m_model.GetPending().at(CString(u"Al")).m_arrExcluded, std::vector<DWORD>{MakeCellKey(1, 1)});
    ASSERT_TRUE(m_model.ToggleCell(1, 1, 0));
    EXPECT_TRUE(m_model.GetPending().at(CString(u"Al")).m_arrExcluded.empty());
    EXPECT_TRUE(m_model.GetPending().at(CString(u"Al")).m_arrIncluded.empty());
    EXPECT_FALSE(m_model.Apply(m_rota, m_rota.m_mapBrotherExclusions));
    EXPECT_FALSE(m_rota.IsModified());
}

TEST_F(BrotherExcludeModelTest, OkExcludesAndLiftedExclusionsStayLifted)
{
    // Bo excluded from (row 3, Platform) in an earlier run: the load took him out of the list.
    m_rota.m_mapBrotherExclusions[CString(u"Bo")].m_arrExcluded = {MakeCellKey(5, 3)};
    ApplyBrotherExclusions(m_rota, m_rota.m_mapBrotherExclusions);
    ASSERT_FALSE(Offers(m_rota, 3, 5, u"Bo"));

    m_model.CopyRotaGrid(m_rota, &m_rota.m_mapBrotherExclusions);
    m_model.ShowBrother(CString(u"Bo"));
    EXPECT_EQ(m_model.GetImage(3, 5), ExcludeTicked);
    ASSERT_TRUE(m_model.ToggleCell(3, 5, 0));  // lift it
    EXPECT_EQ(m_model.GetPending().at(CString(u"Bo")).m_arrIncluded, std::vector<DWORD>{MakeCellKey(5, 3)});
    m_model.ShowBrother(CString(u"Al"));
    ASSERT_TRUE(m_model.ToggleCell(1, 1, 0));
    ASSERT_TRUE(m_model.ToggleCell(2, 7, 0));

    ASSERT_TRUE(m_model.Apply(m_rota, m_rota.m_mapBrotherExclusions));
    EXPECT_TRUE(m_rota.IsModified());
    EXPECT_EQ(m_rota.Cell(3, 5).options, Texts({u"Al", u"Bo", u"Cy"}));  // back, sorted
    EXPECT_FALSE(Offers(m_rota, 1, 1, u"Al"));
    EXPECT_FALSE(Offers(m_rota, 2, 7, u"Al"));
    EXPECT_TRUE(Offers(m_rota, 1, 1, u"Bo"));
    // The stored map follows, so opening the document again keeps both changes.
    EXPECT_EQ(m_rota.m_mapBrotherExclusions.count(CString(u"Bo")), 0u);
    EXPECT_EQ(m_rota.m_mapBrotherExclusions.at(CString(u"Al")).m_arrExcluded,
              (std::vector<DWORD>{MakeCellKey(1, 1), MakeCellKey(7, 2)}));
    CDutyRota reloaded = rota_test::DutyToolsRota();
    reloaded.m_mapBrotherExclusions = m_rota.m_mapBrotherExclusions;
    ApplyBrotherExclusions(reloaded, reloaded.m_mapBrotherExclusions);
    EXPECT_TRUE(Offers(reloaded, 3, 5, u"Bo"));
    EXPECT_FALSE(Offers(reloaded, 1, 1, u"Al"));
}

TEST_F(BrotherExcludeModelTest, ABrotherKeptOffACellHeStandsInLeavesIt)
{
    m_rota.SetItemText(1, 1, CString(u"Al"));
    m_rota.SetItemText(2, 1, CString(u"Al"));
    m_rota.SetItemText(1, 5, CString(u"Bo"));
    m_rota.ClearModified();
    m_model.CopyRotaGrid(m_rota, &m_rota.m_mapBrotherExclusions);
    m_model.ShowBrother(CString(u"Al"));
    ASSERT_TRUE(m_model.ToggleCell(1, 1, 0));
    ASSERT_TRUE(m_model.ToggleCell(1, 5, 0));
    ASSERT_TRUE(m_model.Apply(m_rota, m_rota.m_mapBrotherExclusions));
    // Out of the cell he was in, and the cell is marked; the other dates and brothers stay.
    EXPECT_TRUE(m_rota.GetItemText(1, 1).IsEmpty());
    EXPECT_EQ(m_rota.Cell(1, 1).background, RotaMarkColour);
    EXPECT_EQ(m_rota.m_arrConflictCells, std::vector<DWORD>{MakeCellKey(1, 1)});
    EXPECT_EQ(m_rota.GetItemText(2, 1), u"Al");
    EXPECT_EQ(m_rota.GetItemText(1, 5), u"Bo");
    EXPECT_NE(m_rota.Cell(1, 5).background, RotaMarkColour);
}

TEST_F(BrotherExcludeModelTest, CheckAllIsUndoneInOneStepAndSelectionLimitsIt)
{
    m_model.CopyRotaGrid(m_rota, &m_rota.m_mapBrotherExclusions);
    m_model.ShowBrother(CString(u"Cy"));
    ASSERT_TRUE(m_model.ToggleCell(1, 1, 0));
    const int boxes = m_model.SetAllCells(ExcludeTicked);
    EXPECT_GT(boxes, 5);
    EXPECT_EQ(m_model.GetUndoSteps().size(), static_cast<size_t>(boxes) + 1);
    EXPECT_EQ(m_model.GetUndoSteps()[1].nBatch, 1u);
    EXPECT_EQ(m_model.GetUndoSteps().back().nBatch, 2u);
    // Nothing left to tick: no step.
    EXPECT_EQ(m_model.SetAllCells(ExcludeTicked), 0);
    EXPECT_EQ(m_model.GetUndoSteps().size(), static_cast<size_t>(boxes) + 1);

    const auto focus = m_model.Undo();
    ASSERT_TRUE(focus.has_value());
    EXPECT_EQ(m_model.GetUndoSteps().size(), 1u);
    EXPECT_EQ(m_model.GetImage(1, 1), ExcludeTicked);
    EXPECT_EQ(m_model.GetImage(1, 5), ExcludeBox);
    EXPECT_EQ(m_model.GetPending().at(CString(u"Cy")).m_arrExcluded, std::vector<DWORD>{MakeCellKey(1, 1)});
    m_model.Undo();
    EXPECT_FALSE(m_model.CanUndo());
    EXPECT_TRUE(m_model.GetPending().at(CString(u"Cy")).m_arrExcluded.empty());
    EXPECT_FALSE(m_model.Undo().has_value());

    // Only the selected cells, and Uncheck all back.
    const int selected = m_model.SetAllCells(ExcludeTicked, [](int row, int col) { return row == 2 && col >= 5; });
    EXPECT_GE(selected, 4);
    EXPECT_EQ(m_model.GetImage(3, 5), ExcludeBox);
    EXPECT_EQ(m_model.SetAllCells(ExcludeBox), selected);
    EXPECT_TRUE(m_model.GetPending().at(CString(u"Cy")).m_arrExcluded.empty());
    // Another brother starts a new history.
    m_model.ShowBrother(CString(u"Al"));
    EXPECT_FALSE(m_model.CanUndo());
}

TEST_F(BrotherExcludeModelTest, SynchronisedNamesMustBeBrothers)
{
    m_model.CopyRotaGrid(m_rota, &m_rota.m_mapBrotherExclusions);
    m_model.ShowBrother(CString(u"Al"));
    const std::vector<CString> brothers = Texts({u"Al", u"Bo"});
    m_model.AddSyncExclusion(CString(u"bo"), 2, 1, brothers);
    m_model.AddSyncExclusion(CString(u"Visitor"), 2, 1, brothers);
    EXPECT_EQ(m_model.GetPending().at(CString(u"Bo")).m_arrExcluded, std::vector<DWORD>{MakeCellKey(1, 2)});
    EXPECT_EQ(m_model.GetPending().count(CString(u"Visitor")), 0u);
    EXPECT_FALSE(m_model.CanUndo());
    ASSERT_TRUE(m_model.Apply(m_rota, m_rota.m_mapBrotherExclusions));
    EXPECT_FALSE(Offers(m_rota, 2, 1, u"Bo"));
}
