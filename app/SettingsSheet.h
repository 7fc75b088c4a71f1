#pragma once
// The settings sheet and its own pages: General, E-mail and Monthly Workbook Data. Other areas add
// their pages (automatic backup, update check) through RegisterSettingsPage, after these three.
#include "services/AssignmentTypeList.h"
#include "services/EmailSettings.h"
#include "services/SettingsRecords.h"
#include "ui/DarkModePropertySheet.h"
#include "ui/MultilineToolTipCtrl.h"

#include <QIcon>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CGridCtrl;

class CSettingsGeneralPage : public DarkModeTools::CDarkModeMFCPropertyPage, public CGeneralSettings
{
public:
    CSettingsGeneralPage();
    static CString GetWorkbookDataFiles(CString& out) { return ::GetWorkbookDataFiles(out); }
    static void GetDefaultEventTimes(COleDateTime& start, COleDateTime& end) { ::GetDefaultEventTimes(start, end); }
    ~CSettingsGeneralPage() override;
    void OnOK() override;
    // The assignment types of the exclusion grid (rows in this order).
    const AssignmentTypeList& GetAssignmentTypes() const { return m_assignmentTypes; }
    CGridCtrl* GetExclusionGrid() const;
    // The hint balloons of the page's controls, in ascending control order.
    const CMultilineToolTipCtrl& GetToolTip(std::size_t index) const { return m_aToolTips.at(index); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void LoadAssignmentTypes();
    void FillExclusionGrid();
    void ReadExclusionGrid();
    void SaveAll();
    void CreateToolTips();
    void UpdateEnabledStates();
    void UpdateSample();
    void FillScheduleTypes();
    void OnLoad();
    void OnSaveAs();
    void OnDelete();
    void OnReportModeChanged();
    void OnDateFormatChosen();
    void OnCustomDateChanged();
    void OnOfflineHelp();
    void OnFileAssociations();

    AssignmentTypeList m_assignmentTypes;
    ScheduleTypeList m_types;
    int m_nLoadedIndex = -1;
    CString m_strNewType;
    bool m_bUpdating = false;
    std::array<CMultilineToolTipCtrl, 9> m_aToolTips;
};

class CSettingsEmailInfoPage : public DarkModeTools::CDarkModeMFCPropertyPage, public CEmailSettings
{
public:
    CSettingsEmailInfoPage();
    void OnOK() override;
    // Sends the test message; the text shown afterwards (tests read it).
    void OnTestAccountSettings();
    CString m_strLastReport;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Whether the tools program says Google may send for the user (while the page is shown).
    bool IsGoogleAuthorised() const { return m_bGoogleAuthorised; }

private:
    void UpdateEnabledStates();
    void UpdateAuthoriseButton();
    void UpdateTimeOutLabel();
    void OnAuthorise();
    bool RunGmail(const QStringList& arguments);
    int m_nLastTimeOut = -1;
    bool m_bGoogleAuthorised = false;
    bool m_bToolsProgram = false;
};

class CSettingsMWBPage : public DarkModeTools::CDarkModeMFCPropertyPage, public CMWBSettings
{
public:
    CSettingsMWBPage();
    void OnOK() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

struct SettingsPageEntry
{
    std::function<std::unique_ptr<DarkModeTools::CDarkModeMFCPropertyPage>()> make;
    QIcon icon;
};
// The picture of the page at a position of the sheet (General, E-mail, Monthly Workbook Data,
// Automatic Backup, Check For Update).
QIcon SettingsPageIcon(int position);
// Adds a page to every settings sheet made afterwards, after the pages already known.
void RegisterSettingsPage(SettingsPageEntry entry);

class CSettingsSheet : public DarkModeTools::CDarkModeMFCPropertySheet
{
public:
    CSettingsSheet();
    ~CSettingsSheet() override;

    CSettingsEmailInfoPage m_emailPage;
    CSettingsMWBPage m_mwbPage;
    CSettingsGeneralPage m_generalPage;

protected:
    BOOL OnInitDialog() override;

private:
    std::vector<std::unique_ptr<DarkModeTools::CDarkModeMFCPropertyPage>> m_extraPages;
};
