/*
 * Runs the window in which one away talk is entered or changed. The members hold the record;
 * OnInitDialog fills the lists and copies the members into the controls, and the handlers call
 * UpdateData(TRUE) before they use the members, so that these match the screen. The chosen talk is
 * the exception: it lives in the combo alone until OnOK turns it into text. Button popups are
 * built afresh for each click, and their commands come back through the message map set up in the
 * constructor. The two functions at the end wrap the window for adding and for editing.
 */
#include "weekend/AwayTalkDlg.h"

#include "midweek/data/WeekMeetingServices.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/WeekendTalkTemplates.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/EditTextDlg.h"
#include "ui/MessageRouting.h"
#include "ui/MyComboBox.h"
#include "ui/UiTexts.h"
#include "weekend/core/AwayTalkForm.h"
#include "weekend/core/SpeakerLists.h"
#include "weekend/SpeakerListCombos.h"
#include "weekend/SpeakerMenus.h"

#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr UINT IDR_AWAY_TALK_MENU = 6405;
constexpr UINT ID_AWAY_ADD_TALK_TO_SPEAKER = 6406;
constexpr UINT ID_AWAY_NOTES_AND_IMAGES = 33066;
constexpr UINT ID_AWAY_EXCHANGE_NOTES = 7171;
constexpr UINT IDS_AWAY_ADD_TALK_QUESTION = 6407;
constexpr UINT IDS_AWAY_CONFIRMED = 7136;
constexpr UINT IDS_AWAY_EXCHANGE_NOTES = 7172;
constexpr WORD IDB_AWAY_MANAGE = 20244;
constexpr UINT IDP_AWAY_MENU_BUTTON = 25010;
constexpr UINT IDP_AWAY_MENU_BUTTON_DARK = 25045;
constexpr UINT IDP_AWAY_CONFIRMED = 25090;
constexpr UINT IDP_AWAY_CONFIRMED_DARK = 25091;
constexpr UINT IDP_AWAY_MULTIMEDIA = 25092;

// A null widget or one that is not a push button is skipped, because qobject_cast then gives null;
// callers can pass GetDlgItem's result unchecked.
void SetButtonPicture(QWidget* widget, UINT id)
{
    if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(id))));
}

}  // namespace

CWeekendMeetingAwayTalkDlg::CWeekendMeetingAwayTalkDlg(QWidget* parent)
    : CDarkModeDialogEx(AwayTalkDialogTemplate(), parent)
{
    // These are the defaults for a new talk. The confirmed setting replaces the true given in the
    // class, and SetAwayTalk overwrites all three values when an existing talk is edited.
    m_dtDate.SetStatus(COleDateTime::null);
    m_dtMeetingTime.SetStatus(COleDateTime::null);
    m_bConfirmed = GetWeekPublicTalkDefaultConfirmed();
    SetHelpTopic(u"mwb-editor-weekend-manage-away.html");

    CMessageMap& map = m_messageMap;
    map.OnControl(CBN_SELCHANGE, IDC_AWAY_CONGREGATION, [this] { OnSelchangeCongregation(); });
    map.OnControl(CBN_SELCHANGE, IDC_AWAY_SPEAKER, [this] { OnSelchangeSpeaker(); });
    map.OnControl(CBN_SELCHANGE, IDC_AWAY_TALK, [this] { UpdateMultimedia(); });
    map.OnCommand(IDC_AWAY_OVERRIDE_TIME, [this] { OnOverrideTime(); });
    map.OnCommand(IDC_AWAY_CONFIRMED, [this] { OnConfirmed(); });
    map.OnCommand(IDC_AWAY_CONFIRMED_INFO,
                  [] { AfxMessageBox(LoadText(IDS_AWAY_CONFIRMED).ToQString(), MB_ICONINFORMATION); });
    map.OnCommand(IDC_AWAY_TALK_MENU, [this] { ShowPopup(BuildTalkMenu()); });
    // This id belongs to a popup entry, not to a control: RouteMenuCommands passes it to OnCommand
    // when the entry is chosen.
    map.OnCommand(ID_AWAY_ADD_TALK_TO_SPEAKER, [this] { OnAddTalkToSpeaker(); });
    map.OnCommand(IDC_AWAY_SPEAKER_MENU, [this] { ShowPopup(BuildSpeakerManagementMenu()); });
    map.OnCommandRange(ID_SPEAKER_ADD, ID_SPEAKER_ADD, [this](UINT id) { OnSpeakerCommand(id); });
    // One range covers everything from the first edit id to the last change id. The upper bound is
    // included, hence the -1.
    map.OnCommandRange(ID_SPEAKER_EDIT_FIRST, ID_SPEAKER_CHANGE_FIRST + kSpeakerMenuRange - 1,
                       [this](UINT id) { OnSpeakerCommand(id); });
    map.OnCommand(ID_AWAY_EXCHANGE_NOTES, [this] { OnExchangeNotes(); });
    map.OnCommand(IDC_AWAY_HELP, [this] { OnHelp(); });
}

