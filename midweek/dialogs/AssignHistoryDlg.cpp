/*
 * Shows a role's candidates and their past assignments in two trees, writes the picked name into a
 * name box and deletes a person from the histories. PopulateHistory is the centre: with bBind it
 * takes over a role, a name box, a name string and a copy of the history, and Apply, Cancel and
 * page changes later refill from that copy. Tree events come in through OnTreeNotify and lead to a
 * new name or to the context menu. The name box and the string are plain pointers, so they must
 * outlive their binding. The free functions at the end create, place, show and destroy the window
 * through the caller's unique_ptr.
 */
#include "midweek/dialogs/AssignHistoryDlg.h"

#include "midweek/dialogs/core/CustomisedLists.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/WeekHelpers.h"
#include "ui/AcceleratorTable.h"
#include "ui/MyTreeCtrl.h"
#include "ui/TabCtrlComplex.h"
#include "ui/UiTexts.h"
#include "ui/WindowStacking.h"

#include <QTimer>
#include <QWindow>
#include <QPointer>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>

namespace {

constexpr UINT IDS_LOOK_IN_METHOD = 851;
constexpr UINT IDS_LOOK_IN_THEME = 850;
constexpr UINT IDS_LOOK_IN_BOTH = 852;
constexpr UINT IDS_FULL_HISTORY = 4080;
constexpr UINT IDS_CONFIRM_DELETE = 870;
constexpr UINT IDS_DELETED = 871;
constexpr UINT IDS_ALSO_PUBLISHER_DB = 1829;
constexpr UINT IDS_PARTLY_DELETED = 46601;
constexpr UINT IDS_PART_PUBLISHERS = 46602;
constexpr UINT IDS_PART_GROUPS = 46603;

// Compares without regard to case, so a history name spelt with other capitals than the box entry
// still counts as offered.
bool NameBoxOffers(const QComboBox* box, const CString& name)
{
    for (int n = 0; n < box->count(); ++n) {
        if (CString(box->itemText(n)).CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

}  // namespace

CAssignHistoryDlg::CAssignHistoryDlg()
    : CResizingDialog(u"SMHistory", IDD_ASSIGN_HISTORY, nullptr, false, true)
{
    SetHelpTopic(u"mwb-editor-section5.html");
    // No week shown yet: nothing is drawn bold.
    m_dtReference.SetStatus(COleDateTime::invalid);
    m_messageMap.OnCommand(IDC_HISTORY_APPLY, [this] { OnApply(); });
    m_messageMap.OnCommand(IDC_HISTORY_CANCEL, [this] { ResetFilter(true); });
    m_messageMap.OnCommand(IDC_HISTORY_EXPAND_ALL, [this] { OnExpandAll(); });
    m_messageMap.OnMessage(WM_NOTIFY, [this](WPARAM id, LPARAM lParam) { return OnTreeNotify(id, lParam); });
    m_messageMap.OnControl(CBN_EDITCHANGE, IDC_HISTORY_FILTER, [this] { OnFilterEdited(); });
    // Picking a list entry enables both buttons at once; typing goes through OnFilterEdited, which
    // looks at whether any text is left.
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_HISTORY_FILTER, [this] {
        GetDlgItem(IDC_HISTORY_APPLY)->setEnabled(true);
        GetDlgItem(IDC_HISTORY_CANCEL)->setEnabled(true);
    });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_HISTORY_LOOK_IN, [this] {
        // Brings the choice into m_nLookIn, which the next refill reads. The tree itself waits for
        // Apply, and with an empty filter there is nothing to apply, so the buttons stay as they
        // are.
        UpdateData(TRUE);
        if (!GetDlgItemText(IDC_HISTORY_FILTER).IsEmpty()) {
            GetDlgItem(IDC_HISTORY_APPLY)->setEnabled(true);
            GetDlgItem(IDC_HISTORY_CANCEL)->setEnabled(true);
        }
    });
    m_messageMap.OnCommand(ID_HISTORY_DELETE_NAME, [this] { DeleteFromHistory(); });
}

CAssignHistoryDlg::~CAssignHistoryDlg()
{
    DestroyWindow();
}

BOOL CAssignHistoryDlg::CreateModeless(QWidget* parent)
{
    // Without this flag a widget with a parent would be embedded in it instead of being a window
    // of its own.
    setWindowFlag(Qt::Window, true);
    return Create(parent);
}

void CAssignHistoryDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    // Only the look-in choice is exchanged; the filter text is read straight from its control
    // whenever a tree is filled.
    DDX_CBIndex(pDX, IDC_HISTORY_LOOK_IN, m_nLookIn);
}

