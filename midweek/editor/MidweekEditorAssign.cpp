// The midweek editor's assignment commands: the per-name assignment index with the history pane
// that shows it, swapping two people between slots, automatic assignment, the referenced schedule
// and the hand-over of a week's weekend meeting to the weekend meeting editor.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"

#include "midweek/dialogs/AssignHistoryDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryAutoAssignSelectNamesDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryAutoAssignSettingsDlg.h"
#include "midweek/editor/core/AssignmentIndex.h"
#include "midweek/editor/core/AutoAssign.h"
#include "midweek/editor/core/SwapAssignments.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "midweek/reports/core/AssignmentHistoryStore.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "ui/AcceleratorTable.h"
#include "ui/FileDialogs.h"
#include "ui/MenuBitmaps.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gsl/gsl>
#include <tinyxml2.h>

namespace {

// Posted with wParam 1 when the open schedule changed and lParam 1 when the referenced one did;
// both can be 1 at once. SwapAssignment and the weekend editor's MarkModified use it.
constexpr UINT WM_ASSIGN_SET_MODIFIED = WM_USER + 100;
constexpr UINT ID_AUTO_ASSIGN = 32893;
constexpr UINT ID_AUTO_ASSIGN_SETTINGS = 32888;
constexpr UINT ID_ASSIGNMENT_HISTORY = ID_ASSIGNMENT_HISTORY_TOGGLE;
constexpr UINT ID_REFERENCE_SCHEDULE = 33601;
constexpr UINT ID_CLOSE_REFERENCED_SCHEDULE = 33602;
constexpr UINT ID_WEEKEND_MEETING = 35014;
// The settings dialog's DoModal result that asks for an immediate run; OnAutoAssignSettings then
// posts ID_AUTO_ASSIGN.
constexpr int kAutoAssignRun = 7056;

constexpr UINT STRING_SELECT_REPORT_FILE = 34;
constexpr UINT STRING_MWB_FILTER = 81;
constexpr UINT STRING_ALL_WEEKS_QUESTION = 4132;
constexpr UINT STRING_SWAP_QUESTION = 5149;
constexpr UINT STRING_SAVE_REFERENCED = 5152;
constexpr UINT STRING_REFERENCE_CLOSED = 5153;
constexpr UINT STRING_NO_PUBLISHER_DATABASE = 5176;
constexpr UINT STRING_AUTO_ASSIGN_REPORT = 5177;
constexpr UINT STRING_NOBODY_HOLDS = 5178;
constexpr UINT STRING_LEFT_EMPTY = 5179;
constexpr UINT STRING_DATABASE_ERROR = 5180;

constexpr WORD BITMAP_SWAP_CURRENT_WEEK = 20277;
constexpr WORD BITMAP_SWAP_REFERENCED = 20290;
constexpr WORD BITMAP_SWAP = 20295;

// Empty until a test or the program installs something. An empty g_referencePrompt means the
// ordinary file dialogs; an empty g_weekendEditor means the weekend command is not mapped at all.
std::function<int(QWidget*, bool, CString&)> g_referencePrompt;
std::function<int(QWidget*, WeekendMeetingRequest&)> g_weekendEditor;

// Gives the address of the application's library pointer, or null when there is no application or
// it holds no library, so one test covers both cases. The name checks call it again for each name
// instead of keeping the pointer.
IToolsLibraryPtr* ToolsLibrary()
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app && app->m_pToolsLibrary ? &app->m_pToolsLibrary : nullptr;
}

bool ForeignGroupActive() { return GetForeignGroupLanguage() != 35114; }

// The editor's keys, as the history pane passes them back.
std::vector<std::pair<QKeySequence, UINT>> EditorKeys()
{
    std::vector<std::pair<QKeySequence, UINT>> keys;
    for (const AcceleratorTemplate& key : MidweekEditorAccelerators())
        keys.emplace_back(CAcceleratorTable::KeysFromText(key.keys), key.id);
    return keys;
}

// Tells the editor when one of its name boxes (or the edit field inside one) gets the focus.
class NameBoxFocusFilter : public QObject
{
public:
    NameBoxFocusFilter(QObject* parent, std::function<void(QWidget*)> focused)
        : QObject(parent), m_focused(std::move(focused))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An editable combo box has a line edit inside it that can receive the focus itself, but
        // the control id belongs to the combo. For a line edit the parent is therefore reported,
        // so that GetControlId finds the name box.
        if (event->type() == QEvent::FocusIn)
            if (auto* widget = qobject_cast<QWidget*>(watched))
                m_focused(qobject_cast<QLineEdit*>(widget) && widget->parentWidget() ? widget->parentWidget() : widget);
        // False lets the event go on to the widget; the filter only listens.
        return false;
    }

private:
    std::function<void(QWidget*)> m_focused;
};

// Row 0 is Host, row 1 is Cohost, and any other row gives ZoomAttendant, so callers make sure
// first that the row is one of the first three.
CString CustomLabelOfSwapRole(int row, const AssignmentIndexLabels& labels)
{
    return row == 0 ? labels.Host : row == 1 ? labels.Cohost : labels.ZoomAttendant;
}

// For these label ids SwapAssignment takes the source's label from the custom labels and not from
// the string table.
bool IsCustomLabelId(UINT id) { return id == 4092 || id == 4093 || id == 4134; }

}  // namespace

