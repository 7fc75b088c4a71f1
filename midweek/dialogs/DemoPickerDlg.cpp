/*
 * Shows the people who can take an assignment as a filtered, sorted grid and returns the chosen
 * name and next study point. The constructor loads the records and SetHistoryLines adds to them;
 * FillGrid then builds m_rows from records, filters and context, ApplySort orders them, and
 * FillRowsIntoGrid copies them to the grid. Grid row r is always m_rows[r - 1], because row 0
 * holds the headers. A changed filter goes through OnFilterChanged back to FillGrid, while a
 * header click enters at ApplySort. OnOK takes the row with the focus and saves the filters.
 */
#include "midweek/dialogs/DemoPickerDlg.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "ui/DarkModeBase.h"
#include "ui/DemoLookupDlg.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "ui/MenuBitmaps.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>

namespace {

// The check boxes whose clicks lead to OnFilterChanged. A box added here also needs its line in
// ReadControls and ShowControls, or its state is lost at the next change.
constexpr int kFilterBoxes[] = {IDC_PICK_BROTHER,     IDC_PICK_SISTER,    IDC_PICK_ELDER,     IDC_PICK_SERVANT,
                                IDC_PICK_NOT_APPOINTED, IDC_PICK_BIBLE_READING, IDC_PICK_STUDENT, IDC_PICK_ASSISTANT,
                                IDC_PICK_DEMONSTRATION, IDC_PICK_UNBAPTISED, IDC_PICK_PUBLISHER, IDC_PICK_PIONEER,
                                IDC_PICK_OTHER};

// Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation:
// 0x336699 gives red 153, green 102 and blue 51.
QColor FromColourRef(DWORD colour)
{
    const DWORD rgb = StripPaletteByte(colour);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

bool ForeignGroupActive() { return GetForeignGroupLanguage() != 35114; }

}  // namespace

// The week is kept as a pointer, not copied, so it must outlive the dialog. It may be null: then
// the context has no dates and a click in the Lookup column does nothing.
CDemoPickerDlg::CDemoPickerDlg(QWidget* parent, int type, int slot, const COleDateTime& meetingDate,
                               const CChristianLifeMinistryEntry* week)
    : CResizingDialog(CString(u"PublisherPicker"), IDD_DEMO_PICKER, parent, false, true),
      m_nType(type),
      m_nSlot(slot),
      m_dtMeeting(meetingDate),
      m_pWeek(week)
{
    SetHelpTopic(CString(u"mwb-editor-selecting-students.html"));
    // The records are loaded before any control exists, so that SetHistoryLines can add to them
    // ahead of the first FillGrid. Without the application object the list stays empty.
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        GetPickerRecords(app->m_pToolsLibrary, PickerAssignmentBit(type, slot), meetingDate, ForeignGroupActive(),
                         m_records);
    }
    m_messageMap.OnCommand(IDC_PICK_HELP, [this] { OnHelp(); });
    for (const int id : kFilterBoxes) {
        // The id is captured by value, since the handler runs long after the loop variable is
        // gone.
        m_messageMap.OnCommand(static_cast<UINT>(id), [this, id] { OnFilterChanged(id); });
    }
    m_messageMap.OnControl(EN_CHANGE, IDC_PICK_NAME_FILTER, [this] { OnFilterChanged(IDC_PICK_NAME_FILTER); });
    m_messageMap.OnControl(EN_CHANGE, IDC_PICK_NOTES_FILTER, [this] { OnFilterChanged(IDC_PICK_NOTES_FILTER); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_PICK_GROUP, [this] { OnFilterChanged(IDC_PICK_GROUP); });
    // Pressing the button itself means the next person; the other steps come from its menu.
    m_messageMap.OnCommand(IDC_PICK_SUGGEST, [this] { OnSuggest(ID_PICK_NEXT); });
    m_messageMap.OnCommandRange(ID_PICK_NEXT, ID_PICK_LAST, [this](UINT id) { OnSuggest(id); });
    m_messageMap.OnCommand(ID_EDIT_COPY_COMMAND, [this] { QGuiApplication::clipboard()->setText(GetCopyText().ToQString()); });
    // The lookup window sits behind a function member, so it can be exchanged without touching
    // OnGridClick, which also copes with an empty one.
    m_showLookup = [this](const PickerRecord& record, const COleDateTime& reference) {
        CDemoLookupDlg lookup(this);
        lookup.m_dtReference = reference;
        lookup.m_bRecordMode = true;
        lookup.m_recordEntries = LookupRecordEntries(record);
        lookup.DoModal();
    };
}

CDemoPickerDlg::~CDemoPickerDlg() = default;

// Adds lines to the loaded records without rebuilding the rows, so call it before the dialog
// opens; lines added later would show up only at the next FillGrid. Without a week the date is
// passed as empty.
void CDemoPickerDlg::SetHistoryLines(const std::vector<const StudentHistoryLine*>& lines)
{
    std::optional<COleDateTime> weekDate;
    if (m_pWeek != nullptr) {
        weekDate = m_pWeek->WeekDate;
    }
    AddPickerHistoryLines(m_records, lines, weekDate);
}

// Makes the two controls that the base class is not asked for, the grid and the suggest button
// with its menu, and leaves every other template entry to it.
QWidget* CDemoPickerDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_PICK_GRID) {
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    if (control.id == IDC_PICK_SUGGEST) {
        auto* button = new QToolButton(parent);
        button->setText(QString::fromUtf8(control.caption));
        // In this mode a click on the button runs its own command, and the arrow beside it opens
        // the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        m_pSuggestMenu = new QMenu(button);
        // Ids and texts are matched by index, so both arrays must keep the same order and length.
        // Id 0 stands for a separator, which is why its text is empty.
        const std::pair<UINT, UINT> items[] = {{ID_PICK_NEXT, 0}, {ID_PICK_PREVIOUS, 0}, {0, 0}, {ID_PICK_FIRST, 0}, {ID_PICK_LAST, 0}};
        const char* const texts[] = {"Next Publisher", "Previous Publisher", "", "First Publisher", "Last Publisher"};
        for (size_t i = 0; i < std::size(items); ++i) {
            if (items[i].first == 0) {
                m_pSuggestMenu->addSeparator();
                continue;
            }
            const UINT id = items[i].first;
            m_pSuggestMenu->addAction(QString::fromUtf8(texts[i]), this, [this, id] { OnSuggest(id); });
        }
        button->setMenu(m_pSuggestMenu);
        return button;
    }
    return CResizingDialog::CreateControl(control, parent);
}

