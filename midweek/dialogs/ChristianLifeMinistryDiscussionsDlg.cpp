/*
 * Assigns people to the six discussion combos of a week, with a grid of past discussions to choose
 * from. A combo that gets the focus becomes the current one through eventFilter, and
 * SetCurrentAssignment then refills the grid for its class and points the history window at it.
 * Picking a grid row puts its name into the current combo. m_names is the working copy between
 * combos and week: LoadDiscussionNames fills it, TakeTexts and ShowTexts exchange it with the
 * combos, and OnOK saves it. SetWeek, SetHistoryPane and the history entries must come before the
 * dialog initialises.
 */
#include "midweek/dialogs/ChristianLifeMinistryDiscussionsDlg.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/AssignHistoryDlg.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/HistoryLookupLines.h"
#include "services/Languages.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "ui/DarkModeBase.h"
#include "ui/DemoLookupDlg.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "ui/TabCtrlComplex.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

constexpr int kColumns = 4;
constexpr int kDiscussionLookupColumn = 3;
constexpr int kDiscussionNameColumn = 2;
// The publisher flag of the first Treasures part and the discussions with video.
constexpr int kDiscussionFlag = 0x8000;

}  // namespace

CChristianLifeMinistryDiscussionsDlg::CChristianLifeMinistryDiscussionsDlg(QWidget* parent)
    : CResizingDialog(CString(u"DiscussWithVideoAssignWindow"), IDD_DISCUSSIONS, parent, false, true)
{
    SetHelpTopic(CString(u"mwb-editor-section3.html#EDIT_DISCUSSION_VIDEO_ASSIGNMENTS"));
    m_messageMap.OnCommand(IDC_DWV_HELP, [this] { OnHelp(); });
    // A person deleted in the history window goes from this dialog's copies too, or the next box
    // to get the focus would hand the window the name again.
    if (CHalvornApp* app = AfxGetHalvornApp(); app != nullptr && app->UWM_DELETE_NAME_HISTORY != 0) {
        m_messageMap.OnMessage(app->UWM_DELETE_NAME_HISTORY, [this](WPARAM wParam, LPARAM) -> LRESULT {
            // The message carries a pointer to the name in wParam; a null pointer is ignored.
            if (const auto* name = reinterpret_cast<const CString*>(wParam)) {
                m_paneHistory.erase(*name);
                m_history.RemoveName(*name);
                FillGrid();
            }
            return 0;
        });
    }
    m_showLookup = [this](const PickerRecord& record, const COleDateTime& reference) {
        CDemoLookupDlg lookup(this);
        lookup.m_dtReference = reference;
        lookup.m_bRecordMode = true;
        lookup.m_recordEntries = LookupRecordEntries(record);
        lookup.DoModal();
    };
}

void CChristianLifeMinistryDiscussionsDlg::SetWeek(CChristianLifeMinistryEntry* week)
{
    // The week is not owned and must outlive the dialog, since OnOK writes into it. Without a week
    // the combos are disabled and nothing is saved.
    m_pWeek = week;
    m_history.SetWeekDate(week != nullptr ? week->WeekDate : COleDateTime());
}

void CChristianLifeMinistryDiscussionsDlg::AddHistoryEntry(const CString& name, int cls, const COleDateTime& date)
{
    m_history.AddHistoryEntry(name, cls, date);
}

QWidget* CChristianLifeMinistryDiscussionsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_DWV_GRID) {
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    if (control.id == IDC_DWV_TABS) {
        // The tabs only switch the grid between two views; their pages stay empty.
        m_pTabs = new DarkModeTools::TabCtrlComplex(parent);
        // Tab 0 shows the current class, and SetCurrentAssignment replaces its text; tab 1 shows
        // the full history.
        m_pTabs->addTab(new QWidget(m_pTabs), LoadText(973).ToQString());
        m_pTabs->addTab(new QWidget(m_pTabs), LoadText(4080).ToQString());
        m_pTabs->setDocumentMode(true);
        return m_pTabs;
    }
    return CResizingDialog::CreateControl(control, parent);
}

