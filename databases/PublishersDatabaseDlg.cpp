/*
 * Edits the publishers held by the tools library: a filtered list of names picks one,
 * LoadSelectedPublisher copies it into m_form and the controls, and ApplyChanges gathers the
 * controls into one request and stores it. BeginEditing locks the list so that no other publisher
 * is loaded over unsaved work, and EndEditing opens it again. Changes the code makes itself run
 * with m_bLoading set, which the editing handlers test; helpers restore its former value, so they
 * can call each other. After an import or the group manager has changed publishers in the library,
 * the list is filled again.
 */
#include "databases/PublishersDatabaseDlg.h"

#include "databases/core/SiblingTalks.h"
#include "databases/DatabaseFindDlg.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "databases/FieldServiceGroupManagerDlg.h"
#include "databases/PublisherImportDialogs.h"
#include "databases/PublishersImportDlg.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/DatabaseFindTemplates.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/HistoryLookupLines.h"
#include "services/Help.h"
#include "services/LabelsInfoXml.h"
#include "services/Languages.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "ui/AcceleratorTable.h"
#include "ui/CheckListHelpers.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DemoLookupDlg.h"
#include "ui/FileDialogs.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "ui/MessageRouting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// These hooks are shared by all windows of the class. An empty one means that the real dialog
// opens, a set one answers in its place. g_publisherCustomAssignments has no dialog of its own
// behind it: while it is empty the custom assignments button stays greyed.
CPublishersDatabaseDlg::FilePrompt g_publisherFilePrompt;
CPublishersDatabaseDlg::ClmOptionsPrompt g_publisherClmPrompt;
CPublishersDatabaseDlg::DateRangePrompt g_publisherDateRangePrompt;
CPublishersDatabaseDlg::FolderPrompt g_publisherFolderPrompt;
CPublishersDatabaseDlg::ChildRunner g_publisherChildRunner;
CPublishersDatabaseDlg::CustomAssignmentsDialog g_publisherCustomAssignments;

// The position of a command here picks the flag in ToggleFilter's array, so the two lists must be
// changed together.
constexpr UINT kPublisherFilterCommands[9] = {ID_FILTER_BROTHER,    ID_FILTER_SISTER,        ID_FILTER_UNBAPTISED,
                                     ID_FILTER_PUBLISHER,  ID_FILTER_PIONEER,       ID_FILTER_OTHER,
                                     ID_FILTER_NOT_APPOINTED, ID_FILTER_SERVANT,    ID_FILTER_ELDER};

// Returns a reference, so callers work with the application's own pointer and see when it changes.
// Without an application they get an empty static pointer, which outlives the call and can be
// tested like the real one.
IToolsLibraryPtr& PublishersLibrary()
{
    static IToolsLibraryPtr none;
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_pToolsLibrary : none;
}

int PublishersScheduleType()
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetActiveScheduleType() : 0;
}

INT_PTR RunPublishersChild(DarkModeTools::CDarkModeDialogEx& child)
{
    // A hook can answer for the child window without a modal loop; callers treat its result
    // exactly like that of DoModal.
    return g_publisherChildRunner ? g_publisherChildRunner(child) : child.DoModal();
}

int PromptPublisherFile(QWidget* parent, bool open, UINT titleId, UINT filterId, const CString& extension, CString& path)
{
    if (g_publisherFilePrompt)
        return g_publisherFilePrompt(parent, open, filterId, extension, path);
    return PromptForFileName(parent, open, titleId, filterId, extension, path);
}

// With an empty insert the loaded text is shown as it is, without Format, so a string that has a
// placeholder needs a non-empty insert.
void ShowPublisherMessage(UINT id, UINT type, const CString& insert = CString())
{
    CString text;
    if (insert.IsEmpty())
        text = LoadText(id);
    else
        text.Format(LoadText(id), insert.GetString());
    AfxMessageBox(text.ToQString(), type);
}

}  // namespace

// Keeps each group's id as item data, because the row of a group depends on the sorting. At least
// the empty entry is expected from FieldServiceGroupComboEntries, as the first one is used at
// once. A _com_error from the library passes through to the caller.
void FillFieldServiceGroupCombo(CComboBox& combo, bool addUnassigned)
{
    combo.ResetContent();
    std::vector<GroupComboEntry> entries = FieldServiceGroupComboEntries(PublishersLibrary(), addUnassigned);
    // The empty entry stays first whatever the sorting.
    const bool sorted = combo.IsSorted();
    combo.SetSorted(false);
    combo.AddString(entries.front().text);
    // Marks the empty entry; GroupFilterId turns the value back into the int -1.
    combo.SetItemData(0, static_cast<DWORD_PTR>(-1));
    combo.SetSorted(sorted);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // In a sorted combo the new entry can land anywhere, so its id goes to the returned index
        // and not to i. A group read as number 3 may well stand in row 1.
        const int index = combo.AddString(entries[i].text);
        combo.SetItemData(index, static_cast<DWORD_PTR>(entries[i].data));
    }
    combo.SetCurSel(0);
}

void CPublishersDatabaseDlg::SetFilePrompt(FilePrompt prompt) { g_publisherFilePrompt = std::move(prompt); }
void CPublishersDatabaseDlg::SetClmOptionsPrompt(ClmOptionsPrompt prompt) { g_publisherClmPrompt = std::move(prompt); }
void CPublishersDatabaseDlg::SetDateRangePrompt(DateRangePrompt prompt) { g_publisherDateRangePrompt = std::move(prompt); }
void CPublishersDatabaseDlg::SetFolderPrompt(FolderPrompt prompt) { g_publisherFolderPrompt = std::move(prompt); }
void CPublishersDatabaseDlg::SetChildRunner(ChildRunner runner) { g_publisherChildRunner = std::move(runner); }
void CPublishersDatabaseDlg::SetCustomAssignmentsDialog(CustomAssignmentsDialog dialog)
{
    g_publisherCustomAssignments = std::move(dialog);
}

// Rebuilding the grid wipes its ticks, so the function refuses to start during an edit and
// afterwards shows the selected publisher's assignments again from the library. ReadForm runs in
// between to take the selected name from the list. With nobody selected the new rows stay blank
// and no edit begins.
void CPublishersDatabaseDlg::OnCustomAssignments()
{
    if (m_bEditing || !g_publisherCustomAssignments || !g_publisherCustomAssignments(this))
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    WriteLabelsInfoXml(app && IsLabelsFileLanguage(app->m_nProgramLanguage));
    // The flags of the types added, renamed or deleted there.
    BuildAssignmentGrid();
    ReadForm();
    ToolsLib::PublisherPtr publisher;
    try {
        if (m_strSelected.IsEmpty() || !ToolsFindPublisher(PublishersLibrary(), m_strSelected, publisher) || !publisher)
            return;
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    // The rebuilt rows are an edit of the shown publisher, so that Apply stores them at once.
    ShowPublisherAssignments(*publisher);
    BeginEditing();
}

// --- Find: the listed publishers (in list order) with their name and notes; a match selects the
// publisher as a click in the list does.

inline constexpr int PUBLISHER_FIND_FIELD_COUNT = 2; // 0 name, 1 notes

// Lets the find dialog search the window without a copy of its data: a record number is a row of
// the name list, and the fields are fetched from the library when asked for. It refers to the
// window, so it must not outlive it.
class CPublishersFind : public IFindTarget, public IFindSource
{
public:
    explicit CPublishersFind(CPublishersDatabaseDlg& window);

    IFindSource& GetFindSource() override { return *this; }
    int GetFindSelectedRecord() const override;
    void ShowFindMatch(const FindMatch& match, CMyFindDialog* findDialog) override;

    int GetFindRecordCount() override;
    int GetFindFieldCount() const override { return PUBLISHER_FIND_FIELD_COUNT; }
    bool GetFindRecordFields(int record, std::vector<CString>& fields) override;

private:
    CPublishersDatabaseDlg& m_window;
};

CPublishersFind::CPublishersFind(CPublishersDatabaseDlg& window) : m_window(window) {}

// The current row alone is not enough, since it can exist without being selected; such a row gives
// -1, like no row.
int CPublishersFind::GetFindSelectedRecord() const
{
    const QListWidget* list = m_window.GetNameList();
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    return item && item->isSelected() ? list->row(item) : -1;
}

int CPublishersFind::GetFindRecordCount()
{
    const QListWidget* list = m_window.GetNameList();
    return list ? list->count() : 0;
}

// The fields follow the field numbers, name at 0 and notes at 1, which ShowFindMatch maps back to
// an edit. Returns false for a row outside the list, without an application, or for a name the
// library does not find.
bool CPublishersFind::GetFindRecordFields(int record, std::vector<CString>& fields)
{
    const QListWidget* list = m_window.GetNameList();
    CHalvornApp* app = AfxGetHalvornApp();
    if (!list || record < 0 || record >= list->count() || !app)
        return false;
    ToolsLib::PublisherPtr publisher;
    if (!ToolsFindPublisher(app->m_pToolsLibrary, CString(list->item(record)->text()), publisher) || !publisher)
        return false;
    fields = {publisher->GetName(), publisher->GetNotes()};
    return true;
}

// A match in the selected publisher only moves the focus and marks the text, so it also works
// during an edit. Any other match has to load its publisher first, which an edit forbids. A row
// that has left the list since the search is ignored.
void CPublishersFind::ShowFindMatch(const FindMatch& match, CMyFindDialog* findDialog)
{
    QListWidget* list = m_window.GetNameList();
    if (!list || match.m_nRecord < 0 || match.m_nRecord >= list->count())
        return;
    if (match.m_nRecord != GetFindSelectedRecord()) {
        // The list is locked while a publisher is edited: the edits are not thrown away for a match.
        if (m_window.IsEditing()) {
            QApplication::beep();
            return;
        }
        // The list may hold the row as its current one without a selection (focus gives it one):
        // then no selection change loads it, so load it here as a click would.
        const bool alreadyCurrent = list->currentRow() == match.m_nRecord;
        list->setCurrentRow(match.m_nRecord);
        list->item(match.m_nRecord)->setSelected(true);
        list->scrollToItem(list->item(match.m_nRecord));
        if (alreadyCurrent)
            m_window.LoadSelectedPublisher();
    }
    QWidget* control = m_window.GetDlgItem(match.m_nField == 1 ? IDC_PUBDB_NOTES : IDC_PUBDB_NAME);
    if (!control)
        return;
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* notes = qobject_cast<QPlainTextEdit*>(control))
        notes->selectAll();
    PositionFindDialog(findDialog, control);
}

