/*
 * Runs the main window: a calendar whose selected days set the range for new schedules, menus,
 * tool bar and buttons that open the editors, and an overview of the chosen week. The constructor
 * installs callbacks and maps the commands, OnInitDialog then builds the bars and fills the
 * controls, and idle time brings enabling and check marks up to date. Documents arrive by command,
 * window message, recent list or start-up path and go by DocumentKindOf to an editor. Editors run
 * modally; when one closes, the calendar marks are recomputed from the application's special
 * events and the window's reminder store.
 */
#include "app/HalvornDlg.h"

#include "app/AboutDlg.h"
#include "app/AppShell.h"
#include "app/CalendarSettingsSheet.h"
#include "app/core/ExchangeCheck.h"
#include "app/core/MainWindowRules.h"
#include "app/core/WeekOverview.h"
#include "app/DatabaseCommands.h"
#include "app/SettingsAutomaticBackupPage.h"
#include "app/SettingsSheet.h"
#include "app/SettingsUpdatePage.h"
#include "app/UpdateCalendarDlg.h"
#include "databases/CongregationDlg.h"
#include "databases/FieldMinistryManagerDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "databases/SpecialEventDlg.h"
#include "databases/SpecialEventFormDlg.h"
#include "databases/SpecialEventManagerDlg.h"
#include "midweek/data/MidweekLabels.h"
#include "midweek/dialogs/ChristianLifeMinistryRemindersDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/core/TransferFile.h"
#include "midweek/editor/core/TransferFileExchange.h"
#include "midweek/editor/MidweekEditorReports.h"
#include "midweek/editor/WorkbookDataUpdate.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "preview/EdgeWebBrowser.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "rota/editor/ColumnHeadingsDlg.h"
#include "rota/editor/core/RotaEventSource.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/CustomAssignManagerDlg.h"
#include "rota/editor/EditDutyAssignmentsDlg.h"
#include "rota/reports/InsertDateDlg.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "services/ProcessRunner.h"
#include "services/ProductSettings.h"
#include "services/ScheduleTypes.h"
#include "services/SettingsRecords.h"
#include "services/ToolsAccess.h"
#include "toolslib/IToolsLibrary.h"
#include "ui/AcceleratorTable.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeMFCLinkCtrl.h"
#include "ui/FileDialogs.h"
#include "ui/Hyperlink.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageBoxes.h"
#include "ui/MyMonthCalCtrl.h"
#include "ui/PropertyGrid.h"
#include "ui/ServiceCombos.h"
#include "ui/TaskDialog.h"
#include "ui/UiTexts.h"
#include "weekend/PublicTalksDatabaseDlg.h"
#include "weekend/PublicTalksSetupDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gsl/narrow>

#include <algorithm>
#include <memory>
#include <cerrno>

namespace {

// Process-wide replacements for the modal editors, the file prompt and the restart. While one is
// empty the real action runs, and since they belong to no window, whoever sets one has to clear it
// again by passing an empty function.
std::function<INT_PTR(CChristianLifeMinistryEditorDlg&)> g_runEditor;
std::function<INT_PTR(CCreateReportDlg&)> g_runRotaEditor;
std::function<int(QWidget*, UINT, const CString&, CString&)> g_filePrompt;
std::function<void()> g_restart;

// Recent entries take consecutive ids from here: entry 0 has this id and entry 3 the id three
// higher. The File menu and both Edit menus use the same numbers, so the handler that receives the
// id, not the id alone, decides which list is meant.
constexpr UINT kRecentFirst = MainCmd::RecentFileList;
constexpr int kRecentPerKind = 10;
// The Edit buttons' drop-down menus (their placeholder item's text).
constexpr UINT kRecentFileMenu = 6484;
// Caps both the File menu's list and the command range that MapMessages reserves for it, so no
// entry gets an id outside that range.
constexpr int kAppRecentCount = 8;
// COLORREF holds red in the low byte and blue in the third: red 0xD9, green 0xD9 and blue 0xD6
// make a light grey.
constexpr COLORREF kLightGroupBackground = 0x00D6D9D9;
// The midweek editor's own answers.
constexpr INT_PTR kEditorGroupChanged = 4123;
constexpr INT_PTR kEditorUpdateNow = 3702;

QIcon StandardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// A menu text may carry its shortcut after a tab; only the part before the tab is kept.
QString MenuText(const char* text) { return QString::fromUtf8(text).section(QLatin1Char('\t'), 0, 0); }

// An empty path is refused first, and a directory of that name does not count as a file.
bool FileExists(const CString& path) { return !path.IsEmpty() && QFileInfo(path.ToQString()).isFile(); }

int DefaultFilePrompt(QWidget* parent, UINT filterId, const CString& extension, CString& path)
{
    return PromptForFileName(parent, true, 34, filterId, extension, path);
}

// Path messages carry the address of a CString in lParam, so they work within this process only
// and the string must live until the handler returns. The senders here therefore use SendMessage
// with a local string.
const CString* PathOf(LPARAM lParam) { return reinterpret_cast<const CString*>(lParam); }

}  // namespace

// The program's own window icon: a calendar page with the program's initial.
QIcon ProgramIcon()
{
    // Each size is drawn afresh from fractions of its edge instead of scaling one picture. At 32
    // pixels the letter's font is 16 pixels high; at 16 it is 8, the floor that std::max sets.
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF page(size * 0.06, size * 0.1, size * 0.88, size * 0.84);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x2E, 0x6D, 0xB4));
        painter.drawRoundedRect(page, size * 0.12, size * 0.12);
        painter.setBrush(QColor(0xF4, 0xF6, 0xF9));
        // The light sheet starts 0.22 of the size below the top of the blue page and is inset by
        // 0.08 on the other sides, which leaves a blue band as the calendar's head, about 7 pixels
        // at size 32.
        painter.drawRoundedRect(page.adjusted(size * 0.08, size * 0.22, -size * 0.08, -size * 0.08), size * 0.06, size * 0.06);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(std::max(8, static_cast<int>(size * 0.5)));
        painter.setFont(font);
        painter.setPen(QColor(0x2E, 0x6D, 0xB4));
        painter.drawText(page.adjusted(0, size * 0.2, 0, 0), Qt::AlignCenter, QStringLiteral("H"));
        // The painter has to let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A change of the permitted size makes a new, unread list and destroys the old one, so do not hold
// the reference for long, and call ReadList before using the entries. A permitted count of 20 is
// cut to 8; one of 4 stays 4.
CRecentFileList& GetAppRecentFileList()
{
    // As many entries as start-up asked the application for (none before it did).
    static std::unique_ptr<CRecentFileList> list;
    CHalvornApp* app = AfxGetHalvornApp();
    const int size = app ? static_cast<int>(std::min<UINT>(app->GetMaxMRU(), kAppRecentCount)) : 0;
    if (!list || list->GetMaxSize() != size)
        list = std::make_unique<CRecentFileList>(kRecentFirst, u"Recent File List", u"File%d", size);
    return *list;
}

// Rebuilds the list and selects the active type. Each item carries its type number as item data,
// which OnScheduleTypeChanged reads back. That method takes position 0 as type 0 without looking
// at the data, so the default entry must stay first.
void FillScheduleTypesCombo(CComboBox& combo)
{
    combo.ResetContent();
    // The list comes ordered, "(Default)" first.
    combo.SetSorted(false);
    CHalvornApp* app = AfxGetHalvornApp();
    if (app) {
        for (const ScheduleTypeChoice& type : GetScheduleTypeChoices(*app)) {
            const int index = combo.AddString(type.description);
            combo.SetItemData(index, static_cast<DWORD_PTR>(type.type));
        }
    } else {
        combo.AddString(LoadText(232));
        combo.SetItemData(0, 0);
    }
    // Set to the default text first, which then stands where there is no application to ask.
    CString active = LoadText(232);
    if (app)
        app->GetActiveScheduleTypeDescription(active);
    const int found = combo.FindStringExact(-1, active);
    // An active type whose description is not in the list falls back to the default at position 0.
    combo.SetCurSel(found == CB_ERR ? 0 : found);
}

void CHalvornDlg::SetEditorRunner(std::function<INT_PTR(CChristianLifeMinistryEditorDlg&)> runner)
{
    g_runEditor = std::move(runner);
}

void CHalvornDlg::SetRotaEditorRunner(std::function<INT_PTR(CCreateReportDlg&)> runner)
{
    g_runRotaEditor = std::move(runner);
}

// A prompt has to fill the path and return IDOK to be accepted; another result ends the Edit
// command without a message.
void CHalvornDlg::SetFilePrompt(std::function<int(QWidget*, UINT, const CString&, CString&)> prompt)
{
    g_filePrompt = std::move(prompt);
}

void CHalvornDlg::SetRestartHandler(std::function<void()> restart) { g_restart = std::move(restart); }

// A handler set through SetRestartHandler takes the place of the real restart, so the process need
// not end.
void CHalvornDlg::Restart()
{
    if (g_restart)
        g_restart();
    else
        RestartApplication();
}

