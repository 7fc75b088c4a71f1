/*
 * Runs the window in which a midweek schedule is edited one week at a time. A value lives in three
 * places: the controls, m_form and the week entry in m_schedule; UpdateData moves it between
 * controls and m_form, while LoadWeekForm and SaveWeekForm move it between m_form and the entry
 * that m_pCurrentWeek points to. Reading the controls must therefore come before
 * SaveWeekFromControls, and typed text is stored before a command runs or the shown week changes.
 * Commands arrive through m_messageMap, whose handlers also decide which buttons may be enabled.
 * Changes to the weeks go out through NoteWeeksChanged, which the preview and the assignment index
 * follow, and m_bLoading keeps the filling of controls from counting as an edit.
 */
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "databases/PublishersDatabaseDlg.h"

#include "midweek/dialogs/ChristianLifeMinistryValidationDlg.h"
#include "midweek/editor/ChristianLifeMinistryDateRange.h"
#include "midweek/editor/MidweekEditorReports.h"
#include "midweek/reports/core/AssignmentHistoryStore.h"
#include "midweek/reports/core/PreviewTabs.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "preview/ScriptBuilderDlg.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ProcessRunner.h"
#include "services/StudyPoints.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "ui/AcceleratorTable.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DarkModeTools.h"
#include "ui/DatesComboBoxEx.h"
#include "ui/FileDialogs.h"
#include "ui/LanguageControls.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageBoxes.h"
#include "ui/TaskDialog.h"
#include "ui/TTComboBox.h"
#include "ui/UiTexts.h"

#include <QTimer>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindowStateChangeEvent>

#include <tinyxml2.h>

#include <vector>

namespace {

// Handled in WindowProc, where both parameters are read as flags for m_modified. Either one being
// non-zero also announces that the weeks changed.
constexpr UINT WM_SET_MODIFIED = WM_USER + 100;
constexpr UINT STRING_TITLE_WITH_PATH = 82;
constexpr UINT STRING_SCREEN_TOO_SMALL = 956;
constexpr UINT STRING_RESET_ASSIGNMENTS = 4066;
constexpr UINT STRING_SAVE_TITLE = 30;
constexpr UINT STRING_SAVE_FILTER = 81;
constexpr UINT STRING_UPDATE_HISTORY = 174;
constexpr int NAME_TEXT_LIMIT = 50;
constexpr UINT ID_MWE_TRANSFER_TO_PC = 35428;
constexpr UINT ID_MWE_CHAIRMAN_NOTES = 35377;
constexpr WORD BITMAP_NOTES = 20299;
constexpr WORD BITMAP_NOTES_FOCUS = 20300;

// What the command's update handler says now; a command without one is available.
bool IsCommandEnabled(const CMessageMap& map, UINT id)
{
    // Records what an update handler says through Enable. It starts as enabled, so a command
    // without a handler, or one whose handler never calls Enable, counts as available.
    struct State : CCmdUI
    {
        explicit State(UINT command) : CCmdUI(command, nullptr, nullptr) {}
        void Enable(BOOL on) override { enabled = on != FALSE; }
        bool enabled = true;
    } state(id);
    map.DispatchUpdate(&state);
    return state.enabled;
}

// The pop-up of the menu bar that holds the command's item.
QMenu* MenuHoldingCommand(QMenuBar* bar, UINT id)
{
    // findChildren searches the whole tree, so a nested pop-up is found as well as a top-level
    // one. The result is the menu that holds the item directly, or null when no menu has it, which
    // callers must test.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        for (const QAction* action : menu->actions())
            if (GetCommandId(action) == id)
                return menu;
    return nullptr;
}

// These hooks belong to the process, not to one window, so each open editor shares them. An empty
// one is allowed: SpecialEvents and OnSaveAs then fall back to the program's own source, and
// calendar updates are left out.
std::function<SpecialEventMap*()> g_specialEvents;
std::function<int(QWidget*, CString&)> g_promptSave;
std::function<void(CChristianLifeMinistryEditorDlg&, int, bool)> g_calendarUpdate;

// "GoogleSyncMode" of "Options"; a profile from before it existed still holds the two older
// switches (the calendar settings replace them when they are next stored).
int ReadGoogleSyncMode()
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return 0;
    // The default of -1 tells a missing setting from a stored 0. Example: with no GoogleSyncMode,
    // GoogleCalendarSync at 1 and GoogleCalendarSyncPrompt at 1, the result is 2; with the prompt
    // at 0 it is 1. A stored 0 is returned at once, whatever the older switches hold.
    const int mode = app->GetProfileInt(u"Options", u"GoogleSyncMode", -1);
    if (mode != -1)
        return mode;
    if (app->GetProfileInt(u"Options", u"GoogleCalendarSync", 0) == 0)
        return 0;
    return app->GetProfileInt(u"Options", u"GoogleCalendarSyncPrompt", 0) != 0 ? 2 : 1;
}

// The name combos with the publisher-database bit whose list they show.
struct NameComboList
{
    // A single bit, passed as it stands to the publisher queries in FillNameCombos.
    int bit;
    // Control ids that share one query result. Boxes that need different names must sit in
    // separate entries.
    std::vector<int> combos;
};
const std::vector<NameComboList>& NameLists()
{
    // Built once, on first use. A name box missing here is not filled by FillNameCombos;
    // IDC_MWE_ITEM3_NAME is missing and is only emptied there.
    static const std::vector<NameComboList> lists{
        {2, {IDC_MWE_CBS_CONDUCTOR}},
        {4, {IDC_MWE_CBS_READER}},
        {8, {IDC_MWE_CHAIRMAN}},
        {64, {IDC_MWE_PRAYER_OPEN, IDC_MWE_PRAYER_CLOSE}},
        {8192, {IDC_MWE_HOST}},
        {16384, {IDC_MWE_COHOST}},
        {32768, {IDC_MWE_ITEM1_NAME}},
        {65536, {IDC_MWE_ITEM2_NAME}},
        {131072, {IDC_MWE_LIVING1_NAME, IDC_MWE_LIVING2_NAME, IDC_MWE_LIVING3_NAME}},
        {2097152, {IDC_MWE_ZOOM_ATTENDANT}},
        {4194304, {IDC_MWE_AUX_COUNSELLOR1, IDC_MWE_AUX_COUNSELLOR2}},
    };
    return lists;
}

// The week-list images: plain, special event, referenced.
QIcon WeekMarkerIcon(int image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(0x4c, 0x8c, 0x4a), QColor(0xd9, 0x8c, 0x1f), QColor(0x3b, 0x6e, 0xc2)};
    painter.setPen(Qt::NoPen);
    // An image number outside 0 to 2 takes the first colour and, by the tests below, the circle,
    // so it looks like a plain week instead of reading past the array.
    painter.setBrush(colours[image >= 0 && image <= 2 ? image : 0]);
    if (image == WEEK_IMAGE_SPECIAL)
        painter.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 8), QPoint(8, 15), QPoint(1, 8)}));
    else if (image == WEEK_IMAGE_REFERENCED)
        painter.drawRect(3, 3, 10, 10);
    else
        painter.drawEllipse(4, 4, 8, 8);
    return QIcon(pixmap);
}

// The padlock of the week's lock state.
QIcon PadlockIcon(bool locked, bool dark)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = dark ? QColor(0xe0, 0xe0, 0xe0) : QColor(0x40, 0x40, 0x40);
    painter.setPen(QPen(ink, 1.6));
    painter.setBrush(Qt::NoBrush);
    // The shackle: closed over the body, or swung open to the right.
    painter.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
    // ellipse. Its box starts at y 1.5 and is 8 high, which puts the arc's ends at y 5.5, at x 4.5
    // and 11.5, where the two legs start. The right leg is drawn for the locked state alone, and
    // its absence makes the shackle look open.
    painter.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 8));
    if (locked)
        painter.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(locked ? QColor(0xd0, 0x9a, 0x20) : QColor(0x6a, 0xa8, 0x4f));
    painter.drawRoundedRect(QRectF(2.5, 8, 11, 7), 1.5, 1.5);
    return QIcon(pixmap);
}

// Exchange of a combo by exact text: writing selects only an equal item (else no selection, the
// text stays in an editable box); reading takes the box's text.
void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value)
{
    // A control that is not a combo box is passed over, and the value keeps what it had.
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = CString(combo->currentText());
        return;
    }
    // MatchFixedString ignores case unless told otherwise, so a stored "talk" selects an item
    // "Talk". An editable box then gets the stored spelling back below, while a fixed list reads
    // back the spelling of its item.
    const int found = combo->findText(value.ToQString(), Qt::MatchFixedString);
    // With no match this is -1 and clears the box. The text of an editable box has to be set
    // afterwards, because changing the index replaces it. A fixed list stays blank and reads back
    // as an empty string.
    combo->setCurrentIndex(found);
    if (combo->isEditable())
        combo->setEditText(value.ToQString());
}

void DDX_Bool(CDataExchange* pDX, int id, bool& value)
{
    // DDX_Check works on an int, so the flag passes through one. The same lines serve both
    // directions: when writing, check comes back unchanged and the flag keeps its value.
    int check = value ? 1 : 0;
    DDX_Check(pDX, id, check);
    value = check != 0;
}

void DDX_Item(CDataExchange* pDX, int name, int theme, int method, int minutes, WeekFormItem& item, bool prefix,
              bool nameIsEdit, bool themeIsEdit)
{
    // The flags choose the exchange that fits each control. nameIsEdit and themeIsEdit stand for
    // plain text fields, as in the talk row; themeIsEdit wins over prefix. prefix sends theme and
    // method through DDX_CBString instead of the whole-text match and is set for the third Living
    // part. The minutes take DDX_CBString in each case.
    if (nameIsEdit)
        DDX_Text(pDX, name, item.Name);
    else
        DDX_CBString(pDX, name, item.Name);
    if (themeIsEdit)
        DDX_Text(pDX, theme, item.Theme);
    else if (prefix)
        DDX_CBString(pDX, theme, item.Theme);
    else
        DDX_CBStringExact(pDX, theme, item.Theme);
    if (prefix)
        DDX_CBString(pDX, method, item.Method);
    else
        DDX_CBStringExact(pDX, method, item.Method);
    DDX_CBString(pDX, minutes, item.Minutes);
}


}  // namespace

void CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider(std::function<SpecialEventMap*()> provider)
{
    // Passing an empty function brings back the fallback in SpecialEvents, the application's own
    // map.
    g_specialEvents = std::move(provider);
}

void CChristianLifeMinistryEditorDlg::SetCalendarUpdate(
    std::function<void(CChristianLifeMinistryEditorDlg&, int kind, bool allWeeks)> update)
{
    // Set this before an editor is constructed, because MapMessages maps the calendar command only
    // if the hook exists by then. Keep it set while an editor is open: OnUpdateGoogleCalendar
    // calls it without testing it, whereas RunAfterSaveSteps does test.
    g_calendarUpdate = std::move(update);
}

void CChristianLifeMinistryEditorDlg::SetSaveFileNamePrompt(std::function<int(QWidget*, CString&)> prompt)
{
    // The prompt takes the place of the file dialog in OnSaveAs. It receives the present path by
    // reference, puts the chosen one into it and returns IDOK; with any other answer nothing is
    // saved.
    g_promptSave = std::move(prompt);
}

