#pragma once
// The midweek schedule editor: the week list and the form of the current week over a schedule
// document, with the editor's menu and keys. The window-free logic lives in the core classes it
// holds (the week list model, the form values, the modified state).
#include "midweek/editor/core/MidweekSchedule.h"
#include "midweek/reports/core/AssignmentHistoryStore.h"
#include "midweek/reports/core/StudentHistory.h"
#include "midweek/editor/core/WeekForm.h"
#include "platform/afx/Arrays.h"
#include "ui/CloseRequestAware.h"
#include "ui/DarkModeBars.h"
#include "ui/MenuBitmaps.h"
#include "ui/ResizingDialog.h"

#include "midweek/dialogs/core/AssignHistoryView.h"
#include "midweek/editor/core/WeekendMeetingCommand.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

class CEditTextDlg;
class CScriptBuilderDlg;
class CSeparatorComboBox;
class CChristianLifeMinistryValidationDlg;
class CAssignHistoryDlg;
class CChristianLifeMinistryImportDlg;
class CChristianLifeMinistryTransferDlg;
class CMidweekPreviewPane;
class QPoint;
class CComboBox;
class QComboBox;
class QMenu;
class QProgressBar;
class QPushButton;

class CChristianLifeMinistryEditorDlg : public CResizingDialog, public CCloseRequestAware
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryEditorDlg(QWidget* parent = nullptr);
    ~CChristianLifeMinistryEditorDlg() override;

    // Where the special-events database comes from; without a provider, the application's map.
    static void SetSpecialEventsProvider(std::function<SpecialEventMap*()> provider);
    // The calendar update of the midweek reports (kind 0 Google, 1 Outlook; allWeeks: every week of
    // the list, else the user chooses them). Until one is installed the calendar commands stay
    // unavailable and a save sends nothing to a calendar.
    static void SetCalendarUpdate(std::function<void(CChristianLifeMinistryEditorDlg&, int kind, bool allWeeks)> update);
    // The save dialog (tests replace it): IDOK with the chosen path, or IDCANCEL.
    static void SetSaveFileNamePrompt(std::function<int(QWidget*, CString&)> prompt);

    // --- Set by the opener before the window is shown -----------------------------------------
    bool m_bOpenExisting = false;
    CString m_strSchedulePath;
    // A transfer file to import once the window is up (Transfer from PC with this file).
    CString m_strTransferImportPath;

    // --- Operations ---------------------------------------------------------------------------
    void SetModified(bool modified);
    void UpdateWindowTitle();
    void UpdateMenuCheckStates(bool useSavedZoom);
    bool LoadSchedule();
    // False when the schedule was not written (the old file is kept and the user was told why).
    bool SaveSchedule(bool updateTitleAndRecent, bool skipCalendarSync);
    void OnSave();
    // The program ends on a close request: unsaved changes are written beside the schedule (into
    // the data folder for a new one), and the schedule's own file stays as it was.
    bool KeepUnsavedWorkAside() override;
    void OnSaveAs();
    void OnDateRange();
    void OnUpdateGoogleCalendar();
    int AskWhichWeeksToUpdate();
    void LoadWeekToControls();
    void SaveWeekFromControls();
    // An edit of the form other than typing (a pick, a tick, a button) once the form's values hold
    // it: the week takes them at once and what shows the weeks follows.
    void StoreFormEdit();
    // Every command starts from the week as the form shows it: text still being typed goes in first.
    BOOL OnCommand(UINT id) override;
    void EnableWeekControls();
    void UpdateLockButtonImage();
    void UpdateControlStates(bool updateEnables);
    void SelectWeek(int index);
    COleDateTime GetWeekMeetingDate(const COleDateTime& weekDate) const;

    CMidweekSchedule& GetSchedule() { return m_schedule; }
    const CScheduleModifiedState& GetModifiedState() const { return m_modified; }
    WeekFormValues& GetFormValues() { return m_form; }
    QMenu* GetSpecialEventMenu() const { return m_pSpecialEventMenu; }
    // The empty area right of the form where the report preview goes (its style row, buttons, tabs
    // and browser). It grows with the window. Children given the preview ids of
    // MidweekEditorTemplates.h follow the week's lock like the form's own controls: the style
    // label and combo, the three buttons and the browser placeholder stay usable, the rest (the
    // preview tabs among them) is disabled with the form.
    QWidget* GetPreviewArea() const { return m_pPreviewArea; }

    // The report preview beside the form; without a browser (tests) reports are built as files only.
    CMidweekPreviewPane* m_pPreviewPane = nullptr;
    static inline bool s_bPreviewBrowser = true;

    CString m_strReferencePath;
    bool m_bReferenceMode = false;
    bool m_bLinkChairmanPrayer = false;
    bool m_bDisplayScrollBars = true;
    int m_nPageBreakMode = 0;
    int m_nPreviousWeek = -1;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenu();
    void BuildAccelerators();
    void FillTemplateLists();
    void FillSongCombos();
    void FillListCombos();
    void FillNameCombos(bool keepText);
    // Gives renamed publishers their new names in the schedule's weeks (old name, new name).
    void FollowPublisherRenames(const std::vector<std::pair<CString, CString>>& renames);
    // The renames recorded while the schedule file was closed (true when a week changed).
    bool FollowRecordedPublisherRenames();
    void FillComboFromList(bool keepText, CComboBox& combo, const CStringArray& list);
    void FillStudyPointCombos();
    void RefreshWeekListItems();
    void MapMessages();
    void RunAfterSaveSteps(bool skipCalendarSync);
    void OnWeekChanged();
    void OnNoMeeting();
    void OnFirstWeekOfMonth();
    void OnClassesChanged();
    void OnLastPartKindChanged();
    void OnFormSelChange(UINT id);
    void OnFormEditChange();
    // Text typed into the form reaches the week when its box is left or a command starts.
    void StoreTypedText();
    // The modified flags and the title mark alone (no week changed yet).
    void MarkModified(bool modified = true);
    void FollowChangesInPreview();
    void OnRemoveSpecialEvent();
    void OnSpecialEventMenu();
    // Button 7115: the notes pictures, the tool tip of its menu item.
    void SetUpChairmanNotesButton(QPushButton& button);
    // Set special event and the three event details (MidweekEditorSpecialEvents.cpp).
    void OnSetSpecialEvent();
    void OnVideoconferenceInfo();
    void OnBethelSpeakerInfo();
    void OnMemorialInfo();
    LRESULT OnRefreshedSpecialEvents();
    SpecialEventMap& SpecialEvents() const;
    int CurrentForeignGroup() const;
    bool IsCurrentWeekReferenced() const;

    // --- Side dialogs (MidweekEditorSideDialogs.cpp) -----------------------------------------