QComboBox* CChristianLifeMinistryDiscussionsDlg::Combo(int n) const
{
    // Null when the dialog has no such control, so callers test the result.
    return GetDlgItemAs<QComboBox>(DiscussionComboId(n));
}

BOOL CChristianLifeMinistryDiscussionsDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    // Must run before ShowTexts, because refilling a combo also clears the text it shows.
    FillNames();
    for (int n = 0; n < 6; ++n) {
        if (QComboBox* combo = Combo(n)) {
            combo->setEnabled(m_pWeek != nullptr && DiscussionComboEnabled(*m_pWeek, n));
            // The combo and its line edit are both watched, as either can be the object that
            // receives the focus event.
            combo->installEventFilter(this);
            if (combo->lineEdit() != nullptr) {
                combo->lineEdit()->installEventFilter(this);
            }
        }
    }
    if (m_pTabs != nullptr) {
        m_pTabs->InstallStyle(*this);
        // Set before the signal is connected, so that it does not call ShowFullHistory while the
        // grid is not ready; the matching flag is set directly below.
        m_pTabs->setCurrentIndex(1);
        connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int tab) { ShowFullHistory(tab == 1); });
    }
    m_bFullHistory = true;
    if (m_pGrid != nullptr) {
        if (IsDarkModeObject()) {
            DarkModeTools::ApplyDarkGridColors(m_pGrid);
        }
        m_pGrid->SetEditable(false);
        m_pGrid->SetColumnCount(kColumns);
        m_pGrid->SetRowCount(1);
        m_pGrid->SetFixedRowCount(1);
        m_pGrid->GetModel()->SetImageList(LoadGridImageList(20205));
        m_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pGrid->setShowGrid(false);
        m_pGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_pGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_pGrid->setDragEnabled(false);
        m_pGrid->SetItemText(0, 0, LoadText(124));
        m_pGrid->SetItemText(0, 1, LoadText(1279));
        m_pGrid->SetItemText(0, 2, LoadText(881));
        m_pGrid->SetItemText(0, 3, LoadText(894));
        connect(m_pGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { ClickCell(index.row(), index.column()); });
        // Moving the selection with the keys chooses the name as well.
        connect(m_pGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    // FillGrid clears and resizes the grid, which can move the current row.
                    // Without the flag that would write a name into the combo although the user
                    // chose none.
                    if (!m_bFilling && current.isValid()) {
                        SelectRow(current.row());
                    }
                });
        // From here on FillGrid and OnSize may touch the grid; before this its columns do not
        // exist.
        m_bGridReady = true;
    }
    if (m_pWeek != nullptr) {
        m_names = LoadDiscussionNames(*m_pWeek);
    }
    ShowTexts();
    // Comes before the focus and the current assignment are set, as both can lead to FillGrid,
    // which builds its rows from this history.
    m_history.SortEarlier();
    if (QComboBox* first = Combo(0)) {
        first->setFocus();
    }
    // A window not yet shown gets no focus event at once, so the first combo is made current here.
    // When the event does arrive, eventFilter finds the same number and does not fill the grid
    // again.
    SetCurrentAssignment(0);
    return TRUE;
}

