/*
 * Lets the user choose a starting name for each list the opener has added, with past duty records
 * as a help. AddNameList and AddEntry must run before the dialog opens, because the grid takes its
 * rows from m_items: row r stands for item r - 1, both when filling and on OK. Clicking a row
 * loads its history through m_historySource, and picking a history line sets that row's drop-down.
 * The name lists are held by pointer and must stay alive while the dialog uses them.
 */
#include "rota/editor/SelectStartingNamesDlg.h"

#include "platform/com/ComError.h"
#include "resources/dialogs/DutyRotaAutoAssignTemplates.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "ui/DarkModeBase.h"
#include "ui/GridCtrl.h"
#include "ui/SortedLists.h"

#include <QHeaderView>
#include <QListWidget>

// Turns each history record into a pair of date and text. Without a library, or after a COM error,
// the result is empty, so a caller cannot tell a failure from a duty without history.
std::vector<std::pair<COleDateTime, CString>> ToolsDutyHistoryOf(int index, int kind, const COleDateTime& date)
{
    std::vector<std::pair<COleDateTime, CString>> out;
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app || !app->m_pToolsLibrary)
        return out;
    IToolsLibraryPtr library = app->m_pToolsLibrary;
    try {
        ToolsReadDutyHistory(library);
        std::vector<ToolsLib::DutyHistoryRecordPtr> records;
        ToolsGetDutyHistory(library, date, app->GetActiveScheduleType(), index, kind, false, records);
        for (const auto& record : records) {
            if (record)
                out.emplace_back(record->GetDate(), record->GetText());
        }
    } catch (const _com_error&) {
        // No history to offer: the names can still be chosen from the lists.
        out.clear();
    }
    return out;
}

CSelectNamesDlg::CSelectNamesDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_SELECT_STARTING_NAMES, parent), m_random(MakeStartingNameGenerator())
{
    SetHelpTopic(CString(u"tmbl-editor-auto-assign-settings.html#STARTING_NAMES"));
    // OnGridClick gets its history only through this function, so another source can take its
    // place without changes to the grid code.
    m_historySource = [](const StartingNameItem& item, const COleDateTime& date) {
        return ToolsDutyHistoryOf(item.id, item.kind, date);
    };
    // Abort stops Auto Assign; the lists stay as they are.
    m_messageMap.OnCommand(IDC_RSN_ABORT, [this] { EndDialog(IDC_RSN_ABORT); });
}

// A null list adds no item; FillGrid relies on this when it dereferences pNames without a test.
void CSelectNamesDlg::AddNameList(UINT labelId, std::vector<CString>* names, int key)
{
    if (names)
        m_items.push_back(StartingNameItem{LoadText(labelId), names, key, 0});
}

// Keeps the same rule as AddNameList: an item without a name list is never stored.
void CSelectNamesDlg::AddEntry(const StartingNameItem& item)
{
    if (item.pNames)
        m_items.push_back(item);
}

QWidget* CSelectNamesDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_RSN_GRID) {
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CSelectNamesDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    m_pHistory = GetDlgItemAs<QListWidget>(IDC_RSN_HISTORY);
    if (m_pHistory) {
        m_pHistory->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(m_pHistory, &QListWidget::itemSelectionChanged, this, [this] { OnHistorySelChange(); });
    }
    InitGrid();
    FillGrid();
    return TRUE;
}

void CSelectNamesDlg::InitGrid()
{
    if (!m_pGrid)
        return;
    if (IsDarkModeObject())
        DarkModeTools::ApplyDarkGridColors(m_pGrid);
    m_pGrid->SetColumnCount(2);
    // One row for each item plus the heading row; FillGrid writes to these rows, so InitGrid has
    // to run first.
    m_pGrid->SetRowCount(static_cast<int>(m_items.size()) + 1);
    m_pGrid->SetFixedRowCount(1);
    m_pGrid->SetEditable(true);
    m_pGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_pGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pGrid->SetItemText(0, 0, LoadText(63));
    m_pGrid->SetItemText(0, 1, LoadText(62));
    connect(m_pGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { OnGridClick(index.row()); });
}

