#pragma once
// "Hyperlink Setting": enters or edits one link of a congregation, a speaker or a field ministry
// meeting; and the link buttons of those windows (the face opens the link, the arrow offers Add,
// Edit and Remove Hyperlink).
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>

class QToolButton;
struct DialogControlTemplate;

class CCongregationLinkDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CCongregationLinkDlg(QWidget* parent = nullptr);

    // Before DoModal: the text and the type it asks for.
    void SetURL(CString url);
    int GetTypeIndex() const { return m_nType; }

    CString m_strURL;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void UpdateButtons();
    void OnTypeChanged();
    void OnBrowse();

    int m_nType = 0;
    CString m_strPrefix;
    bool m_bLoading = false;
};

// The widget of a link button of a template: a button whose face is a command and whose arrow
// holds the menu of ID_LINK_ADD, ID_LINK_EDIT and ID_LINK_REMOVE. Each is sent to onCommand; the
// face sends 0.
QToolButton* CreateLinkButton(const DialogControlTemplate& control, QWidget* parent,
                              std::function<void(UINT command)> onCommand);
// The menu follows the link (Add only without one, Edit and Remove only with one); the tooltip is
// the link, or the caption without one.
void UpdateLinkButton(QToolButton* button, const CString& link);
// Add, Edit (through the dialog) or Remove (after "Are you sure?"); true when the link changed.
bool EditLinkCommand(QWidget* parent, UINT command, CString& link);
// Opens a web or mail link, or an existing file that is no program after the user agreed; any other
// text is refused with a message.
void OpenLinkWithDesktop(QWidget* parent, const CString& link);

// Tests answer the dialog here: given the text, true and the new text for OK.
void SetLinkDialogPrompt(std::function<bool(QWidget* parent, CString& link)> prompt);
