/*
 * Runs the window that edits congregations and lists their speakers, with m_form as the working
 * copy between the controls and the tools library. Loading goes from the library to m_form and
 * then through WriteControls to the screen; OnApply takes the way back, through ReadControls and
 * ApplyCongregation. m_strLoadedName is the name the library knows the shown entry by, and
 * m_bAdding marks a new entry that has no such name yet. m_bLoading keeps programmatic changes
 * from counting as edits, and UpdateControls has to follow changes of selection or modified state,
 * since it decides which controls are enabled.
 */
#include "databases/CongregationDlg.h"

#include "databases/CongregationExportDlg.h"
#include "databases/CongregationFind.h"
#include "databases/CongregationLinkDlg.h"
#include "databases/CongregationSpeakerDlg.h"
#include "databases/CongregationTimeChangesDlg.h"
#include "databases/DatabaseOptionsDlg.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "databases/MemoInfoPage.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/CongregationManagerTemplates.h"
#include "resources/dialogs/DatabaseFindTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/LanguageControls.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageRouting.h"
#include "ui/MultilineToolTipCtrl.h"
#include "ui/TabCtrlComplex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QIcon>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace {

constexpr UINT IDS_CONG_TAB_CONGREGATION = 854;
constexpr UINT IDS_CONG_NOT_FOUND = 1286;
constexpr UINT IDS_CONG_NOT_ADDED = 1287;
constexpr UINT IDS_CONG_EXISTS = 1288;
constexpr UINT IDS_CONG_NO_NAME = 1289;
constexpr UINT IDS_CONG_APPLY_FIRST = 1816;
constexpr UINT IDS_CONG_DELETE_SPEAKER = 6380;
constexpr UINT IDS_CONG_DELETE_CONGREGATION = 6381;
constexpr UINT IDS_CONG_TAB_COORDINATOR = 6391;
constexpr UINT IDS_CONG_TAB_SPEAKER = 6392;
constexpr UINT IDS_CONG_TIME_CHANGES_TIP = 6397;
constexpr UINT IDS_CONG_SPEAKER_IN_TARGET = 6412;
// A format string, unlike the ids used as plain prompts: ReportNotSaved puts the library's failure
// text into it.
constexpr UINT IDS_CONG_NOT_SAVED = 47122;
constexpr UINT IDS_CONG_HISTORY = 47123;

// One prompt shared by all instances of the dialog. It starts as an empty function, which
// OnMoveSpeaker takes as the sign to show CCongregationChooseDlg. Keeping it inside a function
// means it is constructed on first use, whatever the order of static initialisation.
CCongregationDlg::ChooseCongregationPrompt& ManagerChoosePrompt()
{
    static CCongregationDlg::ChooseCongregationPrompt prompt;
    return prompt;
}

// Returns a reference, so the case without an application object needs an object that outlives the
// call; the static null pointer serves for that.
IToolsLibraryPtr& ManagerLibrary()
{
    static IToolsLibraryPtr none;
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_pToolsLibrary : none;
}

int AskCongregation(UINT id, UINT type)
{
    return AfxMessageBox(LoadText(id).ToQString(), type);
}

// Row of the entry, or -1. The whole text has to match: "alpha" finds "Alpha", but "Alp" does not.
// Where two entries differ only by case, the first one wins, so code that must tell them apart
// uses ExactListEntry.
int FindListEntry(QListWidget* list, const CString& name)
{
    // Whole entry, ignoring case, as the list box's exact search.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(name.ToQString(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The case-sensitive counterpart of FindListEntry, for following the library's own names after
// Apply. Returns null when no entry has exactly this spelling; the item still belongs to the list.
QListWidgetItem* ExactListEntry(const QListWidget* list, const CString& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (CString(list->item(i)->text()) == name)
            return list->item(i);
    return nullptr;
}

DarkModeTools::CDarkModeDateTimeCtrl* ManagerPicker(const DarkModeTools::CDarkModeDialogEx& dialog, int id)
{
    return dialog.GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(id);
}

}  // namespace

CString GetMeetingDayName(int day)
{
    // The labels file's name when it has one, else the locale's.
    return GetProgramDayName(day);
}

// Replaces the prompt for later speaker moves in all instances of the dialog. Passing an empty
// function brings the built-in choice dialog back.
void CCongregationDlg::SetChooseCongregationPrompt(ChooseCongregationPrompt prompt)
{
    ManagerChoosePrompt() = std::move(prompt);
}

