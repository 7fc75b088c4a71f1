// The midweek editor's side dialogs: each gets copies of what it edits (or the week record itself),
// and on OK the results go back into the week or the editor, the schedule is marked modified and
// the preview follows.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"

#include "databases/FieldMinistryManagerDlg.h"
#include "midweek/data/MidweekLabels.h"
#include "midweek/dialogs/AnnouncementsDlg.h"
#include "midweek/dialogs/AssignHistoryDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryDateTimeSettingsDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryDiscussionsDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentEdit.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentMaterialDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentsDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryValidationDlg.h"
#include "midweek/dialogs/DemonstrationsDlg.h"
#include "midweek/dialogs/EditMeetingDialogs.h"
#include "midweek/dialogs/QuickSummaryAssignments.h"
#include "midweek/dialogs/SMCustomizeDlg.h"
#include "midweek/dialogs/SpeakerNotesImagesDlg.h"
#include "midweek/import/core/ImportTypes.h"
#include "midweek/reports/ChairmanNotesDlg.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsObjects.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <gsl/narrow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// These numbers tie the handlers below to the editor's menu entries. OnQuickSummary also finds its
// sub-menu through ID_MWE_SUMMARY_BY_COUNT, so a number changed on one side only would leave its
// command without a handler.
constexpr UINT ID_MWE_VALIDATE_EXPORT = 34490, ID_MWE_VALIDATE_EXPORT_LOG = 34491;
constexpr UINT ID_MWE_DATE_TIME_SETTINGS = 33013;
constexpr UINT ID_MWE_WEEKEND_DATE = 35434, ID_MWE_MEETING_TIMES = 35061;
constexpr UINT ID_MWE_SUMMARY_BY_COUNT = 32844, ID_MWE_SUMMARY_BY_NAME = 32845;
constexpr UINT ID_MWE_DEMONSTRATIONS = 32864, ID_MWE_CUSTOMIZE_LISTS = 32885;
constexpr UINT ID_MWE_FIELD_MINISTRY_MANAGER = 34635;

// The week keeps its arrangements in its own form; the dialog edits the defaults' form. Days
// without meetings are not kept: the reports would list them empty.
FieldMinistryArrangements ToDialogArrangements(const MinistryMeetingMap& days)
{
    FieldMinistryArrangements arrangements;
    // A day gets its entry from the first push_back in the inner loop, so a day with an empty list
    // never reaches the result.
    for (const auto& [day, meetings] : days) {
        for (const MinistryMeetingArrangement& meeting : meetings)
            arrangements[day].push_back(
                {meeting.Arrangement, meeting.Conductor, meeting.Location, meeting.LocationMap, meeting.Time});
    }
    return arrangements;
}

// The way back from the dialog's form to the week's. OnFieldMinistryManager also runs both the
// shown and the returned arrangements through it before comparing them, so that a blank page does
// not count as a change.
MinistryMeetingMap ToWeekArrangements(const FieldMinistryArrangements& arrangements)
{
    MinistryMeetingMap days;
    for (const auto& [day, meetings] : arrangements) {
        // Only conductor, location and link decide whether a page is blank; a number or time alone
        // does not make a meeting. The test applies to a day's single page: one blank page with a
        // time gives no entry for that day, while a blank page beside a second meeting is kept
        // along with it.
        for (const FieldMinistryMeeting& meeting : meetings) {
            // A page nobody filled in is no meeting.
            if (meeting.conductor.IsEmpty() && meeting.location.IsEmpty() && meeting.locationLink.IsEmpty() &&
                meetings.size() == 1)
                continue;
            days[day].push_back(
                {meeting.number, meeting.conductor, meeting.location, meeting.locationLink, meeting.time});
        }
    }
    return days;
}
constexpr UINT STRING_PERFORM_VALIDATION = 1704;

// Shared by every editor in the process and empty until SetWorkbookExport is called.
// RunWorkbookExport uses the editor's own XML export while it is empty.
std::function<void(CChristianLifeMinistryEditorDlg&)> g_workbookExport;
// Receives the parent, the meeting date and the current duty rota name, and returns the name the
// editor keeps from then on. While it is empty the duty command is not registered.
std::function<CString(QWidget*, const COleDateTime&, const CString&)> g_dutyAssignmentsDialog;
constexpr UINT ID_MWE_DUTY_ASSIGNMENTS = 35423;

// Compares the time of day as well as the date, with half a second of tolerance for the rounding
// of dates held as fractions of a day. A gap of 0.000005 days is 0.43 seconds and counts as equal;
// a gap of one second does not. Two dates without a valid value are equal, one valid and one not
// are different.
bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    const bool aNull = a.GetStatus() != COleDateTime::valid;
    const bool bNull = b.GetStatus() != COleDateTime::valid;
    if (aNull || bNull)
        return aNull && bNull;
    return std::fabs(static_cast<double>(a - b)) * 86400.0 < 0.5;
}

// An index outside the list gives an empty string, so parallel lists, such as participant names
// and their types, may differ in length without a check at each call.
CString At(const CStringArray& list, INT_PTR index)
{
    return index >= 0 && index < list.GetSize() ? list.GetAt(index) : CString();
}