CChristianLifeMinistryEditorDlg::CChristianLifeMinistryEditorDlg(QWidget* parent)
    : CResizingDialog(u"RORORavovu", MidweekEditorDialogTemplate(), parent)
{
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        m_bDisplayScrollBars = app->GetProfileInt(u"RORORavovu", u"MeetingEditor_DisplayScrollBars", 1) != 0;
        m_nPageBreakMode = app->GetProfileInt(u"Options", u"SM_PageBreakMode", 0);
        // This is the language for a new schedule. For a file, LoadSchedule replaces it with the
        // language of the file's group.
        m_schedule.m_nGroupLanguage = app->GetActiveGroupLanguage();
    }
    // With scroll bars the window may be made smaller than its design and scrolls over it; without
    // them the design size is its smallest (the base sets that again).
    m_bScrolling = m_bDisplayScrollBars;
    m_bMinimumSizeTracking = false;
    // RegisterWindowMessage gives the same number for the same text wherever it is called, so
    // windows agree on these messages without sharing a constant. The texts must therefore stay
    // identical on the sending and the receiving side.
    m_nRefreshedSpecialEventsMessage = RegisterWindowMessage(u"UWM_REFRESHED_SPECIAL_EVENTS");
    m_nUpdateMostRecentListMessage = RegisterWindowMessage(u"UWM_UPDATE_MOST_RECENT_LIST");
    // The map has to be filled before the dialog is set up, since EnableWeekControls asks it which
    // buttons have a handler and greys those that have none.
    MapMessages();
}

CChristianLifeMinistryEditorDlg::~CChristianLifeMinistryEditorDlg() = default;

SpecialEventMap& CChristianLifeMinistryEditorDlg::SpecialEvents() const
{
    static SpecialEventMap none;
    SpecialEventMap* events = g_specialEvents ? g_specialEvents() : nullptr;
    if (events)
        return *events;
    // Without a provider the program's own database answers.
    if (CHalvornApp* app = AfxGetHalvornApp())
        return app->m_mapSpecialEvents;
    // The map is static so that the returned reference outlives the call. It is emptied each time,
    // so entries that a caller added to it earlier do not turn up as events.
    none.clear();
    return none;
}

int CChristianLifeMinistryEditorDlg::CurrentForeignGroup() const { return GetForeignGroupLanguage(); }

bool CChristianLifeMinistryEditorDlg::IsCurrentWeekReferenced() const
{
    const CChristianLifeMinistryEntry* week = m_schedule.GetWeek(m_schedule.m_nCurrentWeek);
    return week && week->Referenced;
}

// Picks the widget class for one template entry. The tests by id come before the test by kind, so
// the week list and the study boxes get their special classes and not a plain CComboBox. Controls
// that match nothing here are left to the base class.
QWidget* CChristianLifeMinistryEditorDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (QWidget* sideControl = CreateSideDialogControl(control, parent))
        return sideControl;
    if (control.id == IDC_MWE_WEEK_LIST) {
        auto* combo = new CDatesComboBoxEx(parent);
        combo->setIconSize(QSize(16, 16));
        // Qt emits activated when the user picks an item, not when code sets the index. Code that
        // changes the week has to call OnWeekChanged itself, as SelectWeek does.
        connect(combo, &QComboBox::activated, this, [this] { OnWeekChanged(); });
        return combo;
    }
    if (control.id == IDC_MWE_START_TIME) {
        auto* picker = new DarkModeTools::CDarkModeDateTimeCtrl(parent);
        // timeChanged is also emitted when code sets the time. OnFormEditChange ignores it while
        // m_bLoading is set, so showing a week does not mark the schedule as modified.
        connect(picker, &QDateTimeEdit::timeChanged, this, [this] { OnFormEditChange(); });
        return picker;
    }
    if (control.id == IDC_MWE_PREVIEW_AREA) {
        m_pPreviewArea = new QWidget(parent);
        m_pPreviewArea->setObjectName(QStringLiteral("MidweekPreviewArea"));
        return m_pPreviewArea;
    }
    if (control.id == IDC_MWE_STUDY0 || control.id == IDC_MWE_STUDY1 || control.id == IDC_MWE_STUDY2)
        return new CTTComboBox(parent);
    if (control.kind == DlgCtrl::ComboBox || control.kind == DlgCtrl::ComboBoxEdit) {
        auto* combo = new CComboBox(parent);
        combo->setEditable(control.kind == DlgCtrl::ComboBoxEdit);
        // Without this, pressing Enter in an editable box would add the typed text to its list,
        // which is Qt's default.
        if (combo->isEditable())
            combo->setInsertPolicy(QComboBox::NoInsert);
        combo->SetSorted((control.style & DlgStyle::Sort) != 0);
        return combo;
    }
    return CResizingDialog::CreateControl(control, parent);
}

void CChristianLifeMinistryEditorDlg::MapMessages()
{
    CMessageMap& map = m_messageMap;
    AddViewCommands(map);
    map.OnCommand(ID_MWE_SAVE, [this] { OnSave(); });
    map.OnCommand(ID_MWE_SAVE_AS, [this] { OnSaveAs(); });
    map.OnCommand(ID_MWE_DATE_RANGE, [this] { OnDateRange(); });
    // Without the hook the command has no handler, so a button with this id is greyed by
    // EnableWeekControls and its key does nothing.
    if (g_calendarUpdate)
        map.OnCommand(ID_MWE_UPDATE_GOOGLE_CALENDAR, [this] { OnUpdateGoogleCalendar(); });
    map.OnCommand(ID_MWE_REMOVE_SPECIAL_EVENT, [this] { OnRemoveSpecialEvent(); });
    // Options > Publishers: the name lists, the histories (a rename or delete reaches the history
    // file), the pane and the pickers follow what was applied there.
    map.OnCommand(7082, [this] {
        CPublishersDatabaseDlg publishers(this);
        publishers.DoModal();
        // Renames are followed before the early return, so they reach the open weeks even if
        // m_bPublishersChanged is not set.
        if (!publishers.m_renames.empty())
            FollowPublisherRenames(publishers.m_renames);
        if (!publishers.m_bPublishersChanged)
            return;
        try {
            // The texts are kept, so the names of the shown week stay in their boxes while the
            // lists behind them are replaced.
            FillNameCombos(true);
            ReloadAssignmentHistory();
            LoadWeekendHistoryItems();
        } catch (const _com_error& error) {
            AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
        }
    });
    map.OnCommand(ID_MWE_SET_SPECIAL_EVENT, [this] { OnSetSpecialEvent(); });
    map.OnCommand(ID_MWE_VIDEOCONFERENCE_INFO, [this] { OnVideoconferenceInfo(); });
    map.OnCommand(ID_MWE_BETHEL_SPEAKER_INFO, [this] { OnBethelSpeakerInfo(); });
    map.OnCommand(ID_MWE_MEMORIAL_INFO, [this] { OnMemorialInfo(); });
    // The event details of the menu bar, as in the week's special-event menu: only for a week of that event.
    map.OnUpdateCommandUI(ID_MWE_VIDEOCONFERENCE_INFO, [this](CCmdUI* ui) {
        const CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
        ui->Enable(week && week->VideoconferenceEvent);
    });
    map.OnUpdateCommandUI(ID_MWE_BETHEL_SPEAKER_INFO, [this](CCmdUI* ui) {
        const CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
        ui->Enable(week && week->BethelSpeakerServiceTalk);
    });
    map.OnUpdateCommandUI(ID_MWE_MEMORIAL_INFO, [this](CCmdUI* ui) {
        const CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
        ui->Enable(week && week->Memorial);
    });
    map.OnCommand(IDC_MWE_SPECIAL_EVENT_MENU, [this] { OnSpecialEventMenu(); });
    map.OnCommand(IDC_MWE_CHAIRMAN_NOTES, [this] { OnCommand(ID_MWE_CHAIRMAN_NOTES); });
    map.OnCommand(ID_MWE_CLOSE, [this] { OnCancel(); });
    map.OnCommand(IDC_MWE_NO_MEETING, [this] { OnNoMeeting(); });
    map.OnCommand(IDC_MWE_FIRST_WEEK_OF_MONTH, [this] { OnFirstWeekOfMonth(); });
    map.OnControl(CBN_SELCHANGE, IDC_MWE_CLASSES, [this] { OnClassesChanged(); });
    map.OnControl(CBN_SELCHANGE, IDC_MWE_LAST_PART_KIND, [this] { OnLastPartKindChanged(); });
    // Each of the 125 ids gets the notifications of both combo boxes and text fields, whatever
    // control it belongs to; a kind that the control does not send never arrives. The id is
    // captured by value because the loop variable is gone when the handler runs. The range
    // includes the week list, which OnFormSelChange filters out.
    for (UINT id = 34202; id <= 34326; ++id) {
        map.OnControl(CBN_SELCHANGE, id, [this, id] { OnFormSelChange(id); });
        map.OnControl(CBN_EDITCHANGE, id, [this] { OnFormEditChange(); });
        map.OnControl(EN_CHANGE, id, [this] { OnFormEditChange(); });
    }
    for (UINT id : {20100u, 20101u, 20102u, 7105u})
        map.OnControl(EN_CHANGE, id, [this] { OnFormEditChange(); });
    AddSideDialogCommands(map);
    map.OnControl(CBN_SELCHANGE, IDC_MWE_READING_MINUTES0, [this] { OnFormSelChange(IDC_MWE_READING_MINUTES0); });
    map.OnControl(CBN_EDITCHANGE, IDC_MWE_READING_MINUTES0, [this] { OnFormEditChange(); });

    AddAssignCommands(map);
    AddCalendarCommands(map);
    AddImportCommands(map);
    AddWorkbookCommands(map);
    AddTransferCommands(map);

    // While a reference schedule is merged in, saving and changing the date range are off. The
    // keys obey too, as BuildAccelerators asks these same handlers through IsCommandEnabled.
    map.OnUpdateCommandUI(ID_MWE_SAVE, [this](CCmdUI* ui) { ui->Enable(!m_bReferenceMode); });
    map.OnUpdateCommandUI(ID_MWE_SAVE_AS, [this](CCmdUI* ui) { ui->Enable(!m_bReferenceMode); });
    map.OnUpdateCommandUI(ID_MWE_DATE_RANGE, [this](CCmdUI* ui) { ui->Enable(!m_bReferenceMode); });
    map.OnUpdateCommandUI(ID_MWE_REMOVE_SPECIAL_EVENT, [this](CCmdUI* ui) {
        const CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
        // A no-meeting week is reset by it too, marked by hand or by an event.
        ui->Enable(week && (week->SpecialEvent || week->NoMeeting));
    });
}

LRESULT CChristianLifeMinistryEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Side windows report changes with this message. A non-zero wParam also puts the modified mark
    // in the title; with zero the title is left as it is.
    if (message == WM_SET_MODIFIED) {
        m_modified.SetFromMessage(wParam != 0, lParam != 0);
        if (wParam != 0)
            setWindowTitle(CScheduleModifiedState::MarkTitle(CString(windowTitle()), true).ToQString());
        // A side window changed a week, or a name in the form (a swap, a pick in the history pane):
        // the week takes the form, and what shows the weeks follows.
        StoreTypedText();
        // Needed even if StoreTypedText found nothing to store, because the change came from
        // another window and the listeners have not heard of it.
        if (wParam != 0 || lParam != 0)
            m_schedule.NoteWeeksChanged();
        return 0;
    }
    // RegisterWindowMessage returns 0 when it fails. Without the second test, message 0 would then
    // be taken for this one.
    if (message == m_nRefreshedSpecialEventsMessage && message != 0)
        return OnRefreshedSpecialEvents();
    return CResizingDialog::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------
// Initialisation

BOOL CChristianLifeMinistryEditorDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        // One side that is too small is enough for the question: a screen of 1280 by 720 asks,
        // since 720 is below 768. Answering yes ends the dialog before anything is loaded.
        if (size.width() < 1024 || size.height() < 768) {
            CString question;
            question.Format(STRING_SCREEN_TOO_SMALL, size.width(), size.height());
            if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
                EndDialog(IDCANCEL);
                return FALSE;
            }
        }
    }

    // Filling lists and fields sends change notifications. The flag makes OnFormSelChange and
    // OnFormEditChange ignore them, so that a schedule does not count as edited merely by being
    // opened.
    m_bLoading = true;
    // The menu comes before the loop over the small buttons, because SetUpChairmanNotesButton
    // takes its tool tip from the menu bar.
    BuildMenu();
    BuildAccelerators();
    FillTemplateLists();
    // Arabic reads from the right: the lists and fields of the form follow it.
    ApplyRightToLeftLayout(this);
    // Pictures of the small buttons.
    for (QPushButton* button : GetClientArea()->findChildren<QPushButton*>()) {
        // The swap buttons are recognised by their id range, so a new one needs an id between
        // IDC_MWE_SWAP_FIRST and IDC_MWE_SWAP_LAST to get its triangle.
        const int id = GetControlId(button);
        if ((id >= IDC_MWE_SWAP_FIRST && id <= IDC_MWE_SWAP_LAST) || id == IDC_MWE_TALK_NOTES)
            button->setText(QString(QChar(0x25BE)));
        else if (id == IDC_MWE_LIVING1_DEMOS || id == IDC_MWE_LIVING2_DEMOS)
            button->setText(QString(QChar(0x2026)));
        else if (id == IDC_MWE_CUSTOM_SONG_MIDDLE || id == IDC_MWE_CUSTOM_SONG_END)
            button->setText(QString(QChar(0x266A)));
        else if (id == IDC_MWE_LINK_CHAIRMAN_PRAYER)
            button->setText(QString(QChar(0x21C4)));
        else if (id == IDC_MWE_CHAIRMAN_NOTES)
            SetUpChairmanNotesButton(*button);
    }

    // The two times are read before any week is built or loaded. OnRemoveSpecialEvent later passes
    // them to InitialiseWeek when it resets a week.
    if (CHalvornApp* app = AfxGetHalvornApp())
        ToolsGetMeetingTimes(app->m_pToolsLibrary, m_schedule.m_dateMeetingTime, m_schedule.m_dateWeekendMeetingTime);
    if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MWE_START_TIME))
        picker->SetFormat(u"H:mm");

    // Remembers which controls the template itself disables. This must happen before the first
    // EnableWeekControls, after which a control greyed by the template could not be told from one
    // greyed by the week's state.
    for (QWidget* child : GetClientArea()->findChildren<QWidget*>()) {
        const int id = GetControlId(child);
        if (id > 0 && !child->isEnabled())
            m_arrTemplateDisabledIds.insert(id);
    }

    m_strBaseTitle = CString(windowTitle());
    if (m_bOpenExisting) {
        // A failed load has already reported its error and queued the closing of the dialog, so
        // the rest of the setup is skipped.
        if (!LoadSchedule()) {
            m_bLoading = false;
            return FALSE;
        }
    } else {
        m_schedule.BuildWeekList(SpecialEvents(), CurrentForeignGroup());
    }
    RefreshWeekListItems();
    FillSongCombos();
    // The group's history, read once: the per-name index, the pane, the side dialogs and the
    // student history all work from it.
    LoadIndexHistory();
    BuildHistoryAssignmentIndex();
    LoadWeekendHistoryItems();
    if (CHalvornApp* app = AfxGetHalvornApp())
        m_bLinkChairmanPrayer = app->GetProfileInt(u"RORORavovu", u"LinkChairmanPrayer", 0) != 0;
    FillNameCombos(false);
    FillListCombos();
    ApplyAudioVideoLabels();
    RebuildStudentHistory();
    // The report preview beside the form, with its commands (before the first week is shown, so
    // that the buttons it answers are enabled).
    m_pPreviewPane = AttachMidweekReports(*this, s_bPreviewBrowser);
    FollowChangesInPreview();
    m_bLoading = false;
    LoadWeekToControls();
    if (!m_bOpenExisting)
        UpdateWindowTitle();
    if (QWidget* reading = GetDlgItem(IDC_MWE_BIBLE_READING))
        reading->setFocus();
    UpdateMenuCheckStates(true);
    InitAssignments();
    // LoadSchedule marks the schedule as modified when special events or publisher names changed
    // since the file was saved. The message is posted, not sent, so the report of added events
    // appears after this method has finished. If only names changed, the report is empty and no
    // box is shown.
    if (m_bOpenExisting && m_modified.IsAnyModified())
        PostMessage(this, m_nRefreshedSpecialEventsMessage);
    InitViewSide();
    InitialiseScrollBars();
    // A transfer file handed to the main window: its import runs once the window is shown.
    if (!m_strTransferImportPath.IsEmpty()) {
        // A zero timer runs at the next turn of the event loop, after the dialog has been set up.
        // The path is copied and the member emptied first, so the import cannot start a second
        // time from it. Without weeks, or in reference mode, the path is dropped and nothing is
        // imported.
        QTimer::singleShot(0, this, [this] {
            const CString path = m_strTransferImportPath;
            m_strTransferImportPath.Empty();
            if (m_schedule.GetWeekCount() > 0 && !m_bReferenceMode)
                OnTransferFromPC(path);
        });
    }
    // By MFC's convention FALSE says that the focus was set here, so the framework does not move
    // it to the first control.
    return FALSE;
}

void CChristianLifeMinistryEditorDlg::BuildMenu()
{
    auto* bar = new QMenuBar(this);
    // The shared builder gives the texts of the language pack. Items reach OnCommand through the menu
    // bar (SetMenu), so they connect nothing of their own: that would run each command twice.
    const std::vector<MenuItemTemplate>& items = MidweekEditorMenuTemplate();
    BuildMenuTree(bar, nullptr, IDR_MIDWEEK_EDITOR_MENU, ToMenuBuildItems(items),
                  [](QMenu* menu, UINT id, const QString& text, void*) -> QAction* {
                      return CreateCommandAction(CString(text), id, menu);
                  },
                  nullptr);
    // The group menu is the pop-up that holds "None".
    m_pGroupMenu = MenuHoldingCommand(bar, GROUP_COMMAND_NONE);
    if (m_pGroupMenu) {
        // One item per language group besides "None".
        for (int language = 0; language < LANGUAGE_COUNT; ++language) {
            // A language without a command of its own above "None" gets no item. The command id
            // doubles as the group's value: UpdateMenuCheckStates compares it with the current
            // group to set the check mark.
            const int command = GetLanguageGroupCommand(language);
            if (command <= GROUP_COMMAND_NONE)
                continue;
            QAction* action =
                CreateCommandAction(CString(LanguageNames[language]), static_cast<UINT>(command), m_pGroupMenu);
            action->setCheckable(true);
            CString prompt;
            prompt.Format(LoadText(9983), LanguageNames[language]);
            SetActionPrompt(action, prompt.ToQString());
            m_pGroupMenu->addAction(action);
        }
    }
    SetMenu(bar);

    m_pSpecialEventMenu = new QMenu(this);
    constexpr UINT IDR_SPECIAL_EVENT_MENU = 9;
    BuildMenuTree(nullptr, m_pSpecialEventMenu, IDR_SPECIAL_EVENT_MENU, ToMenuBuildItems(SpecialEventMenuTemplate()),
                  [](QMenu* menu, UINT id, const QString& text, void* context) -> QAction* {
                      // The callback captures nothing, so the dialog reaches it through the
                      // context argument. This pop-up is not part of the menu bar, which is why
                      // its items connect to OnCommand themselves; without that they would do
                      // nothing.
                      auto* self = static_cast<CChristianLifeMinistryEditorDlg*>(context);
                      QAction* action = CreateCommandAction(CString(text), id, menu);
                      connect(action, &QAction::triggered, self, [self, id] { self->OnCommand(id); });
                      return action;
                  },
                  this);
}

void CChristianLifeMinistryEditorDlg::BuildAccelerators()
{
    auto* table = new CAcceleratorTable(this, [this](UINT id) {
        // Commands that are not available now (no handler, or greyed in the menu) do nothing.
        if (CanRouteCommand(id) && IsCommandEnabled(m_messageMap, id))
            OnCommand(id);
    });
    for (const AcceleratorTemplate& key : MidweekEditorAccelerators())
        table->Add(key.keys, key.id);
}

void CChristianLifeMinistryEditorDlg::FillTemplateLists()
{
    if (!GetTemplate())
        return;
    for (const DialogControlTemplate& control : GetTemplate()->controls) {
        if ((control.kind != DlgCtrl::ComboBox && control.kind != DlgCtrl::ComboBoxEdit) || !*control.caption)
            continue;
        if (auto* combo = GetDlgItemAs<QComboBox>(control.id)) {
            combo->clear();
            // The template keeps the entries of a list in the combo's caption, separated by line
            // breaks: a caption of "A", a line break and "B" becomes two items. The index is then
            // set to -1, so that no entry looks chosen before a week is loaded.
            combo->addItems(QString::fromUtf8(control.caption).split(QLatin1Char('\n')));
            combo->setCurrentIndex(-1);
        }
    }
}

void CChristianLifeMinistryEditorDlg::FillSongCombos()
{
    const CChristianLifeMinistryEntry* first = m_schedule.GetWeek(0);
    // The Monday of the first week decides the song book for the whole schedule; with no weeks,
    // the schedule's first date does. The weeks in one list thus share a single numbering.
    const bool newBook = UseNewSongBook(first ? GetMondayOfWeek(first->WeekDate) : m_schedule.m_dateFirstWeek);
    CStringArray items;
    GetSongComboItems(newBook, m_schedule.m_nGroupLanguage, false, items);
    for (int id : {IDC_MWE_SONG_OPEN, IDC_MWE_SONG_MIDDLE, IDC_MWE_SONG_CLOSE}) {
        if (auto* combo = GetDlgItemAs<QComboBox>(id)) {
            combo->clear();
            // The form stores the position of a song (DDX_CBIndex), not its text. Each item is
            // therefore added in the order given, even when its title is missing; leaving one out
            // would shift the songs after it in the stored weeks.
            for (INT_PTR n = 0; n < items.GetSize(); ++n) {
                // A title the program does not have shows the number alone.
                QString text = items.GetAt(n).ToQString();
                // The longer marker has to go first. "12 - <ERROR>" becomes "12" this way;
                // removing the bare marker first would leave "12 -".
                text.remove(QStringLiteral(" - <ERROR>"));
                text.remove(QStringLiteral("<ERROR>"));
                combo->addItem(text.trimmed());
            }
        }
    }
    // Bare numbers: say where the titles can come from.
    const QString songHint = GetTitlesSourceHint(m_schedule.m_nGroupLanguage, true).ToQString();
    const QString studyHint = GetTitlesSourceHint(m_schedule.m_nGroupLanguage, false).ToQString();
    for (int id : {IDC_MWE_SONG_OPEN, IDC_MWE_SONG_MIDDLE, IDC_MWE_SONG_CLOSE}) {
        if (QWidget* combo = GetDlgItem(id))
            combo->setToolTip(songHint);
    }
    for (int id : {IDC_MWE_STUDY0, IDC_MWE_STUDY1, IDC_MWE_STUDY2}) {
        if (QWidget* combo = GetDlgItem(id))
            combo->setToolTip(studyHint);
    }
}