// Built afresh at each call, so the rows are made with the assigned names and dark mode setting of
// that moment.
PickerContext CDemoPickerDlg::MakeContext() const
{
    PickerContext c;
    c.type = m_nType;
    c.slot = m_nSlot;
    if (m_pWeek != nullptr) {
        c.weekDate = m_pWeek->WeekDate;
        c.scheduleLastMonday = m_pWeek->ScheduleLastWeek;
        // Captures nothing of the dialog and fetches the application object again when called, so
        // a copy of the context does not depend on this window.
        c.hasLaterHistory = [](const CString& name, const COleDateTime& from) {
            CHalvornApp* app = AfxGetHalvornApp();
            if (!app || !app->m_pToolsLibrary) {
                return false;
            }
            std::vector<ToolsLib::HistoryItemPtr> items;
            ToolsGetPublisherHistory(app->m_pToolsLibrary, name, from, GetAssignHistoryPath(), items);
            // The date must be strictly later: with a start of 3 June, an item of 3 June does not
            // count but one of 10 June does. Null items are passed over.
            return std::any_of(items.begin(), items.end(),
                               [&from](const ToolsLib::HistoryItemPtr& i) { return i && i->GetDate() > from; });
        };
    }
    c.assignedNames = m_mapAssignedNames;
    c.darkMode = IsDarkModeObject();
    return c;
}