// The program's registered messages as the dialogs post them (their names carry the program's id).
UINT AppMessage(UINT CHalvornApp::*message)
{
    // The message number is read from the application object when called. Without an application
    // the result is 0, which OnAppMessage takes as "nothing to register".
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->*message : 0;
}

// A message number of 0 adds no handler. Otherwise messages that were never registered would all
// share the entry for number 0.
void OnAppMessage(CMessageMap& map, UINT message, CMessageMap::MessageHandler handler)
{
    if (message != 0)
        map.OnMessage(message, std::move(handler));
}

// The dialog works on its own copy of the lines, and the caller's list is replaced only on OK. The
// return value tells the caller whether that happened.
bool EditAnnouncements(QWidget* parent, std::vector<CString>& lines)
{
    CAnnouncementsDlg dialog(parent);
    dialog.m_vecChosen = lines;
    if (dialog.DoModal() != IDOK)
        return false;
    lines = dialog.m_vecChosen;
    return true;
}

}  // namespace

// Replaces the exporter for all editors. Passing an empty function brings back the built-in
// export, because RunWorkbookExport tests it on each run.
void CChristianLifeMinistryEditorDlg::SetWorkbookExport(std::function<void(CChristianLifeMinistryEditorDlg&)> exporter)
{
    g_workbookExport = std::move(exporter);
}

// Install the dialog before an editor runs AddSideDialogCommands: the duty command is added to the
// map only if the dialog is present at that moment.
void CChristianLifeMinistryEditorDlg::SetDutyAssignmentsDialog(
    std::function<CString(QWidget*, const COleDateTime&, const CString&)> dialog)
{
    g_dutyAssignmentsDialog = std::move(dialog);
}

// Returns an empty function when no dialog is installed, so the caller can test the result before
// offering the command. The returned function captures the editor and must not be called after the
// editor is gone. It stores the new rota name but leaves refreshing the preview to the caller.
std::function<void(QWidget*, const COleDateTime&)> CChristianLifeMinistryEditorDlg::DutyAssignmentsRunner()
{
    if (!g_dutyAssignmentsDialog)
        return {};
    return [this](QWidget* parent, const COleDateTime& meetingDate) {
        m_strDutyRotaName = g_dutyAssignmentsDialog(parent, meetingDate, m_strDutyRotaName);
    };
}

void CChristianLifeMinistryEditorDlg::OnDutyAssignments()
{
    if (!g_dutyAssignmentsDialog)
        return;
    // With no current week the dialog still opens, with a default date and an empty document name.
    COleDateTime meeting;
    CString document;
    if (m_pCurrentWeek) {
        meeting = GetWeekMeetingDate(m_pCurrentWeek->WeekDate);
        document = m_strDutyRotaName;
    }
    // Whatever the dialog's result, the page shows the duties as they are now.
    m_strDutyRotaName = g_dutyAssignmentsDialog(this, meeting, document);
    RefreshPreview();
}

