/*
 * Decides which folder and file name a file dialog opens with, and stores the folder of the file
 * the user then picks. The kind text is the profile key for both the lookup and the later write,
 * so a dialog must pass the same kind to both. A given or remembered folder counts only while it
 * exists on disk; otherwise the next choice is tried.
 */
#include "services/FileDialogFolders.h"

#include "services/HalvornApp.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char16_t* const kSection = u"FileDialogFolders";

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

CString FileDialogKind(const CString& defaultExtension)
{
    QString kind = defaultExtension.ToQString().trimmed();
    // Strips every leading dot, so "pdf", ".pdf" and "..pdf" share the key "PDF"; a lone "." ends
    // up empty and gives "Other".
    while (kind.startsWith(u'.'))
        kind.remove(0, 1);
    return kind.isEmpty() ? CString(u"Other") : CString(kind.toUpper());
}

QString GetDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return IsFolder(documents) ? QDir::cleanPath(documents) : QDir::homePath();
}

FileDialogStart GetFileDialogStart(const CString& kind, const CString& givenPath)
{
    FileDialogStart start;
    // Stored paths may carry backslashes.
    const QString given = QString(givenPath.ToQString()).replace(u'\\', u'/');
    if (!given.isEmpty()) {
        const QFileInfo info(given);
        start.fileName = info.fileName();
        // A relative path fails the first test, before absolutePath() could resolve it against the
        // working folder.
        if (info.isAbsolute() && IsFolder(info.absolutePath())) {
            start.folder = QDir::cleanPath(info.absolutePath());
            return start;
        }
    }
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        const QString remembered = app->GetProfileString(kSection, kind).ToQString();
        if (QDir::isAbsolutePath(remembered) && IsFolder(remembered)) {
            start.folder = QDir::cleanPath(remembered);
            return start;
        }
    }
    start.folder = GetDocumentsFolder();
    return start;
}

void RememberFileDialogFolder(const CString& kind, const QString& chosenPath)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr || chosenPath.isEmpty())
        return;
    const QString folder = QFileInfo(chosenPath).absolutePath();
    if (IsFolder(folder))
        app->WriteProfileString(kSection, kind, CString(QDir::cleanPath(folder)));
}
