#pragma once
// The modeless "Find" dialog of the database windows and the owner side that a list window uses:
// the window offers its records (IFindSource) and shows a match; CDatabaseFindOwner keeps the one
// find dialog, answers Ctrl+F, F3 and the dialog's messages, runs the search and reports "not found".
#include "databases/core/DatabaseFind.h"
#include "ui/DarkModeDialogEx.h"

#include <QPointer>

class QWidget;

namespace DarkModeTools {
class CDarkModeStatusBar;
}

class CMyFindDialog : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CMyFindDialog(QWidget* parent = nullptr);

    bool m_bCriteriaChanged = false;
    bool m_bAllowDateSearch = true;
    bool m_bAllowNumberSearch = true;
    bool m_bAllowTextSearch = true;
    // Set by the owner before Create: the dialog then posts UWM_FIND / UWM_FIND_NEXT to its parent
    // and sends UWM_POPUP_CLOSED when it closes.
    bool m_bNotifyOwner = false;

    const FindCriteria& GetCriteria() const { return m_criteria; }
    DarkModeTools::CDarkModeStatusBar* GetStatusBar() const { return m_pStatusBar; }
    // Pane 0 of the status bar.
    void SetStatusText(const CString& text);
    CString GetStatusText() const;

    void UpdateControls();
    void OnFindNext();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(UINT id) override;
    void OnCancel() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    void ApplySizeConstraints() override;
    void OnSize(UINT type, int cx, int cy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnRadio();
    void SetCriteriaChanged();
    void NotifyClosed();
    void RejectRequest(UINT stringId);
    void PlaceStatusBar();

    FindCriteria m_criteria;
    DarkModeTools::CDarkModeStatusBar* m_pStatusBar = nullptr;
    bool m_bClosedNotified = false;
};

// The find dialog's registered messages to its owner: a new request, Find Next, and its closing
// (lParam: the dialog).
UINT UwmFind();
UINT UwmFindNext();
UINT UwmPopupClosed();

// Moves the find dialog (not resized, shown) so that its left edge lies at the horizontal centre of
// the control (or of the list item `item` of a list control) and its top a fifth of its height above
// the vertical centre. Nothing without both windows.
void PositionFindDialog(CMyFindDialog* findDialog, QWidget* control, int item = -1);
// "Cannot find "<text>"" in the find dialog's status bar, with the exclamation beep.
void ShowFindTextNotFound(CMyFindDialog* findDialog, const CString& text);

// What a list window gives its find owner.
class IFindTarget
{
public:
    virtual ~IFindTarget() = default;
    // The window's records in list order.
    virtual IFindSource& GetFindSource() = 0;
    // The list index of the selected record, -1 when none is selected.
    virtual int GetFindSelectedRecord() const = 0;
    // Selects and shows the match (loading the record as a user's selection does), focuses the
    // control that shows the found field and places the find dialog there with PositionFindDialog.
    virtual void ShowFindMatch(const FindMatch& match, CMyFindDialog* findDialog) = 0;
};

// The owner side of the find dialog for one window. Construct it in the window's OnInitDialog (or
// constructor); it installs Ctrl+F and F3 on the window and takes the dialog's messages.
class CDatabaseFindOwner : public QObject
{
    Q_OBJECT

public:
    CDatabaseFindOwner(QWidget* owner, IFindTarget& target, bool installShortcuts = true);
    ~CDatabaseFindOwner() override;

    // Find (Ctrl+F): opens the find dialog when none is open.
    void OnFind();
    // Find Next (F3): continues the stored search.
    void OnFindNext();

    CMyFindDialog* GetFindDialog() const { return m_pFindDialog; }
    const FindCriteria& GetCriteria() const { return m_criteria; }
    // Whether Find Next has a request to continue.
    bool HasRequest() const { return m_bHasRequest; }

    // The searches the find dialog's messages run; public for tests and menus.
    void FindNew();
    void FindAgain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunSearch();

    QWidget* m_pOwner;
    IFindTarget& m_target;
    QPointer<CMyFindDialog> m_pFindDialog;
    FindCriteria m_criteria;
    bool m_bHasRequest = false;
};
