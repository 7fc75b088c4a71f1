#pragma once
// "Demonstration / Student Assignment Selector": the people offered for one student assignment or
// demonstration part, filtered, coloured and sorted, with suggestions and the full history of each.
#include "midweek/dialogs/core/StudentPickerCore.h"
#include "ui/ResizingDialog.h"

class CChristianLifeMinistryEntry;
class CGridCtrl;
class QMenu;

class CDemoPickerDlg : public CResizingDialog
{
    Q_OBJECT

public:
    // Asks the tools library for the people at once.
    CDemoPickerDlg(QWidget* parent, int type, int slot, const COleDateTime& meetingDate,
                   const CChristianLifeMinistryEntry* week);
    ~CDemoPickerDlg() override;

    void SetHistoryLines(const std::vector<const StudentHistoryLine*>& lines);
    // Names already assigned in the week (0 Bible reading, 1 student, 2 assistant).
    std::map<CString, int> m_mapAssignedNames;

    // The results after IDOK.
    CString m_strSelectedName;
    int m_nNextStudyPoint = 0;

    // For tests and the benchmark.
    const PickerRecordMap& GetRecords() const { return m_records; }
    PickerRecordMap& GetRecords() { return m_records; }
    const std::vector<PickerRow>& GetRows() const { return m_rows; }
    CGridCtrl* GetGrid() const { return m_pGrid; }
    const PickerFilters& GetFilters() const { return m_filters; }
    void FillGrid();
    void OnGridClick(int row, int col);
    void OnSuggest(UINT command);
    CString GetCopyText() const;
    // The lookup opener; replaceable so that tests can see what would be shown.
    std::function<void(const PickerRecord& record, const COleDateTime& reference)> m_showLookup;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadControls();
    void ShowControls();
    void OnFilterChanged(int id);
    void UpdateControlStates();
    void ApplySort();
    void FillRowsIntoGrid();
    void StretchColumns();
    void ShowRowNotes(int row);
    void FillGroupCombo();
    void SelectRowByName(const CString& name);
    std::optional<int> SelectedGroup() const;
    PickerContext MakeContext() const;

    int m_nType;
    int m_nSlot;
    COleDateTime m_dtMeeting;
    const CChristianLifeMinistryEntry* m_pWeek;
    PickerRecordMap m_records;
    PickerFilters m_filters;
    std::array<bool, kPickerColumnCount> m_hidden{};
    std::vector<PickerRow> m_rows;
    CPickerSuggestions m_suggestions;
    CGridCtrl* m_pGrid = nullptr;
    QMenu* m_pSuggestMenu = nullptr;
    bool m_bFilling = false;
};