QTreeWidget* CAssignHistoryDlg::MakeTree(int id)
{
    auto* tree = new CMyTreeCtrl(m_pTab);
    SetControlId(tree, id);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setAllColumnsShowFocus(true);
    tree->setMouseTracking(true);
    // The right click reaches the window as the tree's notification, with the cursor's position.
    tree->setContextMenuPolicy(Qt::PreventContextMenu);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (m_bDarkMode)
        tree->setStyleSheet(QStringLiteral("QTreeWidget { background: #333333; color: #F5F5F5; }"));
    tree->SetNotifyTarget(this);
    tree->installEventFilter(this);
    return tree;
}

LRESULT CAssignHistoryDlg::OnTreeNotify(WPARAM id, LPARAM lParam)
{
    QTreeWidget* tree = id == WPARAM(IDC_HISTORY_ROLE_TREE)   ? m_pRoleTree
                        : id == WPARAM(IDC_HISTORY_FULL_TREE) ? m_pFullTree
                                                              : nullptr;
    // Both notifications begin with an NMHDR, so its code is read first and decides which larger
    // structure lParam is then read as.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (tree == nullptr || header == nullptr)
        return 0;
    if (header->code == NM_RCLICK)
        ShowContextMenu(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->ptAction);
    else if (header->code == TVN_SELCHANGED) {
        const auto* change = reinterpret_cast<const NMTREEVIEW*>(lParam);
        OnTreeSelectionChanged(tree, change->itemNew, change->itemOld);
    }
    return 0;
}

BOOL CAssignHistoryDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();

    auto* filter = GetDlgItemAs<QComboBox>(IDC_HISTORY_FILTER);
    if (filter != nullptr && filter->lineEdit() != nullptr)
        filter->lineEdit()->setMaxLength(255);
    if (filter != nullptr) {
        // The user's customised "Filter" list; the combo is sorted.
        const CCustomisedLists lists;
        const CStringArray& entries = lists.List(3);
        QStringList items;
        for (INT_PTR n = 0; n < entries.GetSize(); ++n)
            items << entries[n].ToQString();
        filter->clear();
        filter->addItems(items);
    }
    // Filling an emptied combo box makes Qt select the first entry, whose text would then act as a
    // filter, so the text is cleared afterwards. No refill: the trees don't exist yet.
    ResetFilter(false);

    if (auto* lookIn = GetDlgItemAs<QComboBox>(IDC_HISTORY_LOOK_IN)) {
        lookIn->clear();
        // The order is the meaning of m_nLookIn: 0 method, 1 theme, 2 both. The initial value 2
        // therefore selects the last entry.
        for (UINT id : {IDS_LOOK_IN_METHOD, IDS_LOOK_IN_THEME, IDS_LOOK_IN_BOTH})
            lookIn->addItem(LoadText(id).ToQString());
        lookIn->setCurrentIndex(m_nLookIn);
    }

    // The pages sit where the template's frame is.
    m_pTab = new DarkModeTools::TabCtrlComplex(GetClientArea());
    SetControlId(m_pTab, IDC_HISTORY_TAB);
    m_pRoleTree = MakeTree(IDC_HISTORY_ROLE_TREE);
    m_pFullTree = MakeTree(IDC_HISTORY_FULL_TREE);
    m_pTab->addTab(m_pRoleTree, windowTitle());
    m_pTab->addTab(m_pFullTree, LoadText(IDS_FULL_HISTORY).ToQString());
    m_pTab->InstallStyle(*this);
    // Connected after both pages are added, because the first addTab already changes the current
    // page and would start a refill.
    connect(m_pTab, &QTabWidget::currentChanged, this, [this](int page) { OnTabChanged(page); });
    if (QWidget* frame = GetDlgItem(IDC_HISTORY_FRAME))
        frame->hide();
    PlaceTabControl();
    m_pTab->show();
    // Stays disabled until PopulateHistory has put at least one person into the tree.
    EnableControls(false);
    return TRUE;
}

void CAssignHistoryDlg::PlaceTabControl()
{
    // The hidden frame remains as a placeholder: the tab control copies its geometry here at the
    // start and after each resize. A resize before OnInitDialog has made the tab control does
    // nothing.
    QWidget* frame = GetDlgItem(IDC_HISTORY_FRAME);
    if (m_pTab != nullptr && frame != nullptr)
        m_pTab->setGeometry(frame->geometry());
}

void CAssignHistoryDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    PlaceTabControl();
}

QTreeWidget* CAssignHistoryDlg::GetCurrentTree() const
{
    if (m_pTab == nullptr)
        return nullptr;
    // Page 1 is the full history; any other index, also -1 for no page, gives the role tree.
    return m_pTab->currentIndex() == 1 ? m_pFullTree : m_pRoleTree;
}

void CAssignHistoryDlg::PopulateHistory(int nRole, const NameHistoryIndex& history, QComboBox* pNameBox,
                                        CString* pName, bool bBind)
{
    // With bBind false the other arguments are ignored and the earlier binding is used. That is
    // how RefillCurrentTree can pass m_mapShownHistory itself and null pointers.
    if (bBind) {
        m_pNameBox = pNameBox;
        m_pName = pName;
        m_nRole = nRole;
        if (m_pTab != nullptr) {
            m_pTab->setTabText(0, EscapeMnemonics(GetHistoryRoleCaption(nRole)).ToQString());
            m_pTab->update();
        }
        // A copy, so later changes to the caller's index don't show here until the next binding,
        // and DeleteFromHistory has to erase the name from both.
        m_mapShownHistory = history;
    }
    QTreeWidget* tree = GetCurrentTree();
    if (tree == nullptr)
        return;

    // Clearing and filling can change the current item. While this flag is set
    // OnTreeSelectionChanged ignores that, so a refill doesn't overwrite the name box.
    m_bPopulating = true;
    tree->setUpdatesEnabled(false);
    tree->clear();

    HistoryTreeRequest request;
    request.nRole = m_nRole;
    request.bFullHistory = m_bFullHistory;
    request.strFilter = GetDlgItemText(IDC_HISTORY_FILTER);
    request.nLookIn = m_nLookIn;
    request.dtReference = m_dtReference;
    // Hands over the history names that the bound box also lists. Without a box the list of
    // offered names stays empty.
    if (m_pNameBox != nullptr) {
        for (const auto& [name, entry] : m_mapShownHistory) {
            if (NameBoxOffers(m_pNameBox, name))
                request.offered.push_back(name);
        }
    }
    QFont bold = tree->font();
    bold.setBold(true);
    // Each person becomes a top-level item and each of their lines a child. The other methods rely
    // on this: an item with a parent is a line, and the name is taken back from the top-level text
    // by HistoryItemName.
    for (const HistoryTreePerson& person : BuildHistoryTree(m_mapShownHistory, request)) {
        auto* item = new QTreeWidgetItem(tree, QStringList(person.m_strText.ToQString()));
        item->setData(0, Qt::UserRole, person.m_nSortKey);
        for (const HistoryTreeLine& line : person.m_lines) {
            auto* child = new QTreeWidgetItem(item, QStringList(line.m_strText.ToQString()));
            if (line.m_bBold)
                child->setFont(0, bold);
        }
    }
    tree->setUpdatesEnabled(true);
    m_bPopulating = false;
    EnableControls(tree->topLevelItemCount() > 0);
    // Lets the first selection after a refill through again, although no item was current before
    // it; see OnTreeSelectionChanged. It must come before SelectName, which may make that first
    // selection.
    m_bSelectionHandled = false;
    SelectName(nullptr);
}

void CAssignHistoryDlg::EnableControls(bool bEnable)
{
    // Apply and Cancel are not in this list on purpose of use: when a filter matches nobody, the
    // filter box and the tabs are disabled, but Cancel stays enabled and brings the full list
    // back.
    for (int id : {IDC_HISTORY_EXPAND_ALL, IDC_HISTORY_FILTER, IDC_HISTORY_LOOK_IN, IDC_HISTORY_FILTER_LABEL,
                   IDC_HISTORY_LOOK_IN_LABEL, IDC_HISTORY_HINT}) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(bEnable);
    }
    if (m_pTab != nullptr)
        m_pTab->tabBar()->setEnabled(bEnable);
    if (m_pRoleTree != nullptr && m_pFullTree != nullptr) {
        QTreeWidget* current = GetCurrentTree();
        // Only the tree on the visible page is enabled; the other one stays disabled until a page
        // change refills it.
        m_pRoleTree->setEnabled(bEnable && current == m_pRoleTree);
        m_pFullTree->setEnabled(bEnable && current == m_pFullTree);
    }
}

