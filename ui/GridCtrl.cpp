/*
 * Shows a grid model as a table whose leading rows and columns stay put while the rest scrolls.
 * Three extra table views on the same model lie over the viewport as top, left and corner panes;
 * the grid copies sizes, spans and scroll positions to them and UpdateFixedPanes places them.
 * CGridDelegate paints the cells and makes the editors. An edit ends with commitData, which writes
 * through the model and then emits endLabelEdit, followed by closeEditor. Selection, copying and
 * cursor moves are handled by the grid, which keeps the cursor off the fixed cells.
 */
#include "ui/GridCtrl.h"

#include "ui/DarkModeBase.h"
#include "ui/DarkModeTools.h"
#include "ui/InPlaceDT.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QScrollBar>
#include <QCoreApplication>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// Whether a drop-down's list is open, or has just closed with the choice it reports: a choice made
// there ends the editing, one made with the arrow keys on the closed box does not.
class ListShownWatch final : public QObject
{
public:
    // The list shows in its own popup window, so the filter sits there and not on the box. The
    // combo owns this object, which therefore ends with the editor.
    explicit ListShownWatch(QComboBox* combo) : QObject(combo) { combo->view()->window()->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Opening sets the flag at once, closing clears it one event-loop turn later, so a handler
        // run between the hide and the timer still sees an open list.
        if (event->type() == QEvent::Show)
            shown = true;
        else if (event->type() == QEvent::Hide)
            // The choice is reported after the list hides, in the same turn.
            QTimer::singleShot(0, this, [this] { shown = false; });
        return false;
    }

    bool shown = false;
};

// A right-click into a cell's editor (a drop-down's text field, a text or date field) is the grid's:
// the grid's own menu comes, not the field's Undo, Cut, Copy. A grid without a menu of its own
// leaves the field its menu.
class EditorRightClickToGrid final : public QObject
{
public:
    EditorRightClickToGrid(QWidget* editor, CGridCtrl* grid) : QObject(editor), m_pGrid(grid)
    {
        // The parts need the filter too: the line edit inside an editable drop-down receives the
        // right-click itself, not the box around it.
        editor->installEventFilter(this);
        for (QWidget* part : editor->findChildren<QWidget*>())
            part->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu || m_pGrid == nullptr || !watched->isWidgetType()
            || m_pGrid->contextMenuPolicy() != Qt::CustomContextMenu)
            return false;
        // The position is relative to the part clicked. The signal is given viewport coordinates,
        // the usual ones for a scroll area's menu request, so an offset inside the text field
        // becomes a point in the grid.
        const QPoint at = static_cast<QWidget*>(watched)->mapTo(m_pGrid->viewport(), static_cast<QContextMenuEvent*>(event)->pos());
        QPointer<CGridCtrl> grid(m_pGrid);
        // Once the event is done: the menu's command may end the editing and delete this editor.
        QTimer::singleShot(0, grid, [grid, at] {
            if (grid)
                emit grid->customContextMenuRequested(at);
        });
        return true;
    }

private:
    QPointer<CGridCtrl> m_pGrid;
};

}  // namespace

