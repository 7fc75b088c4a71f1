#pragma once
// "Personal Copies": the publishers whose own copy of the schedule is printed (their names
// highlighted) and the personal-copies style.
#include "services/ToolsAccess.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>
#include <set>
#include <vector>

class CChristianLifeMinistryPersonalCopiesDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryPersonalCopiesDlg(QWidget* parent = nullptr);

    int m_bLimit = 0;
    CString m_strStyle;
    std::vector<CString> m_aryChosenNames;
    std::set<CString> m_mapAssignedNames;
    PublisherSummaryMap m_mapPublishers;
    int m_nDisplay = 0;
    int m_nSelect = 5;

    // The files chooser of the install button (tests answer it): the chosen paths, empty to cancel.
    using FilesPrompt = std::function<QStringList(QWidget* parent)>;
    static void SetInstallFilesPrompt(FilesPrompt prompt);

    bool FillList();
    void SelectByGroup(int select);
    void OnNamesChanged();
    void OnInstall();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnRefill();
    std::vector<int> SelectedAppointments() const;
};
