#pragma once
// "Publishers Database": the congregation's publishers, one at a time. The list side filters the
// names; the form shows the selected publisher; edits stay in the window until Apply Changes
// stores them through the tools library.
#include "databases/core/PublisherRecord.h"
#include "databases/core/PublisherToolsProgram.h"
#include "ui/CloseRequestAware.h"
#include "ui/MenuBitmaps.h"
#include "ui/ResizingDialog.h"

#include <functional>
#include <utility>
#include <vector>
#include <memory>

class CComboBox;
class CDatabaseFindOwner;
class CPublishersFind;
class CGridCtrl;
class QListWidget;
class QMenu;
class QPushButton;

namespace DarkModeTools {
class CDarkModeCheckListBox;
}

// Fills a combo with the field service groups: an empty first entry (-1, all groups), the groups
// (item data = id) and, when asked, "Unassigned" (0); entry 0 selected.
void FillFieldServiceGroupCombo(CComboBox& combo, bool addUnassigned);

class CPublishersDatabaseDlg : public CResizingDialog, public CCloseRequestAware
{
    Q_OBJECT

public:
    explicit CPublishersDatabaseDlg(QWidget* parent = nullptr);
    ~CPublishersDatabaseDlg() override;

    // Set by Apply Changes: the opener refreshes its name lists.
    bool m_bPublishersChanged = false;
    // Every rename Apply Changes stored, old name then new, in order: the opener's open weeks follow.
    std::vector<std::pair<CString, CString>> m_renames;

    // What the window asks the user besides message boxes; tests answer them. A file prompt gets
    // (open, filter string id, default extension, path) and answers IDOK or IDCANCEL.
    using FilePrompt = std::function<int(QWidget*, bool open, UINT filterId, const CString& extension, CString& path)>;
    static void SetFilePrompt(FilePrompt prompt);
    using ClmOptionsPrompt = std::function<int(QWidget*, ClmExplorerImportOptions& options)>;
    static void SetClmOptionsPrompt(ClmOptionsPrompt prompt);
    // The date range of "Date Range": true with the range and whether it is "not available".
    using DateRangePrompt = std::function<bool(QWidget*, COleDateTime& from, COleDateTime& to, bool& notAvailable)>;
    static void SetDateRangePrompt(DateRangePrompt prompt);
    // The folder of an older release's publisher files: true with the folder chosen.
    using FolderPrompt = std::function<bool(QWidget*, CString& folder)>;
    static void SetFolderPrompt(FolderPrompt prompt);
    // Runs a modal child (Lookup, Manage, Report Viewer); tests replace it.
    using ChildRunner = std::function<INT_PTR(CDarkModeDialogEx& child)>;
    static void SetChildRunner(ChildRunner runner);
    // The Custom Assignments window: true when it ended with OK. Without one the button is greyed.
    using CustomAssignmentsDialog = std::function<bool(QWidget*)>;
    static void SetCustomAssignmentsDialog(CustomAssignmentsDialog dialog);
    void OnCustomAssignments();

    // The steps the Parts name; public so that tests and openers can drive them.
    void FillPublisherList();
    void LoadSelectedPublisher();
    void ShowPublisherAssignments(const ToolsLib::Publisher& publisher);
    void BuildAssignmentGrid();
    void UpdateControlStates();
    void UpdateGroupRoleControls(bool readForm);
    void BeginEditing();
    void EndEditing();
    void AddPublisher();
    bool ApplyChanges();
    // The program ends on a close request: the publisher's edits are applied, as Yes to the close's
    // question does.
    bool KeepUnsavedWorkAside() override;
    void CancelChanges();
    void DeletePublisher();
    void ExportPublishers();
    // "Import Publishers": Orvastel's local brothers (SiblingImportCommands.cpp).
    void ImportPublishers();
    void ImportLegacyPublisherFiles();
    void RefillListKeepingSelection();
    void LookupAssignmentHistory(UINT command);
    void ManageFieldServiceGroups();
    void ImportFromCLMExplorer();
    void ImportGenericHistory();
    void CreateEmptyHistoryFile();
    void OnDateRange();
    void ToggleFilter(UINT command);
    void ClearFilter();

    bool IsEditing() const { return m_bEditing; }
    CString GetSelectedName() const { return SelectedListName(); }
    bool IsAdding() const { return m_bAdding; }
    const std::vector<AssignmentKey>& GetRowKeys() const { return m_rowKeys; }
    CGridCtrl* GetGrid() const;
    QListWidget* GetNameList() const;
    QMenu* GetFilterMenu() const { return m_pFilterMenu.get(); }
    // The window's menu bar item of a command (null when absent).
    QAction* FindMenuAction(UINT command) const;
    CDatabaseFindOwner* GetFindOwner() const { return m_pFindOwner; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    void closeEvent(QCloseEvent* event) override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks about unapplied edits; false keeps the window open.
    bool MayLeaveEdits();
    void BuildMenus();
    void FillFixedCombos();
    void FillAvailabilityDates();
    void ReadForm();
    void ShowForm();
    void SelectListName(const CString& name);
    void SelectFirstOrUpdate();
    void OnListSelectionChanged();
    void OnGridClicked(int row, int col);
    void StretchGridColumns();
    CString SelectedListName() const;
    CStringArray ListedNames() const;
    int GroupFilterId() const;
    CString GroupNameOf(int id) const;
    bool RunTools(const QStringList& arguments);
    void EnableDetailControls(bool enable);
    void UpdateDisplayCombo();

    std::vector<AssignmentKey> m_rowKeys;
    CStringArray m_excludeLabels;
    PublisherForm m_form;
    std::vector<int> m_dateKeys;
    CString m_strSelected;
    CString m_strGroupName;
    PublisherFilter m_filter;
    bool m_bAdding = false;
    bool m_bEditing = false;
    bool m_bLoading = false;
    bool m_bReadFailureShown = false;
    std::unique_ptr<QMenu> m_pFilterMenu;
    std::unique_ptr<QMenu> m_pLookupMenu;
    std::unique_ptr<QMenu> m_pImportMenu;
    MenuBitmapCache m_menuBitmaps;
    std::unique_ptr<CPublishersFind> m_pFind;
    CDatabaseFindOwner* m_pFindOwner = nullptr;
};