// Sets up what needs no controls yet. The range starts as today alone, and the callbacks go to
// static functions of the editors, so they are shared by the whole process and not tied to this
// window. MapMessages comes last; its handlers run later, when OnInitDialog has found the controls
// they use.
CHalvornDlg::CHalvornDlg(QWidget* parent)
    : CResizingDialog(u"MainAppWindow", MainWindowDialogTemplate(), parent, false, false)
{
    setObjectName(QStringLiteral("HalvornDlg"));
    m_dtRangeStart = COleDateTime::GetCurrentTime();
    m_dtRangeEnd = m_dtRangeStart;
    try {
        // When this throws, m_pReminders stays null. ComputeDayStates and the calendar's hover
        // text allow for that, and ReloadReminders tries again.
        m_pReminders = std::make_unique<CReminderStore>();
    } catch (const CException&) {
        // The store has told the user why the file cannot be read; the calendar shows no reminders.
    }
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        m_nOpenDocumentMessage = app->UWM_OPEN_DLG_FILE;
        m_nUpdateMostRecentListMessage = app->UWM_UPDATE_MOST_RECENT_LIST;
        m_nAreYouMeMessage = app->UWM_ARE_YOU_ME;
        // The application is looked up on each call, and a null pointer tells the editor that
        // there is no event map.
        CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider([] {
            CHalvornApp* current = AfxGetHalvornApp();
            return current ? &current->m_mapSpecialEvents : nullptr;
        });
    }
    // The duty rota editor sets a date's event through the special event dialog (the database keeps
    // it for every schedule) and edits the names it offers in the publishers window.
    CCreateReportDlg::SetSpecialEventPrompt([](QWidget* parent, const COleDateTime& date, RotaDatabaseEvent& out) {
        // The date is locked so that the event lands on the day the rota asked about. A cancelled
        // dialog returns false and leaves out untouched.
        CSpecialEventDlg dialog(parent);
        dialog.m_dtEventDate = date;
        dialog.m_bDateEditable = FALSE;
        dialog.m_nOpenedFrom = CSpecialEventDlg::FromDutyRotaEditor;
        if (dialog.DoModal() != IDOK)
            return false;
        const SpecialEventInfo event = dialog.MakeEvent();
        // Assigning through operator[] replaces an event already stored under the same key, so a
        // key holds one event. The map is saved at once, which means the change stays even if the
        // rota document is later closed unsaved.
        if (CHalvornApp* current = AfxGetHalvornApp()) {
            current->m_mapSpecialEvents[SpecialEventKey(event.EventDate)] = event;
            current->SaveSpecialEventsDatabase();
        }
        out = ToRotaDatabaseEvent(event);
        return true;
    });
    CPublishersDatabaseDlg::SetCustomAssignmentsDialog(&RunCustomAssignmentsDialog);
    // The Headings window's Insert Date button.
    CHeadingsDlg::SetInsertDatePrompt([](QWidget* parent, CString& code) { return RunInsertDateDialog(parent, 0, code); });
    CCreateReportDlg::SetPublishersDialog([](QWidget* parent) {
        CPublishersDatabaseDlg publishers(parent);
        publishers.DoModal();
        return publishers.m_bPublishersChanged != FALSE;
    });
    // The midweek editor's calendar update after a save, and its question which weeks go.
    CChristianLifeMinistryEditorDlg::SetCalendarUpdate(&UpdateMidweekCalendarAfterSave);
    // The midweek editor's Duty Assignments command edits one date of a duty rota document.
    CChristianLifeMinistryEditorDlg::SetDutyAssignmentsDialog(&RunEditDutyAssignments);
    SetCalendarWeeksChooser(&CUpdateCalendarDlg::ChooseWeeks);
    // The check for new workbook data fetches it first where there is a server to fetch it from.
    if (!GetProductSetting(ProductSetting::UpdateServer).IsEmpty())
        SetWorkbookDataDownloader([](void*) { return DownloadWorkbookDataUpdate(nullptr); });
    // The midweek editor announces its saves under the message's bare name.
    m_nEditorRecentListMessage = RegisterWindowMessage(u"UWM_UPDATE_MOST_RECENT_LIST");
    SetHelpTopic(u"hlvn.html");
    MapMessages();
}

CHalvornDlg::~CHalvornDlg() = default;

// Makes the widgets that need a class or setting of their own and leaves the rest to the base
// class. The types made here must match the GetDlgItemAs calls in OnInitDialog. Each widget gets
// parent as its Qt parent, which deletes it.
QWidget* CHalvornDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    switch (control.id) {
    case IDC_MAIN_CALENDAR:
        return new CMyMonthCalCtrl(parent);
    case IDC_MAIN_GROUP_COMBO:
    case IDC_MAIN_SCHEDULE_TYPE: {
        auto* combo = new CComboBox(parent);
        // Both combos start out sorting their items; FillScheduleTypesCombo switches that off
        // again for its own list.
        combo->SetSorted(true);
        return combo;
    }
    case IDC_MAIN_EDIT_MEETING:
    case IDC_MAIN_EDIT_ASSIGNMENTS: {
        auto* button = new QToolButton(parent);
        button->setText(QString::fromUtf8(control.caption));
        // The arrow opens the menu of recent files while the button itself stays a plain click,
        // which arrives as the mapped command with no recent entry chosen.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return button;
    }
    case IDC_MAIN_REFERENCE_LINK: {
        // The reference link draws in the window's own font and sizes itself to its caption.
        auto* link = new CHyperlink(parent);
        InitDialogLinkControl(*link, control);
        return link;
    }
    case IDC_MAIN_WEEK_OVERVIEW: {
        auto* grid = new CMyPropertyGridCtrl(parent);
        grid->EnableDescriptionArea(FALSE);
        return grid;
    }
    default:
        return CResizingDialog::CreateControl(control, parent);
    }
}

void CHalvornDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    // UpdateData(FALSE) passes through here to show m_strRangeText, so the range methods set the
    // string first and call it afterwards.
    DDX_Text(pDX, IDC_MAIN_RANGE_TEXT, m_strRangeText);
}