// Only registers handlers; the lambdas look up their controls when they run. The find objects
// don't exist until OnInitDialog, which is why the find handlers test m_pFindOwner first.
CCongregationDlg::CCongregationDlg(QWidget* parent) : CDarkModeDialogEx(CongregationManagerDialogTemplate(), parent)
{
    SetHelpTopic(u"hlvn-congdb-manage-congregations.html");
    CMessageMap& map = m_messageMap;
    map.OnControl(LBN_SELCHANGE, IDC_CONG_LIST, [this] { OnSelectCongregation(); });
    map.OnCommand(IDC_CONG_ADD, [this] { OnAdd(); });
    map.OnCommand(IDC_CONG_DELETE, [this] { OnDelete(); });
    map.OnCommand(IDC_CONG_APPLY, [this] { OnApply(); });
    map.OnCommand(IDC_CONG_CANCEL_CHANGES, [this] { OnCancelChanges(); });
    map.OnCommand(IDC_CONG_TIME_CHANGES, [this] { OnTimeChanges(); });
    map.OnCommand(IDC_CONG_OPTIONS, [this] { OnOptions(); });
    map.OnCommand(IDC_CONG_HELP, [this] { OnHelp(); });
    map.OnCommand(IDC_CONG_LOCAL, [this] { MarkModified(); });
    map.OnControl(EN_CHANGE, IDC_CONG_NAME, [this] { MarkModified(); });
    for (UINT id : {IDC_CONG_MIDWEEK_DAY, IDC_CONG_WEEKEND_DAY, IDC_CONG_TALK_COORDINATOR})
        map.OnControl(CBN_SELCHANGE, id, [this] { MarkModified(); });
    // The coordinator box is editable, so typing a name and picking one from the list arrive as
    // different notifications, and both must mark the form as modified.
    map.OnControl(CBN_EDITCHANGE, IDC_CONG_TALK_COORDINATOR, [this] { MarkModified(); });
    map.OnControl(LBN_SELCHANGE, IDC_CONG_SPEAKERS, [this] { ShowSelectedSpeaker(); });
    map.OnControl(LBN_DBLCLK, IDC_CONG_SPEAKERS, [this] { OnEditSpeaker(); });
    map.OnCommand(IDC_CONG_SPEAKER_ADD, [this] { OnAddSpeaker(); });
    map.OnCommand(IDC_CONG_SPEAKER_EDIT, [this] { OnEditSpeaker(); });
    map.OnCommand(IDC_CONG_SPEAKER_DELETE, [this] { OnDeleteSpeaker(); });
    map.OnCommand(IDC_CONG_SPEAKER_MOVE, [this] { OnMoveSpeaker(); });
    map.OnCommand(ID_VIEW_REPORT_VIEWER, [this] {
        // Moves what is on screen into m_form before another window runs, so that the form holds
        // the latest typing.
        ReadControls();
        CDatabaseReportViewerDlg viewer(this);
        viewer.m_nReportKind = CongDB;
        viewer.DoModal();
    });
    map.OnCommand(ID_DBFIND_FIND, [this] {
        if (m_pFindOwner)
            m_pFindOwner->OnFind();
    });
    map.OnCommand(ID_DBFIND_NEXT, [this] {
        if (m_pFindOwner)
            m_pFindOwner->OnFindNext();
    });
    // Find is disabled while its dialog is already open, and Find Next until there is a request to
    // repeat.
    map.OnUpdateCommandUI(ID_DBFIND_FIND, [this](CCmdUI* ui) { ui->Enable(m_pFindOwner && !m_pFindOwner->GetFindDialog()); });
    map.OnUpdateCommandUI(ID_DBFIND_NEXT, [this](CCmdUI* ui) { ui->Enable(m_pFindOwner && m_pFindOwner->HasRequest()); });
}

// The find owner was built on *m_pFind, so it has to go first: this body runs before the
// unique_ptr member is destroyed. The destructor must also stay in this source, because the header
// only forward-declares CCongregationFind and the unique_ptr needs the full type to delete it.
CCongregationDlg::~CCongregationDlg()
{
    delete m_pFindOwner;
}

