/*
 * Runs the modal editor for one week's weekend meeting on a copy of that week's record and hands
 * the copy back when the window closes with its changes kept. Start-up fills the lists from the
 * tools library and the titles file before the record is first shown; after that UpdateData
 * carries values between the controls and m_record, and handlers read the controls before they use
 * the record. A history pane follows the focused name field and writes a clicked name back into it
 * through m_pCurrentField. Swaps are the exception to working on a copy: they change the
 * schedule's other weeks at once, so Cancel then gives way to Close.
 */
#include "weekend/WeekendMeetingDlg.h"

#include "databases/CongregationDlg.h"
#include "databases/core/DatabaseOptions.h"
#include "databases/core/SiblingImport.h"
#include "databases/core/SiblingTalks.h"
#include "databases/DatabaseOptionsDlg.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/ChristianLifeMinistryLabelsDlg.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/ReadableColours.h"
#include "services/ToolsAccess.h"
#include "services/UnreadableEntries.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "ui/AcceleratorTable.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DarkModeTools.h"
#include "ui/DemoLookupDlg.h"
#include "ui/DynComboBox.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "ui/MyComboBox.h"
#include "ui/PersistentWaitCursor.h"
#include "ui/ServiceCombos.h"
#include "ui/UiTexts.h"
#include "weekend/core/SpeakerLists.h"
#include "weekend/core/WeekendMeetingRules.h"
#include "weekend/core/WeekendMeetingSwaps.h"
#include "weekend/core/WeekendMeetingTalkHistory.h"
#include "weekend/core/WeekendOptions.h"
#include "weekend/SpeakerListCombos.h"
#include "weekend/SymposiumDlg.h"
#include "weekend/TalkCombos.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

#include <gsl/gsl>
#include <tinyxml2.h>

#include <algorithm>

namespace {

constexpr UINT WME_STRING_ASSIGNMENT = 180;
constexpr UINT WME_STRING_EXCHANGE_CONFIRMED = 7136;
constexpr UINT WME_STRING_IMPORTED = 6393;
constexpr UINT WME_STRING_REOPEN_EDITOR = 6636;
constexpr UINT WME_STRING_DATE = 124;
constexpr UINT WME_STRING_NAME = 881;
constexpr UINT WME_STRING_LOOKUP = 894;

// Buttons that open the swap menu; the constructor wires each to OnMenuButton. An id added here
// also needs a source in WeekendSwapSourceOfButton, or its click returns without a menu, and an
// entry in the image loop of OnInitDialog if it is to get the arrow picture.
constexpr int kWeekendSwapButtons[] = {
    IDC_WME_SWAP_HOST,          IDC_WME_SWAP_COHOST,            IDC_WME_SWAP_ZOOM,
    IDC_WME_SWAP_CHAIRMAN,      IDC_WME_SWAP_OPENING_PRAYER,    IDC_WME_SWAP_CONCLUDING_PRAYER,
    IDC_WME_SWAP_CONDUCTOR,     IDC_WME_SWAP_READER,            IDC_WME_SWAP_VERSES_READER,
};
constexpr UINT WME_STRING_SWAP_QUESTION = 5149;
constexpr UINT WME_STRING_SPEAKER = 388;
constexpr UINT WME_STRING_SPEAKER_1 = 7131;
constexpr UINT WME_STRING_SPEAKER_2 = 7132;
// Unlike the constants above, these two are menu command ids, not texts: BuildSwapAssignmentMenu
// gives them to its actions and the constructor maps them to OnSpeakerAsConcludingPrayer.
constexpr UINT WME_ID_SPEAKER_AS_PRAYER = 6635;
constexpr UINT WME_ID_SPEAKER2_AS_PRAYER = 7129;

// Holds the replacement for showing popup menus, one for the whole program. It starts empty, and
// while it is empty RunPopupMenu shows the menu itself.
std::function<void(QMenu*, const QPoint&)>& WeekendPopupShower()
{
    static std::function<void(QMenu*, const QPoint&)> handler;
    return handler;
}

// A custom label without the colons at its end.
CString WithoutTrailingColon(CString label)
{
    label.TrimRight(u':');
    return label;
}

// The application's tools library, or null when there is none.
IToolsLibraryPtr* EditorToolsLibrary()
{
    IToolsLibraryPtr& library = WeekendToolsLibrary();
    return library ? &library : nullptr;
}

// Without a tools library no name counts as a publisher. The answer filters two things: the names
// taken into the assignment history and the entries left in the concluding prayer list.
bool IsWeekendPublisher(const CString& name)
{
    IToolsLibraryPtr* library = EditorToolsLibrary();
    return library && ToolsPublisherExists(*library, name);
}

// Selects the record's name in a drop-down list. A name the list does not offer (a congregation
// renamed or deleted since, a speaker or congregation from the other talks program) stays the
// record's: the list gets it, or the next read of the list would empty the record.
void ShowWeekendListName(CComboBox& combo, const CString& name)
{
    int found = combo.FindStringExact(-1, name);
    if (found < 0 && !name.IsEmpty())
        found = combo.AddString(name);
    combo.SetCurSel(found);
}

// Moves one name between a combo box and the record, in the direction pDX gives. When saving, an
// editable combo yields its typed text and a plain drop-down list its selected entry, or an empty
// text with nothing selected. A control that does not exist leaves the value alone.
void ExchangeWeekendListText(CDataExchange* pDX, CComboBox* combo, CString& value)
{
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = combo->isEditable() ? CString(combo->currentText())
                                    : (combo->GetCurSel() >= 0 ? combo->GetLBText(combo->GetCurSel()) : CString());
        return;
    }
    // The selection is set first and the text last, so a name that is not in the list still shows
    // in the edit field.
    if (combo->isEditable()) {
        combo->SetCurSel(combo->FindStringExact(-1, value));
        combo->SetWindowText(value);
        return;
    }
    ShowWeekendListName(*combo, value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

void FillCongregationSpeakersCombo(CMyComboBox& combo, const CString& congregation)
{
    // The shown speaker is noted before the list is emptied and selected again at the end if the
    // new congregation has the same name. Otherwise nothing is selected, and the next
    // UpdateData(TRUE) reads the speaker as empty; a caller that must keep the name has to put it
    // back, as RefillCongregationLists does.
    const CString former = combo.GetWindowText();
    combo.ResetContent();
    combo.m_bMode = true;
    // The blank first entry lets the user clear the speaker. RebuildTalkHistory counts on it and
    // starts reading names at index 1.
    combo.SetItemData(combo.AddString(CString()), 0);
    IToolsLibraryPtr* library = EditorToolsLibrary();
    if (library && !congregation.IsEmpty()) {
        CStringArray names;
        ToolsGetSpeakerNames(*library, congregation, names);
        for (int i = 0; i < names.GetSize(); ++i) {
            ToolsLib::SpeakerPtr speaker;
            ToolsGetSpeaker(*library, congregation, names[i], speaker);
            DWORD_PTR data = 0;
            if (speaker) {
                // Two flags share the item data: 0x10000 for a speaker who is not available and 1
                // for a ministerial servant, so one who is both gets 0x10001. A name whose speaker
                // cannot be fetched keeps 0.
                data = (speaker->GetNotAvailable() ? 0x10000u : 0u) | (speaker->GetMinisterialServant() ? 1u : 0u);
            }
            combo.SetItemData(combo.AddString(names[i]), data);
        }
    }
    combo.SetCurSel(combo.FindStringExact(-1, former));
}

// Copies the request into the dialog, runs it, and copies the record back for OK and for the two
// week-changing results. After Cancel request.Record is unchanged. The weeks are passed as
// pointers, so changes made to them inside the editor stay whatever the result is.
int RunWeekendMeetingEditor(QWidget* parent, WeekendMeetingRequest& request)
{
    CWeekendMeetingDlg dialog(parent, request.Record);
    dialog.m_strWeekCaption = request.WeekCaption;
    dialog.m_bCircuitOverseerWeek = request.CircuitOverseerWeek;
    dialog.m_bHasMidweekMeeting = request.HasMeeting;
    dialog.m_bPreviousWeekAvailable = request.PreviousWeekAvailable;
    dialog.m_bNextWeekAvailable = request.NextWeekAvailable;
    dialog.m_bNewSongBook = request.NewSongBook;
    dialog.m_nSongLanguage = request.GroupLanguage;
    dialog.m_nWeekNumber = request.WeekNumber;
    dialog.m_fileHistory = request.RecordedHistory;
    dialog.m_weeks = request.Weeks;
    dialog.m_nCurrentWeek = request.CurrentWeek;
    dialog.m_strMidweekHost = request.HostText;
    dialog.m_strMidweekCohost = request.CohostText;
    dialog.m_strMidweekZoomAttendant = request.ZoomAttendantText;
    dialog.m_markModified = request.MarkModified;
    dialog.m_editDutyAssignments = request.EditDutyAssignments;
    // The midweek editor has already kept only the publishers among the other weeks' names.
    const auto add = [&dialog](const WeekendRoleHistory& table, bool later) {
        // The table goes from role to name to dates; each date becomes one history entry.
        for (const auto& [role, people] : table)
            for (const auto& [name, dates] : people)
                for (const COleDateTime& date : dates)
                    dialog.AddAssignmentHistory(name, date, role, later);
    };
    // The history must be complete before DoModal, since start-up already shows the chairman's
    // history in the pane.
    add(request.EarlierWeeks, false);
    add(request.LaterWeeks, true);
    const int result = static_cast<int>(dialog.DoModal());
    if (result == IDOK || result == WEEKEND_RESULT_PREVIOUS_WEEK || result == WEEKEND_RESULT_NEXT_WEEK)
        request.Record = dialog.GetRecord();
    return result;
}

// The handler takes the place of QMenu::exec and gets the menu and its screen position. It has to
// run the chosen command itself, because RunPopupMenu does that only for its own exec, and it must
// not keep the menu, which OnMenuButton deletes on return. An empty function restores the normal
// menus.
void CWeekendMeetingDlg::SetPopupMenuHandler(std::function<void(QMenu*, const QPoint&)> handler)
{
    WeekendPopupShower() = std::move(handler);
}

// ---------------------------------------------------------------------------------------------------

CWeekendMeetingDlg::CWeekendMeetingDlg(QWidget* parent, PublicTalkInfo record)
    : CResizingDialog(CString(u"CWeekendMeetingDlg"), WeekendMeetingDialogTemplate(), parent, false, false),
      m_record(std::move(record))
{
    // Only the position comes back from the saved placement, and there is no size grip; without
    // scroll bars the frame is fixed, with them the window may be made smaller and scrolls.
    m_bNoGrip = true;
    m_bMinimumSizeTracking = false;
    m_bScrollBars = ReadWeekendScrollBars();
    m_bScrolling = m_bScrollBars;
    m_bFixedFrame = true;
    SetHelpTopic(CString(u"mwb-editor-weekend-meeting.html"));

    CMessageMap& map = m_messageMap;
    map.OnCommand(IDC_WME_PREVIOUS_WEEK, [this] { OnPreviousWeek(); });
    map.OnCommand(IDC_WME_NEXT_WEEK, [this] { OnNextWeek(); });
    map.OnCommand(IDC_WME_HELP, [this] { OnHelp(); });
    map.OnCommand(IDC_WME_COPY_FROM_MIDWEEK, [this] { OnCopyFromMidweekMeeting(); });
    map.OnCommand(IDC_WME_LINK_CHAIRMAN_PRAYER, [this] { OnLinkChairmanPrayer(); });
    map.OnCommand(IDC_WME_OVERRIDE_TIME, [this] { OnOverrideTime(); });
    // Posted, not called, so that the button's click handler has returned before the window
    // closes.
    map.OnCommand(IDC_WME_CLOSE, [this] { PostCommand(this, IDOK); });
    // The record's flag is read just after, so the check box has to reach the record first. The
    // symposium box below works the same way.
    map.OnCommand(IDC_WME_CONFIRMED, [this] {
        UpdateData(TRUE);
        if (QWidget* marker = GetDlgItem(IDC_WME_CONFIRMED_MARKER))
            marker->setEnabled(m_record.PublicTalkConfirmed);
    });
    map.OnCommand(IDC_WME_CONFIRMED_MARKER,
                  [] { AfxMessageBox(LoadText(WME_STRING_EXCHANGE_CONFIRMED).ToQString(), MB_ICONINFORMATION); });
    map.OnCommand(IDC_WME_SYMPOSIUM, [this] {
        UpdateData(TRUE);
        if (QWidget* button = GetDlgItem(IDC_WME_SYMPOSIUM_BUTTON))
            button->setEnabled(m_record.PublicTalkSymposium);
    });
    map.OnControl(CBN_SELCHANGE, IDC_WME_CHAIRMAN, [this] {
        // While DoDataExchange fills the controls, a changed chairman must not be copied: it would
        // overwrite the opening prayer the record holds. The flag m_bExchanging marks that time.
        if (!m_bLinkChairmanPrayer || m_bExchanging)
            return;
        CComboBox* chairman = Combo(IDC_WME_CHAIRMAN);
        if (chairman && chairman->GetCurSel() >= 0)
            SetDlgItemText(IDC_WME_OPENING_PRAYER, chairman->GetLBText(chairman->GetCurSel()));
    });
    // Typing in the chairman field sends this notification in place of a selection change, so the
    // link to the opening prayer needs both handlers. Here the typed text comes by way of the
    // record, as there may be no selected entry.
    map.OnControl(CBN_EDITCHANGE, IDC_WME_CHAIRMAN, [this] {
        if (!m_bLinkChairmanPrayer || m_bExchanging)
            return;
        UpdateData(TRUE);
        if (CComboBox* prayer = Combo(IDC_WME_OPENING_PRAYER))
            prayer->SetWindowText(m_record.PublicTalkChairman);
    });
    map.OnControl(CBN_SELCHANGE, IDC_WME_CONGREGATION, [this] { OnCongregationChanged(); });
    map.OnControl(CBN_SELCHANGE, IDC_WME_SPEAKER, [this] { OnSpeakerChanged(); });
    map.OnControl(CBN_SELCHANGE, IDC_WME_THEME, [this] { OnThemeChanged(); });
    // The filter is not part of the record; FillTalkCombo reads its selection straight from the
    // combo.
    map.OnControl(CBN_SELCHANGE, IDC_WME_CATEGORY_FILTER, [this] {
        UpdateData(TRUE);
        FillTalkCombo();
    });

    map.OnCommand(ID_WME_PUBLISHERS, [this] { OnPublishers(); });
    map.OnCommand(ID_WME_MANAGE_CONGREGATIONS, [this] { OnManageCongregations(); });
    map.OnCommand(ID_WME_DATABASE_OPTIONS, [this] {
        CDatabaseOptionsDlg options(this);
        options.DoModal();
    });
    map.OnCommand(ID_WME_CONGREGATIONS_OVERVIEW, [] { ShowHelpTopic(CString(u"hlvn-options-congregations-db.html")); });
    map.OnCommand(ID_WME_REPORT_VIEWER, [this] {
        CDatabaseReportViewerDlg viewer(this);
        viewer.m_nReportKind = CongDB;
        viewer.DoModal();
    });
    map.OnCommand(ID_WME_LABELS, [this] { OnLabels(); });
    map.OnCommand(ID_WME_SCROLLBARS, [this] { OnScrollbars(); });
    map.OnCommand(ID_WME_DUTY_ASSIGNMENTS, [this] { OnDutyAssignments(); });
    map.OnCommand(ID_WME_IMPORT_CONGREGATIONS, [this] { OnImportCongregations(); });
    map.OnCommand(IDC_WME_SYMPOSIUM_BUTTON, [this] { OnSymposium(); });
    for (int id : kWeekendSwapButtons)
        map.OnCommand(static_cast<UINT>(id), [this, id] { OnMenuButton(id); });
    // Each role owns 50 command ids, its BaseId up to BaseId + 49, one for each week offered in
    // its submenu. With a base of 1000 that would be 1000 to 1049. The ranges of two roles must
    // not overlap, since the id alone tells OnSwapAssignment which role was chosen.
    for (const WeekendSwapRole& role : WeekendSwapRoles())
        map.OnCommandRange(role.BaseId, role.BaseId + 49, [this](UINT id) { OnSwapAssignment(id); });
    map.OnCommand(WME_ID_SPEAKER_AS_PRAYER, [this] { OnSpeakerAsConcludingPrayer(false); });
    map.OnCommand(WME_ID_SPEAKER2_AS_PRAYER, [this] { OnSpeakerAsConcludingPrayer(true); });
    WireTalkMenuCommands();
    WireAwayTalkCommands();
    WireImportCommands();
    // The item needs both a current week in the schedule and a callback from the caller, the same
    // two things OnDutyAssignments tests.
    map.OnUpdateCommandUI(ID_WME_DUTY_ASSIGNMENTS,
                          [this](CCmdUI* ui) { ui->Enable(GetCurrentWeekRecord() && m_editDutyAssignments); });
    map.OnUpdateCommandUI(ID_WME_IMPORT_CONGREGATIONS, [](CCmdUI* ui) { ui->Enable(IsSiblingDatabaseAvailable()); });
    map.OnUpdateCommandUI(ID_WME_SCROLLBARS, [this](CCmdUI* ui) { ui->SetCheck(m_bScrollBars ? 1 : 0); });
}

// The connection hangs on the application object. Cut here, before the members go, it cannot
// deliver a focus change to a half-destroyed window; disconnecting a second time after OnDestroy
// does no harm.
CWeekendMeetingDlg::~CWeekendMeetingDlg()
{
    QObject::disconnect(m_focusConnection);
}

// Returns the schedule's stored entry for the week being edited, not the working copy in m_record,
// so edits made in this window do not show in it yet. The result is null when the index lies
// outside the list, and callers have to check.
const CChristianLifeMinistryEntry* CWeekendMeetingDlg::GetCurrentWeekRecord() const
{
    if (m_nCurrentWeek < 0 || m_nCurrentWeek >= static_cast<int>(m_weeks.size()))
        return nullptr;
    return m_weeks[gsl::narrow<size_t>(m_nCurrentWeek)];
}

// The flag later picks the map the date goes into. The publisher test is passed along so that
// names from outside the congregation can be kept out.
void CWeekendMeetingDlg::AddAssignmentHistory(const CString& name, const COleDateTime& date, int role, bool later)
{
    AddScheduleAssignmentHistory(m_earlierHistory, m_laterHistory, name, date, role, later, IsWeekendPublisher);
}

// Chooses the widget class first by control id and then by template kind, and leaves other
// controls to the base class. The ids come first because the special lists are combo boxes by kind
// too and would otherwise get the plain class.
QWidget* CWeekendMeetingDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // Qt adds typed text to an editable combo's list on Enter by default; NoInsert stops that, so
    // the lists hold just what the code put there.
    const auto editable = [](CComboBox* combo) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    };
    switch (control.id) {
    case IDC_WME_HOSPITALITY:
    case IDC_WME_MISC:
        return editable(new CDynComboBox(parent));
    case IDC_WME_SPEAKER:
        return new CMyComboBox(parent);
    case IDC_WME_THEME:
        return editable(new CMyComboBox(parent));
    // The three grids are also kept as members, since filling and click handling use them
    // directly. The parent widget owns them.
    case IDC_WME_AWAY_TALKS:
        return m_pAwayTalksGrid = new CGridCtrl(parent);
    case IDC_WME_TALK_HISTORY:
        return m_pTalkHistoryGrid = new CGridCtrl(parent);
    case IDC_WME_HISTORY:
        return m_pHistoryGrid = new CGridCtrl(parent);
    default:
        break;
    }
    if (control.kind == DlgCtrl::ComboBox || control.kind == DlgCtrl::ComboBoxEdit) {
        auto* combo = new CComboBox(parent);
        combo->SetSorted((control.style & DlgStyle::Sort) != 0);
        return control.kind == DlgCtrl::ComboBoxEdit ? editable(combo) : combo;
    }
    return CResizingDialog::CreateControl(control, parent);
}