// Buttons have control ids of their own beside the menu commands, which is why several handlers
// are mapped twice. The handlers capture this, so the map they sit in must not outlast the window;
// it is the window's own member.
void CHalvornDlg::MapMessages()
{
    CMessageMap& map = m_messageMap;
    map.OnCommand(MainCmd::CreateMeetingSchedule, [this] { OnCreateMeetingSchedule(); });
    map.OnCommand(IDC_MAIN_CREATE_MEETING, [this] { OnCreateMeetingSchedule(); });
    map.OnCommand(MainCmd::EditMeetingSchedule, [this] { OnEditMeetingSchedule(); });
    // 0 stands for no recent file: it lies outside the recent ids, so the handler goes on to the
    // Edit command and its file prompt.
    map.OnCommand(IDC_MAIN_EDIT_MEETING, [this] { OnEditMeetingButton(0); });
    map.OnCommand(MainCmd::CreateAssignmentsSchedule, [this] { OnCreateAssignmentsSchedule(); });
    map.OnCommand(IDC_MAIN_CREATE_ASSIGNMENTS, [this] { OnCreateAssignmentsSchedule(); });
    map.OnCommand(MainCmd::EditAssignmentsSchedule, [this] { OnEditAssignmentsSchedule(); });
    map.OnCommand(IDC_MAIN_EDIT_ASSIGNMENTS, [this] { OnEditAssignmentsButton(0); });
    // Covers kRecentFirst to kRecentFirst + 7 and hands the handler a zero-based index into the
    // File menu's list.
    map.OnCommandRange(kRecentFirst, kRecentFirst + kAppRecentCount - 1,
                       [this](UINT id) { OnOpenRecentFile(static_cast<int>(id - kRecentFirst)); });
    // Posted, so that the menu's own handling is over before the window begins to close.
    map.OnCommand(MainCmd::Exit, [this] { PostMessage(this, WM_CLOSE); });
    MapBackupCommands();
    MapDataCommands();
    MapUpdateCommands();
    MapDatabaseCommands(map, this, [this] { UpdateForeignGroupComboState(); });
    map.OnCommand(MainCmd::Quenbury, [] {
        try {
            OpenWithShell(TheApp().m_strQuenburyAppPath);
        } catch (const CUserException&) {
            // Already reported.
        }
    });
    map.OnCommand(MainCmd::CongregationsOverview, [] { ShowHelpTopic(u"hlvn-options-congregations-db.html"); });
    map.OnCommand(MainCmd::CongregationsManage, [this] { OnManageCongregations(CString()); });
    // With a local name the manager opens on it. Without one the plain Manage command is posted,
    // which opens the manager with an empty preset.
    map.OnCommand(MainCmd::CongregationLink, [this] {
        CHalvornApp* app = AfxGetHalvornApp();
        IToolsLibraryPtr library = app ? app->m_pToolsLibrary : nullptr;
        const CString local = ToolsGetLocalCongregationName(library);
        if (local.IsEmpty())
            PostCommand(this, MainCmd::CongregationsManage);
        else
            OnManageCongregations(local);
    });
    map.OnCommand(MainCmd::MeetingEditorScrollBars, [this] { OnToggleScrollBars(u"MeetingEditor_DisplayScrollBars"); });
    map.OnCommand(MainCmd::WeekendEditorScrollBars, [this] { OnToggleScrollBars(u"WeekendEditor_DisplayScrollBars"); });
    map.OnCommand(MainCmd::Help, [] { ShowHelpTopic(u"hlvn.html"); });
    map.OnCommand(MainCmd::Reminders, [this] { OnReminders(); });
    map.OnCommand(MainCmd::CustomAssignments, [this] { OnCustomAssignmentsCommand(this); });
    map.OnCommand(MainCmd::Headings, [this] {
        CHeadingsDlg headings(this);
        headings.DoModal();
    });
    map.OnCommand(MainCmd::FieldMinistry, [this] {
        CFieldMinistryManagerDlg arrangements(this);
        arrangements.DoModal();
    });
    RegisterPublicTalksReportWriter();
    map.OnCommand(MainCmd::TalksManage, [this] {
        CPublicTalksDatabaseDlg talks(this);
        talks.DoModal();
    });
    map.OnCommand(MainCmd::SpecialEvents, [this] {
        CSpecialEventManagerDlg manager(this);
        // Applied changes are saved however the manager is closed (Escape too): the day marks follow.
        manager.DoModal();
        RefreshCalendarDayStates();
    });
    map.OnCommand(MainCmd::Settings, [this] {
        // The backup and update pages join the sheet once; the update page only with an update server.
        static const bool pagesAdded = [] {
            // Registered pages stay for later sheets, so registering again with each Settings
            // command would add them twice. The static initializer runs at the first one, which
            // also means that the update server is looked at only then.
            RegisterSettingsPage({[] { return std::make_unique<CSettingsAutomaticBackupPage>(); }, SettingsPageIcon(3)});
            if (!GetProductSetting(ProductSetting::UpdateServer).IsEmpty())
                RegisterSettingsPage({[] { return std::make_unique<CSettingsUpdatePage>(); }, SettingsPageIcon(4)});
            return true;
        }();
        (void)pagesAdded;
        {
            CSettingsSheet sheet;
            sheet.DoModal();
        }
        // The general page may have added, loaded or deleted schedule types.
        if (m_pScheduleTypeCombo)
            FillScheduleTypesCombo(*m_pScheduleTypeCombo);
    });
    map.OnCommand(MainCmd::CalendarOptions, [] { RunCalendarOptionsSheet(false); });
    map.OnCommand(MainCmd::AboutBox, [this] {
        CAboutDlg about(this);
        about.DoModal();
    });
    map.OnCommand(MainCmd::LatestScheduleInformation, [] {
        // Without a server the local file's weeks say nothing about what is published.
        if (GetProductSetting(ProductSetting::UpdateServer).IsEmpty()) {
            AfxMessageBox(NoUpdateServerText().ToQString(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        COleDateTime latest;
        CString message;
        bool noNewer = true;
        CheckForNewWorkbookData(nullptr, latest, message, noNewer);
        AfxMessageBox(message.ToQString(), MB_OK | (noNewer ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
    });
    // The maker's web pages of the Help menu, each at its address of the product settings.
    for (const auto& [command, setting] : WebPageCommands()) {
        // The address is read when the command runs and again when its menu item is updated, so a
        // setting filled in later works without a new start. Each lambda holds its own copy of the
        // setting, as the loop's binding is gone by the time it runs.
        map.OnCommand(command, [setting = setting] {
            const CString address = GetProductSetting(setting);
            if (address.IsEmpty())
                return;
            try {
                OpenWithShell(address);
            } catch (const CUserException&) {
            }
        });
        map.OnUpdateCommandUI(command, [setting = setting](CCmdUI* ui) { ui->Enable(!GetProductSetting(setting).IsEmpty()); });
    }
    for (const LanguageMenuItem& item : LanguageMenuItems())
        map.OnCommand(item.command, [this, language = item.language] { OnLanguage(language); });
    for (UINT command : {MainCmd::AppearanceAutomatic, MainCmd::AppearanceLight, MainCmd::AppearanceDark})
        map.OnCommand(command, [this, command] { OnAppearance(AppearanceOfCommand(command)); });

    map.OnControl(CBN_SELCHANGE, IDC_MAIN_SCHEDULE_TYPE, [this] { OnScheduleTypeChanged(); });
    map.OnControl(CBN_SELCHANGE, IDC_MAIN_GROUP_COMBO, [this] { OnGroupChanged(); });

    // UpdateMenuState applies the same IsCreateEnabled test to the Create buttons, so a change to
    // the rule here has to be made there as well.
    map.OnUpdateCommandUI(MainCmd::CreateMeetingSchedule,
                          [this](CCmdUI* ui) { ui->Enable(IsCreateEnabled(m_dtRangeStart, m_dtRangeEnd)); });
    map.OnUpdateCommandUI(MainCmd::CreateAssignmentsSchedule,
                          [this](CCmdUI* ui) { ui->Enable(IsCreateEnabled(m_dtRangeStart, m_dtRangeEnd)); });
    map.OnUpdateCommandUI(MainCmd::Quenbury, [](CCmdUI* ui) {
        CHalvornApp* app = AfxGetHalvornApp();
        ui->Enable(app && FileExists(app->m_strQuenburyAppPath));
    });
    // The placeholder and the first recent entry share this id. The placeholder shows only while
    // the list is empty and is then greyed; the entry exists only when the list is not empty and
    // is then enabled.
    map.OnUpdateCommandUI(kRecentFirst, [](CCmdUI* ui) { ui->Enable(GetAppRecentFileList().GetSize() > 0); });
}

// The order of the steps matters: the base class makes the controls, the menu has to exist before
// the tool bar borrows its captions, and the bars must be in before the window placement is
// restored. A control pointer may be null where the template lacks the control, so uses test it.
BOOL CHalvornDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    setWindowIcon(ProgramIcon());

    m_pCalendar = GetDlgItemAs<CMyMonthCalCtrl>(IDC_MAIN_CALENDAR);
    m_pGroupCombo = GetDlgItemAs<CComboBox>(IDC_MAIN_GROUP_COMBO);
    m_pScheduleTypeCombo = GetDlgItemAs<CComboBox>(IDC_MAIN_SCHEDULE_TYPE);
    m_pReferenceLink = GetDlgItemAs<CHyperlink>(IDC_MAIN_REFERENCE_LINK);
    m_pCreateMeeting = GetDlgItemAs<QPushButton>(IDC_MAIN_CREATE_MEETING);
    m_pCreateAssignments = GetDlgItemAs<QPushButton>(IDC_MAIN_CREATE_ASSIGNMENTS);
    m_pEditMeeting = GetDlgItemAs<QToolButton>(IDC_MAIN_EDIT_MEETING);
    m_pEditAssignments = GetDlgItemAs<QToolButton>(IDC_MAIN_EDIT_ASSIGNMENTS);
    m_pWeekOverview = GetDlgItemAs<CMyPropertyGridCtrl>(IDC_MAIN_WEEK_OVERVIEW);
    if (auto* range = GetDlgItemAs<QLineEdit>(IDC_MAIN_RANGE_TEXT))
        range->setAlignment(Qt::AlignCenter);

    BuildMenu();
    BuildAccelerators();

    // Button pictures and the drop-down menus of the Edit buttons.
    const QSize buttonIcon(24, 24);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{m_pCreateMeeting, m_pCreateAssignments,
                                                                           m_pEditMeeting, m_pEditAssignments}) {
        if (button)
            button->setIconSize(buttonIcon);
    }
    const auto pngIcon = [](UINT png) { return QIcon(QPixmap::fromImage(LoadPngBitmap(png))); };
    if (m_pCreateMeeting)
        m_pCreateMeeting->setIcon(pngIcon(25019));
    if (m_pCreateAssignments)
        m_pCreateAssignments->setIcon(pngIcon(25030));
    // The menus must exist before BuildRecentFileMenu fills them. That method tells the two kinds
    // apart by comparing its argument with m_pMidweekEditMenu.
    m_pMidweekEditMenu = new QMenu(this);
    m_pDutyRotaEditMenu = new QMenu(this);
    if (m_pEditMeeting) {
        m_pEditMeeting->setIcon(pngIcon(25020));
        m_pEditMeeting->setMenu(m_pMidweekEditMenu);
    }
    if (m_pEditAssignments) {
        m_pEditAssignments->setIcon(pngIcon(25031));
        m_pEditAssignments->setMenu(m_pDutyRotaEditMenu);
    }
    // A click on these opens an editor with its report: the browser engine starts as the pointer
    // comes to rest on one.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{m_pCreateMeeting, m_pCreateAssignments,
                                                                           m_pEditMeeting, m_pEditAssignments})
        CWebBrowser::PrepareEngineWhenPointerRests(button);
    BuildRecentFileMenu(m_pMidweekRecent, m_pMidweekEditMenu, u"Recent_MWB");
    BuildRecentFileMenu(m_pDutyRotaRecent, m_pDutyRotaEditMenu, u"Recent_TMBL");
    GetAppRecentFileList().ReadList();

    CreateToolBar();

    if (m_pScheduleTypeCombo)
        FillScheduleTypesCombo(*m_pScheduleTypeCombo);
    InitForeignGroupCombo();
    if (m_pReferenceLink)
        SetOnlineDocumentsLink(*m_pReferenceLink, IsDarkModeObject());
    // isHidden is asked because isVisible would answer false for the link as long as the window
    // itself is not shown.
    if (auto* picture = GetDlgItemAs<QLabel>(IDC_MAIN_PICTURE)) {
        picture->setPixmap(StandardIcon(QStyle::SP_FileDialogInfoView).pixmap(16, 16));
        // The picture belongs to the reference link: no link, no picture.
        picture->setVisible(!m_pReferenceLink || !m_pReferenceLink->isHidden());
    }

    if (m_pCalendar) {
        // Asked at hover time, so a store made later (a file mended since the start) is seen.
        m_pCalendar->m_reminderText = [this](int key) {
            return m_pReminders ? m_pReminders->GetReminderText(key) : CString();
        };
        // The calendar gets a pointer into the application, not a copy, so the map has to outlive
        // it and must not be moved elsewhere.
        if (CHalvornApp* app = AfxGetHalvornApp())
            m_pCalendar->m_pSpecialEvents = &app->m_mapSpecialEvents;
        // The selection, and with it the range of a new schedule, is held to 90 days.
        m_pCalendar->SetMaxSelCount(90);
        const COleDateTime now = COleDateTime::GetCurrentTime();
        // The calendar offers the days from the first of this month to 540 days later, about a
        // year and a half. A start on 1 January 2025 ends on 25 June 2026.
        const COleDateTime first(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
        const COleDateTime last = first + COleDateTimeSpan(540, 0, 0, 0);
        m_pCalendar->SetRange(&first, &last);
        // Each mask covers one month, with day 1 in bit 0. With masks starting at 1 December 2024,
        // 15 January 2025 gives (2025 - 2024) * 12 + 1 - 12 = 1, so bit 14 of the second mask
        // decides. Dates outside the computed months count as unmarked.
        m_pCalendar->m_dayState = [this](const QDate& date) {
            if (!m_firstStateDay.isValid() || date < m_firstStateDay)
                return false;
            const int monthIndex = (date.year() - m_firstStateDay.year()) * 12 + date.month() - m_firstStateDay.month();
            if (monthIndex < 0 || monthIndex >= static_cast<int>(m_dayStates.size()))
                return false;
            return (m_dayStates[static_cast<std::size_t>(monthIndex)] & (1u << (date.day() - 1))) != 0;
        };
        m_pCalendar->m_onSelChange = [this] { OnRangeChanged(); };
        // A click fills the overview from the start of the range, not from the day that the signal
        // names.
        connect(m_pCalendar, &QCalendarWidget::clicked, this, [this] { FillWeekOverview(m_dtRangeStart); });
        // Turning the page moves the three months that the day masks cover; without new masks a
        // page further on would lack its marks.
        connect(m_pCalendar, &QCalendarWidget::currentPageChanged, this, [this] { RefreshCalendarDayStates(); });
        COleDateTime from;
        COleDateTime to;
        // Shows the calendar's own first selection as text. The two range members keep the date
        // from the constructor until OnRangeChanged runs.
        m_pCalendar->GetSelRange(from, to);
        m_strRangeText.Format(u"%s - %s", from.Format(VAR_DATEVALUEONLY).GetString(), to.Format(VAR_DATEVALUEONLY).GetString());
        UpdateData(FALSE);
        RefreshCalendarDayStates();
    }

    CreateStatusBarAndLink();

    // CreateToolBar adds its height to the window, so the stored placement is restored after it.
    // The other way round, the bar's height would be added to the saved size at each start.
    RestoreWindowPlacement(u"MainAppWindow", this);

    // A document to open comes first; the update check waits for another start.
    if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_bStartupFilePending)
        OpenFileByExtension();
    else
        ScheduleStartupUpdateCheck();

    // Comes after InitForeignGroupCombo has filled the combo, as it may disable it and reset a
    // stored group that has no publishers.
    UpdateForeignGroupComboState();
    FillWeekOverview(COleDateTime::GetCurrentTime());
    // Timer 1 (the backup reminder) arrives with the backups.
    CheckUnconfirmedExchanges();
    // A first pass now, so that the window does not open with outdated states and wait for idle
    // time to correct them.
    UpdateMenuState();
    return TRUE;
}

// Goes over the languages twice: full translations go straight into the menu, partial ones into a
// sub-menu below them. Both kinds keep the order of LanguageMenuItems.
void CHalvornDlg::FillLanguageMenu(QMenu* menu)
{
    const auto add = [](QMenu* into, const LanguageMenuItem& language) {
        // The item is checkable because UpdateMenuState ticks the language whose number equals the
        // running one.
        QAction* action = CreateCommandAction(CString(MenuText(language.text)), language.command, into);
        action->setCheckable(true);
        CString prompt;
        prompt.Format(LoadText(9982), CString(action->text()).GetString());
        SetActionPrompt(action, prompt.ToQString());
        into->addAction(action);
    };
    for (const LanguageMenuItem& language : LanguageMenuItems()) {
        if (!language.partial)
            add(menu, language);
    }
    QMenu* partial = menu->addMenu(QStringLiteral("Partial Translations"));
    for (const LanguageMenuItem& language : LanguageMenuItems()) {
        if (language.partial)
            add(partial, language);
    }
}

void CHalvornDlg::BuildMenu()
{
    auto* bar = new QMenuBar(this);
    // The shared builder translates the texts through the language pack; the window finds the menus it
    // fills by their place in the template. Items reach OnCommand through the menu bar, so no item of
    // the bar connects its own trigger: that would run each command twice.
    const std::vector<MenuItemTemplate>& items = MainWindowMenuTemplate();
    // The item callback captures nothing and gets the window through the context argument. It
    // makes the option items checkable and remembers the recent-files placeholder, before which
    // RebuildFileRecentItems later inserts its entries.
    BuildMenuTree(bar, nullptr, IDR_MAIN_MENU, ToMenuBuildItems(items),
                  [](QMenu* menu, UINT id, const QString& text, void* context) -> QAction* {
                      auto* self = static_cast<CHalvornDlg*>(context);
                      QAction* action = CreateCommandAction(CString(text), id, menu);
                      if (id == MainCmd::MeetingEditorScrollBars || id == MainCmd::WeekendEditorScrollBars
                          || AppearanceOfCommand(id) >= 0)
                          action->setCheckable(true);
                      if (id == kRecentFirst)
                          self->m_pRecentPlaceholder = action;
                      return action;
                  },
                  this);
    const QList<QAction*> topLevel = bar->actions();
    // The File menu is taken to be the first one of the bar, so the template has to keep it there.
    if (!topLevel.isEmpty())
        m_pFileMenu = topLevel.first()->menu();
    // The Language menu has no id, so it is looked for in the template by its English text, below
    // the top level. Its index there gives the translated title, and the menu of the bar with that
    // title is filled. The builder's translation and this one must agree for it to be found.
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (items[index].id != 0 || !items[index].text || items[index].depth == 0
            || QString::fromUtf8(items[index].text) != QLatin1String("Language"))
            continue;
        const QString title = TranslateMenuText(IDR_MAIN_MENU, 0, static_cast<int>(index), QStringLiteral("Language"));
        for (QMenu* menu : bar->findChildren<QMenu*>()) {
            if (menu->title() == title)
                FillLanguageMenu(menu);
        }
    }
    SetMenu(bar);
    SetMenuBitmaps(bar);
    ExplainUnavailableDataCommands();
    if (m_pFileMenu)
        connect(m_pFileMenu, &QMenu::aboutToShow, this, [this] { RebuildFileRecentItems(); });
    // Filled once now, so that the entries exist before the menu is first opened; aboutToShow then
    // picks up what has been stored since.
    RebuildFileRecentItems();
}