// Replaces three template controls with special buttons and leaves the others to the base class.
// The two link buttons share one handler, and its first argument tells the location map (true)
// from the ordinary link (false). Their pointers are kept for UpdateLinkControls.
QWidget* CCongregationDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_CONG_LINK) {
        m_pLinkButton = CreateLinkButton(control, parent, [this](UINT command) { OnLinkCommand(false, command); });
        return m_pLinkButton;
    }
    if (control.id == IDC_CONG_LOCATION_MAP) {
        m_pMapButton = CreateLinkButton(control, parent, [this](UINT command) { OnLinkCommand(true, command); });
        return m_pMapButton;
    }
    if (control.id == IDC_CONG_TIME_CHANGES) {
        // An image button whose tip may run over several lines.
        auto* button = new CMyMFCButton(parent);
        button->setAutoDefault(true);
        return button;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

QListWidget* CCongregationDlg::CongregationList() const
{
    return GetDlgItemAs<QListWidget>(IDC_CONG_LIST);
}

QListWidget* CCongregationDlg::SpeakerList() const
{
    return GetDlgItemAs<QListWidget>(IDC_CONG_SPEAKERS);
}

// The list's chosen entry: the list's current row counts only when it is selected (a list that
// takes the focus makes its first row current without choosing it).
const QListWidgetItem* CCongregationDlg::ChosenCongregationItem() const
{
    const QListWidgetItem* item = CongregationList()->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Name of the chosen speaker, or an empty string when none is. As with the congregations, the
// current row counts only when it is also selected; callers test for the empty string before they
// act on a speaker.
CString CCongregationDlg::SelectedSpeaker() const
{
    const QListWidgetItem* item = SpeakerList()->currentItem();
    return item && item->isSelected() ? CString(item->text()) : CString();
}

// The order matters here: the combos, list and tab pages must be filled or created before
// WriteControls uses them, and the find objects must exist before their commands can do anything.
BOOL CCongregationDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // Held until the form is complete, so that change signals from filling the controls return
    // early in MarkModified instead of starting the window as modified.
    m_bLoading = true;
    auto* bar = new QMenuBar;
    QMenu* view = bar->addMenu(QStringLiteral("View"));
    view->addAction(CreateCommandAction(CString(u"Report Viewer"), ID_VIEW_REPORT_VIEWER, view));
    QMenu* search = bar->addMenu(QStringLiteral("Search"));
    search->addAction(CreateCommandAction(CString(u"Find...\tCtrl+F"), ID_DBFIND_FIND, search));
    search->addAction(CreateCommandAction(CString(u"Find Next\tF3"), ID_DBFIND_NEXT, search));
    SetMenu(bar);
    m_pFind = std::make_unique<CCongregationFind>(*this);
    m_pFindOwner = new CDatabaseFindOwner(this, *m_pFind);
    ApplyRightToLeftLayout(this);

    m_strLoadedName = m_strCongregationName;
    FillDayCombos();
    FillCongregationList();
    for (int id : {IDC_CONG_MIDWEEK_TIME, IDC_CONG_WEEKEND_TIME}) {
        auto* picker = ManagerPicker(*this, id);
        picker->setCalendarPopup(false);
        picker->SetFormat(u"H:mm");
    }
    // Text the picker shows in place of a date when there has been no invitation.
    ManagerPicker(*this, IDC_CONG_LAST_INVITED)->SetNeverText(LoadText(9951).ToQString());
    for (int id : {IDC_CONG_MIDWEEK_TIME, IDC_CONG_WEEKEND_TIME, IDC_CONG_LAST_INVITED})
        connect(ManagerPicker(*this, id), &QDateTimeEdit::dateTimeChanged, this, [this] { MarkModified(); });
    if (auto* button = GetDlgItemAs<CMyMFCButton>(IDC_CONG_TIME_CHANGES)) {
        button->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(IsDarkModeObject() ? 25040 : 25005))));
        button->SetTooltipLines({LoadText(IDS_CONG_TIME_CHANGES_TIP)});
    }
    SetupTabs();
    ClearCongregationForm(m_form);
    // The preset name is looked up without regard to case, so a preset of "alpha" can open the
    // entry "Alpha".
    const int preset = m_strLoadedName.IsEmpty() ? -1 : FindListEntry(CongregationList(), m_strLoadedName);
    if (preset >= 0) {
        CongregationList()->setCurrentRow(preset);
        // Takes the list's spelling rather than the preset's, because LoadCongregation hands this
        // name to the library, which tells names apart by case.
        m_form.name = CString(CongregationList()->item(preset)->text());
        LoadCongregation();
        WriteControls();
        FillSpeakers();
    } else {
        // A preset that isn't listed must not remain as the loaded name, since OnApply and the
        // speaker commands take that name for an existing congregation.
        m_strLoadedName.Empty();
        WriteControls();
    }
    m_bLoading = false;
    SetModified(false);
    UpdateLinkControls();
    UpdateControls();
    return TRUE;
}

// Entries are added in the order 0 Sunday to 6 Saturday, so the combo's index is the day number
// itself. ReadControls and WriteControls depend on this: index 3 is Wednesday in both directions.
void CCongregationDlg::FillDayCombos()
{
    for (int id : {IDC_CONG_MIDWEEK_DAY, IDC_CONG_WEEKEND_DAY}) {
        auto* combo = GetDlgItemAs<QComboBox>(id);
        combo->clear();
        for (int day = 0; day < 7; ++day)
            combo->addItem(GetMeetingDayName(day).ToQString());
    }
}

void CCongregationDlg::FillCongregationList()
{
    CStringArray names;
    try {
        ToolsGetCongregationNames(ManagerLibrary(), names);
    } catch (const _com_error& error) {
        // A failure is reported and the window goes on with the names read so far, possibly an
        // empty list.
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
    }
    QListWidget* list = CongregationList();
    // Without the blocker, emptying and refilling the list would send selection signals for rows
    // nobody chose.
    const QSignalBlocker block(list);
    list->clear();
    QStringList items;
    for (int i = 0; i < names.GetSize(); ++i)
        items << names[i].ToQString();
    list->addItems(items);
    // Leaves no row current, so nothing counts as chosen until the user or SelectCongregation
    // picks an entry.
    list->setCurrentRow(-1);
}