// The assignment side's private state. AddAssignCommands creates it, and CloseAssignments empties
// it but leaves the object in place, so methods that can run before the first or after the second
// test the pointer or what it holds.
struct CChristianLifeMinistryEditorDlg::AssignState
{
    // History plus the schedule's weeks: what the pane is filled from when a name box gets the
    // focus.
    NameHistoryIndex live;
    // History alone, without the schedule's weeks. RebuildAssignmentIndex starts from it each
    // time, so a name taken out of a week does not linger in the live index.
    NameHistoryIndex snapshot;
    std::unique_ptr<CAssignHistoryDlg> pane;
    // The text of each name box, as the pane reads and writes it.
    std::map<int, CString> boundNames;
    // The name box the pane shows the history for (0: none).
    int paneBox = 0;
    // The schedule's revision the live index was built from; the live index's build the pane shows.
    unsigned indexedRevision = 0;
    // Goes up by one with each build of the live index; paneBuild takes its value when the pane is
    // filled. With indexBuild 5 and paneBuild 4 the pane is one build behind.
    unsigned indexBuild = 0;
    unsigned paneBuild = 0;
    // True from the moment a refresh is queued until it runs, so that several changes in one turn
    // cause a single refresh.
    bool followPending = false;
    int swapSourceCombo = 0;
    UINT swapSourceLabel = 0;
    // The week behind each command of the swap menu. The pointers refer to weeks owned by
    // m_schedule and are not to be deleted here.
    std::map<UINT, CChristianLifeMinistryEntry*> swapItems;
    // The menu is a child of the window and can be destroyed with it; the guarded pointer then
    // becomes null and is not deleted twice.
    QPointer<QMenu> swapMenu;
    MenuBitmapCache swapBitmaps;
};

// Defined here because deleting needs the complete AssignState, while the header knows it by a
// forward declaration alone.
void CChristianLifeMinistryEditorDlg::AssignStateDeleter::operator()(AssignState* state) const { delete state; }

void CChristianLifeMinistryEditorDlg::SetReferenceFilePrompt(std::function<int(QWidget*, bool, CString&)> prompt)
{
    g_referencePrompt = std::move(prompt);
}

void CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(std::function<int(QWidget*, WeekendMeetingRequest&)> editor)
{
    g_weekendEditor = std::move(editor);
}

void CChristianLifeMinistryEditorDlg::AddAssignCommands(CMessageMap& map)
{
    // The handlers below use m_pAssign without testing it, so it has to exist before they are
    // mapped. A second call keeps the existing state.
    if (!m_pAssign)
        m_pAssign.reset(new AssignState);

    // Each swap role has one button and its own block of consecutive menu commands. The lambdas
    // take button and row by value because they run long after the loop has ended.
    for (int row = 0; row < kSwapRoleCount; ++row) {
        const SwapRole& role = SwapRoles()[static_cast<size_t>(row)];
        const int button = role.button;
        map.OnCommand(static_cast<UINT>(button), [this, button] {
            // ShowSwapAssignmentMenu adds with emplace, which does not replace an existing key.
            // Without this clearing, a command id used by the previous menu would still lead to
            // the previous week.
            m_pAssign->swapItems.clear();
            if (SetSwapSourceFromButton(button))
                ShowSwapAssignmentMenu(QCursor::pos());
        });
        // Both ends of the range belong to it, hence the minus one: a role starting at 100 with 50
        // entries would own 100 to 149, and 150 would be free for the next role.
        map.OnCommandRange(role.firstCommand, role.firstCommand + kSwapEntriesPerRole - 1,
                           [this, row](UINT id) { SwapAssignment(row, id); });
    }

    map.OnCommand(ID_AUTO_ASSIGN, [this] { OnAutoAssign(); });
    map.OnCommand(ID_AUTO_ASSIGN_SETTINGS, [this] { OnAutoAssignSettings(); });
    map.OnCommand(ID_ASSIGNMENT_HISTORY, [this] { OnToggleAssignmentHistory(); });
    // The tick follows the existence of the pane object, so no separate flag has to be kept in
    // step with it.
    map.OnUpdateCommandUI(ID_ASSIGNMENT_HISTORY, [this](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(m_pAssign->pane ? 1 : 0);
    });

    map.OnCommand(ID_REFERENCE_SCHEDULE, [this] { OnReferenceSchedule(); });
    map.OnCommand(ID_CLOSE_REFERENCED_SCHEDULE, [this] { OnCloseReferencedSchedule(); });
    // The two reference commands exclude each other: one referenced schedule at a time, and it has
    // to be closed before another is opened.
    map.OnUpdateCommandUI(ID_REFERENCE_SCHEDULE, [this](CCmdUI* ui) { ui->Enable(!m_bReferenceMode); });
    map.OnUpdateCommandUI(ID_CLOSE_REFERENCED_SCHEDULE, [this](CCmdUI* ui) { ui->Enable(m_bReferenceMode); });

    // Tested once, while the commands are mapped. An editor has to be installed before the window
    // is set up; one installed later does not reach this window's map.
    if (g_weekendEditor)
        map.OnCommand(ID_WEEKEND_MEETING, [this] { OnWeekendMeeting(); });

    if (CHalvornApp* app = AfxGetHalvornApp()) {
        // These message ids are values known at run time. An id of 0 is skipped, because 0 is
        // WM_NULL and a handler for it would answer unrelated messages.
        if (app->UWM_DELETE_NAME_HISTORY)
            map.OnMessage(app->UWM_DELETE_NAME_HISTORY, [this](WPARAM wParam, LPARAM) -> LRESULT {
                // The parameter is the address of the sender's CString and is read during the
                // call, so the message has to be sent, not posted with a string that may be gone
                // by then. Null is ignored.
                if (const auto* name = reinterpret_cast<const CString*>(wParam)) {
                    m_pAssign->live.erase(*name);
                    for (auto& [role, people] : m_weekendRoleHistory)
                        people.erase(*name);
                }
                return 0;
            });
        if (app->UWM_SET_TMBL_FILENAME)
            map.OnMessage(app->UWM_SET_TMBL_FILENAME, [this](WPARAM wParam, LPARAM) -> LRESULT {
                if (const auto* name = reinterpret_cast<const CString*>(wParam))
                    m_strDutyRotaName = *name;
                return 0;
            });
        if (app->UWM_GET_TMBL_FILENAME)
            map.OnMessage(app->UWM_GET_TMBL_FILENAME, [this](WPARAM, LPARAM) -> LRESULT {
                // The answer is the address of the member, not a copy; it stays valid as long as
                // this window does and shows later changes of the name.
                return reinterpret_cast<LRESULT>(&m_strDutyRotaName);
            });
        if (app->UWM_INIT_BROTHER_COMBOS)
            map.OnMessage(app->UWM_INIT_BROTHER_COMBOS, [this](WPARAM wParam, LPARAM) -> LRESULT {
                // The parameter stands for the keepText flag: 0 refills the name boxes without
                // keeping their text, 1 keeps it. Any larger value is refused with an exception
                // before a box is touched.
                if (wParam > 1)
                    throw gsl::narrowing_error();
                FillNameCombos(wParam == 1);
                return 0;
            });
    }
}

