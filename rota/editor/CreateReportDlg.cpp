/*
 * Runs the duty rota editor window. m_rota is the document and the grid a picture of it: a command
 * reads the focus cell, changes m_rota and calls RefreshGrid, while text typed into a cell goes
 * the other way through the cellChanged connection. Prompts, runners, date range and file are set
 * from outside beforehand; OnInitDialog then loads the file or creates a new schedule and connects
 * the side lists, status bar and reports. Saves go through SaveReportFile, and OnCancel asks about
 * unsaved changes before closing.
 */
#include "rota/editor/CreateReportDlg.h"

#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "rota/editor/ClearAssignmentsDlg.h"
#include "rota/editor/ColumnOrderDlg.h"
#include "rota/editor/core/AssignmentTypes.h"
#include "rota/editor/core/CellChoices.h"
#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/MeetingAssignmentLists.h"
#include "rota/editor/core/NewScheduleDefaults.h"
#include "rota/editor/core/RotaColumns.h"
#include "rota/editor/core/RotaEventSource.h"
#include "rota/editor/core/RotaHistory.h"
#include "rota/editor/core/TmblFile.h"
#include "rota/editor/DutyRotaReports.h"
#include "rota/editor/ExcludeFromDlg.h"
#include "rota/editor/InsertMeetingDlg.h"
#include "rota/reports/ExportSettingsDlg.h"
#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/Helpers.h"
#include "services/PublisherRenames.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "ui/AcceleratorTable.h"
#include "ui/FileDialogs.h"
#include "ui/GridCtrl.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageRouting.h"
#include "ui/NotesDialog.h"
#include "ui/StatusBar.h"

#include <QTextDocumentFragment>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QStyle>

#include <gsl/narrow>

#include <algorithm>
#include <optional>

namespace {

// The notes are HTML for the report; in HTML a line feed is a blank, so each line break the user
// typed becomes a break first.
CString RotaGridNotesText(const CString& html)
{
    // "a" and "b" on two lines become "a<br/>b" and come back as two lines of plain text.
    // RefreshGrid shows this text and FitNotesRow measures it, so both must use this function for
    // the height to fit.
    return CString(QTextDocumentFragment::fromHtml(ReplaceLineBreaks(html, CString(u"<br/>")).ToQString()).toPlainText());
}

}  // namespace

namespace {

// Commands of the editor's menu and of the grid's context menu.
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 32829;
constexpr UINT ID_FILE_IMPORT = 35417;
constexpr UINT ID_PUBLISHERS = 7082;
constexpr UINT ID_HELP_TOPIC = 32778;
constexpr UINT ID_INSERT_MEETING = 32775;
constexpr UINT ID_DELETE_MEETING = 32802;
constexpr UINT ID_SET_SPECIAL_EVENT = 32776;
constexpr UINT ID_REMOVE_SPECIAL_EVENT = 32777;
constexpr UINT ID_SWAP_BROTHERS = 32798;
constexpr UINT ID_INSERT_NOTES = 32799;
constexpr UINT ID_REMOVE_NOTES = 32800;
constexpr UINT ID_EDIT_NOTES = 32801;
constexpr UINT ID_EXCLUDE_FROM_DATE = 32882;
constexpr UINT ID_INCLUDE_FOR_DATE = 32883;
constexpr UINT ID_EXCLUDE_MANY_DATES = 32897;
constexpr UINT ID_CLEAR_ASSIGNMENTS = 35042;
constexpr UINT ID_COLUMNS = 35414;
constexpr UINT ID_EDIT_COPY = 33607;
constexpr UINT ID_EDIT_PASTE = 33608;
constexpr UINT ID_EDIT_SELECT_ALL = 33609;
constexpr UINT ID_EDIT_HEADINGS = 32884;
constexpr UINT ID_REPORT_SETTINGS = 35109;
constexpr UINT ID_CALENDAR_OPTIONS = 35070;

// Replaceable prompts and dialog runners, shared by all editors. An empty file-name prompt or
// runner means that the built-in dialog opens. An empty g_specialEventPrompt or g_publishersDialog
// means that the command is not offered at all; MapMessages tests these two in the constructor, so
// they must be set before an editor is made.
std::function<int(QWidget*, CString&)> g_saveFileNamePrompt;
std::function<INT_PTR(CInsertMeetingDlg&)> g_insertMeetingRunner;
std::function<INT_PTR(CNotesDialog&)> g_notesDialogRunner;
std::function<bool(QWidget*, const COleDateTime&, RotaDatabaseEvent&)> g_specialEventPrompt;
std::function<bool(QWidget*)> g_publishersDialog;
std::function<INT_PTR(CColumnOrderDlg&)> g_columnsDialogRunner;
std::function<INT_PTR(CClearAssignmentsDlg&)> g_clearDialogRunner;
std::function<INT_PTR(CExcludeFromDlg&)> g_excludeDialogRunner;

// The low byte is red, then green, then blue: 0x00CCFFFF gives red 255, green 255, blue 204. Two
// values are markers and not colours: the default gives an invalid QColor, so the cell has no tint
// of its own, and the swap mark follows the palette's highlight.
QColor ColourOf(DWORD colour, const QPalette& palette)
{
    if (colour == RotaDefaultColour)
        return QColor();
    if (colour == RotaSwapColour)
        return palette.color(QPalette::Highlight);
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Takes only year, month and day from the application's clock, so the result carries no time of
// day.
COleDateTime Today()
{
    const COleDateTime now = GetClock().Now();
    COleDateTime day;
    day.SetDate(now.GetYear(), now.GetMonth(), now.GetDay());
    return day;
}

CString DefaultNotesText()
{
    // Without the application object a fixed text is used. Otherwise a notes dialog is constructed
    // but not shown, just to read the text it starts with.
    if (!AfxGetHalvornApp())
        return LoadText(56);
    return CNotesDialog(nullptr).m_strNotes;
}

}  // namespace

void CCreateReportDlg::SetSaveFileNamePrompt(std::function<int(QWidget*, CString&)> prompt)
{
    g_saveFileNamePrompt = std::move(prompt);
}

void CCreateReportDlg::SetInsertMeetingRunner(std::function<INT_PTR(CInsertMeetingDlg&)> runner)
{
    g_insertMeetingRunner = std::move(runner);
}

void CCreateReportDlg::SetNotesDialogRunner(std::function<INT_PTR(CNotesDialog&)> runner)
{
    g_notesDialogRunner = std::move(runner);
}

void CCreateReportDlg::SetSpecialEventPrompt(std::function<bool(QWidget*, const COleDateTime&, RotaDatabaseEvent&)> prompt)
{
    g_specialEventPrompt = std::move(prompt);
}

void CCreateReportDlg::SetPublishersDialog(std::function<bool(QWidget*)> dialog) { g_publishersDialog = std::move(dialog); }

void CCreateReportDlg::SetColumnsDialogRunner(std::function<INT_PTR(CColumnOrderDlg&)> runner)
{
    g_columnsDialogRunner = std::move(runner);
}

void CCreateReportDlg::SetClearDialogRunner(std::function<INT_PTR(CClearAssignmentsDlg&)> runner)
{
    g_clearDialogRunner = std::move(runner);
}

void CCreateReportDlg::SetExcludeDialogRunner(std::function<INT_PTR(CExcludeFromDlg&)> runner)
{
    g_excludeDialogRunner = std::move(runner);
}

// m_pReports must exist before MapMessages runs, because that call adds the reports' own commands
// to the map. The name "Untitled" stands until SetReportFile or a successful Save As replaces it.
CCreateReportDlg::CCreateReportDlg(QWidget* parent) : CResizingDialog(u"CreateReport", IDD_CREATE_REPORT, parent)
{
    m_bNoGrip = true;
    m_strDocumentName = u"Untitled";
    SetHelpTopic(CString(u"tmbl-editor.html"));
    m_pReports = std::make_unique<CDutyRotaReports>(*this);
    MapMessages();
}

// The listener captured this editor, so it must go before the editor does, or the next change of
// types would call a destroyed object. The number is still 0 if OnInitDialog left early after a
// failed load.
CCreateReportDlg::~CCreateReportDlg()
{
    if (m_nTypesListener)
        RemoveAssignmentTypesListener(m_nTypesListener);
}

// Menu bar, context menu and shortcuts share these command numbers, so each command is tied to its
// handler just once, here.
void CCreateReportDlg::MapMessages()
{
    CMessageMap& map = m_messageMap;
    map.OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    map.OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    map.OnCommand(ID_FILE_IMPORT, [this] { OnImport(); });
    map.OnCommand(ID_HELP_TOPIC, [] { ShowHelpTopic(CString(u"tmbl-editor.html")); });
    map.OnCommand(ID_INSERT_MEETING, [this] { OnInsertMeeting(); });
    map.OnCommand(ID_DELETE_MEETING, [this] { OnDeleteMeeting(); });
    map.OnCommand(ID_REMOVE_SPECIAL_EVENT, [this] { OnRemoveSpecialEvent(); });
    map.OnCommand(ID_SWAP_BROTHERS, [this] { OnSwapBrothers(); });
    map.OnCommand(ID_INSERT_NOTES, [this] { OnInsertNotes(); });
    map.OnCommand(ID_EDIT_NOTES, [this] { OnEditNotes(); });
    map.OnCommand(ID_REMOVE_NOTES, [this] { OnRemoveNotes(); });
    map.OnCommand(ID_EXCLUDE_FROM_DATE, [this] { OnExcludeFromDate(); });
    map.OnCommand(ID_INCLUDE_FOR_DATE, [this] { OnIncludeForDate(); });
    map.OnCommand(ID_EXCLUDE_MANY_DATES, [this] { OnExcludeFromManyDates(); });
    map.OnCommand(ID_CLEAR_ASSIGNMENTS, [this] { OnClearAssignments(); });
    MapAutoAssignCommands(map);
    map.OnCommand(ID_COLUMNS, [this] { OnColumns(); });
    map.OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    map.OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    map.OnCommand(ID_EDIT_SELECT_ALL, [this] { OnSelectAll(); });
    map.OnCommand(ID_EDIT_HEADINGS, [this] { OnEditHeadings(); });
    map.OnCommand(ID_REPORT_SETTINGS, [this] { OnReportSettings(); });
    map.OnCommand(IDC_REPORT_SETTINGS_BUTTON, [this] { OnReportSettings(); });
    map.OnCommand(ID_CALENDAR_OPTIONS, [this] { OnCalendarOptions(); });
    if (g_specialEventPrompt)
        map.OnCommand(ID_SET_SPECIAL_EVENT, [this] { OnSetSpecialEvent(); });
    if (g_publishersDialog)
        map.OnCommand(ID_PUBLISHERS, [this] { OnPublishers(); });
    m_pReports->MapMessages(map);
    MapHighlightMessages(map);
}

// Keeps the dates without their time of day. OnGetDate later answers from these two values.
void CCreateReportDlg::SetDateRange(const COleDateTime& start, const COleDateTime& end)
{
    m_rota.m_dtStart.SetDate(start.GetYear(), start.GetMonth(), start.GetDay());
    m_rota.m_dtEnd.SetDate(end.GetYear(), end.GetMonth(), end.GetDay());
}

// Makes OnInitDialog load this file where it would otherwise create a new schedule, so it has to
// be called before the window is initialised.
void CCreateReportDlg::SetReportFile(const CString& path, const CString& documentName)
{
    m_bOpenFile = TRUE;
    m_strFilePath = path;
    m_strDocumentName = documentName;
}

QWidget* CCreateReportDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_REPORT_GRID) {
        m_pGrid = new CGridCtrl(parent);
        return m_pGrid;
    }
    if (control.id == IDC_REPORT_STATUS) {
        m_pStatusBar = new CStatusBar(parent);
        // ShowRowStatus writes to panes 0 and 3, so there must be at least four.
        m_pStatusBar->SetIndicators(4);
        m_pStatusBar->setSizeGripEnabled(false);
        return m_pStatusBar;
    }
    // The reports may supply controls of their own; the base class creates only what they decline.
    if (QWidget* reportControl = m_pReports->CreateControl(control, parent))
        return reportControl;
    return CResizingDialog::CreateControl(control, parent);
}