CComboBox* CWeekendMeetingDlg::Combo(int id) const { return GetDlgItemAs<CComboBox>(id); }
CMyComboBox* CWeekendMeetingDlg::ThemeList() const { return GetDlgItemAs<CMyComboBox>(IDC_WME_THEME); }
CMyComboBox* CWeekendMeetingDlg::SpeakerList() const { return GetDlgItemAs<CMyComboBox>(IDC_WME_SPEAKER); }

// Carries the record to the controls or back, as pDX says. The theme is left out: it is a number
// and a text together, shown by ShowTalkTheme and read by ReadTalkFromThemeList. The meeting date
// goes one way only, from record to control.
void CWeekendMeetingDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    const bool saving = pDX->m_bSaveAndValidate;
    // Setting the combos below can fire the chairman's change handlers; this flag makes them stand
    // aside until the exchange is over.
    m_bExchanging = true;
    const auto text = [&](int id, CString& value) { ExchangeWeekendListText(pDX, Combo(id), value); };
    text(IDC_WME_CHAIRMAN, m_record.PublicTalkChairman);
    text(IDC_WME_OPENING_PRAYER, m_record.PrayerOpen);
    text(IDC_WME_CONGREGATION, m_record.PublicTalkCongregation);
    text(IDC_WME_SPEAKER, m_record.PublicTalkSpeaker);
    text(IDC_WME_INTERPRETER, m_record.Interpreter);
    text(IDC_WME_HOSPITALITY, m_record.PublicTalkHospitality);
    text(IDC_WME_MISC, m_record.Misc);
    text(IDC_WME_CONDUCTOR, m_record.WatchtowerConductor);
    text(IDC_WME_READER, m_record.WatchtowerReader);
    text(IDC_WME_VERSES_READER, m_record.BibleVersesReader);
    text(IDC_WME_CONCLUDING_PRAYER, m_record.PrayerClose);
    text(IDC_WME_HOST, m_record.VideoConferenceHost);
    text(IDC_WME_COHOST, m_record.VideoConferenceCohost);
    text(IDC_WME_ZOOM_ATTENDANT, m_record.ZoomAttendant);
    DDX_Text(pDX, IDC_WME_WATCHTOWER_THEME, m_record.WatchtowerStudyTheme);
    DDX_Text(pDX, IDC_WME_SERVICE_TALK_THEME, m_record.ServiceTalkTheme);
    // The list index is the song number itself, because the lists start with an empty entry: index
    // 0 is no song and index 45 is song 45. Dropping that entry would shift the stored songs by
    // one.
    DDX_CBIndex(pDX, IDC_WME_OPENING_SONG, m_record.WeekendSongOpen);
    DDX_CBIndex(pDX, IDC_WME_MIDDLE_SONG, m_record.WeekendSongMiddle);
    DDX_CBIndex(pDX, IDC_WME_CLOSING_SONG, m_record.WeekendSongEnd);
    // DDX_Check works on ints while the record holds bools, so the values pass through locals and
    // are copied back only when saving.
    int override = m_record.OverrideTime ? 1 : 0;
    int symposium = m_record.PublicTalkSymposium ? 1 : 0;
    int confirmed = m_record.PublicTalkConfirmed ? 1 : 0;
    DDX_Check(pDX, IDC_WME_OVERRIDE_TIME, override);
    DDX_Check(pDX, IDC_WME_SYMPOSIUM, symposium);
    DDX_Check(pDX, IDC_WME_CONFIRMED, confirmed);
    auto* date = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_WME_MEETING_DATE);
    auto* time = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_WME_MEETING_TIME);
    if (saving) {
        m_record.OverrideTime = override != 0;
        m_record.PublicTalkSymposium = symposium != 0;
        m_record.PublicTalkConfirmed = confirmed != 0;
        // A disabled time field shows a time the user could not change; the record then keeps its
        // own.
        if (time && time->isEnabled())
            time->GetTime(m_record.MeetingTime);
    } else {
        if (date)
            date->SetTime(m_record.MeetingDate);
        if (time)
            time->SetTime(m_record.MeetingTime);
    }
    m_bExchanging = false;
}