// Binds the commands and control changes to their methods. The exclusion labels are loaded here
// because BuildAssignmentGrid, called when the window opens, already needs them for its drop-downs
// and its first texts.
CPublishersDatabaseDlg::CPublishersDatabaseDlg(QWidget* parent)
    : CResizingDialog(u"PublisherDB", PublishersDatabaseDialogTemplate(), parent)
{
    m_excludeLabels = LoadExcludeFromLabels();
    SetHelpTopic(u"hlvn-options-publishers-db.html");
    CMessageMap& map = m_messageMap;
    map.OnCommand(IDC_PUBDB_ADD, [this] { AddPublisher(); });
    map.OnCommand(IDC_PUBDB_APPLY, [this] { ApplyChanges(); });
    map.OnCommand(IDC_PUBDB_CANCEL, [this] { CancelChanges(); });
    map.OnCommand(IDC_PUBDB_DELETE, [this] { DeletePublisher(); });
    map.OnCommand(IDC_PUBDB_LOOKUP, [this] { LookupAssignmentHistory(ID_LOOKUP_CONGREGATION); });
    map.OnCommand(ID_LOOKUP_CONGREGATION, [this] { LookupAssignmentHistory(ID_LOOKUP_CONGREGATION); });
    map.OnCommand(ID_LOOKUP_FOREIGN_GROUP, [this] { LookupAssignmentHistory(ID_LOOKUP_FOREIGN_GROUP); });
    map.OnCommand(IDC_PUBDB_MANAGE, [this] { ManageFieldServiceGroups(); });
    // Bound only when the hook is set already, so SetCustomAssignmentsDialog has to be called
    // before the window is constructed.
    if (g_publisherCustomAssignments)
        map.OnCommand(IDC_PUBDB_CUSTOM, [this] { OnCustomAssignments(); });
    map.OnCommand(IDC_PUBDB_DATE_RANGE, [this] { OnDateRange(); });
    map.OnCommand(IDC_PUBDB_CLEAR_FILTER, [this] { ClearFilter(); });
    // ToggleFilter ignores a command that is not in kPublisherFilterCommands, so an unrelated id
    // inside this range would do nothing.
    map.OnCommandRange(ID_FILTER_SERVANT - 3, ID_FILTER_OTHER, [this](UINT id) { ToggleFilter(id); });
    map.OnCommand(ID_FILTER_BROTHER, [this] { ToggleFilter(ID_FILTER_BROTHER); });
    map.OnCommand(ID_FILTER_SISTER, [this] { ToggleFilter(ID_FILTER_SISTER); });
    map.OnCommand(ID_PUBDB_EXPORT_PUBLISHERS, [this] { ExportPublishers(); });
    map.OnCommand(ID_PUBDB_IMPORT_PUBLISHERS, [this] { ImportPublishers(); });
    map.OnUpdateCommandUI(ID_PUBDB_IMPORT_PUBLISHERS, [](CCmdUI* ui) { ui->Enable(IsSiblingDatabaseAvailable()); });
    map.OnCommand(ID_PUBDB_IMPORT_HISTORY, [this] { ImportGenericHistory(); });
    map.OnCommand(ID_PUBDB_IMPORT_CLM, [this] { ImportFromCLMExplorer(); });
    map.OnCommand(ID_PUBDB_EMPTY_CSV, [this] { CreateEmptyHistoryFile(); });
    map.OnCommand(ID_PUBDB_IMPORT_LEGACY, [this] { ImportLegacyPublisherFiles(); });
    // Without the tools program the imports cannot run (their tool tip says why).
    map.OnUpdateCommandUI(ID_PUBDB_IMPORT_HISTORY, [](CCmdUI* ui) { ui->Enable(IsToolsProgramInstalled()); });
    map.OnUpdateCommandUI(ID_PUBDB_IMPORT_CLM, [](CCmdUI* ui) { ui->Enable(IsToolsProgramInstalled()); });
    map.OnCommand(ID_PUBDB_HELP, [this] { OnHelp(); });
    // m_pFindOwner is created in OnInitDialog, hence the tests for null in the find handlers.
    map.OnCommand(ID_DBFIND_FIND, [this] { if (m_pFindOwner) m_pFindOwner->OnFind(); });
    map.OnCommand(ID_DBFIND_NEXT, [this] { if (m_pFindOwner) m_pFindOwner->OnFindNext(); });
    map.OnUpdateCommandUI(ID_DBFIND_FIND, [this](CCmdUI* ui) { ui->Enable(m_pFindOwner && !m_pFindOwner->GetFindDialog()); });
    map.OnUpdateCommandUI(ID_DBFIND_NEXT, [this](CCmdUI* ui) { ui->Enable(m_pFindOwner && m_pFindOwner->HasRequest()); });
    map.OnCommand(ID_PUBDB_REPORT_VIEWER, [this] {
        CDatabaseReportViewerDlg viewer(this);
        viewer.m_nReportKind = PublisherDB;
        RunPublishersChild(viewer);
    });
    // Editing triggers.
    for (int id : {IDC_PUBDB_CONGREGATION, IDC_PUBDB_FOREIGN_GROUP, IDC_PUBDB_MIDWEEK, IDC_PUBDB_WEEKEND,
                   IDC_PUBDB_OVERSEER, IDC_PUBDB_ASSISTANT})
        map.OnCommand(static_cast<UINT>(id), [this] { if (!m_bLoading) BeginEditing(); });
    map.OnControl(CBN_SELCHANGE, IDC_PUBDB_SERVING, [this] { if (!m_bLoading) BeginEditing(); });
    for (int id : {IDC_PUBDB_GENDER, IDC_PUBDB_APPOINTED})
        map.OnControl(CBN_SELCHANGE, static_cast<UINT>(id), [this] {
            if (m_bLoading)
                return;
            // The combo has changed but m_form still holds the old values; true makes the method
            // read the form first, so that the role boxes follow the new gender or appointment.
            UpdateGroupRoleControls(true);
            BeginEditing();
        });
    for (int id : {IDC_PUBDB_NAME, IDC_PUBDB_NOTES})
        map.OnControl(EN_CHANGE, static_cast<UINT>(id), [this] { if (!m_bLoading) BeginEditing(); });
    map.OnControl(CLBN_CHKCHANGE, IDC_PUBDB_DATES, [this] { if (!m_bLoading) BeginEditing(); });
    // The list side.
    // No name is chosen afterwards, and the controls stay as they were: an empty list must not
    // grey Display itself, or the user could not choose another audience.
    map.OnControl(CBN_SELCHANGE, IDC_PUBDB_DISPLAY, [this] {
        ReadForm();
        FillPublisherList();
    });
    map.OnControl(CBN_SELCHANGE, IDC_PUBDB_GROUP_FILTER, [this] {
        ReadForm();
        FillPublisherList();
        SelectFirstOrUpdate();
    });
    map.OnControl(EN_CHANGE, IDC_PUBDB_SEARCH, [this] {
        if (m_bLoading)
            return;
        ReadForm();
        FillPublisherList();
        SelectFirstOrUpdate();
    });
    map.OnControl(LBN_SELCHANGE, IDC_PUBDB_LIST, [this] {
        if (!m_bLoading)
            OnListSelectionChanged();
    });
}

CPublishersDatabaseDlg::~CPublishersDatabaseDlg()
{
    // The find owner and its dialog go before the records they search.
    delete m_pFindOwner;
}