// Connects the menu commands, form buttons and application messages to their handlers. The
// handlers capture this editor, so the map must not be used after it. The application's message
// numbers must already be registered, since they are read once here.
void CChristianLifeMinistryEditorDlg::AddSideDialogCommands(CMessageMap& map)
{
    // Both export commands run the same steps and differ only in m_bShowMailLog. The second one
    // clears the flag afterwards so that it does not carry over into a later export.
    map.OnCommand(ID_MWE_VALIDATE_EXPORT, [this] {
        m_bShowMailLog = false;
        ValidateAndExport();
    });
    map.OnCommand(ID_MWE_VALIDATE_EXPORT_LOG, [this] {
        m_bShowMailLog = true;
        ValidateAndExport();
        m_bShowMailLog = false;
    });
    map.OnCommand(ID_MWE_NOTES_IMAGES, [this] { OnNotesAndImages(); });
    map.OnCommand(IDC_MWE_TALK_NOTES, [this] {
        // The button beside the service talk's theme offers its notes and images.
        QMenu menu(this);
        // The action belongs to the local menu and is compared with what exec returns. Dismissing
        // the menu returns null, so the notes dialog opens only on a real choice.
        QAction* action = CreateCommandAction(CString(u"Notes and Images"), ID_MWE_NOTES_IMAGES, &menu);
        if (const auto picture = m_mapMenuBitmaps.find(ID_MWE_NOTES_IMAGES); picture != m_mapMenuBitmaps.end())
            action->setIcon(QIcon(QPixmap::fromImage(picture->second)));
        menu.addAction(action);
        if (QWidget* button = GetDlgItem(IDC_MWE_TALK_NOTES)) {
            if (menu.exec(button->mapToGlobal(QPoint(0, button->height()))) == action)
                OnNotesAndImages();
        }
    });
    map.OnCommand(ID_MWE_DATE_TIME_SETTINGS, [this] { OnDateTimeSettings(); });
    map.OnCommand(ID_MWE_WEEKEND_DATE, [this] { OnWeekendMeetingDate(); });
    map.OnCommand(ID_MWE_MEETING_TIMES, [this] { OnMeetingTimes(); });
    // A week of a special event keeps the weekend date the event gives it.
    map.OnUpdateCommandUI(ID_MWE_MEETING_TIMES, [this](CCmdUI* ui) { ui->Enable(m_schedule.GetCurrentWeek() != nullptr); });
    map.OnUpdateCommandUI(ID_MWE_WEEKEND_DATE, [this](CCmdUI* ui) {
        const CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
        ui->Enable(week != nullptr && !week->SpecialEvent);
    });
    map.OnCommand(ID_MWE_SUMMARY_BY_COUNT, [this] { OnQuickSummary(true); });
    map.OnCommand(ID_MWE_SUMMARY_BY_NAME, [this] { OnQuickSummary(false); });
    map.OnCommand(IDC_MWE_LIVING1_DEMOS, [this] { OnLivingDemonstrations(1); });
    map.OnCommand(IDC_MWE_LIVING2_DEMOS, [this] { OnLivingDemonstrations(2); });
    map.OnCommand(ID_MWE_DEMONSTRATIONS, [this] { OnDemonstrations(); });
    map.OnCommand(IDC_MWE_EDIT_DISCUSSIONS, [this] { OnDiscussionWithVideo(); });
    map.OnCommand(IDC_MWE_EDIT_STUDENTS, [this] { OnEditStudents(); });
    map.OnCommand(IDC_MWE_EDIT_MATERIAL, [this] { OnEditMaterial(); });
    map.OnCommand(ID_MWE_CUSTOMIZE_LISTS, [this] { OnCustomizeLists(); });
    map.OnCommand(ID_MWE_FIELD_MINISTRY_MANAGER, [this] { OnFieldMinistryManager(); });
    map.OnUpdateCommandUI(ID_MWE_FIELD_MINISTRY_MANAGER,
                          [this](CCmdUI* ui) { ui->Enable(m_schedule.GetCurrentWeek() != nullptr); });
    OnAppMessage(map, AppMessage(&CHalvornApp::UWM_UPDATE_LABELS), [this](WPARAM, LPARAM) {
        ApplyAudioVideoLabels();
        return LRESULT(0);
    });
    // Tested once, while the map is filled; a dialog installed later does not add the command to
    // this editor.
    if (g_dutyAssignmentsDialog)
        map.OnCommand(ID_MWE_DUTY_ASSIGNMENTS, [this] { OnDutyAssignments(); });

    OnAppMessage(map, AppMessage(&CHalvornApp::UWM_SELECT_MEETING_DATE), [this](WPARAM w, LPARAM) { return OnSelectMeetingDate(w); });
    // This message goes straight to the export. The question, the validation and the saving of the
    // form belong to ValidateAndExport and are not repeated here.
    OnAppMessage(map, AppMessage(&CHalvornApp::UWM_EXPORT_TO_XML), [this](WPARAM, LPARAM) {
        RunWorkbookExport();
        return LRESULT(0);
    });
    OnAppMessage(map, AppMessage(&CHalvornApp::UWM_UPDATE_STUDY_POINT), [this](WPARAM w, LPARAM l) { return OnUpdateStudyPoint(w, l); });
    OnAppMessage(map, AppMessage(&CHalvornApp::UWM_REBUILD_STUDENT_HISTORY), [this](WPARAM, LPARAM) {
        // A student was picked: the week record takes the form first, so the history sees the pick.
        UpdateData(TRUE);
        SaveWeekFromControls();
        RebuildStudentHistory();
        RefreshPreview();
        return LRESULT(0);
    });
    OnAppMessage(map, AppMessage(&CHalvornApp::UWM_GET_DATE), [this](WPARAM w, LPARAM l) { return OnGetDate(w, l); });

    // The chairman's notes edit their announcement lists through the announcements dialog.
    CChristianLifeMinistryChairmanNotesDlg::SetAnnouncementsEditor(&EditAnnouncements);
}

// Supplies the special edit for the three student ids and returns null for every other control,
// which tells the caller that nothing was created here.
QWidget* CChristianLifeMinistryEditorDlg::CreateSideDialogControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id != IDC_MWE_STUDENT0 && control.id != IDC_MWE_STUDENT1 && control.id != IDC_MWE_STUDENT2)
        return nullptr;
    // The Bible reading students are chosen through the student picker of their class.
    auto* edit = new CChristianLifeMinistryStudentEdit(parent);
    edit->m_nPickerType = 0;
    edit->m_nSlot = 0;
    // The edits point at the editor's own vector. RebuildStudentHistory refills that same vector,
    // so they see the new lines without being connected again.
    edit->m_pHistoryLines = &m_studentHistoryLines;
    // No week is known while the controls are being created; UpdateStudentEdits fills in the week
    // and the meeting date.
    edit->m_pWeek = nullptr;
    edit->EnableBrowseButton();
    return edit;
}

