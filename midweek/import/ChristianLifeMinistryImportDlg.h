#pragma once
// The history import dialog: which weeks to import, from which source (the two assignment
// histories or a CSV file) and which assignments to take over. It imports nothing itself; its
// caller reads the choices after OK and runs the import. The midweek editor opens it now; the duty
// rota editor opens it with m_bFromMidweekEditor false and its own duty columns.
#include "midweek/import/core/FieldMapping.h"
#include "midweek/import/core/ImportSettings.h"
#include "midweek/import/core/ImportTexts.h"
#include "midweek/import/core/ImportTypes.h"
#include "ui/DarkModeDialogEx.h"

#include <QMenu>

#include <functional>
#include <map>
#include <vector>

class CGridCtrl;
class QTabBar;
class QComboBox;
namespace DarkModeTools {
class CDarkModeCheckListBox;
}

class CChristianLifeMinistryImportDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryImportDlg(QWidget* parent = nullptr);
    ~CChristianLifeMinistryImportDlg() override;

    // The file dialogs of the CSV page (tests replace them): IDOK with the path, or IDCANCEL.
    using FilePrompt = std::function<int(QWidget*, bool open, UINT filterId, const CString& extension, CString& path)>;
    static void SetFilePrompt(FilePrompt prompt);

    // --- Set by the caller -------------------------------------------------------------------
    std::vector<CString> m_arrWeekLabels;
    // Month 1-12 of each week, -1 when its date is not valid.
    std::vector<int> m_arrWeekMonths;
    bool m_bFromMidweekEditor = true;
    // Duty rota editor: its columns by index, with their titles.
    std::map<int, CString> m_mapDutyColumns;

    // --- Results after OK ----------------------------------------------------------------------
    int m_nImportMode = kImportMeetingEditor;
    std::vector<bool> m_arrWeekChecked;
    std::vector<bool> m_arrMidweekRoles;
    std::vector<bool> m_arrWeekendRoles;
    std::vector<AssignmentLink> m_arrMidweekLinks;
    std::vector<AssignmentLink> m_arrWeekendLinks;
    CString m_strCsvFile;
    FieldMappingJson m_jsonFieldMapping;
    bool m_bCsvLoaded = false;

    // --- For the window's tests ----------------------------------------------------------------
    CGridCtrl* GetGrid(int id) const;
    DarkModeTools::CDarkModeCheckListBox* GetList(int id) const;
    QTabBar* GetTabs() const { return m_pTabs; }
    QMenu* GetDetectMenu() const { return m_pDetect; }
    // The pane shown in the lower part (a role list or a grid).
    QWidget* GetVisiblePane() const;
    void SelectSource(int mode);
    void ToggleGridRow(CGridCtrl* grid, int row);
    void OnSelectCsvFile();
    void OnLoadMappings();
    void OnSaveMappings();
    void OnCheckAll(bool check);
    // The field-mapping row's meeting changed: offer that meeting's links, none chosen.
    void FillLinksToOptions(int row);
    bool IsFieldMappingComplete() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void InitGrids();
    void SetupGrid(CGridCtrl* grid, const std::vector<CString>& headings, int rows);
    void SetLinkGridRow(CGridCtrl* grid, int row, const CString& text);
    void SetRowIncluded(CGridCtrl* grid, int row, bool included);
    void FillLinkOptions(CGridCtrl* grid, int rowCount, const std::vector<CString>& options);
    void FillRoleLists();
    void FillQuickSelect();
    void OnQuickSelectChange();
    void CreateImportTabs(bool create);
    void UpdatePanes();
    void UpdateImportButtons();
    void OnSourceChanged(int mode);
    void CheckSourceButton(int mode);
    void ApplyStoredChoices(const ImportChoices& choices);
    std::vector<MappingGridRow> GridRows(const CGridCtrl* grid) const;
    std::vector<LinkRowState> LinkGridState(const CGridCtrl* grid) const;
    CGridCtrl* MappingGrid() const;
    void BuildFieldMapping();
    void SaveChoices();

    DarkModeTools::CDarkModeCheckListBox* m_lstWeeks = nullptr;
    DarkModeTools::CDarkModeCheckListBox* m_lstMidweekRoles = nullptr;
    DarkModeTools::CDarkModeCheckListBox* m_lstWeekendRoles = nullptr;
    QComboBox* m_cboQuickSelect = nullptr;
    CGridCtrl* m_gridMidweekLinks = nullptr;
    CGridCtrl* m_gridWeekendLinks = nullptr;
    CGridCtrl* m_gridFieldMapping = nullptr;
    CGridCtrl* m_gridDuties = nullptr;
    QTabBar* m_pTabs = nullptr;
    QMenu m_menuDetect;
    QMenu* m_pDetect = nullptr;

    AudioVisualLabels m_labels;
    std::vector<DutyColumnRef> m_arrDutyColumns;
    std::vector<CString> m_arrDutyColumnNames;
    // Duty rota, "CSV — Duties": the duty names behind the options of the duties grid.
    std::vector<DutyTypeOption> m_arrDutyTypeOptions;
    std::vector<CString> m_arrDutyLinkOptions;
    ImportChoices m_choices;
};