// The window looks its grid and combos up as CGridCtrl and CComboBox, so those classes have to be
// created here. The sort style of the template is passed on by hand, as the combo is not made by
// the base class.
QWidget* CPublishersDatabaseDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_PUBDB_GRID) {
        auto* grid = new CGridCtrl(parent);
        return grid;
    }
    if (control.kind == DlgCtrl::ComboBox) {
        auto* combo = new CComboBox(parent);
        combo->SetSorted((control.style & DlgStyle::Sort) != 0);
        return combo;
    }
    return CResizingDialog::CreateControl(control, parent);
}

CGridCtrl* CPublishersDatabaseDlg::GetGrid() const { return GetDlgItemAs<CGridCtrl>(IDC_PUBDB_GRID); }
QListWidget* CPublishersDatabaseDlg::GetNameList() const { return GetDlgItemAs<QListWidget>(IDC_PUBDB_LIST); }

// findChildren also returns submenus, so the items under Import are found as well. Gives null
// before SetMenu was called or when no item has the command.
QAction* CPublishersDatabaseDlg::FindMenuAction(UINT command) const
{
    if (!GetMenu())
        return nullptr;
    for (QMenu* menu : GetMenu()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (GetCommandId(action) == command)
                return action;
        }
    }
    return nullptr;
}

// Needs the buttons to exist, since the filter and lookup menus are attached to them. It must run
// before ToggleFilter or ClearFilter, which go through m_pFilterMenu without a test.
void CPublishersDatabaseDlg::BuildMenus()
{
    auto* bar = new QMenuBar(this);
    QMenu* database = bar->addMenu(QStringLiteral("&Database"));
    QAction* importPublishers = CreateCommandAction(CString(u"Import Publishers"), ID_PUBDB_IMPORT_PUBLISHERS, database);
    database->addAction(importPublishers);
    if (!IsSiblingDatabaseAvailable()) {
        importPublishers->setEnabled(false);
        importPublishers->setToolTip(LoadText(9890).ToQString());
        // QMenu does not show the tool tips of its actions unless this is switched on, and the
        // reason for the greyed item would stay unseen.
        database->setToolTipsVisible(true);
    }
    database->addAction(CreateCommandAction(CString(u"Export Publishers"), ID_PUBDB_EXPORT_PUBLISHERS, database));
    database->addSeparator();
    QMenu* import = database->addMenu(QStringLiteral("Import"));
    QAction* history = CreateCommandAction(CString(u"Assignment History"), ID_PUBDB_IMPORT_HISTORY, import);
    import->addAction(history);
    import->addSeparator();
    QAction* clm = CreateCommandAction(CString(u"CLM Explorer"), ID_PUBDB_IMPORT_CLM, import);
    import->addAction(clm);
    import->addSeparator();
    import->addAction(CreateCommandAction(CString(u"Publisher Files of an Older Release..."), ID_PUBDB_IMPORT_LEGACY, import));
    // Without the tools program the imports cannot run: say why instead of failing on use.
    if (!IsToolsProgramInstalled()) {
        CString tip;
        tip.Format(LoadText(46892), GetToolsProgramPath().GetString());
        for (QAction* action : {history, clm}) {
            action->setEnabled(false);
            action->setToolTip(tip.ToQString());
        }
        import->setToolTipsVisible(true);
    }
    QMenu* search = bar->addMenu(QStringLiteral("&Search"));
    search->addAction(CreateCommandAction(CString(u"Find...\tCtrl+F"), ID_DBFIND_FIND, search));
    search->addAction(CreateCommandAction(CString(u"Find Next\tF3"), ID_DBFIND_NEXT, search));
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(CreateCommandAction(CString(u"Report Viewer"), ID_PUBDB_REPORT_VIEWER, view));
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(CreateCommandAction(CString(u"Help\tF1"), ID_PUBDB_HELP, help));
    SetMenu(bar);
    SetMenuItemBitmap(m_menuBitmaps, database, ID_PUBDB_IMPORT_PUBLISHERS, 20240, false, false);
    SetMenuItemBitmap(m_menuBitmaps, database, ID_PUBDB_EXPORT_PUBLISHERS, 20229, false, false);
    SetMenuItemBitmap(m_menuBitmaps, import, ID_PUBDB_IMPORT_CLM, 20218, false, false);
    SetMenuItemBitmap(m_menuBitmaps, view, ID_PUBDB_REPORT_VIEWER, 20267, false, false);
    SetMenuItemBitmap(m_menuBitmaps, help, ID_PUBDB_HELP, 20235, false, false);

    // The button menus: a holder whose first item is the drop-down.
    const auto buttonMenu = [this](std::unique_ptr<QMenu>& holder, const std::vector<std::pair<UINT, const char16_t*>>& items,
                                   bool checkable) {
        // The holder owns the drop-down. ToggleFilter and ClearFilter reach the items through the
        // holder's first action, so the drop-down has to stay its first entry. In the item list an
        // id of 0 makes a separator.
        holder = std::make_unique<QMenu>();
        QMenu* drop = holder->addMenu(QStringLiteral("menu"));
        for (const auto& [id, text] : items) {
            if (id == 0) {
                drop->addSeparator();
                continue;
            }
            QAction* action = CreateCommandAction(CString(text), id, drop);
            action->setCheckable(checkable);
            drop->addAction(action);
        }
        // These menus hang on buttons and not on the menu bar, so a choice is handed to OnCommand,
        // which leads it to the handlers bound in the constructor.
        connect(drop, &QMenu::triggered, this, [this](QAction* action) { OnCommand(GetCommandId(action)); });
    };
    buttonMenu(m_pFilterMenu,
               {{ID_FILTER_BROTHER, u"Brother"}, {ID_FILTER_SISTER, u"Sister"}, {0, nullptr},
                {ID_FILTER_UNBAPTISED, u"Unbaptised publisher"}, {ID_FILTER_PUBLISHER, u"Publisher"},
                {ID_FILTER_PIONEER, u"Regular pioneer"}, {ID_FILTER_OTHER, u"Other"}, {0, nullptr},
                {ID_FILTER_NOT_APPOINTED, u"Not appointed"}, {ID_FILTER_SERVANT, u"Ministerial servant"},
                {ID_FILTER_ELDER, u"Elder"}},
               true);
    buttonMenu(m_pLookupMenu, {{ID_LOOKUP_CONGREGATION, u"Congregation"}, {ID_LOOKUP_FOREIGN_GROUP, u"Foreign-Language Group"}},
               false);
    if (auto* filter = GetDlgItemAs<QPushButton>(IDC_PUBDB_FILTER))
        SetupMenuButton(*filter, *m_pFilterMenu, false, false);
    if (auto* lookup = GetDlgItemAs<QPushButton>(IDC_PUBDB_LOOKUP))
        SetupMenuButton(*lookup, *m_pLookupMenu, false, false, true);
    if (auto* clear = GetDlgItemAs<QPushButton>(IDC_PUBDB_CLEAR_FILTER)) {
        clear->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(IsDarkModeObject() ? 25039 : 25004))));
        // If the picture cannot be loaded the icon is null, and a multiplication sign takes its
        // place so that the button is not blank.
        if (clear->icon().isNull())
            clear->setText(QStringLiteral("\u00D7"));
    }
    if (auto* custom = GetDlgItemAs<QPushButton>(IDC_PUBDB_CUSTOM)) {
        custom->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(25007))));
        custom->setEnabled(static_cast<bool>(g_publisherCustomAssignments));
    }
}

// The position of a string is the value kept in the form, so the order must not change and these
// combos must not be sorted. In the gender combo, for example, index 1 is what
// UpdateGroupRoleControls takes for a sister. ShowForm clamps to the same sizes: two, four and
// three entries.
void CPublishersDatabaseDlg::FillFixedCombos()
{
    const auto fill = [this](int id, std::initializer_list<UINT> strings) {
        auto* combo = GetDlgItemAs<CComboBox>(id);
        combo->ResetContent();
        for (UINT s : strings)
            combo->AddString(LoadText(s));
    };
    fill(IDC_PUBDB_GENDER, {46903, 46904});
    fill(IDC_PUBDB_SERVING, {46905, 46906, 46907, 46908});
    fill(IDC_PUBDB_APPOINTED, {46909, 46910, 46911});
    fill(IDC_PUBDB_DISPLAY, {46900, 46901, 46902});
    GetDlgItemAs<CComboBox>(IDC_PUBDB_DISPLAY)->SetCurSel(0);
}

// Lists the dates that can be marked, counted from today, each with its key as item data. A tick
// means available, so every date starts ticked and LoadSelectedPublisher unticks the exceptions.
// m_dateKeys stays behind as the span of dates that loading and Apply deal with.
void CPublishersDatabaseDlg::FillAvailabilityDates()
{
    auto* list = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_PUBDB_DATES);
    const QSignalBlocker block(list);
    const bool loading = std::exchange(m_bLoading, true);
    list->ResetContent();
    m_dateKeys = AvailabilityDateKeys(COleDateTime::GetCurrentTime());
    const CString format = AvailabilityDateFormat();
    for (int key : m_dateKeys) {
        const int index = list->AddString(FormatDateForLanguage(KeyToDate(key), format));
        list->SetItemData(index, static_cast<DWORD_PTR>(key));
        list->SetCheck(index, 1);
    }
    m_bLoading = loading;
}