// ---------------------------------------------------------------------------------------------------
// Start-up

BOOL CWeekendMeetingDlg::OnInitDialog()
{
    BuildMenu();
    CResizingDialog::OnInitDialog();
    RestoreWindowPlacement(m_strLayoutKey, this, true);
    // With the option on, a window made smaller than its design scrolls over it.
    InitialiseScrollBars();
    // Close stands where Cancel is, hidden until a change to another week cannot be undone.
    if (QWidget* close = GetDlgItem(IDC_WME_CLOSE); close && GetDlgItem(IDCANCEL))
        close->setGeometry(GetDlgItem(IDCANCEL)->geometry());
    if (auto* time = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_WME_MEETING_TIME))
        time->SetFormat(CString(u"H:mm"));
    // Entry 0 is the blank one that stands for all categories, so the theme list starts
    // unfiltered.
    if (auto* category = Combo(IDC_WME_CATEGORY_FILTER)) {
        FillTalkCategoryCombo(*category, true);
        category->SetCurSel(0);
    }

    // Accelerators of the menu: Ctrl+Shift+D and Ctrl+Shift+Q.
    m_pAccelerators = new CAcceleratorTable(this, [this](UINT command) {
        // The shortcut asks the menu item first, so a command greyed out in the menu cannot be
        // started from the keyboard either.
        if (QAction* action = MenuAction(command); action && action->isEnabled())
            OnCommand(command);
    });
    m_pAccelerators->Add("Ctrl+Shift+D", ID_WME_DUTY_ASSIGNMENTS);
    m_pAccelerators->Add("Ctrl+Shift+Q", ID_WME_IMPORT_CONGREGATIONS);

    const bool dark = IsDarkModeObject();
    SetButtonPng(IDC_WME_SYMPOSIUM_BUTTON, 25034, 25069);
    SetButtonPng(IDC_WME_CONFIRMED_MARKER, 25006, 25041);
    if (QWidget* marker = GetDlgItem(IDC_WME_CONFIRMED_MARKER))
        marker->setToolTip(LoadText(WME_STRING_EXCHANGE_CONFIRMED).ToQString());
    SetButtonPng(IDC_WME_PREVIOUS_WEEK, 25071, 25072);
    SetButtonPng(IDC_WME_NEXT_WEEK, 25073, 25074);

    // This empties and refills the lists without selecting the record's names. From here until
    // ShowTalkTheme shows the record, an UpdateData(TRUE) would read the unselected lists and lose
    // those names.
    InitialiseNameLists();
    m_bLinkChairmanPrayer = ReadLinkChairmanPrayer();
    // The record keeps song numbers with 0 for none, as the reports and files read them: an empty
    // first entry makes the list index the number.
    FillSongCombos(m_bNewSongBook, m_nSongLanguage, Combo(IDC_WME_OPENING_SONG), Combo(IDC_WME_MIDDLE_SONG),
                   Combo(IDC_WME_CLOSING_SONG), true);
    // The order matters: FillTalkCombo builds its entries from the offered talks and from the
    // speaker's talks, so both have to be loaded before it.
    m_talks.LoadOffered();
    LoadSpeakerTalks();
    FillTalkCombo();
    // Without a titles file the theme list is empty: it says so, and what to install where.
    if (CMyComboBox* themes = ThemeList()) {
        const CString hint = GetMissingTalkTitlesHint(false);
        themes->setToolTip(hint.ToQString());
        if (QLineEdit* edit = themes->lineEdit())
            edit->setPlaceholderText(GetMissingTalkTitlesHint(true).ToQString());
    }
    ApplyCustomLabels();
    if (!m_strWeekCaption.IsEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" [") + m_strWeekCaption.ToQString() + QStringLiteral("]"));

    InitAwayTalksGrid();
    SetupHistoryGrid();
    if (m_pTalkHistoryGrid) {
        m_pTalkHistoryGrid->SetEditable(false);
        m_pTalkHistoryGrid->SetColumnCount(2);
        m_pTalkHistoryGrid->SetRowCount(1);
        m_pTalkHistoryGrid->SetFixedRowCount(1);
        m_pTalkHistoryGrid->GetModel()->SetImageList(LoadGridImageList(20205));
        m_pTalkHistoryGrid->SetItemText(0, 0, CString(u"#"));
        m_pTalkHistoryGrid->SetItemText(0, 1, LoadText(WME_STRING_DATE));
        m_pTalkHistoryGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pTalkHistoryGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pTalkHistoryGrid->horizontalHeader()->setStretchLastSection(true);
        if (dark)
            DarkModeTools::ApplyDarkGridColors(m_pTalkHistoryGrid);
        connect(m_pTalkHistoryGrid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnTalkHistGridClick(index.row(), index.column()); });
        // Clicks on the heading arrive by a signal of their own. Both signals lead to the same
        // handler, which tells a heading by row 0.
        connect(m_pTalkHistoryGrid, &CGridCtrl::fixedCellClicked, this,
                [this](int row, int col) { OnTalkHistGridClick(row, col); });
        m_pTalkHistoryGrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_pTalkHistoryGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            const QModelIndex index = m_pTalkHistoryGrid->indexAt(at);
            if (index.isValid())
                OnTalkHistGridRightClick(index.row(), index.column());
        });
        // HighlightTalkHistory only reorders the rows that FillTalkHistGrid has loaded, so it
        // comes second.
        FillTalkHistGrid();
        HighlightTalkHistory();
    }
    // No history file yet (a new congregation): nothing to read, and nothing to report.
    if (QFileInfo::exists((GetAppDataFolder() + u"AssignHistory.XML").ToQString()))
        ReadTalkHistory(m_perTalkHistory);

    // First showing of the record in the filled lists. The control states and the media marks
    // follow, as they depend on the record and on the selected theme.
    ShowTalkTheme();
    UpdateControlStates();
    UpdateLinkButtonImage();
    OnThemeChanged();
    for (int id : {IDC_WME_SWAP_HOST, IDC_WME_SWAP_COHOST, IDC_WME_SWAP_ZOOM, IDC_WME_SWAP_CHAIRMAN,
                   IDC_WME_SWAP_OPENING_PRAYER, IDC_WME_SWAP_CONCLUDING_PRAYER, IDC_WME_SWAP_CONDUCTOR,
                   IDC_WME_SWAP_READER, IDC_WME_SWAP_VERSES_READER, IDC_WME_SPEAKER_MENU, IDC_WME_TALK_MENU,
                   IDC_WME_SERVICE_TALK_MENU})
        SetButtonPng(id, 25010, 25045);

    // Selection changes of the lists the pane does not follow clear it.
    for (int id : {IDC_WME_OPENING_SONG, IDC_WME_MIDDLE_SONG, IDC_WME_CLOSING_SONG, IDC_WME_CATEGORY_FILTER,
                   IDC_WME_THEME}) {
        // Qt sends activated for a choice by the user and not for a selection set in code, so
        // refilling these lists leaves the pane alone.
        if (CComboBox* combo = Combo(id))
            connect(combo, &QComboBox::activated, this, [this, id] { ApplyPaneRule(id, false, true); });
    }
    // The signal reports focus changes of the whole program; OnFocusChanged sorts out those of
    // this window.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    if (QWidget* chairman = GetDlgItem(IDC_WME_CHAIRMAN)) {
        chairman->setFocus();
        // Offscreen and before the window shows the focus change may not arrive: the pane starts
        // with the chairman either way.
        ApplyPaneRule(IDC_WME_CHAIRMAN, true, true);
    }
    // FALSE tells the dialog framework that the focus has been set here, so it does not move it to
    // the first control.
    return FALSE;
}

// Builds the menu bar with actions that carry command ids, so a menu choice and an accelerator end
// in the same OnCommand. The part of a text after the tab merely shows the shortcut; the keys
// themselves are registered in OnInitDialog, and a change has to be made in both places.
void CWeekendMeetingDlg::BuildMenu()
{
    auto* bar = new QMenuBar(this);
    const auto add = [](QMenu* menu, const char16_t* text, UINT id) {
        QAction* action = CreateCommandAction(CString(text), id, menu);
        menu->addAction(action);
        return action;
    };
    QMenu* database = bar->addMenu(QStringLiteral("&Database"));
    QMenu* congregations = database->addMenu(QStringLiteral("&Congregations"));
    add(congregations, u"&Manage", ID_WME_MANAGE_CONGREGATIONS);
    add(congregations, u"&Import\tCtrl+Shift+Q", ID_WME_IMPORT_CONGREGATIONS);
    add(congregations, u"&Options", ID_WME_DATABASE_OPTIONS);
    add(congregations, u"O&verview", ID_WME_CONGREGATIONS_OVERVIEW);
    add(database, u"&Publishers", ID_WME_PUBLISHERS);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    add(edit, u"&Duty Assignments\tCtrl+Shift+D", ID_WME_DUTY_ASSIGNMENTS);
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    add(view, u"&Report Viewer", ID_WME_REPORT_VIEWER);
    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    add(options, u"&Labels", ID_WME_LABELS);
    add(options, u"&Scrollbars", ID_WME_SCROLLBARS)->setCheckable(true);
    SetMenu(bar);
    // This map also caches the pictures of the swap menu, which BuildSwapAssignmentMenu adds on
    // first use.
    m_menuBitmaps.clear();
    SetMenuItemBitmap(m_menuBitmaps, database, 0, 20220, true, false);
    SetMenuItemBitmap(m_menuBitmaps, edit, ID_WME_DUTY_ASSIGNMENTS, 20226, false, false);
    SetMenuItemBitmap(m_menuBitmaps, database, ID_WME_PUBLISHERS, 20264, false, false);
    SetMenuItemBitmap(m_menuBitmaps, view, ID_WME_REPORT_VIEWER, 20267, false, false);
    SetMenuItemBitmap(m_menuBitmaps, congregations, ID_WME_CONGREGATIONS_OVERVIEW, 20235, false, false);
    if (QAction* scroll = MenuAction(ID_WME_SCROLLBARS))
        scroll->setChecked(m_bScrollBars);
}

