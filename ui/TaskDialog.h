#pragma once
// The program's task dialog: title, main instruction, content with links, main icon, radio buttons,
// command links, common buttons, an expandable detail, a verification check box and a footer with
// its icon and links, at a width given in dialog units, in the light or the dark look of the run.
#include "platform/afx/String.h"
#include "ui/DialogTemplate.h"

#include <QIcon>

#include <vector>

class QDialog;
class QWidget;

// Main and footer icons (the task-dialog icon ids), and the system question icon.
inline constexpr int TD_NO_ICON = 0;
inline constexpr int TD_WARNING_ICON = -1;
inline constexpr int TD_ERROR_ICON = -2;
inline constexpr int TD_INFORMATION_ICON = -3;
inline constexpr int TD_SHIELD_ICON = -4;
inline constexpr int IDI_QUESTION = 32514;

inline constexpr int TDCBF_OK_BUTTON = 0x0001;
inline constexpr int TDCBF_YES_BUTTON = 0x0002;
inline constexpr int TDCBF_NO_BUTTON = 0x0004;
inline constexpr int TDCBF_CANCEL_BUTTON = 0x0008;
inline constexpr int TDCBF_RETRY_BUTTON = 0x0010;
inline constexpr int TDCBF_CLOSE_BUTTON = 0x0020;

inline constexpr int TDF_ENABLE_HYPERLINKS = 0x0001;
inline constexpr int TDF_ALLOW_DIALOG_CANCELLATION = 0x0008;
inline constexpr int TDF_USE_COMMAND_LINKS = 0x0010;
inline constexpr int TDF_USE_COMMAND_LINKS_NO_ICON = 0x0020;
inline constexpr int TDF_EXPAND_FOOTER_AREA = 0x0040;
inline constexpr int TDF_EXPANDED_BY_DEFAULT = 0x0080;
inline constexpr int TDF_VERIFICATION_FLAG_CHECKED = 0x0100;
inline constexpr int TDF_NO_DEFAULT_RADIO_BUTTON = 0x4000;

inline constexpr int IDCLOSE = 8;

class CTaskDialog
{
public:
    CTaskDialog(const CString& content, const CString& mainInstruction, const CString& title,
                int commonButtons = TDCBF_OK_BUTTON, int options = TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS,
                const CString& footer = CString());
    virtual ~CTaskDialog();

    CTaskDialog(const CTaskDialog&) = delete;
    CTaskDialog& operator=(const CTaskDialog&) = delete;

    static bool IsSupported() { return true; }

    void SetWindowTitle(const CString& title) { m_strTitle = title; }
    void SetMainInstruction(const CString& text) { m_strMainInstruction = text; }
    void SetContent(const CString& text) { m_strContent = text; }
    void SetFooterText(const CString& text) { m_strFooter = text; }
    // One of the TD_*_ICON ids, IDI_QUESTION, or TD_NO_ICON.
    void SetMainIcon(int icon);
    void SetMainIcon(const QIcon& icon);
    void SetFooterIcon(int icon);
    void SetFooterIcon(const QIcon& icon);
    void SetExpansionArea(const CString& expandedInformation, const CString& collapsedLabel = CString(),
                          const CString& expandedLabel = CString());
    void SetCommonButtons(int buttons, int disabledButtons = 0);
    // A command link (a button when the options have no command links). "Caption\nNote".
    void AddCommandControl(int id, const CString& caption, bool enabled = true);
    void AddRadioButton(int id, const CString& caption, bool enabled = true);
    void SetDefaultRadioButton(int id) { m_nDefaultRadio = id; }
    void SetDefaultCommandControl(int id) { m_nDefaultCommand = id; }
    void SetVerificationCheckboxText(const CString& text) { m_strVerification = text; }
    void SetVerificationCheckbox(bool checked);
    // The width of the content area in dialog units of the task dialog's font; 0 sizes to the content.
    void SetDialogWidth(int width) { m_nWidth = width; }
    void SetOptions(int options) { m_nOptions = options; }
    int GetOptions() const { return m_nOptions; }

    // Runs the dialog over `parent` (the active window when null) and returns the id of the button
    // or command link that closed it: IDCANCEL for Escape or the close box where cancelling is
    // allowed, IDOK when OK is the only button.
    INT_PTR DoModal(QWidget* parent = nullptr);
    // The same as a window of its own, owned by no other window.
    INT_PTR DoModalWithoutOwner();

    int GetSelectedRadioButtonID() const { return m_nSelectedRadio; }
    int GetSelectedCommandControlID() const { return m_nSelectedCommand; }
    bool GetVerificationCheckboxState() const { return m_bVerificationChecked; }
    bool IsDarkModeObject() const { return m_bDarkMode; }
    // The window while DoModal runs (tests drive it); null otherwise.
    QDialog* GetWindow() const { return m_pWindow; }

    // Called while the dialog is shown. Returning false from OnCommandControlClick keeps it open.
    virtual void OnInit() {}
    virtual void OnHyperlinkClick(const CString& href);
    virtual bool OnCommandControlClick(int id);
    virtual void OnRadioButtonClick(int id);

    // The look's colours of the three areas and the texts.
    struct Colours
    {
        COLORREF primaryPanel;
        COLORREF secondaryPanel;
        COLORREF separator;
        COLORREF mainInstruction;
        COLORREF text;
        COLORREF commandLink;
        COLORREF link;
    };
    static Colours LookColours(bool dark);

private:
    friend class TaskDialogWindowBuilder;

    INT_PTR Run(QWidget* owner);

    struct Control
    {
        int id;
        CString caption;
        bool enabled;
    };

    CString m_strTitle;
    CString m_strMainInstruction;
    CString m_strContent;
    CString m_strFooter;
    CString m_strExpanded;
    CString m_strCollapsedLabel;
    CString m_strExpandedLabel;
    CString m_strVerification;
    int m_nMainIcon = TD_NO_ICON;
    QIcon m_mainIcon;
    int m_nFooterIcon = TD_NO_ICON;
    QIcon m_footerIcon;
    int m_nCommonButtons;
    int m_nDisabledButtons = 0;
    int m_nOptions;
    int m_nWidth = 0;
    int m_nDefaultRadio = 0;
    int m_nDefaultCommand = 0;
    std::vector<Control> m_commands;
    std::vector<Control> m_radios;
    bool m_bDarkMode;
    bool m_bVerificationChecked = false;
    int m_nSelectedRadio = 0;
    int m_nSelectedCommand = 0;
    QDialog* m_pWindow = nullptr;
};

// The dialog-unit base of the task dialog's font (what its width is given in).
DialogBaseUnits TaskDialogBaseUnits();
// Content text with links "<a href=...>...</a>" as rich text; everything else shown as written.
QString TaskDialogTextToHtml(const QString& text);