// The in-place editors by cell kind. Date editors handle their own keys (ESC puts the start date
// back and still commits), so the delegate's own key filter leaves them alone.
class CGridDelegate final : public QStyledItemDelegate
{
public:
    explicit CGridDelegate(CGridCtrl* grid) : QStyledItemDelegate(grid), m_pGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = CreateCellEditor(parent, option, index);
        if (editor != nullptr)
            new EditorRightClickToGrid(editor, m_pGrid);
        return editor;
    }

    QWidget* CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const CGridCell* cell = m_pGrid->m_pModel->GetCell(index.row(), index.column());
        if (cell == nullptr) {
            return nullptr;
        }
        switch (cell->kind) {
        case GridCellKind::Date: {
            const bool mouse = (QApplication::mouseButtons() & Qt::LeftButton) != 0 || m_bMouseStart;
            auto* editor = new CInPlaceDT(parent, index.row(), index.column(), cell->text, cell->data,
                                          cell->useFormat, cell->format, mouse ? VK_LBUTTON : 0);
            editor->setAutoFillBackground(true);
            // Commit comes before close, because setModelData still has to read the editor that
            // closeEditor lets the view remove. The const_cast is needed since this method is
            // const and the signals are not.
            editor->m_onEndEdit = [this](CInPlaceDT* dt) {
                auto* self = const_cast<CGridDelegate*>(this);
                emit self->commitData(dt);
                emit self->closeEditor(dt, QAbstractItemDelegate::NoHint);
            };
            return editor;
        }
        case GridCellKind::DropDown: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(!cell->optionsOnly);
            combo->addItems(cell->options);
            combo->setCurrentIndex(static_cast<int>(cell->options.indexOf(cell->text.ToQString())));
            // Typed text may lie outside the options. It is set after the index, since moving the
            // index rewrites the edit field and would wipe it.
            if (!cell->optionsOnly) {
                combo->setEditText(cell->text.ToQString());
            }
            combo->setAutoFillBackground(true);
            auto* list = new ListShownWatch(combo);
            connect(combo, &QComboBox::activated, combo, [this, combo, list] {
                // The arrow keys on the closed box only change what it shows: Enter takes it.
                if (!list->shown)
                    return;
                auto* self = const_cast<CGridDelegate*>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            });
            return combo;
        }
        case GridCellKind::Check:
            return nullptr;
        case GridCellKind::Text:
            break;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The view calls this again when the cell's data changes while the editor is open;
        // returning early also keeps a half-made entry from being overwritten.
        if (dynamic_cast<CInPlaceDT*>(editor) != nullptr || qobject_cast<QComboBox*>(editor) != nullptr) {
            return;  // filled when made
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        CGridModel* model = m_pGrid->m_pModel;
        if (auto* dt = dynamic_cast<CInPlaceDT*>(editor)) {
            dt->EndEdit();
            // The model is written before the grid is told, so a receiver of endLabelEdit runs
            // after the change has been passed on. The date editor also reports its last key; the
            // other editors pass 0.
            model->UserSetDateKey(index.row(), index.column(), dt->GetResultKey(), dt->GetResultText());
            m_pGrid->NotifyEndEdit(index.row(), index.column(), dt->GetResultText().ToQString(), dt->GetLastKey());
            return;
        }
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            text = combo->currentText();
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            text = line->text();
        } else {
            return;
        }
        model->UserSetText(index.row(), index.column(), CString(text));
        m_pGrid->NotifyEndEdit(index.row(), index.column(), text, 0);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The grid keeps its cells on one line; a cell that asks for it breaks between words.
        if (index.data(GridWordWrapRole).toBool())
            option->features |= QStyleOptionViewItem::WrapText;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The mark and the line are drawn after the cell, or its background would cover them.
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() == m_pGrid->m_nSortColumn && index.row() < m_pGrid->m_pModel->GetFixedRowCount())
            PaintSortMark(painter, option, index);
        if (!m_pGrid->m_bHorizontalLinesOnly)
            return;
        // The line the view would draw under the row, in the view's own grid colour.
        QStyleOptionViewItem look(option);
        const int hint = m_pGrid->style()->styleHint(QStyle::SH_Table_GridLineColor, &look, m_pGrid);
        painter->save();
        painter->setPen(QColor::fromRgba(static_cast<QRgb>(hint)));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    bool m_bMouseStart = false;