// Finds an action by command id at any depth below the menu bar, since findChildren searches the
// submenus as well. Returns null when there is no menu yet or no action has the id.
QAction* CWeekendMeetingDlg::MenuAction(UINT id) const
{
    if (!GetMenu())
        return nullptr;
    for (QAction* action : GetMenu()->findChildren<QAction*>()) {
        if (GetCommandId(action) == id)
            return action;
    }
    return nullptr;
}

void CWeekendMeetingDlg::SetButtonPng(int id, UINT light, UINT dark)
{
    auto* button = qobject_cast<QPushButton*>(GetDlgItem(id));
    if (!button)
        return;
    const QImage image = LoadPngBitmap(IsDarkModeObject() ? dark : light);
    // The caption is removed only once the picture has loaded, so a button whose picture is
    // missing can still be read.
    if (image.isNull())
        return;
    button->setText(QString());
    button->setIcon(QIcon(QPixmap::fromImage(image)));
}

// Fills the name lists from the remembered entries and the tools library. It selects nothing; the
// record's names appear with the next UpdateData(FALSE).
void CWeekendMeetingDlg::InitialiseNameLists()
{
    if (auto* hospitality = GetDlgItemAs<CDynComboBox>(IDC_WME_HOSPITALITY))
        hospitality->LoadEntries(CString(kRememberedHospitalityKey), CString(kRememberedNamesSection));
    if (auto* misc = GetDlgItemAs<CDynComboBox>(IDC_WME_MISC))
        misc->LoadEntries(CString(kRememberedMiscKey), CString(kRememberedNamesSection));
    FillBrotherCombos(false);
    if (CComboBox* closing = Combo(IDC_WME_CONCLUDING_PRAYER)) {
        // The index moves on only when an entry stays, because a deletion pulls the next entry
        // into the same place. With A, X, B and X not a publisher, X goes at index 1, B moves to
        // index 1 and is tested next; counting on would skip B.
        for (int i = 0; i < closing->GetCount();) {
            if (!IsWeekendPublisher(closing->GetLBText(i)))
                closing->DeleteString(i);
            else
                ++i;
        }
    }
    // The speaker list depends on the congregation, so it is filled for the one in the record.
    FillCongregationCombo();
    if (CMyComboBox* speakers = SpeakerList())
        FillCongregationSpeakersCombo(*speakers, m_record.PublicTalkCongregation);
}

// Refills each list of brothers from the library by its assignment flag. With keepTexts the shown
// texts survive the refill, which is needed while the user is editing; at start-up the texts are
// not kept, because the record is shown afterwards anyway.
void CWeekendMeetingDlg::FillBrotherCombos(bool keepTexts)
{
    const bool foreign = GetForeignGroupLanguage() != 35114;
    IToolsLibraryPtr* library = EditorToolsLibrary();
    for (const WeekendBrotherList& list : WeekendBrotherLists()) {
        CComboBox* combo = Combo(list.ControlId);
        if (!combo)
            continue;
        const CString text = combo->GetWindowText();
        CStringArray names;
        // The names are fetched before the list is emptied. A failed query throws here, and this
        // combo and those after it keep their former entries.
        if (library)
            ThrowIfFailed(ToolsInstance(*library).GetPublishersWithAssignment(list.AssignmentFlag, foreign, true, names));
        combo->ResetContent();
        for (int i = 0; i < names.GetSize(); ++i)
            combo->AddString(names[i]);
        if (keepTexts)
            combo->SetWindowText(text);
    }
}

// Leaves the list without the record's congregation selected. The caller has to select it again
// before the next UpdateData(TRUE), or the congregation is read as empty. The blank first entry
// stands for no congregation.
void CWeekendMeetingDlg::FillCongregationCombo()
{
    CComboBox* combo = Combo(IDC_WME_CONGREGATION);
    if (!combo)
        return;
    CStringArray names;
    if (IToolsLibraryPtr* library = EditorToolsLibrary())
        ToolsGetCongregationNames(*library, names);
    combo->ResetContent();
    combo->AddString(CString());
    for (int i = 0; i < names.GetSize(); ++i)
        combo->AddString(names[i]);
}

// Collects the talks of the record's speaker, each number with whether it is a favourite, and
// stores them in the theme list. That map feeds the theme entries as well as the marked rows of
// the talk history grid, so after a change of speaker FillTalkCombo and HighlightTalkHistory have
// to follow.
void CWeekendMeetingDlg::LoadSpeakerTalks()
{
    CMyComboBox* themes = ThemeList();
    if (!themes)
        return;
    std::map<int, bool> talks;
    IToolsLibraryPtr* library = EditorToolsLibrary();
    if (library && !m_record.PublicTalkSpeaker.IsEmpty()) {
        ToolsLib::SpeakerPtr speaker;
        ToolsGetSpeaker(*library, m_record.PublicTalkCongregation, m_record.PublicTalkSpeaker, speaker);
        if (speaker) {
            for (int i = 0; i < speaker->GetTalkCount(); ++i) {
                int number = 0;
                bool favourite = false;
                if (speaker->GetTalk(i, number, favourite))
                    talks[number] = favourite;
            }
        }
    }
    // Assigned even when nothing was found, so the marks of the former speaker do not stay behind.
    themes->m_mapHighlight = talks;
}

// Rebuilds the theme list for the chosen category and the current speaker without losing the shown
// theme. It can run at any time, since the text is noted first and put back at the end.
void CWeekendMeetingDlg::FillTalkCombo()
{
    CMyComboBox* themes = ThemeList();
    if (!themes)
        return;
    // 11 is the item data of the blank entry in the filter, so a missing filter or one without a
    // selection offers all categories.
    int category = 11;
    if (CComboBox* filter = Combo(IDC_WME_CATEGORY_FILTER); filter && filter->GetCurSel() >= 0)
        category = static_cast<int>(filter->GetItemData(filter->GetCurSel()));
    const CString former = themes->GetWindowText();
    const std::vector<ThemeListItem> items =
        BuildThemeListItems(m_talks, themes->m_mapHighlight, category, [this](int number) {
            // A number that is not among the loaded talks counts as not excluded.
            const auto found = m_talks.find(number);
            return found != m_talks.end() && found->second.Excluded;
        });
    themes->ResetContent();
    for (const ThemeListItem& item : items)
        themes->SetItemData(themes->AddString(item.Text), static_cast<DWORD_PTR>(item.Number));
    SetTalkListColours(*themes, IsDarkModeObject());
    // Items are compared by their text, without regard to case. If the new filter hides the former
    // theme, its text is put back without a selection, so changing the filter does not change what
    // the user sees as the week's talk.
    int found = -1;
    for (int i = 0; i < themes->GetCount(); ++i) {
        if (themes->GetLBText(i).CompareNoCase(former) == 0) {
            found = i;
            break;
        }
    }
    themes->SetCurSel(found);
    if (found < 0)
        themes->SetWindowText(former);
}

// Shows the record's talk, its category and then the other fields. Lists have to be filled before
// this is called.
void CWeekendMeetingDlg::ShowTalkTheme()
{
    CMyComboBox* themes = ThemeList();
    ResolveTalkNumber(m_record, m_talks);
    int selection = -1;
    // Item data holds the talk number. A talk that the filter hides or the titles file lacks is
    // not found; its theme then shows as plain text and the category stays blank.
    if (themes && m_record.PublicTalkNumber != 0)
        selection = themes->FindItemData(static_cast<DWORD_PTR>(m_record.PublicTalkNumber));
    if (themes) {
        themes->SetCurSel(selection);
        if (selection < 0)
            themes->SetWindowText(m_record.PublicTalkTheme);
    }
    const auto talk = m_talks.find(m_record.PublicTalkNumber);
    SetDlgItemText(IDC_WME_CATEGORY, selection >= 0 && talk != m_talks.end() ? talk->second.Category : CString());
    // The theme list is not part of this exchange, so the selection made above stays as it is.
    UpdateData(FALSE);
    if (QWidget* marker = GetDlgItem(IDC_WME_CONFIRMED_MARKER))
        marker->setEnabled(m_record.PublicTalkConfirmed);
    if (m_record.PublicTalkSymposium) {
        if (QWidget* button = GetDlgItem(IDC_WME_SYMPOSIUM_BUTTON)) {
            button->setEnabled(true);
            ShowSymposiumSpeakers();
        }
    }
}

// The window has no field for the second speaker; the tooltip of the symposium button shows both
// names, divided by a slash.
void CWeekendMeetingDlg::ShowSymposiumSpeakers()
{
    if (QWidget* button = GetDlgItem(IDC_WME_SYMPOSIUM_BUTTON)) {
        CString tip;
        tip.Format(u"%s / %s", m_record.PublicTalkSpeaker.GetString(), m_record.PublicTalkSpeaker2.GetString());
        button->setToolTip(tip.ToQString());
    }
}

void CWeekendMeetingDlg::OnSymposium()
{
    // The dialog starts from what the controls show now, so congregation and speaker have to reach
    // the record first.
    UpdateData(TRUE);
    CWeekendMeetingSymposiumDlg dialog(this);
    dialog.m_strCongregation = m_record.PublicTalkCongregation;
    dialog.m_strSpeaker1 = m_record.PublicTalkSpeaker;
    dialog.m_strSpeaker2 = m_record.PublicTalkSpeaker2;
    if (dialog.DoModal() != IDOK)
        return;
    // Only the second speaker is taken over. The first belongs to the speaker list of this window,
    // and the symposium dialog's value for him is dropped.
    m_record.PublicTalkSpeaker2 = dialog.m_strSpeaker2;
    ShowSymposiumSpeakers();
}

// Puts the chosen or typed theme into the record. CloseKeepingChanges calls it as its last step
// before ending the window, and its UpdateData(TRUE) also brings in the other fields.
void CWeekendMeetingDlg::ReadTalkFromThemeList()
{
    UpdateData(TRUE);
    CMyComboBox* themes = ThemeList();
    if (!themes)
        return;
    // A typed text that is not an item's leaves the list without a selection.
    int selected = themes->GetCurSel();
    if (selected >= 0 && themes->GetLBText(selected) != CString(themes->currentText()))
        selected = -1;
    // Number 0 means a free text that belongs to no listed talk. The :: in the call below picks
    // the free function of the same name; without it the name would mean this method.
    const int number = selected >= 0 ? gsl::narrow<int>(static_cast<qint64>(themes->GetItemData(selected))) : 0;
    ::ReadTalkFromThemeList(m_record, number, CString(themes->currentText()), m_talks);
}