// Builds the three memo pages in a fixed order that other methods index directly: 0 congregation,
// 1 talk coordinator, 2 selected speaker. Changing the order here means changing ReadControls,
// WriteControls, FillSpeakers, ShowSelectedSpeaker and OnAdd as well.
void CCongregationDlg::SetupTabs()
{
    QWidget* place = GetDlgItem(IDC_CONG_TAB_PLACE);
    m_pTab = new DarkModeTools::TabCtrlComplex(GetClientArea());
    SetControlId(m_pTab, IDC_CONG_TAB);
    static const char16_t* const prefixes[3] = {u"Cong", u"TalkCoord", u"Speaker"};
    static const UINT titles[3] = {IDS_CONG_TAB_CONGREGATION, IDS_CONG_TAB_COORDINATOR, IDS_CONG_TAB_SPEAKER};
    for (size_t i = 0; i < 3; ++i) {
        auto* page = new CMemoInfoPage;
        page->m_strLabelPrefix = CString(prefixes[i]);
        page->CreateAsChild(m_pTab);
        if (i < 2)
            page->m_onModified = [this] { MarkModified(); };
        else
            page->SetReadOnly(true); // speakers' memos are edited in the speaker dialog
        m_pTab->addTab(page, LoadText(titles[i]).ToQString());
        m_pages[i] = page;
    }
    m_pTab->InstallStyle(*this);
    if (place) {
        // The template holds only a placeholder that marks position and size; the real tab control
        // takes over its geometry, and the placeholder is hidden so that the two don't overlap.
        place->hide();
        m_pTab->setGeometry(place->geometry());
    }
    m_pTab->show();
}

// Loads the congregation named in m_form.name, which the caller has to set first, and makes it the
// loaded one, which also ends an unfinished add. It changes only m_form, so WriteControls and
// UpdateLinkControls must follow to show the result. A failed library call throws _com_error.
void CCongregationDlg::LoadCongregation()
{
    m_strLoadedName = m_form.name;
    m_bAdding = false;
    ToolsLib::CongregationPtr congregation;
    ThrowIfFailed(ToolsInstance(ManagerLibrary()).GetCongregation(m_form.name, congregation));
    if (congregation)
        ReadCongregationForm(*congregation, m_form);
}

// Copies the screen into m_form. The links and the time changes are not read, because no control
// holds them: they live in m_form alone and are changed by their own dialogs. The speaker page is
// skipped too, as it is read-only.
void CCongregationDlg::ReadControls()
{
    m_form.name = GetDlgItemText(IDC_CONG_NAME);
    m_form.local = IsDlgButtonChecked(IDC_CONG_LOCAL) != 0;
    m_form.talkCoordinator = CString(GetDlgItemAs<QComboBox>(IDC_CONG_TALK_COORDINATOR)->currentText());
    ManagerPicker(*this, IDC_CONG_LAST_INVITED)->GetTime(m_form.lastInvited);
    COleDateTime time;
    ManagerPicker(*this, IDC_CONG_MIDWEEK_TIME)->GetTime(time);
    // The picker yields a full date and time while the form stores a meeting time, so the value is
    // converted, with the previous meeting time passed along.
    m_form.midweekTime = ToMeetingTime(time, m_form.midweekTime);
    ManagerPicker(*this, IDC_CONG_WEEKEND_TIME)->GetTime(time);
    m_form.weekendTime = ToMeetingTime(time, m_form.weekendTime);
    // A combo without a selection reports -1, so the index passes through a check before it is
    // stored. The second argument is a day in the same numbering: 4 is Thursday here and 0 is
    // Sunday for the weekend meeting.
    m_form.midweekDay = CheckedMeetingDay(GetDlgItemAs<QComboBox>(IDC_CONG_MIDWEEK_DAY)->currentIndex(), 4);
    m_form.weekendDay = CheckedMeetingDay(GetDlgItemAs<QComboBox>(IDC_CONG_WEEKEND_DAY)->currentIndex(), 0);
    m_form.congregationMemos = m_pages[0]->GetTexts();
    m_form.coordinatorMemos = m_pages[1]->GetTexts();
}

void CCongregationDlg::WriteControls()
{
    // Saves the old flag instead of just clearing it at the end, because calls can nest: within
    // OnInitDialog the flag is already true and must still be true when this returns.
    const bool loading = std::exchange(m_bLoading, true);
    SetDlgItemText(IDC_CONG_NAME, m_form.name);
    CheckDlgButton(IDC_CONG_LOCAL, m_form.local ? 1 : 0);
    // Sets the text rather than an index, so a coordinator who is not among the listed speakers is
    // shown as well.
    GetDlgItemAs<QComboBox>(IDC_CONG_TALK_COORDINATOR)->setEditText(m_form.talkCoordinator.ToQString());
    ManagerPicker(*this, IDC_CONG_LAST_INVITED)->SetTime(m_form.lastInvited);
    ManagerPicker(*this, IDC_CONG_MIDWEEK_TIME)->SetTime(m_form.midweekTime);
    ManagerPicker(*this, IDC_CONG_WEEKEND_TIME)->SetTime(m_form.weekendTime);
    GetDlgItemAs<QComboBox>(IDC_CONG_MIDWEEK_DAY)->setCurrentIndex(m_form.midweekDay);
    GetDlgItemAs<QComboBox>(IDC_CONG_WEEKEND_DAY)->setCurrentIndex(m_form.weekendDay);
    m_pages[0]->SetTexts(m_form.congregationMemos);
    m_pages[1]->SetTexts(m_form.coordinatorMemos);
    m_bLoading = loading;
}