private:
    // A small triangle at the heading's right edge, in the heading's text colour: up for ascending.
    void PaintSortMark(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const QRect cell = option.rect;
        // A cell 24 high gives size 8 and needs a width of 20. left is then 12 pixels from the
        // right edge, top 2 above the centre and bottom 4 below top; the tip reaches 2 further, so
        // the mark is 8 wide and 6 high. Low cells still use 4.
        const int size = std::clamp(cell.height() / 3, 4, 8);
        if (cell.width() < 2 * size + 4)
            return;
        const QVariant foreground = index.data(Qt::ForegroundRole);
        const QColor colour = foreground.canConvert<QBrush>() && foreground.value<QBrush>().style() != Qt::NoBrush
                                  ? foreground.value<QBrush>().color()
                                  : option.palette.color(QPalette::Text);
        const int left = cell.right() - 4 - size;
        const int top = cell.center().y() - size / 4;
        const int bottom = top + size / 2;
        QPolygon mark;
        if (m_pGrid->m_bSortAscending)
            mark << QPoint(left, bottom) << QPoint(left + size, bottom) << QPoint(left + size / 2, top - size / 4);
        else
            mark << QPoint(left, top) << QPoint(left + size, top) << QPoint(left + size / 2, bottom + size / 4);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawPolygon(mark);
        painter->restore();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Returning here also skips the stock handling of focus loss, which would commit and close
        // the editor.
        if (dynamic_cast<CInPlaceDT*>(object) != nullptr) {
            return false;
        }
        // Enter takes what the cell's editor shows and ends the editing; it never goes on to the
        // window, whose default button answers an Enter only when no cell is being edited. (An open
        // list of a drop-down takes its own Enter first: the choice, which ends the editing too.)
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* editor = qobject_cast<QWidget*>(object);
            // The Enter of the number pad carries KeypadModifier, which is masked out so that it
            // counts like the main key. With Ctrl, Shift or Alt held the event goes to the stock
            // filter.
            if (editor != nullptr && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    CGridCtrl* m_pGrid;
};

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent), m_pModel(new CGridModel(this))
{
    setModel(m_pModel);
    // Model and delegate come before the panes, because MakeFixedPane gives both to each pane and
    // also copies the default row height set below.
    setItemDelegate(new CGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Pixel scrolling is needed by scrollTo, which corrects the scroll bars by pixel distances.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    setWordWrap(false);

    // Making a pane can already cause a layout pass. UpdateFixedPanes returns while the corner is
    // null, so the corner is cleared first and made last.
    m_pCorner = nullptr;
    m_pTop = MakeFixedPane();
    m_pLeft = MakeFixedPane();
    m_pCorner = MakeFixedPane();
    // Stacking order from bottom to top is viewport, top, left, corner, so the corner covers the
    // place where the two strips cross.
    viewport()->stackUnder(m_pTop);
    m_pTop->stackUnder(m_pLeft);
    m_pLeft->stackUnder(m_pCorner);

    // The hidden headers remain the source of sizes: a change made in the grid is copied to the
    // panes, then their outer size is worked out again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        for (QTableView* pane : {m_pTop, m_pLeft, m_pCorner}) {
            pane->setColumnWidth(col, size);
        }
        UpdateFixedPanes();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        for (QTableView* pane : {m_pTop, m_pLeft, m_pCorner}) {
            pane->setRowHeight(row, size);
        }
        UpdateFixedPanes();
    });
    // The heading row never scrolls down, the heading column never sideways, the corner not at all,
    // whatever asks a pane to bring a cell into view.
    for (QScrollBar* still : {m_pTop->verticalScrollBar(), m_pLeft->horizontalScrollBar(), m_pCorner->verticalScrollBar(),
                              m_pCorner->horizontalScrollBar()})
        connect(still, &QScrollBar::valueChanged, still, [still](int value) {
            // Setting 0 signals once more with 0, which the test lets pass, so this does not loop.
            if (value != 0)
                still->setValue(0);
        });
    // One way only: the grid's bars drive the panes, sideways for the top strip and up and down
    // for the left one.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_pTop->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_pLeft->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_pModel, &CGridModel::mergesChanged, this, &CGridCtrl::ApplySpans);
    connect(m_pModel, &CGridModel::fixedChanged, this, &CGridCtrl::UpdateFixedPanes);
    connect(m_pModel, &CGridModel::layoutChanged, this, &CGridCtrl::ApplySpans);
    connect(m_pModel, &CGridModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int r = first; r <= last; ++r) {
            const int h = verticalHeader()->defaultSectionSize();
            for (QTableView* pane : {m_pTop, m_pLeft, m_pCorner}) {
                pane->setRowHeight(r, h);
            }
        }
        UpdateFixedPanes();
    });
    connect(m_pModel, &CGridModel::columnsInserted, this, [this] { UpdateFixedPanes(); });
    connect(m_pModel, &CGridModel::cellChanged, this, &CGridCtrl::cellChanged);
    ApplyLook();
}

// Stores the mark's column and direction and repaints the views that show heading rows. The rows
// are not sorted here. The left pane is left out, since the corner lies over its heading part.
void CGridCtrl::SetSortColumn(int col, bool ascending)
{
    m_nSortColumn = col;
    m_bSortAscending = ascending;
    for (QTableView* view : {static_cast<QTableView*>(this), m_pTop, m_pCorner}) {
        if (view)
            view->viewport()->update();
    }
}

CGridCtrl::~CGridCtrl()
{
    // The panes and the model go with the children; nothing may reach the panes on the way.
    m_pModel->disconnect(this);
    // UpdateFixedPanes and eventFilter test the corner, so a layout pass set off by removing the
    // model ends at once.
    m_pCorner = nullptr;
    setModel(nullptr);
}

