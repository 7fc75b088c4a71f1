// Cells the program marks with a background of its own (the duty rota's conflicts, highlights and
// tinted cells, any tinted grid cell), in the light and the dark look, and the flagged names of a
// marking list on the dark list: the text painted there reads (a contrast of at least 4.5 : 1
// between the text's pixels and the background).
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/core/DutyRotaIds.h"
#include "services/HalvornApp.h"
#include "services/ReadableColours.h"
#include "support/TestDates.h"
#include "ui/DarkModeTools.h"
#include "ui/GridCtrl.h"
#include "ui/GridModel.h"
#include "ui/MyComboBox.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <memory>

namespace marked_cells_look_test {

using test_support::Day;

COLORREF Ref(QRgb pixel) { return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

// The cell as painted: its background (the colour most of its pixels have) and the contrast of the
// pixel that stands out most from it (the text's strokes).
struct PaintedCell
{
    COLORREF background = 0;
    double textContrast = 1.0;
};

PaintedCell Painted(CGridCtrl& grid, int row, int col)
{
    grid.EnsureVisible(row, col);
    const QRect cell = grid.visualRect(grid.model()->index(row, col)).adjusted(2, 2, -2, -2);
    const QImage image = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(cell);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    PaintedCell painted;
    int most = 0;
    for (const auto& [pixel, count] : counts)
        if (count > most) {
            most = count;
            painted.background = Ref(pixel);
        }
    for (const auto& entry : counts)
        painted.textContrast = std::max(painted.textContrast, ContrastRatio(Ref(entry.first), painted.background));
    return painted;
}

class MarkedCellsLookTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(MarkedCellsLookTest, DutyRotaConflictsReadOnTheirMark)
{
    ScopedUiLook look(GetParam());
    CHalvornApp app;
    app.OpenProgramProfile();
    ScriptedMessageBoxes boxes;
    auto editor = std::make_unique<CCreateReportDlg>();
    editor->SetDateRange(Day(2025, 1, 1), Day(2025, 1, 31));
    editor->Create();
    editor->resize(1100, 700);
    editor->show();
    CDutyRota& rota = editor->GetRota();
    const int first = rota.ColumnOf(1);
    const int second = rota.ColumnOf(7);
    rota.SetItemText(2, first, CString(u"Aaron Bell"));
    rota.SetItemText(2, second, CString(u"Aaron Bell"));
    editor->RefreshGrid();
    editor->OnCommand(32892);  // Show Conflicts
    ASSERT_EQ(rota.m_arrConflictCells.size(), 2u) << boxes.asked.join(u'\n').toStdString();

    CGridCtrl& grid = *editor->GetGrid();
    for (const int col : {first, second}) {
        SCOPED_TRACE(col);
        const PaintedCell cell = Painted(grid, 2, col);
        EXPECT_EQ(cell.background, RotaMarkColour) << "the conflict mark";
        EXPECT_GE(cell.textContrast, kReadableContrast) << "the clashing name cannot be read";
    }
}

// Any tint a window gives a cell, with the text colour the window chose or the look's own.
TEST_P(MarkedCellsLookTest, TintedGridCellsRead)
{
    ScopedUiLook look(GetParam());
    QWidget window;
    window.resize(700, 300);
    auto* grid = new CGridCtrl(&window);
    grid->setGeometry(0, 0, 700, 300);
    CGridModel* model = grid->GetModel();
    model->SetRowCount(7);
    model->SetColumnCount(2);
    const struct {
        QColor back;
        QColor text;  // invalid: the look's own
    } tints[] = {
        {QColor(0, 255, 255), {}},
        {QColor(255, 255, 0), {}},
        {QColor(0, 0, 128), {}},
        {QColor(0x24, 0x24, 0x24), {}},
        {QColor(255, 255, 255), QColor(0xF5, 0xF5, 0xF5)},
        {QColor(0, 120, 215), QColor(0, 0, 0)},
        {QColor(200, 230, 200), QColor(0, 0, 160)},
    };
    for (int r = 0; r < 7; ++r) {
        model->SetItemText(r, 1, CString(u"Bartholomew Montgomery"));
        model->SetItemBkColour(r, 1, tints[r].back);
        if (tints[r].text.isValid())
            model->SetItemFgColour(r, 1, tints[r].text);
    }
    grid->setColumnWidth(1, 400);
    window.show();
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(tints[r].back.name().toStdString());
        const PaintedCell cell = Painted(*grid, r, 1);
        EXPECT_EQ(cell.background, DarkModeTools::FromQColor(tints[r].back));
        EXPECT_GE(cell.textContrast, kReadableContrast);
    }
    // A colour the window chose that reads on its tint stays.
    EXPECT_EQ(model->index(6, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 160));
}

// The flagged names of a marking list (a ministerial servant in the low word, one not available in
// the high word), with the colours chosen against the light list, on the dark list and in the
// closed box.
TEST(MarkedListLook, FlaggedNamesReadOnTheDarkList)
{
    ScopedUiLook look(true);
    QWidget window;
    auto* box = new CMyComboBox(&window);
    box->setGeometry(10, 10, 300, 24);
    box->m_bMode = true;
    box->m_crLowWord = 0x02FF0000;  // blue
    box->m_crHighWord = 0x020000FF;  // red
    box->SetItemData(box->AddString(CString(u"Bartholomew Montgomery")), 0x00000001);
    box->SetItemData(box->AddString(CString(u"Alexander Fairfax")), 0x00010000);
    box->SetItemData(box->AddString(CString(u"Plain Name")), 0);
    box->SetCurSel(2);  // the selection's own colours are the system's
    window.show();
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = box->view();
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    box->hidePopup();
    const auto contrastIn = [](const QImage& image, const QRect& area) {
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y)];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        double best = 1.0;
        for (const auto& entry : counts)
            best = std::max(best, ContrastRatio(Ref(entry.first), Ref(most->first)));
        return best;
    };
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect item = list->visualRect(list->model()->index(row, 0)).adjusted(1, 1, -1, -1) & shown.rect();
        EXPECT_GE(contrastIn(shown, item), kReadableContrast);
    }
    // The closed box shows the selected flagged name the same way.
    box->SetCurSel(0);
    const QImage closed = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GE(contrastIn(closed, closed.rect().adjusted(4, 4, -box->height(), -4)), kReadableContrast);
}

INSTANTIATE_TEST_SUITE_P(Looks, MarkedCellsLookTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace marked_cells_look_test