// Fills the controls before anything is loaded into them: the combos, menus, grid rows and dates
// must exist when ShowForm and FillPublisherList run. m_bLoading covers the set-up, or the first
// texts and ticks would count as edits.
BOOL CPublishersDatabaseDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    m_bLoading = true;
    FillFixedCombos();
    BuildMenus();
    if (CGridCtrl* grid = GetGrid()) {
        grid->GetModel()->SetImageList(LoadCheckBoxImageList(IsDarkModeObject()));
        connect(grid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnGridClicked(index.row(), index.column()); });
        connect(grid, &CGridCtrl::endLabelEdit, this, [this](int, int col, const QString&, uint) {
            // Column 1 is the one with a value to choose in place; the ticks of column 0 arrive
            // through OnGridClicked.
            if (col == 1 && !m_bLoading)
                BeginEditing();
        });
    }
    BuildAssignmentGrid();
    FillAvailabilityDates();
    if (auto* groups = GetDlgItemAs<CComboBox>(IDC_PUBDB_GROUP_FILTER)) {
        try {
            FillFieldServiceGroupCombo(*groups, true);
        } catch (const _com_error& e) {
            AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        }
    }
    GetNameList()->installEventFilter(this);
    // The box narrows when its scroll bar appears, after the window's own resize.
    if (CGridCtrl* grid = GetGrid())
        grid->viewport()->installEventFilter(this);
    // Ctrl+E anywhere in the window, also in a text box that would take it as "end of line".
    auto* keys = new CAcceleratorTable(this, [this](UINT) { CreateEmptyHistoryFile(); });
    keys->Add("Ctrl+E", 0);
    // The find owner works on this object, so it has to be created first.
    m_pFind = std::make_unique<CPublishersFind>(*this);
    m_pFindOwner = new CDatabaseFindOwner(this, *m_pFind);
    m_bLoading = false;
    ShowForm();
    FillPublisherList();
    UpdateControlStates();
    // Last, because it greys Delete and Lookup when nobody is selected, which is the state the
    // window opens in.
    EndEditing();
    return TRUE;
}

// Makes one row for each assignment below a heading row and records its key in m_rowKeys. Column 0
// holds the label with a box, image 1 for empty and 2 for ticked; column 1 holds the exclusion.
// The rows come out blank, so a caller with a publisher on show has to call
// ShowPublisherAssignments afterwards. Without an application only the heading is left.
void CPublishersDatabaseDlg::BuildAssignmentGrid()
{
    CGridCtrl* grid = GetGrid();
    if (!grid)
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    std::vector<AssignmentRow> rows;
    if (app)
        rows = BuildAssignmentRows(*app);
    m_rowKeys.clear();
    CGridModel* model = grid->GetModel();
    const bool loading = std::exchange(m_bLoading, true);
    // Emptying the grid first drops the texts, images and item data of the former rows.
    model->SetRowCount(0);
    model->SetColumnCount(2);
    model->SetFixedRowCount(1);
    model->SetRowCount(static_cast<int>(rows.size()) + 1);
    model->SetItemText(0, 0, LoadText(46913));
    model->SetItemText(0, 1, LoadText(46914));
    QStringList options;
    for (int i = 0; i < m_excludeLabels.GetSize(); ++i)
        options << m_excludeLabels[i].ToQString();
    const int height = grid->verticalHeader()->defaultSectionSize() + 3;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        m_rowKeys.push_back(rows[i].key);
        model->SetItemText(row, 0, rows[i].label);
        model->SetItemImage(row, 0, 1);
        // Holds the index into m_rowKeys, which sorting does not change. The third assignment has
        // index 2 and starts in row 3; if sorting puts it in row 1, its data still leads to
        // m_rowKeys[2].
        model->SetItemData(row, 0, static_cast<LPARAM>(i));
        model->SetItemState(row, 0, GVIS_READONLY);
        model->SetCellKind(row, 1, GridCellKind::DropDown);
        model->SetItemOptions(row, 1, options, true);
        model->SetItemText(row, 1, m_excludeLabels.GetSize() > 0 ? m_excludeLabels[0] : CString());
        grid->SetRowHeight(row, height);
    }
    StretchGridColumns();
    grid->clearSelection();
    // Rows keep their item data: a row's key is always found through it.
    model->SortCells(0, true, [](const CGridCell& a, const CGridCell& b) { return a.text.Collate(b.text); });
    m_bLoading = loading;
}

// Shares the visible width 65 to 35. The second column gets the remainder and not its own
// percentage, so rounding leaves no gap: at a width of 101 the columns are 65 and 36. It has to
// run again whenever the viewport changes size.
void CPublishersDatabaseDlg::StretchGridColumns()
{
    CGridCtrl* grid = GetGrid();
    if (!grid)
        return;
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int width = grid->viewport()->width();
    grid->SetColumnWidth(0, width * 65 / 100);
    grid->SetColumnWidth(1, width - width * 65 / 100);
}

void CPublishersDatabaseDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    StretchGridColumns();
}

// Flips the box of an assignment between image 1 and image 2; Apply later reads the images. Clicks
// on the heading row, on column 1 or in a disabled grid do nothing.
void CPublishersDatabaseDlg::OnGridClicked(int row, int col)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || !grid->isEnabled() || col != 0 || row < 1 || row >= grid->GetRowCount())
        return;
    CGridModel* model = grid->GetModel();
    model->SetItemImage(row, 0, model->GetItemImage(row, 0) == 1 ? 2 : 1);
    BeginEditing();
}

CString CPublishersDatabaseDlg::SelectedListName() const
{
    const QListWidgetItem* item = GetNameList()->currentItem();
    return item && item->isSelected() ? CString(item->text()) : CString();
}

CStringArray CPublishersDatabaseDlg::ListedNames() const
{
    CStringArray names;
    const QListWidget* list = GetNameList();
    for (int i = 0; i < list->count(); ++i)
        names.Add(CString(list->item(i)->text()));
    return names;
}

// Returns the group id stored with the chosen entry: -1 for the empty entry, and 0 when the combo
// is missing or has no selection.
int CPublishersDatabaseDlg::GroupFilterId() const
{
    const auto* combo = GetDlgItemAs<CComboBox>(IDC_PUBDB_GROUP_FILTER);
    const int sel = combo ? combo->GetCurSel() : -1;
    return sel < 0 ? 0 : static_cast<int>(static_cast<intptr_t>(combo->GetItemData(sel)));
}

// Looks the id up in the filter combo, the one place where the window keeps group names. An id
// that is not listed there, or a combo that could not be filled, gives an empty name.
CString CPublishersDatabaseDlg::GroupNameOf(int id) const
{
    const auto* combo = GetDlgItemAs<CComboBox>(IDC_PUBDB_GROUP_FILTER);
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        if (static_cast<int>(static_cast<intptr_t>(combo->GetItemData(i))) == id)
            return combo->GetLBText(i);
    }
    return CString();
}

// Asks the library for the names that fit the audience, the search text and the group, then puts
// each publisher through m_filter. The list ends with nobody selected and m_bLoading keeps the
// handlers quiet, so the caller decides what to select and updates the controls. It reads the
// filter controls itself, so they must be set before the call.
void CPublishersDatabaseDlg::FillPublisherList()
{
    QListWidget* list = GetNameList();
    const bool loading = std::exchange(m_bLoading, true);
    list->clear();
    const auto* display = GetDlgItemAs<CComboBox>(IDC_PUBDB_DISPLAY);
    const int audience = std::max(0, display->GetCurSel());
    const CString search = GetDlgItemText(IDC_PUBDB_SEARCH);
    try {
        IToolsLibraryPtr& library = PublishersLibrary();
        // Brings the library up to date before the names are read, so that a publisher file
        // rewritten by an import shows up here.
        ToolsRefreshPublishers(library);
        CStringArray names;
        ToolsGetPublisherNames(library, names, 0, audience, search, GroupFilterId());
        QStringList passing;
        for (int i = 0; i < names.GetSize(); ++i) {
            ToolsLib::PublisherPtr publisher;
            if (!ToolsFindPublisher(library, names[i], publisher) || !publisher)
                continue;
            if (m_filter.Passes(publisher->GetGender(), publisher->GetServingAs(), publisher->GetAppointment()))
                passing << names[i].ToQString();
        }
        // Added in one step at the end: if a call above throws, the list is empty and not half
        // filled.
        list->addItems(passing);
    } catch (const _com_error&) {
        // Said once per window: the list refills on every keystroke of the search.
        if (!m_bReadFailureShown) {
            m_bReadFailureShown = true;
            CString text;
            text.Format(LoadText(46896), ToolsLibraryFailureText(PublishersLibrary()).GetString());
            AfxMessageBox(text.ToQString(), MB_ICONERROR);
        }
    }
    list->setCurrentRow(-1);
    m_bLoading = loading;
}