QTableView* CGridCtrl::MakeFixedPane()
{
    auto* pane = new QTableView(this);
    // A pane holds the full model and is cut to the fixed part by its size, so its row and column
    // numbers equal the grid's.
    pane->setModel(m_pModel);
    // The panes paint with the grid's delegate but never edit: an editor's commit and close are the
    // grid's alone (a pane that heard them would warn that the editor is not its own).
    pane->setItemDelegate(itemDelegate());
    // Follows setItemDelegate, which is what connects these signals to the pane.
    disconnect(itemDelegate(), &QAbstractItemDelegate::commitData, pane, nullptr);
    disconnect(itemDelegate(), &QAbstractItemDelegate::closeEditor, pane, nullptr);
    pane->horizontalHeader()->hide();
    pane->verticalHeader()->hide();
    pane->horizontalHeader()->setMinimumSectionSize(4);
    pane->verticalHeader()->setMinimumSectionSize(4);
    pane->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    pane->setFocusPolicy(Qt::NoFocus);
    pane->setSelectionMode(NoSelection);
    pane->setEditTriggers(NoEditTriggers);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setHorizontalScrollMode(ScrollPerPixel);
    pane->setVerticalScrollMode(ScrollPerPixel);
    pane->setWordWrap(false);
    // The wheel scrolls the grid, never a pane on its own (see eventFilter).
    pane->viewport()->installEventFilter(this);
    pane->hide();
    // A press on a heading lands on the pane, not the grid, so it is passed on from here as
    // fixedCellClicked.
    connect(pane, &QTableView::pressed, this, [this](const QModelIndex& index) {
        if (m_pModel->IsFixed(index.row(), index.column())) {
            emit fixedCellClicked(index.row(), index.column());
        }
    });
    return pane;
}

void CGridCtrl::ApplyLook()
{
    const bool dark = DarkModeTools::IsDarkMode();
    if (dark) {
        m_pModel->SetFixedColours(DarkModeTools::ToQColor(DarkModeTools::DarkTextColour),
                                  DarkModeTools::ToQColor(DarkModeTools::DarkGridFixedCellColour));
        m_pModel->SetCellTextColour(DarkModeTools::ToQColor(DarkModeTools::DarkTextColour));
        for (QTableView* view : {static_cast<QTableView*>(this), m_pTop, m_pLeft, m_pCorner}) {
            DarkModeTools::ApplyDarkGridColors(view);
        }
    } else {
        m_pModel->SetFixedColours(DarkModeTools::ToQColor(GetSysColor(COLOR_BTNTEXT)),
                                  DarkModeTools::ToQColor(GetSysColor(COLOR_BTNFACE)));
        m_pModel->SetCellTextColour(DarkModeTools::ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
    }
}

void CGridCtrl::ApplySpans()
{
    for (QTableView* view : {static_cast<QTableView*>(this), m_pTop, m_pLeft, m_pCorner}) {
        // Spans are dropped and set anew, so a merge taken back in the model leaves nothing
        // behind. The panes get them as well, as a merge may touch the fixed cells. Rows 0 to 1
        // and columns 2 to 4 become setSpan(0, 2, 2, 3).
        view->clearSpans();
        for (const CCellRange& r : m_pModel->GetMerges()) {
            view->setSpan(r.minRow, r.minCol, r.RowSpan(), r.ColSpan());
        }
    }
}

void CGridCtrl::UpdateFixedPanes()
{
    if (m_pCorner == nullptr) {
        return;
    }
    // With one fixed row of 20, fixed columns of 50 and 30 and a viewport of 400 by 300, top
    // becomes 400 by 20, left 80 by 300 and corner 80 by 20.
    int fixedHeight = 0;
    for (int r = 0; r < m_pModel->GetFixedRowCount(); ++r) {
        fixedHeight += rowHeight(r);
    }
    int fixedWidth = 0;
    for (int c = 0; c < m_pModel->GetFixedColumnCount(); ++c) {
        fixedWidth += columnWidth(c);
    }
    // The panes are siblings of the viewport, so its geometry within the grid is used, not its own
    // rectangle.
    const QRect area = viewport()->geometry();
    const auto place = [this](QTableView* pane, const QRect& rect) {
        if (rect.width() <= 0 || rect.height() <= 0) {
            pane->hide();
            return;
        }
        // A heading drawn with other grid lines than its column was sized for would lose letters.
        pane->setShowGrid(showGrid());
        pane->setGridStyle(gridStyle());
        pane->setGeometry(rect);
        pane->show();
    };
    place(m_pTop, QRect(area.left(), area.top(), area.width(), std::min(fixedHeight, area.height())));
    place(m_pLeft, QRect(area.left(), area.top(), std::min(fixedWidth, area.width()), area.height()));
    place(m_pCorner, QRect(area.left(), area.top(), std::min(fixedWidth, area.width()),
                           std::min(fixedHeight, area.height())));
    // After the resize, because a pane's scroll range depends on its size and a value set earlier
    // could be cut to the old range.
    m_pTop->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_pLeft->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

bool CGridCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // A pane's scroll bars are hidden but its rows scroll all the same: a wheel over a heading would
    // move that heading away from its cells, and the grid's thumb would stay where it was.
    if (event->type() == QEvent::Wheel && m_pCorner != nullptr
        && (watched == m_pTop->viewport() || watched == m_pLeft->viewport() || watched == m_pCorner->viewport())) {
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    UpdateFixedPanes();
}

void CGridCtrl::updateGeometries()
{
    // This runs for layout changes too, such as a scroll bar appearing, which alter the viewport
    // without resizing the grid.
    QTableView::updateGeometries();
    UpdateFixedPanes();
}

QModelIndex CGridCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (!next.isValid()) {
        return next;
    }
    // The cursor never lands on a header cell.
    const int row = std::max(next.row(), m_pModel->GetFixedRowCount());
    const int col = std::max(next.column(), m_pModel->GetFixedColumnCount());
    // With one fixed row, Up from row 1 proposes row 0 and is held at 1. When the table has
    // nothing but fixed rows or columns the bound lies past the end, and the cursor stays where it
    // is.
    if (row >= m_pModel->GetRowCount() || col >= m_pModel->GetColumnCount()) {
        return currentIndex();
    }
    return m_pModel->index(row, col);
}

void CGridCtrl::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The stock method counts the space under the panes as visible, so its result is corrected
    // below. Fixed cells need no correction.
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || m_pModel->IsFixed(index.row(), index.column())) {
        return;
    }
    // Bring the cell out from under the fixed panes.
    const QRect cell = visualRect(index);
    const int fixedWidth = m_pLeft->isVisible() ? m_pLeft->width() : 0;
    const int fixedHeight = m_pTop->isVisible() ? m_pTop->height() : 0;
    // With a fixed width of 80 and the cell's left edge at 30, the bar goes back by 50 and the
    // cell moves to 80.
    if (cell.left() < fixedWidth) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fixedWidth - cell.left()));
    }
    if (cell.top() < fixedHeight) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (fixedHeight - cell.top()));
    }
}