// ---------------------------------------------------------------------------------------------------
// The per-name index and the history pane

void CChristianLifeMinistryEditorDlg::InitAssignments()
{
    // The history was loaded and the snapshot built before the name boxes were filled.
    if (m_bOpenExisting)
        RebuildAssignmentIndex();

    // Every control of the name-box range tells the pane when it gets the focus.
    auto* filter = new NameBoxFocusFilter(this, [this](QWidget* widget) { OnNameBoxFocus(GetControlId(widget)); });
    // The filter goes on the control and, for an editable combo box, on its inner line edit as
    // well, since an event filter sees the events of the very object it is installed on. Both
    // bounds of the id range are included: 34202 and 34326 are watched, 34201 and 34327 are not.
    for (QWidget* child : GetClientArea()->findChildren<QWidget*>()) {
        const int id = GetControlId(child);
        if (id < 34202 || id > 34326)
            continue;
        child->installEventFilter(filter);
        if (auto* combo = qobject_cast<QComboBox*>(child))
            if (QLineEdit* edit = combo->lineEdit())
                edit->installEventFilter(filter);
    }
    // The pane receives the addresses of the history map and the snapshot, so both have to outlive
    // it. CloseAssignments keeps to this by destroying the pane first.
    ShowAssignmentHistoryPane(m_pAssign->pane, this, &m_mapHistory, &m_pAssign->snapshot, EditorKeys());
}

void CChristianLifeMinistryEditorDlg::CloseAssignments()
{
    if (!m_pAssign)
        return;
    // The pane goes before everything it points to: the name texts, the snapshot and the history
    // records cleared further down.
    m_pAssign->pane.reset();
    if (m_pAssign->swapMenu)
        delete m_pAssign->swapMenu.data();
    m_pAssign->swapItems.clear();
    m_pAssign->live.clear();
    m_pAssign->snapshot.clear();
    m_pAssign->boundNames.clear();
    ClearAssignmentHistory(m_mapHistory);
    m_weekendRoleHistory.clear();
}

void CChristianLifeMinistryEditorDlg::LoadIndexHistory()
{
    // The load callback adds to this map, so without the clearing a second load would put the same
    // weeks on top of the first.
    m_weekendRoleHistory.clear();
    AssignmentHistoryLoadContext context;
    context.firstWeekMonday = m_schedule.m_dateFirstWeek;
    context.midweekMeetingTime = m_schedule.m_dateMeetingTime;
    context.weekendMeetingTime = m_schedule.m_dateWeekendMeetingTime;
    // The weekend roles of each week go under that week's weekend meeting day, for publishers only.
    int midweekDay = 4;
    // Without the tools library the days keep these starting values. The callback uses weekendDay
    // alone; midweekDay is there because the library call gives both.
    int weekendDay = 0;
    if (IToolsLibraryPtr* library = ToolsLibrary())
        ToolsGetMeetingDays(*library, midweekDay, weekendDay);
    context.addWeekendRoleHistory = [this, weekendDay](const tinyxml2::XMLElement* info, int role,
                                                       const COleDateTime& date) {
        // The last argument decides whether a name is a publisher. Without the library it says no
        // to every name.
        AddWeekendRoleHistory(info, m_weekendRoleHistory, role, date, weekendDay, [](const CString& name) {
            IToolsLibraryPtr* library = ToolsLibrary();
            return library && ToolsPublisherExists(*library, name);
        });
    };
    // A group without a history file yet has nothing to load (the first save starts one): no
    // read error for it.
    const CString path = GetAssignHistoryPath();
    // The other branch empties the map, so records loaded earlier do not stay behind when the
    // present path has no file.
    if (QFileInfo::exists(path.ToQString()))
        ::LoadAssignmentHistory(m_mapHistory, path, context);
    else
        ClearAssignmentHistory(m_mapHistory);
}

void CChristianLifeMinistryEditorDlg::ReloadAssignmentHistory()
{
    // The pane shows a copy bound to a name box: it lets go before the records change under it.
    if (CAssignHistoryDlg* pane = m_pAssign->pane.get()) {
        // The pane holds the address of a string in boundNames. Passing null for the box and the
        // string unbinds it, which has to happen before boundNames is cleared below or the address
        // would point to freed memory.
        pane->PopulateHistory(0, NameHistoryIndex(), nullptr, nullptr, true);
        pane->EnableControls(false);
    }
    m_pAssign->boundNames.clear();
    LoadIndexHistory();
    // The order matters from here on: the snapshot is made from the records just read, and
    // RebuildAssignmentIndex then makes the live index from that snapshot. The other way round the
    // live index would be built on the old history.
    BuildHistoryAssignmentIndex();
    RebuildStudentHistory();
    RebuildAssignmentIndex();
    // The pane shows the new history of the name box it showed, not an empty page until the
    // focus moves to another box.
    if (m_pAssign->pane && m_pAssign->paneBox != 0)
        OnNameBoxFocus(m_pAssign->paneBox);
}

