#pragma once
// The main window: the date range for new schedules on a month calendar, the Create and Edit buttons
// of the two schedule kinds (the Edit buttons drop down their recent documents), the foreign-language
// group and the schedule type, the week overview, the tool bar, the status bar with the local
// congregation, and the menu bar from which the program's screens open.
#include "app/core/RecentFileList.h"
#include "midweek/dialogs/core/ReminderStore.h"
#include "platform/afx/OleDateTime.h"
#include "ui/MenuBitmaps.h"
#include "ui/ResizingDialog.h"

#include <QDate>

#include <functional>
#include <memory>

class CComboBox;
class CMyMonthCalCtrl;
class CHyperlink;
class CChristianLifeMinistryEditorDlg;
class CCreateReportDlg;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;
class CMFCPropertyGridProperty;
class CMyPropertyGridCtrl;
struct WeekOverviewGroup;
namespace DarkModeTools {
class CDarkModeMFCLinkCtrl;
class CDarkModeMFCToolBar;
class CDarkModeStatusBar;
}  // namespace DarkModeTools

// The application's own list of the eight most recent documents (the File menu's list).
CRecentFileList& GetAppRecentFileList();

// Fills a combo with "(Default)" and the schedule types and selects the active type.
void FillScheduleTypesCombo(CComboBox& combo);

class CHalvornDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CHalvornDlg(QWidget* parent = nullptr);
    ~CHalvornDlg() override;

    // --- Hooks the tests replace ------------------------------------------------------------------
    // Runs a midweek editor the window has prepared; DoModal by default.
    static void SetEditorRunner(std::function<INT_PTR(CChristianLifeMinistryEditorDlg&)> runner);
    // Runs a duty rota editor the window has prepared; DoModal by default.
    static void SetRotaEditorRunner(std::function<INT_PTR(CCreateReportDlg&)> runner);
    // The open-file prompt of the Edit commands: IDOK with the chosen path.
    static void SetFilePrompt(std::function<int(QWidget*, UINT filterId, const CString& extension, CString& path)> prompt);
    // The restart after a language or appearance change.
    static void SetRestartHandler(std::function<void()> restart);

    // --- Date range and calendar ----------------------------------------------------------------
    const COleDateTime& GetRangeStart() const { return m_dtRangeStart; }
    const COleDateTime& GetRangeEnd() const { return m_dtRangeEnd; }
    const CString& GetRangeText() const { return m_strRangeText; }
    void OnRangeChanged();
    void RefreshCalendarDayStates();
    std::vector<std::uint32_t> ComputeDayStates(int monthCount, const COleDateTime& firstShownDay) const;
    CMyMonthCalCtrl* GetCalendar() const { return m_pCalendar; }
    CReminderStore* GetReminderStore() const { return m_pReminders.get(); }
    void ReloadReminders();
    void OnReminders();

    // --- Combos ---------------------------------------------------------------------------------
    void InitForeignGroupCombo();
    void UpdateForeignGroupComboState();
    void OnScheduleTypeChanged();
    void OnGroupChanged();

    // --- Commands -------------------------------------------------------------------------------
    void OnCreateMeetingSchedule();
    void OnEditMeetingSchedule();
    void OnCreateAssignmentsSchedule();
    void OnEditAssignmentsSchedule();
    void OnLanguage(int language);
    void OnAppearance(int value);
    void OnToggleScrollBars(const CString& entry);
    void UpdateMenuState();
    void UpdateCongregationLink();
    void OnManageCongregations(const CString& preset);

    // --- Documents ------------------------------------------------------------------------------
    void BuildRecentFileMenu(std::unique_ptr<CRecentFileList>& list, QMenu* buttonMenu, const CString& section);
    void OnEditMeetingButton(int chosenCommand);
    void OnEditAssignmentsButton(int chosenCommand);
    LRESULT OnOpenDocumentMessage(const CString& path);
    LRESULT OnUpdateMostRecentList(const CString& path);
    // The hand-over of a second instance (its record already checked): refused while a dialog is open.
    BOOL OnCopyData(const CString& path);
    void OpenFileByExtension();
    // Opens an entry of the File menu's list; a missing file is reported and dropped.
    void OnOpenRecentFile(int index);
    CRecentFileList* GetMidweekRecentList() const { return m_pMidweekRecent.get(); }
    CRecentFileList* GetDutyRotaRecentList() const { return m_pDutyRotaRecent.get(); }
    QMenu* GetMidweekEditMenu() const { return m_pMidweekEditMenu; }
    QMenu* GetFileMenu() const { return m_pFileMenu; }

    // --- Week overview and start-up check -------------------------------------------------------
    void FillWeekOverview(const COleDateTime& day);
    // A group with that caption (null for an empty one), and a read-only line in it.
    CMFCPropertyGridProperty* AddOverviewGroup(const CString& caption);
    void AddOverviewValue(CMFCPropertyGridProperty* group, const CString& label, const CString& value, bool enabled);
    CMyPropertyGridCtrl* GetWeekOverview() const { return m_pWeekOverview; }
    void CheckUnconfirmedExchanges();

    // --- Reminders ------------------------------------------------------------------------------
    // Shows a reminder as the desktop allows: tray balloon, desktop notification or task dialog.
    void ShowReminder(const CString& title, const CString& text);

    // --- Backups, restore, slip templates and updates (HalvornDlgBackup.cpp) ----------------------
    // Writes the settings archive with progress in the status bar; true when it was written.
    bool BackupSettingsArchive(const CString& zipPath, int kind);
    // The automatic backup; false when the user cancelled (the program stays open).
    bool RunAutomaticBackup(bool fromReminder);
    void OnClose();
    void OnBackupTimer();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void OnBackupSettings();
    void OnRestoreSettings();
    void RestoreSettingsArchive(const CString& zipPath);
    void InstallSlipTemplates();
    void ImportCongregationsFromXml();
    void ExportCongregations();
    // Tool tips on the data commands that need what this platform lacks.
    void ExplainUnavailableDataCommands();
    // The backup reminder as a desktop notification; false when the session has no notification service.
    bool ShowBackupNotification(const CString& title, const CString& text);
    uint GetBackupNotificationId() const { return m_nBackupNotification; }
    void OnCheckForUpdate();
    BOOL CheckForUpdate(const CString& serverBase, CString& setupPath, BOOL* serverReached);
    // Where this platform gets the new version, in place of the server's Windows setup.
    void ShowWhereToGetUpdate(const CString& latest, const CString& serverBase);
    void SetUpdateCheckStarted(bool started) { m_bUpdateCheckStarted = started; }
    // Hooks the tests replace: the zip path prompts, the restore dialog's choice, the update dialog.
    static void SetZipPrompt(std::function<int(QWidget*, bool open, CString& path)> prompt);
    static void SetRestoreChooser(std::function<INT_PTR(QWidget*, CString& path)> chooser);
    static void SetXmlPrompt(std::function<int(QWidget*, bool open, CString& path)> prompt);
    static void SetCongregationExportChooser(std::function<INT_PTR(QWidget*, std::vector<CString>& names)> chooser);
    // The bus the desktop notifications go through (empty: the session bus).
    static void SetNotificationBus(const QString& address);
    static void SetUpdateDialogRunner(std::function<INT_PTR(QWidget*, const CString& prompt, CString& setupPath)> runner);
    // Whether the backup timer runs (started by OnInitDialog, stopped on destroy).
    bool IsBackupTimerActive() const;
    void MapBackupCommands();
    void MapDataCommands();
    void MapUpdateCommands();
    void ScheduleStartupUpdateCheck();
    // The archive prompt of Backup Settings (save) and of the slip-template install (open).
    int PromptForZipArchive(bool open, CString& path);
    // The restart after a language, appearance or restore change (through the test hook when set).
    static void Restart();

    QAction* FindCommandAction(UINT command) const;
    DarkModeTools::CDarkModeMFCToolBar* GetToolBar() const { return m_pToolBar; }
    DarkModeTools::CDarkModeStatusBar* GetStatusBar() const { return m_pStatusBar; }
    DarkModeTools::CDarkModeMFCLinkCtrl* GetCongregationLink() const { return m_pCongregationLink; }