void CCreateReportDlg::BuildMenu()
{
    auto* bar = new QMenuBar(this);
    // The keys given here are also the source of the accelerator table that OnInitDialog builds
    // from the menu items.
    auto add = [](QMenu* menu, const char16_t* text, UINT id, const char* keys = nullptr) {
        QAction* action = CreateCommandAction(CString(text), id, menu);
        if (keys)
            action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        menu->addAction(action);
        return action;
    };
    QMenu* file = bar->addMenu(tr("&File"));
    add(file, u"&Save", ID_FILE_SAVE, "Ctrl+S");
    add(file, u"Save &As File...", ID_FILE_SAVE_AS);
    file->addSeparator();
    add(file, u"&Import", ID_FILE_IMPORT);
    file->addSeparator();
    m_pReports->AddFileMenuItems(file, ID_ROTA_EXPORT_CSV);
    QMenu* autoAssign = bar->addMenu(tr("&Auto Assign"));
    AddAutoAssignCommands(autoAssign);
    autoAssign->addSeparator();
    add(autoAssign, u"E&xclusions", ID_ROTA_EXCLUSIONS);
    autoAssign->addSeparator();
    add(autoAssign, u"&Clear Assignments", ID_CLEAR_ASSIGNMENTS);
    autoAssign->addSeparator();
    AddShowConflictsCommand(autoAssign);
    // The same test as in MapMessages: without the dialog there is no command, and so no Database
    // menu.
    if (g_publishersDialog) {
        QMenu* database = bar->addMenu(tr("&Database"));
        add(database, u"&Publishers", ID_PUBLISHERS);
    }
    QMenu* edit = bar->addMenu(tr("&Edit"));
    add(edit, u"&Report Settings", ID_REPORT_SETTINGS);
    m_pReports->AddViewMenu(bar);
    QMenu* options = bar->addMenu(tr("&Options"));
    add(options, u"C&alendar Options", ID_CALENDAR_OPTIONS);
    add(options, u"&Columns", ID_COLUMNS, "Ctrl+Shift+O");
    QMenu* help = bar->addMenu(tr("&Help"));
    add(help, u"&Help", ID_HELP_TOPIC, "F1");
    SetMenu(bar);
    m_pReports->SetMenuBitmaps();
}