// The edits hold a plain pointer to the week and their own meeting date, and neither follows a
// change of week by itself. This must run whenever m_pCurrentWeek changes, or a picker would go on
// working with the previous week. Without a week the pointer is null and the date is a default
// one.
void CChristianLifeMinistryEditorDlg::UpdateStudentEdits()
{
    const COleDateTime meeting = m_pCurrentWeek ? GetWeekMeetingDate(m_pCurrentWeek->WeekDate) : COleDateTime();
    for (int id : {IDC_MWE_STUDENT0, IDC_MWE_STUDENT1, IDC_MWE_STUDENT2}) {
        if (auto* edit = GetDlgItemAs<CChristianLifeMinistryStudentEdit>(id)) {
            edit->m_dtMeeting = meeting;
            edit->m_pWeek = m_pCurrentWeek;
            edit->SetAssignedNames({});
        }
    }
}

// Combines the stored history with all weeks of the schedule. Weeks are read from their records,
// not from the form, so callers save the form first if its latest entries are to count.
void CChristianLifeMinistryEditorDlg::RebuildStudentHistory()
{
    std::vector<const CChristianLifeMinistryEntry*> weeks;
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
        weeks.push_back(m_schedule.GetWeek(n));
    m_studentHistory.Rebuild(m_mapHistory, weeks, m_schedule.GetCurrentWeek() != nullptr);
    // The vector holds plain pointers to lines owned by m_studentHistory. It has to be refilled
    // after each Rebuild, because the old pointers may refer to lines that no longer exist.
    m_studentHistoryLines.clear();
    for (const auto& line : m_studentHistory.Lines())
        m_studentHistoryLines.push_back(line.get());
}

void CChristianLifeMinistryEditorDlg::RefreshPreview()
{
    // The tab the user looks at, rebuilt and loaded again: the same address with the week's anchor
    // would only scroll the old page.
    if (m_pPreviewPane)
        m_pPreviewPane->UpdatePreviewEx(false);
}

// ---------------------------------------------------------------------------------------------------
// Validation and workbook export

void CChristianLifeMinistryEditorDlg::ValidateAndExport()
{
    // The validation and the export read the week records, so pending edits in the form are stored
    // before the question is asked.
    if (m_modified.IsAnyModified()) {
        UpdateData(TRUE);
        SaveWeekFromControls();
    }
    const int answer =
        AfxMessageBox(LoadText(STRING_PERFORM_VALIDATION).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return;
    // Cancel has already ended the command. No skips the validation and exports at once; Yes
    // exports only if ValidateAllWeeks returns false.
    if (answer == IDYES && ValidateAllWeeks())
        return;
    RunWorkbookExport();
}

// The result is inverted: true means the export must not go on. When RunValidation returns true
// this returns false, and ValidateAndExport continues to RunWorkbookExport.
bool CChristianLifeMinistryEditorDlg::ValidateAllWeeks()
{
    // Each week travels with its position in the schedule's list, the same numbering that
    // OnSelectMeetingDate accepts.
    std::vector<std::pair<int, CChristianLifeMinistryEntry*>> weeks;
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
        weeks.emplace_back(n, m_schedule.GetWeek(n));
    return !CChristianLifeMinistryValidationDlg::RunValidation(m_pValidation, this, weeks);
}

// The single way to the workbook export, for the menu commands as well as the application's export
// message, so an installed exporter takes effect for both.
void CChristianLifeMinistryEditorDlg::RunWorkbookExport()
{
    if (g_workbookExport)
        g_workbookExport(*this);
    else
        ExportScheduleToWorkbookXml();
}

// Moves the editor to the week at the given list position. The value is unsigned, so a sender's -1
// arrives as a huge number; it is checked against the range of int before the cast and then
// against the week count.
LRESULT CChristianLifeMinistryEditorDlg::OnSelectMeetingDate(WPARAM index)
{
    // A finding of a week that is no longer in the list shows nothing.
    if (index > static_cast<WPARAM>(std::numeric_limits<int>::max()) || static_cast<int>(index) >= m_schedule.GetWeekCount())
        return 0;
    if (static_cast<int>(index) == m_schedule.m_nCurrentWeek)
        return 0;
    // The form still holds the week being left, so it is stored before the index moves. Storing it
    // afterwards would risk writing the old form into the new week.
    if (m_schedule.m_nCurrentWeek != -1) {
        UpdateData(TRUE);
        SaveWeekFromControls();
    }
    m_schedule.m_nCurrentWeek = static_cast<int>(index);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_MWE_WEEK_LIST)) {
        // Setting the combo would otherwise send its change signal and start a second change of
        // week while this one is still under way.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(m_schedule.m_nCurrentWeek);
    }
    LoadWeekToControls();
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// Form requests of the student edits and the list fillers

LRESULT CChristianLifeMinistryEditorDlg::OnUpdateStudyPoint(WPARAM edit, LPARAM studyPoint)
{
    const std::pair<int, int> pairs[] = {{IDC_MWE_STUDENT0, 0}, {IDC_MWE_STUDENT1, 1}, {IDC_MWE_STUDENT2, 2}};
    // The whole form is read before one study point is replaced. Without this the
    // UpdateData(FALSE) below would put older values over what the user has just typed.
    UpdateData(TRUE);
    for (const auto& [id, c] : pairs) {
        // The sender is recognised by its widget pointer. The test for 0 keeps a control that does
        // not exist, whose pointer is also null, from matching an empty sender.
        if (reinterpret_cast<WPARAM>(GetDlgItem(id)) == edit && edit != 0) {
            // gsl::narrow throws if the value does not fit an int, so an oversized number is never
            // cut down silently.
            m_form.StudyPoints[c] = gsl::narrow<int>(studyPoint);
            break;
        }
    }
    UpdateData(FALSE);
    return 0;
}

