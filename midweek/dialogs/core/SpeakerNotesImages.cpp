/*
 * Turns picture paths into the HTML thumbnail block of a worksheet's notes.
 * BuildImagesHtmlFragment passes each path through IsWorksheetImageFile, collects the accepted
 * ones in a sorted set and writes one block per entry. Both functions work on the path text alone
 * and do not open the files, so a picture that is gone from the disk still gets its block.
 */
#include "midweek/dialogs/core/SpeakerNotesImages.h"

#include <QFileInfo>
#include <QUrl>

#include <set>

bool IsWorksheetImageFile(const CString& path)
{
    static const std::set<QString> kExtensions = {QStringLiteral("bmp"), QStringLiteral("gif"),
                                                  QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                  QStringLiteral("png"), QStringLiteral("tif"),
                                                  QStringLiteral("tiff")};
    const QString name = path.ToQString();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name is no extension: in "/scans.old/page" a slash follows the last dot,
    // so the answer is false.
    if (dot < 0 || name.indexOf(QLatin1Char('/'), dot) >= 0)
        return false;
    return kExtensions.count(name.mid(dot + 1).toLower()) != 0;
}

CString BuildImagesHtmlFragment(const std::vector<CString>& paths)
{
    // Ordinal order of the UTF-16 strings, each once.
    std::set<CString> pictures;
    for (const CString& path : paths) {
        if (!path.IsEmpty() && IsWorksheetImageFile(path))
            pictures.insert(path);
    }
    if (pictures.empty())
        return CString();

    QString html = QStringLiteral("<div class=\"thumbnailsContainer\">\r\n");
    for (const CString& path : pictures) {
        const QString local = path.ToQString();
        const QString name = QFileInfo(local).fileName();
        // Percent-escapes what a URL cannot hold (quotes, "#", "?", spaces) but keeps letters of any
        // script readable; the attribute escaping then covers "&".
        const QString url = QUrl::fromLocalFile(local).toString(QUrl::EncodeSpaces | QUrl::EncodeDelimiters);
        html += QStringLiteral("\t<div class=\"thumbContainer\">\r\n");
        html += QStringLiteral("\t\t<span>%1</span>\r\n").arg(name.toHtmlEscaped());
        html += QStringLiteral("\t\t<div class=\"thumb\">\r\n");
        // One arg call fills each literal. A second call chained here would take a "%20" inside
        // the inserted URL for a place marker.
        html += QStringLiteral("\t\t\t<img src=\"%1\"/>\r\n").arg(url.toHtmlEscaped());
        html += QStringLiteral("\t\t</div>\r\n");
        html += QStringLiteral("\t</div>\r\n");
    }
    html += QStringLiteral("</div>");
    return CString(html);
}