// Keeps the flag and the mark in the window title in step. It doesn't touch the controls, so
// callers follow it with UpdateControls to enable Apply and Cancel Changes.
void CCongregationDlg::SetModified(bool modified)
{
    m_bModified = modified;
    setWindowTitle(MarkTitleModified(CString(windowTitle()), modified).ToQString());
}

void CCongregationDlg::MarkModified()
{
    if (m_bLoading)
        return;
    SetModified(true);
    UpdateControls();
}

// Enables the controls from the present state; the rules themselves are in
// GetCongregationManagerStates. While adding, the row still chosen in the list does not count as a
// congregation, because the form no longer shows it.
void CCongregationDlg::UpdateControls()
{
    const bool congregation = ChosenCongregationItem() != nullptr && !m_bAdding;
    CString local;
    try {
        local = ToolsGetLocalCongregationName(ManagerLibrary());
    } catch (const _com_error&) {
        // Treated as no local congregation.
    }
    // m_form.local is the value last loaded or read, not the tick on screen, since MarkModified
    // calls this without ReadControls.
    const CongregationManagerStates states = GetCongregationManagerStates(
        m_bModified, congregation, !SelectedSpeaker().IsEmpty(), m_form.local && !m_bAdding, local);
    GetDlgItem(IDC_CONG_APPLY)->setEnabled(states.applyAndCancel);
    GetDlgItem(IDC_CONG_CANCEL_CHANGES)->setEnabled(states.applyAndCancel);
    GetDlgItem(IDC_CONG_LIST)->setEnabled(states.congregationList);
    GetDlgItem(IDC_CONG_ADD)->setEnabled(states.congregationList);
    GetDlgItem(IDC_CONG_DELETE)->setEnabled(states.congregationDelete);
    GetDlgItem(IDC_CONG_SPEAKERS)->setEnabled(states.speakerList);
    GetDlgItem(IDC_CONG_SPEAKER_ADD)->setEnabled(states.speakerList);
    for (int id : {IDC_CONG_TALKS, IDC_CONG_SPEAKER_EDIT, IDC_CONG_SPEAKER_DELETE, IDC_CONG_SPEAKER_MOVE})
        GetDlgItem(id)->setEnabled(states.speakerCommands);
    // Has to come after the loop, which enabled the talk list along with the speaker buttons: a
    // speaker without talks leaves it disabled.
    if (states.speakerCommands)
        GetDlgItem(IDC_CONG_TALKS)->setEnabled(GetDlgItemAs<QListWidget>(IDC_CONG_TALKS)->count() > 0);
    // The box stays usable on the congregation that is already marked as local, even when the
    // rules would otherwise disable it.
    GetDlgItem(IDC_CONG_LOCAL)->setEnabled(states.local || m_form.local);
}

void CCongregationDlg::UpdateLinkControls()
{
    UpdateLinkButton(m_pLinkButton, m_form.link);
    UpdateLinkButton(m_pMapButton, m_form.locationMap);
}

// Refills both the speaker list and the coordinator box from the speakers of m_form.name, then
// drops what belonged to the previously chosen speaker: talks, memos and selection. Library errors
// are not caught here. Callers that want a speaker chosen afterwards must select it again, as
// RunSpeakerDialog does.
void CCongregationDlg::FillSpeakers()
{
    CStringArray names;
    ToolsGetSpeakerNames(ManagerLibrary(), m_form.name, names);
    QListWidget* speakers = SpeakerList();
    const QSignalBlocker block(speakers);
    speakers->clear();
    GetDlgItemAs<QListWidget>(IDC_CONG_TALKS)->clear();
    auto* coordinator = GetDlgItemAs<QComboBox>(IDC_CONG_TALK_COORDINATOR);
    const bool loading = std::exchange(m_bLoading, true);
    coordinator->clear();
    QStringList items;
    for (int i = 0; i < names.GetSize(); ++i)
        items << names[i].ToQString();
    speakers->addItems(items);
    coordinator->addItems(items);
    // Must follow addItems: clearing the box wiped its text, and filling an empty combo makes its
    // first entry current, which would show the first speaker as the coordinator.
    coordinator->setEditText(m_form.talkCoordinator.ToQString());
    m_pages[2]->SetTexts(MemoTexts{});
    m_bLoading = loading;
    speakers->setCurrentRow(-1);
}

// Shows the talk numbers of the speaker; a null speaker just leaves the list empty.
void CCongregationDlg::FillSpeakerTalks(const ToolsLib::SpeakerPtr& speaker)
{
    auto* talks = GetDlgItemAs<QListWidget>(IDC_CONG_TALKS);
    talks->clear();
    if (!speaker)
        return;
    QStringList items;
    for (int i = 0; i < speaker->GetTalkCount(); ++i) {
        int number = 0;
        bool favourite = false;
        if (speaker->GetTalk(i, number, favourite))
            items << QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    }
    talks->addItems(items);
}