BOOL CDemoPickerDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_nProgramLanguage == 29) {
        if (auto* notes = GetDlgItemAs<QPlainTextEdit>(IDC_PICK_NOTES)) {
            notes->setLayoutDirection(Qt::RightToLeft);
        }
    }
    // Filters and hidden columns must be set before FillGrid below, which builds and sorts by the
    // filters and gives hidden columns no width.
    m_filters.Load(m_nType, m_nSlot);
    m_hidden = PickerHiddenColumns(MakeContext());
    if (m_pGrid != nullptr) {
        if (IsDarkModeObject()) {
            DarkModeTools::ApplyDarkGridColors(m_pGrid);
        }
        m_pGrid->SetEditable(false);
        m_pGrid->SetColumnCount(kPickerColumnCount);
        m_pGrid->SetRowCount(1);
        m_pGrid->SetFixedRowCount(1);
        m_pGrid->GetModel()->SetImageList(LoadGridImageList(20205));
        m_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        const auto headers = PickerColumnHeaders(m_nSlot);
        for (int c = 0; c < kPickerColumnCount; ++c) {
            m_pGrid->SetItemText(0, c, headers[static_cast<size_t>(c)]);
        }
        // Clicks on the header row and on ordinary cells come as different signals; both end in
        // OnGridClick, which tells them apart by row 0.
        connect(m_pGrid, &CGridCtrl::fixedCellClicked, this, [this](int row, int col) { OnGridClick(row, col); });
        connect(m_pGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnGridClick(index.row(), index.column()); });
        connect(m_pGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            // A double click on a name accepts it, but not while the button is disabled; without
            // this test an unsuitable row could be taken by the mouse.
            if (index.column() == 0 && index.row() >= 1 && GetDlgItem(IDOK)->isEnabled()) {
                OnOK();
            }
        });
        // Follows the current cell by keyboard as well as by mouse. The connection belongs to the
        // present selection model, so giving the grid another model later would cut it.
        connect(m_pGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) {
                    ShowRowNotes(current.row());
                    UpdateControlStates();
                });
    }
    FillGroupCombo();
    // Hidden for the demonstration type and for slots 3, 6, 9 and 12. ShowRowNotes tests the box's
    // visibility and so does no work for these.
    const bool notesHidden = m_nType == PickerTypeDemonstration || m_nSlot == 3 || m_nSlot == 6 || m_nSlot == 9
                             || m_nSlot == 12;
    if (QWidget* notes = GetDlgItem(IDC_PICK_NOTES)) {
        notes->setVisible(!notesHidden);
    }
    const QPixmap filterIcon = QPixmap::fromImage(LoadPngBitmap(7281));
    for (int id : {IDC_PICK_NAME_ICON, IDC_PICK_NOTES_ICON, IDC_PICK_GROUP_ICON}) {
        if (auto* icon = GetDlgItemAs<QLabel>(id)) {
            icon->setPixmap(filterIcon);
            icon->setAlignment(Qt::AlignCenter);
        }
    }
    // The boxes must show the loaded filters before the user can change one, because
    // OnFilterChanged reads all of them back.
    ShowControls();
    FillGrid();
    // Ctrl+C copies the list wherever the keyboard is in the window (the grid would copy only its
    // selection); a text box with selected text copies that.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, [this] { OnCommand(ID_EDIT_COPY_COMMAND); });
    for (int id : {IDC_PICK_NAME_FILTER, IDC_PICK_NOTES_FILTER, IDC_PICK_NOTES}) {
        if (QWidget* box = GetDlgItem(id)) {
            // The filter is needed for Ctrl+C: without it these boxes would claim the key even
            // when they have nothing to copy.
            box->installEventFilter(this);
        }
    }
    if (QWidget* name = GetDlgItem(IDC_PICK_NAME_FILTER)) {
        name->setFocus();
    }
    return TRUE;
}

// Before a shortcut fires, Qt offers the key to the focused widget as a ShortcutOverride event.
// Ignoring the event and returning true keeps it from the text box, so the window's shortcut runs;
// with text selected the box gets the event and copies for itself.
bool CDemoPickerDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A text box claims Ctrl+C even with nothing selected: then the key is the window's.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        const auto* line = qobject_cast<QLineEdit*>(watched);
        const auto* text = qobject_cast<QPlainTextEdit*>(watched);
        if ((line != nullptr && !line->hasSelectedText()) || (text != nullptr && !text->textCursor().hasSelection())) {
            event->ignore();
            return true;
        }
    }
    return CResizingDialog::eventFilter(watched, event);
}