void CChristianLifeMinistryEditorDlg::BuildHistoryAssignmentIndex()
{
    // Built in the live index and then copied, so both hold the history alone at this point. The
    // indexed revision is left as it is, and BringAssignmentIndexUpToDate compares nothing else,
    // so a caller whose schedule has weeks must call RebuildAssignmentIndex itself, as
    // ReloadAssignmentHistory does.
    BuildNameHistoryIndex(m_mapHistory, AssignmentIndexLabels::Load(), m_pAssign->live);
    m_pAssign->snapshot = m_pAssign->live;
    ++m_pAssign->indexBuild;
}

void CChristianLifeMinistryEditorDlg::RebuildAssignmentIndex()
{
    if (!m_pAssign)
        return;
    // The weeks are passed in schedule order, those of an open referenced schedule among them. The
    // free function of the same name needs its leading colons below, since the plain name would
    // find this method.
    std::vector<const CChristianLifeMinistryEntry*> weeks;
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
        weeks.push_back(m_schedule.GetWeek(n));
    ::RebuildAssignmentIndex(m_pAssign->snapshot, weeks, AssignmentIndexLabels::Load(), m_pAssign->live);
    m_pAssign->indexedRevision = m_schedule.GetRevision();
    ++m_pAssign->indexBuild;
}

void CChristianLifeMinistryEditorDlg::BringAssignmentIndexUpToDate()
{
    // Any difference counts, not just a higher revision. When nothing changed the call costs one
    // comparison, so code that reads the live index can call it first each time.
    if (m_pAssign && m_pAssign->indexedRevision != m_schedule.GetRevision())
        RebuildAssignmentIndex();
}

void CChristianLifeMinistryEditorDlg::FollowAssignmentChanges()
{
    // Every command that changes a week counts a revision (auto assign, a swap, an import, a
    // transfer, the weekend meeting's results, a name picked in a side window ...): after it the
    // index, and the pane that shows a copy of it, follow in the next turn, once the command has
    // put the week into the form.
    if (!m_pAssign || m_pAssign->followPending)
        return;
    // Set before the timer starts; further changes in this turn return at the test above and are
    // covered by the refresh already queued.
    m_pAssign->followPending = true;
    QPointer<CChristianLifeMinistryEditorDlg> self(this);
    // With this window as its context, the timer does not fire once the window is destroyed. The
    // test of m_pAssign inside covers a window that still exists but has no assignment state.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_pAssign)
            return;
        AssignState& state = *self->m_pAssign;
        // Reset before the refresh, so that a change made while it runs can queue another one.
        state.followPending = false;
        self->BringAssignmentIndexUpToDate();
        // Only while the pane serves the editor's own box (not a dialog's, nor none).
        CAssignHistoryDlg* pane = state.pane.get();
        // Nothing is filled again when the pane is closed, bound to no box, already at the current
        // build, or serving a box other than the editor's own. For example, after a swap raises
        // indexBuild from 5 to 6 while paneBuild is 5, the pane is refilled; a second pass finds 6
        // and 6 and stops.
        if (pane == nullptr || state.paneBox == 0 || state.paneBuild == state.indexBuild
            || pane->GetNameBox() != self->GetDlgItemAs<QComboBox>(state.paneBox))
            return;
        self->OnNameBoxFocus(state.paneBox);
    });
}

// This method and the next two add one entry to the live index through the free functions of the
// same names. The snapshot is not touched.
void CChristianLifeMinistryEditorDlg::AddIndexEntryByLabelId(int role, UINT labelId, const COleDateTime& date,
                                                             const CString& name)
{
    ::AddIndexEntryByLabelId(m_pAssign->live, role, labelId, date, name);
}

void CChristianLifeMinistryEditorDlg::AddIndexEntryByText(int role, const CString& text, const COleDateTime& date,
                                                          const CString& name)
{
    ::AddIndexEntryByText(m_pAssign->live, role, text, date, name);
}

void CChristianLifeMinistryEditorDlg::AddIndexEntryByItem(int role, const CString& detail, const CString& text,
                                                          const COleDateTime& date, const CString& name)
{
    ::AddIndexEntryByItem(m_pAssign->live, role, detail, text, date, name);
}

// A reference to the index itself, whose content changes with the next rebuild. It is not brought
// up to date here.
const NameHistoryIndex& CChristianLifeMinistryEditorDlg::GetAssignmentIndex() const { return m_pAssign->live; }
const NameHistoryIndex& CChristianLifeMinistryEditorDlg::GetHistorySnapshot() const { return m_pAssign->snapshot; }
CAssignHistoryDlg* CChristianLifeMinistryEditorDlg::GetAssignmentHistoryPane() const { return m_pAssign->pane.get(); }

void CChristianLifeMinistryEditorDlg::OnToggleAssignmentHistory()
{
    ToggleAssignmentHistoryPane(m_pAssign->pane, this, &m_mapHistory, &m_pAssign->snapshot, EditorKeys());
    UpdateMenuCheckStates(false);
}

void CChristianLifeMinistryEditorDlg::OnNameBoxFocus(int id)
{
    // Focus still moves while the window is being taken down.
    CAssignHistoryDlg* pane = m_pAssign ? m_pAssign->pane.get() : nullptr;
    if (!pane)
        return;
    // A negative role means that the control keeps no history, although its id may lie in the
    // watched range.
    const int role = GetHistoryRoleOfNameBox(id);
    auto* combo = GetDlgItemAs<QComboBox>(id);
    if (role < 0 || !combo || !m_pCurrentWeek) {
        // With 0 here FollowAssignmentChanges leaves the pane alone until another name box gets
        // the focus.
        m_pAssign->paneBox = 0;
        pane->EnableControls(false);
        return;
    }
    m_pAssign->paneBox = id;
    // The pane keeps the address of this string. References into a std::map stay valid when other
    // entries are added, so visiting more boxes does no harm; erasing or clearing does, which is
    // why ReloadAssignmentHistory unbinds the pane first.
    CString& bound = m_pAssign->boundNames[id];
    bound = CString(combo->currentText());
    // Has to come before the pane is filled: it takes its lines from the live index, and the build
    // number noted afterwards must be that of the index it was given.
    BringAssignmentIndexUpToDate();
    pane->SetReferenceDate(m_pCurrentWeek->WeekDate);
    pane->PopulateHistory(role, m_pAssign->live, combo, &bound, true);
    m_pAssign->paneBuild = m_pAssign->indexBuild;
    pane->EnableControls(true);
}

