/*
 * Edits one link in a dialog and provides the button, menu and commands that other windows use to
 * keep and open such links. In the dialog the address and its type travel between members and
 * controls through UpdateData, and m_strPrefix remembers the prefix of the type last shown so that
 * a change of type can replace it. Outside it, CreateLinkButton sends a command to its owner,
 * which passes it to EditLinkCommand or OpenLinkWithDesktop and then calls UpdateLinkButton.
 */
#include "databases/CongregationLinkDlg.h"

#include "databases/core/CongregationLinks.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/CongregationManagerTemplates.h"
#include "services/ProcessRunner.h"
#include "ui/FileDialogs.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

constexpr UINT IDS_LINK_ARE_YOU_SURE = 98;
constexpr UINT IDS_LINK_REFUSED = 47120;
constexpr UINT IDS_OPEN_FILE_LINK = 47121;
constexpr UINT IDS_LINK_NOT_OPENED = 47125;

// One prompt for the whole program; while it is empty, EditLinkCommand shows the real dialog.
std::function<bool(QWidget*, CString&)>& LinkDialogPrompt()
{
    static std::function<bool(QWidget*, CString&)> prompt;
    return prompt;
}

// The text loaded for the id is used as a format pattern with a single string argument, so it may
// hold no other placeholder.
QString FormatLinkText(UINT id, const CString& value)
{
    CString text;
    text.Format(LoadText(id), value.GetString());
    return text.ToQString();
}

}  // namespace

CCongregationLinkDlg::CCongregationLinkDlg(QWidget* parent) : CDarkModeDialogEx(HyperlinkDialogTemplate(), parent)
{
    m_messageMap.OnControl(EN_CHANGE, IDC_LINK_URL, [this] {
        // Writing the members to the controls also changes the edit. Reading the controls back in
        // the middle of that would mix old and new values.
        if (m_bLoading)
            return;
        UpdateData(TRUE);
        UpdateButtons();
    });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_LINK_TYPE, [this] { OnTypeChanged(); });
    m_messageMap.OnCommand(IDC_LINK_BROWSE, [this] { OnBrowse(); });
}

// To be called before DoModal, because OnInitDialog copies both members to the controls and takes
// the first prefix from the type.
void CCongregationLinkDlg::SetURL(CString url)
{
    m_strURL = url;
    m_nType = LinkTypeOfText(url, m_nType);
}

BOOL CCongregationLinkDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_LINK_TYPE)) {
        // The types are added in numerical order, so the combo index is the type number that
        // DDX_CBIndex exchanges. The entries must exist before UpdateData(FALSE) can select one.
        for (int type = 0; type < kLinkTypeCount; ++type)
            combo->addItem(LinkTypePrefix(type).ToQString());
    }
    m_bLoading = true;
    UpdateData(FALSE);
    m_bLoading = false;
    m_strPrefix = LinkTypePrefix(m_nType);
    UpdateButtons();
    return TRUE;
}

void CCongregationLinkDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_LINK_TYPE, m_nType);
    DDX_Text(pDX, IDC_LINK_URL, m_strURL);
}

// Decides by m_strURL and not by the edit, so the members must be up to date before the call.
// Browse is offered for type 0 alone.
void CCongregationLinkDlg::UpdateButtons()
{
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(!m_strURL.IsEmpty());
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_LINK_TYPE))
        GetDlgItem(IDC_LINK_BROWSE)->setEnabled(combo->currentIndex() == 0);
}

void CCongregationLinkDlg::OnTypeChanged()
{
    // The combo already shows the new type here, while m_strPrefix still holds the old one.
    // SwitchLinkType needs both, so the stored prefix is replaced only after the text has been
    // converted.
    UpdateData(TRUE);
    const CString prefix = LinkTypePrefix(m_nType);
    m_strURL = SwitchLinkType(m_strURL, m_strPrefix, prefix);
    m_strPrefix = prefix;
    m_bLoading = true;
    UpdateData(FALSE);
    m_bLoading = false;
    UpdateButtons();
}