// Also runs when no speaker is chosen or the look-up fails: the pointer then stays null, and the
// empty texts and empty talk list wipe the previous speaker's details from the screen.
void CCongregationDlg::ShowSelectedSpeaker()
{
    const CString name = SelectedSpeaker();
    ToolsLib::SpeakerPtr speaker;
    if (!name.IsEmpty()) {
        try {
            ToolsGetSpeaker(ManagerLibrary(), m_form.name, name, speaker);
        } catch (const _com_error& error) {
            AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
        }
    }
    MemoTexts texts;
    if (speaker && speaker->GetMemos())
        ReadMemoTexts(*speaker->GetMemos(), texts);
    m_pages[2]->SetTexts(texts);
    FillSpeakerTalks(speaker);
    UpdateControls();
}

bool CCongregationDlg::SelectCongregation(const CString& name)
{
    const int row = FindListEntry(CongregationList(), name);
    if (row < 0)
        return false;
    CongregationList()->setCurrentRow(row);
    OnSelectCongregation();
    return true;
}

bool CCongregationDlg::SelectSpeaker(const CString& name)
{
    const int row = FindListEntry(SpeakerList(), name);
    if (row < 0)
        return false;
    SpeakerList()->setCurrentRow(row);
    ShowSelectedSpeaker();
    return true;
}

// Loads the chosen entry in a fixed order: the name goes into m_form, LoadCongregation reads by
// that name, WriteControls shows it, and FillSpeakers comes last because it takes both the
// congregation name and the coordinator from m_form.
void CCongregationDlg::OnSelectCongregation()
{
    const QListWidgetItem* item = ChosenCongregationItem();
    if (!item)
        return;
    ReadControls();
    m_form.name = CString(item->text());
    try {
        LoadCongregation();
        WriteControls();
        SetModified(false);
        FillSpeakers();
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
    }
    UpdateLinkControls();
    UpdateControls();
}

// Starts a blank form for a new congregation; nothing reaches the library before Apply.
// m_strLoadedName is deliberately left alone, since OnCancelChanges uses it to return to the
// congregation shown before.
void CCongregationDlg::OnAdd()
{
    ReadControls();
    ClearCongregationForm(m_form);
    m_bAdding = true;
    WriteControls();
    // A new entry counts as unapplied even before anything is typed, so closing the window asks
    // about it.
    SetModified(true);
    {
        const QSignalBlocker block(SpeakerList());
        SpeakerList()->clear();
    }
    GetDlgItemAs<QListWidget>(IDC_CONG_TALKS)->clear();
    m_pages[2]->SetTexts(MemoTexts{});
    UpdateControls();
    UpdateLinkControls();
    GetDlgItem(IDC_CONG_NAME)->setFocus();
}

// Discards the edits by loading m_strLoadedName again, which also abandons an add. When that name
// is empty or no longer listed, there is nothing to return to and the form is cleared instead.
void CCongregationDlg::OnCancelChanges()
{
    m_form.name = m_strLoadedName;
    m_bAdding = false;
    const int row = m_strLoadedName.IsEmpty() ? -1 : FindListEntry(CongregationList(), m_strLoadedName);
    try {
        if (row >= 0) {
            LoadCongregation();
        } else {
            ClearCongregationForm(m_form);
            m_strLoadedName.Empty();
        }
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
    }
    WriteControls();
    // Comes after WriteControls and rebuilds the coordinator box from the reloaded form, so both
    // steps end with the same coordinator text.
    if (row >= 0)
        FillSpeakers();
    SetModified(false);
    UpdateLinkControls();
    UpdateControls();
}

void CCongregationDlg::ReportNotSaved()
{
    CString text;
    text.Format(LoadText(IDS_CONG_NOT_SAVED), ToolsLibraryFailureText(ManagerLibrary()).GetString());
    AfxMessageBox(text.ToQString(), MB_ICONERROR);
}

