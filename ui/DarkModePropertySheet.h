#pragma once
// Property pages and the property sheet of the dark-mode layer: pages are child dialogs from their
// templates, created when first shown, on the darker background; the sheet shows them as tabs or
// with a navigation pane of icons, with OK, Cancel, Apply (unless switched off) and Help.
#include "ui/DarkModeDialogEx.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <vector>

class QDialogButtonBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;

namespace DarkModeTools {

class CDarkModeMFCPropertySheet;

class CDarkModeMFCPropertyPage : public CDarkModeDialogEx
{
public:
    explicit CDarkModeMFCPropertyPage(UINT templateId);
    explicit CDarkModeMFCPropertyPage(const DialogTemplate& dialogTemplate);

    // Shown: TRUE to show it. Left: FALSE keeps the user on the page (the default exchanges data).
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    // OK and Cancel of the sheet, for every page whose window exists.
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnApply();
    void SetModified(BOOL changed = TRUE);
    bool IsModified() const { return m_bModified; }
    CString GetCaption() const;
    CDarkModeMFCPropertySheet* GetParentSheet() const { return m_pSheet; }

protected:
    BOOL OnInitDialog() override;

private:
    friend class CDarkModeMFCPropertySheet;
    CDarkModeMFCPropertySheet* m_pSheet = nullptr;
    bool m_bModified = false;
};

class CDarkModeMFCPropertySheet : public QDialog, public CDarkModeBase
{
public:
    enum PropSheetLook { PropSheetLook_Tabs, PropSheetLook_OutlookBar };

    // Caption string 1729, "Settings".
    CDarkModeMFCPropertySheet();
    explicit CDarkModeMFCPropertySheet(const CString& caption, QWidget* parent = nullptr);
    ~CDarkModeMFCPropertySheet() override;

    void AddPage(CDarkModeMFCPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CDarkModeMFCPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_nActive; }
    CDarkModeMFCPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CDarkModeMFCPropertyPage* page);

    void SetLook(PropSheetLook look, int navigationWidth = 100);
    // One icon per page, in page order, for the navigation pane.
    void SetIconsList(const std::vector<QIcon>& icons);
    // A strip of square icons of the given size, cut in page order.
    void SetIconsList(const QImage& strip, int iconSize);

    // IDOK or IDCANCEL; the owner is the active window when none is given.
    virtual INT_PTR DoModal();
    DWORD m_dwSheetFlags = 0;

    void OnOkPressed();
    void OnCancelPressed();
    void OnApplyPressed();
    void OnHelpPressed();

protected:
    virtual BOOL OnInitDialog();
    void reject() override;
    // F1 anywhere in the sheet (its buttons and navigation too) is the Help button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildWindow();
    void ShowPage(int index);
    void PageChanged();

    CString m_strCaption;
    // Guarded: pages are usually members or locals of the owner and may be gone before the sheet.
    std::vector<QPointer<CDarkModeMFCPropertyPage>> m_pages;
    std::vector<QIcon> m_icons;
    PropSheetLook m_look = PropSheetLook_Tabs;
    int m_nNavigationWidth = 100;
    int m_nActive = -1;
    bool m_bBuilt = false;
    bool m_bSwitching = false;
    QTabBar* m_pTabBar = nullptr;
    QListWidget* m_pNavigation = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QPushButton* m_pApply = nullptr;

    friend class CDarkModeMFCPropertyPage;
};

}  // namespace DarkModeTools
