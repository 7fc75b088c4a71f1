#pragma once
// The duty rota editor ("Assignments Editor"): the rota of one document shown in the program's
// grid, one row per meeting date and one column per duty, with its File menu and the meeting
// commands of the grid's context menu. The rota itself is the window-free CDutyRota; this window
// shows it and sends the user's changes back.
#include "rota/editor/core/DutyRota.h"
#include "rota/editor/core/RotaEvents.h"
#include "rota/editor/MeetingAssignmentListsPane.h"
#include "ui/CloseRequestAware.h"
#include "ui/MultilineToolTipCtrl.h"
#include "ui/ResizingDialog.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CRowBusyNames;
class CChristianLifeMinistryImportDlg;
class CAssignSelectedColumnDlg;
class CAutoAssignSettingsDlg;
class CBrotherExcludeDlg;
class CClearAssignmentsDlg;
class CSelectNamesDlg;
class CColumnOrderDlg;
class CDutyRotaReports;
class CExcludeFromDlg;
class CExportSettingsDlg;
class CReportHeadingsDlg;
class CGridCtrl;
class CInsertMeetingDlg;
class CNotesDialog;
class CProgressBar;
class CSelectedBroHighlight;
class CStatusBar;
class CDutyCellChoices;
class IDutyNameSource;
class QListWidget;
class QMenu;

class CCreateReportDlg : public CResizingDialog, public CCloseRequestAware
{
    Q_OBJECT

public:
    explicit CCreateReportDlg(QWidget* parent = nullptr);
    ~CCreateReportDlg() override;

    // The save dialog (tests replace it): IDOK with the chosen path, or IDCANCEL.
    static void SetSaveFileNamePrompt(std::function<int(QWidget*, CString&)> prompt);
    // Runs the Insert Meeting dialog (tests replace it); the default runs it modally.
    static void SetInsertMeetingRunner(std::function<INT_PTR(CInsertMeetingDlg&)> runner);
    // Runs the notes dialog (tests replace it); the default runs it modally.
    static void SetNotesDialogRunner(std::function<INT_PTR(CNotesDialog&)> runner);
    // Runs the Special Event dialog for the row's date and, on OK, stores the event in the
    // application's special-events database and hands it back. Without one there is no
    // Set Special Event command.
    static void SetSpecialEventPrompt(std::function<bool(QWidget*, const COleDateTime&, RotaDatabaseEvent&)> prompt);
    // Runs the publishers database; true when it changed something. Without one the editor has no
    // Database menu.
    static void SetPublishersDialog(std::function<bool(QWidget*)> dialog);
    // Run the Columns, Clear Assignments and Exclude Assignment dialogs (tests replace them).
    static void SetColumnsDialogRunner(std::function<INT_PTR(CColumnOrderDlg&)> runner);
    static void SetClearDialogRunner(std::function<INT_PTR(CClearAssignmentsDlg&)> runner);
    static void SetExcludeDialogRunner(std::function<INT_PTR(CExcludeFromDlg&)> runner);

    // A new schedule of the date range (dates only).
    void SetDateRange(const COleDateTime& start, const COleDateTime& end);
    // The document the window opens when it is created.
    void SetReportFile(const CString& path, const CString& documentName);
    // Writes the document; false (the old file kept, the user told why) when it was not written.
    bool SaveReportFile(const CString& path, bool updateCalendars);

    void OnFileSave();
    // The program ends on a close request: unsaved changes are written beside the rota's file (into
    // the data folder for a new rota), which stays as it was.
    bool KeepUnsavedWorkAside() override;
    // The rota as it is now, beside its file (the Edit Duty Assignments window's editor too).
    void KeepRotaAside();
    void OnFileSaveAs();
    void OnInsertMeeting();
    void OnDeleteMeeting();
    void OnSetSpecialEvent();
    void OnRemoveSpecialEvent();
    void OnPublishers();
    // Double click on the notes row: its text in the notes dialog.
    void OnEditNotes();
    // UWM_GET_DATE: which 0 the first date, 1 the last, other values today.
    LRESULT OnGetDate(WPARAM which, LPARAM date);