CWeekendMeetingAwayTalkDlg::~CWeekendMeetingAwayTalkDlg() = default;

// Only members are written. The window picks them up in OnInitDialog, so a call while it is open
// would not select the talk, which DoDataExchange leaves out.
void CWeekendMeetingAwayTalkDlg::SetAwayTalk(const AwayTalk& talk)
{
    m_strSpeaker = talk.Speaker;
    m_strCongregation = talk.Congregation;
    m_strTalkNumber = talk.TalkNumber;
    m_strNotes = talk.ExchangeNotes;
    m_dtDate = talk.MeetingDate;
    m_dtMeetingTime = talk.MeetingTime;
    m_bOverrideTime = talk.OverrideTime;
    m_bConfirmed = talk.Confirmed;
}

// Builds a fresh record, and EditAwayTalkWithDialog assigns it over the old one. A field added to
// AwayTalk must therefore be copied here and in SetAwayTalk, or each edit would reset it.
AwayTalk CWeekendMeetingAwayTalkDlg::GetAwayTalk() const
{
    AwayTalk talk;
    talk.Speaker = m_strSpeaker;
    talk.Congregation = m_strCongregation;
    talk.TalkNumber = m_strTalkNumber;
    talk.ExchangeNotes = m_strNotes;
    talk.MeetingDate = m_dtDate;
    talk.MeetingTime = m_dtMeetingTime;
    talk.OverrideTime = m_bOverrideTime;
    talk.Confirmed = m_bConfirmed;
    return talk;
}

CMyComboBox* CWeekendMeetingAwayTalkDlg::SpeakerCombo() const
{
    return GetDlgItemAs<CMyComboBox>(IDC_AWAY_SPEAKER);
}

CComboBox* CWeekendMeetingAwayTalkDlg::CongregationCombo() const
{
    return GetDlgItemAs<CComboBox>(IDC_AWAY_CONGREGATION);
}

CMyComboBox* CWeekendMeetingAwayTalkDlg::TalkCombo() const
{
    return GetDlgItemAs<CMyComboBox>(IDC_AWAY_TALK);
}