void CAssignHistoryDlg::SelectName(CString* pName)
{
    // A null argument keeps the bound string and just looks its name up again, as after a refill.
    if (pName != nullptr)
        m_pName = pName;
    QTreeWidget* tree = GetCurrentTree();
    if (m_pName == nullptr || tree == nullptr)
        return;
    for (int n = 0; n < tree->topLevelItemCount(); ++n) {
        QTreeWidgetItem* item = tree->topLevelItem(n);
        // An exact comparison, unlike the one in NameBoxOffers. If no item matches, the selection
        // is left alone.
        if (HistoryItemName(CString(item->text(0))) == *m_pName) {
            tree->setCurrentItem(item);
            tree->scrollToItem(item);
            return;
        }
    }
}

void CAssignHistoryDlg::RefillCurrentTree() { PopulateHistory(m_nRole, m_mapShownHistory, nullptr, nullptr, false); }

void CAssignHistoryDlg::OnFilterEdited()
{
    const bool any = !GetDlgItemText(IDC_HISTORY_FILTER).IsEmpty();
    GetDlgItem(IDC_HISTORY_APPLY)->setEnabled(any);
    GetDlgItem(IDC_HISTORY_CANCEL)->setEnabled(any);
}

void CAssignHistoryDlg::OnApply()
{
    RefillCurrentTree();
    // Nothing is left to apply until the filter or the look-in choice changes. Cancel keeps its
    // state, so the filter can still be taken off.
    GetDlgItem(IDC_HISTORY_APPLY)->setEnabled(false);
}

void CAssignHistoryDlg::ResetFilter(bool refill)
{
    if (auto* filter = GetDlgItemAs<QComboBox>(IDC_HISTORY_FILTER)) {
        // Keeps the clearing from being reported as an edit by the user; the buttons are set
        // directly below.
        const QSignalBlocker quiet(filter);
        filter->setEditText(QString());
    }
    GetDlgItem(IDC_HISTORY_APPLY)->setEnabled(false);
    GetDlgItem(IDC_HISTORY_CANCEL)->setEnabled(false);
    if (refill)
        RefillCurrentTree();
}

void CAssignHistoryDlg::OnTabChanged(int page)
{
    // Set before the refill, which passes it on in the request. Only the page that comes to the
    // front is filled, so the hidden tree may hold older content until it is shown.
    m_bFullHistory = page == 1;
    RefillCurrentTree();
}

void CAssignHistoryDlg::OnExpandAll()
{
    QTreeWidget* tree = GetCurrentTree();
    if (tree == nullptr)
        return;
    for (int n = 0; n < tree->topLevelItemCount(); ++n)
        tree->topLevelItem(n)->setExpanded(true);
    if (tree->topLevelItemCount() > 0)
        tree->scrollToItem(tree->topLevelItem(0), QAbstractItemView::PositionAtTop);
}

QWidget* CAssignHistoryDlg::NotifyTarget() const
{
    // A window given to SetOwnerWindow takes precedence over the parent.
    return m_pOwner != nullptr ? m_pOwner : parentWidget();
}

void CAssignHistoryDlg::OnTreeSelectionChanged(QTreeWidget*, QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_bPopulating)
        return;
    // When no item was current before, only the first change after a refill counts. If SelectName
    // found no match, for example, the user's first click arrives without a previous item and must
    // still set the name; after that such changes are ignored.
    if (previous == nullptr && m_bSelectionHandled)
        return;
    m_bSelectionHandled = true;
    // Only a person's own row sets the name; selecting one of the lines below it changes nothing.
    if (current == nullptr || current->parent() != nullptr || m_pNameBox == nullptr || m_pName == nullptr)
        return;
    const CString name = HistoryItemName(CString(current->text(0)));
    m_pNameBox->setCurrentText(name.ToQString());
    if (name != *m_pName) {
        // Posted, not sent: the target handles it later, when *m_pName already holds the new name.
        // Picking the name that is already set posts nothing.
        if (QWidget* target = NotifyTarget())
            PostMessage(target, WM_USER + 100, 1, 0);
        *m_pName = name;
    }
}