void CCongregationLinkDlg::OnBrowse()
{
    CString path;
    if (PromptForOpenFileName(this, 0, 0, CString(), path) != IDOK)
        return;
    // m_bLoading stays false for this write, unlike in the other methods, so the change handler of
    // the edit is free to refresh the OK button.
    m_strURL.Format(u"file://%s", path.GetString());
    UpdateData(FALSE);
}

QToolButton* CreateLinkButton(const DialogControlTemplate& control, QWidget* parent,
                              std::function<void(UINT command)> onCommand)
{
    auto* button = new QToolButton(parent);
    button->setText(QString::fromUtf8(control.caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setCursor(Qt::PointingHandCursor);
    auto* menu = new QMenu(button);
    const struct
    {
        UINT id;
        const char* text;
    } items[] = {{ID_LINK_ADD, "Add Hyperlink"}, {ID_LINK_EDIT, "Edit Hyperlink"}, {ID_LINK_REMOVE, "Remove Hyperlink"}};
    for (const auto& item : items) {
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        action->setData(item.id);
        // The id is captured by value for each entry. With the button as context the connection
        // ends with it, but whatever onCommand refers to must live as long as the button.
        QObject::connect(action, &QAction::triggered, button, [onCommand, id = item.id] { onCommand(id); });
    }
    button->setMenu(menu);
    QObject::connect(button, &QToolButton::clicked, button, [onCommand] { onCommand(0); });
    return button;
}

void UpdateLinkButton(QToolButton* button, const CString& link)
{
    if (!button)
        return;
    const bool hasLink = !link.IsEmpty();
    if (QMenu* menu = button->menu()) {
        // The data set in CreateLinkButton tells Add from the other two entries, whatever their
        // captions or order.
        for (QAction* action : menu->actions())
            action->setEnabled(action->data().toUInt() == ID_LINK_ADD ? !hasLink : hasLink);
    }
    button->setToolTip(hasLink ? link.ToQString() : button->text());
}

bool EditLinkCommand(QWidget* parent, UINT command, CString& link)
{
    if (command == ID_LINK_ADD || command == ID_LINK_EDIT) {
        // Works on a copy, so Cancel leaves the caller's link untouched. Add starts from an empty
        // text. OK counts as a change even if the text is the same as before.
        CString text = command == ID_LINK_EDIT ? link : CString();
        if (LinkDialogPrompt()) {
            if (!LinkDialogPrompt()(parent, text))
                return false;
        } else {
            CCongregationLinkDlg dialog(parent);
            dialog.SetURL(text);
            if (dialog.DoModal() != IDOK)
                return false;
            text = dialog.m_strURL;
        }
        link = text;
        return true;
    }
    if (command == ID_LINK_REMOVE) {
        if (AfxMessageBox(LoadText(IDS_LINK_ARE_YOU_SURE).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        link.Empty();
        return true;
    }
    return false;
}

void OpenLinkWithDesktop(QWidget* /*parent*/, const CString& link)
{
    if (link.IsEmpty())
        return;
    // The trimmed text is made into a URL, and a local file is then shown and opened by its plain
    // path. The decision whether to open it is made on the link as it was stored.
    const QUrl url = QUrl::fromUserInput(link.ToQString().trimmed());
    const CString target(url.isLocalFile() ? url.toLocalFile() : url.toString());
    try {
        switch (ClassifyLinkToOpen(link)) {
        case LinkOpening::Open:
            OpenWithShell(target);
            break;
        case LinkOpening::OpenAfterConfirmation:
            if (AfxMessageBox(FormatLinkText(IDS_OPEN_FILE_LINK, target), MB_YESNO | MB_ICONQUESTION) == IDYES)
                OpenWithShell(target);
            break;
        case LinkOpening::Refused:
            AfxMessageBox(FormatLinkText(IDS_LINK_REFUSED, link), MB_ICONWARNING);
            break;
        }
    } catch (const CUserException&) {
        AfxMessageBox(FormatLinkText(IDS_LINK_NOT_OPENED, target), MB_ICONWARNING);
    }
}

void SetLinkDialogPrompt(std::function<bool(QWidget* parent, CString& link)> prompt)
{
    LinkDialogPrompt() = std::move(prompt);
}
