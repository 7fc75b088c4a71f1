/*
 * Runs a modeless search dialog that reports to its owner through one registered message. Create
 * stores the texts, flags and owner, and OnInitDialog copies them into the controls. Each button
 * ends in Notify, which reads the controls back, marks the action in m_dwFlags and sends the
 * dialog's own pointer; the receiver gets it from GetNotifier and asks the accessors.
 */
#include "ui/DarkModeFindReplaceDialog.h"

#include "resources/dialogs/DialogTemplates.h"
#include "services/StaticTables.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace DarkModeTools {

CDarkModeFindReplaceDialog::CDarkModeFindReplaceDialog() : CDarkModeDialogEx(IDD_FIND_TEXT, nullptr)
{
    // Find Next and closing need no entry here, as they arrive through OnOK and OnCancel.
    m_messageMap.OnCommand(static_cast<UINT>(IDC_REPLACE), [this] { Notify(FR_REPLACE); });
    m_messageMap.OnCommand(static_cast<UINT>(IDC_REPLACE_ALL), [this] { Notify(FR_REPLACEALL); });
}

UINT CDarkModeFindReplaceDialog::FindReplaceMessage()
{
    return RegisterWindowMessage(CString(FINDMSGSTRING_NAME));
}

UINT CDarkModeFindReplaceDialog::FindDialogClosedMessage()
{
    return RegisterWindowMessage(CString(UM_FIND_DIALOG_CLOSED_NAME));
}

CDarkModeFindReplaceDialog* CDarkModeFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    // The cast is unchecked, so pass only the lParam of a FindReplaceMessage.
    return reinterpret_cast<CDarkModeFindReplaceDialog*>(lParam);
}

BOOL CDarkModeFindReplaceDialog::Create(BOOL findDialogOnly, const CString& findWhat, const CString& replaceWith,
                                        DWORD flags, QWidget* parent)
{
    // These members must be set before the base Create, because OnInitDialog fills the controls
    // from them.
    m_bFindOnly = findDialogOnly != FALSE;
    m_strFindWhat = findWhat;
    m_strReplaceWith = replaceWith;
    // Action bits from the caller are dropped, so FindNext, ReplaceCurrent, ReplaceAll and
    // IsTerminating stay false until the first Notify.
    m_dwFlags = flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
    m_pOwner = parent;
    // The template is chosen now: find only, or find and replace.
    SetTemplateId(m_bFindOnly ? IDD_FIND_TEXT : IDD_REPLACE_TEXT);
    setModal(false);
    // Closing the window does not itself delete the object, whose pointer the owner receives in
    // notifications.
    setAttribute(Qt::WA_DeleteOnClose, false);
    return CDarkModeDialogEx::Create(parent);
}

BOOL CDarkModeFindReplaceDialog::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    SetDlgItemText(IDC_FIND_WHAT, m_strFindWhat);
    SetDlgItemText(IDC_REPLACE_WITH, m_strReplaceWith);
    CheckDlgButton(IDC_FIND_MATCH_CASE, (m_dwFlags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FIND_WHOLE_WORD, (m_dwFlags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_FIND_UP, IDC_FIND_DOWN, (m_dwFlags & FR_DOWN) ? IDC_FIND_DOWN : IDC_FIND_UP);
    // Ids that the chosen template lacks are skipped.
    auto enable = [this](int id, bool on) {
        if (QWidget* w = GetDlgItem(id)) {
            w->setEnabled(on);
        }
    };
    auto show = [this](int id, bool on) {
        if (QWidget* w = GetDlgItem(id)) {
            w->setVisible(on);
        }
    };
    enable(IDC_FIND_MATCH_CASE, (m_dwFlags & FR_NOMATCHCASE) == 0);
    enable(IDC_FIND_WHOLE_WORD, (m_dwFlags & FR_NOWHOLEWORD) == 0);
    enable(IDC_FIND_UP, (m_dwFlags & FR_NOUPDOWN) == 0);
    enable(IDC_FIND_DOWN, (m_dwFlags & FR_NOUPDOWN) == 0);
    show(IDC_FIND_MATCH_CASE, (m_dwFlags & FR_HIDEMATCHCASE) == 0);
    show(IDC_FIND_WHOLE_WORD, (m_dwFlags & FR_HIDEWHOLEWORD) == 0);
    show(IDC_FIND_UP, (m_dwFlags & FR_HIDEUPDOWN) == 0);
    show(IDC_FIND_DOWN, (m_dwFlags & FR_HIDEUPDOWN) == 0);
    show(IDC_FIND_DIRECTION, (m_dwFlags & FR_HIDEUPDOWN) == 0);
    // Help works the other way round from the hide flags: it stays hidden unless FR_SHOWHELP is
    // given.
    show(IDC_FIND_HELP, (m_dwFlags & FR_SHOWHELP) != 0);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_FIND_WHAT))) {
        edit->selectAll();
        edit->setFocus();
    }
    return FALSE;
}

CString CDarkModeFindReplaceDialog::GetFindString() const
{
    // Gives the text as of Create or the last Notify, not what is being typed now.
    return m_strFindWhat;
}

CString CDarkModeFindReplaceDialog::GetReplaceString() const
{
    return m_strReplaceWith;
}

void CDarkModeFindReplaceDialog::ReadOptions()
{
    m_strFindWhat = GetDlgItemText(IDC_FIND_WHAT);
    m_strReplaceWith = GetDlgItemText(IDC_REPLACE_WITH);
    // Only the three search options are rebuilt from the controls; the other bits, such as the
    // hide flags, carry over.
    DWORD flags = m_dwFlags & ~(FR_MATCHCASE | FR_WHOLEWORD | FR_DOWN);
    if (IsDlgButtonChecked(IDC_FIND_MATCH_CASE) == BST_CHECKED) {
        flags |= FR_MATCHCASE;
    }
    if (IsDlgButtonChecked(IDC_FIND_WHOLE_WORD) == BST_CHECKED) {
        flags |= FR_WHOLEWORD;
    }
    // The replace dialog searches downwards; the find dialog as its direction says.
    if (!m_bFindOnly || IsDlgButtonChecked(IDC_FIND_UP) != BST_CHECKED) {
        flags |= FR_DOWN;
    }
    m_dwFlags = flags;
}

void CDarkModeFindReplaceDialog::Notify(DWORD action)
{
    ReadOptions();
    // Exactly one action bit is left set: with FR_DOWN and FR_MATCHCASE (0x05), Find Next gives
    // 0x0D, and a following Replace gives 0x15, not 0x1D.
    m_dwFlags = (m_dwFlags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM)) | action;
    SendMessage(m_pOwner, FindReplaceMessage(), 0, reinterpret_cast<LPARAM>(this));
}

void CDarkModeFindReplaceDialog::OnOK()
{
    Notify(FR_FINDNEXT);
}

void CDarkModeFindReplaceDialog::OnCancel()
{
    // This has to come before DestroyWindow, since Notify still reads the texts and check boxes
    // from the controls.
    Notify(FR_DIALOGTERM);
    // The parent learns of the closing also when it does not read the notification.
    if (m_pOwner != nullptr) {
        PostMessage(m_pOwner, FindDialogClosedMessage(), 0, 0);
    }
    DestroyWindow();
}

}  // namespace DarkModeTools