void CHalvornDlg::SetMenuBitmaps(QMenuBar* bar)
{
    m_menuBitmaps.clear();
    const QList<QAction*> top = bar->actions();
    const auto topMenu = [&top](int index) { return index < top.size() ? top.at(index)->menu() : nullptr; };
    // Finds the menu that directly holds a command, since a bitmap is set by menu and id together.
    // A command that is in no menu gives null.
    const auto menuOf = [bar](UINT id) -> QMenu* {
        for (QMenu* menu : bar->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                if (GetCommandId(action) == id)
                    return menu;
            }
        }
        return nullptr;
    };
    static const std::pair<UINT, WORD> byCommand[] = {
        {35065, 20232}, {32794, 20231}, {4164, 20233},  {7179, 20267},  {32804, 20277}, {34635, 20230},
        {35049, 20264}, {32779, 20272}, {32797, 20254}, {35015, 20256}, {35070, 20215}, {6399, 20235},
        {32778, 20235}, {32795, 20236}, {32848, 20238}, {35438, 20276}, {35439, 20282}, {7188, 20237},
        {32808, 20278},
    };
    for (const auto& [id, bitmap] : byCommand)
        SetMenuItemBitmap(m_menuBitmaps, menuOf(id), id, bitmap, false, false);
    // The sub-menus without a command of their own: Database > Congregations and Orvastel, Options > Language.
    constexpr int kDatabaseMenu = 2;
    constexpr int kOptionsMenu = 3;
    // Items without a command are named by their position, held in the high word: 4u << 16 is
    // 0x40000 and means index 4 of the Database menu. Adding or moving items in the menu template
    // shifts these positions, and the two top-level indexes depend on the order of the bar in the
    // same way.
    SetMenuItemBitmap(m_menuBitmaps, topMenu(kDatabaseMenu), 0u << 16, 20220, true, false);
    SetMenuItemBitmap(m_menuBitmaps, topMenu(kDatabaseMenu), 4u << 16, 20263, true, false);
    SetMenuItemBitmap(m_menuBitmaps, topMenu(kOptionsMenu), 8u << 16, 20242, true, false);
}

void CHalvornDlg::BuildAccelerators()
{
    // Keys go through OnCommand as menu items do, so a key and its item run the same handler. The
    // constructor must have mapped the commands by now, because a key without a handler is left
    // out for good.
    auto* table = new CAcceleratorTable(this, [this](UINT id) { OnCommand(id); });
    for (const AcceleratorTemplate& key : MainWindowAccelerators()) {
        // A key whose screen is not part of this build does nothing, as its greyed menu item says.
        if (m_messageMap.HasCommandHandler(key.id))
            table->Add(key.keys, key.id);
    }
}

void CHalvornDlg::CreateToolBar()
{
    struct Button
    {
        UINT id;
        QStyle::StandardPixmap picture;
    };
    static const Button buttons[] = {
        {MainCmd::Publishers, QStyle::SP_FileDialogContentsView},
        {MainCmd::FieldServiceGroups, QStyle::SP_FileDialogListView},
        {MainCmd::CongregationsManage, QStyle::SP_DirHomeIcon},
        {MainCmd::FieldMinistry, QStyle::SP_FileDialogDetailedView},
        {MainCmd::TalksManage, QStyle::SP_FileDialogInfoView},
        {ID_SEPARATOR, QStyle::SP_CustomBase},
        {MainCmd::SpecialEvents, QStyle::SP_MessageBoxInformation},
        {ID_SEPARATOR, QStyle::SP_CustomBase},
        {MainCmd::CalendarOptions, QStyle::SP_FileDialogStart},
        {MainCmd::Settings, QStyle::SP_ComputerIcon},
        {ID_SEPARATOR, QStyle::SP_CustomBase},
        {MainCmd::BackupSettings, QStyle::SP_DialogSaveButton},
        {MainCmd::RestoreSettings, QStyle::SP_DialogOpenButton},
        {ID_SEPARATOR, QStyle::SP_CustomBase},
        {MainCmd::Help, QStyle::SP_MessageBoxQuestion},
    };
    constexpr int kImage = 32;
    std::vector<UINT> ids;
    std::vector<QStyle::StandardPixmap> pictures;
    // The tool bar takes one id per entry but one picture per real button: 15 entries with 4
    // separators need 11 pictures, a strip of 352 by 32 pixels. The picture given for a separator
    // is a filler that is not drawn.
    for (const Button& button : buttons) {
        ids.push_back(button.id);
        if (button.id != ID_SEPARATOR)
            pictures.push_back(button.picture);
    }
    QImage strip(kImage * static_cast<int>(pictures.size()), kImage, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the strip is handed to the tool bar.
        QPainter painter(&strip);
        for (std::size_t i = 0; i < pictures.size(); ++i)
            painter.drawPixmap(QRect(static_cast<int>(i) * kImage, 0, kImage, kImage),
                               DarkModeTools::FullSizePixmap(StandardIcon(pictures[i]), kImage));
    }
    m_pToolBar = new DarkModeTools::CDarkModeMFCToolBar(this);
    SetControlId(m_pToolBar, static_cast<int>(IDR_MAIN_TOOLBAR));
    m_pToolBar->setIconSize(QSize(kImage, kImage));
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    m_pToolBar->LoadToolBar(strip, kImage, ids);
    // Entries and actions are matched by position, separators included, so the index moves on
    // before an entry is skipped. value() gives null past the end instead of failing.
    const QList<QAction*> actions = m_pToolBar->actions();
    int index = 0;
    for (const Button& button : buttons) {
        QAction* action = actions.value(index++);
        if (!action || button.id == ID_SEPARATOR)
            continue;
        // The button gives its own name (the menu item's caption where it has none) and what it does.
        const QAction* item = FindCommandAction(button.id);
        const QString name = CommandTipText(button.id);
        SetToolBarButtonPrompt(action, !name.isEmpty() ? name : item ? item->text() : QString());
        // The tool bar is not part of the menu bar, so its actions have to pass their command on
        // themselves.
        connect(action, &QAction::triggered, this, [this, id = button.id] { OnCommand(id); });
    }
    // The tool bar goes above the template's area; the window grows by its height.
    QGridLayout* layout = GetFrameLayout();
    QWidget* client = GetClientArea();
    layout->removeWidget(client);
    layout->addWidget(m_pToolBar, 0, 0);
    layout->addWidget(client, 1, 0);
    // Only the client row stretches, so extra height goes to the controls and not to the tool bar.
    layout->setRowStretch(0, 0);
    layout->setRowStretch(1, 1);
    resize(width(), height() + m_pToolBar->sizeHint().height());
}