// Entry 0 is blank and means no group filter; SelectedGroup relies on that position.
void CDemoPickerDlg::FillGroupCombo()
{
    auto* combo = GetDlgItemAs<QComboBox>(IDC_PICK_GROUP);
    if (combo == nullptr) {
        return;
    }
    combo->clear();
    combo->addItem(QString(), -1);
    CHalvornApp* app = AfxGetHalvornApp();
    if (app && app->m_pToolsLibrary) {
        const int count = ToolsGetFieldServiceGroupCount(app->m_pToolsLibrary);
        for (int i = 0; i < count; ++i) {
            int id = 0;
            CString name;
            // A group that cannot be read is left out, so a position in the list need not match
            // the library's index. If the second of three groups fails, entry 2 is the third
            // group; the id stored with the entry is what identifies it.
            if (SUCCEEDED(app->m_pToolsLibrary->GetFieldServiceGroupAt(i, &id, name))) {
                combo->addItem(name.ToQString(), id);
            }
        }
    }
    combo->setCurrentIndex(0);
}

std::optional<int> CDemoPickerDlg::SelectedGroup() const
{
    auto* combo = GetDlgItemAs<QComboBox>(IDC_PICK_GROUP);
    // Covers both the blank entry and no selection at all, so the blank entry's -1 is never handed
    // on as a group id.
    if (combo == nullptr || combo->currentIndex() < 1) {
        return std::nullopt;
    }
    return combo->currentData().toInt();
}

// Copies the boxes into the filters and leaves the sort column and direction, kept in the same
// object, untouched.
void CDemoPickerDlg::ReadControls()
{
    auto box = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; };
    m_filters.Brother = box(IDC_PICK_BROTHER);
    m_filters.Sister = box(IDC_PICK_SISTER);
    m_filters.Elder = box(IDC_PICK_ELDER);
    m_filters.Servant = box(IDC_PICK_SERVANT);
    m_filters.NotAppointed = box(IDC_PICK_NOT_APPOINTED);
    m_filters.BibleReading = box(IDC_PICK_BIBLE_READING);
    m_filters.Student = box(IDC_PICK_STUDENT);
    m_filters.Assistant = box(IDC_PICK_ASSISTANT);
    m_filters.Demonstration = box(IDC_PICK_DEMONSTRATION);
    m_filters.Unbaptised = box(IDC_PICK_UNBAPTISED);
    m_filters.Publisher = box(IDC_PICK_PUBLISHER);
    m_filters.Pioneer = box(IDC_PICK_PIONEER);
    m_filters.Other = box(IDC_PICK_OTHER) != 0;
}

void CDemoPickerDlg::ShowControls()
{
    // Setting a box can raise its command. The flag makes OnFilterChanged return at once;
    // otherwise it would read the boxes half updated and overwrite the filters still to be shown.
    m_bFilling = true;
    CheckDlgButton(IDC_PICK_BROTHER, m_filters.Brother);
    CheckDlgButton(IDC_PICK_SISTER, m_filters.Sister);
    CheckDlgButton(IDC_PICK_ELDER, m_filters.Elder);
    CheckDlgButton(IDC_PICK_SERVANT, m_filters.Servant);
    CheckDlgButton(IDC_PICK_NOT_APPOINTED, m_filters.NotAppointed);
    CheckDlgButton(IDC_PICK_BIBLE_READING, m_filters.BibleReading);
    CheckDlgButton(IDC_PICK_STUDENT, m_filters.Student);
    CheckDlgButton(IDC_PICK_ASSISTANT, m_filters.Assistant);
    CheckDlgButton(IDC_PICK_DEMONSTRATION, m_filters.Demonstration);
    CheckDlgButton(IDC_PICK_UNBAPTISED, m_filters.Unbaptised);
    CheckDlgButton(IDC_PICK_PUBLISHER, m_filters.Publisher);
    CheckDlgButton(IDC_PICK_PIONEER, m_filters.Pioneer);
    CheckDlgButton(IDC_PICK_OTHER, m_filters.Other ? 1 : 0);
    m_bFilling = false;
}