void CChristianLifeMinistryEditorDlg::FillListCombos()
{
    // The Treasures methods come from the group language's labels.
    const int language = m_schedule.m_nGroupLanguage;
    const CHalvornApp* app = AfxGetHalvornApp();
    // Takes a text in the group's language, or the program's own text if there is no application
    // object.
    const auto translated = [&](UINT id, const char16_t* key) {
        return app ? app->GetTranslatedString(language, u"SMMethods", id, CString(key)) : LoadText(id);
    };
    FillCustomisedCombos(false);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_MWE_ITEM1_METHOD)) {
        combo->clear();
        combo->addItem(translated(730, u"IDS_CMB_METHOD_TALK").ToQString());
        combo->addItem(translated(743, u"IDS_CMB_METHOD_TALK_VIDEO").ToQString());
        combo->addItem(translated(742, u"IDS_CMB_METHOD_TALK_VIDEOS").ToQString());
    }
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_MWE_ITEM2_METHOD)) {
        combo->clear();
        combo->addItem(translated(734, u"IDS_CMB_METHOD_QA").ToQString());
    }
    // Their open lists are as wide as their longest text.
    for (int id : {IDC_MWE_ITEM1_METHOD, IDC_MWE_ITEM2_METHOD}) {
        if (auto* combo = GetDlgItemAs<QComboBox>(id)) {
            int widest = 0;
            for (int n = 0; n < combo->count(); ++n)
                widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(n)));
            // The view gets the widest text, the frame on both sides and 16 pixels more. With a
            // text of 200 pixels and a frame of 1 the minimum is 200 + 2 + 16 = 218. The closed
            // box keeps its width.
            combo->view()->setMinimumWidth(widest + 2 * combo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 16);
        }
    }
    FillStudyPointCombos();
}

void CChristianLifeMinistryEditorDlg::FillStudyPointCombos()
{
    // The item index is the stored study point; lessons from 2019 on.
    const int mode = m_schedule.m_dateFirstWeek >= COleDateTime(2019, 1, 7, 0, 0, 0) ? 3 : 0;
    // The first week sets the mode for the whole schedule: one that starts on 7 January 2019 gets
    // mode 3, one that starts on 31 December 2018 gets 0.
    for (int id : {IDC_MWE_STUDY0, IDC_MWE_STUDY1, IDC_MWE_STUDY2}) {
        if (auto* combo = GetDlgItemAs<CTTComboBox>(id)) {
            const QSignalBlocker block(combo);
            // No selection gives -1, which is raised to 0 before it is passed on as a WORD; -1
            // would turn into 65535. Signals are blocked, as refilling the box is no choice by the
            // user.
            const int current = std::max(0, combo->GetCurSel());
            combo->FillLovePeopleLessons(static_cast<WORD>(current), mode);
        }
    }
}

void CChristianLifeMinistryEditorDlg::FillNameCombos(bool keepText)
{
    CHalvornApp* app = AfxGetHalvornApp();
    const CChristianLifeMinistryEntry* week = m_schedule.GetWeek(m_schedule.m_nCurrentWeek);
    const bool foreign = GetForeignGroupLanguage() != GROUP_COMMAND_NONE;
    for (const NameComboList& list : NameLists()) {
        CStringArray names;
        if (app && app->m_pToolsLibrary) {
            // With a current week the names come from the picker records for that week's date;
            // otherwise the general list for the bit is used. m_nCurrentWeek must therefore be set
            // before this method is called, as OnWeekChanged does. Without a tools library the
            // names stay empty and the boxes are emptied.
            if (week) {
                PublisherSummaryMap records;
                ToolsGetPickerRecords(app->m_pToolsLibrary, list.bit, week->WeekDate, foreign, records);
                for (const auto& [name, record] : records)
                    names.Add(name);
            } else {
                ToolsInstance(app->m_pToolsLibrary).GetPublishersWithAssignment(list.bit, foreign, true, names);
            }
        }
        for (int id : list.combos) {
            if (auto* combo = GetDlgItemAs<CComboBox>(id))
                FillComboFromList(keepText, *combo, names);
        }
    }
    if (auto* item3 = GetDlgItemAs<QComboBox>(IDC_MWE_ITEM3_NAME))
        item3->clear();
}

void CChristianLifeMinistryEditorDlg::FillComboFromList(bool keepText, CComboBox& combo, const CStringArray& list)
{
    const QSignalBlocker block(&combo);
    // The text is taken before ResetContent and put back last, because clearing the list and the
    // selection would lose it. With keepText false the box ends up blank, and LoadWeekToControls
    // has to write the name of the week.
    const CString text = combo.GetWindowText();
    combo.ResetContent();
    for (INT_PTR n = 0; n < list.GetSize(); ++n)
        combo.AddString(list.GetAt(n));
    combo.LimitText(NAME_TEXT_LIMIT);
    combo.SetCurSel(-1);
    if (keepText)
        combo.SetWindowText(text);
}

void CChristianLifeMinistryEditorDlg::RefreshWeekListItems()
{
    auto* combo = GetDlgItemAs<CDatesComboBoxEx>(IDC_MWE_WEEK_LIST);
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    combo->ResetContent();
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n) {
        const ScheduleWeekItem* item = m_schedule.GetItem(n);
        const int at = combo->InsertItem(n, item->Caption, WeekMarkerIcon(item->Image));
        // The item holds a plain pointer to the week's entry, which belongs to m_schedule. After
        // anything that adds, removes or replaces entries the list has to be rebuilt, as
        // OnDateRange does.
        combo->SetItemData(at, reinterpret_cast<DWORD_PTR>(m_schedule.GetWeek(n)));
    }
    // A current index without an item shows as no selection.
    combo->SetCurSel(m_schedule.GetItem(m_schedule.m_nCurrentWeek) ? m_schedule.m_nCurrentWeek : -1);
}

// ---------------------------------------------------------------------------------------------------
// The form

void CChristianLifeMinistryEditorDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    WeekFormValues& f = m_form;
    // The selection of the week list is part of the exchange, so reading the form also sets
    // m_nCurrentWeek to what the list shows. This is why SaveWeekFromControls writes to
    // m_pCurrentWeek: while the user switches weeks, the index is already that of the new week.
    DDX_CBIndex(pDX, IDC_MWE_WEEK_LIST, m_schedule.m_nCurrentWeek);
    DDX_Bool(pDX, IDC_MWE_NO_MEETING, f.NoMeeting);
    DDX_CBStringExact(pDX, IDC_MWE_NOTE, f.Note);
    if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MWE_START_TIME)) {
        if (pDX->m_bSaveAndValidate) {
            COleDateTime time;
            // A result of 0 means that the picker holds a valid time; otherwise the form keeps the
            // time it had. Seconds are dropped.
            if (picker->GetTime(time) == 0)
                f.StartTime.SetTime(time.GetHour(), time.GetMinute(), 0);
        } else {
            picker->SetTime(f.StartTime);
        }
    }
    DDX_Text(pDX, IDC_MWE_BIBLE_READING, f.BibleReading);
    DDX_CBString(pDX, IDC_MWE_CHAIRMAN, f.Chairman);
    DDX_CBString(pDX, IDC_MWE_AUX_COUNSELLOR1, f.AuxCounsellor1);
    DDX_CBString(pDX, IDC_MWE_AUX_COUNSELLOR2, f.AuxCounsellor2);
    DDX_CBIndex(pDX, IDC_MWE_CLASSES, f.Classes);
    DDX_CBString(pDX, IDC_MWE_PRAYER_OPEN, f.PrayerOpen);
    DDX_CBString(pDX, IDC_MWE_PRAYER_CLOSE, f.PrayerClose);
    DDX_CBIndex(pDX, IDC_MWE_SONG_OPEN, f.Songs[0]);
    DDX_CBIndex(pDX, IDC_MWE_SONG_MIDDLE, f.Songs[1]);
    DDX_CBIndex(pDX, IDC_MWE_SONG_CLOSE, f.Songs[2]);
    DDX_CBString(pDX, IDC_MWE_HOST, f.Host);
    DDX_CBString(pDX, IDC_MWE_COHOST, f.Cohost);
    DDX_CBString(pDX, IDC_MWE_ZOOM_ATTENDANT, f.ZoomAttendant);
    DDX_Item(pDX, IDC_MWE_ITEM1_NAME, IDC_MWE_ITEM1_THEME, IDC_MWE_ITEM1_METHOD, IDC_MWE_ITEM1_MINUTES, f.Treasures[0],
             false, false, true);
    DDX_Item(pDX, IDC_MWE_ITEM2_NAME, IDC_MWE_ITEM2_THEME, IDC_MWE_ITEM2_METHOD, IDC_MWE_ITEM2_MINUTES, f.Treasures[1],
             false, false, true);
    // Item 3 has no row the user can change: it stays a value of the form, shown in its hidden
    // controls but never read back (its method is none of their list's, and would be lost).
    if (!pDX->m_bSaveAndValidate)
        DDX_Item(pDX, IDC_MWE_ITEM3_NAME, IDC_MWE_ITEM3_THEME, IDC_MWE_ITEM3_METHOD, IDC_MWE_ITEM3_MINUTES,
                 f.Treasures[2], false, false, true);
    const int students[] = {IDC_MWE_STUDENT0, IDC_MWE_STUDENT1, IDC_MWE_STUDENT2};
    const int studies[] = {IDC_MWE_STUDY0, IDC_MWE_STUDY1, IDC_MWE_STUDY2};
    const int materials[] = {IDC_MWE_MATERIAL0, IDC_MWE_MATERIAL1, IDC_MWE_MATERIAL2};
    const int minutes[] = {IDC_MWE_READING_MINUTES0, IDC_MWE_READING_MINUTES1, IDC_MWE_READING_MINUTES2};
    // One index ties the four controls of a row together, so the id arrays above must keep the
    // same order.
    for (int c = 0; c < 3; ++c) {
        DDX_Text(pDX, students[c], f.Students[c]);
        DDX_CBIndex(pDX, studies[c], f.StudyPoints[c]);
        DDX_Text(pDX, materials[c], f.Materials[c]);
        DDX_CBString(pDX, minutes[c], f.ReadingMinutes[c]);
    }
    DDX_Bool(pDX, IDC_MWE_FIRST_WEEK_OF_MONTH, f.FirstWeekOfMonth);
    DDX_CBIndex(pDX, IDC_MWE_LIVING_COUNT, f.LivingCount);
    DDX_Bool(pDX, IDC_MWE_LIVING_PART1, f.LivingParts[0]);
    DDX_Bool(pDX, IDC_MWE_LIVING_PART2, f.LivingParts[1]);
    DDX_Bool(pDX, IDC_MWE_LIVING_PART3, f.LivingParts[2]);
    DDX_Item(pDX, IDC_MWE_LIVING1_NAME, IDC_MWE_LIVING1_THEME, IDC_MWE_LIVING1_METHOD, IDC_MWE_LIVING1_MINUTES,
             f.Living[0], false, false, false);
    DDX_Item(pDX, IDC_MWE_LIVING2_NAME, IDC_MWE_LIVING2_THEME, IDC_MWE_LIVING2_METHOD, IDC_MWE_LIVING2_MINUTES,
             f.Living[1], false, false, false);
    DDX_Item(pDX, IDC_MWE_LIVING3_NAME, IDC_MWE_LIVING3_THEME, IDC_MWE_LIVING3_METHOD, IDC_MWE_LIVING3_MINUTES,
             f.Living[2], true, false, false);
    // The part kind is taken by its selection directly.
    if (auto* kind = GetDlgItemAs<QComboBox>(IDC_MWE_LAST_PART_KIND)) {
        // No selection is stored as 0, the kind for which UpdateControlStates shows the fields of
        // the study; 1 shows those of the talk.
        if (pDX->m_bSaveAndValidate)
            f.LastPartKind = kind->currentIndex() < 0 ? 0 : kind->currentIndex();
        else
            kind->setCurrentIndex(f.LastPartKind);
    }
    DDX_Item(pDX, IDC_MWE_TALK_BROTHER, IDC_MWE_TALK_THEME, IDC_MWE_TALK_METHOD, IDC_MWE_TALK_MINUTES, f.Talk, false,
             true, true);
    DDX_CBString(pDX, IDC_MWE_CBS_CONDUCTOR, f.CbsConductor);
    DDX_CBString(pDX, IDC_MWE_CBS_READER, f.CbsReader);
    DDX_Text(pDX, IDC_MWE_CBS_SOURCE, f.CbsSource);
    DDX_CBString(pDX, IDC_MWE_CBS_MINUTES, f.CbsMinutes);
}