// Moves the selection without loading anything, because m_bLoading silences the list's handler; a
// caller that wants the publisher shown calls LoadSelectedPublisher afterwards. The selection is
// dropped first, so a name that is not listed leaves nobody selected.
void CPublishersDatabaseDlg::SelectListName(const CString& name)
{
    QListWidget* list = GetNameList();
    const bool loading = std::exchange(m_bLoading, true);
    list->setCurrentRow(-1);
    for (int i = 0; i < list->count(); ++i) {
        if (CString(list->item(i)->text()) == name) {
            list->setCurrentRow(i);
            list->item(i)->setSelected(true);
            list->scrollToItem(list->item(i));
            break;
        }
    }
    m_bLoading = loading;
}

// Follows a change of the search or a filter: the first name that is left gets loaded. With an
// empty list the details are greyed but keep the texts shown last.
void CPublishersDatabaseDlg::SelectFirstOrUpdate()
{
    QListWidget* list = GetNameList();
    if (list->count() == 0) {
        UpdateControlStates();
        return;
    }
    SelectListName(CString(list->item(0)->text()));
    LoadSelectedPublisher();
}

void CPublishersDatabaseDlg::OnListSelectionChanged()
{
    LoadSelectedPublisher();
}

// Copies the simple controls into m_form and the selected name into m_strSelected. A combo without
// a selection gives -1, which is stored as 0. The field service group has no control to read, so
// m_form.fieldServiceGroup keeps the value it was loaded with.
void CPublishersDatabaseDlg::ReadForm()
{
    m_form.name = GetDlgItemText(IDC_PUBDB_NAME);
    m_form.notes = GetDlgItemText(IDC_PUBDB_NOTES);
    m_form.gender = std::max(0, GetDlgItemAs<CComboBox>(IDC_PUBDB_GENDER)->GetCurSel());
    m_form.servingAs = std::max(0, GetDlgItemAs<CComboBox>(IDC_PUBDB_SERVING)->GetCurSel());
    m_form.appointedAs = std::max(0, GetDlgItemAs<CComboBox>(IDC_PUBDB_APPOINTED)->GetCurSel());
    m_form.congregation = IsDlgButtonChecked(IDC_PUBDB_CONGREGATION) != 0;
    m_form.foreignGroup = IsDlgButtonChecked(IDC_PUBDB_FOREIGN_GROUP) != 0;
    m_form.groupOverseer = IsDlgButtonChecked(IDC_PUBDB_OVERSEER) != 0;
    m_form.groupAssistant = IsDlgButtonChecked(IDC_PUBDB_ASSISTANT) != 0;
    m_form.midweek = IsDlgButtonChecked(IDC_PUBDB_MIDWEEK) != 0;
    m_form.weekend = IsDlgButtonChecked(IDC_PUBDB_WEEKEND) != 0;
    m_strSelected = SelectedListName();
    // The grid and the date list are read where they are stored (Apply).
}

// Writes m_form to the controls with the editing handlers silenced. The clamps keep an unexpected
// value from leaving a combo blank: an appointment of 7 shows entry 2. If m_strSelected is set,
// its row is selected again, which is how a new or renamed publisher becomes the selected one
// after Apply.
void CPublishersDatabaseDlg::ShowForm()
{
    const bool loading = std::exchange(m_bLoading, true);
    SetDlgItemText(IDC_PUBDB_NAME, m_form.name);
    if (auto* notes = GetDlgItemAs<QPlainTextEdit>(IDC_PUBDB_NOTES))
        notes->setPlainText(m_form.notes.ToQString());
    else
        SetDlgItemText(IDC_PUBDB_NOTES, m_form.notes);
    GetDlgItemAs<CComboBox>(IDC_PUBDB_GENDER)->SetCurSel(std::clamp(m_form.gender, 0, 1));
    GetDlgItemAs<CComboBox>(IDC_PUBDB_SERVING)->SetCurSel(std::clamp(m_form.servingAs, 0, 3));
    GetDlgItemAs<CComboBox>(IDC_PUBDB_APPOINTED)->SetCurSel(std::clamp(m_form.appointedAs, 0, 2));
    CheckDlgButton(IDC_PUBDB_CONGREGATION, m_form.congregation ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PUBDB_FOREIGN_GROUP, m_form.foreignGroup ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PUBDB_OVERSEER, m_form.groupOverseer ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PUBDB_ASSISTANT, m_form.groupAssistant ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PUBDB_MIDWEEK, m_form.midweek ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PUBDB_WEEKEND, m_form.weekend ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_PUBDB_GROUP_NAME, m_strGroupName);
    if (!m_strSelected.IsEmpty())
        SelectListName(m_strSelected);
    m_bLoading = loading;
}

// ReadForm serves only to fetch the selected name; its other values are replaced by those from the
// library. The grid and the dates are filled here, as ShowForm does not cover them. When nobody is
// selected or the name is not found, the controls are updated and the old texts stay.
void CPublishersDatabaseDlg::LoadSelectedPublisher()
{
    ReadForm();
    if (m_strSelected.IsEmpty()) {
        UpdateControlStates();
        return;
    }
    ToolsLib::PublisherPtr publisher;
    try {
        if (!ToolsFindPublisher(PublishersLibrary(), m_strSelected, publisher) || !publisher) {
            UpdateControlStates();
            return;
        }
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    // The front and back of m_dateKeys are taken as the lowest and highest key, so the list must
    // be in ascending order. Without dates both are 0.
    const int first = m_dateKeys.empty() ? 0 : m_dateKeys.front();
    const int last = m_dateKeys.empty() ? 0 : m_dateKeys.back();
    ReadPublisherForm(*publisher, {}, PublishersScheduleType(), first, last, m_form);
    m_strGroupName = GroupNameOf(m_form.fieldServiceGroup);
    const bool loading = std::exchange(m_bLoading, true);
    auto* dates = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_PUBDB_DATES);
    for (int i = 0; i < dates->GetCount(); ++i)
        dates->SetCheck(i, m_form.unavailable.count(static_cast<int>(dates->GetItemData(i))) ? 0 : 1);
    ShowPublisherAssignments(*publisher);
    m_bLoading = loading;
    ShowForm();
    // After ReadPublisherForm, because the role boxes are enabled by the gender and appointment
    // now in m_form.
    UpdateControlStates();
}

// Sets the box and the exclusion of each row for one publisher. Sorting has moved the rows, so a
// row is matched to its assignment through the item data and not by its number. It touches only
// the grid and starts no edit.
void CPublishersDatabaseDlg::ShowPublisherAssignments(const ToolsLib::Publisher& publisher)
{
    CGridCtrl* grid = GetGrid();
    CGridModel* model = grid->GetModel();
    const int scheduleType = PublishersScheduleType();
    const bool loading = std::exchange(m_bLoading, true);
    for (int row = 1; row < model->GetRowCount(); ++row) {
        const auto index = static_cast<std::size_t>(model->GetItemData(row, 0));
        if (index >= m_rowKeys.size())
            continue;
        const AssignmentKey& key = m_rowKeys[index];
        model->SetItemImage(row, 0, publisher.HasAssignment(key.flag, key.custom) ? 2 : 1);
        const int code = publisher.GetAssignmentExclusion(key.flag, key.custom, scheduleType);
        // Exclusions are stored as codes while the labels are numbered by position, so the code is
        // converted before a label is picked.
        model->SetItemText(row, 1, m_excludeLabels[ExcludeFromIndex(code)]);
    }
    m_bLoading = loading;
}

void CPublishersDatabaseDlg::EnableDetailControls(bool enable)
{
    for (int id : {IDC_PUBDB_DELETE, IDC_PUBDB_NAME, IDC_PUBDB_GENDER, IDC_PUBDB_SERVING, IDC_PUBDB_APPOINTED,
                   IDC_PUBDB_NOTES, IDC_PUBDB_GRID, IDC_PUBDB_MIDWEEK, IDC_PUBDB_WEEKEND, IDC_PUBDB_DATES,
                   IDC_PUBDB_DATE_RANGE, IDC_PUBDB_CONGREGATION, IDC_PUBDB_FOREIGN_GROUP, IDC_PUBDB_LOOKUP}) {
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(enable);
    }
}

void CPublishersDatabaseDlg::UpdateDisplayCombo()
{
    // With nobody to show Display greys, unless it chose the audience that shows nobody: the user
    // must be able to go back to everyone, whatever emptied the list last (a search, a filter).
    auto* display = GetDlgItemAs<CComboBox>(IDC_PUBDB_DISPLAY);
    // With an empty list, entry 0 greys the combo, while entry 2 leaves it usable.
    display->setEnabled(GetNameList()->count() > 0 || display->GetCurSel() > 0);
}