// Refreshes what hangs on the selected theme, its category and the media marks. It changes no
// record field.
void CWeekendMeetingDlg::OnThemeChanged()
{
    CMyComboBox* themes = ThemeList();
    const int selected = themes ? themes->GetCurSel() : -1;
    const int number = selected >= 0 ? static_cast<int>(themes->GetItemData(selected)) : 0;
    const auto talk = m_talks.find(number);
    // A number with no entry among the talks has no media, so text and icon are hidden.
    const bool media = talk != m_talks.end() && talk->second.Media;
    for (int id : {IDC_WME_MEDIA_TEXT, IDC_WME_MEDIA_ICON}) {
        if (QWidget* widget = GetDlgItem(id))
            widget->setVisible(media);
    }
    if (auto* icon = GetDlgItemAs<QLabel>(IDC_WME_MEDIA_ICON); icon && media) {
        const QImage image = LoadPngBitmap(7277);
        if (!image.isNull())
            icon->setPixmap(QPixmap::fromImage(image).scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    SetDlgItemText(IDC_WME_CATEGORY, talk != m_talks.end() ? talk->second.Category : CString());
}

// The steps build on each other: the record takes the new congregation, the speaker list is filled
// from the record, and RebuildTalkHistory takes its names from that speaker list. Rebuilding
// earlier would list the speakers of the former congregation.
void CWeekendMeetingDlg::OnCongregationChanged()
{
    UpdateData(TRUE);
    if (CMyComboBox* speakers = SpeakerList())
        FillCongregationSpeakersCombo(*speakers, m_record.PublicTalkCongregation);
    UpdateControlStates();
    RebuildTalkHistory();
    ShowTalkHistoryInPane(kWeekendRoleCongregation);
}

// The talks of the new speaker have to be loaded before the theme list and the grid use them. The
// talk history needs no rebuilding here, because it is gathered by congregation and not by chosen
// speaker.
void CWeekendMeetingDlg::OnSpeakerChanged()
{
    UpdateData(TRUE);
    LoadSpeakerTalks();
    FillTalkCombo();
    HighlightTalkHistory();
    ShowTalkHistoryInPane(kWeekendRoleSpeaker);
}

// Reads the labels afresh on each call, so OnLabels only needs to call it again after a change.
void CWeekendMeetingDlg::ApplyCustomLabels()
{
    CChristianLifeMinistryLabels labels;
    labels.LoadLabels();
    SetDlgItemText(IDC_WME_HOST_LABEL, labels.m_strHostLabel);
    SetDlgItemText(IDC_WME_COHOST_LABEL, labels.m_strCoHostLabel);
    SetDlgItemText(IDC_WME_ZOOM_LABEL, labels.m_strZoomAttendantLabel);
    SetDlgItemText(IDC_WME_INTERPRETER_LABEL, labels.m_strInterpreterLabel);
    SetDlgItemText(IDC_WME_HOSPITALITY_LABEL, labels.m_strHospitalityLabel);
    SetDlgItemText(IDC_WME_MISC_LABEL, labels.m_strMiscLabel);
    SetDlgItemText(IDC_WME_VERSES_READER_LABEL, labels.m_strBibleVersesReaderLabel);
}

// Gathers the window's state, lets ComputeWeekendControlStates decide and applies the result to
// the controls. It reads the record and not the check boxes, so a handler that has just seen a
// change calls UpdateData(TRUE) first.
void CWeekendMeetingDlg::UpdateControlStates()
{
    WeekendControlInputs inputs;
    inputs.CircuitOverseerWeek = m_bCircuitOverseerWeek;
    inputs.HasMidweekMeeting = m_bHasMidweekMeeting;
    inputs.PreviousWeekAvailable = m_bPreviousWeekAvailable;
    inputs.NextWeekAvailable = m_bNextWeekAvailable;
    inputs.LinkChairmanPrayer = m_bLinkChairmanPrayer;
    inputs.OverrideTime = m_record.OverrideTime;
    inputs.SiblingTalksAvailable = IsSiblingDatabaseAvailable();
    // The date is taken from the schedule's own entry when there is one; the working copy stands
    // in when the editor has no current week.
    if (const CChristianLifeMinistryEntry* week = GetCurrentWeekRecord())
        inputs.MeetingDate = week->PublicTalkInfo.MeetingDate;
    else
        inputs.MeetingDate = m_record.MeetingDate;
    inputs.Now = COleDateTime::GetCurrentTime();
    // The focused row of the away talks grid is an input as well, so the states have to be worked
    // out again when it moves.
    if (m_pAwayTalksGrid)
        inputs.AwayTalksFocusRow = m_pAwayTalksGrid->GetFocusCell().row;
    const WeekendControlStates states = ComputeWeekendControlStates(inputs);
    const auto enable = [this](int id, bool on) {
        if (QWidget* widget = GetDlgItem(id))
            widget->setEnabled(on);
    };
    for (int id : {IDC_WME_SERVICE_TALK_GROUP, IDC_WME_SERVICE_TALK_LABEL, IDC_WME_SERVICE_TALK_THEME})
        enable(id, states.CircuitOverseerGroup);
    enable(IDC_WME_PREVIOUS_WEEK, states.PreviousWeek);
    enable(IDC_WME_NEXT_WEEK, states.NextWeek);
    enable(IDC_WME_COPY_FROM_MIDWEEK, states.CopyFromMidweek);
    enable(IDC_WME_OPENING_PRAYER, states.OpeningPrayer);
    enable(IDC_WME_SWAP_OPENING_PRAYER, states.OpeningPrayer);
    // OnOverrideTime sets this same control directly; a change to the rule has to suit both
    // places.
    enable(IDC_WME_MEETING_TIME, states.MeetingTime);
    UpdateTalkMenuStates(states);
    UpdateAwayTalkStates(states);
    UpdateImportStates(states);
}

// ---------------------------------------------------------------------------------------------------
// The history pane

void CWeekendMeetingDlg::SetupHistoryGrid()
{
    // Columns are date, name and lookup. OnAssignmentHistoryClick takes the name from column 1 and
    // opens the lookup for column 2, so the order cannot change here alone.
    if (!m_pHistoryGrid)
        return;
    m_pHistoryGrid->SetEditable(false);
    m_pHistoryGrid->SetColumnCount(3);
    m_pHistoryGrid->SetRowCount(1);
    m_pHistoryGrid->SetFixedRowCount(1);
    m_pHistoryGrid->GetModel()->SetImageList(LoadGridImageList(20205));
    m_pHistoryGrid->SetItemText(0, 0, LoadText(WME_STRING_DATE));
    m_pHistoryGrid->SetItemText(0, 1, LoadText(WME_STRING_NAME));
    m_pHistoryGrid->SetItemText(0, 2, LoadText(WME_STRING_LOOKUP));
    m_pHistoryGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pHistoryGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pHistoryGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    if (IsDarkModeObject())
        DarkModeTools::ApplyDarkGridColors(m_pHistoryGrid);
    connect(m_pHistoryGrid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { OnAssignmentHistoryClick(index.row(), index.column()); });
}

// Replaces the pane's rows and switches the pane on again after ClearHistoryPane may have disabled
// it. Painting is held back while the rows are written.
void CWeekendMeetingDlg::FillHistoryGrid(const std::vector<WeekendHistoryRow>& rows)
{
    if (!m_pHistoryGrid)
        return;
    m_pHistoryGrid->setUpdatesEnabled(false);
    m_pHistoryGrid->clearSelection();
    m_pHistoryGrid->GetModel()->DeleteNonFixedRows();
    // Row 0 is the heading, so three history rows give a row count of 4 and the first one lands in
    // row 1.
    m_pHistoryGrid->SetRowCount(1 + static_cast<int>(rows.size()));
    int r = 1;
    for (const WeekendHistoryRow& row : rows) {
        // A name without a date gets a row too, with the date cell left blank. The key stored
        // beside the text gives the cell a number that stands for the date.
        if (row.HasDate) {
            m_pHistoryGrid->SetItemText(r, 0, row.Date.Format(VAR_DATEVALUEONLY));
            m_pHistoryGrid->SetItemData(r, 0, DateToKey(row.Date));
        }
        m_pHistoryGrid->SetItemText(r, 1, row.Name);
        // Without a picture the lookup cell stays empty, text included, so it does not look as if
        // there were something to open.
        if (row.LookupImage != 0) {
            m_pHistoryGrid->SetItemText(r, 2, LoadText(WME_STRING_LOOKUP));
            m_pHistoryGrid->GetModel()->SetItemImage(r, 2, row.LookupImage);
            m_pHistoryGrid->GetModel()->SetItemBold(r, 2, row.Bold);
        }
        ++r;
    }
    // The rows come sorted by date: that heading shows it, an empty pane shows no sort.
    m_pHistoryGrid->SetSortColumn(rows.empty() ? -1 : 0, true);
    m_pHistoryGrid->setEnabled(true);
    if (QWidget* title = GetDlgItem(IDC_WME_HISTORY_TITLE))
        title->setEnabled(true);
    m_pHistoryGrid->setUpdatesEnabled(true);
}

// Shows who had this role and when. Sets m_nHistoryRole, which the click handler uses to choose
// its lookup; the field a click writes to is set by ApplyPaneRule after this returns.
void CWeekendMeetingDlg::ShowRoleHistory(int role)
{
    UpdateData(TRUE);
    m_nHistoryRole = role;
    SetDlgItemText(IDC_WME_HISTORY_TITLE, LoadText(WeekendRoleTitleString(role)));
    UpdateData(FALSE);
    FillHistoryGrid(BuildRoleHistoryRows(role, m_fileHistory, m_earlierHistory, m_laterHistory));
}

// Gathers past and planned talks by congregation and by speaker, from the schedule's weeks and the
// history file. Run it after the congregation or the speaker list has changed, and before
// ShowTalkHistoryInPane shows the new state.
void CWeekendMeetingDlg::RebuildTalkHistory()
{
    m_talkHistoryByCongregation.clear();
    m_talkHistoryBySpeaker.clear();
    if (CComboBox* congregations = Combo(IDC_WME_CONGREGATION)) {
        // Merely naming a key creates an empty entry, so congregations without a talk are in the
        // map too. Counting starts at 1 to pass over the blank first entry; the speakers below are
        // treated alike.
        for (int i = 1; i < congregations->GetCount(); ++i)
            m_talkHistoryByCongregation[congregations->GetLBText(i)];
    }
    if (CMyComboBox* speakers = SpeakerList()) {
        for (int i = 1; i < speakers->GetCount(); ++i)
            m_talkHistoryBySpeaker[speakers->GetLBText(i)];
    }
    std::vector<const CChristianLifeMinistryEntry*> weeks(m_weeks.begin(), m_weeks.end());
    tinyxml2::XMLDocument document;
    const CString path = GetAssignHistoryPath();
    // A missing file is not opened at all, and one that does not load is passed on as null. The
    // history is then built from the weeks alone.
    const bool loaded = QFileInfo::exists(path.ToQString()) && LoadXmlDocument(path, document);
    NameUnreadableEntries(path, BuildWeekendTalkHistory(weeks, m_nCurrentWeek, m_record.PublicTalkCongregation,
                                                        loaded ? &document : nullptr, m_talkHistoryByCongregation,
                                                        m_talkHistoryBySpeaker));
}

// Shows the maps as RebuildTalkHistory left them. Any role other than the congregation gets the
// map of speakers.
void CWeekendMeetingDlg::ShowTalkHistoryInPane(int role)
{
    UpdateData(TRUE);
    m_nHistoryRole = role;
    SetDlgItemText(IDC_WME_HISTORY_TITLE, LoadText(WeekendRoleTitleString(role)));
    FillHistoryGrid(BuildTalkHistoryRows(role == kWeekendRoleCongregation ? m_talkHistoryByCongregation
                                                                           : m_talkHistoryBySpeaker));
}

void CWeekendMeetingDlg::ClearHistoryPane()
{
    // Without a field a click in the pane has nowhere to write, and role -1 makes the next name
    // field fill the pane anew.
    m_pCurrentField = nullptr;
    m_nHistoryRole = -1;
    if (m_pHistoryGrid) {
        m_pHistoryGrid->GetModel()->DeleteNonFixedRows();
        m_pHistoryGrid->SetRowCount(1);
        m_pHistoryGrid->SetSortColumn(-1, true);
    }
    UpdateData(TRUE);
    UpdateData(FALSE);
    SetDlgItemText(IDC_WME_HISTORY_TITLE, LoadText(WME_STRING_ASSIGNMENT));
    if (QWidget* title = GetDlgItem(IDC_WME_HISTORY_TITLE))
        title->setEnabled(false);
    if (m_pHistoryGrid)
        m_pHistoryGrid->setEnabled(false);
}

// Applies the pane rule for a control that got the focus or sent a command. WeekendPaneRuleFor
// decides; the state it is checked against is m_nHistoryRole together with m_pCurrentField.
void CWeekendMeetingDlg::ApplyPaneRule(int controlId, bool focus, bool isCombo)
{
    const WeekendPaneRule rule = WeekendPaneRuleFor(controlId, focus, isCombo);
    if (rule.Action == WeekendPaneAction::Nothing && focus)
        return;
    switch (rule.Action) {
    case WeekendPaneAction::ShowRole:
        // When the pane already shows this role for this field, it is left alone. The field
        // pointer is an address inside m_record, so comparing it tells whether a click would still
        // write to the right place.
        if (m_nHistoryRole == rule.Role && m_pCurrentField == WeekendRoleField(m_record, rule.Role))
            break;
        ShowRoleHistory(rule.Role);
        m_pCurrentField = WeekendRoleField(m_record, rule.Role);
        break;
    case WeekendPaneAction::ShowTalkHistory:
        // Talk history is rebuilt each time the field is entered, since another congregation or a
        // swap may have changed it.
        RebuildTalkHistory();
        ShowTalkHistoryInPane(rule.Role);
        m_pCurrentField = WeekendRoleField(m_record, rule.Role);
        break;
    default:
        break;
    }
    // Once the pane shows something else, a marked row in the away talks grid would no longer
    // belong to it.
    if (rule.ClearAwaySelection && m_pAwayTalksGrid && rule.Action != WeekendPaneAction::Nothing)
        m_pAwayTalksGrid->clearSelection();
    if (rule.Action == WeekendPaneAction::Clear)
        ClearHistoryPane();
}

void CWeekendMeetingDlg::OnFocusChanged(QWidget* now)
{
    // Ignores focus that leaves the program, changes that come before the window is visible, and
    // controls of other windows.
    if (!now || !isVisible() || !isAncestorOf(now))
        return;
    // The line edit inside a combo box stands for the combo box.
    QWidget* control = now;
    // Climbs from inner widgets without an id of their own to the control that has one, and stops
    // at the client area.
    while (control && control != GetClientArea() && GetControlId(control) == IDC_STATIC)
        control = control->parentWidget();
    if (!control || control == GetClientArea())
        return;
    // Buttons and grids also take the focus, but just combo boxes and edit fields may change the
    // pane. A click on the pane itself therefore leaves its current field in place.
    const bool isCombo = qobject_cast<QComboBox*>(control) != nullptr;
    const bool isEdit = qobject_cast<QLineEdit*>(control) != nullptr;
    if (!isCombo && !isEdit)
        return;
    ApplyPaneRule(GetControlId(control), true, isCombo);
}

// The pane rule runs before the command does, so whatever the command shows in the pane afterwards
// stays. Commands that end the window are passed by, as the pane is about to go anyway.
BOOL CWeekendMeetingDlg::OnCommand(UINT id)
{
    // The pane follows only the name fields; other buttons and commands clear it.
    if (id != IDOK && id != IDCANCEL && id != IDC_WME_CLOSE && id != IDC_WME_PREVIOUS_WEEK
        && id != IDC_WME_NEXT_WEEK && isVisible())
        ApplyPaneRule(static_cast<int>(id), false, false);
    return CResizingDialog::OnCommand(id);
}

// A click in any column of a row puts its name into the current field; a click in column 2 opens
// the lookup as well. Heading clicks do nothing.
void CWeekendMeetingDlg::OnAssignmentHistoryClick(int row, int col)
{
    if (row <= 0 || !m_pHistoryGrid)
        return;
    // Kept as a copy, because the refill of the pane further down removes the row it came from.
    const CString name = row < m_pHistoryGrid->GetRowCount() ? m_pHistoryGrid->GetItemText(row, 1) : CString();
    // The controls are read first so that typing in other fields is not lost, then the name goes
    // into the record and the record is shown again. After ClearHistoryPane there is no field and
    // this part is passed over.
    if (m_pCurrentField) {
        UpdateData(TRUE);
        *m_pCurrentField = name;
        // The link has to be followed here by hand: the chairman's own handlers do nothing during
        // UpdateData, because m_bExchanging is set.
        if (m_pCurrentField == &m_record.PublicTalkChairman && m_bLinkChairmanPrayer)
            m_record.PrayerOpen = name;
        UpdateData(FALSE);
        // A congregation set from the pane needs the same follow-up as one chosen in the list, in
        // the same order as in OnCongregationChanged.
        if (m_nHistoryRole == kWeekendRoleCongregation) {
            UpdateData(TRUE);
            if (CMyComboBox* speakers = SpeakerList())
                FillCongregationSpeakersCombo(*speakers, m_record.PublicTalkCongregation);
            UpdateControlStates();
            RebuildTalkHistory();
            ShowTalkHistoryInPane(kWeekendRoleCongregation);
        }
    }
    if (col != 2)
        return;
    // Congregations and speakers are looked up in the talk history with speaker and talk number;
    // other roles have plain dates, further down.
    if (m_nHistoryRole == kWeekendRoleCongregation || m_nHistoryRole == kWeekendRoleSpeaker) {
        const WeekendTalkHistory& map =
            m_nHistoryRole == kWeekendRoleCongregation ? m_talkHistoryByCongregation : m_talkHistoryBySpeaker;
        const auto found = map.find(name);
        if (found == map.end() || found->second.empty())
            return;
        CDemoLookupDlg lookup(this);
        lookup.m_bListMode = true;
        lookup.m_dtReference = m_record.MeetingDate;
        for (const WeekendTalkHistoryEntry& entry : found->second)
            lookup.m_listEntries.push_back({entry.MeetingDate, entry.Speaker, entry.TalkNumber, entry.Later});
        lookup.DoModal();
        return;
    }
    // The dates come from three sources: the history file and the schedule's earlier and later
    // weeks.
    const std::vector<COleDateTime> dates =
        RoleLookupDates(m_nHistoryRole, name, m_fileHistory, m_earlierHistory, m_laterHistory);
    if (dates.empty())
        return;
    CDemoLookupDlg lookup(this);
    lookup.m_bDatesMode = true;
    lookup.m_dates = dates;
    const CChristianLifeMinistryEntry* week = GetCurrentWeekRecord();
    lookup.m_dtReference = week ? week->PublicTalkInfo.MeetingDate : m_record.MeetingDate;
    lookup.DoModal();
}

// ---------------------------------------------------------------------------------------------------
// Commands

void CWeekendMeetingDlg::OnLinkChairmanPrayer()
{
    // Switching the link on copies the chairman into the opening prayer at once; switching it off
    // leaves the prayer as it is and opens the field. The choice is saved in CloseKeepingChanges,
    // so Cancel drops it.
    m_bLinkChairmanPrayer = !m_bLinkChairmanPrayer;
    UpdateLinkButtonImage();
    UpdateControlStates();
    if (m_bLinkChairmanPrayer) {
        UpdateData(TRUE);
        m_record.PrayerOpen = m_record.PublicTalkChairman;
        UpdateData(FALSE);
    }
}

// Picks one of four pictures, by link state and by light or dark mode. It has to run after each
// change of m_bLinkChairmanPrayer, as nothing else shows the state on the button.
void CWeekendMeetingDlg::UpdateLinkButtonImage()
{
    const bool dark = IsDarkModeObject();
    const UINT png = m_bLinkChairmanPrayer ? (dark ? 25048 : 25013) : (dark ? 25047 : 25012);
    if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(IDC_WME_LINK_CHAIRMAN_PRAYER))) {
        button->setText(QString());
        button->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(png))));
        button->update();
    }
}