// The second parameter carries the address of the caller's date, which must stay valid until the
// call returns. Selector 0 gives the schedule's start, 1 its end and 2 the current week's meeting
// date. Another selector, or 2 without a current week, leaves the current time in place.
LRESULT CChristianLifeMinistryEditorDlg::OnGetDate(WPARAM which, LPARAM date)
{
    auto* out = reinterpret_cast<COleDateTime*>(date);
    if (!out)
        return 0;
    *out = COleDateTime::GetCurrentTime();
    if (which == 0)
        *out = m_schedule.m_dateStart;
    else if (which == 1)
        *out = m_schedule.m_dateEnd;
    else if (which == 2 && m_schedule.GetCurrentWeek())
        *out = GetWeekMeetingDate(m_schedule.GetCurrentWeek()->WeekDate);
    return 0;
}

void CChristianLifeMinistryEditorDlg::FillCustomisedCombos(bool keepText)
{
    // The dialog object is never shown here; it serves only as the source of the customised lists,
    // which are chosen by the schedule's group language.
    CSMCustomizeDlg lists(this);
    const int language = m_schedule.m_nGroupLanguage;
    const auto combo = [this](int id) { return GetDlgItemAs<QComboBox>(id); };
    lists.FillNotesCombo(language, combo(IDC_MWE_NOTE), keepText, this);
    for (int id : {IDC_MWE_LIVING1_METHOD, IDC_MWE_LIVING2_METHOD, IDC_MWE_LIVING3_METHOD, IDC_MWE_TALK_METHOD})
        lists.FillMethodsCombo(language, combo(id), keepText);
    for (int id : {IDC_MWE_LIVING1_THEME, IDC_MWE_LIVING2_THEME, IDC_MWE_LIVING3_THEME})
        lists.FillThemesCombo(language, combo(id), keepText, this);
}

void CChristianLifeMinistryEditorDlg::OnCustomizeLists()
{
    CSMCustomizeDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    // The earlier value is put back instead of a plain false, so a call made during a load does
    // not end the loading state too soon.
    const bool loading = m_bLoading;
    m_bLoading = true;  // refilling keeps the texts; it is no edit of the week
    FillCustomisedCombos(true);
    m_bLoading = loading;
}

// ---------------------------------------------------------------------------------------------------
// Dialogs that edit the current week

void CChristianLifeMinistryEditorDlg::OnLivingDemonstrations(int living)
{
    // Any number other than 2 selects the first part. The choice stays in the member, so the menu
    // command OnDemonstrations, which sets none, works on the part last opened through a button.
    m_nDemoTarget = living == 2 ? 2 : 1;
    RunDemonstrations(true);
}

// Collects the participants' history up to the current week, lets the dialog edit a copy of the
// chosen demonstrations and writes it back only when the user confirms a change. The history comes
// from two sources: the stored records and the weeks of the open schedule.
void CChristianLifeMinistryEditorDlg::RunDemonstrations(bool withMeetingDate)
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    CDemoInfo& target = m_nDemoTarget == 2 ? week->Living2Demos : week->Living1Demos;
    CDemonstrationsDlg dialog(this);
    for (const auto& [key, record] : m_mapHistory) {
        // Records later than this week are left out. The SameDate test keeps a record of the same
        // moment whose stored value is larger by a rounding error, for example by 0.2 seconds.
        if (!record || (record->Date > week->WeekDate && !SameDate(record->Date, week->WeekDate)))
            continue;
        for (INT_PTR i = 0; i < record->DemoParticipantNames.GetSize(); ++i)
            dialog.AddHistoryEntry(record->Date, record->DemoParticipantNames.GetAt(i),
                                   At(record->DemoParticipantTypes, i));
    }
    // The current week is included, and the second condition ends the loop at the end of the list
    // whatever the index says.
    for (int n = 0; n <= m_schedule.m_nCurrentWeek && n < m_schedule.GetWeekCount(); ++n) {
        const CChristianLifeMinistryEntry* each = m_schedule.GetWeek(n);
        if (!each)
            continue;
        std::vector<const CDemoInfo*> sets;
        // An index of 0 contributes nothing, 1 only the first part's demonstrations and 2 those of
        // both parts. Sets not in use may still hold names, which must not enter the history.
        if (each->LivingItemCountIndex >= 1)
            sets.push_back(&each->Living1Demos);
        if (each->LivingItemCountIndex == 2)
            sets.push_back(&each->Living2Demos);
        for (const CDemoInfo* demos : sets) {
            // The stored count is limited to the slots that exist, so a larger number in a record
            // cannot lead past the last item.
            for (int item = 0; item < std::min<int>(demos->Count, CDemoInfo::ItemCount); ++item) {
                const CDemoItem* demo = demos->GetItem(item);
                if (!demo)
                    continue;
                // At least one participant is read even if the count is 0, and never more than
                // there are slots. A missing name or type becomes an empty string through At.
                const int participants = std::clamp<int>(demo->ParticipantCount, 1, CDemoInfo::ParticipantSlots);
                for (int p = 0; p < participants; ++p)
                    dialog.AddHistoryEntry(each->WeekDate, At(demo->ParticipantNames, p), At(demo->ParticipantTypes, p));
            }
        }
    }
    dialog.m_DemoInfo = target;
    if (withMeetingDate)
        dialog.m_dtMeeting = GetWeekMeetingDate(week->WeekDate);
    dialog.m_pHistoryRecords = &m_mapHistory;
    if (dialog.DoModal() != IDOK || !dialog.m_bChanged)
        return;
    // The target is a reference into the week record, so this assignment is what stores the
    // result.
    target = dialog.m_DemoInfo;
    SetModified(true);
}