// Order matters throughout. Menu and report controls come first, then the grid connections, then
// the source of the cell choices, and only then the document. The grid is filled from the finished
// rota, and the side lists are attached after that. A failed load returns halfway, leaving the
// grid unfilled and the types listener unregistered.
BOOL CCreateReportDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    BuildMenu();
    m_pReports->Create();
    // Needs the finished menu: an item added later would show its key without being in the table.
    CAcceleratorTable::FromItemKeys(this);
    InitStatusBar();
    InitToolTips();
    if (m_pGrid) {
        m_pGrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_pGrid, &QWidget::customContextMenuRequested, this, &CCreateReportDlg::OnGridContextMenu);
        connect(m_pGrid, &CGridCtrl::cellChanged, this, [this](int row, int col) {
            // RefreshGrid writes to the same model, and without this flag its writes would come
            // back as if the user had typed them. The displayed words of the notes would then
            // overwrite their HTML.
            if (m_bRefreshing || !m_rota.IsValid(row, col))
                return;
            m_rota.SetItemText(row, col, m_pGrid->GetItemText(row, col));
            // A name typed into a cell left empty takes its tint away.
            m_pGrid->GetModel()->SetItemBkColour(row, col,
                                                 ColourOf(m_rota.Cell(row, col).background, m_pGrid->palette()));
        });
        connect(m_pGrid, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) { ShowRowStatus(index.row()); });
        connect(m_pGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnGridClicked(index.row(), index.column()); });
        // Whatever moves the focus (a click, the arrow keys, a command) moves the side list and the
        // status bar's date with it.
        connect(m_pGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) {
                    if (!current.isValid())
                        return;
                    ShowRowStatus(current.row());
                    UpdateAvailabilityLists(current.row(), false);
                });
        connect(m_pGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (m_rota.IsNotesRow(index.row()))
                OnEditNotes();
        });
        // Key presses arrive at the grid itself and tooltip events at its viewport, so eventFilter
        // has to watch both.
        m_pGrid->installEventFilter(this);
        m_pGrid->viewport()->installEventFilter(this);
    }
    m_pNotAvailable = GetDlgItemAs<QListWidget>(IDC_REPORT_NOT_AVAILABLE);
    if (m_pNotAvailable) {
        // It only shows names: clicks are swallowed.
        m_pNotAvailable->viewport()->installEventFilter(this);
        m_pNotAvailable->setFocusPolicy(Qt::NoFocus);
    }
    // With the tools library every duty cell offers who may take the duty on its date.
    if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_pToolsLibrary) {
        // Set before the document is loaded or created, so the rota has the choices while its
        // cells are being built. m_rota holds only a plain pointer; the editor owns both objects.
        m_pNameSource = std::make_unique<CToolsDutyNameSource>(app->m_pToolsLibrary, app->GetActiveScheduleType());
        m_pCellChoices = std::make_unique<CDutyCellChoices>(*m_pNameSource);
        m_rota.m_pCellSetup = m_pCellChoices.get();
    }

    // These texts serve twice: for the defaults loaded next, and for the load context when a file
    // is opened.
    NewScheduleTexts texts{LoadText(22), LoadText(41), LoadText(221), DefaultNotesText()};
    try {
        // The defaults go in before the document in either case. A database error is reported and
        // the editor still opens.
        LoadNewScheduleDefaults(m_rota, texts);
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
    }

    if (m_bOpenFile) {
        TmblLoadContext context;
        context.noneText = texts.noneText;
        context.allText = texts.allText;
        context.selectedText = texts.selectedText;
        // The calendar options an older file's events take over are the general ones, not the
        // schedule type's.
        if (AfxGetHalvornApp()) {
            context.googleSetReminder = GetGoogleSetReminder();
            context.googleReminderInterval = GetGoogleReminderInterval();
            context.googleReminderUnit = GetGoogleReminderUnit();
        }
        CString error;
        if (!LoadTmblFile(m_strFilePath, m_rota, context, error)) {
            // A document that cannot be read is not replaced by an empty one: the editor closes.
            m_bLoadFailed = true;
            m_strLoadError = error;
            // With an empty path a later save would ask for a name, so the unreadable file cannot
            // be overwritten by accident.
            m_strFilePath.Empty();
            if (!m_bHidden)
                AfxMessageBox(error.ToQString(), MB_ICONERROR);
            // Queued, because the dialog is still being initialised; it closes once control is
            // back in the event loop.
            QMetaObject::invokeMethod(this, [this] { EndDialog(IDCANCEL); }, Qt::QueuedConnection);
            return TRUE;
        }
        // Keeps what changed since the file was saved. The user is told at the end of this method,
        // when the window is ready.
        m_lstChangedSpecialEvents = MergeDatabaseSpecialEvents(m_rota, GetDatabaseEvents());
        // Publishers renamed while the document was closed: its duty cells take the new names, so
        // that its save (and the duty history written with it) does not bring an old name back.
        if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_pToolsLibrary) {
            std::vector<PublisherRename> renames;
            if (LoadPublisherRenames(renames) && !renames.empty())
                FollowRecordedRenames(m_rota, renames, [app](const CString& name) {
                    // Tells the rename step whether a name exists in the publisher list today.
                    return ToolsPublisherExists(app->m_pToolsLibrary, name);
                });
        }
        // Cells saved locked because nobody could take them then open when somebody can now.
        try {
            m_rota.RefreshLockedCells();
        } catch (const _com_error& e) {
            AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        }
        // An empty order list means every column in id order.
        if (!m_rota.m_vecSortedColumns.empty()) {
            // Starts at 1 because column 0 holds the dates. With the order list {5, 7}, a column
            // whose assignment id is 9 is hidden.
            for (int c = 1; c < m_rota.GetColumnCount(); ++c) {
                const int id = m_rota.GetColumnAssignment(c);
                if (std::find(m_rota.m_vecSortedColumns.begin(), m_rota.m_vecSortedColumns.end(), id)
                    == m_rota.m_vecSortedColumns.end())
                    m_rota.SetColumnHidden(c, true);
            }
        }
    } else {
        try {
            CreateNewSchedule(m_rota, GetDatabaseEvents());
        } catch (const _com_error& e) {
            AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        }
        SetUpNewDocumentColumns(m_rota);
    }
    RefreshGrid();
    InitHighlightGroup();
    // Attach hands over the editor and the rota, so it comes before the two lists are filled.
    m_assignmentLists.Attach(*this, m_rota);
    // Forced, since the row number is often unchanged while the names in the row have changed.
    m_assignmentLists.m_refreshNotAvailable = [this](int row) { UpdateAvailabilityLists(row, true); };
    m_assignmentLists.FillMidweekAssignmentList();
    m_assignmentLists.FillWeekendAssignmentList();
    if (m_pGrid) {
        connect(m_pGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) { m_assignmentLists.EnableAssignmentLists(current.row()); });
        connect(m_pGrid, &CGridCtrl::fixedCellClicked, this, [this](int row, int) { m_assignmentLists.EnableAssignmentLists(row); });
    }
    m_nTypesListener = AddAssignmentTypesListener([this] { OnAssignmentTypesChanged(); });
    // Cell (1, 1) is the first duty of the first row below the headings; a rota without rows or
    // duty columns has no such cell.
    if (m_pGrid && m_rota.GetRowCount() > 1 && m_rota.GetColumnCount() > 1)
        m_pGrid->SetFocusCell(1, 1);
    // Called directly, as the connection above fires only when the current cell changes.
    m_assignmentLists.EnableAssignmentLists(FocusRow());
    SetEditorTitle();
    ShowRowStatus(0);
    if (m_pGrid)
        UpdateAvailabilityLists(m_pGrid->GetFocusCell().row, true);
    if (!m_lstChangedSpecialEvents.empty())
        if (CHalvornApp* app = AfxGetHalvornApp())
            PostMessage(this, app->UWM_REFRESHED_SPECIAL_EVENTS);
    return TRUE;
}