int CGridCtrl::sizeHintForRow(int row) const
{
    // A fitted row keeps two pixels above and below its text, as the hidden row header once gave
    // it in the light look; the header itself has no say (see the model's header data).
    return std::max(QTableView::sizeHintForRow(row), fontMetrics().height() + 4);
}

void CGridCtrl::AutoSizeColumns()
{
    resizeColumnsToContents();
}

void CGridCtrl::SetEditable(bool editable)
{
    m_bEditable = editable;
    // Triggers cover editing started by the user in the view; EditCell and the space bar test
    // m_bEditable themselves.
    setEditTriggers(editable ? (DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
}

void CGridCtrl::SetHorizontalLinesOnly(bool on)
{
    m_bHorizontalLinesOnly = on;
    // The delegate draws the row lines in this mode, so the view's grid goes off. UpdateFixedPanes
    // follows because it copies that setting to the panes.
    setShowGrid(!on);
    UpdateFixedPanes();
    viewport()->update();
}

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return {};
    }
    // Starts inside out, so the first cell sets the four bounds. The result is the box around the
    // selection: cells (1,1) and (3,2) give rows 1 to 3 and columns 1 to 2, with the unselected
    // cells between them included.
    CCellRange r{INT_MAX, INT_MAX, -1, -1};
    for (const QModelIndex& i : selected) {
        r.minRow = std::min(r.minRow, i.row());
        r.minCol = std::min(r.minCol, i.column());
        r.maxRow = std::max(r.maxRow, i.row());
        r.maxCol = std::max(r.maxCol, i.column());
    }
    return r;
}