void CChristianLifeMinistryEditorDlg::OnDemonstrations()
{
    RunDemonstrations(false);
}

void CChristianLifeMinistryEditorDlg::OnDiscussionWithVideo()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    // The dialog edits the week record itself: it takes the form first.
    UpdateData(TRUE);
    SaveWeekFromControls();
    CChristianLifeMinistryDiscussionsDlg dialog(this);
    dialog.SetWeek(week);
    for (const auto& [key, record] : m_mapHistory) {
        if (!record)
            continue;
        // The six names are two rows of three classes: positions 0 and 3 belong to class 0, 1 and
        // 4 to class 1, and 2 and 5 to class 2.
        for (int n = 0; n < 6; ++n)
            dialog.AddHistoryEntry(record->TeachingNames[n], n % 3, record->Date);
    }
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n) {
        const CChristianLifeMinistryEntry* each = m_schedule.GetWeek(n);
        if (!each)
            continue;
        // Adds the names of one discussion, class by class. The main class always counts when the
        // discussion is included. AuxClass1 alone adds the second name, while AuxClass2 adds both
        // the second and the third.
        const auto add = [&](bool included, const CStringArray& names) {
            if (!included)
                return;
            dialog.AddHistoryEntry(At(names, 0), 0, each->WeekDate);
            if (each->AuxClass1 || each->AuxClass2)
                dialog.AddHistoryEntry(At(names, 1), 1, each->WeekDate);
            if (each->AuxClass2)
                dialog.AddHistoryEntry(At(names, 2), 2, each->WeekDate);
        };
        add(each->TeachingIncluded, each->TeachingNames);
        add(each->Teaching2Included, each->Teaching2Names);
    }
    // Then what the tools library knows beyond the schedule's last week.
    const CChristianLifeMinistryEntry* last = m_schedule.GetWeek(m_schedule.GetWeekCount() - 1);
    CHalvornApp* app = AfxGetHalvornApp();
    if (last && app && app->m_pToolsLibrary) {
        std::vector<ToolsLib::MidweekHistoryItemPtr> items;
        try {
            ToolsGetMidweekHistory(app->m_pToolsLibrary, last->WeekDate, GetAssignHistoryPath(), items);
        } catch (const _com_error&) {
            // The editor's own history load has named the unreadable file; the schedule's weeks remain.
            items.clear();
        }
        for (const ToolsLib::MidweekHistoryItemPtr& item : items) {
            // The schedule's own weeks have been added above. Taking only later dates from the
            // library keeps them from appearing twice.
            if (item && item->GetDate() > last->WeekDate)
                dialog.AddHistoryEntry(item->GetName(), item->GetClass(), item->GetDate());
        }
    }
    CAssignHistoryDlg* pane = GetAssignmentHistoryPane();
    // The index is updated before it is handed to the pane, so the history shown beside the dialog
    // includes the form entries saved above.
    BringAssignmentIndexUpToDate();
    if (pane)
        dialog.SetHistoryPane(pane, GetAssignmentIndex());
    // Taken after the form was stored and before the dialog opens, so a difference afterwards
    // comes from the dialog and not from earlier typing.
    const QByteArray before = WeekFingerprint(*week);
    const INT_PTR result = dialog.DoModal();
    if (pane) {
        // The pane lets go of the dialog's name boxes before they are gone.
        pane->PopulateHistory(0, NameHistoryIndex(), nullptr, nullptr, true);
        pane->EnableControls(false);
    }
    // OK with the names as they were changes nothing.
    if (result != IDOK || WeekFingerprint(*week) == before)
        return;
    // The form still shows the values from before the dialog. Without reloading it, the next
    // SaveWeekFromControls would write them over the new ones.
    LoadWeekToControls();
    SetModified(true);
    RefreshPreview();
}

