#pragma once
// The report side of the midweek editor: puts the preview pane beside the editor's form and gives
// the editor's menu, keys and form buttons the report commands (print, export, zoom, page breaks,
// labels, chairman's notes, week lock, review question, slips, personal copies, calendar update).
#include "midweek/reports/core/CalendarExportDocument.h"

#include <functional>
#include <vector>

class CChristianLifeMinistryEditorDlg;
class QWidget;
class CMidweekPreviewPane;
struct MidweekReportWeek;

// The editor's weeks as the reports see them: caption, record and meeting date.
std::vector<MidweekReportWeek> GetEditorReportWeeks(CChristianLifeMinistryEditorDlg& editor);

// Call once the editor's controls exist and before the first week is shown. The pane lives as long
// as the editor.
CMidweekPreviewPane* AttachMidweekReports(CChristianLifeMinistryEditorDlg& editor, bool withBrowser = true);

// --- Commands the editor's menu calls (the editor wires the ids it owns) ------------------------------
// Calendar update (35003 Google = kind 0, 35072 Outlook = kind 1): choose weeks, one export per run
// of consecutive weeks, only the last one tells the user. AttachMidweekReports registers both
// commands and the editor's save-time update.
void UpdateMidweekCalendar(CChristianLifeMinistryEditorDlg& editor, int kind);
// The save-time update the editor is given (SetCalendarUpdate): every week of the list, or the
// weeks the user chooses.
void UpdateMidweekCalendarAfterSave(CChristianLifeMinistryEditorDlg& editor, int kind, bool allWeeks);
// One run: the exchange document, the companion program, the messages and the progress.
void BuildMidweekCalendarXml(CChristianLifeMinistryEditorDlg& editor, bool outlook, const CalendarWeekRange& range,
                             bool silent);
// The "Calendar to use" tool tip of the editor's status bar (after its set-up and after the
// calendar options).
void UpdateMidweekCalendarStatusText(CChristianLifeMinistryEditorDlg& editor);

// The week chooser of the calendar update (the calendar settings' dialog or tests install theirs):
// true with one flag per caption when the user confirmed.
using CalendarWeeksChooser = std::function<bool(QWidget* parent, int kind, const std::vector<CString>& captions,
                                                int currentWeek, std::vector<bool>& flags)>;
void SetCalendarWeeksChooser(CalendarWeeksChooser chooser);