public:
    // Replaces the workbook-data export of the schedule (F7, Ctrl+F7 after the validation) for
    // tests; null: ExportScheduleToWorkbookXml.
    static void SetWorkbookExport(std::function<void(CChristianLifeMinistryEditorDlg&)> exporter);
    void ValidateAndExport();
    // True when problems were found (the window stays open with them, nothing is exported).
    bool ValidateAllWeeks();
    CChristianLifeMinistryValidationDlg* GetValidationWindow() const { return m_pValidation.get(); }
    void OnLivingDemonstrations(int living);
    void OnDemonstrations();
    void OnDiscussionWithVideo();
    void OnEditStudents();
    void OnEditMaterial();
    void OnCustomizeLists();
    // The Duty Assignments command (35423): runs the duty dialog for a meeting date on a duty rota
    // document and returns the document's path afterwards. Until one is installed the command
    // stays unavailable.
    static void SetDutyAssignmentsDialog(
        std::function<CString(QWidget*, const COleDateTime& meetingDate, const CString& reportFile)> dialog);
    // The Duty Assignments dialog on a date of this schedule's duty rota document, which then names
    // the document the dialog worked on (the weekend editor's command); empty without the dialog.
    std::function<void(QWidget*, const COleDateTime&)> DutyAssignmentsRunner();
    void OnDutyAssignments();
    void OnMeetingTimes();
    void OnWeekendMeetingDate();
    void OnDateTimeSettings();
    void OnNotesAndImages();
    // The custom Host, Co-host and Zoom Attendant labels as the captions of their boxes.
    void ApplyAudioVideoLabels();
    // The week's own field-ministry arrangements (34635).
    void OnFieldMinistryManager();
    void OnQuickSummary(bool byTotalCount);
    void RebuildStudentHistory();
    const std::vector<const StudentHistoryLine*>& GetStudentHistoryLines() const { return m_studentHistoryLines; }
    bool m_bShowMailLog = false;

