/*
 * Puts the report preview into the midweek editor and connects the menu commands that print,
 * export, annotate or send the schedule. AttachMidweekReports creates a host that answers the
 * pane's questions from the editor's live state, places the pane, then registers handlers in the
 * editor's message map. The handlers capture the editor and pane by address, so both must outlive
 * the commands. Those that depend on typed text first move the controls into the editor's data,
 * and edits to a week mark the schedule as modified.
 */
#include "midweek/editor/MidweekEditorReports.h"

#include "midweek/dialogs/ReviewQuestionDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/reports/ChairmanNotesDlg.h"
#include "midweek/reports/ChristianLifeMinistryLabelsDlg.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "preview/EdgeWebBrowser.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "services/HalvornApp.h"
#include "services/InstalledBrowsers.h"
#include "ui/MessageRouting.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include <tuple>

namespace {

constexpr UINT ID_LABELS = 35374;
constexpr UINT ID_CHAIRMAN_NOTES = 35377;
constexpr UINT ID_PRINT = 57609;
constexpr UINT ID_REFRESH = 32887;
constexpr UINT ID_FIND = 57636;
constexpr UINT ID_PDF_SETTINGS = 35458;
constexpr UINT ID_UPDATE_GOOGLE_CALENDAR = 35003;
constexpr UINT ID_UPDATE_OUTLOOK_CALENDAR = 35072;
// The position in this array is the page break mode: 32898 selects mode 0, 32835 mode 3 and 32901
// mode 4. The ids are not in ascending order, and the mode is also written to the profile, so
// reordering would change the meaning of stored settings.
constexpr UINT kReportPageBreakCommands[] = {32898, 32899, 32900, 32835, 32901};

// The editor as the preview sees it.
class CEditorPreviewHost : public QObject, public IMidweekPreviewHost
{
public:
    explicit CEditorPreviewHost(CChristianLifeMinistryEditorDlg& editor) : QObject(&editor), m_editor(editor) {}
    // The editor owns this host as a QObject child, and the host deletes the pane. If the pane's
    // parent widget has deleted it first, the QPointer is already null and the delete does
    // nothing.
    ~CEditorPreviewHost() override { delete m_pane.data(); }

    std::vector<MidweekReportWeek> GetReportWeeks() const override { return GetEditorReportWeeks(m_editor); }
    int GetCurrentWeek() const override { return m_editor.GetSchedule().m_nCurrentWeek; }
    int GetLoadedWeek() const override { return m_editor.m_nPreviousWeek; }
    void StoreForm() override
    {
        // UpdateData(TRUE) copies the controls into the editor's members; it comes first so that
        // the week is saved from what is on screen.
        m_editor.UpdateData(TRUE);
        m_editor.SaveWeekFromControls();
    }
    bool IsModified() const override { return m_editor.GetModifiedState().IsAnyModified(); }
    int GetReportLanguage() const override { return m_editor.GetSchedule().m_nGroupLanguage; }
    int GetPageBreakMode() const override { return m_editor.m_nPageBreakMode; }
    COleDateTime GetFirstWeekMonday() const override { return m_editor.GetSchedule().m_dateFirstWeek; }
    COleDateTime GetLastWeekSunday() const override
    {
        const COleDateTime last = m_editor.GetSchedule().m_dateLastWeek;
        // The stored date is the start of the last week, so six days are added: Monday the 3rd
        // gives Sunday the 9th. An invalid date is returned unchanged.
        return last.GetStatus() == COleDateTime::valid ? last + COleDateTimeSpan(6, 0, 0, 0) : last;
    }
    QWidget* GetHostWindow() const override { return &m_editor; }
    unsigned GetContentRevision() const override { return m_editor.GetSchedule().GetRevision(); }