// Takes the boxes over, lets the rule for the changed box adjust the others, then shows the
// adjusted state and rebuilds the list. The order matters: reading the boxes after the rule would
// undo its changes. Name, notes and group have no rule and just rebuild.
void CDemoPickerDlg::OnFilterChanged(int id)
{
    if (m_bFilling) {
        return;
    }
    ReadControls();
    switch (id) {
    case IDC_PICK_BROTHER: m_filters.OnBrotherChanged(); break;
    case IDC_PICK_SISTER: m_filters.OnSisterChanged(); break;
    case IDC_PICK_ELDER:
    case IDC_PICK_SERVANT: m_filters.OnElderOrServantChanged(); break;
    case IDC_PICK_BIBLE_READING: m_filters.OnBibleReadingChanged(m_nType); break;
    case IDC_PICK_STUDENT:
    case IDC_PICK_ASSISTANT: m_filters.OnStudentOrAssistantChanged(m_nType); break;
    default: break;
    }
    ShowControls();
    FillGrid();
}

void CDemoPickerDlg::FillGrid()
{
    if (m_pGrid == nullptr) {
        return;
    }
    const CString nameFilter = GetDlgItemText(IDC_PICK_NAME_FILTER);
    const CString notesFilter = GetDlgItemText(IDC_PICK_NOTES_FILTER);
    m_rows = BuildPickerRows(m_records, m_filters, MakeContext(), nameFilter, notesFilter, SelectedGroup());
    ApplySort();
    // The suggestions were built from the former rows and could name someone now filtered out; the
    // next OnSuggest builds them again.
    m_suggestions.Clear();
}

// Reorders the present rows without filtering anew. The suggestions survive, since they are found
// again by name and not by row number.
void CDemoPickerDlg::ApplySort()
{
    SortPickerRows(m_rows, m_filters.SortColumn, m_filters.SortAscending != 0);
    FillRowsIntoGrid();
    UpdateControlStates();
}

// Writes all rows and headers, then sets the widths and selects the first row. Updates are off
// meanwhile, so that the grid is painted once when finished.
void CDemoPickerDlg::FillRowsIntoGrid()
{
    CGridModel* model = m_pGrid->GetModel();
    m_pGrid->setUpdatesEnabled(false);
    model->SetRowCount(1 + static_cast<int>(m_rows.size()));
    const QColor black(Qt::black);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const PickerRow& row = m_rows[i];
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < kPickerColumnCount; ++c) {
            CGridCell cell;
            cell.text = row.cells[static_cast<size_t>(c)].text;
            cell.data = row.cells[static_cast<size_t>(c)].data;
            cell.state = GVIS_READONLY;
            // Colour 0 means that the row has none of its own, and the cell keeps the grid's
            // colours.
            if (row.background != 0) {
                cell.background = FromColourRef(row.background);
                if (row.blackText) {
                    cell.foreground = black;
                }
            }
            // Set after the row's colour on purpose: the warning in the study cell wins over it.
            if (c == 5 && row.nextStudyUnsuitable) {
                cell.background = FromColourRef(kPickerColourUnsuitable);
            }
            if (c == 6) {
                cell.bold = row.lookupBold;
                cell.image = row.lookupImage;
            }
            model->SetCell(r, c, cell);
        }
    }
    // The sort mark of the header follows the remembered column.
    const auto headers = PickerColumnHeaders(m_nSlot);
    for (int c = 0; c < kPickerColumnCount; ++c) {
        CString text = headers[static_cast<size_t>(c)];
        if (c == m_filters.SortColumn) {
            text += m_filters.SortAscending ? u" \u25B2" : u" \u25BC";
        }
        // The header is written again from the plain text each time, which also removes the mark
        // from the column sorted before.
        model->SetItemText(0, c, text);
    }
    m_pGrid->AutoSizeColumns();
    // Long history texts must not push the Lookup column out of sight.
    const int widest = std::max(80, m_pGrid->viewport()->width() / 5);
    for (int c = 1; c <= 3; ++c) {
        m_pGrid->SetColumnWidth(c, std::min(m_pGrid->GetColumnWidth(c), widest));
    }
    // Hiding has to follow the automatic sizing, which would otherwise give these columns a width
    // again, and come before StretchColumns shares out what is left.
    for (int c = 0; c < kPickerColumnCount; ++c) {
        if (m_hidden[static_cast<size_t>(c)]) {
            m_pGrid->SetColumnWidth(c, 0);
        }
    }
    StretchColumns();
    m_pGrid->setUpdatesEnabled(true);
    // The row shown chosen is the one Select takes: the first, or none.
    if (!m_rows.empty()) {
        m_pGrid->SetFocusCell(1, 0);
        m_pGrid->SetSelectedRange(CCellRange{1, 0, 1, kPickerColumnCount - 1});
    } else {
        m_pGrid->SetSelectedRange(CCellRange{});
    }
}

void CDemoPickerDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    StretchColumns();
}

// Gives the unused width to the name column. With 800 pixels of room and visible columns of 650 in
// all, a name column of 200 grows to 350. Columns that already fill the grid are left alone, so
// this never narrows one.
void CDemoPickerDlg::StretchColumns()
{
    if (m_pGrid == nullptr) {
        return;
    }
    // The visible columns share the grid's width.
    int used = 0;
    int last = -1;
    for (int c = 0; c < kPickerColumnCount; ++c) {
        if (!m_hidden[static_cast<size_t>(c)]) {
            used += m_pGrid->GetColumnWidth(c);
            last = c;
        }
    }
    const int room = m_pGrid->viewport()->width() - used;
    if (last >= 0 && room > 0) {
        m_pGrid->SetColumnWidth(0, m_pGrid->GetColumnWidth(0) + room);
    }
}

// Run after each sort, selection or filter change. The select button is off while the focused
// row's next study is unsuitable and that column is visible; with no valid row it stays on, and
// OnOK answers with a message instead.
void CDemoPickerDlg::UpdateControlStates()
{
    bool selectEnabled = true;
    if (m_pGrid != nullptr && !m_hidden[5]) {
        const CCellID focus = m_pGrid->GetFocusCell();
        if (focus.row >= 1 && focus.row <= static_cast<int>(m_rows.size())) {
            selectEnabled = !m_rows[static_cast<size_t>(focus.row - 1)].nextStudyUnsuitable;
        }
    }
    auto enable = [this](int id, bool on) {
        if (QWidget* w = GetDlgItem(id)) {
            w->setEnabled(on);
        }
    };
    enable(IDOK, selectEnabled);
    // Elder, servant and not appointed apply to brothers alone. The demonstration type swaps the
    // Bible reading, student and assistant boxes for its own.
    const bool brother = m_filters.Brother != 0;
    enable(IDC_PICK_ELDER, brother);
    enable(IDC_PICK_SERVANT, brother);
    enable(IDC_PICK_NOT_APPOINTED, brother);
    enable(IDC_PICK_BIBLE_READING, brother && m_nType != PickerTypeDemonstration);
    enable(IDC_PICK_DEMONSTRATION, m_nType == PickerTypeDemonstration);
    enable(IDC_PICK_STUDENT, m_nType != PickerTypeDemonstration);
    enable(IDC_PICK_ASSISTANT, m_nType != PickerTypeDemonstration);
}

void CDemoPickerDlg::ShowRowNotes(int row)
{
    QWidget* notes = GetDlgItem(IDC_PICK_NOTES);
    if (notes == nullptr || !notes->isVisible() || m_pGrid == nullptr || row < 1) {
        return;
    }
    // Records are keyed by the name shown in column 0. A name without a record empties the box, so
    // the notes of the row before do not linger.
    const auto it = m_records.find(m_pGrid->GetItemText(row, 0));
    SetDlgItemText(IDC_PICK_NOTES, it != m_records.end() ? it->second.Notes : CString());
}