private:
    void AddSideDialogCommands(CMessageMap& map);
    QWidget* CreateSideDialogControl(const DialogControlTemplate& control, QWidget* parent);
    void FillCustomisedCombos(bool keepText);
    void UpdateStudentEdits();
    void RunDemonstrations(bool withMeetingDate);
    void RefreshPreview();
    void RunWorkbookExport();
    LRESULT OnSelectMeetingDate(WPARAM index);
    LRESULT OnUpdateStudyPoint(WPARAM edit, LPARAM studyPoint);
    LRESULT OnGetDate(WPARAM which, LPARAM date);
    std::unique_ptr<CChristianLifeMinistryValidationDlg> m_pValidation;
    int m_nDemoTarget = 1;  // 1 or 2: the Living item whose demonstrations 32864 edits
    CStudentHistory m_studentHistory;
    std::vector<const StudentHistoryLine*> m_studentHistoryLines;
    // --- end of side dialogs ------------------------------------------------------------------

    CMidweekSchedule m_schedule;
    CScheduleModifiedState m_modified;
    WeekFormValues m_form;
    CChristianLifeMinistryEntry* m_pCurrentWeek = nullptr;
    std::set<int> m_arrTemplateDisabledIds;
    QMenu* m_pSpecialEventMenu = nullptr;
    QMenu* m_pGroupMenu = nullptr;
    QWidget* m_pPreviewArea = nullptr;
    bool m_bLoading = false;
    bool m_bLoadFailed = false;
    // The form holds typed text that the current week does not have yet.
    bool m_bFormEdited = false;
    CString m_strBaseTitle;
    UINT m_nRefreshedSpecialEventsMessage = 0;
    UINT m_nUpdateMostRecentListMessage = 0;

    // --- Calendar options (MidweekEditorCalendar.cpp) ------------------------------------------
public:
    void OnCalendarOptions();

private:
    void AddCalendarCommands(CMessageMap& map);

    // --- Workbook data: download, export and submission, download count (WorkbookDataCommands.cpp)
public:
    // The workbook data file of the active group language.
    CString m_strWorkbookDataFile;
    void OnDownloadScheduleInformation();
    void OnUpdateFromEnglishWorkbookData();
    void UpdateFromWorkbookData(const CString& path);
    void ExportScheduleToWorkbookXml();
    void SendWorkbookDataByMail();
    void SendWorkbookDataByGmail();
    void SubmitWorkbookDownloadStats();
    int AskToSubmitWorkbookDownloadStats();
    void OnSubmitWorkbookDownloadStats();
    // Tests catch the download count's request (its address) instead of sending it.
    static void SetWorkbookStatsSender(std::function<void(const CString& address)> sender);

private:
    void AddWorkbookCommands(CMessageMap& map);
    COleDateTime SubmissionFirstWeek() const;
    COleDateTime SubmissionLastWeek() const;

    // --- History and CSV imports (midweek/import/MidweekEditorImport.cpp) ---------------------
public:
    void OnImport();
    // Tests answer the import dialog (the result of DoModal), the file prompt of the assignment
    // list (IDOK with the path) and the error log.
    static void SetImportDialogRunner(std::function<INT_PTR(CChristianLifeMinistryImportDlg&)> runner);
    static void SetImportCsvPrompt(std::function<int(QWidget*, CString&)> prompt);
    static void SetImportLogViewer(std::function<void(const CString&)> viewer);