    CChristianLifeMinistryEditorDlg& m_editor;
    QPointer<CMidweekPreviewPane> m_pane;
};

void OnLabels(CChristianLifeMinistryEditorDlg& editor)
{
    CChristianLifeMinistryLabelsDlg dialog(&editor);
    if (dialog.DoModal() == IDOK)
        editor.ApplyAudioVideoLabels();
}

void OnChairmanNotes(CChristianLifeMinistryEditorDlg& editor, CMidweekPreviewPane& pane)
{
    CChristianLifeMinistryEntry* week = editor.GetSchedule().GetCurrentWeek();
    if (week == nullptr)
        return;
    // The form is stored before the dialog loads the week, so notes just typed in the editor are
    // what the dialog shows.
    editor.UpdateData(TRUE);
    editor.SaveWeekFromControls();
    CChristianLifeMinistryChairmanNotesDlg dialog(&editor);
    dialog.LoadFromWeek(*week);
    if (dialog.DoModal() != IDOK)
        return;
    // make_tuple copies the values, so the snapshot taken before StoreToWeek doesn't change with
    // the week. A field that the dialog can edit must be listed here too, or a change to it alone
    // would be taken for no change.
    const auto notesOf = [](const CChristianLifeMinistryEntry& w) {
        return std::make_tuple(w.OpeningComments, w.ClosingComments, w.Treasures1Comments, w.Treasures2Comments,
                               w.Living1Comments, w.Living2Comments, w.Living3Comments, w.OpeningAnnouncements,
                               w.ClosingAnnouncements, w.IncludeNextWeeksStudents);
    };
    const auto before = notesOf(*week);
    dialog.StoreToWeek(*week);
    // OK with nothing changed leaves the schedule as it was.
    if (notesOf(*week) == before)
        return;
    editor.SetModified(true);
    pane.UpdatePreview(editor.GetSchedule().m_nCurrentWeek, MWB::TabEditor, nullptr);
}

void OnReviewQuestion(CChristianLifeMinistryEditorDlg& editor)
{
    CChristianLifeMinistryEntry* week = editor.GetSchedule().GetCurrentWeek();
    if (week == nullptr)
        return;
    CChristianLifeMinistryReviewQuestionDlg dialog(&editor);
    dialog.m_strReviewQuestion = week->ReviewQuestion;
    // Cancel and an unchanged question end the same way: the record, the tool tip and the modified
    // state stay untouched.
    if (dialog.DoModal() != IDOK || dialog.m_strReviewQuestion == week->ReviewQuestion)
        return;
    week->ReviewQuestion = dialog.m_strReviewQuestion;
    if (QWidget* button = editor.GetDlgItem(IDC_MWE_REVIEW_QUESTION))
        button->setToolTip(dialog.m_strReviewQuestion.ToQString());
    // The week changed: the schedule must be saved again.
    editor.SetModified(true);
}

void OnLockToggle(CChristianLifeMinistryEditorDlg& editor)
{
    editor.UpdateData(TRUE);
    // A reference to the editor's own form values, so the flipped lock is already in place when
    // the button image and the controls are updated from it. Reading the controls first keeps text
    // typed before the toggle.
    WeekFormValues& form = editor.GetFormValues();
    form.Locked = !form.Locked;
    editor.UpdateLockButtonImage();
    editor.EnableWeekControls();
    editor.StoreFormEdit();
}

void OnPageBreakMode(CChristianLifeMinistryEditorDlg& editor, CMidweekPreviewPane& pane, int mode)
{
    // Must be set before the preview is rebuilt, because the pane reads the mode back through the
    // host's GetPageBreakMode.
    editor.m_nPageBreakMode = mode;
    TheApp().WriteProfileInt(u"Options", u"SM_PageBreakMode", mode);
    editor.UpdateMenuCheckStates(false);
    pane.UpdatePreviewEx(false);
}

// "Preview in Browser" of the File menu: one item per browser of the computer.
void FillBrowsersMenu(CChristianLifeMinistryEditorDlg& editor)
{
    QMenuBar* bar = editor.GetMenu();
    if (bar == nullptr)
        return;
    for (QAction* action : bar->findChildren<QAction*>()) {
        // The entry to fill is recognised by its exact text and by having no command id. If the
        // menu text changes, this has to change with it.
        if (action->text() != QStringLiteral("Preview in Browser") || action->data().toUInt() != 0)
            continue;
        // QAction::setMenu doesn't take ownership, so the menu bar is made the parent and frees
        // the submenu.
        auto* menu = new QMenu(action->text(), bar);
        for (const InstalledBrowser& browser : GetInstalledBrowsers()) {
            QAction* item = CreateCommandAction(EscapeMnemonics(browser.m_strName), static_cast<UINT>(browser.m_nCommandId), menu);
            CString prompt;
            prompt.Format(LoadText(9984), browser.m_strName.GetString());
            SetActionPrompt(item, prompt.ToQString());
            // The menu bar routes the item by its command id: no route of its own.
            menu->addAction(item);
        }
        action->setMenu(menu);
        // With no browser found the entry stays visible but disabled.
        action->setEnabled(!menu->isEmpty());
        return;
    }
}

}  // namespace