void CChristianLifeMinistryDiscussionsDlg::FillNames()
{
    CStringArray names;
    CHalvornApp* app = AfxGetHalvornApp();
    if (app != nullptr && app->m_pToolsLibrary && m_pWeek != nullptr) {
        // The library lists who may take the part and is available in the week.
        try {
            PublisherSummaryMap records;
            // The week date is taken back to its Monday before the library is asked.
            ToolsGetPickerRecords(app->m_pToolsLibrary, kDiscussionFlag, GetMondayOfWeek(m_pWeek->WeekDate),
                                  GetForeignGroupLanguage() != GROUP_COMMAND_NONE, records);
            // Just the names are used here; the records themselves are dropped.
            for (const auto& [name, record] : records) {
                names.Add(name);
            }
        } catch (const _com_error& e) {
            AfxMessageBox(e.ErrorMessage().ToQString(), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // The combos are sorted: the names take their places.
    QStringList items;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        items << names[i].ToQString();
    }
    // Also runs after a failure or without a week; the combos then end up with empty lists.
    for (int n = 0; n < 6; ++n) {
        if (QComboBox* combo = Combo(n)) {
            combo->clear();
            combo->addItems(items);
        }
    }
}

void CChristianLifeMinistryDiscussionsDlg::TakeTexts()
{
    for (int n = 0; n < 6; ++n) {
        if (QComboBox* combo = Combo(n)) {
            // Takes typed text as well as names picked from the list. A missing combo leaves its
            // stored name as it was.
            m_names[static_cast<size_t>(n)] = CString(combo->currentText());
        }
    }
}

void CChristianLifeMinistryDiscussionsDlg::ShowTexts()
{
    for (int n = 0; n < 6; ++n) {
        QComboBox* combo = Combo(n);
        if (combo == nullptr) {
            continue;
        }
        const QString text = m_names[static_cast<size_t>(n)].ToQString();
        // MatchFixedString alone ignores case, so the second flag is needed for an exact match. A
        // name not in the list gives -1, which clears the selection.
        const int index = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(index);
        if (combo->isEditable()) {
            // Follows setCurrentIndex, which would overwrite the text. This way a person assigned
            // earlier stays visible even if the list no longer offers the name.
            combo->setEditText(text);
        }
    }
}

bool CChristianLifeMinistryDiscussionsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int n = 0; n < 6; ++n) {
            QComboBox* combo = Combo(n);
            if (combo != nullptr && (watched == combo || watched == combo->lineEdit())) {
                // Focus moving between a combo and its own line edit, or coming back from another
                // window, does not refill the grid.
                if (n != m_nCurrent) {
                    SetCurrentAssignment(n);
                }
                break;
            }
        }
    }
    // The event is only observed; the base class still decides what happens to it.
    return CResizingDialog::eventFilter(watched, event);
}

void CChristianLifeMinistryDiscussionsDlg::SetCurrentAssignment(int n)
{
    if (n < 0 || n >= 6) {
        return;
    }
    m_nCurrent = n;
    // Combos 0 to 2 and 3 to 5 are two sets of the same three classes. Combo 4, for example, gives
    // class 1 and so kind 8 in the history window. FillGrid reads the class, so it is set first.
    m_nClass = n % 3;
    if (m_pTabs != nullptr) {
        m_pTabs->setTabText(0, DiscussionClassText(m_nClass).ToQString());
    }
    FillGrid();
    if (m_pPane != nullptr) {
        if (m_pWeek != nullptr) {
            // Kinds 7, 8 and 9: the discussion with video in the main hall and the two classrooms.
            m_pPane->SetReferenceDate(m_pWeek->WeekDate);
            m_pPane->PopulateHistory(7 + m_nClass, m_paneHistory, Combo(n), &m_names[static_cast<std::size_t>(n)], true);
        }
        m_pPane->EnableControls(true);
    }
}

void CChristianLifeMinistryDiscussionsDlg::showEvent(QShowEvent* event)
{
    CResizingDialog::showEvent(event);
    // Names are picked in the history window while this dialog runs modal.
    if (m_pPane != nullptr)
        m_pPane->SetServedDialog(this);
}

void CChristianLifeMinistryDiscussionsDlg::hideEvent(QHideEvent* event)
{
    // Leaves the history window without a pointer to a dialog that may be destroyed soon after it
    // is hidden.
    if (m_pPane != nullptr)
        m_pPane->SetServedDialog(nullptr);
    CResizingDialog::hideEvent(event);
}

void CChristianLifeMinistryDiscussionsDlg::SetHistoryPane(CAssignHistoryDlg* pane, const NameHistoryIndex& history)
{
    m_pPane = pane;
    // A copy of the opener's history, which is why the deletion handler has to remove names here
    // too. The window itself is not owned.
    m_paneHistory = history;
}

void CChristianLifeMinistryDiscussionsDlg::ShowFullHistory(bool full)
{
    m_bFullHistory = full;
    // Changing the tab signals back into this method with the same value. The nested call finds
    // the index already right, so it goes no deeper.
    if (m_pTabs != nullptr && m_pTabs->currentIndex() != (full ? 1 : 0)) {
        m_pTabs->setCurrentIndex(full ? 1 : 0);
    }
    FillGrid();
}