// Sets the controls for a window without unsaved changes: details are open when somebody is
// selected or being added, and Apply and Cancel are greyed. It does not unlock the list or take
// the star from the title; EndEditing does that.
void CPublishersDatabaseDlg::UpdateControlStates()
{
    UpdateDisplayCombo();
    const bool enabled = !SelectedListName().IsEmpty() || m_bAdding;
    EnableDetailControls(enabled);
    if (enabled) {
        UpdateGroupRoleControls(false);
    } else {
        for (int id : {IDC_PUBDB_OVERSEER, IDC_PUBDB_ASSISTANT})
            GetDlgItem(id)->setEnabled(false);
    }
    GetDlgItem(IDC_PUBDB_APPLY)->setEnabled(false);
    GetDlgItem(IDC_PUBDB_CANCEL)->setEnabled(false);
    m_bEditing = false;
}

// A sister can have no appointment or group role here. A brother can always be the assistant, but
// the overseer box needs appointment 1 or 2: with gender 0 and appointment 0 only Assistant and
// Appointed are open. Pass true when a combo has just changed, and false when m_form is already
// current.
void CPublishersDatabaseDlg::UpdateGroupRoleControls(bool readForm)
{
    if (readForm)
        ReadForm();
    const bool sister = m_form.gender == 1;
    GetDlgItem(IDC_PUBDB_OVERSEER)->setEnabled(!sister && (m_form.appointedAs == 1 || m_form.appointedAs == 2));
    GetDlgItem(IDC_PUBDB_ASSISTANT)->setEnabled(!sister);
    GetDlgItem(IDC_PUBDB_APPOINTED)->setEnabled(!sister);
}

// Locks the list and the controls that would refill it, add or delete, since each of these would
// put another publisher over the unsaved changes. Being called for every keystroke, it must be
// harmless to repeat: the star is added only if the title has none.
void CPublishersDatabaseDlg::BeginEditing()
{
    m_bEditing = true;
    GetDlgItem(IDC_PUBDB_APPLY)->setEnabled(true);
    GetDlgItem(IDC_PUBDB_CANCEL)->setEnabled(true);
    for (int id : {IDC_PUBDB_LIST, IDC_PUBDB_ADD, IDC_PUBDB_DELETE, IDC_PUBDB_DISPLAY, IDC_PUBDB_LOOKUP,
                   IDC_PUBDB_SEARCH, IDC_PUBDB_FILTER, IDC_PUBDB_MANAGE})
        GetDlgItem(id)->setEnabled(false);
    // The assignment rows are built again after the custom types change: not over unsaved edits.
    GetDlgItem(IDC_PUBDB_CUSTOM)->setEnabled(false);
    if (!windowTitle().endsWith(QLatin1Char('*')))
        setWindowTitle(windowTitle() + QLatin1Char('*'));
}

// Undoes what BeginEditing locked and removes the star. It depends on the list's selection, so the
// right name has to be selected before it is called.
void CPublishersDatabaseDlg::EndEditing()
{
    m_bEditing = false;
    for (int id : {IDC_PUBDB_LIST, IDC_PUBDB_ADD, IDC_PUBDB_DELETE, IDC_PUBDB_DISPLAY, IDC_PUBDB_LOOKUP,
                   IDC_PUBDB_SEARCH, IDC_PUBDB_FILTER, IDC_PUBDB_MANAGE})
        GetDlgItem(id)->setEnabled(true);
    GetDlgItem(IDC_PUBDB_CUSTOM)->setEnabled(static_cast<bool>(g_publisherCustomAssignments));
    GetDlgItem(IDC_PUBDB_APPLY)->setEnabled(false);
    GetDlgItem(IDC_PUBDB_CANCEL)->setEnabled(false);
    if (windowTitle().endsWith(QLatin1Char('*')))
        setWindowTitle(windowTitle().chopped(1));
    // Nothing to delete or look up without a publisher.
    if (SelectedListName().IsEmpty()) {
        GetDlgItem(IDC_PUBDB_DELETE)->setEnabled(false);
        GetDlgItem(IDC_PUBDB_LOOKUP)->setEnabled(false);
    }
    UpdateDisplayCombo();
}

// Clears the form for a new publisher and starts an edit at once. Nothing is stored before Apply.
// The list keeps its selection meanwhile, so Cancel finds the former publisher there and loads it
// again.
void CPublishersDatabaseDlg::AddPublisher()
{
    m_form = PublisherForm();
    m_form.servingAs = 1;
    m_strGroupName = GroupNameOf(0);
    const bool loading = std::exchange(m_bLoading, true);
    CGridModel* model = GetGrid()->GetModel();
    // A new publisher starts without assignments and without exclusions.
    for (int row = 1; row < model->GetRowCount(); ++row) {
        model->SetItemImage(row, 0, 1);
        model->SetItemText(row, 1, m_excludeLabels[0]);
    }
    auto* dates = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_PUBDB_DATES);
    for (int i = 0; i < dates->GetCount(); ++i)
        dates->SetCheck(i, 1);
    const CString selected = m_strSelected;
    // ShowForm selects the row named by m_strSelected; with the name emptied for the moment it
    // leaves the list alone.
    m_strSelected.Empty();
    ShowForm();
    m_strSelected = selected;
    m_bLoading = loading;
    m_bAdding = true;
    // m_bAdding must be set by now, or an empty list would leave the details greyed. BeginEditing
    // has to follow, because this call greys Apply and clears m_bEditing.
    UpdateControlStates();
    BeginEditing();
    GetDlgItem(IDC_PUBDB_NAME)->setFocus();
}

// Gathers everything on show into one request, lets ApplyPublisherChanges check and store it, and
// then brings the list into line. True means stored. After an empty or duplicate name, a failed
// save or a library error it returns false with the edit still open, which MayLeaveEdits relies on
// to keep the window open.
bool CPublishersDatabaseDlg::ApplyChanges()
{
    ReadForm();
    PublisherApplyRequest request;
    request.form = m_form;
    request.adding = m_bAdding;
    request.selectedName = m_strSelected;
    request.listedNames = ListedNames();
    request.scheduleType = PublishersScheduleType();
    request.firstKey = m_dateKeys.empty() ? 0 : m_dateKeys.front();
    request.lastKey = m_dateKeys.empty() ? 0 : m_dateKeys.back();
    request.histories = DefaultPublisherHistoryFiles();
    // The grid: every row through its item data.
    CGridModel* model = GetGrid()->GetModel();
    for (int row = 1; row < model->GetRowCount(); ++row) {
        const auto index = static_cast<std::size_t>(model->GetItemData(row, 0));
        if (index >= m_rowKeys.size())
            continue;
        // Rows without a tick are sent too, so that an assignment taken away is stored as such.
        // The exclusion is read back from its label into the code.
        request.form.assignments.push_back({m_rowKeys[index], model->GetItemImage(row, 0) == 2,
                                            ExcludeFromCodeOfText(m_excludeLabels, model->GetItemText(row, 1))});
    }
    // Built anew from the ticks: m_form still holds the dates from loading, and one the user has
    // ticked again would otherwise remain unavailable.
    request.form.unavailable.clear();
    auto* dates = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_PUBDB_DATES);
    for (int i = 0; i < dates->GetCount(); ++i) {
        if (dates->GetCheck(i) == 0) {
            const int key = static_cast<int>(dates->GetItemData(i));
            request.form.unavailable[key] = KeyToDate(key);
        }
    }

    PublisherApplyResult result;
    try {
        result = ApplyPublisherChanges(PublishersLibrary(), request);
    } catch (const _com_error& e) {
        AfxMessageBox(ToolsLibraryErrorText(e, PublishersLibrary()).ToQString(), MB_ICONERROR);
        return false;
    }
    switch (result.outcome) {
    case PublisherApplyOutcome::EmptyName:
        ShowPublisherMessage(46880, MB_ICONINFORMATION);
        return false;
    case PublisherApplyOutcome::Duplicate:
        ShowPublisherMessage(46881, MB_ICONINFORMATION);
        return false;
    case PublisherApplyOutcome::SaveFailed:
        // The edits stay in the window; the file on disk is the old one.
        ShowPublisherMessage(46890, MB_ICONERROR, result.error);
        return false;
    // There is no publisher left to change, so the edit ends without a message.
    case PublisherApplyOutcome::NotFound:
        EndEditing();
        m_bAdding = false;
        return false;
    case PublisherApplyOutcome::Stored:
        break;
    }
    // The publisher is stored, but part of the work failed; the user is warned and the window goes
    // on as after a success.
    if (!result.error.IsEmpty())
        ShowPublisherMessage(46891, MB_ICONWARNING, result.error);
    // Kept as a pair of old and new name. selectedName is still the old one, as m_strSelected
    // changes only further down.
    if (result.renamed)
        m_renames.emplace_back(request.selectedName, m_form.name);
    QListWidget* list = GetNameList();
    const bool loading = std::exchange(m_bLoading, true);
    if (!m_bAdding) {
        for (int i = 0; i < list->count(); ++i) {
            if (CString(list->item(i)->text()) == m_strSelected) {
                // takeItem hands the item over to the caller, so it has to be deleted here. A
                // renamed publisher thus leaves under the old name and comes back under the new
                // one; when adding, no row is removed.
                delete list->takeItem(i);
                break;
            }
        }
    }
    list->addItem(m_form.name.ToQString());
    m_bLoading = loading;
    m_strSelected = m_form.name;
    m_bPublishersChanged = true;
    m_bAdding = false;
    // ShowForm selects the stored name first. EndEditing and UpdateControlStates look at the
    // selection and would grey the details without it.
    ShowForm();
    EndEditing();
    UpdateControlStates();
    return true;
}

