/*
 * Asks the user for file or folder names through Qt's widget dialog and hands the choice back as
 * paths. The prompts build a dialog, pass it to PrepareFileDialog first, then set mode, filters
 * and start place, and run it modally. PromptForFileName also works from string-table ids: it
 * converts the filter text, starts in the folder kept for the extension and stores the new one
 * after a choice.
 */
#include "ui/FileDialogs.h"

#include "platform/afx/MessageBox.h"
#include "services/FileDialogFolders.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace {

// The kind of a file by its name, and the icon of its kind: the stock provider sniffs the contents
// of a file whose name says nothing, in the window's thread.
class CNameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        // A root is a directory too, so it is tested first to get the drive icon.
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot() || info.isDir())
            return QFileIconProvider::type(info);
        // Only the bare name is passed and matched by extension, so the file is not opened; an
        // unknown extension gives the generic type.
        const QMimeType mime = m_mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase m_mimes;
};

QFileDialog::Options BoxOptions() { return QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons; }

}  // namespace

void PrepareFileDialog(QFileDialog& dialog)
{
    // Shared by every box and the model's worker thread; it lives as long as the program.
    static CNameOnlyIconProvider* const provider = new CNameOnlyIconProvider;
    // Added to the options already there. The icon provider counts in the widget dialog, and that
    // dialog has to be chosen before other properties are set, so callers run this right after
    // construction.
    dialog.setOptions(dialog.options() | BoxOptions());
    dialog.setIconProvider(provider);
}

QString PromptForExistingFile(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    QFileDialog dialog(parent, title);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    // start may be a folder, which is opened, or a file, whose folder is opened with its name
    // filled in: pictures/a.png opens pictures and selects a.png. An empty start leaves the
    // dialog's own folder.
    const QFileInfo current(start);
    if (current.isDir()) {
        dialog.setDirectory(start);
    } else if (!start.isEmpty()) {
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    // The emptiness test guards constFirst, which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QStringList PromptForExistingFiles(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, title, folder);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!filter.isEmpty())
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

QString PromptForFolder(QWidget* parent, const QString& title, const QString& start)
{
    QFileDialog dialog(parent, title, start);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QStringList MfcFilterToNameFilters(const CString& filter)
{
    // PDF Files (*.PDF)|*.PDF|All|*.*|| splits into two pairs and two empty entries, and gives the
    // filters PDF Files (*.PDF) and All (*.*).
    const QStringList parts = filter.ToQString().split(u'|');
    QStringList filters;
    // Pairs until the empty entry of the closing "||".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        if (description.isEmpty())
            break;
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        // Most descriptions already end with their patterns ("PDF Files (*.PDF)"): shown once. The
        // dialog reads the patterns from the last brackets, split at spaces.
        const qsizetype open = description.lastIndexOf(u'(');
        if (open >= 0 && description.endsWith(u')')) {
            // For PDF Files (*.PDF) the bracket opens at 10 of 17 characters, so mid(11, 5) yields
            // *.PDF without the brackets.
            QStringList shown = description.mid(open + 1, description.size() - open - 2)
                                    .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // Works on a copy, so the comparison ignores case while the texts shown keep theirs.
            const auto lower = [](QStringList list) {
                for (QString& item : list)
                    item = item.toLower();
                return list;
            };
            if (lower(shown) == lower(patterns)) {
                filters.append(description);
                continue;
            }
        }
        // Both texts go in with one arg call, so a percent sign in the description is not taken
        // for a placeholder.
        filters.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(u' ')));
    }
    return filters;
}

int PromptForFileName(QWidget* parent, bool open, UINT titleId, UINT filterId, const CString& defaultExtension,
                      CString& path, int* pFilterIndex)
{
    CString filter;
    filter.LoadString(filterId);
    const QStringList nameFilters = MfcFilterToNameFilters(filter);

    QFileDialog dialog(parent);
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (titleId != 0) {
        CString title;
        if (title.LoadString(titleId))
            dialog.setWindowTitle(title.ToQString());
    }
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    // The index counts from 1; a value outside the list, such as 0, leaves the dialog's first
    // filter chosen.
    if (pFilterIndex && *pFilterIndex >= 1 && *pFilterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters.at(*pFilterIndex - 1));
    dialog.setDefaultSuffix(defaultExtension.ToQString());

    const CString kind = FileDialogKind(defaultExtension);
    const FileDialogStart start = GetFileDialogStart(kind, open ? CString() : path);
    // The folder comes first because the bare names selected below are resolved against it.
    dialog.setDirectory(start.folder);
    if (open)
        dialog.selectFile(QStringLiteral("Untitled.%1").arg(dialog.defaultSuffix()));
    else if (!start.fileName.isEmpty())
        dialog.selectFile(start.fileName);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    RememberFileDialogFolder(kind, dialog.selectedFiles().constFirst());
    path = CString(dialog.selectedFiles().constFirst());
    // Back from list position to 1-based index: the second filter is at 1 and returns 2. A filter
    // not found leaves the caller's index alone.
    if (pFilterIndex) {
        const qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter());
        if (chosen >= 0)
            *pFilterIndex = static_cast<int>(chosen) + 1;
    }
    return IDOK;
}

int PromptForSaveFileName(QWidget* parent, UINT titleId, UINT filterId, const CString& defaultExtension,
                          CString& path, int* pFilterIndex)
{
    return PromptForFileName(parent, false, titleId, filterId, defaultExtension, path, pFilterIndex);
}

// Passes no index, so the filter picked by the user is not reported.
int PromptForOpenFileName(QWidget* parent, UINT titleId, UINT filterId, const CString& defaultExtension,
                          CString& path)
{
    return PromptForFileName(parent, true, titleId, filterId, defaultExtension, path, nullptr);
}