void CAssignHistoryDlg::ShowContextMenu(const QPoint& globalPos)
{
    // DeleteFromHistory finds its item by this point and not by the selection, so it must be
    // stored before the menu runs.
    m_ptLastRightClick = globalPos;
    QMenu menu(this);
    QAction* remove = menu.addAction(QStringLiteral("Delete from assignment history"));
    SetCommandId(remove, ID_HISTORY_DELETE_NAME);
    if (menu.exec(globalPos) == remove)
        DeleteFromHistory();
}

// Asks first, then tries the steps on the stored data, then cleans the copies in memory, and only
// at the end removes the item, sets the name box and reports. The name is copied out of the item
// early, because the item is gone before the final message needs it.
void CAssignHistoryDlg::DeleteFromHistory()
{
    QTreeWidget* tree = GetCurrentTree();
    if (tree == nullptr)
        return;
    // itemAt expects viewport coordinates, while the point was kept in screen coordinates. A click
    // below the last item finds nothing and ends here.
    QTreeWidgetItem* item = tree->itemAt(tree->viewport()->mapFromGlobal(m_ptLastRightClick));
    if (item == nullptr)
        return;
    // A right click on one of the lines means the person it belongs to.
    if (item->parent() != nullptr)
        item = item->parent();
    const CString name = HistoryItemName(CString(item->text(0)));
    if (name.IsEmpty())
        return;

    QWidget* owner = NotifyTarget();
    if (owner != nullptr)
        owner->setEnabled(false);
    // Each return from here on has to call this, or the owner window would stay disabled.
    const auto enableOwner = [owner] {
        if (owner != nullptr)
            owner->setEnabled(true);
    };

    CString question;
    question.Format(IDS_CONFIRM_DELETE, name);
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        enableOwner();
        return;
    }
    // No skips only the removal from the publisher database; the history files, the groups and the
    // saving are still worked through.
    const bool alsoPublisher =
        AfxMessageBox(LoadText(IDS_ALSO_PUBLISHER_DB).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES;

    // Every step is tried; what failed is told instead of the success message.
    QStringList failed;
    CHalvornApp* app = AfxGetHalvornApp();
    IToolsLibraryPtr library = app != nullptr ? app->m_pToolsLibrary : IToolsLibraryPtr();
    const CString folder = GetAppDataFolder();
    // Runs one step and notes its label when the library is missing, the step returns false or a
    // COM error is thrown, the last with its message. A failure therefore doesn't keep the
    // following steps from running.
    const auto attempt = [&](const QString& what, const std::function<bool()>& step) {
        try {
            if (!library || !step())
                failed << what;
        } catch (const _com_error& error) {
            failed << QStringLiteral("%1 (%2)").arg(what, error.ErrorMessage().ToQString());
        }
    };
    if (alsoPublisher)
        attempt(LoadText(IDS_PART_PUBLISHERS).ToQString(), [&] { return ToolsDeletePublisher(library, name); });
    // The entries are renamed to kDeletedPublisherName in both files, one attempt each, so a
    // failure names the file concerned.
    for (const char16_t* file : {u"AssignHistory.XML", u"ForeignAssignHistory.XML"}) {
        const CString path = folder + CString(file);
        attempt(path.ToQString(), [&] { return ToolsRenameInHistory(library, path, name, CString(kDeletedPublisherName)); });
    }
    // Not being in any group is no failure: only an error of the library counts.
    attempt(LoadText(IDS_PART_GROUPS).ToQString(), [&] {
        ToolsRemoveFromGroups(library, name);
        return true;
    });
    // Both changes live in the library's memory until the publisher database is written.
    attempt(LoadText(IDS_PART_PUBLISHERS).ToQString(), [&] {
        bool saved = false;
        // Both the call's result and the flag it fills must report success.
        return SUCCEEDED(library->SavePublisherDatabase(&saved)) && saved;
    });

    // From here the copies in memory are changed whatever failed above, so the windows no longer
    // offer the name.
    if (m_pHistoryMap != nullptr)
        MarkNameDeletedInHistory(*m_pHistoryMap, name);
    if (QWidget* parent = parentWidget(); parent != nullptr && app != nullptr)
        SendMessage(parent, app->UWM_DELETE_NAME_HISTORY, reinterpret_cast<WPARAM>(&name), 0);
    // The dialog this window serves keeps copies of the history of its own.
    if (m_pServedDialog != nullptr && m_pServedDialog != parentWidget() && app != nullptr)
        SendMessage(m_pServedDialog, app->UWM_DELETE_NAME_HISTORY, reinterpret_cast<WPARAM>(&name), 0);
    if (m_pEditorIndex != nullptr)
        m_pEditorIndex->erase(name);
    // Without this the next refill would build the deleted person again from the copy.
    m_mapShownHistory.erase(name);

    // Deletes the person's lines along with the item.
    delete item;
    if (m_pNameBox != nullptr && m_pName != nullptr) {
        // The name box takes over the person that is current now, or the person above if a line is
        // current. With no current item both the box and the string become empty.
        QTreeWidgetItem* selected = tree->currentItem();
        if (selected != nullptr && selected->parent() != nullptr)
            selected = selected->parent();
        const CString next = selected != nullptr ? HistoryItemName(CString(selected->text(0))) : CString();
        m_pNameBox->setCurrentText(next.ToQString());
        *m_pName = next;
    }

    if (failed.isEmpty()) {
        CString done;
        done.Format(IDS_DELETED, name);
        AfxMessageBox(done.ToQString(), MB_ICONINFORMATION);
    } else {
        // The publisher part can fail twice, on deleting and on saving. Without the library, and
        // with Yes to the second question, five labels are noted and four remain.
        failed.removeDuplicates();
        CString text;
        text.Format(IDS_PARTLY_DELETED, name, CString(failed.join(QLatin1Char('\n'))));
        AfxMessageBox(text.ToQString(), MB_ICONWARNING);
    }
    enableOwner();
}

