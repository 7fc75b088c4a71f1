/*
 * Edits a week of meeting records, one list per day, with a tab page for each meeting of the
 * selected day. Choosing a day drops the old pages and builds new ones; a page holds a pointer to
 * its record in that day's vector and writes control changes straight into it. Tabs, m_pages and
 * the vector therefore have to keep the same order, and adding or erasing a record has to be
 * followed by Rebind. OK leaves the edited records in m_arrangements for the caller and, depending
 * on the mode and the check box, also stores them as defaults.
 */
#include "databases/FieldMinistryManagerDlg.h"

#include "databases/CongregationDlg.h"
#include "databases/CongregationLinkDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "services/ToolsAccess.h"
#include "toolslib/IToolsLibrary.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/MenuBitmaps.h"
#include "ui/TabCtrlComplex.h"

#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace {

constexpr UINT IDS_ARE_YOU_SURE = 98;
constexpr UINT IDS_MEETING_NUMBER = 7219;
constexpr UINT IDS_UPDATE_DEFAULTS = 7220;
constexpr UINT IDS_ADD_MEETING = 7325;
constexpr UINT IDS_REMOVE_MEETING = 7326;
constexpr UINT IDP_ADD_MEETING = 7324;
constexpr int kFirstTabId = 3000;

// Null when there is no application object or no library; loading and storing are then skipped.
// The pointer is borrowed from the application and must not be released.
ToolsLib::IToolsLibrary* Library()
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app && app->m_pToolsLibrary ? &ToolsInstance(app->m_pToolsLibrary) : nullptr;
}

} // namespace

// --- The window ---------------------------------------------------------------------------------

CFieldMinistryManagerDlg::CFieldMinistryManagerDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_FIELD_MINISTRY_MANAGER, parent)
{
    SetHelpTopic(u"hlvn-field-ministry-manager.html");
    m_messageMap.OnCommand(IDC_SE_HELP, [this] { OnHelp(); });
    m_messageMap.OnControl(LBN_SELCHANGE, IDC_FMM_DAYS, [this] { OnDaySelected(); });
}

// The pages belong to m_pages but are also Qt children of the tab control, so they are deleted
// here while that control still exists.
CFieldMinistryManagerDlg::~CFieldMinistryManagerDlg() { DestroyTabs(); }

DarkModeTools::TabCtrlComplex* CFieldMinistryManagerDlg::Tabs() const
{
    return GetDlgItemAs<DarkModeTools::TabCtrlComplex>(IDC_FMM_TABS);
}

BOOL CFieldMinistryManagerDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // Outside week mode the box is ticked and then disabled, so SaveArrangements always reaches
    // the storing step and never asks about the defaults.
    if (!m_bWeekMode)
        m_bSaveAsDefault = true;
    CheckDlgButton(IDC_FMM_SAVE_DEFAULT, m_bSaveAsDefault ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_FMM_SAVE_DEFAULT)->setEnabled(m_bWeekMode);
    FillDayList();
    // A caller may fill m_arrangements beforehand; its records are then edited and the stored
    // defaults are not read. A failed load is reported, but the window still opens.
    if (m_arrangements.empty()) {
        if (ToolsLib::IToolsLibrary* library = Library()) {
            try {
                LoadFieldMinistryArrangements(*library, m_arrangements);
            } catch (const _com_error& error) {
                AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
            }
        }
    }
    // Indexing creates the entry of a day that has none, so days 0 to 6 are all present whichever
    // source the records came from.
    for (int day = 0; day < 7; ++day)
        m_arrangements[day];

    DarkModeTools::TabCtrlComplex* tabs = Tabs();
    tabs->InstallStyle(*this);
    tabs->setTabsClosable(true);
    auto* add = new QToolButton(tabs);
    add->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(IDP_ADD_MEETING))));
    add->setAutoRaise(true);
    add->setToolTip(LoadText(IDS_ADD_MEETING).ToQString());
    tabs->setCornerWidget(add, Qt::TopRightCorner);
    connect(add, &QToolButton::clicked, this, [this] { AddMeeting(); });
    // RemoveMeeting works on the current tab, so the tab whose close mark was clicked is made
    // current first. Otherwise a click on the third tab's mark while the first is shown would
    // remove the first meeting.
    connect(tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        Tabs()->setCurrentIndex(index);
        RemoveMeeting();
    });

    auto* days = GetDlgItemAs<QListWidget>(IDC_FMM_DAYS);
    days->setCurrentRow(0);
    OnDaySelected();
    return TRUE;
}

