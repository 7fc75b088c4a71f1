// The midweek editor's Import command: the history import dialog, then the import of its source
// into the ticked weeks. Only an import that changed a week marks the schedule modified.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/import/ChristianLifeMinistryImportDlg.h"
#include "midweek/import/core/CsvImports.h"
#include "midweek/import/core/HistoryImport.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "platform/kit/CsvReader.h"
#include "services/DataFolders.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "ui/FileDialogs.h"
#include "ui/LogDlg.h"
#include "ui/MessageBoxes.h"

#include <QFileInfo>

#include <tinyxml2.h>

namespace editor_import {

constexpr UINT ID_MWE_IMPORT = 35417;
constexpr UINT IDS_IMPORT_DONE = 6393;
constexpr UINT IDS_IMPORT_NOTHING = 46780;
constexpr UINT IDS_ASSIGNMENT_LIST_FILTER = 6583;

// These hooks are shared by the whole program rather than by one editor window. Each starts empty,
// and OnImport tests it before use: an empty hook means the real dialog, file prompt or log
// window, so setting an empty function brings the real one back.
std::function<INT_PTR(CChristianLifeMinistryImportDlg&)> g_runImportDialog;
std::function<int(QWidget*, CString&)> g_promptCsv;
std::function<void(const CString&)> g_showLog;

}  // namespace editor_import

using namespace editor_import;

void CChristianLifeMinistryEditorDlg::SetImportDialogRunner(std::function<INT_PTR(CChristianLifeMinistryImportDlg&)> runner)
{
    g_runImportDialog = std::move(runner);
}

void CChristianLifeMinistryEditorDlg::SetImportCsvPrompt(std::function<int(QWidget*, CString&)> prompt)
{
    g_promptCsv = std::move(prompt);
}

void CChristianLifeMinistryEditorDlg::SetImportLogViewer(std::function<void(const CString&)> viewer)
{
    g_showLog = std::move(viewer);
}

// The handler captures this editor, so the map must not run the command after the editor is gone.
void CChristianLifeMinistryEditorDlg::AddImportCommands(CMessageMap& map)
{
    map.OnCommand(ID_MWE_IMPORT, [this] { OnImport(); });
}