void CChristianLifeMinistryEditorDlg::LoadWeekToControls()
{
    // Shows the week at m_nCurrentWeek. Text that was typed but not yet stored is overwritten, so
    // callers store the form first. If the index has no week, m_pCurrentWeek becomes null and the
    // form keeps its old values, which SaveWeekFromControls then refuses to store.
    m_pCurrentWeek = m_schedule.GetWeek(m_schedule.m_nCurrentWeek);
    if (!m_pCurrentWeek)
        return;
    m_bLoading = true;
    // Must precede LoadWeekForm, so that the entry already carries the schedule's present last
    // week when the form is made from it.
    m_pCurrentWeek->ScheduleLastWeek = m_schedule.m_dateLastWeek;
    LoadWeekForm(*m_pCurrentWeek, m_form);
    // The pickers of this week read the history of the records as they are now.
    RebuildStudentHistory();
    UpdateStudentEdits();
    // Reads m_form.Locked, so it has to come after LoadWeekForm.
    UpdateLockButtonImage();
    UpdateData(FALSE);
    // Long texts in the boxes show their beginning.
    for (QComboBox* combo : GetClientArea()->findChildren<QComboBox*>())
        if (QLineEdit* edit = combo->lineEdit())
            edit->setCursorPosition(0);
    // Empty names show no selection (the prayers are left as they are).
    for (int id : {IDC_MWE_CHAIRMAN, IDC_MWE_AUX_COUNSELLOR1, IDC_MWE_AUX_COUNSELLOR2, IDC_MWE_HOST, IDC_MWE_COHOST,
                   IDC_MWE_ZOOM_ATTENDANT, IDC_MWE_ITEM1_NAME, IDC_MWE_ITEM2_NAME, IDC_MWE_ITEM3_NAME,
                   IDC_MWE_LIVING1_NAME, IDC_MWE_LIVING2_NAME, IDC_MWE_LIVING3_NAME, IDC_MWE_CBS_CONDUCTOR,
                   IDC_MWE_CBS_READER}) {
        auto* combo = GetDlgItemAs<QComboBox>(id);
        if (combo && combo->currentText().isEmpty())
            combo->setCurrentIndex(-1);
    }
    if (QWidget* middle = GetDlgItem(IDC_MWE_CUSTOM_SONG_MIDDLE))
        middle->setToolTip(m_pCurrentWeek->CustomSongMiddleText.ToQString());
    if (QWidget* end = GetDlgItem(IDC_MWE_CUSTOM_SONG_END))
        end->setToolTip(m_pCurrentWeek->CustomSongEndText.ToQString());
    if (QWidget* review = GetDlgItem(IDC_MWE_REVIEW_QUESTION))
        review->setToolTip(m_pCurrentWeek->ReviewQuestion.ToQString());
    // Records which week the form now holds. OnWeekChanged uses it to recognise a repeated choice
    // and to find the week that must take the form before the next one is shown.
    m_nPreviousWeek = m_schedule.m_nCurrentWeek;
    // Form and week are equal at this point, so nothing typed is left to store.
    m_bFormEdited = false;
    EnableWeekControls();
    ShowWeekCaptionInStatusBar();
    m_bLoading = false;
    // Another week in the form (or the same one anew): the preview follows once the editor is idle.
    if (m_pPreviewPane)
        m_pPreviewPane->FollowHost();
}

void CChristianLifeMinistryEditorDlg::UpdateLockButtonImage()
{
    if (auto* lock = GetDlgItemAs<QPushButton>(IDC_MWE_LOCK)) {
        lock->setIcon(PadlockIcon(m_form.Locked, IsDarkModeObject()));
        lock->setToolTip(m_form.Locked ? QStringLiteral("Locked") : QStringLiteral("Unlocked"));
    }
}

void CChristianLifeMinistryEditorDlg::SaveWeekFromControls()
{
    if (!m_pCurrentWeek)
        return;
    // Copies m_form as it stands and does not read the controls. A caller that wants what is on
    // the screen must call UpdateData(TRUE) first, or older values go into the week.
    SaveWeekForm(m_form, *m_pCurrentWeek);
    if (m_bFormEdited) {
        // The flag is cleared before the listeners are told. If one of them leads back to
        // StoreTypedText, that call returns at once and does not store the form again.
        m_bFormEdited = false;
        m_schedule.NoteWeeksChanged();
    }
}

void CChristianLifeMinistryEditorDlg::StoreFormEdit()
{
    // Expects m_form to hold the controls' values already; the handlers that end with this call
    // start with UpdateData(TRUE) or make it just before.
    SaveWeekFromControls();
    SetModified(true);
}

void CChristianLifeMinistryEditorDlg::StoreTypedText()
{
    // Costs nothing when no text is waiting, so it can be called at each loss of focus and before
    // each command. It does not mark the schedule as modified, because OnFormEditChange did that
    // when the text was typed.
    if (!m_bFormEdited || !m_pCurrentWeek)
        return;
    UpdateData(TRUE);
    SaveWeekFromControls();
}

BOOL CChristianLifeMinistryEditorDlg::OnCommand(UINT id)
{
    // Handlers work on the week entries, not on the controls. Storing here means that a command
    // started from a key, while the cursor is still in a text box, sees the typed text.
    StoreTypedText();
    return CResizingDialog::OnCommand(id);
}

void CChristianLifeMinistryEditorDlg::EnableWeekControls()
{
    const bool open = !m_form.Locked && !m_form.NoMeeting;
    static const std::set<int> alwaysUsable{IDC_MWE_WEEK_LIST,    IDC_MWE_WEEKS_TO_INCLUDE,    IDC_MWE_PERSONAL_COPIES,
                                            IDC_MWE_FULL_SCREEN,  IDC_MWE_STYLE_LABEL,         IDC_MWE_STYLE,
                                            IDC_MWE_LOCK,         IDC_MWE_INSTALL_TEMPLATE,    IDC_MWE_BIBLE_READING,
                                            IDC_MWE_BIBLE_READING_LABEL, IDC_MWE_BROWSER_PLACEHOLDER};
    // The box that made the week a no-meeting week stays usable, or a week marked by hand could
    // never be unmarked.
    static const std::set<int> noMeetingNote{IDC_MWE_NOTE_LABEL, IDC_MWE_NOTE, IDC_MWE_SPECIAL_EVENT_MENU, IDC_MWE_NO_MEETING};
    // For schedules that start in 2018 or later the first-week box stays disabled, even when the
    // week is open. The status is tested first, since an invalid date has no usable year.
    const bool fromTemplateYearsOn = m_schedule.m_dateFirstWeek.GetStatus() == COleDateTime::valid &&
                                     m_schedule.m_dateFirstWeek.GetYear() >= 2018;
    QList<QWidget*> children = GetClientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The preview area itself stays usable; what the preview puts in it follows the same rules.
    children.removeAll(m_pPreviewArea);
    if (m_pPreviewArea)
        children += m_pPreviewArea->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const int id = GetControlId(child);
        if (id == IDC_MWE_FIRST_WEEK_OF_MONTH && fromTemplateYearsOn) {
            child->setEnabled(false);
            continue;
        }
        // Controls that the template disables are left alone; an open week must not enable them.
        if (id > 0 && m_arrTemplateDisabledIds.count(id))
            continue;
        // Three cases lead to an enabled control: the week is open, the control is always usable,
        // or the week has no meeting, is not locked and the control belongs to the note group. The
        // note box, for example, is usable in an unlocked no-meeting week but greyed in a locked
        // one.
        bool enable = open || alwaysUsable.count(id) || (!m_form.Locked && m_form.NoMeeting && noMeetingNote.count(id));
        // Buttons whose commands are not built yet stay disabled.
        if (qobject_cast<QPushButton*>(child) && child->parentWidget() == GetClientArea() && id > 0 &&
            !m_messageMap.HasCommandHandler(static_cast<UINT>(id)))
            enable = false;
        child->setEnabled(enable);
    }
    // The preview stays usable, but its report tabs belong to the form's week and grey with it.
    if (m_pPreviewPane)
        if (QWidget* tabs = m_pPreviewPane->GetDlgItem(IDC_MWP_TABS))
            tabs->setEnabled(open);
    // Passing open keeps the finer rules from running for a locked or no-meeting week. They enable
    // controls by the form's values alone and would undo the greying done above.
    UpdateControlStates(open);
}

