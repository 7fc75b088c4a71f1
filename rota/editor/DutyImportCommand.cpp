// File > Import of the duty rota editor: the history import dialog chooses the source, the rows and
// the field mapping; the import itself fills the duty cells of the ticked rows.
#include "rota/editor/CreateReportDlg.h"

#include "midweek/import/ChristianLifeMinistryImportDlg.h"
#include "midweek/import/core/CsvImports.h"
#include "platform/afx/MessageBox.h"
#include "platform/kit/CsvReader.h"
#include "rota/editor/core/AssignmentTypes.h"
#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/DutyImport.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ProcessRunner.h"
#include "services/XmlFile.h"
#include "ui/PersistentWaitCursor.h"

#include <optional>

#include <tinyxml2.h>

namespace {

// While this is empty, OnImport shows the dialog modally.
std::function<INT_PTR(CChristianLifeMinistryImportDlg&)> g_importDialogRunner;

}  // namespace

void CCreateReportDlg::SetImportDialogRunner(std::function<INT_PTR(CChristianLifeMinistryImportDlg&)> runner)
{
    g_importDialogRunner = std::move(runner);
}

// Hands the dialog the rota's columns and weeks, runs the import it chose, and gathers what
// happened in one outcome. Cancel returns before the rota is touched.
void CCreateReportDlg::OnImport()
{
    CChristianLifeMinistryImportDlg dialog(this);
    dialog.m_bFromMidweekEditor = false;
    dialog.m_mapDutyColumns = BuildColumnHeadingMap(m_rota);
    // Row 0 is skipped, so entry 0 of both lists belongs to grid row 1. A row without a valid date
    // gets month -1, which keeps the two lists the same length.
    for (int r = 1; r < m_rota.GetDataRowEnd(); ++r) {
        const COleDateTime date = m_rota.GetRowDate(r);
        dialog.m_arrWeekLabels.push_back(m_rota.GetItemText(r, 0));
        dialog.m_arrWeekMonths.push_back(date.GetStatus() == COleDateTime::valid ? date.GetMonth() : -1);
    }
    const INT_PTR answer = g_importDialogRunner ? g_importDialogRunner(dialog) : dialog.DoModal();
    if (answer != IDOK)
        return;

    const std::vector<bool>& rows = dialog.m_arrWeekChecked;
    DutyImportOutcome outcome;
    // Held in an optional so that the wait cursor can be ended before the log window opens, not at
    // the end of the method.
    std::optional<CPersistentWaitCursor> wait;
    wait.emplace();
    switch (dialog.m_nImportMode) {
    case kImportMeetingEditor:
    case kImportAssignmentsEditor: {
        const bool midweek = dialog.m_nImportMode == kImportMeetingEditor;
        const CString path = midweek ? GetAssignHistoryPath() : GetDutyHistoryPath();
        tinyxml2::XMLDocument history;
        // The loader has told why the file could not be read.
        if (!LoadXmlDocument(path, history)) {
            // A log line is added for the duty history alone; for the midweek history the loader's
            // own message is enough.
            if (!midweek)
                outcome.strLog = CString(u"Failed to read XML from Duty Assignment History.");
            break;
        }
        CHalvornApp* app = AfxGetHalvornApp();
        outcome = midweek ? ImportMidweekHistory(m_rota, history, dialog.m_jsonFieldMapping, rows)
                          : ImportDutyHistory(m_rota, history, dialog.m_jsonFieldMapping, rows,
                                              app ? app->GetActiveScheduleType() : 0);
        break;
    }
    case kImportCsvDuties:
    case kImportCsv: {
        CCsvTable table;
        ImportReport report;
        // If the file cannot be loaded, the loader's report becomes the log and the rota stays as
        // it is.
        if (!LoadImportCsv(dialog.m_strCsvFile, table, report)) {
            outcome.strLog = report.GetLog();
            break;
        }
        // The two CSV modes share the loading and differ in how the table is read: kImportCsv goes
        // by column, kImportCsvDuties by person.
        outcome = dialog.m_nImportMode == kImportCsv ? ImportCsvByColumn(m_rota, table, rows, dialog.m_jsonFieldMapping)
                                                     : ImportCsvByPerson(m_rota, table, rows, dialog.m_jsonFieldMapping);
        break;
    }
    default:
        // The midweek editor's own list of midweek parts has nothing for a duty rota.
        break;
    }
    wait.reset();
    // The rota counts as modified only if a cell was written. The log is shown either way, so an
    // import that wrote nothing can still say why.
    if (outcome.nCellsWritten > 0) {
        RefreshGrid();
        m_rota.SetModified(true);
    }
    if (!outcome.strLog.IsEmpty())
        ShowLogText(this, outcome.strLog);
}