// The returned pane is not the caller's to delete: its host or its parent widget does that. The
// menu bar should exist before this call, since without one the browser entry is not filled.
CMidweekPreviewPane* AttachMidweekReports(CChristianLifeMinistryEditorDlg& editor, bool withBrowser)
{
    auto* host = new CEditorPreviewHost(editor);
    auto* pane = new CMidweekPreviewPane(*host, withBrowser);
    host->m_pane = pane;
    // The pane fills the editor's preview area and grows with it.
    QWidget* area = editor.GetPreviewArea();
    // Without a preview area the pane goes into the client area, and no layout is set up here to
    // resize it.
    pane->CreateAsChild(area ? area : editor.GetClientArea());
    // The editor keeps the preview usable while a week is locked.
    SetControlId(pane, IDC_MWE_BROWSER_PLACEHOLDER);
    if (area) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
    }
    pane->show();

    CMessageMap& map = editor.GetMessageMap();
    map.OnCommand(ID_PRINT, [pane] { pane->OnPrint(); });
    map.OnCommand(ID_REFRESH, [pane] { pane->OnRefresh(); });
    map.OnCommand(ID_FIND, [pane] { pane->OnFind(); });
    map.OnCommand(ID_PDF_SETTINGS, [pane] { pane->OnPdfSettings(); });
    map.OnCommandRange(ID_MWB_ZOOM_400, ID_MWB_ZOOM_CUSTOM, [pane](UINT id) { pane->OnZoomCommand(id); });
    map.OnCommandRange(ID_MWB_EXPORT_HTML, ID_MWB_EXPORT_S89X4, [pane](UINT id) { pane->OnExportCommand(id); });
    // Twenty consecutive ids, for the browser items that FillBrowsersMenu creates without handlers
    // of their own.
    map.OnCommandRange(BROWSER_FIRST_COMMAND, BROWSER_FIRST_COMMAND + 19, [pane](UINT id) { pane->OnPreviewInBrowser(id); });
    map.OnCommand(ID_LABELS, [&editor] { OnLabels(editor); });
    map.OnCommand(ID_CHAIRMAN_NOTES, [&editor, pane] { OnChairmanNotes(editor, *pane); });
    map.OnCommand(IDC_MWE_REVIEW_QUESTION, [&editor] { OnReviewQuestion(editor); });
    map.OnCommand(IDC_MWE_LOCK, [&editor] { OnLockToggle(editor); });
    for (int mode = 0; mode < 5; ++mode)
        map.OnCommand(kReportPageBreakCommands[mode], [&editor, pane, mode] { OnPageBreakMode(editor, *pane, mode); });
    FillBrowsersMenu(editor);

    // The calendar update: the menu commands, and the update a save asks for by the sync modes. An
    // update already installed (the editor then maps 35003 itself) stays.
    if (!map.HasCommandHandler(ID_UPDATE_GOOGLE_CALENDAR))
        CChristianLifeMinistryEditorDlg::SetCalendarUpdate(&UpdateMidweekCalendarAfterSave);
    // The handler test above has to run before this loop, which registers 35003 itself and would
    // make the test find a handler. Kind 1 means Outlook and 0 Google, as UpdateMidweekCalendar
    // expects.
    const std::pair<UINT, int> calendars[] = {{ID_UPDATE_GOOGLE_CALENDAR, 0}, {ID_UPDATE_OUTLOOK_CALENDAR, 1}};
    for (const auto& [id, kind] : calendars) {
        if (map.HasCommandHandler(id))
            continue;
        // Kind is copied into the handler because it runs long after this loop and its local array
        // are gone.
        map.OnCommand(id, [&editor, kind = kind] {
            // Pending edits are taken from the controls first, so the calendar gets what the user
            // sees; an unmodified editor skips this.
            if (editor.GetModifiedState().IsAnyModified()) {
                editor.UpdateData(TRUE);
                editor.SaveWeekFromControls();
            }
            UpdateMidweekCalendar(editor, kind);
        });
    }

    return pane;
}