    // Cell commands; they work on the grid's focus cell.
    void ToggleSwapCell(int row, int col);
    void OnSwapBrothers();
    void OnInsertNotes();
    void OnRemoveNotes();
    void OnExcludeFromDate();
    void OnIncludeForDate();
    void OnExcludeFromManyDates();
    void OnColumns();
    void OnClearAssignments();
    void OnEditCopy();
    void OnEditPaste();
    void OnSelectAll();
    // The "Not Available" list for the row; a repeated row does nothing unless forced.
    void UpdateAvailabilityLists(int row, bool force);
    QListWidget* GetNotAvailableList() const { return m_pNotAvailable; }

    // Model to grid, wholly.
    void RefreshGrid();
    void ShowRowStatus(int row);
    void SetEditorTitle();
    // The grid's context menu for a data cell (built, not shown).
    QMenu* BuildContextMenu(int row, int col);

    // Automatic assignment: Auto Assign, Single Column, Settings and Show Conflicts.
    static void SetAutoAssignSettingsRunner(std::function<INT_PTR(CAutoAssignSettingsDlg&)> runner);
    static void SetSelectNamesRunner(std::function<INT_PTR(CSelectNamesDlg&)> runner);
    static void SetSingleColumnRunner(std::function<INT_PTR(CAssignSelectedColumnDlg&)> runner);
    void OnAutoAssign();
    void OnAutoAssignSingleColumn();
    void OnAutoAssignSettings();
    void OnShowConflicts();
    // The Select Starting Names step of Auto Assign: the dialog's result (3 stops the run).
    INT_PTR SelectAutoAssignNames();
    // Auto Assign puts the highlight choice back to "<NONE>" when it shows a single name.
    void ResetSingleNameHighlight();

    CDutyRota& GetRota() { return m_rota; }
    // Why the document could not be opened (empty when it was); the hidden editor says nothing itself.
    const CString& GetLoadError() const { return m_strLoadError; }
    CMeetingAssignmentListsPane& GetAssignmentLists() { return m_assignmentLists; }
    // The assignment types changed while the editor is open: new custom types get their columns.
    void OnAssignmentTypesChanged();
    CGridCtrl* GetGrid() const { return m_pGrid; }
    CStatusBar* GetStatusBar() const { return m_pStatusBar; }
    // Its tabs, preview, printing and export.
    CDutyRotaReports* GetReports() const { return m_pReports.get(); }
    const std::vector<RotaDatabaseEvent>& GetChangedSpecialEvents() const { return m_lstChangedSpecialEvents; }

    // Report settings window, Edit Headings, tool tips, the calendars pane and Calendar Options.
    void OnReportSettings();
    void OnEditHeadings();
    void OnCalendarOptions();
    void InitToolTips();
    void InitStatusBar();
    void UpdateCalendarPane();
    CExportSettingsDlg* GetExportSettingsDlg() const { return m_pExportSettingsDlg.get(); }
    bool AreToolTipsOn() const { return m_bToolTips; }
    // The hint balloons of the grid, the highlight list and the notice-board box.
    const CMultilineToolTipCtrl& GetToolTip(std::size_t index) const { return m_aMultilineToolTips.at(index); }
    static void SetHeadingsDialogRunner(std::function<INT_PTR(CReportHeadingsDlg&)> runner);
    // --- Highlight Brother group, Exclusions and the CSV export (CreateReportDlgHighlight.cpp) ---
    // Run the Select Brothers and Exclude Brothers dialogs (tests replace them).
    static void SetSelectBrothersRunner(std::function<INT_PTR(CSelectedBroHighlight&)> runner);
    static void SetBrotherExcludeRunner(std::function<INT_PTR(CBrotherExcludeDlg&)> runner);
    // The CSV export's save dialog (tests replace it): IDOK with the chosen path, or IDCANCEL.
    static void SetCsvPathPrompt(std::function<int(QWidget*, CString&)> prompt);
    void MapHighlightMessages(CMessageMap& map);
    void InitHighlightGroup();
    void FillHighlightCombo();
    void OnRefreshHighlightList();
    void OnSelchangeHighlight();
    void OnSelectBrothers();
    void OnNoticeBoard();
    // What the reports highlight: none, every name, the chosen set or one name.
    std::optional<std::vector<CString>> GetHighlightNames();
    void OnExclusions();
    void OnExportCsv();
    bool WriteCsvFile(const CString& path);
    int m_nHighlight = 0;
    BOOL m_bNoticeBoard = FALSE;
    std::vector<CString> m_arrSelectedNames;