private:
    void AddImportCommands(CMessageMap& map);

    // --- Transfer to and from another PC (TransferCommands.cpp) -------------------------------
public:
    void OnTransferToPC();
    // With a path, that file is imported without asking for one.
    void OnTransferFromPC(const CString& givenPath = CString());
    // Tests answer the transfer dialog (the result of DoModal) and the file prompt (IDOK with the
    // path; open is true for the import).
    static void SetTransferDialogRunner(std::function<INT_PTR(CChristianLifeMinistryTransferDlg&)> runner);
    static void SetTransferFilePrompt(std::function<int(QWidget*, bool open, CString&)> prompt);

private:
    void AddTransferCommands(CMessageMap& map);
    std::vector<CChristianLifeMinistryEntry*> GetTransferWeeks() const;

    // --- View side: menu pictures, status bar and zoom, week steps and reminders, small handlers,
    // form helpers and option toggles (MidweekEditorView.cpp) ----------------------------------
public:
    void SetMenuBitmaps();
    void OnPreviousWeek();
    void OnNextWeek();
    void OnShowWeekReminder();
    void OnReminders();
    void UpdateZoomMenu(int percent, bool doNotSave);
    void PlaceStatusBar(bool redraw);
    void OnOpenFileLocation();
    void OnForeignLanguageGroup(UINT id);
    void OnResetWeekendMeetingTime();
    void OnQuickSave();
    // Ctrl+B / Ctrl+I in a note or theme: 1 when the focused control took the tag pair.
    int WrapSelectionInTag(QWidget* focus, const CString& tag);
    DarkModeTools::CDarkModeStatusBar* GetStatusBar() const { return m_pStatusBar; }
    // The tool tip a pane of the status bar shows (empty for none).
    CString GetStatusPaneTip(int pane) const;
    // The calendar progress in the status bar: a percentage, -1 when the update has ended.
    void ShowCalendarProgress(int percent);
    QProgressBar* GetCalendarProgressBar() const;
    const MenuBitmapCache& GetMenuBitmaps() const { return m_mapMenuBitmaps; }
    CScriptBuilderDlg* GetScriptBuilder() const { return m_pScriptBuilder; }
    // The text dialogs of the week's reminder and the free song texts (tests answer them); the
    // result of DoModal.
    static void SetTextDialogRunner(std::function<INT_PTR(CEditTextDlg&)> runner);
    // Where "open the folder" and the web pages go (tests catch them); the URL of a file or page.
    static void SetDesktopOpener(std::function<void(const QString& url, bool selectFile)> opener);
    // Where the reminders file is; empty: the data folder's.
    static inline CString s_strRemindersPath;

private:
    void AddViewCommands(CMessageMap& map);
    void InitViewSide();
    void CreateStatusBar();
    void ShowWeekCaptionInStatusBar();
    void UpdateStatusBarLooks();
    void MoveStatusBarCombos();
    void ConnectStatusBarToPreview();
    void ShowSlipsPerPage(const CString& text);
    void ShowCalendarText(const CString& text);
    void OnStepWeek(int delta);
    void OnZoomSelector();
    void OnPageBreakSelector();
    void OnSlipsPerPageSelector();
    void OnFreeSongText(bool middle);
    void OnLinkChairmanPrayer();
    void OnLivingPartClicked(int part);
    void OnStudentMaterialChanged();
    void OnToggleOption(UINT id);
    void OnScriptBuilder();
    bool HandleViewKey(QKeyEvent* event);
    void OnColourSchemeChanged();
    QMenu* FindPopupByPosition(int topLevel, int position) const;
    MenuBitmapCache m_mapMenuBitmaps;
    // Guarded: the bar goes with the window's children, after this object's own part is gone.
    QPointer<DarkModeTools::CDarkModeStatusBar> m_pStatusBar;
    CSeparatorComboBox* m_cbZoom = nullptr;
    QComboBox* m_cbPageBreaks = nullptr;
    QComboBox* m_cbSlipsPerPage = nullptr;
    std::map<int, CString> m_statusTips;
    QPointer<QProgressBar> m_pProgress;
    CScriptBuilderDlg* m_pScriptBuilder = nullptr;
    UINT m_nPopupReminderMessage = 0;

    // --- Assignments: the per-name index and the history pane, swapping, automatic assignment,
    //     the referenced schedule and the weekend meeting (MidweekEditorAssign.cpp) -------------
