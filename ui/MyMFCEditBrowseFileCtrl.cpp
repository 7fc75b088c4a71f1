/*
 * Lets the user pick an image file for an edit control. OnBrowse hands the typed text to
 * ComputeImageBrowseStart, which works out the path, default extension and filter to start from,
 * then asks m_filePicker or, without one, a QFileDialog. A typed path with illegal characters goes
 * through m_onIllegalFileName first and may end the browse there. The chosen path is written back
 * to the control, and m_onAfterUpdate runs when the text really changed.
 */
#include "ui/MyMFCEditBrowseFileCtrl.h"

#include "platform/afx/MessageBox.h"
#include "ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

// The text "C:\pics\Cat.PNG" gives the extension .png, so defaultExt becomes png and filterIndex
// 3. For "C:\pics\" the name after the last slash is empty: the path is dropped, and jpg with
// index 2 stays.
ImageBrowseStart ComputeImageBrowseStart(const CString& text)
{
    ImageBrowseStart start;
    start.defaultExt = CString(u"jpg");
    start.filterIndex = 2;
    CString extension;
    if (!text.IsEmpty()) {
        QString path = text.ToQString();
        const QString normalised = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString fileName = normalised.section(QLatin1Char('/'), -1);
        if (fileName.trimmed().isEmpty()) {
            path.clear();
        }
        // Searched in the file name alone, so that a dot in a folder name is not taken for the
        // start of an extension.
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0) {
            extension = CString(fileName.mid(dot).trimmed().toLower());
        }
        start.path = CString(path);
        for (QChar c : path) {
            if (QStringLiteral("*?<>|").contains(c)) {
                start.illegal = true;
                break;
            }
        }
    }
    struct Kind
    {
        const char16_t* extension;
        const char16_t* defaultExt;
        int index;
    };
    static constexpr Kind kinds[] = {{u".gif", u"gif", 1}, {u".jpeg", u"jpg", 2}, {u".jpg", u"jpg", 2},
                                     {u".png", u"png", 3}, {u".tif", u"tif", 4},  {u".tiff", u"tif", 4},
                                     {u".bmp", u"bmp", 5}};
    for (const Kind& kind : kinds) {
        if (extension == kind.extension) {
            start.defaultExt = CString(kind.defaultExt);
            start.filterIndex = kind.index;
            break;
        }
    }
    return start;
}

CMyMFCEditBrowseFileCtrl::CMyMFCEditBrowseFileCtrl(QWidget* parent) : CDarkModeEditBrowseCtrl(parent)
{
    m_onIllegalFileName = [](CString&) {
        CString message;
        message.LoadString(61696);
        AfxMessageBox(message.IsEmpty() ? QStringLiteral("Invalid filename.") : message.ToQString(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
}

void CMyMFCEditBrowseFileCtrl::OnBrowse()
{
    const CString old(text());
    ImageBrowseStart start = ComputeImageBrowseStart(old);
    // Copied before the handler runs, so it keeps the typed path even when the handler edits
    // start.path.
    m_lastStart = start;
    if (start.illegal && (!m_onIllegalFileName || !m_onIllegalFileName(start.path))) {
        setFocus();
        return;
    }
    int filterIndex = start.filterIndex;
    QString chosen;
    if (m_filePicker) {
        chosen = m_filePicker(this, start.defaultExt, start.path, GetFilter(), filterIndex);
    } else {
        const QStringList filters = MfcFilterToNameFilters(GetFilter());
        QFileDialog dialog(this);
        PrepareFileDialog(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(start.defaultExt.ToQString());
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // The index counts from 1 and the list from 0; an index outside the list leaves the
            // dialog's own choice.
            if (filterIndex >= 1 && filterIndex <= filters.size()) {
                dialog.selectNameFilter(filters.at(filterIndex - 1));
            }
        }
        if (!start.path.IsEmpty()) {
            dialog.selectFile(QDir::fromNativeSeparators(start.path.ToQString()));
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = QDir::toNativeSeparators(dialog.selectedFiles().first());
        }
    }
    if (!chosen.isEmpty() && chosen != old.ToQString()) {
        setText(chosen);
        setModified(true);
        if (m_onAfterUpdate) {
            m_onAfterUpdate();
        }
    }
    // Reached after Cancel as well, so the parent repaints whether or not the text changed.
    if (QWidget* parent = parentWidget()) {
        parent->update();
    }
}
