// The midweek editor's calendar update, which lives outside the preview.
#include "midweek/editor/MidweekEditorReports.h"

#include "midweek/dialogs/ChristianLifeMinistryWeeksToPrint.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/reports/core/MidweekCalendarDriver.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "ui/PersistentWaitCursor.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

constexpr UINT IDS_OUTLOOK_UPDATED = 482;
constexpr UINT IDS_GOOGLE_UPDATED = 957;
constexpr UINT IDS_SYNC_OUTLOOK = 516;
constexpr UINT IDS_SYNC_GOOGLE = 857;

// The function-local static is built at the first call, so installing a chooser doesn't depend on
// the start-up order of other globals. The reference lets SetCalendarWeeksChooser replace the one
// object that ChooseCalendarWeeks later tests and calls.
CalendarWeeksChooser& Chooser()
{
    static CalendarWeeksChooser chooser;
    return chooser;
}

// False means the choice was cancelled, and the selection is then empty. On true it holds the
// flags of the chooser or the list dialog, offered in the order of GetEditorReportWeeks, because
// the ranges made from them index that same list.
bool ChooseCalendarWeeks(CChristianLifeMinistryEditorDlg& editor, int kind, std::vector<bool>& selection)
{
    selection.clear();
    std::vector<CString> captions;
    std::vector<int> months;
    for (const MidweekReportWeek& week : GetEditorReportWeeks(editor)) {
        captions.push_back(week.caption.Left(260));
        // A week without a record or with an invalid date gets month -1 rather than being skipped,
        // so captions and months stay the same length and index.
        months.push_back(week.week && week.week->WeekDate.GetStatus() == COleDateTime::valid ? week.week->WeekDate.GetMonth()
                                                                                               : -1);
    }
    const int current = editor.GetSchedule().m_nCurrentWeek;
    std::vector<bool> flags;
    if (Chooser()) {
        if (!Chooser()(&editor, kind, captions, current, flags))
            return false;
    } else {
        // Until the calendar settings bring their own chooser: the week check list, every week ticked.
        CChristianLifeMinistryWeeksToPrint dialog(&editor);
        dialog.m_aryWeeks = captions;
        dialog.m_aryMonths = months;
        dialog.m_strTitle = LoadText(kind == 1 ? IDS_SYNC_OUTLOOK : IDS_SYNC_GOOGLE);
        dialog.m_nCurrentPosition = current;
        if (dialog.DoModal() != IDOK)
            return false;
        flags = dialog.m_aryIncludeFlags;
    }
    selection = flags;
    return true;
}

void ShowProgress(CChristianLifeMinistryEditorDlg& editor, int percent)
{
    if (editor.m_pPreviewPane && editor.m_pPreviewPane->m_statusBar.showProgress)
        editor.m_pPreviewPane->m_statusBar.showProgress(percent);
}

}  // namespace

// One entry per schedule item, even when it has no record, so an index here is also the schedule
// index. The record pointer is borrowed from the item, which keeps ownership, so don't hold the
// list across changes to the schedule.
std::vector<MidweekReportWeek> GetEditorReportWeeks(CChristianLifeMinistryEditorDlg& editor)
{
    std::vector<MidweekReportWeek> weeks;
    const CMidweekSchedule& schedule = editor.GetSchedule();
    for (int i = 0; i < schedule.GetWeekCount(); ++i) {
        const ScheduleWeekItem* item = schedule.GetItem(i);
        MidweekReportWeek week;
        week.caption = item->Caption;
        week.week = item->Record.get();
        if (week.week)
            week.meetingDate = editor.GetWeekMeetingDate(week.week->WeekDate);
        weeks.push_back(week);
    }
    return weeks;
}

// Passing an empty chooser brings back the week list dialog.
void SetCalendarWeeksChooser(CalendarWeeksChooser chooser)
{
    Chooser() = std::move(chooser);
}

// The silent flag suppresses the success message and nothing else: progress and menu marks are
// updated in both cases.
void BuildMidweekCalendarXml(CChristianLifeMinistryEditorDlg& editor, bool outlook, const CalendarWeekRange& range,
                             bool silent)
{
    const CPersistentWaitCursor wait;
    CalendarExportRequest request;
    request.outlook = outlook;
    request.groupLanguage = editor.GetSchedule().m_nGroupLanguage;
    request.weeks = GetEditorReportWeeks(editor);
    request.range = range;
    request.referencedScheduleOpen = editor.m_bReferenceMode;
    const int count = static_cast<int>(request.weeks.size());
    // Both ends are clamped to the list: with 5 weeks, a range of 2 to 9 steps through 2, 3 and 4.
    // The request keeps the range as it was given.
    for (int i = std::max(range.first, 0); i <= range.last && i < count; ++i)
        ShowProgress(editor, CalendarProgressPercent(count, i));
    const MidweekCalendarResult result = SendMidweekCalendar(request, &editor);
    if (result == MidweekCalendarResult::Sent) {
        ShowProgress(editor, 100);
        if (!silent)
            AfxMessageBox(LoadText(outlook ? IDS_OUTLOOK_UPDATED : IDS_GOOGLE_UPDATED).ToQString(), MB_ICONINFORMATION);
    }
    ShowProgress(editor, -1);
    editor.UpdateMenuCheckStates(false);
}

void UpdateMidweekCalendar(CChristianLifeMinistryEditorDlg& editor, int kind)
{
    std::vector<bool> selection;
    if (!ChooseCalendarWeeks(editor, kind, selection))
        return;
    std::vector<CalendarWeekRange> runs;
    // With three runs the silent flag is true, true, false, so success is announced once, after
    // the last run, and there are two pauses.
    const int n = GetSelectedWeekRanges(selection, runs);
    for (int k = 0; k < n; ++k) {
        BuildMidweekCalendarXml(editor, kind == 1, runs[static_cast<std::size_t>(k)], k + 1 < n);
        // A second between runs, as the calendar update always waited; the window keeps
        // answering meanwhile.
        if (k + 1 < n) {
            // Clicks and keys are held back during this nested loop, so the user can't edit the
            // schedule or start another update between two runs.
            QEventLoop pause;
            QTimer::singleShot(1000, &pause, &QEventLoop::quit);
            pause.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

// With all weeks wanted, no chooser is shown and one run covers the schedule: 5 weeks give 0 to 4.
// An empty schedule gives 0 to -1, for which the progress loop makes no step.
void UpdateMidweekCalendarAfterSave(CChristianLifeMinistryEditorDlg& editor, int kind, bool allWeeks)
{
    if (!allWeeks) {
        UpdateMidweekCalendar(editor, kind);
        return;
    }
    const int count = editor.GetSchedule().GetWeekCount();
    BuildMidweekCalendarXml(editor, kind == 1, CalendarWeekRange{0, count - 1}, false);
}

void UpdateMidweekCalendarStatusText(CChristianLifeMinistryEditorDlg& editor)
{
    if (editor.m_pPreviewPane && editor.m_pPreviewPane->m_statusBar.setCalendarTip)
        editor.m_pPreviewPane->m_statusBar.setCalendarTip(GetMidweekCalendarStatusText());
}