// In the header row, columns 0 to 3 sort and the rest do nothing. In a person's row, column 6
// opens the assignment history.
void CDemoPickerDlg::OnGridClick(int row, int col)
{
    if (row == 0) {
        if (col >= 0 && col <= 3) {
            m_filters.SortAscending = m_filters.SortAscending ? 0 : 1;
            m_filters.SortColumn = col;
            ApplySort();
        }
        return;
    }
    UpdateControlStates();
    if (col != 6 || row > static_cast<int>(m_rows.size()) || m_pWeek == nullptr) {
        return;
    }
    // Someone with assignments only after the week has a blank cell here, and a click shows them.
    const PickerRecord* record = m_rows[static_cast<size_t>(row - 1)].record;
    if (record == nullptr) {
        return;
    }
    std::vector<ToolsLib::HistoryItemPtr> libraryItems;
    // For the demonstration type the library is not asked, and PickerFullHistory works with an
    // empty item list.
    if (m_nType != PickerTypeDemonstration) {
        if (CHalvornApp* app = AfxGetHalvornApp()) {
            ToolsGetPublisherHistory(app->m_pToolsLibrary, record->Name, m_pWeek->ScheduleLastWeek,
                                     GetAssignHistoryPath(), libraryItems);
        }
    }
    // Works on a copy: the lookup gets the full history, while the stored record keeps the one the
    // rows were built from.
    PickerRecord shown = *record;
    shown.HistoryUpTo = PickerFullHistory(*record, m_nType, libraryItems);
    if (!shown.HistoryUpTo.empty() && m_showLookup) {
        m_showLookup(shown, m_pWeek->WeekDate);
    }
}

// Selects the first row with this name and scrolls to it. A name not in the list leaves the
// selection as it is.
void CDemoPickerDlg::SelectRowByName(const CString& name)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].cells[0].text == name) {
            const int r = static_cast<int>(i) + 1;
            m_pGrid->SetFocusCell(r, 0);
            m_pGrid->SetSelectedRange(CCellRange{r, 0, r, kPickerColumnCount - 1});
            m_pGrid->EnsureVisible(r, 0);
            UpdateControlStates();
            return;
        }
    }
}

void CDemoPickerDlg::OnSuggest(UINT command)
{
    // Built at first use, from the rows in their order at that time. Sorting afterwards does not
    // change the sequence; only a new FillGrid does.
    if (m_suggestions.IsEmpty()) {
        m_suggestions.Build(m_rows);
    }
    CString name;
    switch (command) {
    case ID_PICK_PREVIOUS: name = m_suggestions.Previous(); break;
    case ID_PICK_FIRST: name = m_suggestions.First(); break;
    case ID_PICK_LAST: name = m_suggestions.Last(); break;
    default: name = m_suggestions.Next(); break;
    }
    if (!name.IsEmpty()) {
        SelectRowByName(name);
    }
}

// Copies all filtered rows in their present order, whatever is selected, with plain headers that
// lack the sort mark.
CString CDemoPickerDlg::GetCopyText() const
{
    return PickerCopyText(PickerColumnHeaders(m_nSlot), m_rows);
}

void CDemoPickerDlg::OnOK()
{
    const CCellID focus = m_pGrid != nullptr ? m_pGrid->GetFocusCell() : CCellID{};
    // Row 0 is the header, so valid rows run from 1 to the number of rows. Otherwise a message is
    // shown and the dialog stays open.
    if (m_rows.empty() || focus.row < 1 || focus.row > static_cast<int>(m_rows.size())) {
        AfxMessageBox(LoadText(892).ToQString(), MB_ICONEXCLAMATION);
        return;
    }
    const PickerRow& row = m_rows[static_cast<size_t>(focus.row - 1)];
    m_strSelectedName = row.cells[0].text;
    // A blank or non-numeric study cell gives 0; "7" gives 7.
    m_nNextStudyPoint = row.cells[5].text.ToQString().toInt();
    ReadControls();
    m_filters.Save(m_nType);
    EndDialog(IDOK);
}

#include "moc_DemoPickerDlg.cpp"