// m_bAdding must be false before loading: when nobody is selected, UpdateControlStates would
// otherwise leave the details of the abandoned new publisher open.
void CPublishersDatabaseDlg::CancelChanges()
{
    EndEditing();
    m_bAdding = false;
    LoadSelectedPublisher();
}

// Asks first, then removes the publisher through DeletePublisherEverywhere, which also gets the
// history files. The row leaves the list only after the deletion was saved; if saving failed, the
// list stays as it was and the error is shown.
void CPublishersDatabaseDlg::DeletePublisher()
{
    ReadForm();
    if (m_strSelected.IsEmpty())
        return;
    CString question;
    question.Format(LoadText(46882), m_strSelected.GetString());
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QListWidget* list = GetNameList();
    const int position = list->currentRow();
    PublisherDeleteResult result;
    try {
        result = DeletePublisherEverywhere(PublishersLibrary(), m_strSelected, DefaultPublisherHistoryFiles());
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    if (result.outcome == PublisherDeleteOutcome::NotDeleted)
        return;
    if (result.outcome == PublisherDeleteOutcome::SaveFailed) {
        ShowPublisherMessage(46890, MB_ICONERROR, result.error);
        return;
    }
    if (!result.error.IsEmpty())
        ShowPublisherMessage(46891, MB_ICONWARNING, result.error);
    const bool loading = std::exchange(m_bLoading, true);
    delete list->takeItem(position);
    m_bLoading = loading;
    if (list->count() > 0) {
        // Selects the row that moved up into the gap, or the new last row. After deleting row 2 of
        // five, row 2 is selected again; after deleting row 4, the last of five, min(4, 3) gives
        // row 3.
        SelectListName(CString(list->item(std::min(position, list->count() - 1))->text()));
    } else {
        m_strSelected.Empty();
    }
    LoadSelectedPublisher();
    // After the load, so that Delete and Lookup are greyed when the last publisher has gone.
    EndEditing();
}

bool CPublishersDatabaseDlg::KeepUnsavedWorkAside()
{
    if (GetDlgItem(IDC_PUBDB_APPLY)->isEnabled())
        ApplyChanges();
    return false;
}

// An enabled Apply button is the sign of unsaved changes. No leaves without them, Yes leaves only
// if ApplyChanges has stored them, and Cancel stays.
bool CPublishersDatabaseDlg::MayLeaveEdits()
{
    if (!GetDlgItem(IDC_PUBDB_APPLY)->isEnabled())
        return true;
    const int answer = AfxMessageBox(LoadText(46883).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
    // A failed Apply keeps the window open, so the edits are not lost.
    return answer == IDNO || (answer == IDYES && ApplyChanges());
}

void CPublishersDatabaseDlg::closeEvent(QCloseEvent* event)
{
    // The dialog's close turns into a cancel, which asks about unapplied edits.
    CResizingDialog::closeEvent(event);
}

void CPublishersDatabaseDlg::OnOK()
{
    // The Close button.
    if (MayLeaveEdits())
        CResizingDialog::OnOK();
}

void CPublishersDatabaseDlg::OnCancel()
{
    // Escape too: a half-typed publisher is never dropped without asking.
    if (MayLeaveEdits())
        CResizingDialog::OnCancel();
}

// Watches the grid's viewport, to fit the columns when it changes size, and the name list, for the
// Delete key. During an edit the list is disabled and gets no keys, so the key cannot delete a
// publisher being changed.
bool CPublishersDatabaseDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && GetGrid() && watched == GetGrid()->viewport())
        StretchGridColumns();
    if (watched == GetNameList() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && GetNameList()->currentItem()) {
        // Queued, because deleting asks a question and removes a row, which should not happen
        // while the list is still handling the key.
        QMetaObject::invokeMethod(this, [this] { OnCommand(IDC_PUBDB_DELETE); }, Qt::QueuedConnection);
        return true;
    }
    return CResizingDialog::eventFilter(watched, event);
}

// Flips one flag, shows it in the menu and on the button, and refills the list. The command's
// position leads to the flag: ID_FILTER_PIONEER is number 4, which is serving[2]. Any other
// command is ignored.
void CPublishersDatabaseDlg::ToggleFilter(UINT command)
{
    const auto* it = std::find(std::begin(kPublisherFilterCommands), std::end(kPublisherFilterCommands), command);
    if (it == std::end(kPublisherFilterCommands))
        return;
    const auto index = it - std::begin(kPublisherFilterCommands);
    bool* flags[9] = {&m_filter.brother,    &m_filter.sister,       &m_filter.serving[0],
                      &m_filter.serving[1], &m_filter.serving[2],   &m_filter.serving[3],
                      &m_filter.appointed[0], &m_filter.appointed[1], &m_filter.appointed[2]};
    *flags[index] = !*flags[index];
    // The tick is set from the flag and not left to the menu, so both agree even when the command
    // came from elsewhere. setChecked does not emit triggered, so this cannot start the command
    // again.
    for (QAction* action : m_pFilterMenu->actions().front()->menu()->actions()) {
        if (GetCommandId(action) == command)
            action->setChecked(*flags[index]);
    }
    if (auto* button = GetDlgItemAs<QPushButton>(IDC_PUBDB_FILTER)) {
        // A button has to be checkable before setChecked has an effect; it stays pressed as long
        // as any filter is on.
        button->setCheckable(true);
        button->setChecked(!m_filter.IsEmpty());
    }
    ReadForm();
    FillPublisherList();
    SelectFirstOrUpdate();
}

void CPublishersDatabaseDlg::ClearFilter()
{
    m_filter.Clear();
    // The flags, the menu ticks and the button are three separate states, so each is reset before
    // the list is refilled.
    for (QAction* action : m_pFilterMenu->actions().front()->menu()->actions())
        action->setChecked(false);
    if (auto* button = GetDlgItemAs<QPushButton>(IDC_PUBDB_FILTER))
        button->setChecked(false);
    ReadForm();
    FillPublisherList();
    SelectFirstOrUpdate();
}

void CPublishersDatabaseDlg::ExportPublishers()
{
    CString path;
    if (PromptPublisherFile(this, false, 538, 537, CString(u"XML"), path) != IDOK)
        return;
    IToolsLibraryPtr& library = PublishersLibrary();
    bool exported = false;
    // Stands for a missing library, so that this case ends in the failure message like a failed
    // call. Success needs both a good HRESULT and the exported flag.
    HRESULT hr = E_POINTER;
    if (library)
        hr = library->ExportPublisherNames(path, &exported);
    if (SUCCEEDED(hr) && exported)
        ShowPublisherMessage(46884, MB_ICONINFORMATION);
    else
        ShowPublisherMessage(46893, MB_ICONERROR, ToolsLibraryFailureText(library));
}

void CPublishersDatabaseDlg::ImportPublishers()
{
    CPublishersImportDlg import(this);
    if (RunPublishersChild(import) != IDOK)
        return;
    RefillListKeepingSelection();
    ShowPublisherMessage(46916, MB_ICONINFORMATION);
}

// Refills the list after an import and returns to the same publisher if still listed. The name is
// noted first, because filling clears the selection. Loading runs in either case: it shows the
// publisher's new data, or greys the details when nobody is selected.
void CPublishersDatabaseDlg::RefillListKeepingSelection()
{
    const CString selected = SelectedListName();
    FillPublisherList();
    QListWidget* list = GetNameList();
    list->setCurrentItem(nullptr);
    list->clearSelection();
    const QList<QListWidgetItem*> found = list->findItems(selected.ToQString(), Qt::MatchExactly);
    if (!selected.IsEmpty() && !found.isEmpty())
        list->setCurrentItem(found.front());
    LoadSelectedPublisher();
}

// The notes, unavailable dates and default assignments an older release kept in three files of
// its own, from the folder the user names.
void CPublishersDatabaseDlg::ImportLegacyPublisherFiles()
{
    CString folder;
    // The hook reports a cancel by returning false, the folder dialog by an empty string; neither
    // touches the library.
    if (g_publisherFolderPrompt) {
        if (!g_publisherFolderPrompt(this, folder))
            return;
    } else {
        const QString chosen = PromptForFolder(this, QStringLiteral("Folder of the Older Publisher Files"), QString());
        if (chosen.isEmpty())
            return;
        folder = CString(chosen);
    }
    const QDir dir(folder.ToQString());
    const auto path = [&dir](const char* name) { return CString(dir.filePath(QString::fromLatin1(name))); };
    try {
        ToolsImportLegacyPublisherFile(PublishersLibrary(), path("BrotherNotes.BIN"), path("BrotherDates.BIN"),
                                       path("BrotherDefaults.BIN"));
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
    }
    m_bPublishersChanged = true;
    RefillListKeepingSelection();
}