void CCreateReportDlg::setVisible(bool visible)
{
    // The hidden editor of the other editors' duty dialogs never shows, whatever shows it.
    if (visible && m_bHidden)
        return;
    // Hiding is passed on even for the hidden editor; only showing is refused.
    CResizingDialog::setVisible(visible);
}

void CCreateReportDlg::SetEditorTitle()
{
    CString title;
    title.Format(LoadText(1074), m_strDocumentName.GetString());
    setWindowTitle(title.ToQString());
}

// --- Model to grid -------------------------------------------------------------------------------

void CCreateReportDlg::RefreshGrid()
{
    if (!m_pGrid)
        return;
    // Stays set until all cells are written, so that the cellChanged handler ignores these writes.
    m_bRefreshing = true;
    CGridModel* model = m_pGrid->GetModel();
    // Walks a copy of the merge list, because each UnMergeCells changes the original. Old merges
    // have to go first: after a row is inserted or deleted they would sit on the wrong rows.
    for (const CCellRange& range : std::vector<CCellRange>(model->GetMerges()))
        model->UnMergeCells(range.minRow, range.minCol);
    const int rows = m_rota.GetRowCount();
    const int cols = m_rota.GetColumnCount();
    model->SetRowCount(rows);
    model->SetColumnCount(cols);
    // An empty rota has no heading row to fix.
    model->SetFixedRowCount(rows > 0 ? 1 : 0);
    model->SetFixedColumnCount(0);
    for (int r = 0; r < rows; ++r) {
        // The column where the row's spanning text starts, or a negative number if the row has
        // none.
        const int merge = m_rota.GetMergeStart(r);
        for (int c = 0; c < cols; ++c) {
            const DutyRotaCell& source = m_rota.Cell(r, c);
            CGridCell cell;
            // The notes are HTML for the printed rota; the grid shows their words, not the tags.
            cell.text = m_rota.IsNotesRow(r) ? RotaGridNotesText(source.text) : source.text;
            cell.data = static_cast<LPARAM>(source.data);
            cell.state = (source.state & RotaCellReadOnly) ? GVIS_READONLY : 0;
            if (source.combo) {
                cell.kind = GridCellKind::DropDown;
                for (const CString& option : source.options)
                    cell.options.append(option.ToQString());
                // The options are suggestions: a name that is not among them can be typed as well.
                cell.optionsOnly = false;
            }
            cell.background = ColourOf(source.background, m_pGrid->palette());
            if (source.background == RotaSwapColour)
                cell.foreground = m_pGrid->palette().color(QPalette::HighlightedText);
            if (r == 0) {
                // 1 is right, 2 is centre, and anything else is left. Only the heading row takes
                // its column's alignment.
                const int alignment = m_rota.GetColumnAlignment(c);
                cell.alignment = static_cast<int>(Qt::AlignVCenter
                                                  | (alignment == 1 ? Qt::AlignRight
                                                                    : (alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft)));
            } else if (c == 0) {
                // The date of a row changes through Insert and Delete Meeting, never in place.
                cell.state |= GVIS_READONLY;
            }
            // Comes last so that it overrides the drop-down and alignment set above. The text of a
            // spanning cell is changed through commands and never in place.
            if (merge >= 0 && c == merge) {
                cell.alignment = static_cast<int>(Qt::AlignCenter);
                // The notes take as many lines as they need (the row is made that high below).
                cell.wordWrap = m_rota.IsNotesRow(r);
                cell.kind = GridCellKind::Text;
                cell.state |= GVIS_READONLY;
            }
            model->SetCell(r, c, cell);
        }
        // A span of a single column needs no merge. With 8 columns and a start at 1, columns 1 to
        // 7 become one cell.
        if (merge >= 0 && cols - merge > 1)
            model->MergeCells(CCellRange{r, merge, r, cols - 1});
    }
    for (int c = 0; c < cols; ++c) {
        const bool hidden = m_rota.IsColumnHidden(c);
        m_pGrid->setColumnHidden(c, hidden);
        // The fixed heading row is drawn by a table view of its own, which must hide the same
        // columns or the headings would no longer stand above their cells.
        if (QTableView* top = m_pGrid->GetFixedRowsView())
            top->setColumnHidden(c, hidden);
    }
    // Rows move through Insert and Delete Meeting while the grid's rows keep their heights by
    // position: every row below the headings is one line again, the notes row is fitted below.
    const int line = m_pGrid->verticalHeader()->defaultSectionSize();
    for (int r = 1; r < rows; ++r) {
        if (m_pGrid->rowHeight(r) != line)
            m_pGrid->setRowHeight(r, line);
    }
    m_bRefreshing = false;
    // Widths before height: FitNotesRow breaks the notes on the widths that StretchColumns has
    // just set.
    StretchColumns();
    FitNotesRow();
    // A command that changed the rota may have changed the focus row under the focus (its notes,
    // its kind, its lists, the meeting that is in its place): what shows the row follows.
    FollowFocusRow();
}

void CCreateReportDlg::FollowFocusRow()
{
    // Row 0 and a missing focus have nothing to follow. The list update is forced because the same
    // row number may now hold another meeting.
    const int row = FocusRow();
    if (row < 1)
        return;
    ShowRowStatus(row);
    UpdateAvailabilityLists(row, true);
    m_assignmentLists.EnableAssignmentLists(row);
}

void CCreateReportDlg::FitNotesRow()
{
    const int rows = m_rota.GetRowCount();
    // Needs a heading row and the notes row, which is the last one.
    if (!m_pGrid || !m_rota.m_bNotesRow || rows < 2)
        return;
    // As high as the notes need, broken between words on the width the cell paints them in, plus a
    // margin; the widths are the stretched ones.
    int width = 0;
    // The notes cell spans the columns, so its width is the sum of those that are visible.
    for (int c = 0; c < m_rota.GetColumnCount(); ++c)
        width += m_pGrid->isColumnHidden(c) ? 0 : m_pGrid->columnWidth(c);
    const int textMargin = m_pGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pGrid) + 1;
    width -= 2 * textMargin;
    // The width is kept to at least 100 so that a very narrow window does not ask for an enormous
    // row. The height of 10000 is just ample room; the result has the height really used.
    const QRect needed = m_pGrid->fontMetrics().boundingRect(QRect(0, 0, std::max(width, 100), 10000),
                                                             Qt::AlignCenter | Qt::TextWordWrap,
                                                             RotaGridNotesText(m_rota.GetNotesText()).ToQString());
    // Text that needs 45 pixels gets a row of 55. Empty notes get the height of the heading row,
    // which is also the least height for any text.
    const int height = m_rota.GetNotesText().IsEmpty() ? m_pGrid->rowHeight(0) : needed.height() + 10;
    m_pGrid->setRowHeight(rows - 1, std::max(height, m_pGrid->rowHeight(0)));
}