void CChristianLifeMinistryEditorDlg::UpdateControlStates(bool updateEnables)
{
    const auto show = [this](std::initializer_list<int> ids, bool visible) {
        for (int id : ids)
            if (QWidget* w = GetDlgItem(id))
                w->setVisible(visible);
    };
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids) {
            QWidget* w = GetDlgItem(id);
            // Skips ids that are missing from the dialog and those the template disables, under
            // the same rule as in EnableWeekControls.
            if (!w || m_arrTemplateDisabledIds.count(id))
                continue;
            if (qobject_cast<QPushButton*>(w) && !m_messageMap.HasCommandHandler(static_cast<UINT>(id)))
                on = false;
            w->setEnabled(on);
        }
    };
    const bool talk = m_form.LastPartKind == 1;
    // The fields of the study and those of the talk are shown in turn. This runs even when
    // updateEnables is false, because a locked week must still show the fields of its own kind.
    show({IDC_MWE_CBS_CONDUCTOR_LABEL, IDC_MWE_CBS_READER_LABEL, IDC_MWE_CBS_SOURCE_LABEL, IDC_MWE_CBS_MINUTES_LABEL,
          IDC_MWE_CBS_CONDUCTOR, IDC_MWE_CBS_READER, IDC_MWE_CBS_MINUTES, IDC_MWE_CBS_SOURCE, IDC_MWE_SWAP_READER,
          IDC_MWE_SWAP_CONDUCTOR},
         !talk);
    show({IDC_MWE_TALK_BROTHER_LABEL, IDC_MWE_TALK_THEME_LABEL, IDC_MWE_TALK_METHOD_LABEL, IDC_MWE_TALK_MINUTES_LABEL,
          IDC_MWE_TALK_BROTHER, IDC_MWE_TALK_THEME, IDC_MWE_TALK_METHOD, IDC_MWE_TALK_MINUTES, IDC_MWE_TALK_NOTES},
         talk);
    if (updateEnables) {
        // While the opening prayer is linked to the chairman, OnFormSelChange fills it, so the
        // user may not choose it separately.
        enable({IDC_MWE_PRAYER_OPEN, IDC_MWE_SWAP_PRAYER_OPEN}, !m_bLinkChairmanPrayer);
        // The Living parts open one after another: part 1 frees the box of part 2, part 2 frees
        // its own fields and the box of part 3, and part 3 frees its fields.
        enable({IDC_MWE_LIVING_PART2}, m_form.LivingParts[0]);
        enable({IDC_MWE_LIVING2_NAME, IDC_MWE_LIVING2_THEME, IDC_MWE_LIVING2_METHOD, IDC_MWE_LIVING2_MINUTES,
                IDC_MWE_LIVING2_DEMOS, IDC_MWE_SWAP_LIVING2, IDC_MWE_LIVING_PART3},
               m_form.LivingParts[1]);
        enable({IDC_MWE_LIVING3_NAME, IDC_MWE_LIVING3_THEME, IDC_MWE_LIVING3_METHOD, IDC_MWE_LIVING3_MINUTES,
                IDC_MWE_SWAP_LIVING3},
               m_form.LivingParts[2]);
        enable({IDC_MWE_ITEM3_NAME, IDC_MWE_ITEM3_THEME}, m_form.FirstWeekOfMonth);
        enable({IDC_MWE_EDIT_DISCUSSIONS}, m_pCurrentWeek && m_pCurrentWeek->TeachingIncluded);
        if (QWidget* w = GetDlgItem(IDC_MWE_STUDY_LABEL1))
            w->setEnabled(false);
        if (QWidget* w = GetDlgItem(IDC_MWE_STUDY_LABEL2))
            w->setEnabled(false);
        // Classes counts the auxiliary classes. With 1 the student and counsellor of the first
        // class are enabled and those of the second stay grey; with 2 both rows are enabled.
        enable({IDC_MWE_STUDENT1, IDC_MWE_AUX_COUNSELLOR1_LABEL, IDC_MWE_AUX_COUNSELLOR1}, m_form.Classes >= 1);
        enable({IDC_MWE_STUDENT2, IDC_MWE_AUX_COUNSELLOR2_LABEL, IDC_MWE_AUX_COUNSELLOR2}, m_form.Classes == 2);
        bool students = false;
        if (m_pCurrentWeek)
            for (bool included : m_pCurrentWeek->StudentItemIncluded)
                students = students || included;
        enable({IDC_MWE_EDIT_STUDENTS}, !m_form.FirstWeekOfMonth && students);
        // A song with a custom text cannot also be chosen by number, so its box is greyed until
        // that text is empty.
        enable({IDC_MWE_SONG_MIDDLE}, m_pCurrentWeek && m_pCurrentWeek->CustomSongMiddleText.IsEmpty());
        enable({IDC_MWE_SONG_CLOSE}, m_pCurrentWeek && m_pCurrentWeek->CustomSongEndText.IsEmpty());
    }
    if (talk)
        enable({IDC_MWE_SWAP_CONDUCTOR}, false);
    // Runs for locked weeks too, after EnableWeekControls has greyed these buttons, so the user
    // can still move on from such a week. With five weeks the next button works for indexes 0 to 3
    // and is grey at 4.
    enable({IDC_MWE_PREVIOUS_WEEK}, m_schedule.m_nCurrentWeek > 0);
    enable({IDC_MWE_NEXT_WEEK}, m_schedule.m_nCurrentWeek + 1 < m_schedule.GetWeekCount());
}

void CChristianLifeMinistryEditorDlg::SelectWeek(int index)
{
    auto* combo = GetDlgItemAs<QComboBox>(IDC_MWE_WEEK_LIST);
    if (!combo || index < 0 || index >= combo->count())
        return;
    // Setting the index from code does not emit activated, so the change is carried out by the
    // direct call that follows. An index outside the list was turned away above and leaves the
    // current week as it is.
    combo->setCurrentIndex(index);
    OnWeekChanged();
}

void CChristianLifeMinistryEditorDlg::OnWeekChanged()
{
    const int previous = m_nPreviousWeek;
    // The combo already shows the new week; the form still holds the previous one.
    auto* combo = GetDlgItemAs<QComboBox>(IDC_MWE_WEEK_LIST);
    const int chosen = combo ? combo->currentIndex() : -1;
    // The week the form holds chosen again: nothing to store or load.
    if (chosen == previous && chosen != -1)
        return;
    m_schedule.m_nCurrentWeek = previous;
    // This also sets m_nCurrentWeek to the list's selection, the new week. The save below still
    // reaches the previous one because it goes through m_pCurrentWeek, which changes only in
    // LoadWeekToControls.
    UpdateData(TRUE);
    if (m_schedule.GetWeek(previous))
        SaveWeekFromControls();
    // The new index has to be in place before the names are filled, as FillNameCombos looks them
    // up for the date of the current week. It also empties the boxes, so LoadWeekToControls must
    // follow to write the names back.
    m_schedule.m_nCurrentWeek = chosen;
    m_bLoading = true;
    FillNameCombos(false);
    m_bLoading = false;
    LoadWeekToControls();
    RebuildAssignmentIndex();
    UpdateMenuCheckStates(false);
    OnShowWeekReminder();
}

void CChristianLifeMinistryEditorDlg::FollowChangesInPreview()
{
    // The preview follows every change the schedule counts, whichever command made it.
    QPointer<CMidweekPreviewPane> pane(m_pPreviewPane);
    // The listener is kept by m_schedule and could be called when the pane or the window is gone.
    // A QPointer turns null when its object is deleted, so such a call does nothing.
    QPointer<CChristianLifeMinistryEditorDlg> self(this);
    m_schedule.SetChangeListener([pane, self] {
        if (pane)
            pane->FollowHost();
        // So do the per-name index and the history pane.
        if (self)
            self->FollowAssignmentChanges();
    });
    // A text typed into the form reaches the week (and so the preview) when its box loses the
    // focus, not with every key.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old && isAncestorOf(old) && !(m_pPreviewPane && m_pPreviewPane->isAncestorOf(old)))
            StoreTypedText();
    });
}

void CChristianLifeMinistryEditorDlg::OnNoMeeting()
{
    // The controls are read first because EnableWeekControls decides by m_form.NoMeeting, which
    // must hold the new state of the box.
    UpdateData(TRUE);
    EnableWeekControls();
    StoreFormEdit();
}

void CChristianLifeMinistryEditorDlg::OnFirstWeekOfMonth()
{
    UpdateData(TRUE);
    if (m_form.FirstWeekOfMonth) {
        m_form.AuxClass1 = m_form.AuxClass2 = false;
        UpdateData(FALSE);
    }
    UpdateControlStates(true);
    StoreFormEdit();
}

void CChristianLifeMinistryEditorDlg::OnClassesChanged()
{
    UpdateData(TRUE);
    ApplyClassesChoice(m_form, m_form.Classes);
    UpdateControlStates(true);
    StoreFormEdit();
}

void CChristianLifeMinistryEditorDlg::OnLastPartKindChanged()
{
    UpdateData(TRUE);
    // The circuit overseer's talk leaves no time for the auxiliary classes.
    if (m_form.LastPartKind == 1) {
        ApplyClassesChoice(m_form, 0);
        // ApplyClassesChoice changes m_form alone; writing the form back makes the class controls
        // show that the classes are gone.
        UpdateData(FALSE);
    }
    UpdateControlStates(true);
    StoreFormEdit();
}

void CChristianLifeMinistryEditorDlg::OnFormSelChange(UINT id)
{
    // The week list lies in the form's id range, but choosing a week changes no week.
    if (m_bLoading || id == static_cast<UINT>(IDC_MWE_WEEK_LIST))
        return;
    auto* combo = GetDlgItemAs<QComboBox>(static_cast<int>(id));
    if (!combo)
        return;
    // Two Living parts add up to 15 minutes.
    const bool threeParts = m_form.LivingParts[2];
    // Balancing applies as long as the third part is not in use: if one part takes 5 of the 15
    // minutes, the other gets 10. The test uses m_form as it was before this change, which is
    // enough because the choice made here is not that of the third part.
    if (!threeParts && (id == IDC_MWE_LIVING1_MINUTES || id == IDC_MWE_LIVING2_MINUTES)) {
        const int other = id == IDC_MWE_LIVING1_MINUTES ? IDC_MWE_LIVING2_MINUTES : IDC_MWE_LIVING1_MINUTES;
        if (auto* otherCombo = GetDlgItemAs<QComboBox>(other)) {
            // Without the blocker the other box would report its own change and start balancing in
            // turn. A negative index means that no item completes the sum; the box is then cleared
            // and does not keep a stale value.
            const QSignalBlocker block(otherCombo);
            const int index = BalancedLivingMinutesIndex(combo->currentIndex());
            otherCombo->setCurrentIndex(index);
            if (index < 0)
                otherCombo->setEditText(QString());
        }
    }
    if (id == IDC_MWE_CHAIRMAN && m_bLinkChairmanPrayer) {
        // The name is copied as text, not by index, because the two boxes are filled from
        // different publisher bits. A chairman may stand at another position in the prayer list or
        // be missing from it.
        if (auto* prayer = GetDlgItemAs<QComboBox>(IDC_MWE_PRAYER_OPEN))
            prayer->setEditText(combo->currentText());
    }
    if (id == IDC_MWE_STUDY0 || id == IDC_MWE_STUDY1 || id == IDC_MWE_STUDY2) {
        // A choice in one study box is copied to the other two, so the three classes work on the
        // same study point.
        for (int other : {IDC_MWE_STUDY0, IDC_MWE_STUDY1, IDC_MWE_STUDY2})
            if (auto* study = GetDlgItemAs<QComboBox>(other))
                study->setCurrentIndex(combo->currentIndex());
    }
    // Read only now, so that m_form also takes the values just written into the other boxes.
    UpdateData(TRUE);
    StoreFormEdit();
}

void CChristianLifeMinistryEditorDlg::OnFormEditChange()
{
    if (m_bLoading)
        return;
    // Only the form holds the text yet: the week takes it when the box is left (or stored).
    m_bFormEdited = true;
    // MarkModified sets the flag and the title without telling the listeners. SetModified would
    // refresh the preview and the index with each key.
    MarkModified();
}

void CChristianLifeMinistryEditorDlg::changeEvent(QEvent* event)
{
    CResizingDialog::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)
        OnColourSchemeChanged();
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The main window goes down to the task bar with the editor and comes back with it.
    QWidget* mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
    if (!mainWindow || mainWindow == this)
        return;
    // Both tests below also look at the main window's own state, so a window that is already where
    // it should be is not touched. It is restored only when the editor itself comes back from
    // being minimised.
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (isMinimized() && !mainWindow->isMinimized())
        mainWindow->showMinimized();
    else if ((before & Qt::WindowMinimized) && !isMinimized() && mainWindow->isMinimized())
        mainWindow->showNormal();
}

void CChristianLifeMinistryEditorDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter never closes the editor nor presses a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    if (HandleViewKey(event))
        return;
    CResizingDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Special events

