/*
 * Builds URLs from the addresses hosts pass in, tests URLs against a list of folders, and cuts the
 * tail off a version string. NormaliseUrl judges by the text alone, while IsPreviewUrlAllowed
 * consults the disk through ResolvedPath to follow links.
 */
#include "preview/core/BrowserUrls.h"

#include <QDir>
#include <QFileInfo>

CString NormaliseUrl(const CString& url)
{
    const QString text = url.ToQString();
    if (text.contains(QLatin1String("://")))
        return url;
    const bool drivePath = text.size() > 1 && text.at(1) == u':';
    if (drivePath || text.startsWith(u'/') || text.startsWith(u'\\')) {
        QString path = QString(text).replace(u'\\', u'/');
        // A host may point at an anchor of the page ("…/EXP1A2F.HTML#W20250106").
        QString fragment;
        const qsizetype hash = path.lastIndexOf(u'#');
        // A '#' counts as an anchor only after the last slash: in "/a#b/c.html" it is at 2 and the
        // slash at 4, so it stays part of the folder name.
        if (hash > path.lastIndexOf(u'/')) {
            fragment = path.mid(hash + 1);
            path.truncate(hash);
        }
        // "C:/Temp" becomes "/C:/Temp", since a URL path after an empty host starts with a slash.
        if (drivePath)
            path.prepend(u'/');
        QUrl file;
        file.setScheme(QStringLiteral("file"));
        // Decoded mode takes '%' literally, so a file named "a%20b" is encoded as "a%2520b" and
        // still found.
        file.setPath(path, QUrl::DecodedMode);
        if (hash > 0 && !fragment.isNull())
            file.setFragment(fragment, QUrl::DecodedMode);
        return CString(QString::fromLatin1(file.toEncoded()));
    }
    return CString(QStringLiteral("http://") + text);
}

namespace {

// The real place of a path: links resolved where the file exists, ".." resolved either way.
QString ResolvedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A missing file: resolve the folder it would be in.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return folder + u'/' + info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

}  // namespace

bool IsPreviewUrlAllowed(const QUrl& url, const QStringList& allowedFolders)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
        return true;
    // A file URL with a host points to another machine, so it is refused too.
    if (scheme != QLatin1String("file") || !url.host().isEmpty())
        return false;
    const QString local = url.toLocalFile();
    if (local.isEmpty() || !QDir::isAbsolutePath(local))
        return false;
    const QString path = ResolvedPath(local);
    for (const QString& folder : allowedFolders) {
        if (folder.isEmpty())
            continue;
        QString root = ResolvedPath(folder);
        // The closing slash stops "/reports" from matching "/reports-old/x.html"; the second
        // comparison below still admits the folder itself.
        if (!root.endsWith(u'/'))
            root += u'/';
        if (path.startsWith(root) || path + u'/' == root)
            return true;
    }
    return false;
}

CString VersionAfterSecondDot(const CString& version)
{
    const QString text = version.ToQString();
    const qsizetype first = text.indexOf(u'.');
    if (first < 0)
        return CString();
    const qsizetype second = text.indexOf(u'.', first + 1);
    if (second < 0)
        return CString();
    return CString(text.mid(second + 1));
}