void CCreateReportDlg::StretchColumns()
{
    if (!m_pGrid || m_rota.GetColumnCount() == 0 || m_rota.GetRowCount() == 0)
        return;
    // Every heading readable; what the window has left over is shared out among the columns.
    const QFontMetrics metrics = m_pGrid->fontMetrics();
    // A width of 0 marks a hidden column and is skipped again when the widths are applied.
    std::vector<int> widths(static_cast<size_t>(m_rota.GetColumnCount()), 0);
    int total = 0;
    for (int c = 0; c < m_rota.GetColumnCount(); ++c) {
        if (m_pGrid->isColumnHidden(c))
            continue;
        int width = metrics.horizontalAdvance(m_rota.GetItemText(0, c).ToQString()) + 18;
        // The first date as every column's least width; without meeting rows row 1 is the notes
        // row, whose text spans the columns.
        if (m_rota.GetDataRowEnd() > 1)
            width = std::max(width, metrics.horizontalAdvance(m_rota.GetItemText(1, 0).ToQString()) + 18);
        // And every name the column holds (an event's text spans the row and is left out).
        for (int r = 1; r < m_rota.GetDataRowEnd(); ++r) {
            // Column 0 is exempt from this test, so a row's date counts even when the rest of the
            // row is merged.
            if (c > 0 && m_rota.IsMergedCell(r, c))
                continue;
            width = std::max(width, metrics.horizontalAdvance(m_rota.GetItemText(r, c).ToQString()) + 18);
        }
        // 64 pixels is the least width of a visible column. It also keeps a visible column from
        // being taken for a hidden one, which has 0.
        widths[static_cast<size_t>(c)] = std::max(width, 64);
        total += widths[static_cast<size_t>(c)];
    }
    const int available = m_pGrid->viewport()->width();
    if (total <= 0)
        return;
    for (int c = 0; c < m_rota.GetColumnCount(); ++c) {
        int width = widths[static_cast<size_t>(c)];
        if (width == 0)
            continue;
        // Shares the space in proportion: widths 100 and 200 in a window of 450 become 100 * 450 /
        // 300 = 150 and 300. The division rounds down, so the sum never exceeds the window. If the
        // window is narrower than the total, the columns keep their own widths.
        if (available > total)
            width = width * available / total;
        m_pGrid->setColumnWidth(c, width);
    }
}

void CCreateReportDlg::OnSize(UINT type, int cx, int cy)
{
    // The base class places the controls first, as the new column widths depend on the grid's new
    // size. The notes row follows the widths, and the report browser is placed last, over the
    // final grid.
    CResizingDialog::OnSize(type, cx, cy);
    StretchColumns();
    FitNotesRow();
    if (m_pReports)
        m_pReports->PlaceBrowserOverGrid();
}

// --- Status ----------------------------------------------------------------------------------------

void CCreateReportDlg::ShowRowStatus(int row)
{
    if (!m_pStatusBar)
        return;
    // For the headings or no row at all, both panes show their general texts.
    if (row < 1) {
        m_pStatusBar->SetPaneText(0, LoadText(124));
        m_pStatusBar->SetPaneText(3, LoadText(248));
        return;
    }
    CString description;
    switch (m_rota.GetRowKind(row)) {
    case RowWeekendMeeting:
        description = LoadText(1108);
        break;
    case RowMidweekMeeting:
        description = LoadText(1107);
        break;
    case RowOtherMeeting:
        description = LoadText(1106);
        break;
    case RowWeeklyMeeting:
        description = LoadText(111);
        break;
    case RowSpecialEvent:
        // The event's own text fills the row from column 1, so it is read from there.
        description.Format(LoadText(139), m_rota.GetItemText(row, 1).GetString());
        break;
    case RowNotes:
        description = LoadText(50);
        break;
    case RowSpecialEventMeeting: {
        // Here the row still holds duties, so the event's description is not in the cells and must
        // be looked up by date. The database is asked first, and the document's own event serves
        // if the database has none for that date.
        const auto found = m_rota.m_mapSpecialEvents.find(m_rota.GetRowDateKey(row));
        std::optional<CString> event;
        for (const RotaDatabaseEvent& db : GetDatabaseEvents()) {
            // Compares date keys, the same form that indexes m_mapSpecialEvents.
            if (DateToKey(db.date) == m_rota.GetRowDateKey(row)) {
                event = db.description;
                break;
            }
        }
        // An optional keeps "no event found" apart from "found with an empty description": an
        // empty description from the database still counts as found.
        if (!event && found != m_rota.m_mapSpecialEvents.end())
            event = found->second.m_strDescription;
        // Without a description the row is only said to hold an event.
        if (event)
            description.Format(LoadText(139), event->GetString());
        else
            description = LoadText(448);
        break;
    }
    default:
        description = LoadText(1105);
        break;
    }
    m_pStatusBar->SetPaneText(0, m_rota.GetItemText(row, 0));
    m_pStatusBar->SetPaneText(3, LoadText(248) + u": " + description);
}

// --- Keys and closing ------------------------------------------------------------------------------

void CCreateReportDlg::changeEvent(QEvent* event)
{
    CResizingDialog::changeEvent(event);
    // These events can arrive with the system switching between light and dark; the reports then
    // follow the new colours.
    if ((event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange) && m_pReports)
        m_pReports->OnColourSchemeChanged();
}

// Returning true ends the event here. Anything not handled goes on to the base class at the
// bottom.
bool CCreateReportDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pNotAvailable && watched == m_pNotAvailable->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        return true;
    // A cell automatic assignment left empty says why.
    if (m_pGrid && watched == m_pGrid->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_pGrid->indexAt(help->pos());
        // Cells without a note fall through, so they get the usual tooltip handling.
        if (index.isValid() && m_rota.IsValid(index.row(), index.column())) {
            const CString& note = m_rota.Cell(index.row(), index.column()).note;
            if (!note.IsEmpty()) {
                QToolTip::showText(help->globalPos(), note.ToQString(), m_pGrid->viewport(),
                                   m_pGrid->visualRect(index));
                return true;
            }
        }
    }
    // Paste is caught before the grid sees it, so the text goes into m_rota through OnEditPaste
    // and the grid is then rebuilt from there.
    if (watched == m_pGrid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        OnEditPaste();
        return true;
    }
    if (watched == m_pGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter and Escape never reach the grid; Escape closes the editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
        if (key == Qt::Key_Escape) {
            OnCancel();
            return true;
        }
    }
    return CResizingDialog::eventFilter(watched, event);
}

void CCreateReportDlg::OnOK()
{
    // Enter does not close the editor.
}

void CCreateReportDlg::OnCancel()
{
    // Asks only about real unsaved work. After a failed load the rota is not the user's document,
    // and the hidden editor must not open a question.
    if (!m_bLoadFailed && m_rota.IsModified() && !m_bHidden) {
        const int answer = AfxMessageBox(LoadText(4136).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            OnFileSave();
            // Still modified after Yes means that the save did not happen, for example because the
            // file prompt was cancelled. The second question asks whether to close all the same,
            // and any answer but Yes keeps the editor open.
            if (m_rota.IsModified()
                && AfxMessageBox(LoadText(54).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
        }
    }
    CResizingDialog::OnCancel();
}

LRESULT CCreateReportDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        // The numbers are kept in the application object at run time. The test against 0 stops a
        // number that is still 0 from matching WM_NULL.
        if (message == app->UWM_GET_DATE && message != 0)
            return OnGetDate(wParam, lParam);
        if (message == app->UWM_REFRESHED_SPECIAL_EVENTS && message != 0) {
            OnRefreshedSpecialEvents();
            return 0;
        }
    }
    return CResizingDialog::WindowProc(message, wParam, lParam);
}