void CChristianLifeMinistryDiscussionsDlg::FillGrid()
{
    if (!m_bGridReady || m_pGrid == nullptr) {
        return;
    }
    const auto rows = m_history.BuildRows(m_bFullHistory, m_nClass);
    // Stays set until the focus cell has been cleared below, since each of these steps can change
    // the current row.
    m_bFilling = true;
    m_pGrid->clearSelection();
    m_pGrid->SetRowCount(static_cast<int>(rows.size()) + 1);
    // The header text serves as the text of the lookup cells; row 0 survives the new row count.
    const CString lookupText = m_pGrid->GetItemText(0, kDiscussionLookupColumn);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const int row = static_cast<int>(i) + 1;
        const CString texts[kColumns] = {FormatLookupDate(r.date), r.classText, r.nameText,
                                         lookupText};
        for (int c = 0; c < kColumns; ++c) {
            CGridCell cell;
            cell.text = texts[c];
            cell.state = GVIS_READONLY;
            if (c == kDiscussionLookupColumn) {
                // An eye, with a plus and in bold when the name also has a later discussion.
                cell.bold = r.later;
                cell.image = r.later ? 2 : 1;
            }
            m_pGrid->GetModel()->SetCell(row, c, cell);
        }
    }
    m_pGrid->SetFocusCell(-1, -1);
    m_bFilling = false;
    // Comes after the rows are in place, as their texts and a possible scroll bar decide the
    // widths.
    FitColumns();
}

void CChristianLifeMinistryDiscussionsDlg::FitColumns()
{
    // Fitting first undoes an earlier stretch, so the name column can shrink again when the dialog
    // gets narrower.
    m_pGrid->AutoSizeColumns();
    int used = 0;
    for (int c = 0; c < kColumns; ++c) {
        used += m_pGrid->GetColumnWidth(c);
    }
    // With a viewport of 500 and fitted columns of 430 in all, the name column grows by 70. If the
    // columns need more than there is, they keep their fitted widths.
    const int room = m_pGrid->viewport()->width() - used;
    if (room >= 0) {
        m_pGrid->SetColumnWidth(kDiscussionNameColumn, m_pGrid->GetColumnWidth(kDiscussionNameColumn) + room);
    }
}

void CChristianLifeMinistryDiscussionsDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    if (m_bGridReady && m_pGrid != nullptr) {
        FitColumns();
    }
}

void CChristianLifeMinistryDiscussionsDlg::SelectRow(int row)
{
    if (row < 1 || m_nCurrent < 0 || m_pGrid == nullptr) {
        return;
    }
    const CString text = row < m_pGrid->GetRowCount() ? m_pGrid->GetItemText(row, kDiscussionNameColumn) : CString();
    // ShowTexts rewrites all the combos from m_names, so names typed but not yet stored have to be
    // collected first or they would be lost.
    TakeTexts();
    m_names[static_cast<size_t>(m_nCurrent)] = DiscussionNameFromRowText(text);
    ShowTexts();
}

void CChristianLifeMinistryDiscussionsDlg::ClickCell(int row, int col)
{
    if (row < 1 || m_pGrid == nullptr || row >= m_pGrid->GetRowCount()) {
        return;
    }
    // A click on the row that is already current changes no current row, so the name is chosen
    // here too. On another row the choice may be made twice, with the same result.
    SelectRow(row);
    if (col != kDiscussionLookupColumn) {
        return;
    }
    const PickerRecord record =
        m_history.LookupRecord(DiscussionNameFromRowText(m_pGrid->GetItemText(row, kDiscussionNameColumn)));
    // A person without entries in HistoryUpTo opens no window.
    if (!record.HistoryUpTo.empty() && m_showLookup) {
        m_showLookup(record, m_history.WeekDate());
    }
}

void CChristianLifeMinistryDiscussionsDlg::OnOK()
{
    if (m_pWeek != nullptr) {
        // Picks up names typed into the combos since the last grid selection.
        TakeTexts();
        SaveDiscussionNames(*m_pWeek, m_names);
    }
    EndDialog(IDOK);
}

#include "moc_ChristianLifeMinistryDiscussionsDlg.cpp"
