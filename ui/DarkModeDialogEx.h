#pragma once
// The base of nearly every dialog: a window built from a dialog template (controls placed in dialog
// units of the dialog font, found by id, moved and sized by their resize rule), run modally with
// the result codes of EndDialog, with an optional menu bar, command routing by id, idle-time
// command-state updates, data exchange, the Help button and F1, and the light or dark look fixed
// when the object is constructed.
#include "platform/afx/String.h"
#include "ui/DarkModeBase.h"
#include "ui/DialogTemplate.h"
#include "ui/MessageRouting.h"

#include <QDialog>

#include <functional>
#include <memory>

class CDataExchange;
class QMenuBar;
class QGridLayout;

inline constexpr int IDHELP = 9;

// SIZE_* of OnSize.
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

// BST_* of check boxes.
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
inline constexpr UINT BST_INDETERMINATE = 2;

namespace DarkModeTools {

class CDarkModeDialogEx : public QDialog, public CDarkModeBase
{
    Q_OBJECT

public:
    // The template is looked up among the program's templates when the window is created.
    explicit CDarkModeDialogEx(UINT templateId, QWidget* parent = nullptr);
    explicit CDarkModeDialogEx(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDarkModeDialogEx() override;

    // Creates the window, runs it modally and returns the code given to EndDialog (IDOK, IDCANCEL,
    // or any other); -1 when the window cannot be created (no template).
    virtual INT_PTR DoModal();
    // Modeless window.
    BOOL Create(QWidget* parent = nullptr);
    // The window as a child pane of another window (pages of a sheet).
    BOOL CreateAsChild(QWidget* parent);
    void EndDialog(int result);
    BOOL DestroyWindow();
    bool IsWindowCreated() const { return m_bCreated; }
    // True once OnInitDialog has run (the derived dialog's own initialisation included).
    bool IsInitialised() const { return m_bInitialised; }
    INT_PTR GetModalResult() const { return m_nModalResult; }

    const DialogTemplate* GetTemplate() const { return m_pTemplate; }
    UINT GetTemplateId() const { return m_nTemplateId; }
    // The template's area: every template control is a child of it.
    QWidget* GetClientArea() const { return m_pClient; }
    DialogBaseUnits GetBaseUnits() const { return m_baseUnits; }
    QRect MapDialogRect(const QRect& dialogUnits) const;

    QWidget* GetDlgItem(int id) const;
    template <typename T>
    T* GetDlgItemAs(int id) const
    {
        return dynamic_cast<T*>(GetDlgItem(id));
    }
    CString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const CString& text);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // The checked one among the ids from first to last, 0 when none is.
    int GetCheckedRadioButton(int firstId, int lastId) const;
    // The radio buttons of the group that starts at this id, in template order.
    std::vector<QWidget*> GetRadioGroup(int firstId) const;

    // The resize rule of controls added by code; template controls carry their own.
    void AddDynamicLayoutItem(QWidget* control, const LayoutRule& rule);
    void RemoveDynamicLayoutItem(QWidget* control);
    void AdjustDynamicLayout();

    // A menu bar above the template's area; the dialog owns it. In dark mode it gets the dark menu bar.
    void SetMenu(QMenuBar* menu);
    QMenuBar* GetMenu() const { return m_pMenuBar; }

    // The page of the help that F1 and the Help button show.
    void SetHelpTopic(const CString& topic) { m_strHelpTopic = topic; }
    const CString& GetHelpTopic() const { return m_strHelpTopic; }
    // Filled in by the application: shows a help topic.
    static void SetHelpTopicHandler(std::function<void(const CString& topic)> handler);

    CMessageMap& GetMessageMap() { return m_messageMap; }
    const CMessageMap& GetMessageMap() const { return m_messageMap; }

    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // What a click on a command id does: the message map first, then OK, Cancel and Help.
    virtual BOOL OnCommand(UINT id);
    // Whether OnCommand has something for the command: the menu state asks the same route.
    virtual bool CanRouteCommand(UINT id) const;
    // Window messages other than commands; the default is the message map.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs on every idle turn while the window is shown: command states of controls and menus.
    virtual void OnKickIdle();

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnHelp();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnDestroy();
    virtual void DoDataExchange(CDataExchange* pDX);
    // Makes the widget of one template control; dialogs return their own classes for some ids.
    virtual QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent);
    // The window's size rules once it is initialised: fixed unless the template has a thick frame.
    virtual void ApplySizeConstraints();
    // The initial size of the template area in pixels.
    QSize GetInitialClientSize() const { return m_initialClientSize; }
    QGridLayout* GetFrameLayout() const { return m_pFrameLayout; }
    // Chooses another template; only before the window is created.
    void SetTemplateId(UINT templateId);
    bool IsModalLoopRunning() const { return m_bInModalLoop; }
    // Where the template's controls are shifted to while the client area is scrolled.
    void SetLayoutOffset(const QPoint& offset) { m_layoutOffset = offset; }
    QPoint GetLayoutOffset() const { return m_layoutOffset; }

    void done(int result) override;
    void accept() override;
    void reject() override;
    bool event(QEvent* event) override;
    // A menu item's or tool-bar button's prompt (empty: the bar's own panes again).
    void ShowStatusPrompt(const QString& prompt);
    void keyPressEvent(QKeyEvent* event) override;

    CMessageMap m_messageMap;
    CString m_strHelpTopic;

private:
    bool CreateWindowFromTemplate();
    void CreateTemplateControls();
    void ConnectControlNotifications(QWidget* control, int id);
    void HandleClientResize(const QSize& size);
    void RouteControlCommand(UINT id, UINT code);
    void CallOnInitDialog();
    // After the window system's window was made anew: the owned windows above it again, and the
    // keyboard back where it was.
    void KeepOwnedWindowsAbove();

    struct LayoutItem;
    struct RadioGroup;

    UINT m_nTemplateId = 0;
    const DialogTemplate* m_pTemplate = nullptr;
    std::unique_ptr<DialogTemplate> m_ownTemplate;
    QWidget* m_pClient = nullptr;
    QGridLayout* m_pFrameLayout = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    DialogBaseUnits m_baseUnits;
    QSize m_initialClientSize;
    QPoint m_layoutOffset;
    std::vector<LayoutItem> m_layoutItems;
    std::vector<RadioGroup> m_radioGroups;
    bool m_bCreated = false;
    bool m_bInitialised = false;
    bool m_bInModalLoop = false;
    // EndDialog was called since DoModal began (also from OnInitDialog, before the loop runs).
    bool m_bEndRequested = false;
    bool m_bDestroyed = false;
    WId m_shownWinId = 0;
    INT_PTR m_nModalResult = 0;
    int m_nDefaultButtonId = 0;
};

}  // namespace DarkModeTools

// Data exchange between a dialog's controls and its members.
class CDataExchange
{
public:
    CDataExchange(DarkModeTools::CDarkModeDialogEx* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate)
    {
    }

    QWidget* PrepareCtrl(int id);
    // Shows nothing itself: the caller has told the user; focus returns to the last prepared control.
    [[noreturn]] void Fail();

    DarkModeTools::CDarkModeDialogEx* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    int m_idLastControl = 0;
};

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Radio(CDataExchange* pDX, int firstId, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
void DDX_LBString(CDataExchange* pDX, int id, CString& value);

template <typename T>
void DDX_Control(CDataExchange* pDX, int id, T*& control)
{
    if (control == nullptr) {
        control = dynamic_cast<T*>(pDX->PrepareCtrl(id));
    }
}