// Collects the choices, runs the one import that matches the source, then reports. Inside the
// switch, break leads to the shared ending (mark, refresh, log, message), while return leaves at
// once and is used only where no week has been touched.
void CChristianLifeMinistryEditorDlg::OnImport()
{
    // Edits still in the controls go into the schedule first. The import then works on current
    // data, and reloading the controls afterwards does not throw typed text away.
    UpdateData(TRUE);
    SaveWeekFromControls();

    CChristianLifeMinistryImportDlg dialog(this);
    ImportWeekList weeks;
    // The labels, months and week pointers get one entry per schedule index, even when a week is
    // null. Skipping an entry would shift the ticks and the changed indexes of the report onto
    // other weeks.
    for (int i = 0; i < m_schedule.GetWeekCount(); ++i) {
        const ScheduleWeekItem* item = m_schedule.GetItem(i);
        CChristianLifeMinistryEntry* week = m_schedule.GetWeek(i);
        dialog.m_arrWeekLabels.push_back(item ? item->Caption : CString());
        const COleDateTime monday = week ? GetMondayOfWeek(week->WeekDate) : COleDateTime();
        dialog.m_arrWeekMonths.push_back(week && IsValidDate(monday) ? monday.GetMonth() : -1);
        weeks.weeks.push_back(week);
    }
    const INT_PTR answer = g_runImportDialog ? g_runImportDialog(dialog) : dialog.DoModal();
    if (answer != IDOK)
        return;
    weeks.ticks = dialog.m_arrWeekChecked;

    ImportServices services = DefaultImportServices();
    // The duty CSV import matches midweek rows by this exact day, so the editor supplies its own
    // meeting date in place of the default.
    services.midweekMeetingDate = [this](const COleDateTime& weekDate) { return GetWeekMeetingDate(weekDate); };
    const CChristianLifeMinistryEntry* first = m_schedule.GetWeek(0);
    // One song limit serves the whole run, taken from the first week, or from the schedule's first
    // date when it has no weeks.
    services.songCount = GetSongCount(UseNewSongBook(first ? GetMondayOfWeek(first->WeekDate) : m_schedule.m_dateFirstWeek),
                                      m_schedule.m_nGroupLanguage);

    ImportReport report;
    switch (dialog.m_nImportMode) {
    case kImportCsv:
    case kImportCsvDuties: {
        CCsvTable table;
        // A failed load breaks instead of returning because its message is only in the report, and
        // the log shown further down is where the user sees it.
        if (!LoadImportCsv(dialog.m_strCsvFile, table, report))
            break;
        if (dialog.m_nImportMode == kImportCsv)
            ImportMappedCsv(table, dialog.m_jsonFieldMapping, weeks, services, report);
        else
            ImportDutyCsv(table, dialog.m_jsonFieldMapping, weeks, services, report);
        break;
    }
    case kImportCsvMidweek: {
        CString path;
        // This source asks for its file only after the dialog has closed; m_strCsvFile plays no
        // part here.
        const int chosen = g_promptCsv ? g_promptCsv(this, path)
                                       : PromptForFileName(this, true, 0, IDS_ASSIGNMENT_LIST_FILTER, CString(u"CSV"), path);
        if (chosen != IDOK)
            return;
        if (!QFileInfo::exists(path.ToQString())) {
            AfxMessageBox(FormatSystemMessage(ERROR_FILE_NOT_FOUND).Trim().ToQString(), MB_OK | MB_ICONERROR);
            return;
        }
        CCsvTable table;
        if (!LoadImportCsv(path, table, report))
            break;
        AssignmentListTable list;
        ReadAssignmentListCsv(table, list, report);
        ApplyAssignmentListWeeks(list, weeks, dialog.m_arrMidweekRoles, report);
        break;
    }
    default: {
        // A file that cannot be read has shown its own message; nothing changes.
        tinyxml2::XMLDocument history;
        const CString path = dialog.m_nImportMode == kImportMeetingEditor ? GetAssignHistoryPath()
                                                                          : GetAppDataFolder() + u"DutyAssignHistory.XML";
        if (!LoadXmlDocument(path, history))
            return;
        if (dialog.m_nImportMode == kImportMeetingEditor)
            ImportAssignmentHistory(history, weeks, dialog.m_arrMidweekRoles, dialog.m_arrWeekendRoles, services,
                                    report);
        else
            ImportDutyHistory(history, weeks, dialog.m_arrMidweekLinks, dialog.m_arrWeekendLinks, services, report);
        break;
    }
    }

    // Weeks that changed are marked even when some lines failed, so that a partial import is not
    // lost without the question at closing.
    const std::set<int> changed = report.ChangedWeeks();
    // The set holds schedule indexes, so it can be compared with m_nCurrentWeek. The controls are
    // reloaded only if the week on display was changed.
    if (!changed.empty()) {
        SetModified(true);
        if (changed.count(m_schedule.m_nCurrentWeek))
            LoadWeekToControls();
        if (m_pPreviewPane)
            m_pPreviewPane->UpdatePreviewEx(false);
    }
    if (report.HasErrors()) {
        if (g_showLog) {
            g_showLog(report.GetLog());
        } else {
            CLogDlg log(this);
            log.m_strText = report.GetLog();
            log.DoModal();
        }
        // A bad line of the plain list is logged and the rest of the file taken, so what it changed
        // is still told; for the other imports a logged problem makes the import a failure.
        if (dialog.m_nImportMode != kImportCsvMidweek)
            return;
    }
    CString message;
    // The text depends on changed weeks alone. A plain list that fails to load therefore shows its
    // log first and then the IDS_IMPORT_NOTHING message.
    message.LoadString(changed.empty() ? IDS_IMPORT_NOTHING : IDS_IMPORT_DONE);
    AfxMessageBox(message.ToQString(), MB_OK | MB_ICONINFORMATION);
}