public Q_SLOTS:
    // The notification service's signals for the backup reminder.
    void OnNotificationAction(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnKickIdle() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenu();
    void SetMenuBitmaps(QMenuBar* bar);
    void FillLanguageMenu(QMenu* menu);
    void BuildAccelerators();
    void CreateToolBar();
    void CreateStatusBarAndLink();
    void MapMessages();
    void EnableToolBarButton(UINT command, bool enable);
    void RebuildFileRecentItems();
    void AddToAppRecentList(const CString& path);
    void RunMidweekEditor(CChristianLifeMinistryEditorDlg& editor, bool followUps);
    void RunRotaEditor(CCreateReportDlg& editor);
    void MoveCongregationLink();
    // A transfer file: a new midweek editor over the file's weeks imports it.
    void OpenTransferFile(const CString& path);

    CMyMonthCalCtrl* m_pCalendar = nullptr;
    CComboBox* m_pGroupCombo = nullptr;
    CComboBox* m_pScheduleTypeCombo = nullptr;
    CHyperlink* m_pReferenceLink = nullptr;
    QMenu* m_pMidweekEditMenu = nullptr;
    QMenu* m_pDutyRotaEditMenu = nullptr;
    QPushButton* m_pCreateMeeting = nullptr;
    QPushButton* m_pCreateAssignments = nullptr;
    QToolButton* m_pEditMeeting = nullptr;
    QToolButton* m_pEditAssignments = nullptr;
    DarkModeTools::CDarkModeMFCToolBar* m_pToolBar = nullptr;
    COleDateTime m_dtRangeEnd;
    COleDateTime m_dtRangeStart;
    std::unique_ptr<CRecentFileList> m_pMidweekRecent;
    std::unique_ptr<CRecentFileList> m_pDutyRotaRecent;
    std::unique_ptr<CReminderStore> m_pReminders;
    MenuBitmapCache m_menuBitmaps;
    DarkModeTools::CDarkModeStatusBar* m_pStatusBar = nullptr;
    CString m_strRangeText;
    CMyPropertyGridCtrl* m_pWeekOverview = nullptr;
    DarkModeTools::CDarkModeMFCLinkCtrl* m_pCongregationLink = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentPlaceholder = nullptr;
    std::vector<QAction*> m_recentActions;
    bool m_bUpdateCheckStarted = false;
    UINT m_nOpenDocumentMessage = 0;
    UINT m_nUpdateMostRecentListMessage = 0;
    UINT m_nAreYouMeMessage = 0;
    UINT m_nEditorRecentListMessage = 0;
    std::vector<std::uint32_t> m_dayStates;
    QDate m_firstStateDay;
    class QSystemTrayIcon* m_pTrayIcon = nullptr;
    // Backups and updates.
    class QTimer* m_pBackupTimer = nullptr;
    bool m_bBackupReminderShown = false;
    bool m_bClosingDone = false;
    uint m_nBackupNotification = 0;
    bool m_bNotificationSignals = false;
};
