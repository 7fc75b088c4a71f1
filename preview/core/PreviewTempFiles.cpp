/*
 * Creates the working files of a report preview and deletes them by two routes. While a window
 * lives, its struct holds the five paths and Remove deletes exactly those. Files left behind are
 * found by name and age instead: RemoveStalePreviewFiles lists candidates with loose wildcards and
 * lets IsPreviewTempFileName decide, so a new prefix has to be added both to the wildcards and to
 * the pattern.
 */
#include "preview/core/PreviewTempFiles.h"

#include "services/DataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

PreviewTempFiles PreviewTempFiles::MakeIn(const CString& folder)
{
    PreviewTempFiles files;
    files.previewHtml = MakeTempFilePathIn(folder, u"EXP", u"HTML");
    files.previewXml = MakeTempFilePathIn(folder, u"MWE", u"XML");
    files.secondXml = MakeTempFilePathIn(folder, u"MWP", u"XML");
    files.referenceXml = MakeTempFilePathIn(folder, u"MWM", u"XML");
    files.referenceHtml = MakeTempFilePathIn(folder, u"MWM", u"HTML");
    return files;
}

void PreviewTempFiles::Remove() const
{
    // Empty paths are skipped, so a default-constructed struct removes nothing.
    for (const CString* path : {&previewHtml, &previewXml, &secondXml, &referenceXml, &referenceHtml}) {
        if (!path->IsEmpty() && QFileInfo::exists(path->ToQString()))
            QFile::remove(path->ToQString());
    }
}

bool IsPreviewTempFileName(const QString& fileName)
{
    // Besides the report windows' files: the duty rota's availability page ("ABR….htm") and the
    // update check's change log ("CHG….xml").
    static const QRegularExpression pattern(
        QStringLiteral("^((EXP|MWE|MWP|MWM)[0-9A-F]{4}\\.(HTML|XML|TMP)|ABR[0-9A-F]{4}\\.(HTM|TMP)|CHG[0-9A-F]{4}\\.(XML|TMP))$"),
        QRegularExpression::CaseInsensitiveOption);
    // The stem is the program's own upper case; only the extension may differ in case.
    return pattern.match(fileName).hasMatch() && fileName.left(7) == fileName.left(7).toUpper();
}

int RemoveStalePreviewFiles(const CString& folder, const QDateTime& now, qint64 maxAgeSeconds)
{
    const QDir dir(folder.ToQString());
    if (folder.IsEmpty() || !dir.exists())
        return 0;
    int removed = 0;
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("EXP*"), QStringLiteral("MW*"), QStringLiteral("ABR*"),
                                                   QStringLiteral("CHG*")},
                                                  QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : files) {
        // The wildcards also catch foreign names such as "MWnotes.txt", which fail the full
        // pattern here.
        if (info.isSymLink() || !IsPreviewTempFileName(info.fileName()))
            continue;
        // A file of exactly the maximum age stays, and so does one dated in the future, whose age
        // is negative.
        if (info.lastModified().secsTo(now) <= maxAgeSeconds)
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