void CChristianLifeMinistryEditorDlg::OnEditStudents()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    UpdateData(TRUE);
    SaveWeekFromControls();
    // Runs after the form is stored, so the history lines given to the dialog already contain the
    // students just entered.
    RebuildStudentHistory();
    CChristianLifeMinistryStudentsDlg dialog(this, GetWeekMeetingDate(week->WeekDate));
    dialog.m_pWeek = week;
    dialog.m_pHistoryLines = &m_studentHistoryLines;
    // The dialog works on the week record directly. Comparing fingerprints shows whether OK really
    // changed something, and an unchanged week is not marked as modified.
    const QByteArray before = WeekFingerprint(*week);
    if (dialog.DoModal() != IDOK || WeekFingerprint(*week) == before)
        return;
    LoadWeekToControls();
    SetModified(true);
    RefreshPreview();
}

void CChristianLifeMinistryEditorDlg::OnEditMaterial()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    UpdateData(TRUE);
    SaveWeekFromControls();
    CChristianLifeMinistryStudentMaterialDlg dialog(this);
    dialog.m_pWeek = week;
    const QByteArray before = WeekFingerprint(*week);
    if (dialog.DoModal() != IDOK || WeekFingerprint(*week) == before)
        return;
    // From 2019 the lessons are the study points of every class.
    if (week->WeekDate >= COleDateTime(2019, 1, 7, 0, 0, 0))
        week->ApplyLessonsToStudyPoints();
    // Reloading comes after the lessons have been applied, so the form shows the resulting study
    // points. The date limit includes its first day: a week dated 7 January 2019 is converted, one
    // dated 31 December 2018 is not.
    LoadWeekToControls();
    SetModified(true);
}

void CChristianLifeMinistryEditorDlg::OnNotesAndImages()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    CSpeakerNotesImagesDlg dialog(this, week->SpeakerNotes, week->SpeakerNotesImages);
    if (dialog.DoModal() != IDOK)
        return;
    // Both texts are compared with the record, so confirming without an edit does not mark the
    // schedule as modified.
    if (dialog.m_strNotes == week->SpeakerNotes && dialog.m_strImagesHtml == week->SpeakerNotesImages)
        return;
    week->SpeakerNotes = dialog.m_strNotes;
    week->SpeakerNotesImages = dialog.m_strImagesHtml;
    SetModified(true);
}

void CChristianLifeMinistryEditorDlg::ApplyAudioVideoLabels()
{
    // Labels are loaded afresh on each call, because the message that leads here reports that the
    // stored ones changed. An empty label leaves the present caption standing, and a label control
    // the form does not have is passed over.
    CChristianLifeMinistryLabels labels;
    labels.LoadLabels();
    const std::pair<int, CString> captions[] = {{IDC_MWE_HOST_LABEL, labels.GetHostLabelAsStored()},
                                                {IDC_MWE_COHOST_LABEL, labels.GetCoHostLabelAsStored()},
                                                {IDC_MWE_ZOOM_ATTENDANT_LABEL, labels.GetZoomAttendantLabelAsStored()}};
    for (const auto& [id, caption] : captions) {
        if (!caption.IsEmpty() && GetDlgItem(id))
            SetDlgItemText(id, caption);
    }
}

void CChristianLifeMinistryEditorDlg::OnFieldMinistryManager()
{
    if (!m_schedule.GetCurrentWeek())
        return;
    // The result is written to m_form and stored from there at the end. Reading the controls now
    // keeps that later save from putting older form values into the week.
    UpdateData(TRUE);
    CFieldMinistryManagerDlg dialog(this);
    dialog.m_bWeekMode = true;
    // Without arrangements of its own the dialog shows the defaults; what it shows first is kept so
    // that OK without a change leaves the week alone.
    FieldMinistryArrangements shown;
    if (m_form.MinistryMeetingsIncluded) {
        shown = ToDialogArrangements(m_form.MinistryMeetings);
    } else if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_pToolsLibrary) {
        try {
            LoadFieldMinistryArrangements(ToolsInstance(app->m_pToolsLibrary), shown);
        } catch (const _com_error&) {
            // The dialog loads them again and reports the error.
            shown.clear();
        }
    }
    dialog.m_arrangements = shown;
    if (dialog.DoModal() != IDOK)
        return;
    // Both sides are reduced to the week's form first. If nothing was shown and the dialog returns
    // a day with one blank page, both become empty and the week stays as it is. Saving as default
    // skips this test, since it may change the week's own setting even with the same meetings.
    if (!dialog.m_bSaveAsDefault && ToWeekArrangements(dialog.m_arrangements) == ToWeekArrangements(shown))
        return;
    SetModified(true);
    if (dialog.m_bSaveAsDefault) {
        // A week whose arrangements became the defaults gives up its own copy. With the flag off,
        // the next opening of the dialog loads the defaults again.
        m_form.MinistryMeetingsIncluded = false;
        m_form.MinistryMeetings.clear();
    } else {
        m_form.MinistryMeetingsIncluded = true;
        m_form.MinistryMeetings = ToWeekArrangements(dialog.m_arrangements);
    }
    SaveWeekFromControls();
    if (m_pPreviewPane)
        m_pPreviewPane->UpdatePreviewEx(false);
}