void CChristianLifeMinistryEditorDlg::AddHistoryBeyondSchedule(NameHistoryIndex& index)
{
    // The start is the last week of the list. Without such a week, or without the library, the
    // index passed in stays unchanged.
    const CChristianLifeMinistryEntry* last = m_schedule.GetWeek(m_schedule.GetWeekCount() - 1);
    IToolsLibraryPtr* library = ToolsLibrary();
    if (!last || !library)
        return;
    std::vector<ToolsLib::WeekHistoryItemPtr> items;
    try {
        ToolsGetWeekHistoryAfter(*library, last->WeekDate, GetAssignHistoryPath(), items);
    } catch (const _com_error&) {
        // The editor's own history load has named the unreadable file; the schedule's weeks remain.
        items.clear();
    }
    ::AddHistoryBeyondSchedule(index, items, AssignmentIndexLabels::Load());
}

// ---------------------------------------------------------------------------------------------------
// Swapping

bool CChristianLifeMinistryEditorDlg::SetSwapSourceFromButton(int button)
{
    // An unknown button returns false and leaves the earlier source in place; the button's handler
    // then shows no menu.
    const int row = SwapRoleOfButton(button);
    if (row < 0)
        return false;
    const SwapRole& role = SwapRoles()[static_cast<size_t>(row)];
    m_pAssign->swapSourceCombo = role.nameCombo;
    m_pAssign->swapSourceLabel = role.labelId;
    return true;
}

QMenu* CChristianLifeMinistryEditorDlg::GetSwapMenu() const { return m_pAssign->swapMenu.data(); }

