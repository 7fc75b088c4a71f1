#pragma once
// Highlight Selected Brothers: the set of brothers whose schedules are printed on separate pages,
// chosen from the names of the schedule and remembered in the profile.
#include "ui/DarkModeDialogEx.h"

#include <vector>

class QListWidget;

class CSelectedBroHighlight : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CSelectedBroHighlight(QWidget* parent = nullptr);

    // 0: the active schedule type's "Options", other: "SMOptions".
    int m_nProfileFlag = 0;
    // In: the current set (empty: the remembered one); out after OK: the chosen set, sorted.
    std::vector<CString> m_arrSelectedNames;
    std::vector<CString> m_arrAllNames;

    QListWidget* GetNameList() const { return m_pNames; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void LoadSelected();
    void CollectSelected();
    void SaveSelected();
    void UpdateOkButton();

    QListWidget* m_pNames = nullptr;
};