void CWeekendMeetingDlg::OnOverrideTime()
{
    // This reads the check box while the time field may still be disabled, so the time in the
    // record stays untouched until the field has been opened.
    UpdateData(TRUE);
    if (QWidget* time = GetDlgItem(IDC_WME_MEETING_TIME))
        time->setEnabled(m_record.OverrideTime);
}

void CWeekendMeetingDlg::OnCopyFromMidweekMeeting()
{
    if (!parentWidget())
        return;
    // Only the controls change here; the record gets the three names with the next
    // UpdateData(TRUE).
    if (CComboBox* host = Combo(IDC_WME_HOST))
        host->SetWindowText(m_strMidweekHost);
    if (CComboBox* cohost = Combo(IDC_WME_COHOST))
        cohost->SetWindowText(m_strMidweekCohost);
    if (CComboBox* zoom = Combo(IDC_WME_ZOOM_ATTENDANT))
        zoom->SetWindowText(m_strMidweekZoomAttendant);
}

// Stores the remembered hospitality and misc names under the same keys InitialiseNameLists loads
// them from.
void CWeekendMeetingDlg::SaveRememberedNameLists()
{
    if (auto* hospitality = GetDlgItemAs<CDynComboBox>(IDC_WME_HOSPITALITY))
        hospitality->SaveEntries(CString(kRememberedHospitalityKey), CString(kRememberedNamesSection));
    if (auto* misc = GetDlgItemAs<CDynComboBox>(IDC_WME_MISC))
        misc->SaveEntries(CString(kRememberedMiscKey), CString(kRememberedNamesSection));
}

// The one way out that keeps changes, shared by OK and the two week buttons. It saves the
// remembered names and the link option, reads the controls into the record and then ends the
// window with the given result, by which RunWeekendMeetingEditor knows to take the record.
bool CWeekendMeetingDlg::CloseKeepingChanges(int result)
{
    SaveRememberedNameLists();
    SaveLinkChairmanPrayer(m_bLinkChairmanPrayer);
    ReadTalkFromThemeList();
    // Calls the base class by name, since OnOK of this class leads back here and would never end.
    // The week buttons need a result of their own and use EndDialog.
    if (result == IDOK) {
        CResizingDialog::OnOK();
    } else {
        EndDialog(result);
    }
    return true;
}

void CWeekendMeetingDlg::OnOK()
{
    CloseKeepingChanges(IDOK);
}

void CWeekendMeetingDlg::OnPreviousWeek() { CloseKeepingChanges(WEEKEND_RESULT_PREVIOUS_WEEK); }
void CWeekendMeetingDlg::OnNextWeek() { CloseKeepingChanges(WEEKEND_RESULT_NEXT_WEEK); }

// Once Close has replaced Cancel, Escape and the window's close box count as OK. A swap has by
// then changed another week, and dropping this week's half of it would leave one person in two
// places and lose the other.
void CWeekendMeetingDlg::OnCancel()
{
    if (IsCloseButtonShown()) {
        PostCommand(this, IDOK);
        return;
    }
    CResizingDialog::OnCancel();
}