// Shows the past assignments of the publisher, taken from the history file of the congregation or
// of the foreign-language group. The name comes from the edit box, which holds the stored name
// because Lookup is greyed during an edit. If the history is empty or cannot be read, no window
// opens.
void CPublishersDatabaseDlg::LookupAssignmentHistory(UINT command)
{
    const CString path = GetAppDataFolder()
                         + (command == ID_LOOKUP_FOREIGN_GROUP ? u"ForeignAssignHistory.XML" : u"AssignHistory.XML");
    std::vector<ToolsLib::HistoryItemPtr> items;
    try {
        ToolsGetPublisherHistory(PublishersLibrary(), GetDlgItemText(IDC_PUBDB_NAME), COleDateTime(2000, 1, 1, 0, 0, 0), path,
                                 items);
    } catch (const _com_error&) {
        return;
    }
    if (items.empty())
        return;
    CDemoLookupDlg lookup(this);
    for (const ToolsLib::HistoryItemPtr& item : items) {
        if (item)
            lookup.m_recordEntries.push_back({item->GetDate(), HistoryAssignmentText(item->GetAssignment()), item->GetNumber()});
    }
    lookup.m_bRecordMode = true;
    lookup.m_dtReference = COleDateTime::GetCurrentTime();
    RunPublishersChild(lookup);
}

// The manager may rename, add or delete groups, so the filter combo is refilled and its former
// choice looked up again before the list is filled by it. The selected name is noted first, and
// the publisher is loaded again if still listed.
void CPublishersDatabaseDlg::ManageFieldServiceGroups()
{
    CFieldServiceGroupManagerDlg manager(this);
    manager.m_strInitialPublisher = SelectedListName();
    if (RunPublishersChild(manager) != IDOK)
        return;
    const CString name = SelectedListName();
    auto* combo = GetDlgItemAs<CComboBox>(IDC_PUBDB_GROUP_FILTER);
    const int sel = combo->GetCurSel();
    const CString text = sel >= 0 ? combo->GetLBText(sel) : CString();
    const int id = sel >= 0 ? static_cast<int>(static_cast<intptr_t>(combo->GetItemData(sel))) : -1;
    FillFieldServiceGroupCombo(*combo, true);
    // First by name, then by id, which still finds a group whose name has changed. If both fail
    // the choice falls back to the empty entry in row 0.
    int found = combo->FindStringExact(-1, text);
    if (found < 0)
        found = combo->FindItemData(static_cast<DWORD_PTR>(id));
    combo->SetCurSel(found < 0 ? 0 : found);
    ShowForm();
    ReadForm();
    FillPublisherList();
    // Makes sure somebody is shown even when the former publisher no longer passes the group
    // filter; the lines below return to that publisher if possible.
    SelectFirstOrUpdate();
    const QList<QListWidgetItem*> again = GetNameList()->findItems(name.ToQString(), Qt::MatchExactly);
    if (!name.IsEmpty() && !again.isEmpty()) {
        SelectListName(name);
        LoadSelectedPublisher();
    }
}

bool CPublishersDatabaseDlg::RunTools(const QStringList& arguments)
{
    return RunToolsProgram(this, arguments);
}

// Collects the options, from the hook or the dialog, and runs the import with RunTools as the way
// to start the program. The publishers in memory are out of date once the students were imported,
// so the list is refilled even when a later step failed. Only then is the result reported.
void CPublishersDatabaseDlg::ImportFromCLMExplorer()
{
    ClmExplorerImportOptions options;
    if (g_publisherClmPrompt) {
        if (g_publisherClmPrompt(this, options) != IDOK)
            return;
    } else {
        CImportFromCLMExplorerDlg dialog(this);
        dialog.m_options = options;
        if (dialog.DoModal() != IDOK)
            return;
        options = dialog.m_options;
    }
    CHalvornApp* app = AfxGetHalvornApp();
    // The congregation history first: the calendar goes into it.
    std::vector<ClmExplorerHistoryFile> histories;
    // Each history is given as a pair, the file in the user's data folder and the one of the same
    // name in the common folder.
    for (const char16_t* name : {u"AssignHistory.XML", u"DutyAssignHistory.XML", u"ForeignAssignHistory.XML"})
        histories.push_back({GetAppDataFolder() + name, GetCommonAppDataFolder() + name});
    const ClmExplorerImportResult result =
        RunClmExplorerImport(options, app ? app->m_nProgramLanguage : 0, GetToolsLogFile(), histories,
                             [this](const QStringList& args) { return RunTools(args); });
    // In these two cases there are no imported publishers to take up, so the list and the
    // selection stay untouched.
    if (result == ClmExplorerImportResult::Cancelled || result == ClmExplorerImportResult::StudentsFailed)
        return;
    // The tools program rewrote the publisher file: the library and the list take it up, whatever
    // became of the histories, or the next save would write the old publishers over the import.
    try {
        // 0 means that the existing publishers were removed, so the duty history is read again as
        // well.
        if (options.removeExisting == 0)
            ToolsReadDutyHistory(PublishersLibrary());
    } catch (const _com_error&) {
        // The rota reads the file again when it opens; the publishers matter here.
    }
    // The list is filled again with nothing chosen: the publisher shown may be gone with "-r".
    FillPublisherList();
    UpdateControlStates();
    if (result == ClmExplorerImportResult::Imported)
        ShowPublisherMessage(46885, MB_ICONINFORMATION);
    else if (result == ClmExplorerImportResult::ResetFailed)
        ShowPublisherMessage(46897, MB_ICONWARNING);
}

// The imported assignments go into the history file and not into the publishers, so neither the
// list nor the form is refilled. A message appears only when RunTools reports success.
void CPublishersDatabaseDlg::ImportGenericHistory()
{
    CString path;
    if (PromptPublisherFile(this, true, 0, 46889, CString(u"CSV"), path) != IDOK)
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    if (RunTools(ToolsHistoryImportArguments(GetToolsLogFile(), GetLanguageCode(app ? app->m_nProgramLanguage : 0),
                                             path, GetAppDataFolder() + u"AssignHistory.XML")))
        ShowPublisherMessage(46886, MB_ICONINFORMATION);
}

void CPublishersDatabaseDlg::CreateEmptyHistoryFile()
{
    // A key has no greyed state: without the tools program it says so, as the greyed imports' tips
    // do, before asking for a file it could not write.
    if (!IsToolsProgramInstalled()) {
        ShowPublisherMessage(46892, MB_ICONINFORMATION, GetToolsProgramPath());
        return;
    }
    CString path;
    if (PromptPublisherFile(this, false, 0, 46889, CString(u"CSV"), path) != IDOK)
        return;
    if (RunTools(ToolsEmptyCsvArguments(GetToolsLogFile(), path)))
        ShowPublisherMessage(46887, MB_OK);
}

// Sets or clears the ticks of all listed dates in a range, both ends included. Dates in the range
// that are not in the list are passed over, and a range entirely outside the list changes nothing.
void CPublishersDatabaseDlg::OnDateRange()
{
    COleDateTime from = COleDateTime::GetCurrentTime();
    COleDateTime to = from;
    bool notAvailable = true;
    if (g_publisherDateRangePrompt) {
        if (!g_publisherDateRangePrompt(this, from, to, notAvailable))
            return;
    } else {
        CBroDateRangeDlg range(this);
        if (range.DoModal() != IDOK)
            return;
        int flag = 1;
        range.GetRange(from, to, flag);
        notAvailable = flag != 0;
    }
    // Dates are compared as keys, the same values the list items carry, so the time of day plays
    // no part.
    const int first = DateToKey(from);
    const int last = DateToKey(to);
    auto* dates = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_PUBDB_DATES);
    bool changed = false;
    const bool loading = std::exchange(m_bLoading, true);
    for (int i = 0; i < dates->GetCount(); ++i) {
        const int key = static_cast<int>(dates->GetItemData(i));
        // The keys ascend, so no later item can be in the range.
        if (key > last)
            break;
        if (key < first)
            continue;
        const int check = notAvailable ? 0 : 1;
        // Only a tick that differs counts as a change: if three dates are in the range and all are
        // unticked already, marking them unavailable starts no edit.
        if (dates->GetCheck(i) != check) {
            dates->SetCheck(i, check);
            changed = true;
        }
    }
    m_bLoading = loading;
    if (changed) {
        GetDlgItem(IDC_PUBDB_APPLY)->setEnabled(true);
        GetDlgItem(IDC_PUBDB_CANCEL)->setEnabled(true);
        m_bEditing = true;
    }
}
