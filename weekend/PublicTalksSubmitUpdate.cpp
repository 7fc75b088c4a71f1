/*
 * Puts a talk's outline details into the dialog's controls, takes the corrected values back and
 * mails them. The caller sets the public members first; OnInitDialog copies them to the controls,
 * and OnOK reads them back through ReadControls before SendUpdate builds the message from the
 * members alone. SendUpdate picks SMTP or the tools program by the e-mail settings. The submit
 * button and OnOK both depend on the selected category having a code.
 */
#include "weekend/PublicTalksSubmitUpdate.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/WeekendTemplates.h"
#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/EmailSettings.h"
#include "services/ProcessRunner.h"
#include "services/ProductSettings.h"
#include "ui/CancellableWork.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/LogDlg.h"
#include "ui/PersistentWaitCursor.h"
#include "weekend/core/TalkUpdateMail.h"
#include "weekend/TalkCombos.h"

#include <QPlainTextEdit>

using DarkModeTools::CDarkModeDateTimeCtrl;

CPublicTalksSubmitUpdate::CPublicTalksSubmitUpdate(QWidget* parent)
    : CDarkModeDialogEx(PublicTalksSubmitUpdateDialogTemplate(), parent)
{
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_PTSUB_CATEGORY, [this] { UpdateSubmitState(); });
}

BOOL CPublicTalksSubmitUpdate::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    auto* picker = GetDlgItemAs<CDarkModeDateTimeCtrl>(IDC_PTSUB_OUTLINE_DATE);
    picker->SetFormat(u"MMMM yyyy");
    // Replaces the caller's code with the display name. The mail details are built from this same
    // member, so the message carries the name too.
    m_strLanguage = GetTalkTitleLanguageNames();
    CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_PTSUB_CATEGORY);
    FillTalkCategoryCombo(*combo, false);
    // The item data holds the category index, not the row, so the row has to be looked up; the
    // list must be filled before this.
    combo->SetCurSel(combo->FindItemData(static_cast<DWORD_PTR>(m_talk.CategoryIndex)));
    SetDlgItemInt(IDC_PTSUB_NUMBER, static_cast<UINT>(m_nTalkNumber));
    SetDlgItemText(IDC_PTSUB_LANGUAGE, m_strLanguage);
    // Without a valid issue date the picker starts at the current time, and ReadControls takes
    // over whatever the picker then holds.
    picker->SetTime(m_talk.IssueDate.GetStatus() == COleDateTime::valid ? m_talk.IssueDate : COleDateTime::GetCurrentTime());
    CheckDlgButton(IDC_PTSUB_MEDIA, m_talk.Media ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_PTSUB_THEME, m_talk.Theme);
    SetDlgItemText(IDC_PTSUB_MESSAGE, m_strMessage);
    // Gives the button its first state; it must follow the category selection above, which it
    // reads.
    UpdateSubmitState();
    return TRUE;
}

int CPublicTalksSubmitUpdate::SelectedCategoryIndex() const
{
    const CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_PTSUB_CATEGORY);
    const int sel = combo ? combo->GetCurSel() : -1;
    // A missing combo and an empty selection both end as -1, so the combo is not dereferenced when
    // it is null.
    return sel < 0 ? -1 : static_cast<int>(combo->GetItemData(sel));
}

// The message needs a category code: without one there is nothing sound to send.
void CPublicTalksSubmitUpdate::UpdateSubmitState()
{
    if (QWidget* submit = GetDlgItem(IDOK))
        submit->setEnabled(!TalkCategoryCodeOf(SelectedCategoryIndex()).IsEmpty());
}

// Overwrites m_talk and m_strMessage with the edited values. The talk number and the language are
// not read back, so edits to those two controls would not reach the message.
void CPublicTalksSubmitUpdate::ReadControls()
{
    GetDlgItemAs<CDarkModeDateTimeCtrl>(IDC_PTSUB_OUTLINE_DATE)->GetTime(m_talk.IssueDate);
    m_talk.Media = IsDlgButtonChecked(IDC_PTSUB_MEDIA) == BST_CHECKED;
    m_talk.Theme = GetDlgItemText(IDC_PTSUB_THEME);
    m_talk.CategoryIndex = SelectedCategoryIndex();
    m_strMessage = GetDlgItemText(IDC_PTSUB_MESSAGE);
}

void CPublicTalksSubmitUpdate::OnOK()
{
    ReadControls();
    // Tests the values just read, so OnOK keeps the rule by itself and does not rely on the button
    // being disabled.
    if (TalkCategoryCodeOf(m_talk.CategoryIndex).IsEmpty())
        return;
    // A failed send keeps the window with what the user typed, to try again.
    if (SendUpdate())
        CDarkModeDialogEx::OnOK();
}

bool CPublicTalksSubmitUpdate::SendUpdate()
{
    // Loaded anew for each attempt, so a retry from the open window uses settings changed in the
    // meantime.
    CEmailSettings settings;
    settings.Load();
    if (settings.m_bConnectToGoogle)
        return SendUpdateWithTools(settings);

    CPersistentWaitCursor wait;
    TalkUpdateDetails details{m_nTalkNumber, m_talk.IssueDate, m_strLanguage, m_talk.Theme, m_talk.Media,
                              m_talk.CategoryIndex, m_strMessage};
    const MailMessage mail = BuildTalkUpdateMail(details, settings, GetProductSetting(ProductSetting::SupportEmail));
    const SmtpAccount account = SmtpAccountFrom(settings);
    bool sent = false;
    CString error;
    // The work writes sent and error through references to these locals, which are looked at only
    // after the call has returned.
    RunCancellableWork(this, windowTitle(), QStringLiteral("Sending to %1\u2026").arg(account.host.ToQString()),
                       [&](const std::atomic<bool>& cancel) { sent = SendSmtpMail(account, mail, error, &cancel); });
    // Sent, but a connection that did not close cleanly shows its line instead of the success message.
    m_strLastError = error;
    if (sent && error.IsEmpty()) {
        AfxMessageBox(LoadText(4149).ToQString(), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    CLogDlg log(this);
    log.m_strText = error + u"\r\n";
    log.DoModal();
    // A message that went out with an error on closing still returns true, so the window closes
    // and the user is not led to send it twice.
    return sent;
}

bool CPublicTalksSubmitUpdate::SendUpdateWithTools(const CEmailSettings& settings)
{
    CPersistentWaitCursor wait;
    TalkUpdateDetails details{m_nTalkNumber, m_talk.IssueDate, m_strLanguage, m_talk.Theme, m_talk.Media,
                              m_talk.CategoryIndex, m_strMessage};
    CString body;
    if (!BuildTalkUpdateBody(details, body))
        return false;
    const CString log = GetToolsLogFile();
    // Every text is its own argument: nothing the user typed can change the command.
    const QStringList arguments = TalkUpdateToolsArguments(log, settings, TalkUpdateSubject(), body);
    DWORD exitCode = 0;
    // Success takes both a completed run and exit code 0; the code is examined only when the run
    // itself succeeded.
    if (!RunProcessAndWait(GetToolsProgramPath(), arguments, exitCode, this, true, log) || exitCode != 0) {
        m_strLastError = u"The tools program did not send the message.";
        return false;
    }
    m_strLastError.Empty();
    AfxMessageBox(LoadText(4149).ToQString(), MB_OK | MB_ICONINFORMATION);
    return true;
}

QWidget* CPublicTalksSubmitUpdate::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // Null means the control is not a combo box, and the base class creates it.
    if (QWidget* combo = CreateTalkComboControl(control, parent))
        return combo;
    return CDarkModeDialogEx::CreateControl(control, parent);
}