void CChristianLifeMinistryEditorDlg::OnSpecialEventMenu()
{
    UpdateData(TRUE);
    const CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    for (QAction* action : m_pSpecialEventMenu->actions()) {
        const UINT id = GetCommandId(action);
        // An item needs a handler and a week that fits it. The pop-up is not greyed through the
        // update handlers, so the conditions here repeat those in MapMessages; a change to one has
        // to be made in the other.
        bool on = m_messageMap.HasCommandHandler(id);
        if (!week)
            on = false;
        else if (id == ID_MWE_SET_SPECIAL_EVENT)
            on = on && !week->SpecialEvent;
        else if (id == ID_MWE_REMOVE_SPECIAL_EVENT)
            on = on && (week->SpecialEvent || week->NoMeeting);
        else if (id == ID_MWE_VIDEOCONFERENCE_INFO)
            on = on && week->VideoconferenceEvent;
        else if (id == ID_MWE_BETHEL_SPEAKER_INFO)
            on = on && week->BethelSpeakerServiceTalk;
        else if (id == ID_MWE_MEMORIAL_INFO)
            on = on && week->Memorial;
        action->setEnabled(on);
        if (id == ID_MWE_SET_SPECIAL_EVENT)
            SetMenuItemBitmap(m_mapMenuBitmaps, m_pSpecialEventMenu, id, 20277, false, !on);
    }
    // popup returns at once and does not wait for a choice. The chosen command arrives later
    // through the connection made in BuildMenu.
    m_pSpecialEventMenu->popup(QCursor::pos());
}

void CChristianLifeMinistryEditorDlg::OnRemoveSpecialEvent()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    // The form is stored first because the week is loaded again at the end. If the user keeps the
    // assignments, text still in the boxes would otherwise be lost.
    UpdateData(TRUE);
    SaveWeekFromControls();
    // A no-meeting week is reset without a question. For other weeks the user decides: yes starts
    // the week afresh, no clears the two flags and keeps the assignments.
    bool reset = week->NoMeeting;
    if (!reset)
        reset = AfxMessageBox(LoadText(STRING_RESET_ASSIGNMENTS).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    // Taken before the reset rewrites the entry, because the event's key in the database is made
    // from this date.
    const COleDateTime eventDate = week->SpecialEventDate;
    if (reset) {
        COleDateTime weekDate = week->WeekDate;
        week->InitialiseWeek(weekDate, m_schedule.m_dateMeetingTime, m_schedule.m_dateWeekendMeetingTime, true);
    } else {
        week->SpecialEvent = false;
        week->NoMeeting = false;
    }
    m_schedule.SetImage(m_schedule.m_nCurrentWeek, WEEK_IMAGE_NORMAL);
    // As Set does, the database is saved: an event left in it would come back at the next start
    // and be announced as new when the schedule opens again.
    if (SpecialEvents().erase(eventDate.Format(u"%Y-%m-%d")) > 0) {
        // The events are keyed by date text such as 2024-03-24. Reached only when an event was
        // really erased; for a week marked by hand, with no event under its date, nothing is
        // written.
        if (CHalvornApp* app = AfxGetHalvornApp())
            app->SaveSpecialEventsDatabase();
    }
    // Follows SetImage, since the list takes its pictures from the schedule's items when it is
    // rebuilt.
    RefreshWeekListItems();
    LoadWeekToControls();
    SetModified(true);
}