    BYTE m_bHidden = 0;
    BOOL m_bOpenFile = FALSE;
    CString m_strFilePath;
    CString m_strDocumentName;

    void setVisible(bool visible) override;

    // --- After a save: duty history and calendars; Import of duty assignments (CreateReportDlgSave.cpp,
    // DutyImportCommand.cpp) ---
    // Runs the history and calendar steps of a save whose document has been written.
    void RunSaveUpdates(bool updateCalendars);
    void UpdateDutyAssignHistory();
    // False when the upload did not happen or Ferrowind failed (reported).
    bool SyncToGoogleCalendar();
    void SyncToOutlookCalendar();
    // Below 1: the progress bar goes and pane 3 shows text; else the upload text and the bar at percent.
    void ShowProgress(int percent, const CString& text);
    CProgressBar* GetProgressBar() const { return m_pProgressBar; }
    void OnImport();
    // Runs the import dialog (tests replace it); the default runs it modally.
    static void SetImportDialogRunner(std::function<INT_PTR(CChristianLifeMinistryImportDlg&)> runner);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenu();
    // The automatic assignment commands: their menu items and their routes.
    void AddAutoAssignCommands(QMenu* menu);
    void AddShowConflictsCommand(QMenu* menu);
    void MapAutoAssignCommands(CMessageMap& map);
    void RefreshAfterAutoAssign();
    // Who has a part of each row's meeting, from the assignment history (nobody without the
    // tools library); a history that cannot be read is said and counts as nobody.
    CRowBusyNames BusyNamesOfRows();
    // Show Conflicts with the cells a run could not fill marked among the conflicts.
    void ShowConflictMarks(const std::vector<DWORD>& unfilled);
    void MapMessages();
    void OnGridContextMenu(const QPoint& pos);
    void OnRefreshedSpecialEvents();
    void StretchColumns();
    // The notes row as high as its words need across the grid's width.
    void FitNotesRow();
    // The views of the focus row (the status bar, the Not Available list, the meeting lists) show
    // what the row holds now.
    void FollowFocusRow();
    int FocusRow() const;
    int FocusColumn() const;
    void OnGridClicked(int row, int col);

    CDutyRota m_rota;
    std::unique_ptr<IDutyNameSource> m_pNameSource;
    std::unique_ptr<CDutyCellChoices> m_pCellChoices;
    int m_nListRow = -1;
    QListWidget* m_pNotAvailable = nullptr;
    CGridCtrl* m_pGrid = nullptr;
    CStatusBar* m_pStatusBar = nullptr;
    std::vector<RotaDatabaseEvent> m_lstChangedSpecialEvents;
    bool m_bRefreshing = false;
    bool m_bLoadFailed = false;
    CString m_strLoadError;
    std::unique_ptr<CDutyRotaReports> m_pReports;
    CMeetingAssignmentListsPane m_assignmentLists;
    int m_nTypesListener = 0;
    // The Google upload's progress bar in the status bar, while a save uploads.
    CProgressBar* m_pProgressBar = nullptr;
    // Report settings window, tool tips.
    std::unique_ptr<CExportSettingsDlg> m_pExportSettingsDlg;
    bool m_bToolTips = true;
    std::array<CMultilineToolTipCtrl, 3> m_aMultilineToolTips;
};