// Stores the form and brings the list in line with the library. True means stored and saved; false
// means the edits are still pending, which MayLeaveEdits uses to keep the window open. The
// outcomes that return from the switch leave the list, the loaded name and the modified flag as
// they were.
bool CCongregationDlg::OnApply()
{
    ReadControls();
    if (m_form.name.IsEmpty()) {
        AskCongregation(IDS_CONG_NO_NAME, MB_ICONINFORMATION);
        return false;
    }
    CongregationApplyResult result;
    try {
        result = ApplyCongregation(ManagerLibrary(), m_form, m_strLoadedName, m_bAdding, DefaultPublisherHistoryFiles());
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
        return false;
    }
    // A problem with the history files is only a warning: the log is shown and the outcome of the
    // apply itself is still handled below.
    if (result.historyFailed) {
        AskCongregation(IDS_CONG_HISTORY, MB_ICONWARNING);
        ShowLogFile(this, GetToolsLogFile());
    }
    switch (result.outcome) {
    case CongregationApplyOutcome::Stored:
    case CongregationApplyOutcome::SaveFailed:
        break;
    case CongregationApplyOutcome::EmptyName:
        AskCongregation(IDS_CONG_NO_NAME, MB_ICONINFORMATION);
        return false;
    case CongregationApplyOutcome::Duplicate:
        AskCongregation(IDS_CONG_EXISTS, MB_ICONINFORMATION);
        return false;
    case CongregationApplyOutcome::AddFailed:
        AskCongregation(IDS_CONG_NOT_ADDED, MB_ICONINFORMATION);
        return false;
    case CongregationApplyOutcome::NotFound:
        AskCongregation(IDS_CONG_NOT_FOUND, MB_ICONINFORMATION);
        return false;
    }
    // The library holds the change now (saved or not): the list follows it. A rename whose save
    // failed was undone, so the list and the loaded name keep the old name and Apply renames again.
    const bool renameUndone = result.outcome == CongregationApplyOutcome::SaveFailed && !m_bAdding &&
                              !result.added && m_form.name != m_strLoadedName;
    // For example, "Alpha" renamed to "Beta" with a failed save: the list and m_strLoadedName stay
    // at "Alpha" while the form keeps "Beta", so the next Apply is a rename once more.
    if (renameUndone) {
        ReportNotSaved();
        SetModified(true);
        UpdateControls();
        return false;
    }
    QListWidget* list = CongregationList();
    {
        const QSignalBlocker block(list);
        // The library tells names apart by case, so the list does too: a look-up that ignores case
        // would take "Alpha" for "alpha" and drop or keep the wrong entry.
        QListWidgetItem* entry = nullptr;
        // A rename changes the text of the existing entry instead of adding one. The current row
        // is preferred when it has the old name, and otherwise the old name is searched for
        // exactly.
        if (result.renamed) {
            QListWidgetItem* shown = list->currentItem();
            entry = shown && CString(shown->text()) == m_strLoadedName ? shown : ExactListEntry(list, m_strLoadedName);
            if (entry)
                entry->setText(m_form.name.ToQString());
        }
        // Reached without a rename or when the old entry was not found: an entry that already has
        // the new name is reused, and only then is one created. Giving the item the list as its
        // parent appends it and hands over ownership.
        if (!entry)
            entry = ExactListEntry(list, m_form.name);
        if (!entry)
            entry = new QListWidgetItem(m_form.name.ToQString(), list);
        list->setCurrentItem(entry);
    }
    // Must be worked out before m_bAdding is reset below. It also covers a congregation that the
    // library reports as added although the form was not in add mode; either way the speaker list
    // is filled afresh.
    const bool added = m_bAdding || result.added;
    m_strLoadedName = m_form.name;
    m_bAdding = false;
    if (added)
        FillSpeakers();
    if (result.outcome == CongregationApplyOutcome::SaveFailed) {
        ReportNotSaved();
        // Still unsaved: the form stays modified so that Apply can try again.
        SetModified(true);
        UpdateControls();
        return false;
    }
    SetModified(false);
    UpdateControls();
    return true;
}

