#pragma once
// "Durav Uderizoz Uvadoro": the field ministry arrangements, a day list and one tab page per meeting
// of the chosen day. From the main window OK stores the defaults in the tools library; from the
// midweek editor (week mode) only when "Save as default arrangements" is ticked.
#include "databases/core/FieldMinistryArrangements.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>
#include <memory>
#include <vector>

class CFieldMinistryManagerTabDlg;
class QListWidget;
namespace DarkModeTools {
class TabCtrlComplex;
}

class CFieldMinistryManagerDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CFieldMinistryManagerDlg(QWidget* parent = nullptr);
    ~CFieldMinistryManagerDlg() override;

    bool m_bWeekMode = false;
    bool m_bSaveAsDefault = false;
    int m_nCurrentDay = 0;
    FieldMinistryArrangements m_arrangements;

    void FillDayList();
    void OnDaySelected();
    void CreateMeetingTab(FieldMinistryMeeting& meeting, int controlId);
    int FindFreeTabId() const;
    void AddMeeting();
    void RemoveMeeting();
    void SaveArrangements();

    DarkModeTools::TabCtrlComplex* Tabs() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void DestroyTabs();
    // Meeting records must not move while pages are bound to them: each day's list is rebuilt only
    // together with its pages.
    std::vector<std::unique_ptr<CFieldMinistryManagerTabDlg>> m_pages;
};

class CFieldMinistryManagerTabDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    CFieldMinistryManagerTabDlg(FieldMinistryMeeting& meeting, QWidget* parent);

    FieldMinistryMeeting& Meeting() { return *m_pMeeting; }
    void Rebind(FieldMinistryMeeting& meeting) { m_pMeeting = &meeting; }
    void OnLocationMap(UINT command);
    void UpdateLinkMenu();

protected:
    BOOL OnInitDialog() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void ReadControls();
    FieldMinistryMeeting* m_pMeeting;
    bool m_bLoading = true;
};