LRESULT CCreateReportDlg::OnGetDate(WPARAM which, LPARAM date)
{
    // The caller passes the address of its own COleDateTime, so the message must be sent and not
    // posted. 0 asks for the start, 1 for the end, and any other number for the present moment.
    // gsl::narrow throws if the number does not fit an int.
    const int choice = gsl::narrow<int>(static_cast<LONGLONG>(which));
    auto* out = reinterpret_cast<COleDateTime*>(date);
    if (!out)
        return 0;
    *out = choice == 0 ? m_rota.m_dtStart : (choice == 1 ? m_rota.m_dtEnd : GetClock().Now());
    return 0;
}

void CCreateReportDlg::OnRefreshedSpecialEvents()
{
    // The merge result is read here and not passed in the message, so a message that arrives when
    // nothing changed does nothing.
    if (m_bHidden || m_lstChangedSpecialEvents.empty())
        return;
    AfxMessageBox(DescribeRefreshedEvents(LoadText(4100), m_lstChangedSpecialEvents).ToQString(),
                  MB_ICONINFORMATION | MB_OK);
}

// --- Saving ----------------------------------------------------------------------------------------

bool CCreateReportDlg::SaveReportFile(const CString& path, bool updateCalendars)
{
    // The result tells OnFileSaveAs whether it may take over the new name. The hidden editor fails
    // without a message box, so there the result is the only sign.
    CString error;
    if (SaveTmblFile(path, m_rota, error)) {
        // Only a document that was written feeds the history and the calendars.
        RunSaveUpdates(updateCalendars);
        return true;
    }
    if (!m_bHidden)
        AfxMessageBox(error.ToQString(), MB_ICONERROR);
    return false;
}

bool CCreateReportDlg::KeepUnsavedWorkAside()
{
    // Work is put aside only for a visible, modified document that loaded properly. Both paths
    // return false.
    if (m_bLoadFailed || !m_rota.IsModified() || m_bHidden)
        return false;
    KeepRotaAside();
    return false;
}

void CCreateReportDlg::KeepRotaAside()
{
    // Writes through SaveTmblFile and not SaveReportFile, so a copy put aside triggers neither
    // history nor calendar updates.
    KeepWorkAside(m_strFilePath, u"Duty Rota.TMBL",
                  [this](const CString& path, CString& error) { return SaveTmblFile(path, m_rota, error); });
}

void CCreateReportDlg::OnFileSave()
{
    // A document without a file yet has to be given a name first. OnFileSaveAs then does the
    // saving itself.
    if (m_strFilePath.IsEmpty()) {
        OnFileSaveAs();
        return;
    }
    SaveReportFile(m_strFilePath, false);
}

void CCreateReportDlg::OnFileSaveAs()
{
    // The prompt works on a copy, so cancelling leaves m_strFilePath as it was.
    CString path = m_strFilePath;
    const int answer = g_saveFileNamePrompt ? g_saveFileNamePrompt(this, path)
                                            : PromptForSaveFileName(this, 30, 31, CString(u"TMBL"), path);
    if (answer != IDOK)
        return;
    // A save that failed changes neither the document's name nor the recent files.
    if (!SaveReportFile(path, false))
        return;
    m_strFilePath = path;
    if (QWidget* owner = parentWidget())
        SendMessage(owner, RegisterWindowMessage(u"UWM_UPDATE_MOST_RECENT_LIST"), 0, reinterpret_cast<LPARAM>(&path));
    m_strDocumentName = CString(QFileInfo(path.ToQString()).fileName());
    SetEditorTitle();
    const QString text = path.ToQString();
    // Either separator may occur. For "C:\Rota\May.TMBL" the last one is at 7, so the first 8
    // characters, "C:\Rota\", are stored as the folder. Without a separator nothing is stored.
    const int slash = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        if (CHalvornApp* app = AfxGetHalvornApp())
            app->WriteProfileString(app->GetScheduleTypeSection(CString(u"Options")), u"TMBL_Path",
                                    CString(text.left(slash + 1)));
}

// --- Meetings and special events --------------------------------------------------------------------

int CCreateReportDlg::FocusRow() const { return m_pGrid ? m_pGrid->GetFocusCell().row : -1; }

QMenu* CCreateReportDlg::BuildContextMenu(int row, int col)
{
    // The caller runs the menu and deletes it afterwards. Items are greyed for the given cell,
    // whereas the commands themselves work on the focus cell, so the two must be the same cell.
    auto* menu = new QMenu(this);
    const int kind = m_rota.GetRowKind(row);
    const bool eventRow = kind == RowSpecialEvent || kind == RowSpecialEventMeeting;
    const bool notes = m_rota.IsNotesRow(row);
    const bool notesRow = m_rota.m_bNotesRow;
    auto add = [&](UINT id, const char16_t* text, bool enabled) {
        QAction* action = CreateCommandAction(CString(text), id, menu);
        action->setEnabled(enabled);
        // Leads to the same message map as the menu bar, so a command behaves alike from both
        // places.
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        menu->addAction(action);
        return action;
    };
    add(ID_INSERT_MEETING, u"Insert Meeting", true);
    add(ID_DELETE_MEETING, u"Delete Meeting", !eventRow && !notes);
    menu->addSeparator();
    if (g_specialEventPrompt)
        add(ID_SET_SPECIAL_EVENT, u"Set Special Event", !eventRow && !notes);
    add(ID_REMOVE_SPECIAL_EVENT, u"Remove Special Event", eventRow);
    menu->addSeparator();
    add(ID_SWAP_BROTHERS, u"Swap Brothers", HasSwapSelection(m_rota));
    menu->addSeparator();
    // Column 0 holds the dates and is no duty. For a duty column the item also needs at least one
    // date left to exclude.
    add(ID_EXCLUDE_MANY_DATES, u"Exclude assignment from many dates", col >= 1 && !ExcludableDates(m_rota, col).empty());
    add(ID_EXCLUDE_FROM_DATE, u"Exclude assignment from this date", CanExcludeCell(m_rota, row, col));
    add(ID_INCLUDE_FOR_DATE, u"Include assignment for this date", CanIncludeCell(m_rota, row, col));
    menu->addSeparator();
    add(ID_INSERT_NOTES, u"Insert Notes", !notesRow);
    add(ID_EDIT_NOTES, u"Edit Notes", notesRow);
    add(ID_REMOVE_NOTES, u"Remove Notes", notesRow);
    menu->addSeparator();
    add(ID_EDIT_HEADINGS, u"Edit Headings", m_rota.GetRowCount() > 0);
    menu->addSeparator();
    const bool selection = m_pGrid && m_pGrid->GetSelectedCellRange().IsValid();
    add(ID_EDIT_COPY, u"Copy\tCtrl+C", selection);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Needs text on the clipboard, and uses the same cell test as the exclude item above.
    add(ID_EDIT_PASTE, u"Paste\tCtrl+V", clipboard && !clipboard->text().isEmpty() && CanExcludeCell(m_rota, row, col));
    add(ID_EDIT_SELECT_ALL, u"Select All\tCtrl+A", true);
    // Pictures beside the items, faded where the item is unavailable.
    static constexpr struct
    {
        UINT command;
        WORD bitmap;
    } pictures[] = {
        {ID_INSERT_MEETING, 20246}, {ID_DELETE_MEETING, 20245}, {ID_SET_SPECIAL_EVENT, 20277},
        {ID_SWAP_BROTHERS, 20295},  {ID_INSERT_NOTES, 20249},   {ID_EDIT_NOTES, 20251},
        {ID_REMOVE_NOTES, 20250},   {ID_EDIT_HEADINGS, 20234},  {ID_EDIT_COPY, 20221},
        {ID_EDIT_PASTE, 20259},     {ID_EDIT_SELECT_ALL, 20271}, {ID_EXCLUDE_FROM_DATE, 20223},
        {ID_INCLUDE_FOR_DATE, 20224},
    };
    MenuBitmapCache bitmaps;
    for (const auto& picture : pictures) {
        // Looks for the item before giving it a picture, as the special event item is missing when
        // no prompt is set.
        for (const QAction* action : menu->actions()) {
            if (GetCommandId(action) == picture.command) {
                SetMenuItemBitmap(bitmaps, menu, picture.command, picture.bitmap, false, !action->isEnabled());
                break;
            }
        }
    }
    return menu;
}