// The classes created here must match the ones the three combo getters ask GetDlgItemAs for. The
// speaker and talk lists take their sorting from the template's style, while the congregation list
// is sorted whatever the template says.
QWidget* CWeekendMeetingAwayTalkDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_AWAY_SPEAKER || control.id == IDC_AWAY_TALK) {
        auto* combo = new CMyComboBox(parent);
        combo->SetSorted((control.style & DlgStyle::Sort) != 0);
        return combo;
    }
    if (control.id == IDC_AWAY_CONGREGATION) {
        auto* combo = new CComboBox(parent);
        combo->SetSorted(true);
        return combo;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

// The talk combo and the notes are not exchanged here: OnOK reads the first, and OnExchangeNotes
// changes the second directly in its member.
void CWeekendMeetingAwayTalkDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_AWAY_SPEAKER, m_strSpeaker);
    DDX_CBString(pDX, IDC_AWAY_CONGREGATION, m_strCongregation);
    auto* date = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_AWAY_DATE);
    auto* time = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_AWAY_TIME);
    if (pDX->m_bSaveAndValidate) {
        if (date) {
            COleDateTime picked;
            date->GetTime(picked);
            // Keeps the day and drops the time of day: 16 May 2024 14:30 is stored as 16 May 2024
            // 00:00.
            m_dtDate = COleDateTime(picked.GetYear(), picked.GetMonth(), picked.GetDay(), 0, 0, 0);
        }
        if (time) {
            COleDateTime picked;
            time->GetTime(picked);
            m_dtMeetingTime = MeetingTimeOfDay(picked);
        }
        m_bOverrideTime = IsDlgButtonChecked(IDC_AWAY_OVERRIDE_TIME) == BST_CHECKED;
        m_bConfirmed = IsDlgButtonChecked(IDC_AWAY_CONFIRMED) == BST_CHECKED;
    } else {
        if (date)
            date->SetTime(m_dtDate);
        if (time)
            time->SetTime(m_dtMeetingTime);
        CheckDlgButton(IDC_AWAY_OVERRIDE_TIME, m_bOverrideTime ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_AWAY_CONFIRMED, m_bConfirmed ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The lists are filled before UpdateData(FALSE), so that the stored speaker and congregation can
// be found among their items. The talk is selected after that, by its number.
BOOL CWeekendMeetingAwayTalkDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (auto* time = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_AWAY_TIME))
        time->SetFormat(u"H:mm");
    const bool dark = IsDarkModeObject();
    SetButtonPicture(GetDlgItem(IDC_AWAY_CONFIRMED_INFO), dark ? IDP_AWAY_CONFIRMED_DARK : IDP_AWAY_CONFIRMED);
    if (QWidget* info = GetDlgItem(IDC_AWAY_CONFIRMED_INFO))
        info->setToolTip(LoadText(IDS_AWAY_CONFIRMED).ToQString());

    if (CComboBox* congregations = CongregationCombo()) {
        CStringArray names;
        ToolsGetCongregationNames(WeekendToolsLibrary(), names);
        // The empty entry lets the user go back to no congregation, which also turns off the
        // speaker management entry in the menu.
        congregations->AddString(CString());
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            congregations->AddString(names[i]);
    }
    FillLocalSpeakerCombo();
    m_titles.clear();
    m_titles.LoadOffered();
    if (CMyComboBox* talks = TalkCombo()) {
        // The marks are built before the list is filled, as in all four places that do this,
        // because the speaker's own talks come first in the list.
        BuildSpeakerTalkMarks(*talks, m_strSpeaker);
        FillTalkNumberCombo(*talks);
    }

    UpdateData(FALSE);
    // The week is fixed here, from the date the window opens with. Later congregation choices are
    // proposed for this same week even after the date has been changed: opened with Thursday 16
    // May 2024, it stays at Monday 13 May.
    m_dtMonday = GetMondayOfWeek(m_dtDate);
    if (CMyComboBox* talks = TalkCombo()) {
        bool ok = false;
        const int number = m_strTalkNumber.ToQString().toInt(&ok);
        // The stored text is matched by number, not by row: "45" selects the item whose data is
        // 45. Empty or non-numeric text fails the conversion and clears the selection.
        talks->SetCurSel(ok ? talks->FindItemData(static_cast<DWORD_PTR>(number)) : -1);
    }
    const UINT menuPicture = dark ? IDP_AWAY_MENU_BUTTON_DARK : IDP_AWAY_MENU_BUTTON;
    SetButtonPicture(GetDlgItem(IDC_AWAY_TALK_MENU), menuPicture);
    SetButtonPicture(GetDlgItem(IDC_AWAY_SPEAKER_MENU), menuPicture);
    if (auto* icon = GetDlgItemAs<QLabel>(IDC_AWAY_MEDIA_ICON))
        icon->setPixmap(QPixmap::fromImage(LoadPngBitmap(IDP_AWAY_MULTIMEDIA)).scaled(icon->size(), Qt::KeepAspectRatio,
                                                                                   Qt::SmoothTransformation));
    // Comes after the talk has been selected, since it reads the combo.
    UpdateMultimedia();
    UpdateStates();
    return TRUE;
}

// Lists the speakers of the local congregation, not of the one chosen in this window, which is
// where the talk is given.
void CWeekendMeetingAwayTalkDlg::FillLocalSpeakerCombo()
{
    if (CMyComboBox* speakers = SpeakerCombo())
        FillSpeakerCombo(*speakers, ToolsGetLocalCongregationName(WeekendToolsLibrary()));
}

// The :: is needed: inside the class this member hides the free function of the same name, and the
// call with two arguments would not compile.
void CWeekendMeetingAwayTalkDlg::FillTalkNumberCombo(CMyComboBox& combo)
{
    ::FillTalkNumberCombo(combo, m_titles);
}

// Works from the members, not from the check boxes, so a handler has to call UpdateData(TRUE)
// first.
void CWeekendMeetingAwayTalkDlg::UpdateStates()
{
    if (QWidget* info = GetDlgItem(IDC_AWAY_CONFIRMED_INFO))
        info->setEnabled(m_bConfirmed);
    if (QWidget* time = GetDlgItem(IDC_AWAY_TIME))
        time->setEnabled(m_bOverrideTime);
}