void CHalvornDlg::CreateStatusBarAndLink()
{
    m_pStatusBar = new DarkModeTools::CDarkModeStatusBar;
    // The middle pane stretches and takes the spare width, which keeps the third pane at the right
    // end. That pane therefore moves whenever the window changes its width.
    DarkModeTools::CreateStatusBar(this, m_pStatusBar,
                                   {{34010, SBPS_NORMAL, 100}, {34011, SBPS_STRETCH, 100}, {34012, SBPS_NORMAL, 150}});
    m_pStatusBar->SetOwnerDrawPaneText(0, CString());
    m_pStatusBar->SetOwnerDrawPaneText(1, CString());
    m_pCongregationLink = new CMyMFCLinkCtrl(m_pStatusBar);
    // Its click reaches this window as command 7085.
    SetControlId(m_pCongregationLink, static_cast<int>(MainCmd::CongregationLink));
    m_pCongregationLink->SetTooltip(LoadText(1736));
    // The link opens the congregation manager on the local congregation.
    m_pCongregationLink->setEnabled(IsCommandScreenAvailable(MainCmd::CongregationsManage));
    const QIcon home = StandardIcon(QStyle::SP_DirHomeIcon);
    m_pStatusBar->SetPaneIcon(2, home.pixmap(16, 16).toImage(), false);
    UpdateCongregationLink();
    m_pCongregationLink->show();
    // The link is a plain child laid over pane 2 with no layout to move it, so resizes and moves
    // of the status bar are watched in order to place it again.
    m_pStatusBar->installEventFilter(this);
    MoveCongregationLink();
}

// Leaves 20 pixels on the left for the pane's 16 pixel icon: a pane of 150 gives the link 130, and
// one narrower than 20 gives it width 0, not a negative one. CreateToolBar resizes the window
// before the status bar exists, so a call can come too early and then does nothing.
void CHalvornDlg::MoveCongregationLink()
{
    if (!m_pCongregationLink || !m_pStatusBar)
        return;
    const QRect pane = m_pStatusBar->GetItemRect(2);
    m_pCongregationLink->setGeometry(pane.left() + 20, pane.top(), std::max(0, pane.width() - 20), pane.height());
    m_pCongregationLink->update();
}

// The event is only watched. It goes on to the base class either way, so the status bar still lays
// itself out.
bool CHalvornDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pStatusBar && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        MoveCongregationLink();
    return CResizingDialog::eventFilter(watched, event);
}

// The main window is the program: Escape and a stray Enter must not end it without a question.
// It closes through its close box or Exit.
void CHalvornDlg::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys are
    // caught. Ctrl+Enter and Shift+Escape still reach the base class. Accepting the event keeps it
    // from travelling on to a parent.
    const int key = event->key();
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) || enter) {
        event->accept();
        return;
    }
    CResizingDialog::keyPressEvent(event);
}

void CHalvornDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    MoveCongregationLink();
}

// The manager may change which congregation is the local one, so the link is read again once it
// has closed.
void CHalvornDlg::OnManageCongregations(const CString& preset)
{
    CCongregationDlg manager(this);
    manager.m_strCongregationName = preset;
    manager.DoModal();
    UpdateCongregationLink();
}

void CHalvornDlg::UpdateCongregationLink()
{
    if (!m_pCongregationLink)
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    IToolsLibraryPtr library = app ? app->m_pToolsLibrary : nullptr;
    CString name = ToolsGetLocalCongregationName(library);
    // A fixed text keeps something to click when no local congregation is set; the link's command
    // then opens the manager with an empty preset.
    if (name.IsEmpty())
        name = LoadText(1737);
    m_pCongregationLink->SetURL(name);
    // The name as it was typed: an "&" in it is no key mark.
    m_pCongregationLink->SetWindowText(EscapeMnemonics(name));
}

// The placement is saved while the window still has its geometry, before the base class tears it
// down. The recent lists are dropped unsaved, since each change to them was written when it was
// made.
void CHalvornDlg::OnDestroy()
{
    SaveWindowPlacement(u"MainAppWindow", this);
    if (m_pBackupTimer)
        m_pBackupTimer->stop();
    if (m_pTrayIcon)
        m_pTrayIcon->hide();
    m_pMidweekRecent.reset();
    m_pDutyRotaRecent.reset();
    CResizingDialog::OnDestroy();
}

LRESULT CHalvornDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The ids of these messages are known only at run time, so they are compared here and not in a
    // switch. Leaving out message 0 keeps an id that was never registered from matching. A path
    // message with a null lParam falls through to the base class.
    if (message != 0) {
        // Answering with the message's own id lets the sender tell this window from others, which
        // would not return that value.
        if (message == m_nAreYouMeMessage)
            return m_nAreYouMeMessage;
        if (message == m_nOpenDocumentMessage && lParam)
            return OnOpenDocumentMessage(*PathOf(lParam));
        if ((message == m_nUpdateMostRecentListMessage || message == m_nEditorRecentListMessage) && lParam)
            return OnUpdateMostRecentList(*PathOf(lParam));
    }
    return CResizingDialog::WindowProc(message, wParam, lParam);
}

// -----------------------------------------------------------------------------------------------
// Range and calendar

void CHalvornDlg::OnRangeChanged()
{
    if (!m_pCalendar)
        return;
    COleDateTime from;
    COleDateTime to;
    // Without a selection both dates are marked invalid, so that no old range is left behind for
    // the editors.
    if (!m_pCalendar->GetSelRange(from, to)) {
        from.SetStatus(COleDateTime::invalid);
        to.SetStatus(COleDateTime::invalid);
    }
    m_dtRangeStart = from;
    m_dtRangeEnd = to;
    m_strRangeText.Format(u"%s - %s", from.Format(VAR_DATEVALUEONLY).GetString(), to.Format(VAR_DATEVALUEONLY).GetString());
    UpdateData(FALSE);
}

std::vector<std::uint32_t> CHalvornDlg::ComputeDayStates(int monthCount, const COleDateTime& firstShownDay) const
{
    // Static empty maps take the place of the real ones when there is no reminder store or no
    // application.
    static const std::map<int, ReminderItem> noReminders;
    CHalvornApp* app = AfxGetHalvornApp();
    static const std::map<CString, SpecialEventInfo> noEvents;
    // A copy, as the editors may change the map while the masks are used.
    const std::map<CString, SpecialEventInfo> events = app ? app->m_mapSpecialEvents : noEvents;
    // The leading :: picks the free function; without it the member of the same name would hide it
    // and the call would not compile.
    return ::ComputeDayStates(monthCount, firstShownDay, events, m_pReminders ? m_pReminders->Reminders() : noReminders);
}

void CHalvornDlg::RefreshCalendarDayStates()
{
    if (!m_pCalendar)
        return;
    // The page shows parts of the month before and after its own.
    const QDate shown(m_pCalendar->yearShown(), m_pCalendar->monthShown(), 1);
    // The masks start one month early and cover three: for a page showing May 2025 they hold
    // April, May and June. m_firstStateDay has to change together with them, as the calendar's day
    // test counts its month index from it.
    m_firstStateDay = shown.addMonths(-1);
    m_dayStates = ComputeDayStates(3, COleDateTime(m_firstStateDay));
    m_pCalendar->update();
    // The day view is a widget of its own and gets its own repaint.
    if (QWidget* view = m_pCalendar->GetDayView())
        view->update();
}

// A failed read ends inside this method, so callers can go on to refresh the calendar without
// handling it.
void CHalvornDlg::ReloadReminders()
{
    try {
        // A file that could not be read at start may have been mended since.
        if (!m_pReminders)
            m_pReminders = std::make_unique<CReminderStore>();
        else
            m_pReminders->Load();
    } catch (const CException&) {
        // Reported by the store; the calendar keeps what it showed.
    }
}

void CHalvornDlg::OnReminders()
{
    CChristianLifeMinistryRemindersDlg::Run(this);
    // The dialog wrote the file through a store of its own.
    ReloadReminders();
    RefreshCalendarDayStates();
}

// -----------------------------------------------------------------------------------------------
// Combos

void CHalvornDlg::OnScheduleTypeChanged()
{
    if (!m_pScheduleTypeCombo)
        return;
    // Position 0 and no selection, which is below 0, both mean type 0. Item data is read only
    // above that, and gsl::narrow throws if the stored value does not fit an int.
    const int position = m_pScheduleTypeCombo->GetCurSel();
    const int type = position > 0 ? gsl::narrow<int>(m_pScheduleTypeCombo->GetItemData(position)) : 0;
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->SetActiveScheduleType(type);
}

// Shows the stored group in the combo and changes nothing that is stored. That makes it fit to
// undo a refused choice as well. A stored language missing from the list appears as position 0.
void CHalvornDlg::InitForeignGroupCombo()
{
    if (!m_pGroupCombo)
        return;
    FillForeignLanguageGroupCombo(*m_pGroupCombo);
    const int stored = GetForeignGroupLanguage();
    int position = 0;
    if (stored != GROUP_COMMAND_NONE) {
        position = m_pGroupCombo->FindItemData(static_cast<DWORD_PTR>(stored));
        if (position == CB_ERR)
            position = 0;
    }
    m_pGroupCombo->SetCurSel(position);
}

// Asks before a group other than the one at position 0 takes effect. Nothing is stored before the
// user says Yes, so a refusal only needs the combo set back from the stored value.
void CHalvornDlg::OnGroupChanged()
{
    if (!m_pGroupCombo)
        return;
    const int position = m_pGroupCombo->GetCurSel();
    const int value = gsl::narrow<int>(m_pGroupCombo->GetItemData(position));
    if (value < 0)
        throw gsl::narrowing_error();
    if (position != 0) {
        CString footer;
        // Tip, address and caption of the reference link are read before the change, so the
        // question's footer describes the link as it still is. Without a link they are empty
        // texts.
        const CString tip = m_pReferenceLink ? CString(m_pReferenceLink->toolTip()) : CString();
        const CString address = m_pReferenceLink ? m_pReferenceLink->GetURL() : CString();
        const CString caption = m_pReferenceLink ? m_pReferenceLink->GetWindowText() : CString();
        footer.Format(LoadText(4145), tip.GetString(), address.GetString(), caption.GetString());
        CTaskDialog dialog(LoadText(4144), LoadText(4143), LoadText(1185), TDCBF_YES_BUTTON | TDCBF_NO_BUTTON,
                           TDF_ENABLE_HYPERLINKS, footer);
        dialog.SetFooterIcon(TD_INFORMATION_ICON);
        dialog.SetDialogWidth(GetTaskDialogWidth());
        if (dialog.DoModal(this) != IDYES) {
            InitForeignGroupCombo();
            return;
        }
    }
    // LoadActiveGroupLanguage takes no argument, so the choice has to be stored before it is
    // called; the reference link is set up again after both.
    SetForeignGroupLanguage(value);
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->LoadActiveGroupLanguage();
    if (m_pReferenceLink)
        SetOnlineDocumentsLink(*m_pReferenceLink, IsDarkModeObject());
}