public:
    // The file dialogs of the reference commands (tests replace them): IDOK with the path, or IDCANCEL.
    static void SetReferenceFilePrompt(std::function<int(QWidget*, bool open, CString& path)> prompt);
    // The weekend meeting editor: shows the request, may change its record, returns its result
    // (1 OK, 1000 previous week, 1001 next week, else cancelled). Until one is installed the
    // Weekend Meeting command stays unavailable.
    static void SetWeekendMeetingEditor(std::function<int(QWidget*, WeekendMeetingRequest&)> editor);

    void AddAssignCommands(CMessageMap& map);
    // After the first week is shown: history, index, the history pane and the name boxes' focus.
    void InitAssignments();
    void CloseAssignments();
    // The history file of the group in use into the editor's one map of history records (the index,
    // the history pane, the side dialogs and the student history all read it) and the weekend role
    // history; a group without a file yet gets empty ones. Done once at the start.
    void LoadIndexHistory();
    // After the names or histories changed outside the editor: the history pane lets go of its name
    // box and shown copy, then the file is read again, and the snapshot, the live index and the
    // student history are rebuilt from it.
    void ReloadAssignmentHistory();
    const AssignmentHistoryMap& GetHistoryRecords() const { return m_mapHistory; }
    void BuildHistoryAssignmentIndex();
    void RebuildAssignmentIndex();
    void AddIndexEntryByLabelId(int role, UINT labelId, const COleDateTime& date, const CString& name);
    void AddIndexEntryByText(int role, const CString& text, const COleDateTime& date, const CString& name);
    void AddIndexEntryByItem(int role, const CString& detail, const CString& text, const COleDateTime& date,
                             const CString& name);
    // Adds to a copy of the live index what the tools library keeps after the schedule's last week.
    void AddHistoryBeyondSchedule(NameHistoryIndex& index);
    // The live index and the history pane show the weeks as a command left them: rebuilt when a
    // week changed since they were made (the first at once, the pane in the next turn).
    void BringAssignmentIndexUpToDate();
    void FollowAssignmentChanges();
    const NameHistoryIndex& GetAssignmentIndex() const;
    const NameHistoryIndex& GetHistorySnapshot() const;
    CAssignHistoryDlg* GetAssignmentHistoryPane() const;
    void OnToggleAssignmentHistory();
    void OnNameBoxFocus(int id);

    bool SetSwapSourceFromButton(int button);
    void ShowSwapAssignmentMenu(const QPoint& screen);
    // The menu last built by ShowSwapAssignmentMenu (alive until the next one).
    QMenu* GetSwapMenu() const;
    void SwapAssignment(int row, UINT command);

    void OnAutoAssign();
    void OnAutoAssignSettings();
    bool RunAutoAssign();
    // The start of the pseudo-random rotations; seeded once per window.
    std::mt19937 m_autoAssignRandom{std::random_device{}()};

    void OnReferenceSchedule();
    void OnCloseReferencedSchedule();

    void OnWeekendMeeting();
    // The tools library's weekend history beyond the schedule's last week (the later weeks of the
    // weekend editor); read when the editor opens, after the publishers command, and again by the
    // command when the schedule's last week has moved since.
    void LoadWeekendHistoryItems();
    WeekendRoleHistory m_weekendRoleHistory;
    std::vector<ToolsLib::WeekendHistoryItemPtr> m_weekendHistoryItems;
    COleDateTime m_dateWeekendHistoryWeek; // the last week they were read for
    CString m_strDutyRotaName;

private:
    AssignmentHistoryMap m_mapHistory;
    struct AssignState;
    struct AssignStateDeleter
    {
        void operator()(AssignState* state) const;
    };
    std::unique_ptr<AssignState, AssignStateDeleter> m_pAssign;
};