// Asks the combo for the number, because m_strTalkNumber does not follow the selection while the
// window is open. With no talk selected, or a number without a title entry, the text and icon are
// hidden.
void CWeekendMeetingAwayTalkDlg::UpdateMultimedia()
{
    const CMyComboBox* talks = TalkCombo();
    const int number = talks ? SelectedTalkNumber(*talks) : -1;
    const auto found = number >= 0 ? m_titles.find(number) : m_titles.end();
    const bool media = found != m_titles.end() && found->second.Media;
    for (int id : {IDC_AWAY_MEDIA_TEXT, IDC_AWAY_MEDIA_ICON}) {
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(media);
    }
}

void CWeekendMeetingAwayTalkDlg::OnSelchangeCongregation()
{
    // Reads every control first: UpdateData(FALSE) below rewrites them all and would otherwise
    // undo what the user has entered. When there is no proposal, the controls stay as they are.
    UpdateData(TRUE);
    if (!ProposeAwayTalkMeeting(WeekendToolsLibrary(), m_strCongregation, m_dtMonday, m_dtDate, m_dtMeetingTime))
        return;
    UpdateData(FALSE);
}

void CWeekendMeetingAwayTalkDlg::OnSelchangeSpeaker()
{
    UpdateData(TRUE);
    if (CMyComboBox* talks = TalkCombo()) {
        BuildSpeakerTalkMarks(*talks, m_strSpeaker);
        FillTalkNumberCombo(*talks);
    }
    // The refilled list may have another selection than before, so the media hint is worked out
    // again.
    UpdateMultimedia();
}

void CWeekendMeetingAwayTalkDlg::OnOverrideTime()
{
    // Brings the new tick into the member that UpdateStates reads; OnConfirmed does the same.
    UpdateData(TRUE);
    UpdateStates();
}

void CWeekendMeetingAwayTalkDlg::OnConfirmed()
{
    UpdateData(TRUE);
    UpdateStates();
}

void CWeekendMeetingAwayTalkDlg::ShowPopup(QMenu* popup)
{
    // exec returns only after the popup has closed.
    if (popup)
        popup->exec(QCursor::pos());
}

QMenu* CWeekendMeetingAwayTalkDlg::BuildTalkMenu()
{
    UpdateData(TRUE);
    // deleteLater keeps the previous popup alive until control is back in the event loop, so one
    // that is still handling its own action is not destroyed in the middle of it.
    if (m_pPopup)
        m_pPopup->deleteLater();
    auto* popup = new QMenu(this);
    const std::vector<MenuBuildItem> items{
        {0, ID_AWAY_ADD_TALK_TO_SPEAKER, "Add to list of assigned talks"},
        {0, ID_AWAY_NOTES_AND_IMAGES, "Notes and Images"},
    };
    BuildMenuTree(nullptr, popup, IDR_AWAY_TALK_MENU, items);
    // actions() returns its list by value, so removing and deleting an action does not disturb the
    // loop.
    for (QAction* action : popup->actions()) {
        if (GetCommandId(action) == ID_AWAY_NOTES_AND_IMAGES) {
            popup->removeAction(action);
            delete action;
        } else if (GetCommandId(action) == ID_AWAY_ADD_TALK_TO_SPEAKER) {
            const CMyComboBox* talks = TalkCombo();
            const int number = talks ? SelectedTalkNumber(*talks) : -1;
            const bool marked = talks && number >= 0 && talks->m_mapHighlight.count(number) != 0;
            // Adding needs a speaker, a selected talk and no existing mark. If 45 is in
            // m_mapHighlight, selecting 45 disables the entry and selecting an unmarked 46 enables
            // it.
            action->setEnabled(!m_strSpeaker.IsEmpty() && number >= 0 && !marked);
        }
    }
    RouteMenuCommands(*popup, this, [this](UINT id) { OnCommand(id); });
    m_pPopup = popup;
    return popup;
}

// Relies on BuildTalkMenu having just refreshed m_strSpeaker. A missing combo gives number -1 and
// returns early, which is why talks is used below without a null check.
void CWeekendMeetingAwayTalkDlg::OnAddTalkToSpeaker()
{
    CMyComboBox* talks = TalkCombo();
    const int number = talks ? SelectedTalkNumber(*talks) : -1;
    if (number < 0)
        return;
    CString question;
    question.Format(LoadText(IDS_AWAY_ADD_TALK_QUESTION), number);
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    IToolsLibraryPtr& library = WeekendToolsLibrary();
    if (AddTalkToSpeaker(library, ToolsGetLocalCongregationName(library), m_strSpeaker, number)
        == AddSpeakerTalkOutcome::NoSpeaker)
        return;
    // Rebuilds marks and list so that the added talk counts as the speaker's, also when the menu
    // is next built.
    BuildSpeakerTalkMarks(*talks, m_strSpeaker);
    FillTalkNumberCombo(*talks);
}