void CGridCtrl::SetSelectedRange(const CCellRange& range)
{
    // Cleared before the test, so an invalid range serves to deselect. Testing the far corner is
    // enough, since a valid range has its minimum at or before it.
    selectionModel()->clearSelection();
    if (!range.IsValid() || !m_pModel->IsValid(range.maxRow, range.maxCol)) {
        return;
    }
    const QItemSelection selection(m_pModel->index(range.minRow, range.minCol),
                                   m_pModel->index(range.maxRow, range.maxCol));
    selectionModel()->select(selection, QItemSelectionModel::Select);
}

bool CGridCtrl::IsCellSelected(int row, int col) const
{
    return selectionModel()->isSelected(m_pModel->index(row, col));
}

CCellID CGridCtrl::GetFocusCell() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? CCellID{i.row(), i.column()} : CCellID{};
}

void CGridCtrl::SetFocusCell(int row, int col)
{
    // NoUpdate moves the focus without touching the selection.
    selectionModel()->setCurrentIndex(m_pModel->index(row, col), QItemSelectionModel::NoUpdate);
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    scrollTo(m_pModel->index(row, col));
}

namespace {

QString TsvField(const QString& text)
{
    // Text with a tab, line break or quote is wrapped in quotes and its quotes doubled: 5" pipe
    // becomes "5"" pipe". Without this a tab or line break would split the cell on pasting.
    if (!text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(u'"')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

CString CGridCtrl::GetRangeAsText(const CCellRange& range) const
{
    if (!range.IsValid()) {
        return CString();
    }
    QString out;
    for (int r = range.minRow; r <= range.maxRow; ++r) {
        for (int c = range.minCol; c <= range.maxCol; ++c) {
            if (c > range.minCol) {
                out += u'\t';
            }
            // A merged block writes its text once, at its top left cell; the others leave an empty
            // field, so later columns keep their place. Rows end with CR LF, the last one
            // included.
            if (m_pModel->GetMergedTopLeft(r, c) == CCellID{r, c}) {
                out += TsvField(m_pModel->GetItemText(r, c).ToQString());
            }
        }
        out += QStringLiteral("\r\n");
    }
    return CString(out);
}

CString CGridCtrl::GetSelectionAsText() const
{
    const CCellRange range = GetSelectedCellRange();
    if (!range.IsValid()) {
        return CString();
    }
    QString out;
    for (int r = range.minRow; r <= range.maxRow; ++r) {
        for (int c = range.minCol; c <= range.maxCol; ++c) {
            if (c > range.minCol) {
                out += u'\t';
            }
            const CCellID topLeft = m_pModel->GetMergedTopLeft(r, c);
            // Works on the box around the selection, where unselected cells become empty fields:
            // with a at (1,1) and b at (2,2) selected, the first row is a and an empty field, the
            // second an empty field and b.
            if (topLeft == CCellID{r, c} && IsCellSelected(r, c)) {
                out += TsvField(m_pModel->GetItemText(r, c).ToQString());
            }
        }
        out += QStringLiteral("\r\n");
    }
    return CString(out);
}

void CGridCtrl::OnEditCopy()
{
    const CString text = GetSelectionAsText();
    if (!text.IsEmpty()) {
        QApplication::clipboard()->setText(text.ToQString());
    }
}

bool CGridCtrl::EditCell(int row, int col)
{
    const CGridCell* cell = m_pModel->GetCell(row, col);
    // edit(index) ignores the edit triggers, so the editable flag is tested here.
    if (!m_bEditable || cell == nullptr || m_pModel->IsFixed(row, col) || (cell->state & GVIS_READONLY) != 0
        || cell->kind == GridCellKind::Check) {
        return false;
    }
    const QModelIndex i = m_pModel->index(row, col);
    setCurrentIndex(i);
    edit(i);
    // edit returns nothing, so success is read from the view: an editor on the cell or the editing
    // state.
    return indexWidget(i) != nullptr || state() == EditingState;
}

void CGridCtrl::NotifyEndEdit(int row, int col, const QString& text, uint lastKey)
{
    emit endLabelEdit(row, col, text, lastKey);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    // Taken before the base class, whose own copy would hold just the current cell.
    if (event->matches(QKeySequence::Copy)) {
        OnEditCopy();
        event->accept();
        return;
    }
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Space && current.isValid() && state() != EditingState
        && m_pModel->GetCellKind(current.row(), current.column()) == GridCellKind::Check) {
        // In a grid that is not editable the key is still used up, so the space does not reach the
        // base class and change the selection.
        if (m_bEditable) {
            m_pModel->UserToggleCheck(current.row(), current.column());
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

#include "moc_GridCtrl.cpp"