// The combo can be used only while the library returns at least one name for the foreign group.
// With none, a stored group is reset too, since the user could no longer switch it off in a
// disabled combo. A missing library counts as no names.
void CHalvornDlg::UpdateForeignGroupComboState()
{
    if (!m_pGroupCombo)
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    int count = 0;
    if (app && app->m_pToolsLibrary) {
        CStringArray names;
        ToolsGetPublisherNames(app->m_pToolsLibrary, names, 0, ToolsLib::DisplayForeignGroup, CString(), -1);
        count = static_cast<int>(names.GetSize());
    }
    if (count > 0) {
        m_pGroupCombo->setEnabled(true);
        return;
    }
    m_pGroupCombo->setEnabled(false);
    // Skipped when no group is stored, so the usual case of no foreign group causes no write and
    // no reload.
    if (GetForeignGroupLanguage() != GROUP_COMMAND_NONE) {
        SetForeignGroupLanguage(GROUP_COMMAND_NONE);
        if (app)
            app->LoadActiveGroupLanguage();
        InitForeignGroupCombo();
    }
}

// -----------------------------------------------------------------------------------------------
// Commands

void CHalvornDlg::RunMidweekEditor(CChristianLifeMinistryEditorDlg& editor, bool followUps)
{
    // Its report's engine starts while the editor builds its form.
    CWebBrowser::PrepareEngine();
    // An installed runner takes the place of the modal dialog and its result is treated in the
    // same way.
    const INT_PTR result = g_runEditor ? g_runEditor(editor) : editor.DoModal();
    RefreshCalendarDayStates();
    // A schedule opened through OnOpenDocumentMessage passes false and stops here, so its result
    // posts no command. The calendar marks have been refreshed in both cases.
    if (!followUps)
        return;
    InitForeignGroupCombo();
    ReloadReminders();
    RefreshCalendarDayStates();
    // Posted and not called, because the caller still owns the closed editor; the next command
    // starts after that object has been destroyed.
    if (result == kEditorGroupChanged)
        PostCommand(this, MainCmd::CreateMeetingSchedule);
    else if (result == kEditorUpdateNow)
        PostCommand(this, MainCmd::CheckForUpdate);
}

void CHalvornDlg::OnCreateMeetingSchedule()
{
    auto editor = std::make_unique<CChristianLifeMinistryEditorDlg>(this);
    editor->GetSchedule().m_dateStart = m_dtRangeStart;
    editor->GetSchedule().m_dateEnd = m_dtRangeEnd;
    RunMidweekEditor(*editor, true);
}

// The path comes either from a document held since start-up or OnCopyData, or from the file
// prompt. A held path is taken only if it is a midweek schedule; another kind stays pending and
// the user is asked.
void CHalvornDlg::OnEditMeetingSchedule()
{
    CHalvornApp* app = AfxGetHalvornApp();
    CString path;
    if (app && app->m_bStartupFilePending && DocumentKindOf(app->m_strStartupFile) == DocumentKind::MidweekSchedule) {
        // The held document is opened once; later Edit commands ask again.
        path = app->m_strStartupFile;
        app->m_bStartupFilePending = false;
        app->m_strStartupFile.Empty();
        if (path.IsEmpty())
            return;
    } else {
        const auto prompt = g_filePrompt ? g_filePrompt : DefaultFilePrompt;
        if (prompt(this, 81, u"MWB", path) != IDOK)
            return;
    }
    auto editor = std::make_unique<CChristianLifeMinistryEditorDlg>(this);
    // Recorded before the editor runs, so the file is at the head of the recent lists while it is
    // still open.
    OnUpdateMostRecentList(path);
    editor->m_bOpenExisting = true;
    editor->m_strSchedulePath = path;
    RunMidweekEditor(*editor, true);
}

// The editor's result is not used: unlike the midweek editor, this one has no follow-up commands.
// The calendar is refreshed because the editor can set special events through the prompt installed
// in the constructor.
void CHalvornDlg::RunRotaEditor(CCreateReportDlg& editor)
{
    CWebBrowser::PrepareEngine();
    if (g_runRotaEditor)
        g_runRotaEditor(editor);
    else
        editor.DoModal();
    RefreshCalendarDayStates();
}

void CHalvornDlg::OnCreateAssignmentsSchedule()
{
    auto editor = std::make_unique<CCreateReportDlg>(this);
    editor->SetDateRange(m_dtRangeStart, m_dtRangeEnd);
    RunRotaEditor(*editor);
}

void CHalvornDlg::OnEditAssignmentsSchedule()
{
    CHalvornApp* app = AfxGetHalvornApp();
    CString path;
    if (app && app->m_bStartupFilePending && DocumentKindOf(app->m_strStartupFile) == DocumentKind::DutyRota) {
        // The held document is opened once; later Edit commands ask again.
        path = app->m_strStartupFile;
        app->m_bStartupFilePending = false;
        app->m_strStartupFile.Empty();
    } else {
        const auto prompt = g_filePrompt ? g_filePrompt : DefaultFilePrompt;
        if (prompt(this, 31, u"TMBL", path) != IDOK)
            return;
    }
    // The name is wanted by SetReportFile, and it is tested as well: a path ending in a slash is
    // not empty but has no file name, and is dropped before it reaches the recent lists.
    const CString name(QFileInfo(path.ToQString()).fileName());
    if (path.IsEmpty() || name.IsEmpty())
        return;
    OnUpdateMostRecentList(path);
    auto editor = std::make_unique<CCreateReportDlg>(this);
    editor->SetReportFile(path, name);
    RunRotaEditor(*editor);
}

// Takes both the plain click, which passes 0, and the ids of the drop-down entries. With ten
// entries per kind, kRecentFirst + 9 is the last id read as an entry; other values post the Edit
// command, which asks for a file.
void CHalvornDlg::OnEditAssignmentsButton(int chosenCommand)
{
    const int index = chosenCommand - static_cast<int>(kRecentFirst);
    if (index < 0 || index >= kRecentPerKind) {
        PostCommand(this, MainCmd::EditAssignmentsSchedule);
        return;
    }
    if (!m_pDutyRotaRecent)
        return;
    // A copy is needed, since opening the document reads and reorders this same list while the
    // path is still in use.
    const CString path = (*m_pDutyRotaRecent)[index];
    if (FileExists(path)) {
        SendMessage(this, m_nOpenDocumentMessage, 0, reinterpret_cast<LPARAM>(&path));
        return;
    }
    AfxMessageBox((FormatSystemMessage(ENOENT) + path).ToQString(), MB_ICONWARNING);
    // The shortened list has to be written before BuildRecentFileMenu, which reads the stored list
    // again and would otherwise bring the entry back.
    m_pDutyRotaRecent->Remove(index);
    m_pDutyRotaRecent->WriteList();
    BuildRecentFileMenu(m_pDutyRotaRecent, m_pDutyRotaEditMenu, u"Recent_TMBL");
}

void CHalvornDlg::OnLanguage(int language)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app || language == app->m_nProgramLanguage)
        return;
    // The choice is only stored here. The running program keeps its language, and the restart
    // below brings in the new one.
    app->WriteProfileInt(u"Options", u"Language", language);
    // Said in English, which is what the user will read after the restart.
    if (!app->HasInterfaceTexts(language)) {
        CString message;
        message.Format(GetEnglishText(47580), CString(LanguageNames[language]));
        AfxMessageBox(message.ToQString(), MB_ICONINFORMATION);
    }
    AfxMessageBox(LoadText(21).ToQString(), MB_ICONINFORMATION);
    if (g_restart)
        g_restart();
    else
        RestartApplication();
}

void CHalvornDlg::OnAppearance(int value)
{
    CHalvornApp* app = AfxGetHalvornApp();
    // Choosing the present appearance again ends here and causes no restart. The default of 1 has
    // to match the one in UpdateMenuState, or the check mark and this test would disagree while
    // nothing is stored.
    if (!app || app->GetProfileInt(u"Options", u"Theme_UseDarkMode", 1) == value)
        return;
    app->WriteProfileInt(u"Options", u"Theme_UseDarkMode", value);
    AfxMessageBox(LoadText(21).ToQString(), MB_ICONINFORMATION);
    if (g_restart)
        g_restart();
    else
        RestartApplication();
}

void CHalvornDlg::OnToggleScrollBars(const CString& entry)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    // Flips what ReadScrollBarsOption reports, the same reading that sets the check mark, so the
    // menu and the stored option agree. The mark itself changes at the next UpdateMenuState.
    const bool shown = ReadScrollBarsOption(*app, entry);
    app->WriteProfileInt(u"RORORavovu", entry, shown ? 0 : 1);
}

// Searches the items below the menu bar and returns the first one with this command, or null if
// there is no menu or no such item. The tool bar and the menus of the Edit buttons hang on the
// window and are outside its reach.
QAction* CHalvornDlg::FindCommandAction(UINT command) const
{
    if (!GetMenu())
        return nullptr;
    for (QAction* action : GetMenu()->findChildren<QAction*>()) {
        if (GetCommandId(action) == command)
            return action;
    }
    return nullptr;
}

// A command without a button gives a negative index and is passed over, as happens with the Create
// commands, which CreateToolBar does not list. Style and action are set together so that the drawn
// state and the reaction to a click agree. Enabling sets the style to 0, which drops its other
// flags too.
void CHalvornDlg::EnableToolBarButton(UINT command, bool enable)
{
    if (!m_pToolBar)
        return;
    const int index = m_pToolBar->CommandToIndex(command);
    if (index < 0)
        return;
    m_pToolBar->SetButtonStyle(index, enable ? 0 : (m_pToolBar->GetButtonStyle(index) | TBBS_DISABLED));
    if (QAction* action = m_pToolBar->GetButtonAction(index))
        action->setEnabled(enable);
}

void CHalvornDlg::OnKickIdle()
{
    // Idle time is when a new range or setting reaches the menus and buttons, so the handlers do
    // not have to update them.
    CResizingDialog::OnKickIdle();
    UpdateMenuState();
}