void CCreateReportDlg::OnGridContextMenu(const QPoint& pos)
{
    if (!m_pGrid)
        return;
    const QModelIndex index = m_pGrid->indexAt(pos);
    // There is no context menu on the headings or outside the cells.
    if (!index.isValid() || index.row() < 1)
        return;
    // Must come before the menu: its commands ask FocusRow and FocusColumn, and without this they
    // would act on the cell that had the focus earlier.
    m_pGrid->SetFocusCell(index.row(), index.column());
    ShowRowStatus(index.row());
    QMenu* menu = BuildContextMenu(index.row(), index.column());
    const QRect cell = m_pGrid->visualRect(index);
    menu->exec(m_pGrid->viewport()->mapToGlobal(cell.topLeft() + QPoint(5, 5)));
    menu->deleteLater();
}

void CCreateReportDlg::OnInsertMeeting()
{
    CInsertMeetingDlg dialog(this);
    dialog.m_date = Today();
    // The dialog sees the live rota, while the insertion itself happens below, after OK.
    dialog.m_pGrid = &m_rota;
    const INT_PTR result = g_insertMeetingRunner ? g_insertMeetingRunner(dialog) : dialog.DoModal();
    if (result != IDOK)
        return;
    const int first = m_rota.InsertMeetings(dialog.m_date, dialog.m_bRecurrence != 0, dialog.m_excludedColumns);
    RefreshGrid();
    // The grid has the new row only after RefreshGrid, so the focus is set afterwards. A result of
    // 0 or less moves nothing.
    if (first > 0 && m_pGrid) {
        m_pGrid->EnsureVisible(first, 1);
        m_pGrid->SetFocusCell(first, 1);
    }
}

void CCreateReportDlg::OnDeleteMeeting()
{
    const int row = FocusRow();
    // Leaves out the headings above and the notes row below the meetings.
    if (row < 1 || row >= m_rota.GetDataRowEnd())
        return;
    CString question;
    question.Format(LoadText(224), m_rota.GetRowDate(row).Format(VAR_DATEVALUEONLY).GetString());
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_rota.DeleteMeeting(row);
    RefreshGrid();
}

void CCreateReportDlg::OnSetSpecialEvent()
{
    const int row = FocusRow();
    if (!g_specialEventPrompt || row < 1 || row >= m_rota.GetDataRowEnd())
        return;
    RotaDatabaseEvent event;
    // The prompt starts with the row's date and fills in the rest of the event.
    event.date = m_rota.GetRowDate(row);
    if (!g_specialEventPrompt(this, m_rota.GetRowDate(row), event))
        return;
    m_rota.SetSpecialEvent(row, MakeDocumentEvent(event), event.tmblType == 1);
    RefreshGrid();
    ShowRowStatus(row);
}

void CCreateReportDlg::OnRemoveSpecialEvent()
{
    const int row = FocusRow();
    if (row < 1 || row >= m_rota.GetDataRowEnd())
        return;
    // Read before the event is removed, since the same date is needed afterwards to delete the
    // event from the application's store.
    const COleDateTime date = m_rota.GetRowDate(row);
    m_rota.RemoveSpecialEvent(row);
    // Other schedules no longer receive it either.
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->DeleteSpecialEvent(date);
    RefreshGrid();
    ShowRowStatus(row);
}

void CCreateReportDlg::OnEditNotes()
{
    if (!m_rota.m_bNotesRow)
        return;
    CNotesDialog dialog(this);
    // The dialog gets the notes as stored, with their HTML, and not the plain words shown in the
    // grid.
    dialog.m_strNotes = m_rota.GetNotesText();
    const INT_PTR result = g_notesDialogRunner ? g_notesDialogRunner(dialog) : dialog.DoModal();
    // Notes of an older file may break their lines with bare LFs: the same notes are no change.
    if (result != IDOK || dialog.m_strNotes == WithCrLf(m_rota.GetNotesText()))
        return;
    m_rota.SetNotesText(dialog.m_strNotes);
    RefreshGrid();
}

void CCreateReportDlg::OnPublishers()
{
    if (!g_publishersDialog)
        return;
    try {
        if (!g_publishersDialog(this))
            return;
        // The name lists are reloaded first, then the cells are renewed from them, and the grid is
        // painted last. An error on the way skips the remaining steps.
        LoadRotaNameLists(m_rota);
        m_rota.RefreshAssignmentCells();
        RefreshGrid();
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
    }
}

// --- Cell commands ----------------------------------------------------------------------------------

int CCreateReportDlg::FocusColumn() const { return m_pGrid ? m_pGrid->GetFocusCell().col : -1; }

void CCreateReportDlg::OnGridClicked(int row, int col)
{
    ShowRowStatus(row);
    UpdateAvailabilityLists(row, false);
    // A plain click only updates the status and the lists; Ctrl+click also marks the cell for a
    // swap.
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
        return;
    // Headings, dates, event rows and read-only cells cannot be marked.
    if (row > 0 && col > 0 && m_rota.GetRowKind(row) != RowSpecialEvent && m_rota.IsValid(row, col)
        && !m_rota.IsReadOnly(row, col))
        ToggleSwapCell(row, col);
}

void CCreateReportDlg::ToggleSwapCell(int row, int col)
{
    // The leading :: picks the free function that works on the rota. Without it the name would
    // find this member, which takes only a row and a column.
    if (::ToggleSwapCell(m_rota, row, col))
        RefreshGrid();
}

void CCreateReportDlg::OnSwapBrothers()
{
    // Only a completed swap changes cells and needs a repaint. A refused one gets a message, and
    // no selection is silently ignored.
    switch (SwapSelection(m_rota)) {
    case SwapResult::Swapped:
        RefreshGrid();
        break;
    case SwapResult::Refused:
        AfxMessageBox(LoadText(49).ToQString(), MB_ICONERROR | MB_OK);
        break;
    case SwapResult::Nothing:
        break;
    }
}