void CAssignHistoryDlg::OnOK()
{
    // Enter does nothing here.
}

void CAssignHistoryDlg::OnCancel()
{
    // Only the editor closes this window.
}

void CAssignHistoryDlg::SetServedDialog(QWidget* dialog)
{
    m_pServedDialog = dialog;
    QWindow* own = windowHandle();
    // Before the native window exists there is nothing to attach; only the dialog is remembered.
    if (own == nullptr)
        return;
    // Null ends the service: the window goes back to its parent and, below, no longer stays above
    // the others.
    QWidget* owner = dialog != nullptr ? dialog : parentWidget();
    own->setTransientParent(owner != nullptr ? owner->window()->windowHandle() : nullptr);
    // The window manager still holds the window for the editor's, as it was shown: it would stack
    // it with the editor, under the dialog or below the editor at a click on it. Above every window
    // while the dialog runs, it stays where the user picks names in it.
    KeepAboveOtherWindows(this, dialog != nullptr);
}

void CAssignHistoryDlg::closeEvent(QCloseEvent* event)
{
    // The close box (and the window manager's close key) does what View > Assignment History does:
    // the editor takes the window down and remembers it closed. Posted: it deletes this window.
    // Not while a dialog uses it: the dialog holds it until it ends.
    event->ignore();
    // The pointer clears itself when the dialog is destroyed, so a dialog that is gone can't block
    // closing.
    if (m_pServedDialog)
        return;
    if (QWidget* editor = parentWidget()) {
        // Hidden at once, because the posted command that takes the window down runs only later.
        hide();
        PostCommand(editor, ID_ASSIGNMENT_HISTORY_TOGGLE);
    }
}

void CAssignHistoryDlg::SetAccelerators(const std::vector<std::pair<QKeySequence, UINT>>& keys)
{
    // A second call replaces the earlier table, so a key doesn't run its command twice; deleting
    // null on the first call is harmless.
    delete m_pAccelerators.data();
    m_pAccelerators = new CAcceleratorTable(this, [this](UINT command) {
        if (QWidget* target = parentWidget())
            SendCommand(target, command);
    });
    // While a dialog uses the window, the editor behind that dialog takes no commands.
    m_pAccelerators->SetCondition([this] { return m_pServedDialog == nullptr; });
    for (const auto& [sequence, command] : keys)
        m_pAccelerators->Add(sequence, command);
}

void CAssignHistoryDlg::ReturnActivationForAMoment()
{
    m_bReturnActivation = true;
    // Long enough for the window system's activation of a new window, too short for a user's click.
    QTimer::singleShot(300, this, [this] { m_bReturnActivation = false; });
}

void CAssignHistoryDlg::changeEvent(QEvent* event)
{
    CResizingDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_bReturnActivation && parentWidget() != nullptr) {
        // Cleared before the editor is activated, so an activation is given back once and a later
        // click keeps this window active.
        m_bReturnActivation = false;
        parentWidget()->activateWindow();
    }
}