// Closes the window and keeps the work only after a swap has made the changes final. While Cancel
// is still there it returns false and touches nothing, because the first test stops the rest.
bool CWeekendMeetingDlg::KeepUnsavedWorkAside()
{
    // OK ends the window unless a field's check refused it.
    return IsCloseButtonShown() && CloseKeepingChanges(IDOK) && !isVisible();
}

// Used after a swap, when going back is no longer possible. The visible Close button is at the
// same time the mark that IsCloseButtonShown reads.
void CWeekendMeetingDlg::ShowCloseButton()
{
    if (QWidget* close = GetDlgItem(IDC_WME_CLOSE))
        close->show();
    if (QWidget* cancel = GetDlgItem(IDCANCEL))
        cancel->hide();
}

bool CWeekendMeetingDlg::IsCloseButtonShown() const
{
    const QWidget* close = GetDlgItem(IDC_WME_CLOSE);
    // isHidden tells whether the button itself was hidden. isVisible would also be false while the
    // whole window is not showing, and the answer would then be wrong.
    return close && !close->isHidden();
}

void CWeekendMeetingDlg::OnScrollbars()
{
    // Saved at once, even if the window is cancelled later. The open window keeps its layout,
    // since m_bScrolling is set only in the constructor; hence the message about reopening.
    m_bScrollBars = !m_bScrollBars;
    SaveWeekendScrollBars(m_bScrollBars);
    if (QAction* action = MenuAction(ID_WME_SCROLLBARS))
        action->setChecked(m_bScrollBars);
    AfxMessageBox(LoadText(WME_STRING_REOPEN_EDITOR).ToQString(), MB_ICONINFORMATION);
}

void CWeekendMeetingDlg::OnLabels()
{
    CChristianLifeMinistryLabelsDlg labels(this);
    if (labels.DoModal() != IDOK)
        return;
    ApplyCustomLabels();
    // The parent window shows the same labels, so it is told by a posted message, provided that
    // the message has been registered and there is a parent.
    if (CHalvornApp* app = AfxGetHalvornApp(); app && app->UWM_UPDATE_LABELS && parentWidget())
        PostMessage(parentWidget(), app->UWM_UPDATE_LABELS, 0, 0);
}

void CWeekendMeetingDlg::OnPublishers()
{
    try {
        CPublishersDatabaseDlg publishers(this);
        publishers.DoModal();
        // If nothing changed in the publishers dialog, the lists and the record are left as they
        // are.
        if (!publishers.m_bPublishersChanged)
            return;
        // The week being edited keeps one name for a renamed person.
        UpdateData(TRUE);
        bool renamed = false;
        bool otherWeeks = false;
        for (const auto& [oldName, newName] : publishers.m_renames) {
            // The call stands before the || on purpose. The other way round, the first success
            // would stop the later renames from being carried out.
            renamed = RenamePersonInWeekend(m_record, oldName, newName) || renamed;
            // The schedule's other weeks too, so that its save and history keep the new name.
            for (CChristianLifeMinistryEntry* week : m_weeks) {
                // Referenced weeks are passed over and keep the old name.
                if (week && !week->Referenced)
                    otherWeeks = RenamePersonInWeek(*week, oldName, newName) || otherWeeks;
            }
        }
        // The first flag reports changes to the open schedule, the second to a referenced one, in
        // the same order as after a swap.
        if (otherWeeks && m_markModified)
            m_markModified(true, false);
        // The lists get the new names first and keep the shown texts. Only then is the record
        // shown again, so that a renamed person is found in the lists.
        FillBrotherCombos(true);
        if (renamed)
            UpdateData(FALSE);
        if (CHalvornApp* app = AfxGetHalvornApp(); app && app->UWM_INIT_BROTHER_COMBOS && parentWidget())
            PostMessage(parentWidget(), app->UWM_INIT_BROTHER_COMBOS, 1, 0);
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_OK);
    } catch (const CException& error) {
        CString text;
        error.GetErrorMessage(text);
        AfxMessageBox(text.ToQString(), MB_OK);
    }
}

void CWeekendMeetingDlg::OnManageCongregations()
{
    {
        // The inner block destroys the manager window before the lists are filled again.
        CCongregationDlg manager(this);
        manager.DoModal();
    }
    RefillCongregationLists();
}

void CWeekendMeetingDlg::OnImportCongregations()
{
    bool imported = false;
    {
        // The block ends the wait cursor and the database object before the closing message
        // appears.
        CPersistentWaitCursor wait;
        CKVDXDatabase database;
        imported = ImportCongregationsFromSibling(database);
    }
    // A missing database or a failed import has said so already, or says nothing.
    if (!imported)
        return;
    RefillCongregationLists();
    UpdateControlStates();
    AfxMessageBox(LoadText(WME_STRING_IMPORTED).ToQString(), MB_ICONINFORMATION);
}

void CWeekendMeetingDlg::OnDutyAssignments()
{
    // The stored date: what this window has changed is not applied yet.
    const CChristianLifeMinistryEntry* week = GetCurrentWeekRecord();
    if (!week || !m_editDutyAssignments)
        return;
    m_editDutyAssignments(this, week->PublicTalkInfo.MeetingDate);
}

// Refills the congregation list after its database has changed, without changing what the record
// holds.
void CWeekendMeetingDlg::RefillCongregationLists()
{
    FillCongregationCombo();
    CComboBox* congregations = Combo(IDC_WME_CONGREGATION);
    if (!congregations)
        return;
    // This has to be asked before ShowWeekendListName, which adds a missing name to the list;
    // asked afterwards, the answer would be yes for any name.
    const bool listed = congregations->FindStringExact(-1, m_record.PublicTalkCongregation) >= 0;
    // A congregation deleted or renamed there is still this week's: it stays shown and kept, with
    // the speaker list as it was.
    ShowWeekendListName(*congregations, m_record.PublicTalkCongregation);
    // For a congregation that is still listed, the speakers may have changed, so they are read
    // again. The record's speaker is then put back even if he is no longer among them, or the next
    // read of the controls would empty the field.
    if (listed) {
        if (CMyComboBox* speakers = SpeakerList()) {
            FillCongregationSpeakersCombo(*speakers, m_record.PublicTalkCongregation);
            ShowWeekendListName(*speakers, m_record.PublicTalkSpeaker);
        }
    }
}

void CWeekendMeetingDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    ResizeAwayTalksGrid();
}

void CWeekendMeetingDlg::OnDestroy()
{
    // Cut first, because taking the window down moves the focus and would call OnFocusChanged on
    // controls that are going away.
    QObject::disconnect(m_focusConnection);
    CResizingDialog::OnDestroy();
    // The pointer is null if OnInitDialog did not get as far as creating the table; deleting null
    // does nothing.
    delete m_pAccelerators.data();
}

// ---------------------------------------------------------------------------------------------------
// Swapping with another week

void CWeekendMeetingDlg::OnMenuButton(int id)
{
    // The position is taken at once, before building the menu gives the mouse time to move.
    const QPoint point = QCursor::pos();
    int combo = 0;
    UINT label = 0;
    if (!WeekendSwapSourceOfButton(id, combo, label))
        return;
    // The source field and its label are remembered for two later steps: BuildSwapAssignmentMenu
    // marks the menu by them, and OnSwapAssignment reads the name to give away from that field.
    // Entries of a former menu are dropped.
    m_swapMap.clear();
    m_nSwapSourceCombo = combo;
    m_nSwapSourceLabel = label;
    QMenu* menu = BuildSwapAssignmentMenu();
    RunPopupMenu(menu, point);
    delete menu;
}

void CWeekendMeetingDlg::RunPopupMenu(QMenu* menu, const QPoint& point)
{
    // With a handler set, that alone shows the menu. Otherwise exec waits for a choice and returns
    // null when the menu is dismissed; a chosen action goes through OnCommand like one from the
    // menu bar.
    if (WeekendPopupShower())
        WeekendPopupShower()(menu, point);
    else if (QAction* chosen = menu->exec(point); chosen && GetCommandId(chosen) != 0)
        OnCommand(GetCommandId(chosen));
}

// Builds the popup with one submenu for each swap role and, for the concluding prayer, entries for
// the talk's speakers. The caller owns the menu and deletes it after use.
QMenu* CWeekendMeetingDlg::BuildSwapAssignmentMenu()
{
    CChristianLifeMinistryLabels labels;
    labels.LoadLabels();
    const auto bitmap = [this](UINT id) {
        // Each picture is loaded and fitted to the menu background once and then kept in the map.
        auto found = m_menuBitmaps.find(id);
        if (found == m_menuBitmaps.end()) {
            QImage image = LoadBitmapResource(id);
            ApplyMenuBackgroundToBitmap(image);
            found = m_menuBitmaps.emplace(id, image).first;
        }
        return QIcon(QPixmap::fromImage(found->second));
    };
    std::vector<const CChristianLifeMinistryEntry*> weeks(m_weeks.begin(), m_weeks.end());
    const WeekendSwapMenu built = BuildWeekendSwapMenu(weeks, m_nCurrentWeek, m_nSwapSourceCombo,
                                                      [](const COleDateTime& date) { return date.Format(VAR_DATEVALUEONLY); });
    // Maps each command id to the index of its week in m_weeks. OnSwapAssignment depends on it, so
    // the list of weeks must not be reordered while the menu is open.
    m_swapMap = built.SwapMap;

    auto* popup = new QMenu(this);
    QMenu* swap = popup->addMenu(bitmap(20295), QStringLiteral("Swap Assignment"));
    const auto& roles = WeekendSwapRoles();
    for (size_t position = 0; position < roles.size(); ++position) {
        const WeekendSwapRole& role = roles[position];
        CString title;
        // 1, 2 and 3 stand for the host, cohost and Zoom attendant labels, which users can rename;
        // other roles have fixed texts. OnSwapAssignment uses the same numbers.
        switch (role.CustomLabel) {
        case 1: title = labels.GetHostLabel(); break;
        case 2: title = labels.GetCoHostLabel(); break;
        case 3: title = labels.GetZoomAttendantLabel(); break;
        default: title = LoadText(role.LabelString); break;
        }
        // An ampersand in a label would otherwise be taken as the mark of a shortcut letter and
        // vanish from the menu.
        QMenu* sub = swap->addMenu(EscapeMnemonics(WithoutTrailingColon(title)).ToQString());
        for (const WeekendSwapMenuItem& item : built.SubMenus[position]) {
            QAction* action = CreateCommandAction(EscapeMnemonics(item.Text), item.Id, sub);
            if (item.Referenced)
                action->setIcon(bitmap(20290));
            else if (item.Current)
                action->setIcon(bitmap(20277));
            sub->addAction(action);
        }
        // A role without a week to swap with stays in the menu but cannot be opened.
        sub->setEnabled(!built.SubMenus[position].empty());
    }
    if (m_nSwapSourceCombo == IDC_WME_CONCLUDING_PRAYER) {
        // The symposium box decides between one speaker entry and two, so its present state is
        // read into the record first.
        UpdateData(TRUE);
        popup->addSeparator();
        const QIcon speakerIcon = bitmap(20275);
        if (m_record.PublicTalkSymposium) {
            popup->addAction(CreateCommandAction(LoadText(WME_STRING_SPEAKER_1), WME_ID_SPEAKER_AS_PRAYER, popup));
            popup->addAction(CreateCommandAction(LoadText(WME_STRING_SPEAKER_2), WME_ID_SPEAKER2_AS_PRAYER, popup));
        } else {
            popup->addAction(CreateCommandAction(LoadText(WME_STRING_SPEAKER), WME_ID_SPEAKER_AS_PRAYER, popup));
        }
        for (QAction* action : popup->actions()) {
            if (GetCommandId(action) == WME_ID_SPEAKER_AS_PRAYER || GetCommandId(action) == WME_ID_SPEAKER2_AS_PRAYER)
                action->setIcon(speakerIcon);
        }
    }
    return popup;
}