void CSelectNamesDlg::FillGrid()
{
    if (!m_pGrid)
        return;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        CGridCell label;
        label.text = m_items[i].label;
        label.state = GVIS_READONLY;
        label.data = static_cast<LPARAM>(i);
        m_pGrid->GetModel()->SetCell(row, 0, label);
        CGridCell choice;
        choice.kind = GridCellKind::DropDown;
        choice.optionsOnly = true;
        for (const CString& name : *m_items[i].pNames)
            choice.options << name.ToQString();
        // Sorts the cell's own copy of the names, so the order of the opener's list is not
        // changed.
        SortListTexts(choice.options);
        m_pGrid->GetModel()->SetCell(row, 1, choice);
    }
    // Both columns share the grid's width, whatever the scroll bar takes.
    m_pGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void CSelectNamesDlg::OnGridClick(int row)
{
    if (!m_pHistory)
        return;
    m_pHistory->clear();
    // Without a remembered row a history line has no target, so after a click on the heading row
    // the list is empty and OnHistorySelChange does nothing.
    m_nHistoryRow = -1;
    if (row < 1 || row > static_cast<int>(m_items.size()))
        return;
    m_nHistoryRow = row;
    const StartingNameItem& item = m_items[static_cast<size_t>(row - 1)];
    if (!m_historySource)
        return;
    // Signals stay blocked until the method returns, so filling the list cannot set a name in the
    // grid.
    const QSignalBlocker quiet(m_pHistory);
    for (const auto& [date, name] : m_historySource(item, m_dtDate)) {
        // An undated record gets an empty date, and its line starts with the separator;
        // OnHistorySelChange can still split it, at position 0.
        const CString when = date.GetStatus() == COleDateTime::valid ? date.Format(VAR_DATEVALUEONLY) : CString();
        CString line;
        line.Format(u"%s - %s", when.GetString(), name.GetString());
        m_pHistory->addItem(line.ToQString());
    }
}

void CSelectNamesDlg::OnHistorySelChange()
{
    if (!m_pHistory || !m_pGrid || m_nHistoryRow < 1)
        return;
    const QListWidgetItem* selected = m_pHistory->currentItem();
    if (!selected)
        return;
    const QString text = selected->text();
    // Splits at the first separator, so a name that contains one stays whole: in "2/3 - A - B" it
    // is found at 3, and the text from 6 on is "A - B".
    const int dash = text.indexOf(QStringLiteral(" - "));
    if (dash < 0)
        return;
    const QString name = text.mid(dash + 3);
    const CGridCell* cell = m_pGrid->GetModel()->GetCell(m_nHistoryRow, 1);
    if (!cell)
        return;
    // The choice spelled as the line is; else the first that differs only in case.
    const QString* match = nullptr;
    // An exact match ends the search, while a match by case-insensitive comparison is only
    // remembered: for "ann", the options "Ann" and "ann" give the second.
    for (const QString& option : cell->options) {
        if (option == name) {
            match = &option;
            break;
        }
        if (!match && option.compare(name, Qt::CaseInsensitive) == 0)
            match = &option;
    }
    // A history name that is no longer among the row's options leaves the present choice as it
    // was. The text is copied before the cell changes, because match points into that cell's
    // options.
    if (match)
        m_pGrid->SetItemText(m_nHistoryRow, 1, CString(*match));
}

void CSelectNamesDlg::OnOK()
{
    std::vector<CString> chosen;
    // Adds one entry for each item, even when there is no grid, so chosen[i] belongs to
    // m_items[i].
    for (size_t i = 0; i < m_items.size(); ++i)
        chosen.push_back(m_pGrid ? m_pGrid->GetItemText(static_cast<int>(i) + 1, 1) : CString());
    // The choices are applied only here; Abort ends the dialog without passing through this
    // method.
    ApplyStartingNames(m_items, chosen, m_random);
    CDarkModeDialogEx::OnOK();
}
