/*
 * Adds a trailing action button to a line edit and fills the edit with the path picked through it.
 * The Enable methods only record a mode and its settings, then let UpdateButton make the action
 * match. A click runs OnBrowse, which picks by the current mode, writes the path and calls
 * m_onAfterUpdate last.
 */
#include "ui/DarkModeEditBrowseCtrl.h"

#include "ui/FileDialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace DarkModeTools {

CDarkModeEditBrowseCtrl::CDarkModeEditBrowseCtrl(QWidget* parent) : QLineEdit(parent) {}

BOOL CDarkModeEditBrowseCtrl::Create(const QRect& rect, QWidget* parent, UINT id)
{
    setParent(parent);
    setGeometry(rect);
    setReadOnly(true);
    setProperty("dialogControlId", static_cast<int>(id));
    // Qt hides a widget when setParent is called, so it has to be shown again here.
    show();
    return TRUE;
}

void CDarkModeEditBrowseCtrl::EnableBrowseButton(BOOL enable, const CString& buttonText)
{
    m_mode = enable ? BrowseMode_Default : BrowseMode_None;
    m_buttonText = buttonText;
    UpdateButton();
}

void CDarkModeEditBrowseCtrl::EnableFileBrowseButton(const CString& defaultExt, const CString& filter)
{
    m_mode = BrowseMode_File;
    // The extension is expected without its dot, because OnBrowse puts one in front.
    m_defaultExt = defaultExt;
    m_filter = filter;
    UpdateButton();
}

void CDarkModeEditBrowseCtrl::EnableFolderBrowseButton()
{
    m_mode = BrowseMode_Folder;
    UpdateButton();
}

void CDarkModeEditBrowseCtrl::SetBrowseButtonImage(const QIcon& icon)
{
    m_icon = icon;
    UpdateButton();
}

void CDarkModeEditBrowseCtrl::UpdateButton()
{
    if (m_mode == BrowseMode_None) {
        if (m_pButton != nullptr) {
            removeAction(m_pButton);
            delete m_pButton;
            m_pButton = nullptr;
        }
        return;
    }
    // One action is reused across mode changes, so repeated Enable calls neither add buttons nor
    // connect OnBrowse twice.
    if (m_pButton == nullptr) {
        m_pButton = new QAction(this);
        addAction(m_pButton, QLineEdit::TrailingPosition);
        connect(m_pButton, &QAction::triggered, this, [this] { OnBrowse(); });
    }
    QIcon icon = m_icon;
    if (icon.isNull()) {
        icon = style()->standardIcon(m_mode == BrowseMode_Folder ? QStyle::SP_DirOpenIcon : QStyle::SP_FileIcon);
    }
    m_pButton->setIcon(icon);
    m_pButton->setText(m_buttonText.ToQString());
}

void CDarkModeEditBrowseCtrl::OnBrowse()
{
    QString chosen;
    if (m_mode == BrowseMode_Folder) {
        const QString initial = text();
        if (m_folderPicker) {
            chosen = m_folderPicker(this, initial);
        } else {
            chosen = PromptForFolder(this, QString(), initial);
        }
    } else if (m_mode == BrowseMode_File) {
        const QFileInfo current(text());
        chosen = PromptForExistingFile(this, QString(), current.filePath(), MfcFilterToNameFilters(m_filter).join(QStringLiteral(";;")));
        if (!chosen.isEmpty() && !m_defaultExt.IsEmpty() && QFileInfo(chosen).suffix().isEmpty()) {
            chosen += QLatin1Char('.') + m_defaultExt.ToQString();
        }
    } else {
        // BrowseMode_Default shows a button, but picking does nothing unless a derived class
        // overrides OnBrowse.
        return;
    }
    if (chosen.isEmpty()) {
        // An empty result leaves the old text in place, and m_onAfterUpdate is not called.
        return;
    }
    setText(QDir::toNativeSeparators(chosen));
    // QLineEdit::setText clears the modified flag, so it must be set afterwards.
    setModified(true);
    if (m_onAfterUpdate) {
        m_onAfterUpdate();
    }
}

}  // namespace DarkModeTools