// Exchanges the name in the source field with the one a chosen week has for a role, after asking.
// With A as reader here and B as conductor there, that week gets A and this window shows B.
void CWeekendMeetingDlg::OnSwapAssignment(UINT id)
{
    const auto found = m_swapMap.find(id);
    const WeekendSwapRole* role = WeekendSwapRoleOfCommand(id);
    // The id gives the week through the map and the role through its range. If either is unknown,
    // or the index does not fit the list, nothing is swapped.
    if (found == m_swapMap.end() || !role || found->second < 0 || found->second >= static_cast<int>(m_weeks.size()))
        return;
    CChristianLifeMinistryEntry* chosen = m_weeks[static_cast<size_t>(found->second)];
    const CChristianLifeMinistryEntry* current = GetCurrentWeekRecord();
    CComboBox* source = Combo(m_nSwapSourceCombo);
    if (!chosen || !current || !source)
        return;
    CChristianLifeMinistryLabels labels;
    labels.LoadLabels();
    const auto labelOf = [&labels](UINT labelString, int custom) {
        switch (custom) {
        case 1: return WithoutTrailingColon(labels.GetHostLabel());
        case 2: return WithoutTrailingColon(labels.GetCoHostLabel());
        case 3: return WithoutTrailingColon(labels.GetZoomAttendantLabel());
        default: return LoadText(labelString);
        }
    };
    // Turns the label number of the source field into the code that labelOf expects; 4093 becomes
    // 2 and gives the cohost label. Any other number yields 0 and its fixed text.
    const int sourceCustom = m_nSwapSourceLabel == 4092 ? 1 : m_nSwapSourceLabel == 4093 ? 2 : m_nSwapSourceLabel == 4134 ? 3 : 0;
    // Taken from the control and not from the record, so a name just typed takes part in the swap.
    const CString sourceName = source->GetWindowText();
    const CString targetName = chosen->PublicTalkInfo.*role->Field;
    CString question;
    question.FormatMessage(LoadText(WME_STRING_SWAP_QUESTION), current->WeekDate.Format(VAR_DATEVALUEONLY), sourceName,
                           labelOf(m_nSwapSourceLabel, sourceCustom), chosen->WeekDate.Format(VAR_DATEVALUEONLY),
                           targetName, labelOf(role->LabelString, role->CustomLabel));
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    bool openModified = false;
    bool referencedModified = false;
    // Changes the chosen week in the schedule directly. The current entry is passed as const,
    // because this week's side of the swap stays in the window until it is closed.
    ApplyWeekendSwap(*chosen, current, *role, sourceName, openModified, referencedModified);
    // A swap within the same week touches two fields of this window. The second one has to be
    // shown as well, or the next read of the controls would undo its half.
    if (chosen == current) {
        if (CComboBox* same = Combo(role->ComboId))
            same->SetWindowText(sourceName);
    }
    source->SetWindowText(targetName);
    if (m_markModified)
        m_markModified(openModified, referencedModified);
    ShowCloseButton();
}

void CWeekendMeetingDlg::OnSpeakerAsConcludingPrayer(bool secondSpeaker)
{
    // The second speaker has no control of his own and comes from the record; reading the controls
    // first makes sure the first speaker is the one shown.
    UpdateData(TRUE);
    if (CComboBox* prayer = Combo(IDC_WME_CONCLUDING_PRAYER))
        prayer->SetWindowText(secondSpeaker ? m_record.PublicTalkSpeaker2 : m_record.PublicTalkSpeaker);
}

// ---------------------------------------------------------------------------------------------------
// The talk history grid

void CWeekendMeetingDlg::FillTalkHistGrid()
{
    // Loaded apart from m_talks, which holds the talks offered in the theme list, so the grid has
    // a list of titles of its own.
    PublicTalkTitles titles;
    titles.Load(true, true);
    std::vector<int> local;
    if (IToolsLibraryPtr* library = EditorToolsLibrary())
        ThrowIfFailed(ToolsInstance(*library).GetLocallyAvailableTalks(local));
    m_talkHistRows.clear();
    // The flag beside each row tells whether it is one of the chosen speaker's talks. It starts
    // false and is set by HighlightTalkHistory.
    for (const TalkHistoryGridRow& row : BuildTalkHistoryGridRows(titles, local))
        m_talkHistRows.emplace_back(row, false);
    // By number, then by date, ascending: the date column carries the sort mark.
    std::stable_sort(m_talkHistRows.begin(), m_talkHistRows.end(),
                     [](const auto& a, const auto& b) { return a.first.DateKey < b.first.DateKey; });
    m_nTalkHistSortColumn = 1;
    m_bTalkHistAscending = true;
    ShowTalkHistRows();
}

// Writes m_talkHistRows to the grid in their present order. Grid row r shows entry r - 1, and the
// click handler counts on that, so a change to the rows has to be followed by this call.
void CWeekendMeetingDlg::ShowTalkHistRows()
{
    CGridCtrl* grid = m_pTalkHistoryGrid;
    if (!grid)
        return;
    grid->setUpdatesEnabled(false);
    grid->GetModel()->DeleteNonFixedRows();
    grid->SetRowCount(1 + static_cast<int>(m_talkHistRows.size()));
    COLORREF assigned = static_cast<COLORREF>(GetAssignedTalkTextColour());
    COLORREF favourite = static_cast<COLORREF>(GetFavouriteTalkTextColour());
    // In dark mode both text colours are adjusted to the grid's background, so that the marked
    // numbers stay readable.
    if (IsDarkModeObject()) {
        const QColor base = grid->palette().color(QPalette::Base);
        const COLORREF background = RGB(base.red(), base.green(), base.blue());
        assigned = ReadableColourOn(assigned, background);
        favourite = ReadableColourOn(favourite, background);
    }
    const std::map<int, bool>* speaker = ThemeList() ? &ThemeList()->m_mapHighlight : nullptr;
    int r = 1;
    for (const auto& [row, highlighted] : m_talkHistRows) {
        grid->SetItemText(r, 0, row.NumberText);
        grid->SetItemData(r, 0, row.Number);
        grid->SetItemText(r, 1, row.HasDate ? row.Date.Format(VAR_DATEVALUEONLY) : CString());
        grid->SetItemData(r, 1, row.DateKey);
        grid->GetModel()->SetItemImage(r, 1, row.Image);
        grid->GetModel()->SetItemBold(r, 0, highlighted);
        // A favourite of the speaker gets one colour and his other talks the other one.
        if (highlighted && speaker) {
            const auto found = speaker->find(row.Number);
            const COLORREF colour = found != speaker->end() && found->second ? favourite : assigned;
            grid->GetModel()->SetItemFgColour(r, 0, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        } else {
            // The invalid colour means no colour of its own. It has to be written for unmarked
            // rows, because OnTalkHistGridRightClick takes a valid colour as the sign of a marked
            // number.
            grid->GetModel()->SetItemFgColour(r, 0, QColor());
        }
        ++r;
    }
    grid->SetSortColumn(m_nTalkHistSortColumn, m_bTalkHistAscending);
    // The number column fits its widest cell, bold ones included.
    grid->resizeColumnToContents(0);
    grid->setUpdatesEnabled(true);
}

// Drops the old marks and lets MoveSpeakerTalksToTop build the rows anew with the current
// speaker's talks first. With no talks the sort mark stays on its column.
void CWeekendMeetingDlg::HighlightTalkHistory()
{
    const std::map<int, bool> talks = ThemeList() ? ThemeList()->m_mapHighlight : std::map<int, bool>();
    std::vector<TalkHistoryGridRow> rows;
    for (const auto& [row, highlighted] : m_talkHistRows)
        rows.push_back(row);
    m_talkHistRows = MoveSpeakerTalksToTop(rows, talks);
    // Moving rows takes the sort mark away.
    if (!talks.empty())
        m_nTalkHistSortColumn = -1;
    ShowTalkHistRows();
}

void CWeekendMeetingDlg::OnTalkHistGridRightClick(int row, int col)
{
    CGridCtrl* grid = m_pTalkHistoryGrid;
    const CGridCell* cell = grid ? grid->GetModel()->GetCell(row, col) : nullptr;
    // A highlighted number is already one of the speaker's talks: the talk menu has nothing for it.
    if (!cell || cell->foreground.isValid())
        return;
    // The talk menu is shared, so it is told which button it stands for before it opens. It
    // appears five pixels inside the clicked cell.
    m_nMenuSource = IDC_WME_TALK_MENU;
    const QRect rect = grid->GetCellRect(row, col);
    ShowTalkMenu(grid->viewport()->mapToGlobal(rect.topLeft() + QPoint(5, 5)));
}

void CWeekendMeetingDlg::OnTalkHistGridClick(int row, int col)
{
    if (row == 0) {
        // Every heading click turns the direction of the last sort, whichever column it was.
        m_bTalkHistAscending = !m_bTalkHistAscending;
        m_nTalkHistSortColumn = col;
        const bool ascending = m_bTalkHistAscending;
        std::stable_sort(m_talkHistRows.begin(), m_talkHistRows.end(), [col, ascending](const auto& a, const auto& b) {
            // Column 0 sorts by talk number, the other by date key. Opening the window leaves the
            // direction ascending, so the first heading click sorts descending and the second
            // ascending. Equal keys keep their order: sorting by number and then by date leaves
            // the talks of one date in number order.
            const int ka = col == 0 ? a.first.Number : a.first.DateKey;
            const int kb = col == 0 ? b.first.Number : b.first.DateKey;
            return ascending ? ka < kb : ka > kb;
        });
        ShowTalkHistRows();
        return;
    }
    if (row < 1 || row > static_cast<int>(m_talkHistRows.size()))
        return;
    const int number = m_talkHistRows[static_cast<size_t>(row - 1)].first.Number;
    // A click on a number picks that talk in the theme list. If the category filter hides the talk
    // it is not found, and the selection stays as it was.
    if (col == 0) {
        if (CMyComboBox* themes = ThemeList()) {
            const int index = themes->FindItemData(static_cast<DWORD_PTR>(number));
            if (index >= 0)
                themes->SetCurSel(index);
        }
        return;
    }
    // A click on the date opens the dates on which this talk was given, with speaker and
    // congregation. A talk without recorded dates opens nothing.
    const auto found = m_perTalkHistory.find(number);
    if (found == m_perTalkHistory.end() || found->second.empty())
        return;
    CDemoLookupDlg lookup(this);
    lookup.m_bMapMode = true;
    lookup.m_dtReference = m_record.MeetingDate;
    for (const auto& [date, entry] : found->second)
        lookup.m_mapEntries[date] = {entry.Speaker, entry.Congregation};
    lookup.DoModal();
}