LRESULT CChristianLifeMinistryEditorDlg::OnRefreshedSpecialEvents()
{
    const CString report = FormatAddedEventsReport(m_schedule.m_listAddedEvents);
    if (!report.IsEmpty())
        AfxMessageBox(report.ToQString(), MB_OK | MB_ICONINFORMATION);
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// State, title and menus

void CChristianLifeMinistryEditorDlg::SetModified(bool modified)
{
    // Use this method after changing a week entry. MarkModified alone is for text that only the
    // form holds so far.
    MarkModified(modified);
    // A command changed a week: the views that show the weeks follow.
    if (modified)
        m_schedule.NoteWeeksChanged();
}

void CChristianLifeMinistryEditorDlg::MarkModified(bool modified)
{
    m_modified.SetModified(modified, IsCurrentWeekReferenced());
    // The mark follows m_bModified as the state object holds it after the update, not the
    // argument, because the object is also told whether the shown week is a referenced one.
    setWindowTitle(CScheduleModifiedState::MarkTitle(CString(windowTitle()), m_modified.m_bModified).ToQString());
}

void CChristianLifeMinistryEditorDlg::UpdateWindowTitle()
{
    if (m_strSchedulePath.IsEmpty())
        return;
    // Long paths are shortened in the middle to about 300 pixels.
    const QString path = fontMetrics().elidedText(m_strSchedulePath.ToQString(), Qt::ElideMiddle, 300);
    CString title;
    // This replaces the whole title, with any modified mark in it. LoadSchedule therefore sets the
    // modified state after calling this method, and SaveSchedule clears it before.
    title.Format(STRING_TITLE_WITH_PATH, CString(path));
    setWindowTitle(title.ToQString());
}

void CChristianLifeMinistryEditorDlg::SetUpChairmanNotesButton(QPushButton& button)
{
    // The bitmap's key colour stands for the button's own face.
    const auto picture = [](WORD id) {
        QPixmap pixmap = QPixmap::fromImage(LoadBitmapResource(id));
        // The pixel at column 0, row 15 gives the key colour, and wherever that colour occurs the
        // button shows through. The bitmaps need at least 16 rows for this. The null test keeps a
        // picture that failed to load from being read.
        if (!pixmap.isNull())
            pixmap.setMask(pixmap.createMaskFromColor(QColor(LoadBitmapResource(id).pixel(0, 15))));
        return QIcon(pixmap);
    };
    const QIcon up = picture(BITMAP_NOTES), focused = picture(BITMAP_NOTES_FOCUS);
    button.setText(QString());
    button.setIcon(up);
    // The button is the context of the connection, so Qt drops the connection when the button is
    // destroyed. That is what makes capturing it by reference possible although the signal belongs
    // to the application.
    connect(qApp, &QApplication::focusChanged, &button,
            [&button, up, focused](QWidget*, QWidget* now) { button.setIcon(now == &button ? focused : up); });
    // The tool tip is the menu item's text, without its key.
    if (QMenuBar* bar = GetMenu())
        if (QMenu* menu = MenuHoldingCommand(bar, ID_MWE_CHAIRMAN_NOTES))
            for (const QAction* action : menu->actions())
                if (GetCommandId(action) == ID_MWE_CHAIRMAN_NOTES)
                    button.setToolTip(action->text().section(u'\t', 0, 0).remove(u'&'));
}

void CChristianLifeMinistryEditorDlg::UpdateMenuCheckStates(bool useSavedZoom)
{
    QMenuBar* bar = GetMenu();
    if (!bar)
        return;
    const int group = GetForeignGroupLanguage();
    for (QAction* action : bar->findChildren<QAction*>()) {
        const UINT id = GetCommandId(action);
        switch (id) {
        case 32898:
        case 32899:
        case 32900:
        case 32835:
        case 32901: {
            // The position in this table is the stored mode, so its order must not change: mode 3
            // checks command 32835. A mode outside 0 to 4 leaves the five items unchecked.
            static const UINT modes[] = {32898, 32899, 32900, 32835, 32901};
            action->setCheckable(true);
            action->setChecked(m_nPageBreakMode >= 0 && m_nPageBreakMode < 5 && modes[m_nPageBreakMode] == id);
            break;
        }
        case ID_MWE_SCROLLBARS:
            action->setCheckable(true);
            action->setChecked(m_bDisplayScrollBars);
            break;
        case 35385:
        case 35386:
        case 33095:
        case 35387: {
            const int value = id == 35385   ? GetAddTimeToConcludingComments()
                              : id == 35386 ? GetIncludeNextWeeksStudentsDefault()
                              : id == 33095 ? GetFieldMinistryInformationDefault()
                                            : GetSubmitWorkbookDownloadStats();
            action->setCheckable(true);
            action->setChecked(value != 0);
            break;
        }
        default:
            // Group commands are recognised by this id range. The item whose id equals the current
            // group gets the check mark and the others lose it.
            if (id >= 35114 && id <= 35168) {
                action->setCheckable(true);
                action->setChecked(static_cast<int>(id) == group);
            }
            break;
        }
    }
    // The status bar's selector shows the same mode as the menu, whichever of them chose it.
    if (m_cbPageBreaks && m_nPageBreakMode >= 0 && m_nPageBreakMode < m_cbPageBreaks->count())
        m_cbPageBreaks->setCurrentIndex(m_nPageBreakMode);
    if (m_pGroupMenu)
        m_pGroupMenu->setEnabled(!m_bOpenExisting);
    // The transfer pop-up of "File": a merged reference would go out (and come in) with the weeks.
    if (QMenu* transfer = MenuHoldingCommand(bar, ID_MWE_TRANSFER_TO_PC))
        transfer->menuAction()->setEnabled(!m_bReferenceMode);
    if (useSavedZoom && m_pPreviewPane)
        UpdateZoomMenu(GetZoomFactor(m_pPreviewPane->GetCurrentTab()), true);
}

// ---------------------------------------------------------------------------------------------------
// The document

bool CChristianLifeMinistryEditorDlg::LoadSchedule()
{
    // In reference mode the same method reads a second file. A failure there only reports false
    // and leaves the open schedule alone, whereas a failed load of the schedule itself closes the
    // editor.
    const CString path = m_bReferenceMode ? m_strReferencePath : m_strSchedulePath;
    MwbFileContents contents;
    CString error;
    if (!LoadMwbFile(path, contents, error)) {
        AfxMessageBox(error.ToQString(), MB_OK | MB_ICONERROR);
        if (!m_bReferenceMode) {
            // Nothing of a damaged file is kept, and nothing may write over it from here.
            m_bLoadFailed = true;
            m_strSchedulePath.Empty();
            // Queued because this method is called from OnInitDialog: the dialog ends after its
            // setup has returned. m_bLoadFailed then makes OnCancel and KeepUnsavedWorkAside skip
            // their saving.
            QMetaObject::invokeMethod(this, [this] { EndDialog(IDCANCEL); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (!m_bReferenceMode) {
        // The file's group must be made active before the language is loaded, as that language is
        // the one of the active group.
        SetForeignGroupLanguage(contents.Header.ForeignGroup);
        if (CHalvornApp* app = AfxGetHalvornApp())
            m_schedule.m_nGroupLanguage = app->LoadActiveGroupLanguage();
    }
    m_schedule.TakeDocument(contents, m_bReferenceMode, COleDateTime::GetCurrentTime());
    UpdateWindowTitle();
    // Special events that changed in the database since the file was saved; a referenced
    // schedule leaves the schedule's own flags alone.
    if (!m_bReferenceMode) {
        // An empty document starts unmodified. Otherwise the answer of ReapplySpecialEvents
        // becomes the modified state, so a schedule that the database changed asks to be saved
        // although the user has done nothing yet. The rename step afterwards can only set the
        // state, never clear it.
        if (m_schedule.GetWeekCount() == 0)
            SetModified(false);
        else
            SetModified(m_schedule.ReapplySpecialEvents(SpecialEvents(), GetForeignGroupLanguage()));
        // Publishers renamed while the file was closed: its weeks take the new names, so the
        // next save (and its history) does not write an old name back.
        if (FollowRecordedPublisherRenames())
            SetModified(true);
    }
    return true;
}

bool CChristianLifeMinistryEditorDlg::FollowRecordedPublisherRenames()
{
    CHalvornApp* app = AfxGetHalvornApp();
    // Without a tools library there is no way to look up names, and without weeks there is nothing
    // to rename. The caller takes false as "no change".
    if (!app || !app->m_pToolsLibrary || m_schedule.GetWeekCount() == 0)
        return false;
    std::vector<PublisherRename> renames;
    if (!LoadPublisherRenames(renames) || renames.empty())
        return false;
    std::vector<CChristianLifeMinistryEntry*> weeks;
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
        weeks.push_back(m_schedule.GetWeek(n));
    // The callback lets FollowRecordedRenames ask the publisher library whether a name exists.
    return FollowRecordedRenames(weeks, renames,
                                 [app](const CString& name) { return ToolsPublisherExists(app->m_pToolsLibrary, name); });
}

bool CChristianLifeMinistryEditorDlg::SaveSchedule(bool updateTitleAndRecent, bool skipCalendarSync)
{
    // The path, the header and the weeks are all chosen by m_bReferenceMode, so the three must
    // agree; otherwise the weeks of one schedule would land in the file of the other.
    const CString path = m_bReferenceMode ? m_strReferencePath : m_strSchedulePath;
    UpdateData(TRUE);
    SaveWeekFromControls();
    const MwbHeader header = m_schedule.GetDocumentHeader(m_bReferenceMode, GetForeignGroupLanguage());
    CString error;
    if (!SaveMwbFile(path, header, m_schedule.GetDocumentWeeks(m_bReferenceMode), error)) {
        AfxMessageBox(error.ToQString(), MB_OK | MB_ICONERROR);
        return false;
    }
    // Runs only once the file is written, so neither the history nor a calendar gets ahead of a
    // save that failed.
    RunAfterSaveSteps(skipCalendarSync);
    // Saving the reference says nothing about the schedule itself, whose unsaved changes must stay
    // marked.
    if (!m_bReferenceMode)
        SetModified(false);
    if (updateTitleAndRecent) {
        UpdateWindowTitle();
        // The message carries the address of a local variable. SendMessage waits until the
        // receiver is done, so the address is valid for that time; a posted message would arrive
        // after the variable is gone.
        if (QObject* owner = parent())
            SendMessage(owner, m_nUpdateMostRecentListMessage, 0, reinterpret_cast<LPARAM>(&path));
        const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
        if (slash >= 0)
            if (CHalvornApp* app = AfxGetHalvornApp())
                app->WriteProfileString(u"SMOptions", u"SMR_Path", path.Left(slash + 1));
    }
    return true;
}

void CChristianLifeMinistryEditorDlg::RunAfterSaveSteps(bool skipCalendarSync)
{
    // Declining skips the history alone; the calendar updates below still run.
    if (AfxMessageBox(LoadText(STRING_UPDATE_HISTORY).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        std::vector<const CChristianLifeMinistryEntry*> weeks;
        for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
            weeks.push_back(m_schedule.GetWeek(n));
        // The first history of a group starts as an empty document; the store reports its own
        // failures and leaves an existing file as it was.
        const CString path = GetAssignHistoryPath();
        if (!QFileInfo::exists(path.ToQString())) {
            tinyxml2::XMLDocument document;
            document.InsertEndChild(document.NewDeclaration());
            document.InsertEndChild(document.NewElement("AssignmentHistory"))
                ->ToElement()
                ->SetAttribute("Version", kAssignmentHistoryVersion);
            SaveXmlDocument(path, document);
        }
        SaveAssignmentHistory(path, weeks, m_bReferenceMode);
    }
    if (skipCalendarSync)
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    // The position is the kind handed to the hook: 0 for Google, 1 for Outlook. With the modes 0
    // and 2, for example, the hook is called once, with kind 1 and allWeeks false. Any mode other
    // than 1 or 2 is treated as off.
    const int modes[] = {ReadGoogleSyncMode(), app ? app->GetProfileInt(u"Options", u"Outlook_SyncMode", 0) : 0};
    for (int kind = 0; kind < 2; ++kind) {
        // 1: every week of the list goes to the calendar; 2: the user chooses the weeks.
        if ((modes[kind] == 1 || modes[kind] == 2) && g_calendarUpdate)
            g_calendarUpdate(*this, kind, modes[kind] == 1);
    }
}

void CChristianLifeMinistryEditorDlg::OnUpdateGoogleCalendar()
{
    // The hook works on the weeks of this editor, so what is on the screen is stored first. An
    // unmodified schedule has nothing to store.
    if (m_modified.IsAnyModified()) {
        UpdateData(TRUE);
        SaveWeekFromControls();
    }
    g_calendarUpdate(*this, 0, false);
}

void CChristianLifeMinistryEditorDlg::OnSave()
{
    // A schedule that already has a path is saved without touching the title's path or the list of
    // recent files, as neither changes.
    if (m_strSchedulePath.IsEmpty())
        OnSaveAs();
    else
        SaveSchedule(false, false);
    m_bOpenExisting = true;  // the group can no longer change in this window
    UpdateMenuCheckStates(false);
}

bool CChristianLifeMinistryEditorDlg::KeepUnsavedWorkAside()
{
    // After a failed load there is no work worth keeping, and an unmodified schedule is already in
    // its file.
    if (m_bLoadFailed || !m_modified.IsAnyModified())
        return false;
    UpdateData(TRUE);
    SaveWeekFromControls();
    // The callback writes to the path that KeepWorkAside gives it, not to m_strSchedulePath. Both
    // calls pass false for the reference, so the schedule's own weeks are written even while a
    // reference is merged in. The modified state is left as it is.
    KeepWorkAside(m_strSchedulePath, u"Schedule.MWB", [this](const CString& path, CString& error) {
        return SaveMwbFile(path, m_schedule.GetDocumentHeader(false, GetForeignGroupLanguage()),
                           m_schedule.GetDocumentWeeks(false), error);
    });
    return false;
}

void CChristianLifeMinistryEditorDlg::OnSaveAs()
{
    CString path = m_strSchedulePath;
    const int answer = g_promptSave
                           ? g_promptSave(this, path)
                           : PromptForSaveFileName(this, STRING_SAVE_TITLE, STRING_SAVE_FILTER, u".MWB", path);
    if (answer != IDOK)
        return;
    // The new path counts only once the file is written.
    const CString previous = m_strSchedulePath;
    // Set before the call because SaveSchedule takes its target from this member. If writing
    // fails, the old path returns and the next save goes to the former file again.
    m_strSchedulePath = path;
    if (!SaveSchedule(true, false))
        m_strSchedulePath = previous;
    m_bOpenExisting = true;
    UpdateMenuCheckStates(false);
}

void CChristianLifeMinistryEditorDlg::OnDateRange()
{
    if (m_modified.IsAnyModified()) {
        UpdateData(TRUE);
        SaveWeekFromControls();
    }
    const std::vector<CString> captions = m_schedule.GetDateRangeCaptions();
    CChristianLifeMinistryDateRange dialog(this);
    dialog.m_captions = captions;
    // Preselects the caption at the position of the present last week, so confirming at once keeps
    // that position.
    dialog.m_nSelected = m_schedule.GetWeekCount() - 1;
    if (dialog.DoModal() != IDOK || dialog.m_nSelected < 0)
        return;
    const bool moved = m_schedule.ApplyDateRange(dialog.m_nSelected, SpecialEvents(), GetForeignGroupLanguage());
    // Rebuilt whether or not the current week moved, because the items point to the week entries
    // and the range may have changed them. The form is loaded again only if another week became
    // the current one.
    RefreshWeekListItems();
    if (moved)
        LoadWeekToControls();
    else
        EnableWeekControls();  // the weeks before and after the current one may have come or gone
    SetModified(true);
}

int CChristianLifeMinistryEditorDlg::AskWhichWeeksToUpdate()
{
    CTaskDialog dialog(LoadText(5067), LoadText(36), LoadText(57344));
    dialog.SetCommonButtons(TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON);
    dialog.SetOptions(TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS);
    dialog.SetFooterIcon(TD_WARNING_ICON);
    dialog.SetFooterText(LoadText(5068));
    dialog.AddRadioButton(7019, LoadText(215));
    dialog.AddRadioButton(7020, LoadText(5070));
    dialog.AddRadioButton(7021, LoadText(5071));
    dialog.SetDialogWidth(GetTaskDialogWidth());
    const INT_PTR result = dialog.DoModal(nullptr);
    // On OK the result is the id of the chosen radio button, 7019 to 7021; otherwise it is the
    // dialog's own answer, such as IDCANCEL. Callers can tell the two apart because the radio ids
    // lie far from the standard button ids.
    return result == IDOK ? dialog.GetSelectedRadioButtonID() : static_cast<int>(result);
}

COleDateTime CChristianLifeMinistryEditorDlg::GetWeekMeetingDate(const COleDateTime& weekDate) const
{
    // These values hold when there is no application object. The weekend day is fetched because
    // the call returns both, but only the midweek day is used.
    int midweek = 4;
    int weekend = 0;
    if (CHalvornApp* app = AfxGetHalvornApp())
        ToolsGetMeetingDays(app->m_pToolsLibrary, midweek, weekend);
    // The leading colons are required: inside the class the plain name means this method and hides
    // the free function.
    return ::GetWeekMeetingDate(weekDate, midweek);
}

// ---------------------------------------------------------------------------------------------------
// Closing

void CChristianLifeMinistryEditorDlg::OnCancel()
{
    // The editor stays while an outside program it started still runs.
    if (IsExternalProgramRunning())
        return;
    // The referenced weeks are offered back to their own file first; a save of this schedule then
    // writes this schedule's weeks to this schedule's file, not to the reference.
    if (m_bReferenceMode && !m_bLoadFailed) {
        OnCloseReferencedSchedule();
        // Still being in reference mode means that the reference was not closed, so the editor
        // stays open too.
        if (m_bReferenceMode)
            return;
    }
    // OnSave is handed over as the way to save, so a schedule without a path leads to the file
    // prompt. After a failed load the question is skipped, as there is nothing to save.
    if (!m_bLoadFailed && !ConfirmCloseSchedule(m_modified, [this] { OnSave(); }))
        return;
    CResizingDialog::OnCancel();
}

void CChristianLifeMinistryEditorDlg::OnDestroy()
{
    // Removed first, so that closing the side windows and clearing the weeks does not send the
    // preview and the index back to weeks that are going away.
    m_schedule.SetChangeListener(nullptr);
    // Focus changes during closing still reach StoreTypedText; with the flag cleared it returns
    // without reading controls or touching a week.
    m_bFormEdited = false;
    CloseAssignments();
    // Set to null before Clear, because the pointer refers to an entry of the schedule that is
    // about to be emptied.
    m_pCurrentWeek = nullptr;
    m_schedule.Clear();
    // The Script Builder lives as long as the editor; still shown, it keeps its place for the next.
    if (m_pScriptBuilder) {
        if (m_pScriptBuilder->isVisible())
            m_pScriptBuilder->OnCommand(IDOK);
        delete m_pScriptBuilder;
        m_pScriptBuilder = nullptr;
    }
    CResizingDialog::OnDestroy();
}

#include "moc_ChristianLifeMinistryEditorDlg.cpp"

void CChristianLifeMinistryEditorDlg::FollowPublisherRenames(const std::vector<std::pair<CString, CString>>& renames)
{
    // The open weeks keep one name for the person too: a save (and its history) must not write
    // the old name back.
    SaveWeekFromControls();
    bool changed = false;
    for (int i = 0; i < m_schedule.GetWeekCount(); ++i) {
        CChristianLifeMinistryEntry* week = m_schedule.GetWeek(i);
        // Referenced weeks belong to another file and keep their names.
        if (!week || week->Referenced)
            continue;
        // The call stands to the left of the || so that it runs for each pair; the other way
        // round, the first success would skip the remaining renames. The pairs are applied in
        // order, so A to B followed by B to C turns A into C.
        for (const auto& [oldName, newName] : renames)
            changed = RenamePersonInWeek(*week, oldName, newName) || changed;
    }
    if (!changed)
        return;
    // The form still holds the old name and would write it back at the next store, so it is loaded
    // again from the renamed week.
    LoadWeekToControls();
    SetModified(true);
}