void CChristianLifeMinistryEditorDlg::ShowSwapAssignmentMenu(const QPoint& screen)
{
    // The previous menu is kept after it closes, so that GetSwapMenu can still return it, and is
    // deleted here when the next one is built.
    if (m_pAssign->swapMenu)
        delete m_pAssign->swapMenu.data();
    auto* popup = new QMenu(this);
    m_pAssign->swapMenu = popup;
    QMenu* swap = popup->addMenu(QStringLiteral("Swap Assignment"));
    const AssignmentIndexLabels labels = AssignmentIndexLabels::Load();

    // One submenu per role, in role order, so that the same row number finds the role, its submenu
    // and its entries.
    std::vector<QMenu*> submenus;
    for (int row = 0; row < kSwapRoleCount; ++row) {
        const SwapRole& role = SwapRoles()[static_cast<size_t>(row)];
        CString caption(role.caption);
        // The first three rows take the custom label when there is one and the built-in caption
        // otherwise. Escaping makes an ampersand in a custom label show as a character instead of
        // marking a shortcut letter.
        if (row <= 2 && !CustomLabelOfSwapRole(row, labels).IsEmpty())
            caption = EscapeMnemonics(CustomLabelOfSwapRole(row, labels));
        submenus.push_back(swap->addMenu(caption.ToQString()));
    }

    std::vector<const CChristianLifeMinistryEntry*> weeks;
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
        weeks.push_back(m_schedule.GetWeek(n));
    const auto entries = BuildSwapMenuEntries(weeks, m_schedule.m_nCurrentWeek, m_pAssign->swapSourceCombo);
    for (int row = 0; row < kSwapRoleCount; ++row) {
        QMenu* submenu = submenus[static_cast<size_t>(row)];
        for (const SwapMenuEntry& entry : entries[static_cast<size_t>(row)]) {
            CChristianLifeMinistryEntry* week = m_schedule.GetWeek(entry.week);
            CString text;
            text.Format(u"%s - %s", week->WeekDate.Format(VAR_DATEVALUEONLY).GetString(), entry.name.GetString());
            QAction* action = CreateCommandAction(EscapeMnemonics(text), entry.command, submenu);
            // The command id is copied into the lambda, since entry belongs to a local list that
            // is gone by the time the user picks something.
            connect(action, &QAction::triggered, this, [this, id = entry.command] { OnCommand(id); });
            submenu->addAction(action);
            m_pAssign->swapItems.emplace(entry.command, week);
            // The referenced picture is tested first, so an entry that is both referenced and in
            // the current week gets that one.
            if (entry.referenced)
                SetMenuItemBitmap(m_pAssign->swapBitmaps, submenu, entry.command, BITMAP_SWAP_REFERENCED, false, false);
            else if (entry.currentWeek)
                SetMenuItemBitmap(m_pAssign->swapBitmaps, submenu, entry.command, BITMAP_SWAP_CURRENT_WEEK, false,
                                  false);
        }
        // A role nobody holds stays visible but greyed, so the menu keeps its shape.
        submenu->menuAction()->setEnabled(!entries[static_cast<size_t>(row)].empty());
    }
    QImage picture = LoadBitmapResource(BITMAP_SWAP);
    if (!picture.isNull()) {
        ApplyMenuBackgroundToBitmap(picture);
        swap->menuAction()->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
    // popup returns at once while the menu is still open. What the choice needs therefore lives in
    // m_pAssign and not in local variables.
    popup->popup(screen);
}

void CChristianLifeMinistryEditorDlg::SwapAssignment(int row, UINT command)
{
    // A command that the last menu did not offer finds no week and does nothing.
    const auto found = m_pAssign->swapItems.find(command);
    if (found == m_pAssign->swapItems.end() || row < 0 || row >= kSwapRoleCount || !m_pCurrentWeek)
        return;
    CChristianLifeMinistryEntry* target = found->second;
    const SwapRole& role = SwapRoles()[static_cast<size_t>(row)];
    const AssignmentIndexLabels labels = AssignmentIndexLabels::Load();
    auto* sourceCombo = GetDlgItemAs<QComboBox>(m_pAssign->swapSourceCombo);
    if (!sourceCombo)
        return;

    // Read from the form and not from the week's record, so a name still being typed is the one
    // that gets swapped.
    const CString sourceName(sourceCombo->currentText());
    const UINT sourceLabelId = m_pAssign->swapSourceLabel;
    const int sourceRow = SwapRoleOfCombo(m_pAssign->swapSourceCombo);
    const CString sourceLabel =
        IsCustomLabelId(sourceLabelId) ? CustomLabelOfSwapRole(sourceRow, labels) : LoadText(sourceLabelId);
    const CString targetLabel = row <= 2 ? CustomLabelOfSwapRole(row, labels) : LoadText(role.labelId);
    const CString shownDate = m_pCurrentWeek->WeekDate.Format(VAR_DATEVALUEONLY);
    const CString targetDate = target->WeekDate.Format(VAR_DATEVALUEONLY);
    // Taken before the swap, for the question to the user; nothing has been changed up to the
    // answer.
    const CString targetName = SwapTargetField(*target, row);

    CString question;
    question.FormatMessage(STRING_SWAP_QUESTION, shownDate, sourceName, sourceLabel, targetDate, targetName,
                           targetLabel);
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    // Writes the source name into the target week and returns the name that stood there. With Ann
    // in the form and Ben in the target, the target gets Ann, Ben is returned, and the source box
    // below shows Ben.
    const CString oldTarget = SwapIntoTarget(*target, row, sourceName);
    // When both slots are in the shown week, the target's box is on the form too. Left with the
    // old name, it would overwrite the swap the next time the form is stored into the week.
    if (target == m_pCurrentWeek)
        if (auto* targetCombo = GetDlgItemAs<QComboBox>(role.nameCombo))
            targetCombo->setEditText(sourceName.ToQString());
    sourceCombo->setEditText(oldTarget.ToQString());

    const bool shownReferenced = m_pCurrentWeek->Referenced;
    const bool targetReferenced = target->Referenced;
    // A swap touches both weeks, so each side marks its own schedule. Two weeks of the open
    // schedule give 1 and 0, two referenced weeks 0 and 1, and one of each 1 and 1.
    PostMessage(this, WM_ASSIGN_SET_MODIFIED, (shownReferenced && targetReferenced) ? 0 : 1,
                (shownReferenced || targetReferenced) ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------------
// Automatic assignment

void CChristianLifeMinistryEditorDlg::OnAutoAssignSettings()
{
    CChristianLifeMinistryAutoAssignSettingsDlg dialog(this);
    // Posted instead of called, so that this handler returns and the settings dialog is destroyed
    // before the assignment starts.
    if (dialog.DoModal() == kAutoAssignRun)
        PostCommand(this, ID_AUTO_ASSIGN);
}

void CChristianLifeMinistryEditorDlg::OnAutoAssign()
{
    // The assignment works on the week records, so unsaved edits of the form go into the record
    // first; otherwise the reload below would replace them.
    if (m_modified.IsAnyModified()) {
        UpdateData(TRUE);
        SaveWeekFromControls();
    }
    if (RunAutoAssign()) {
        LoadWeekToControls();
        RefreshPreview();
    }
}

bool CChristianLifeMinistryEditorDlg::RunAutoAssign()
{
    const CAutoAssignSettings settings;
    // A copy for this run: the name dialog edits it through a pointer while the settings object
    // stays unchanged.
    std::vector<AutoAssignItem> items = settings.m_Assignments;
    const int mode = settings.m_nMode;
    // Modes that go beyond the selected week are confirmed first. Any answer but Yes returns
    // false, before a week is touched.
    if (mode != AUTO_ASSIGN_SELECTED_WEEK &&
        AfxMessageBox(LoadText(STRING_ALL_WEEKS_QUESTION).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;

    IToolsLibraryPtr* library = ToolsLibrary();
    // Without the library the source gets an empty pointer, and the IsAvailable test below ends
    // the run with a message. The callback finds a special event by its date as text, such as
    // 2024-03-05 for 5 March 2024, and sets the type only when it finds one.
    CToolsAutoAssignSource source(library ? *library : IToolsLibraryPtr(), ForeignGroupActive(),
                                  [this](const COleDateTime& date, int& type) {
        const auto& events = SpecialEvents();
        const auto found = events.find(date.Format(u"%Y-%m-%d"));
        if (found == events.end())
            return false;
        type = found->second.MidweekEventType;
        return true;
    });
    if (!source.IsAvailable()) {
        AfxMessageBox(LoadText(STRING_NO_PUBLISHER_DATABASE).ToQString(), MB_OK | MB_ICONWARNING);
        return false;
    }

    try {
        if (settings.m_bSelectNames) {
            // The dialog sees the weeks beyond the schedule too; the live index itself, which the
            // pane shows, keeps to the history and the schedule.
            BringAssignmentIndexUpToDate();
            NameHistoryIndex names = m_pAssign->live;
            AddHistoryBeyondSchedule(names);
            CChristianLifeMinistryAutoAssignSelectNamesDlg dialog(this);
            dialog.m_pAssignments = &items;
            for (const auto& [name, history] : names)
                dialog.m_NameHistory[name].assign(history.m_listHistory.begin(), history.m_listHistory.end());
            dialog.m_pReferenceWeek = m_pCurrentWeek;
            // Cancelling here ends the run before the assignment starts, so no week has changed
            // and false keeps the form as it is.
            if (dialog.DoModal() != IDOK)
                return false;
        }

        std::vector<CChristianLifeMinistryEntry*> weeks;
        for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
            weeks.push_back(m_schedule.GetWeek(n));
        // The random generator is a member seeded once per window, so a second run continues its
        // sequence instead of repeating the first.
        const AutoAssignOutcome outcome =
            RunAutoAssignColumns(items, mode, weeks, m_schedule.m_nCurrentWeek, source, m_autoAssignRandom);
        SetModified(true);

        // What the user should look at: columns nobody holds, and slots left empty.
        CString report;
        for (int column : outcome.columnsWithoutPeople) {
            CString line;
            line.FormatMessage(STRING_NOBODY_HOLDS, GetAssignmentColumnLabel(column));
            report += line + u"\n";
        }
        for (const AutoAssignOutcome::EmptySlot& slot : outcome.emptySlots) {
            CString line;
            const CChristianLifeMinistryEntry* week = m_schedule.GetWeek(slot.week);
            line.FormatMessage(STRING_LEFT_EMPTY, week ? week->WeekDate.Format(VAR_DATEVALUEONLY) : CString(),
                               GetAssignmentColumnLabel(slot.column));
            report += line + u"\n";
        }
        if (!report.IsEmpty()) {
            CString message;
            message.FormatMessage(STRING_AUTO_ASSIGN_REPORT, report);
            AfxMessageBox(message.ToQString(), MB_OK | MB_ICONINFORMATION);
        }
        return true;
    } catch (const _com_error& error) {
        // Columns assigned before the failure stay assigned.
        CString message;
        message.FormatMessage(STRING_DATABASE_ERROR, CString(error.ErrorMessage()));
        AfxMessageBox(message.ToQString(), MB_OK | MB_ICONERROR);
        SetModified(true);
        // True in spite of the error: OnAutoAssign then reloads the form and the preview, which
        // would otherwise show names from before the columns that did get assigned.
        return true;
    }
}

// ---------------------------------------------------------------------------------------------------
// The referenced schedule

void CChristianLifeMinistryEditorDlg::OnReferenceSchedule()
{
    if (m_bReferenceMode)
        return;
    CString path;
    const int answer = g_referencePrompt ? g_referencePrompt(this, true, path)
                                         : PromptForFileName(this, true, STRING_SELECT_REPORT_FILE,
                                                             STRING_MWB_FILTER, u"MWB", path);
    // Referencing the open schedule's own file would bring in its weeks twice. The paths are
    // compared as text.
    if (answer != IDOK || path.IsEmpty() || path == m_strSchedulePath)
        return;
    // The form's edits belong to the open schedule and are stored while the reference mode is
    // still off and the current week is still the one shown.
    UpdateData(TRUE);
    SaveWeekFromControls();
    // LoadSchedule takes no arguments, so the mode and the path have to be set before the call; a
    // failure takes both back.
    m_bReferenceMode = true;
    m_strReferencePath = path;
    if (!LoadSchedule()) {
        // The file's own error was shown; the schedule stays as it was.
        m_bReferenceMode = false;
        m_strReferencePath.Empty();
        return;
    }
    RefreshWeekListItems();
    LoadWeekToControls();
    RebuildAssignmentIndex();
    UpdateMenuCheckStates(false);
    if (m_pPreviewPane)
        m_pPreviewPane->UpdatePreviewEx(false);
}

void CChristianLifeMinistryEditorDlg::OnCloseReferencedSchedule()
{
    if (!m_bReferenceMode)
        return;
    // The form may hold edits of a referenced week: they go into its record first.
    UpdateData(TRUE);
    SaveWeekFromControls();
    if (m_modified.m_bReferenceModified) {
        const int answer =
            AfxMessageBox(LoadText(STRING_SAVE_REFERENCED).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel leaves the reference open, Yes goes on to the file prompt, and No falls through
        // to the closing below, which drops the referenced weeks with their changes.
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            CString path = m_strReferencePath;
            const int chosen = g_referencePrompt ? g_referencePrompt(this, false, path)
                                                 : PromptForSaveFileName(this, STRING_SELECT_REPORT_FILE,
                                                                         STRING_MWB_FILTER, u"MWB", path);
            if (chosen != IDOK)
                return;
            const CString previous = m_strReferencePath;
            // SaveSchedule is given no path, so the chosen one has to be in the member first; the
            // old one is kept to go back to if the write fails.
            m_strReferencePath = path;
            // A failed write keeps the reference open, so that nothing is lost.
            if (!SaveSchedule(false, false)) {
                m_strReferencePath = previous;
                return;
            }
        }
    }
    m_schedule.RemoveReferencedWeeks();
    m_schedule.m_nCurrentWeek = 0;
    // The current week may be one of those just removed. The pointer is cleared before the list
    // and the form are filled again, so that nothing stores the form into a deleted record; the
    // selection goes back to the first week.
    m_pCurrentWeek = nullptr;
    m_nPreviousWeek = -1;
    RefreshWeekListItems();
    if (m_pPreviewPane)
        m_pPreviewPane->UpdatePreviewEx(false);
    LoadWeekToControls();

    m_schedule.m_nRefWeekCount = 0;
    m_bReferenceMode = false;
    m_modified.ClearReferenceModified();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_schedule.m_dateRefStart = m_schedule.m_dateRefEnd = now;
    m_schedule.m_dateRefFirstWeek = m_schedule.m_dateRefLastWeek = now;
    m_strReferencePath.Empty();
    // Built again without the referenced weeks, whose names would otherwise stay in the live index
    // and in the history pane.
    RebuildAssignmentIndex();
    UpdateMenuCheckStates(false);
    AfxMessageBox(LoadText(STRING_REFERENCE_CLOSED).ToQString(), MB_OK | MB_ICONINFORMATION);
}

// ---------------------------------------------------------------------------------------------------
// The weekend meeting

void CChristianLifeMinistryEditorDlg::LoadWeekendHistoryItems()
{
    m_weekendHistoryItems.clear();
    m_dateWeekendHistoryWeek = COleDateTime();
    const CChristianLifeMinistryEntry* last = m_schedule.GetWeek(m_schedule.GetWeekCount() - 1);
    IToolsLibraryPtr* library = ToolsLibrary();
    if (!last || !library)
        return;
    // Noted before the read, so a file that cannot be read is not tried again at each opening of
    // the weekend editor, but once the schedule's last week has changed.
    m_dateWeekendHistoryWeek = last->WeekDate;
    try {
        ToolsGetWeekendHistory(*library, last->WeekDate, GetAssignHistoryPath(), m_weekendHistoryItems);
    } catch (const _com_error&) {
        // A history file the library cannot read has been reported by the editor's own history
        // load; the weekend editor then has the schedule's weeks alone.
        m_weekendHistoryItems.clear();
    }
}

void CChristianLifeMinistryEditorDlg::OnWeekendMeeting()
{
    if (!m_pCurrentWeek || !g_weekendEditor)
        return;
    const int current = m_schedule.m_nCurrentWeek;
    WeekendMeetingRequest request;
    // The weekend editor works on a copy. The week's own record stays as it was until a result
    // that accepts the changes comes back.
    request.Record = m_pCurrentWeek->PublicTalkInfo;
    if (const ScheduleWeekItem* item = m_schedule.GetItem(current))
        request.WeekCaption = item->Caption;
    request.FirstWeek = m_schedule.m_dateFirstWeek;
    request.NewSongBook = UseNewSongBook(m_schedule.m_dateFirstWeek);
    request.GroupLanguage = m_schedule.m_nGroupLanguage;
    if (auto* kind = GetDlgItemAs<QComboBox>(IDC_MWE_LAST_PART_KIND))
        request.CircuitOverseerWeek = kind->currentIndex() == 1;
    request.HasMeeting = IsDlgButtonChecked(IDC_MWE_NO_MEETING) == 0;
    if (QWidget* next = GetDlgItem(IDC_MWE_NEXT_WEEK))
        request.NextWeekAvailable = next->isEnabled();
    if (QWidget* previous = GetDlgItem(IDC_MWE_PREVIOUS_WEEK))
        request.PreviousWeekAvailable = previous->isEnabled();
    request.RecordedHistory = m_weekendRoleHistory;
    request.WeekNumber = WeekNumberOfDate(m_pCurrentWeek->WeekDate);
    // These three texts come from the form, so the weekend editor sees what is in the boxes even
    // if the week's record does not have it yet.
    request.HostText = GetDlgItemText(IDC_MWE_HOST);
    request.CohostText = GetDlgItemText(IDC_MWE_COHOST);
    request.ZoomAttendantText = GetDlgItemText(IDC_MWE_ZOOM_ATTENDANT);
    request.CurrentWeek = current;
    request.MarkModified = [this](bool openSchedule, bool referencedSchedule) {
        PostMessage(this, WM_ASSIGN_SET_MODIFIED, openSchedule ? 1 : 0, referencedSchedule ? 1 : 0);
    };
    request.EditDutyAssignments = DutyAssignmentsRunner();

    std::vector<const CChristianLifeMinistryEntry*> weeks;
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n) {
        weeks.push_back(m_schedule.GetWeek(n));
        // The same weeks go into two lists: the read-only one for building the history just below,
        // and the one in the request for the weekend editor.
        request.Weeks.push_back(m_schedule.GetWeek(n));
    }
    const auto isPublisher = [](const CString& name) {
        IToolsLibraryPtr* library = ToolsLibrary();
        return library && ToolsPublisherExists(*library, name);
    };
    AddScheduleWeeksToWeekendHistory(request, weeks, current, isPublisher);
    const CChristianLifeMinistryEntry* last = m_schedule.GetWeek(m_schedule.GetWeekCount() - 1);
    // Items read for one last week do not fit another. If they were read for a schedule ending on
    // 24 June and it now ends on 1 July, they are read again before they join the request.
    if (last && !(last->WeekDate == m_dateWeekendHistoryWeek))
        LoadWeekendHistoryItems();
    AddWeekendHistoryItems(request, m_weekendHistoryItems, isPublisher);

    const int result = g_weekendEditor(this, request);
    // Any other result is a cancel, and the edited copy is dropped. The two week-step results
    // count as acceptance, so changes are kept when the user moves on.
    if (result != IDOK && result != WEEKEND_RESULT_PREVIOUS_WEEK && result != WEEKEND_RESULT_NEXT_WEEK)
        return;
    // OK with the weekend meeting as it was changes nothing.
    if (!(m_pCurrentWeek->PublicTalkInfo == request.Record)) {
        m_pCurrentWeek->PublicTalkInfo = request.Record;
        SetModified(true);
        if (m_pPreviewPane)
            m_pPreviewPane->UpdatePreview(current, m_pPreviewPane->GetCurrentTab(), nullptr);
    }
    if (result == IDOK)
        return;
    // From week 3 the previous-week result gives 2 and the next-week result 4. A step off either
    // end of the list stops at the test below, with the changes already stored.
    const int next = result == WEEKEND_RESULT_PREVIOUS_WEEK ? current - 1 : current + 1;
    if (next < 0 || next >= m_schedule.GetWeekCount())
        return;
    // The week changes before the command is posted, because OnWeekendMeeting builds its request
    // from the week then current. Posting also lets this call finish first, so stepping through
    // many weeks does not nest one call inside another.
    SelectWeek(next);
    // The weekend editor opens again on the week now shown.
    PostCommand(this, ID_WEEKEND_MEETING);
}