void CHalvornDlg::UpdateMenuState()
{
    if (!GetMenu())
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    // The general pass goes first, so that the more specific rules below have the last word on
    // items that both of them touch.
    for (QMenu* menu : GetMenu()->findChildren<QMenu*>())
        UpdateMenuCommands(menu, m_messageMap, true, [this](UINT id) { return CanRouteCommand(id); });

    // Language and appearance check marks.
    const int running = app ? app->m_nProgramLanguage : 0;
    for (const LanguageMenuItem& item : LanguageMenuItems()) {
        if (QAction* action = FindCommandAction(item.command))
            action->setChecked(item.language == running);
    }
    const int appearance = app ? app->GetProfileInt(u"Options", u"Theme_UseDarkMode", 1) : 1;
    for (UINT command : {MainCmd::AppearanceAutomatic, MainCmd::AppearanceLight, MainCmd::AppearanceDark}) {
        if (QAction* action = FindCommandAction(command))
            action->setChecked(AppearanceOfCommand(command) == appearance);
    }

    // A web page without an address says why it is greyed; once it has one, the item's own tip is back.
    for (const WebPageCommand& page : WebPageCommands()) {
        QAction* action = FindCommandAction(page.command);
        if (!action)
            continue;
        // Qt menus do not show the tips of their items unless told to, and an action may sit in
        // more than one widget.
        for (QObject* owner : action->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(owner))
                menu->setToolTipsVisible(true);
        }
        // The saved tip doubles as the state: while the property is valid, the explaining tip is
        // showing. The item's own tip is thus saved once, and later idle passes do not overwrite
        // it with the explanation. When an address appears it is put back and the property
        // cleared.
        const bool unset = GetProductSetting(page.setting).IsEmpty();
        const QVariant ownTip = action->property("halvornOwnToolTip");
        if (unset && !ownTip.isValid()) {
            action->setProperty("halvornOwnToolTip", action->toolTip());
            action->setToolTip(WebPageUnsetTip().ToQString());
        } else if (!unset && ownTip.isValid()) {
            action->setToolTip(ownTip.toString());
            action->setProperty("halvornOwnToolTip", QVariant());
        }
    }

    // Create needs a range of two days or more (and, for duty rotas, the duty rota editor).
    const bool create = IsCreateEnabled(m_dtRangeStart, m_dtRangeEnd);
    const bool dutyRota = IsCommandScreenAvailable(MainCmd::CreateAssignmentsSchedule);
    if (QAction* action = FindCommandAction(MainCmd::CreateMeetingSchedule))
        action->setEnabled(create);
    if (QAction* action = FindCommandAction(MainCmd::CreateAssignmentsSchedule))
        action->setEnabled(create && dutyRota);
    EnableToolBarButton(MainCmd::CreateMeetingSchedule, create);
    EnableToolBarButton(MainCmd::CreateAssignmentsSchedule, create && dutyRota);
    if (m_pCreateMeeting)
        m_pCreateMeeting->setEnabled(create);
    if (m_pCreateAssignments)
        m_pCreateAssignments->setEnabled(create && dutyRota);
    if (m_pEditAssignments)
        m_pEditAssignments->setEnabled(IsCommandScreenAvailable(MainCmd::EditAssignmentsSchedule));

    // Tool-bar buttons whose screens are not part of this build stay greyed.
    if (m_pToolBar) {
        // Separators and actions without a command id are left as they are; the rest follow
        // whether MapMessages gave their command a handler.
        for (QAction* action : m_pToolBar->actions()) {
            const UINT id = GetCommandId(action);
            if (!action->isSeparator() && id != 0)
                EnableToolBarButton(id, m_messageMap.HasCommandHandler(id));
        }
    }

    // The two scroll-bar options. A stored value other than 0 or 1 reads as on: a narrowing error
    // there would stop the program over a setting.
    if (app) {
        if (QAction* action = FindCommandAction(MainCmd::MeetingEditorScrollBars))
            action->setChecked(ReadScrollBarsOption(*app, u"MeetingEditor_DisplayScrollBars"));
        if (QAction* action = FindCommandAction(MainCmd::WeekendEditorScrollBars))
            action->setChecked(ReadScrollBarsOption(*app, u"WeekendEditor_DisplayScrollBars"));
    }
}

// -----------------------------------------------------------------------------------------------
// Documents

void CHalvornDlg::BuildRecentFileMenu(std::unique_ptr<CRecentFileList>& list, QMenu* buttonMenu, const CString& section)
{
    if (!buttonMenu)
        return;
    // The list is made on first use and keeps up to ten paths in its own profile section. As with
    // the MFC class, the last argument limits the length of the displayed names.
    if (!list)
        list = std::make_unique<CRecentFileList>(0, section, u"File%d", kRecentPerKind, 30);
    // Read again at each call, so the menu shows what is stored and not an older state in memory.
    // Callers that change the list have to write it first.
    list->ReadList();
    buttonMenu->clear();
    const bool midweek = buttonMenu == m_pMidweekEditMenu;
    for (int i = 0; i < list->GetSize(); ++i) {
        const CString name = list->GetDisplayName(i);
        if (name.IsEmpty())
            continue;
        // The id follows the position in the list, not in the menu: if entry 1 is skipped for an
        // empty name, the next item still gets kRecentFirst + 2 and opens the right path.
        const UINT id = kRecentFirst + static_cast<UINT>(i);
        QAction* action = CreateCommandAction(EscapeMnemonics(name), id, buttonMenu);
        action->setToolTip((*list)[i].ToQString());
        action->setStatusTip((*list)[i].ToQString());
        // These menus hang on buttons outside the menu bar, so their items have to call the
        // handler themselves. The kind is captured because the ids are the same for both menus.
        connect(action, &QAction::triggered, this, [this, id, midweek] {
            if (midweek)
                OnEditMeetingButton(static_cast<int>(id));
            else
                OnEditAssignmentsButton(static_cast<int>(id));
        });
        buttonMenu->addAction(action);
    }
    // An empty list still drops down: its greyed placeholder says there is nothing to open yet.
    if (buttonMenu->isEmpty()) {
        QAction* placeholder = buttonMenu->addAction(
            TranslateMenuText(kRecentFileMenu, kRecentFirst, 0, QStringLiteral("Recent File List")));
        placeholder->setEnabled(false);
    }
}

// Works as OnEditAssignmentsButton does, with the midweek list: ids outside the ten entries lead
// to the Edit command, the path is copied before the list changes, and a missing file is removed,
// written out and only then taken from the menu.
void CHalvornDlg::OnEditMeetingButton(int chosenCommand)
{
    const int index = chosenCommand - static_cast<int>(kRecentFirst);
    if (index < 0 || index >= kRecentPerKind) {
        PostCommand(this, MainCmd::EditMeetingSchedule);
        return;
    }
    if (!m_pMidweekRecent)
        return;
    const CString path = (*m_pMidweekRecent)[index];
    if (FileExists(path)) {
        // The window sends the message to itself, so a recent file takes the same way in as a
        // document opened through the message. The call returns when the editor has closed.
        SendMessage(this, m_nOpenDocumentMessage, 0, reinterpret_cast<LPARAM>(&path));
        return;
    }
    AfxMessageBox((FormatSystemMessage(ENOENT) + path).ToQString(), MB_ICONWARNING);
    m_pMidweekRecent->Remove(index);
    m_pMidweekRecent->WriteList();
    BuildRecentFileMenu(m_pMidweekRecent, m_pMidweekEditMenu, u"Recent_MWB");
}

void CHalvornDlg::OpenTransferFile(const CString& path)
{
    // The file is read first: its weeks make the editor's range, and a damaged file is told at once.
    TransferFileContents contents;
    CString error;
    if (!LoadTransferFile(path, contents, error)) {
        AfxMessageBox(error.ToQString(), MB_ICONERROR);
        return;
    }
    // A file without weeks leaves the window's own range in place.
    COleDateTime start = m_dtRangeStart;
    COleDateTime end = m_dtRangeEnd;
    if (!contents.Options.Weeks.empty()) {
        // The weeks need not be in order, so the earliest and latest are looked for. Six more days
        // take in the whole last week: weeks of 3 and 17 March 2025 give a range from 3 to 23
        // March.
        const auto [first, last] = std::minmax_element(contents.Options.Weeks.begin(), contents.Options.Weeks.end());
        start = *first;
        end = *last + COleDateTimeSpan(6, 0, 0, 0);
    }
    auto editor = std::make_unique<CChristianLifeMinistryEditorDlg>(this);
    editor->GetSchedule().m_dateStart = start;
    editor->GetSchedule().m_dateEnd = end;
    // The editor gets the path and not the contents read here, so the file must still be there
    // when the editor runs.
    editor->m_strTransferImportPath = path;
    RunMidweekEditor(*editor, true);
}

// Chooses the editor by the kind of document and returns 0 for each kind, so the sender cannot
// tell whether one was opened. It returns only after the modal editor has closed, and path is a
// reference that must stay valid until then.
LRESULT CHalvornDlg::OnOpenDocumentMessage(const CString& path)
{
    switch (DocumentKindOf(path)) {
    case DocumentKind::MidweekSchedule: {
        auto editor = std::make_unique<CChristianLifeMinistryEditorDlg>(this);
        OnUpdateMostRecentList(path);
        editor->m_bOpenExisting = true;
        editor->m_strSchedulePath = path;
        RunMidweekEditor(*editor, false);
        break;
    }
    case DocumentKind::DutyRota: {
        auto editor = std::make_unique<CCreateReportDlg>(this);
        OnUpdateMostRecentList(path);
        editor->SetReportFile(path, CString(QFileInfo(path.ToQString()).fileName()));
        RunRotaEditor(*editor);
        break;
    }
    case DocumentKind::Transfer:
        OpenTransferFile(path);
        break;
    case DocumentKind::None:
        break;
    }
    return 0;
}

// Reading before adding keeps entries that were stored since the last read; otherwise the write
// would replace them with the older state in memory.
void CHalvornDlg::AddToAppRecentList(const CString& path)
{
    CRecentFileList& list = GetAppRecentFileList();
    list.ReadList();
    list.Add(path);
    list.WriteList();
}

