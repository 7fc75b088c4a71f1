// The steps of a save after the document has been written: the duty assignment history and the
// Google and Outlook calendars, each as the options and the user's answers say.
#include "rota/editor/CreateReportDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "rota/editor/core/AssignmentTypes.h"
#include "rota/editor/core/RotaCalendar.h"
#include "rota/editor/core/RotaHistory.h"
#include "services/CalendarSettings.h"
#include "services/HalvornApp.h"
#include "ui/PersistentWaitCursor.h"
#include "ui/ProgressBar.h"
#include "ui/StatusBar.h"

#include <functional>

namespace {

bool SaveAskYesNo(UINT id) { return AfxMessageBox(LoadText(id).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES; }

// 0 never, 1 on every save, 2 ask; hidden saves ask nothing and follow the caller.
bool SaveStepChosen(int mode, bool hidden, bool updateCalendars, UINT question)
{
    if (hidden)
        return updateCalendars && mode != 0;
    if (mode == 1)
        return true;
    return mode == 2 && SaveAskYesNo(question);
}

// The window a failed calendar program is reported over. A hidden editor never shows, so the
// window that runs it takes the report; without that parent the failure would go unseen.
QObject* SaveCalendarReportParent(CCreateReportDlg& editor, bool hidden)
{
    if (hidden && editor.parentWidget())
        return editor.parentWidget();
    return &editor;
}

}  // namespace

void CCreateReportDlg::RunSaveUpdates(bool updateCalendars)
{
    const bool hidden = m_bHidden != 0;
    const bool history = hidden || SaveAskYesNo(174);
    const bool google = SaveStepChosen(GetGoogleSyncMode(), hidden, updateCalendars, 857);
    const bool outlook = SaveStepChosen(GetOutlookSyncMode(), hidden, updateCalendars, 516);
    const CString statusText = m_pStatusBar ? m_pStatusBar->GetPaneText(1) : CString();
    // The document is saved; a step that fails afterwards is told, and the others still run. A
    // hidden save is told too: the window that runs it cannot know the history failed.
    const auto guarded = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const _com_error& e) {
            AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        }
    };
    if (history)
        guarded([this] { UpdateDutyAssignHistory(); });
    if (google) {
        guarded([this] { SyncToGoogleCalendar(); });
        ShowProgress(0, statusText);
    }
    if (outlook)
        guarded([this] { SyncToOutlookCalendar(); });
}

void CCreateReportDlg::UpdateDutyAssignHistory()
{
    constexpr UINT IDS_DUTY_HISTORY_NOT_UPDATED = 47661;
    CHalvornApp* app = AfxGetHalvornApp();
    // Without the library (it failed to load) nothing of the history is touched at all.
    if (!app || !app->m_pToolsLibrary)
        return;
    const CString path = GetDutyHistoryPath();
    CString reason;
    if (::UpdateDutyAssignHistory(app->m_pToolsLibrary, m_rota, app->GetActiveScheduleType(), path, &reason))
        return;
    // The history stays as it was: the user must know, or later rotas are assigned from a history
    // that misses this one.
    CString text;
    text.Format(LoadText(IDS_DUTY_HISTORY_NOT_UPDATED), path.GetString(), reason.GetString());
    AfxMessageBox(text.ToQString(), MB_ICONERROR);
}

bool CCreateReportDlg::SyncToGoogleCalendar()
{
    // Grid rows with the heading and notes rows, and three steps more: the settings, the file and
    // the companion program.
    const int steps = m_rota.GetRowCount() + 3;
    delete m_pProgressBar;
    m_pProgressBar = new CProgressBar;
    if (!m_pStatusBar || !m_pProgressBar->Create(CString(), 100, 100, m_pStatusBar)) {
        delete m_pProgressBar;
        m_pProgressBar = nullptr;
    }
    ShowProgress(100 / steps, CString());
    int done = 2;
    ShowProgress(done * 100 / steps, CString());
    // The notes row counts as a step of its own, done before the first meeting.
    if (m_rota.m_bNotesRow)
        ++done;
    const auto rowDone = [&](int) { ShowProgress(++done * 100 / steps, CString()); };
    const RotaCalendarResult result = SendRotaToGoogleCalendar(m_rota, SaveCalendarReportParent(*this, m_bHidden != 0), rowDone);
    ShowProgress(++done * 100 / steps, CString());
    return result == RotaCalendarResult::Sent;
}

void CCreateReportDlg::SyncToOutlookCalendar()
{
    // The wait cursor stays while the tools program runs.
    const CPersistentWaitCursor wait;
    SyncRotaToOutlookCalendar(m_rota, SaveCalendarReportParent(*this, m_bHidden != 0));
}

void CCreateReportDlg::ShowProgress(int percent, const CString& text)
{
    if (percent < 1) {
        delete m_pProgressBar;
        m_pProgressBar = nullptr;
        if (m_pStatusBar)
            m_pStatusBar->SetPaneText(3, text);
        return;
    }
    if (m_pStatusBar) {
        CString message;
        message.Format(LoadText(5052), percent);
        m_pStatusBar->SetPaneText(3, message);
    }
    if (m_pProgressBar) {
        m_pProgressBar->show();
        m_pProgressBar->SetPos(percent);
    }
}