void CFieldMinistryManagerDlg::FillDayList()
{
    auto* days = GetDlgItemAs<QListWidget>(IDC_FMM_DAYS);
    // Clearing and refilling can change the current row, which must not rebuild the pages halfway
    // through.
    const QSignalBlocker quiet(days);
    days->clear();
    // Punjabi, Maltese and Xitsonga name the days here as their locale does, not as their labels do.
    const CHalvornApp* app = AfxGetHalvornApp();
    const int language = app ? app->m_nProgramLanguage : LANGUAGE_ENGLISH;
    const CString code = GetLanguageCode(language);
    const bool localeNames = code == CString(u"PAN") || code == CString(u"MLT") || code == CString(u"TSO");
    // The row number doubles as the day's key in m_arrangements, so the names have to go in from 0
    // to 6 and the list has to stay unsorted.
    for (int day = 0; day < 7; ++day) {
        const CString name = localeNames ? GetLocaleDateName(language, DateNameDays, day) : GetMeetingDayName(day);
        days->addItem(name.ToQString());
    }
}

void CFieldMinistryManagerDlg::DestroyTabs()
{
    // The destructor also comes through here, and the control is missing if the dialog was never
    // initialised.
    if (DarkModeTools::TabCtrlComplex* tabs = Tabs()) {
        const QSignalBlocker quiet(tabs);
        while (tabs->count() > 0)
            tabs->removeTab(0);
    }
    // removeTab only detaches a page and leaves the widget alive; clearing the vector is what
    // deletes it.
    m_pages.clear();
}

// Returns the lowest id from 3000 up that no page carries. With 3001 and 3002 in use it returns
// 3000; with 3000 and 3001 in use, 3002.
int CFieldMinistryManagerDlg::FindFreeTabId() const
{
    for (int id = kFirstTabId;; ++id) {
        bool used = false;
        for (const auto& page : m_pages)
            used = used || page->property("controlId").toInt() == id;
        if (!used)
            return id;
    }
}