// The path goes into the File menu's list whatever its kind, then into the list of its own kind.
// Transfer files and unknown kinds have no such list and stop after the first.
LRESULT CHalvornDlg::OnUpdateMostRecentList(const CString& path)
{
    AddToAppRecentList(path);
    const DocumentKind kind = DocumentKindOf(path);
    std::unique_ptr<CRecentFileList>* list = nullptr;
    QMenu* menu = nullptr;
    CString section;
    if (kind == DocumentKind::MidweekSchedule) {
        list = &m_pMidweekRecent;
        menu = m_pMidweekEditMenu;
        section = u"Recent_MWB";
    } else if (kind == DocumentKind::DutyRota) {
        list = &m_pDutyRotaRecent;
        menu = m_pDutyRotaEditMenu;
        section = u"Recent_TMBL";
    } else {
        return 0;
    }
    // list points at the member itself, so a list created here stays with the window.
    if (!*list)
        *list = std::make_unique<CRecentFileList>(0, section, u"File%d", kRecentPerKind, 30);
    (*list)->ReadList();
    (*list)->Add(path);
    (*list)->WriteList();
    BuildRecentFileMenu(*list, menu, section);
    return 0;
}

// The placeholder marks the place: entries are inserted before it in list order, and it is visible
// only while there are none. An entry's own handler can lead here when its file is gone, hence
// deleteLater and not an immediate delete.
void CHalvornDlg::RebuildFileRecentItems()
{
    if (!m_pFileMenu || !m_pRecentPlaceholder)
        return;
    for (QAction* action : m_recentActions) {
        m_pFileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    CRecentFileList& list = GetAppRecentFileList();
    list.ReadList();
    m_pRecentPlaceholder->setVisible(list.GetSize() == 0);
    for (int i = 0; i < list.GetSize(); ++i) {
        const UINT id = kRecentFirst + static_cast<UINT>(i);
        // The number carries the key mark, so the first entry begins with "&1" and answers to the
        // key 1. An "&" within the file name is escaped, or it would become a second mark.
        CString text;
        text.Format(u"&%d %s", i + 1, EscapeMnemonics(list.GetDisplayName(i)).GetString());
        QAction* action = CreateCommandAction(text, id, m_pFileMenu);
        action->setToolTip(list[i].ToQString());
        action->setStatusTip(list[i].ToQString());
        m_pFileMenu->insertAction(m_pRecentPlaceholder, action);
        m_recentActions.push_back(action);
    }
}

void CHalvornDlg::OnOpenRecentFile(int index)
{
    CRecentFileList& list = GetAppRecentFileList();
    // Reading again can shorten the list after the menu was built, so the index is checked against
    // the new size and ignored if it is past the end.
    list.ReadList();
    if (index < 0 || index >= list.GetSize())
        return;
    // A copy, because opening the file adds it to this same list and moves the entries.
    const CString path = list[index];
    if (!FileExists(path)) {
        AfxMessageBox((FormatSystemMessage(ENOENT) + path).ToQString(), MB_ICONWARNING);
        // Written before the rebuild, which reads the stored list and would otherwise show the
        // missing file again.
        list.Remove(index);
        list.WriteList();
        RebuildFileRecentItems();
        return;
    }
    SendMessage(this, m_nOpenDocumentMessage, 0, reinterpret_cast<LPARAM>(&path));
}

BOOL CHalvornDlg::OnCopyData(const CString& path)
{
    // While an editor or dialog is open the document is refused: it would open behind it.
    if (QApplication::activeModalWidget() != nullptr)
        return FALSE;
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return FALSE;
    // The path is put where a start-up document is held, so both are opened by the same code and
    // the Edit handlers need to know only one source.
    app->m_bStartupFilePending = true;
    app->m_strStartupFile = path;
    OpenFileByExtension();
    return TRUE;
}

void CHalvornDlg::OpenFileByExtension()
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app || !app->m_bStartupFilePending)
        return;
    // For the two schedule kinds a command is posted and the flag stays set, because the Edit
    // handlers use it to take the path instead of asking. A transfer file has no such command and
    // is opened directly.
    switch (DocumentKindOf(app->m_strStartupFile)) {
    case DocumentKind::MidweekSchedule:
        PostCommand(this, MainCmd::EditMeetingSchedule);
        break;
    case DocumentKind::DutyRota:
        PostCommand(this, MainCmd::EditAssignmentsSchedule);
        break;
    case DocumentKind::Transfer: {
        // Taken once, like the other kinds.
        const CString path = app->m_strStartupFile;
        app->m_bStartupFilePending = false;
        app->m_strStartupFile.Empty();
        OpenTransferFile(path);
        break;
    }
    case DocumentKind::None:
        break;
    }
}

// -----------------------------------------------------------------------------------------------
// Week overview, start-up check, reminders

void CHalvornDlg::FillWeekOverview(const COleDateTime& day)
{
    if (!m_pWeekOverview)
        return;
    WeekOverviewSources sources;
    sources.historyPath = GetOverviewHistoryPath();
    // Looked up at the time of the call. Without an application the answer is that there is no
    // event, and the overview is built all the same.
    sources.specialEvent = [](const COleDateTime& date, SpecialEventInfo& event) {
        CHalvornApp* app = AfxGetHalvornApp();
        return app && app->GetSpecialEvent(date, event);
    };
    CChristianLifeMinistryLabels labels;
    sources.hostLabel = labels.GetHostLabel();
    sources.coHostLabel = labels.GetCoHostLabel();
    sources.zoomAttendantLabel = labels.GetZoomAttendantLabel();

    m_pWeekOverview->RemoveAll();
    m_pWeekOverview->SetVSDotNetLook(false);
    m_pWeekOverview->SetVSDotNetLook(true);
    // The group colours are replaced only in light mode, with black text as 0 is black in a
    // COLORREF; in dark mode the grid keeps its own.
    if (!IsDarkModeObject()) {
        DarkModeTools::PropertyGridColours colours = m_pWeekOverview->GetCustomColours();
        colours.groupBackground = kLightGroupBackground;
        colours.groupText = 0;
        m_pWeekOverview->SetCustomColours(colours);
    }
    // Half the width, or more where a label ("WT Bible Verses Reader") needs it, leaving the values room.
    const QFontMetrics metrics(m_pWeekOverview->GetTreeWidget()->font());
    int labelWidth = 0;
    const std::vector<WeekOverviewGroup> groups = BuildWeekOverview(day, sources);
    for (const WeekOverviewGroup& group : groups) {
        CMFCPropertyGridProperty* target = AddOverviewGroup(group.caption);
        for (const WeekOverviewItem& item : group.items) {
            AddOverviewValue(target, item.label, item.value, item.enabled);
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(item.label.ToQString()));
        }
    }
    // With a width of 400 and a widest label of 180, half is 200 and the label needs 228, so 228
    // is used. A label of 320 would need 368 but is held to 340, which leaves 60 for the values.
    // In a very narrow grid half the width wins.
    const int half = m_pWeekOverview->width() / 2;
    m_pWeekOverview->SetLeftColumnWidth(std::max(half, std::min(labelWidth + 48, m_pWeekOverview->width() - 60)));
    m_pWeekOverview->ExpandAll();
}

CMFCPropertyGridProperty* CHalvornDlg::AddOverviewGroup(const CString& caption)
{
    // An empty caption makes no group. The null result goes on to AddOverviewValue, which then
    // drops the values meant for it.
    if (!m_pWeekOverview || caption.IsEmpty())
        return nullptr;
    auto* group = new CMFCPropertyGridProperty(caption);
    m_pWeekOverview->AddProperty(group);
    return group;
}

void CHalvornDlg::AddOverviewValue(CMFCPropertyGridProperty* group, const CString& label, const CString& value,
                                   bool enabled)
{
    if (!group)
        return;
    auto* item = new CMFCPropertyGridEditProperty(label, value);
    // The overview is for reading, so a value cannot be edited even where its item is enabled.
    item->AllowEdit(FALSE);
    item->Enable(enabled);
    group->AddSubItem(item);
}

void CHalvornDlg::CheckUnconfirmedExchanges()
{
    CHalvornApp* app = AfxGetHalvornApp();
    // Off by default: the check runs only if the option is stored with a value other than 0. It
    // then passes a count of 1 unless another is stored.
    if (!app || app->GetProfileInt(u"Options", u"Startup_ConfirmExchange", 0) == 0)
        return;
    const int count = app->GetProfileInt(u"Options", u"Startup_ConfirmExchangeNumMeetings", 1);
    const CString report = FindUnconfirmedExchanges(GetOverviewHistoryPath(), COleDateTime::GetCurrentTime(), count);
    if (report.IsEmpty())
        return;
    AfxMessageBox(report.ToQString(), MB_ICONINFORMATION);
    // Done after the message has been closed. It replaces what the clipboard held, so the report
    // can be pasted elsewhere.
    QGuiApplication::clipboard()->setText(report.ToQString());
}

// Shows the reminder through the channel that ChooseReminderChannel picks from what the desktop
// offers. The tray balloon and the notification do not wait for the user; the task dialog does.
void CHalvornDlg::ShowReminder(const CString& title, const CString& text)
{
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The tests run from left to right: interface() may be null without a connected bus, so it is
    // tested before the service is asked for.
    const bool notifications = bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service);
    switch (ChooseReminderChannel(tray, notifications)) {
    case ReminderChannel::TrayBalloon:
        // The tray icon is made at the first reminder and kept for later ones. The window owns it
        // as its parent, and OnDestroy hides it.
        if (!m_pTrayIcon) {
            m_pTrayIcon = new QSystemTrayIcon(windowIcon(), this);
            m_pTrayIcon->setToolTip(QStringLiteral("Halvorn"));
        }
        m_pTrayIcon->show();
        m_pTrayIcon->showMessage(title.ToQString(), text.ToQString(), QSystemTrayIcon::Information);
        break;
    case ReminderChannel::DesktopNotification: {
        QDBusInterface notify(service, QStringLiteral("/org/freedesktop/Notifications"), service, bus);
        // A D-Bus call must match the types the service declares, hence the unsigned 0u. As an id
        // it replaces no earlier notification, and the timeout of -1 leaves the duration to the
        // desktop.
        notify.call(QStringLiteral("Notify"), QStringLiteral("Halvorn"), 0u, QStringLiteral("halvorn"),
                    title.ToQString(), text.ToQString(), QStringList(), QVariantMap(), -1);
        break;
    }
    case ReminderChannel::TaskDialog: {
        // As in MFC, CTaskDialog takes the content before the main instruction, so text comes
        // ahead of title here.
        CTaskDialog dialog(text, title, CString(u"Halvorn"), TDCBF_OK_BUTTON, 0);
        dialog.SetMainIcon(TD_INFORMATION_ICON);
        dialog.SetDialogWidth(GetTaskDialogWidth());
        dialog.DoModal(this);
        break;
    }
    }
}

#include "moc_HalvornDlg.cpp"
