/*
 * Turns a product setting into text taken from Product.ini. GetProductSetting keeps the file's
 * bytes in a static cache, reads them again when the path, size or time differs, and parses them
 * anew for each request. ParseProductSetting looks for the key that KeyOf gives and lets IsUsable
 * judge the value. A missing file, a missing key and a refused value all come out as the same
 * empty string.
 */
#include "services/ProductSettings.h"

#include "services/DataFolders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The parser compares these names byte for byte, so a key in the file must match in case too.
const char* KeyOf(ProductSetting setting)
{
    switch (setting) {
    case ProductSetting::SupportEmail: return "SupportEmail";
    case ProductSetting::WebPage: return "WebPage";
    case ProductSetting::IssueTracker: return "IssueTracker";
    case ProductSetting::VideoChannel: return "VideoChannel";
    case ProductSetting::HelpServer: return "HelpServer";
    case ProductSetting::UpdateServer: return "UpdateServer";
    case ProductSetting::LibraryAddress: return "LibraryAddress";
    case ProductSetting::LibraryTitle: return "LibraryTitle";
    case ProductSetting::StatisticsServer: return "StatisticsServer";
    case ProductSetting::SampleScriptsCustom: return "SampleScriptsCustom";
    case ProductSetting::SampleScriptsWorkbook: return "SampleScriptsWorkbook";
    case ProductSetting::SampleScriptsPublishers: return "SampleScriptsPublishers";
    case ProductSetting::NewsletterPage: return "NewsletterPage";
    case ProductSetting::UserReviewPage: return "UserReviewPage";
    case ProductSetting::RemoteSupportPage: return "RemoteSupportPage";
    }
    return "";
}

bool IsUsable(ProductSetting setting, const QString& value)
{
    switch (setting) {
    case ProductSetting::LibraryTitle:
        return true;
    case ProductSetting::SupportEmail: {
        // Needs one @ with text on both sides and a dot within the part after it, so "name@host"
        // fails for want of a dot.
        static const QRegularExpression address(QStringLiteral("^[^@\\s<>\"'()]+@[^@\\s<>\"'()]+\\.[^@\\s<>\"'()]+$"));
        return address.match(value).hasMatch();
    }
    default: {
        // Strict mode refuses malformed text that QUrl would otherwise repair; the host test drops
        // an address that has a scheme but names no server.
        const QUrl url(value, QUrl::StrictMode);
        return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
    }
    }
}

}  // namespace

CString ParseProductSetting(const QByteArray& text, ProductSetting setting)
{
    const QByteArray key = KeyOf(setting);
    bool inSection = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            // Any other header ends the section, and keys before the first header are ignored.
            inSection = line == "[Product]";
            continue;
        }
        // The first equals sign splits the line, so a value may contain more of them:
        // "LibraryTitle = A=B" gives "A=B".
        const qsizetype equals = line.indexOf('=');
        if (!inSection || equals <= 0 || line.left(equals).trimmed() != key) {
            continue;
        }
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        QString stripped = value;
        // A trailing slash of a server address would double the one the paths begin with.
        while (setting != ProductSetting::LibraryTitle && setting != ProductSetting::SupportEmail
               && stripped.endsWith(u'/')) {
            stripped.chop(1);
        }
        // The first line with the key decides. If its value is unusable the result is empty, and a
        // later line with the same key is not tried.
        return !stripped.isEmpty() && IsUsable(setting, stripped) ? CString(stripped) : CString();
    }
    return CString();
}

CString GetProductSetting(ProductSetting setting)
{
    // The menus ask at every idle moment: the text is kept, and a look at the file's size and time
    // tells whether the packager's file has changed.
    struct Cache
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        QByteArray text;
    };
    static Cache cache;
    const QString path = (GetCommonAppDataFolder() + u"Product.ini").ToQString();
    const QFileInfo info(path);
    // A missing file counts as size -1 with a null time, so its absence is remembered as well and
    // its later appearance is noticed.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (path != cache.path || size != cache.size || modified != cache.modified) {
        cache.path = path;
        cache.size = size;
        cache.modified = modified;
        // Cleared before the read, so a file that has gone or cannot be opened leaves no old
        // settings behind.
        cache.text.clear();
        QFile file(path);
        if (size >= 0 && file.open(QIODevice::ReadOnly))
            cache.text = file.read(64 * 1024);
    }
    return cache.text.isEmpty() ? CString() : ParseProductSetting(cache.text, setting);
}

CString NoUpdateServerText()
{
    return CString(u"No update server is set for this copy of Halvorn, so the workbook data cannot be downloaded.");
}
