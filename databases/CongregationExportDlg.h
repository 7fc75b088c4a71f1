#pragma once
// The two lists of the congregation database's names: choosing one congregation (moving a speaker)
// and choosing the congregations to export. Both read and sort the names the same way.
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>
#include <vector>

namespace DarkModeTools {
class CDarkModeCheckListBox;
}

class QListWidget;

// Inserts every congregation name of the tools library into the list, sorted by locale collation
// without regard to case. Nothing without a library; a
// failed library call raises the COM error. `insert` adds the entry at the index and returns it.
void FillCongregationNameList(QListWidget& list, const std::function<int(QListWidget&, int index, const CString& name)>& insert);

class CCongregationChooseDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CCongregationChooseDlg(QWidget* parent = nullptr);

    // In: the congregation to preselect (the first entry that begins with it, any case). Out after
    // IDOK: the selected entry, empty when none is selected.
    CString m_strCongregation;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    QListWidget* GetList() const;
};

// The congregations to export: a check list of the congregation database, all ticked at first.
class CCongregationExportDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CCongregationExportDlg(QWidget* parent = nullptr);

    // After IDOK: the ticked names in the list's (sorted) order.
    std::vector<CString> m_vecChosen;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    DarkModeTools::CDarkModeCheckListBox* GetList() const;
    void OnLocalCongregation();
};