void CCreateReportDlg::OnInsertNotes()
{
    if (m_rota.m_bNotesRow)
        return;
    m_rota.AddNotesRow(CString());
    RefreshGrid();
    if (m_pGrid) {
        // The notes row is the last of the rota, so its number is known only after it has been
        // added.
        const int row = m_rota.GetRowCount() - 1;
        m_pGrid->SetFocusCell(row, 0);
        m_pGrid->EnsureVisible(row, 0);
        ShowRowStatus(row);
    }
}

void CCreateReportDlg::OnRemoveNotes()
{
    if (AfxMessageBox(LoadText(51).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES || !m_rota.m_bNotesRow)
        return;
    m_rota.RemoveNotesRow();
    RefreshGrid();
}

void CCreateReportDlg::OnExcludeFromDate()
{
    const int row = FocusRow();
    const int col = FocusColumn();
    // The context menu greys its item by the same test. It is repeated here because a command can
    // arrive without that menu.
    if (!CanExcludeCell(m_rota, row, col))
        return;
    CString question;
    question.Format(LoadText(116), m_rota.GetItemText(0, col).GetString(),
                    m_rota.GetRowDate(row).Format(VAR_DATEVALUEONLY).GetString());
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ExcludeCellFromDate(m_rota, row, col);
    RefreshGrid();
    UpdateAvailabilityLists(row, true);
}

void CCreateReportDlg::OnIncludeForDate()
{
    const int row = FocusRow();
    const int col = FocusColumn();
    if (!CanIncludeCell(m_rota, row, col))
        return;
    try {
        IncludeCellForDate(m_rota, row, col);
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
    }
    // Runs after an error as well, so the grid shows whatever state the rota is in by then.
    RefreshGrid();
    UpdateAvailabilityLists(row, true);
}

void CCreateReportDlg::OnExcludeFromManyDates()
{
    const int col = FocusColumn();
    if (col < 1 || col >= m_rota.GetColumnCount())
        return;
    CExcludeFromDlg dialog(this);
    dialog.m_strAssignment = m_rota.GetItemText(0, col);
    dialog.m_nColumn = col;
    // Each entry pairs a date's text with its row number, and the dialog hands back the row
    // numbers that were chosen. They remain valid because the rota is not changed while the dialog
    // is open.
    for (const auto& [text, row] : ExcludableDates(m_rota, col)) {
        dialog.m_arrEntryTexts.push_back(text);
        dialog.m_arrEntryData.push_back(row);
    }
    const INT_PTR result = g_excludeDialogRunner ? g_excludeDialogRunner(dialog) : dialog.DoModal();
    // OK with nothing ticked counts as no change.
    if (result != IDOK || dialog.m_arrSelectedData.empty())
        return;
    ExcludeFromManyDates(m_rota, col, dialog.m_arrSelectedData);
    RefreshGrid();
    UpdateAvailabilityLists(FocusRow(), true);
}

void CCreateReportDlg::OnColumns()
{
    CColumnOrderDlg dialog(this);
    dialog.m_pEditorGrid = &m_rota;
    // The dialog works on copies, so Cancel leaves the rota untouched. The order list is not
    // handed in, as the dialog only gives it back.
    dialog.m_vecPrintColumns = m_rota.m_vecPrintColumns;
    dialog.m_vecSyncColumns = m_rota.m_vecSyncColumns;
    const INT_PTR result = g_columnsDialogRunner ? g_columnsDialogRunner(dialog) : dialog.DoModal();
    if (result != IDOK)
        return;
    ApplyColumnsChoice(m_rota, dialog.m_vecSortedColumns, dialog.m_vecPrintColumns, dialog.m_vecSyncColumns);
    RefreshGrid();
    // A showing preview follows the new columns at once.
    if (m_pReports && m_pReports->GetBrowser())
        m_pReports->RefreshPreview();
}

void CCreateReportDlg::OnClearAssignments()
{
    CClearAssignmentsDlg dialog(this);
    dialog.m_mapColumnHeadings = BuildColumnHeadingMap(m_rota);
    const INT_PTR result = g_clearDialogRunner ? g_clearDialogRunner(dialog) : dialog.DoModal();
    if (result != IDOK)
        return;
    // Mode 0 clears every duty column and mode 1 the ticked ones. The question that follows uses a
    // different text for each, and nothing is cleared without a Yes.
    const bool all = dialog.m_nClearMode == 0;
    if (AfxMessageBox(LoadText(all ? 283 : 266).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ClearAssignments(m_rota, all, dialog.m_arrSelectedColumns);
    RefreshGrid();
}

void CCreateReportDlg::OnEditCopy()
{
    if (m_pGrid)
        m_pGrid->OnEditCopy();
}

void CCreateReportDlg::OnEditPaste()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const int row = FocusRow();
    const int col = FocusColumn();
    // Headings and dates cannot be the starting cell of a paste.
    if (!clipboard || row < 1 || col < 1)
        return;
    // PasteCells returns how many cells it filled; at 0 the repaint is saved.
    if (PasteCells(m_rota, row, col, CString(clipboard->text())) > 0)
        RefreshGrid();
}

void CCreateReportDlg::OnSelectAll()
{
    if (m_pGrid)
        m_pGrid->selectAll();
}

void CCreateReportDlg::UpdateAvailabilityLists(int row, bool force)
{
    // Moving along a row calls this repeatedly, so a row already listed is skipped. Callers that
    // changed the rota pass force, because the row number alone does not show such a change.
    if (row == m_nListRow && !force)
        return;
    m_nListRow = row;
    if (!m_pNotAvailable)
        return;
    m_pNotAvailable->clear();
    CHalvornApp* app = AfxGetHalvornApp();
    // The list has just been cleared, so it stays empty for headings, notes or a missing tools
    // library.
    if (!app || !app->m_pToolsLibrary || row < 1 || row >= m_rota.GetDataRowEnd())
        return;
    std::vector<CString> candidates;
    // The first three entries are not taken as candidates: of five items, only those at index 3
    // and 4 are checked.
    for (size_t i = 3; i < m_rota.m_arrHighlightItems.size(); ++i)
        candidates.push_back(m_rota.m_arrHighlightItems[i]);
    try {
        const CToolsAvailabilitySource source(app->m_pToolsLibrary, app->GetActiveScheduleType(), GetAssignHistoryPath(),
                                              GetMidweekAssignmentMask(), GetWeekendAssignmentMask());
        for (const MeetingPart& entry : NotAvailableNames(m_rota, row, candidates, source)) {
            // The text says why; the name alone is what the meeting lists pick.
            auto* item = new QListWidgetItem(NotAvailableText(entry).ToQString(), m_pNotAvailable);
            item->setData(Qt::UserRole, entry.name.ToQString());
        }
    } catch (const _com_error& e) {
        // A history that cannot be read leaves the list as far as it got; the status bar says why.
        if (m_pStatusBar)
            m_pStatusBar->SetPaneText(0, e.ErrorMessage());
    }
}

void CCreateReportDlg::OnAssignmentTypesChanged()
{
    if (!AfxGetHalvornApp())
        return;
    AssignmentTypeList types;
    try {
        // The new list is built completely before the rota is touched, so an error leaves the
        // columns as they were.
        BuildAssignmentTypeList(types, TRUE, 0);
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    UpdateRotaAssignmentTypes(m_rota, types);
    RefreshGrid();
}