void CFieldMinistryManagerDlg::CreateMeetingTab(FieldMinistryMeeting& meeting, int controlId)
{
    // The line ends are converted in the record itself, so the page's edit box and the stored text
    // agree. The meeting must be the element inside the day's vector, not a copy, because the page
    // keeps its address.
    meeting.location = WithCrLf(meeting.location);
    auto page = std::make_unique<CFieldMinistryManagerTabDlg>(meeting, Tabs());
    page->setProperty("controlId", controlId);
    page->CreateAsChild(Tabs());
    CString text;
    text.Format(LoadText(IDS_MEETING_NUMBER), meeting.number);
    const int index = Tabs()->addTab(page.get(), text.ToQString());
    // The tab's close mark removes the meeting, and says so instead of the tab bar's "Close Tab".
    QTabBar* bar = Tabs()->tabBar();
    // The style decides on which side of a tab the close mark sits, and tabButton returns null for
    // the other side.
    const auto side = static_cast<QTabBar::ButtonPosition>(
        bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
    if (QWidget* close = bar->tabButton(index, side))
        close->setToolTip(LoadText(IDS_REMOVE_MEETING).ToQString());
    m_pages.push_back(std::move(page));
}

void CFieldMinistryManagerDlg::OnDaySelected()
{
    const int row = GetDlgItemAs<QListWidget>(IDC_FMM_DAYS)->currentRow();
    if (row < 0)
        return;
    m_nCurrentDay = row;
    std::vector<FieldMinistryMeeting>& meetings = m_arrangements[m_nCurrentDay];
    // A day without meetings gets one blank record as soon as it is selected, so there is always a
    // page to show and RemoveMeeting's minimum of one holds.
    if (meetings.empty())
        meetings.push_back(FieldMinistryMeeting{});
    DestroyTabs();
    // No pages are left at this point, so the base is 3000 and a meeting numbered 2 gets id 3002.
    const int base = FindFreeTabId();
    for (FieldMinistryMeeting& meeting : meetings)
        CreateMeetingTab(meeting, base + meeting.number);
    Tabs()->setCurrentIndex(0);
}

// Appends first, rebinds the existing pages next and builds the new page last, so that every page
// ends up with an address in the vector's final storage. The tab shown before stays in front.
void CFieldMinistryManagerDlg::AddMeeting()
{
    std::vector<FieldMinistryMeeting>& meetings = m_arrangements[m_nCurrentDay];
    FieldMinistryMeeting meeting;
    meeting.number = static_cast<int>(meetings.size()) + 1;
    meetings.push_back(meeting);
    // The list may have moved: every page follows its own meeting.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->Rebind(meetings[i]);
    const int current = Tabs()->currentIndex();
    CreateMeetingTab(meetings.back(), FindFreeTabId());
    Tabs()->setCurrentIndex(current);
}

void CFieldMinistryManagerDlg::RemoveMeeting()
{
    DarkModeTools::TabCtrlComplex* tabs = Tabs();
    if (tabs->count() <= 1)
        return;
    if (AfxMessageBox(LoadText(IDS_ARE_YOU_SURE).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int index = tabs->currentIndex();
    std::vector<FieldMinistryMeeting>& meetings = m_arrangements[m_nCurrentDay];
    // One index serves the tab, the page and the record. The page goes before its record, so it
    // never outlives the meeting it edits.
    tabs->removeTab(index);
    m_pages.erase(m_pages.begin() + index);
    meetings.erase(meetings.begin() + index);
    // Erasing shifts the later records down. After removing the first of three, the remaining
    // pages still point one slot too far and are bound here to slots 0 and 1.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->Rebind(meetings[i]);
}

void CFieldMinistryManagerDlg::SaveArrangements()
{
    m_bSaveAsDefault = IsDlgButtonChecked(IDC_FMM_SAVE_DEFAULT) == BST_CHECKED;
    if (!m_bSaveAsDefault) {
        EndDialog(IDOK);
        return;
    }
    if (m_bWeekMode) {
        // Yes goes on to store the defaults, No closes with OK and leaves them alone, and Cancel
        // returns to the open window.
        const int answer = AfxMessageBox(LoadText(IDS_UPDATE_DEFAULTS).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO) {
            EndDialog(IDOK);
            return;
        }
    }
    if (ToolsLib::IToolsLibrary* library = Library()) {
        try {
            StoreFieldMinistryArrangements(*library, m_arrangements);
        } catch (const _com_error& error) {
            // After a failed store the window stays open with the edits intact, so OK can be tried
            // again.
            AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
            return;
        }
    }
    EndDialog(IDOK);
}

void CFieldMinistryManagerDlg::OnOK() { SaveArrangements(); }

// --- One meeting --------------------------------------------------------------------------------

CFieldMinistryManagerTabDlg::CFieldMinistryManagerTabDlg(FieldMinistryMeeting& meeting, QWidget* parent)
    : CDarkModeDialogEx(IDD_FIELD_MINISTRY_MEETING, parent), m_pMeeting(&meeting)
{
    m_messageMap.OnControl(EN_CHANGE, IDC_FMM_LOCATION, [this] { ReadControls(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_FMM_CONDUCTOR, [this] { ReadControls(); });
    m_messageMap.OnControl(CBN_EDITCHANGE, IDC_FMM_CONDUCTOR, [this] { ReadControls(); });
}

QWidget* CFieldMinistryManagerTabDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // The face opens the link; the arrow holds Add, Edit and Remove, as in the congregation manager.
    if (control.id == IDC_FMM_LOCATION_MAP)
        return CreateLinkButton(control, parent, [this](UINT command) { OnLocationMap(command); });
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CFieldMinistryManagerTabDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    auto* time = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_FMM_TIME);
    time->setCalendarPopup(false);
    time->SetFormat(u"H:mm");
    time->SetTime(m_pMeeting->time);
    connect(time, &QDateTimeEdit::timeChanged, this, [this] { ReadControls(); });

    auto* conductor = GetDlgItemAs<QComboBox>(IDC_FMM_CONDUCTOR);
    if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_pToolsLibrary) {
        PublisherSummaryMap publishers;
        ToolsGetFieldServiceGroups(app->m_pToolsLibrary, publishers);
        for (const auto& [name, record] : publishers)
            if (record.m_nGender == 0)
                conductor->addItem(name.ToQString());
    }
    // Set after the names are added, because Qt makes the first item of an empty combo current and
    // would replace the text. A conductor who is not in the list is still shown.
    conductor->setEditText(m_pMeeting->conductor.ToQString());
    SetDlgItemText(IDC_FMM_LOCATION, m_pMeeting->location);
    UpdateLinkMenu();
    m_bLoading = false;
    return TRUE;
}

void CFieldMinistryManagerTabDlg::ReadControls()
{
    // Filling the controls can raise change events. Without this check, setting the conductor
    // could copy the still empty location box over the record's location.
    if (m_bLoading)
        return;
    COleDateTime time;
    GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_FMM_TIME)->GetTime(time);
    // Only hours and minutes are kept, on the zero date of OLE time: 9:30 becomes 30 December 1899
    // 9:30:00, a value of about 0.396.
    m_pMeeting->time = COleDateTime(1899, 12, 30, time.GetHour(), time.GetMinute(), 0);
    m_pMeeting->conductor = CString(GetDlgItemAs<QComboBox>(IDC_FMM_CONDUCTOR)->currentText());
    m_pMeeting->location = GetDlgItemText(IDC_FMM_LOCATION);
}

void CFieldMinistryManagerTabDlg::OnLocationMap(UINT command)
{
    // A reference into the record, so an edited or removed link takes effect at once; the button
    // is refreshed only when the command reports a change.
    CString& link = m_pMeeting->locationLink;
    if (command == 0) {
        if (!link.IsEmpty())
            OpenLinkWithDesktop(this, link);
        return;
    }
    if (EditLinkCommand(this, command, link))
        UpdateLinkMenu();
}

void CFieldMinistryManagerTabDlg::UpdateLinkMenu()
{
    UpdateLinkButton(GetDlgItemAs<QToolButton>(IDC_FMM_LOCATION_MAP), m_pMeeting->locationLink);
}