QMenu* CWeekendMeetingAwayTalkDlg::BuildSpeakerManagementMenu()
{
    UpdateData(TRUE);
    if (m_pPopup)
        m_pPopup->deleteLater();
    auto* popup = new QMenu(this);
    delete m_pSpeakerMenu;
    // Kept in a member after the popup has closed, because OnSpeakerCommand looks up the chosen
    // speaker's name in it by command id.
    m_pSpeakerMenu = LoadSpeakerMenu(this);
    QMenu* manage = SpeakerManagePopup(*m_pSpeakerMenu);
    const QString manageText = manage ? manage->title() : QString();
    // Without a congregation there are no speakers to manage, so the title appears alone as a
    // disabled entry.
    if (m_strCongregation.IsEmpty() || !manage) {
        popup->addAction(manageText)->setEnabled(false);
    } else {
        for (UINT first : {ID_SPEAKER_EDIT_FIRST, ID_SPEAKER_DELETE_FIRST, ID_SPEAKER_CHANGE_FIRST})
            PrepareSpeakerMenu(*m_pSpeakerMenu, m_strCongregation, first);
        popup->addMenu(manage);
    }
    popup->addSeparator();
    popup->addAction(CreateCommandAction(LoadText(IDS_AWAY_EXCHANGE_NOTES), ID_AWAY_EXCHANGE_NOTES, popup));
    SetMenuItemBitmap(m_menuBitmaps, popup, 0, IDB_AWAY_MANAGE, true, false);
    RouteMenuCommands(*popup, this, [this](UINT id) { OnCommand(id); });
    m_pPopup = popup;
    return popup;
}

void CWeekendMeetingAwayTalkDlg::OnSpeakerCommand(UINT id)
{
    UpdateData(TRUE);
    // Adding needs no name. For the other commands the name is the text of the menu item; an empty
    // one, or no menu, ends the handler before anything is changed.
    const CString speaker = id == ID_SPEAKER_ADD || !m_pSpeakerMenu ? CString() : SpeakerMenuItemText(*m_pSpeakerMenu, id);
    if (id != ID_SPEAKER_ADD && speaker.IsEmpty())
        return;
    HandleSpeakerMenuCommand(this, id, speaker, m_strCongregation);
    RefreshSpeakerAndTalks();
}

void CWeekendMeetingAwayTalkDlg::RefreshSpeakerAndTalks()
{
    FillLocalSpeakerCombo();
    // Reads the speaker back after the refill, so the marks fit what the combo holds now and not
    // the speaker chosen before the list changed.
    UpdateData(TRUE);
    if (CMyComboBox* talks = TalkCombo()) {
        BuildSpeakerTalkMarks(*talks, m_strSpeaker);
        FillTalkNumberCombo(*talks);
    }
    UpdateMultimedia();
}

void CWeekendMeetingAwayTalkDlg::OnExchangeNotes()
{
    CEditTextDlg dlg(this);
    dlg.m_bHideInsertDate = true;
    dlg.m_strText = m_strNotes;
    if (dlg.DoModal() == IDOK)
        m_strNotes = dlg.m_strText;
}

void CWeekendMeetingAwayTalkDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Without a selection the earlier text stays: a record with "45" whose talk is not in the list
    // keeps "45" after OK.
    if (const CMyComboBox* talks = TalkCombo(); talks && SelectedTalkNumber(*talks) >= 0)
        m_strTalkNumber = AwayTalkNumberText(SelectedTalkNumber(*talks));
    EndDialog(IDOK);
}

INT_PTR AddAwayTalkWithDialog(QWidget* parent, const COleDateTime& meetingDate, std::vector<AwayTalk>& talks)
{
    CWeekendMeetingAwayTalkDlg dlg(parent);
    dlg.m_dtDate = meetingDate;
    // 30 December 1899 is day zero of an OLE date, so this value is a pure time of day, 10:00.
    dlg.m_dtMeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        talks.push_back(dlg.GetAwayTalk());
    return result;
}

INT_PTR EditAwayTalkWithDialog(QWidget* parent, AwayTalk& talk)
{
    CWeekendMeetingAwayTalkDlg dlg(parent);
    dlg.SetAwayTalk(talk);
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        talk = dlg.GetAwayTalk();
    return result;
}