void CChristianLifeMinistryEditorDlg::OnMeetingTimes()
{
    UpdateData(TRUE);
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    // The record takes the form first, because the dialog's midweek time is read from the record
    // and not from the controls.
    SaveWeekFromControls();
    CEditMeetingTimesDialog dialog(this);
    dialog.m_dtMidweekTime = week->MidweekMeetingTime;
    dialog.m_dtWeekendTime = week->PublicTalkInfo.MeetingTime;
    if (dialog.DoModal() != IDOK)
        return;
    // OK with the times as shown changes nothing (and does not pin the weekend time).
    const auto sameTime = [](const COleDateTime& a, const COleDateTime& b) {
        // Times are compared to the minute: 19:00:00 and 19:00:30 count as equal. The status is
        // compared too, so setting or clearing a time is still a change.
        return a.GetStatus() == b.GetStatus() && a.Format(u"%H:%M") == b.Format(u"%H:%M");
    };
    if (sameTime(dialog.m_dtMidweekTime, week->MidweekMeetingTime) &&
        sameTime(dialog.m_dtWeekendTime, week->PublicTalkInfo.MeetingTime))
        return;
    // The midweek time is kept in three places: the schedule, the form and the week record. They
    // are set together so that a later save of the form does not bring the old time back.
    m_schedule.m_dateMeetingTime = dialog.m_dtMidweekTime;
    m_form.StartTime = dialog.m_dtMidweekTime;
    week->MidweekMeetingTime = dialog.m_dtMidweekTime;
    // The weekend record's time is the one the reports and calendars use.
    week->PublicTalkInfo.MeetingTime = dialog.m_dtWeekendTime;
    week->PublicTalkInfo.OverrideTime = true;
    week->WeekendMeetingTime = dialog.m_dtWeekendTime;
    const bool loading = m_bLoading;
    // Writing the new time into the controls must not be taken for typing by the user. The change
    // is marked explicitly by SetModified afterwards.
    m_bLoading = true;
    UpdateData(FALSE);
    m_bLoading = loading;
    SetModified(true);
}

void CChristianLifeMinistryEditorDlg::OnWeekendMeetingDate()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    CEditMeetingDaysDialog dialog(this);
    dialog.m_dtDate = week->PublicTalkInfo.MeetingDate;
    if (dialog.DoModal() != IDOK)
        return;
    // This is a reference to the week's own date, so the comparison has to come before the
    // assignment below. Only the calendar day and the status count; a different time of day is no
    // change.
    const COleDateTime& shown = week->PublicTalkInfo.MeetingDate;
    if (dialog.m_dtDate.GetStatus() == shown.GetStatus() &&
        dialog.m_dtDate.Format(u"%Y-%m-%d") == shown.Format(u"%Y-%m-%d"))
        return;
    week->PublicTalkInfo.MeetingDate = dialog.m_dtDate;
    SetModified(true);
}

// ---------------------------------------------------------------------------------------------------
// Tools

void CChristianLifeMinistryEditorDlg::OnDateTimeSettings()
{
    CChristianLifeMinistryDateTimeSettingsDlg dialog(this);
    dialog.DoModal();
    // The settings may have changed with any result: the page shows them.
    if (m_pPreviewPane)
        m_pPreviewPane->UpdatePreviewEx(false);
}

void CChristianLifeMinistryEditorDlg::OnQuickSummary(bool byTotalCount)
{
    // The title is the text of the sub-menu that holds the two commands.
    CString title(u"Quick Summary of Assignments");
    // Searches the menu bar for the action with the known command and takes the title of the menu
    // that owns it, without the ampersand that marks the access key: "&Summary" becomes "Summary".
    // If nothing is found, the built-in title remains.
    if (QMenuBar* bar = GetMenu()) {
        for (QAction* action : bar->findChildren<QAction*>()) {
            if (GetCommandId(action) != ID_MWE_SUMMARY_BY_COUNT)
                continue;
            if (auto* menu = qobject_cast<QMenu*>(action->parent()); menu && !menu->title().isEmpty())
                title = CString(menu->title().remove(QLatin1Char('&')));
            break;
        }
    }
    if (!m_pPreviewPane)
        return;
    // The result is one flag per week, and an empty vector ends the command before anything is
    // stored or built.
    const std::vector<bool> chosen = m_pPreviewPane->ChooseWeeksToInclude(title, nullptr, false);
    if (chosen.empty())
        return;
    // The summary reads the week records, so pending edits are stored before the weeks are
    // collected.
    if (m_modified.IsAnyModified()) {
        UpdateData(TRUE);
        SaveWeekFromControls();
    }
    // All weeks go in, in list order, together with the flags; leaving out the unchosen ones here
    // would shift the weeks against their flags.
    std::vector<const CChristianLifeMinistryEntry*> weeks;
    for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
        weeks.push_back(m_schedule.GetWeek(n));
    std::vector<CString> lines;
    if (!BuildQuickSummary(weeks, chosen, lines, byTotalCount))
        return;
    CQuickSummaryAssignments dialog(this);
    for (const CString& line : lines)
        dialog.m_aryLines.Add(line);
    dialog.DoModal();
}