void CAssignHistoryDlg::keyPressEvent(QKeyEvent* event)
{
    // Swallowed before the base class sees it, since a dialog would otherwise press its default
    // button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    CResizingDialog::keyPressEvent(event);
}

// Maps a control id to its role, for example 34224 to 10. Roles 7 to 9 have no box in this table,
// and an id that isn't listed gives -1.
int GetHistoryRoleOfNameBox(int nControlId)
{
    static const std::pair<int, int> kBoxes[] = {
        {34220, 0},  {34321, 1},  {34322, 2},  {34236, 3},  {34238, 4},  {34241, 5},  {34214, 6},
        {34224, 10}, {34228, 11}, {34252, 12}, {34217, 13}, {34218, 14}, {34221, 15}, {34246, 16},
        {34247, 17}, {34209, 18},
    };
    for (const auto& [id, role] : kBoxes) {
        if (id == nControlId)
            return role;
    }
    return -1;
}

namespace {

// Shown above the editor; where the window system gives a new window the keyboard anyway, the
// editor takes it back.
void ShowAboveEditor(CAssignHistoryDlg& pane, QWidget& editor)
{
    // The first time beside the editor, on the side of the screen with more room; afterwards where
    // the user left it (restored with the window).
    if (!CResizingDialog::ReadWindowPlacement(pane.GetLayoutKey()).IsComplete()) {
        QScreen* screen = editor.screen();
        if (screen != nullptr)
            pane.move(PlaceBesideWindow(editor.frameGeometry(), pane.frameGeometry().size(), screen->availableGeometry()));
    }
    // Armed before show, so that an activation caused by showing the window is already caught by
    // changeEvent.
    pane.ReturnActivationForAMoment();
    pane.show();
    pane.raise();
    // Covers the case where the window is active as soon as it has been shown.
    if (pane.isActiveWindow())
        editor.activateWindow();
}

}  // namespace

void ShowAssignmentHistoryPane(std::unique_ptr<CAssignHistoryDlg>& pane, QWidget* editor,
                               AssignmentHistoryMap* history, NameHistoryIndex* index,
                               const std::vector<std::pair<QKeySequence, UINT>>& keys)
{
    if (TheApp().GetProfileInt(u"Options", u"SM_ShowAssignHist", 1) == 0)
        return;
    // The old window is destroyed before the new one is built, so two never exist side by side,
    // even if creating the new one fails.
    pane.reset();
    pane = std::make_unique<CAssignHistoryDlg>();
    pane->SetHistorySources(history, index);
    if (!pane->CreateModeless(editor)) {
        pane.reset();
        return;
    }
    pane->EnableControls(false);
    pane->SetAccelerators(keys);
    // The pane shows the history of the editor's name box that has the focus: it never takes the
    // keyboard from the editor's form.
    pane->setAttribute(Qt::WA_ShowWithoutActivating, true);
    // Opened while the editor starts: shown once the editor is on the screen, so it comes up above
    // the editor rather than hidden behind it.
    if (editor != nullptr && !editor->isVisible()) {
        pane->hide();
        // Either window may be gone when the timer fires, so both are held by pointers that clear
        // themselves. If the editor is still not visible then, the pane stays hidden.
        QPointer<CAssignHistoryDlg> later(pane.get());
        QPointer<QWidget> owner(editor);
        QTimer::singleShot(0, later, [later, owner] {
            if (later && owner && owner->isVisible())
                ShowAboveEditor(*later, *owner);
        });
        return;
    }
    if (editor != nullptr)
        ShowAboveEditor(*pane, *editor);
    else
        pane->show();
}

void ToggleAssignmentHistoryPane(std::unique_ptr<CAssignHistoryDlg>& pane, QWidget* editor,
                                 AssignmentHistoryMap* history, NameHistoryIndex* index,
                                 const std::vector<std::pair<QKeySequence, UINT>>& keys)
{
    // Any existing pane counts as open, even a hidden one, so after closeEvent has hidden it this
    // branch still destroys it and stores 0.
    if (pane) {
        pane.reset();
        TheApp().WriteProfileInt(u"Options", u"SM_ShowAssignHist", 0);
        return;
    }
    // Has to be written first: ShowAssignmentHistoryPane reads the same option and returns without
    // a window when it is 0.
    TheApp().WriteProfileInt(u"Options", u"SM_ShowAssignHist", 1);
    ShowAssignmentHistoryPane(pane, editor, history, index, keys);
}

#include "moc_AssignHistoryDlg.cpp"