// Deletes the chosen congregation after a question. A failed save is reported but the entry still
// leaves the list; only an exception stops before that.
void CCongregationDlg::OnDelete()
{
    const QListWidgetItem* item = ChosenCongregationItem();
    if (!item || AskCongregation(IDS_CONG_DELETE_CONGREGATION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A copy of the name, independent of the item, which is deleted further down.
    const CString name(item->text());
    try {
        if (!DeleteCongregationAndSave(ManagerLibrary(), name))
            ReportNotSaved();
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    QListWidget* list = CongregationList();
    const int row = list->currentRow();
    {
        const QSignalBlocker block(list);
        // takeItem detaches the item from the list and leaves the caller to delete it.
        delete list->takeItem(row);
        list->setCurrentRow(-1);
    }
    if (list->count() == 0) {
        ClearCongregationForm(m_form);
        m_strLoadedName.Empty();
        WriteControls();
        FillSpeakers();
        SetModified(false);
        UpdateLinkControls();
        UpdateControls();
        return;
    }
    // Moves on to the entry that took the deleted row, or to the new last one. With five entries,
    // deleting row 1 selects row 1 again, the former row 2; deleting row 4 leaves four entries,
    // and min(4, 3) selects row 3.
    list->setCurrentRow(std::min(row, list->count() - 1));
    OnSelectCongregation();
}

// True when the window may close: nothing is pending, the user answered No and gives up the edits,
// or Yes and Apply succeeded. Cancel leaves everything as it is.
bool CCongregationDlg::MayLeaveEdits()
{
    if (!m_bModified)
        return true;
    const int answer = AskCongregation(IDS_CONG_APPLY_FIRST, MB_YESNOCANCEL | MB_ICONQUESTION);
    // A failed Apply keeps the window open, so that the edits are not lost.
    return answer == IDNO || (answer == IDYES && OnApply());
}

void CCongregationDlg::OnOK()
{
    if (MayLeaveEdits())
        EndDialog(IDOK);
}

void CCongregationDlg::OnCancel()
{
    // Escape and the close box ask as Close does: typed edits are never dropped unasked.
    if (MayLeaveEdits())
        EndDialog(IDCANCEL);
}

// Works on a copy of the time changes, so cancelling the dialog leaves m_form untouched. Accepted
// changes still wait for Apply, like other edits.
void CCongregationDlg::OnTimeChanges()
{
    ReadControls();
    CCongregationTimeChangesDlg dialog(this);
    dialog.m_changes = m_form.timeChanges;
    if (dialog.DoModal() != IDOK)
        return;
    m_form.timeChanges = dialog.m_changes;
    SetModified(true);
    UpdateControls();
}

// Redraws the form after the options were accepted. ReadControls has to run first, or
// WriteControls would overwrite unapplied typing with older values.
void CCongregationDlg::OnOptions()
{
    ReadControls();
    CDatabaseOptionsDlg options(this);
    if (options.DoModal() == IDOK)
        WriteControls();
}

void CCongregationDlg::OnLinkCommand(bool locationMap, UINT command)
{
    // A reference into m_form, so EditLinkCommand changes the form directly; ReadControls doesn't
    // touch either link and can't undo it. Command 0 opens the link and changes nothing.
    CString& link = locationMap ? m_form.locationMap : m_form.link;
    if (command == 0) {
        OpenLinkWithDesktop(this, link);
        return;
    }
    ReadControls();
    if (EditLinkCommand(this, command, link)) {
        UpdateLinkControls();
        SetModified(true);
        UpdateControls();
    }
}

// Shared by adding and editing: an empty name with edit false starts a new speaker. Works on
// m_strLoadedName, the name the library knows, not on what is typed in the name box.
bool CCongregationDlg::RunSpeakerDialog(const CString& name, bool edit)
{
    CCongregationSpeakerDlg dialog(this);
    dialog.m_strCongregation = m_strLoadedName;
    dialog.m_strName = name;
    dialog.m_bEditMode = edit;
    const bool ok = dialog.DoModal() == IDOK;
    // "Apply && Add" may have stored speakers even when the dialog was cancelled.
    const CString shown = ok ? dialog.m_strName : name;
    FillSpeakers();
    // After a cancelled add the name is empty and normally matches no entry, so SelectSpeaker
    // returns without refreshing anything; that is why UpdateControls is called separately.
    SelectSpeaker(shown);
    UpdateControls();
    return ok;
}

void CCongregationDlg::OnAddSpeaker()
{
    if (m_strLoadedName.IsEmpty())
        return;
    RunSpeakerDialog(CString(), false);
}

void CCongregationDlg::OnEditSpeaker()
{
    const CString name = SelectedSpeaker();
    // A double click on the list gets here without going through the Edit button, so the
    // conditions are tested again: a speaker must be chosen and the congregation must have no
    // unapplied edits.
    if (name.IsEmpty() || m_bModified)
        return;
    RunSpeakerDialog(name, true);
}

void CCongregationDlg::OnDeleteSpeaker()
{
    const CString name = SelectedSpeaker();
    if (name.IsEmpty() || AskCongregation(IDS_CONG_DELETE_SPEAKER, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    try {
        // False stands for a failed save: it is reported, and the list is still filled again from
        // the library to show what it now holds.
        if (!DeleteSpeakerAndSave(ManagerLibrary(), m_strLoadedName, name))
            ReportNotSaved();
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    FillSpeakers();
    UpdateControls();
}

// Moves the chosen speaker to another congregation, which comes from the installed prompt or else
// from the choice dialog. The window stays on the current congregation, and its speakers are read
// again after a move, even one whose save failed.
void CCongregationDlg::OnMoveSpeaker()
{
    const CString name = SelectedSpeaker();
    if (name.IsEmpty())
        return;
    CString chosen;
    if (ManagerChoosePrompt()) {
        if (!ManagerChoosePrompt()(this, m_strLoadedName, chosen))
            return;
    } else {
        CCongregationChooseDlg choose(this);
        choose.m_strCongregation = m_strLoadedName;
        if (choose.DoModal() != IDOK)
            return;
        chosen = choose.m_strCongregation;
    }
    // No choice, or the congregation the speaker is already in, ends the command without calling
    // the library.
    if (chosen.IsEmpty() || chosen == m_strLoadedName)
        return;
    try {
        switch (MoveSpeakerToCongregation(ManagerLibrary(), name, m_strLoadedName, chosen)) {
        case SpeakerMoveOutcome::NameTaken:
            // The target already has a speaker of this name, so the user is told and the lists
            // stay as they are.
            AskCongregation(IDS_CONG_SPEAKER_IN_TARGET, MB_ICONERROR);
            return;
        case SpeakerMoveOutcome::NotFound:
            return;
        case SpeakerMoveOutcome::SaveFailed:
            ReportNotSaved();
            break;
        case SpeakerMoveOutcome::Moved:
            break;
        }
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    FillSpeakers();
    UpdateControls();
}
