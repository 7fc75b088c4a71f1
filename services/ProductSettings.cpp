#include "services/ProductSettings.h"

#include "services/DataFolders.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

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
    }
    return "";
}

bool IsUsable(ProductSetting setting, const QString& value)
{
    switch (setting) {
    case ProductSetting::LibraryTitle:
        return true;
    case ProductSetting::SupportEmail: {
        static const QRegularExpression address(QStringLiteral("^[^@\\s<>\"'()]+@[^@\\s<>\"'()]+\\.[^@\\s<>\"'()]+$"));
        return address.match(value).hasMatch();
    }
    default: {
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
            inSection = line == "[Product]";
            continue;
        }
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
        return !stripped.isEmpty() && IsUsable(setting, stripped) ? CString(stripped) : CString();
    }
    return CString();
}

CString GetProductSetting(ProductSetting setting)
{
    QFile file((GetCommonAppDataFolder() + u"Product.ini").ToQString());
    if (!file.open(QIODevice::ReadOnly)) {
        return CString();
    }
    return ParseProductSetting(file.read(64 * 1024), setting);
}

CString NoUpdateServerText()
{
    return CString(u"No update server is set for this copy of Halvorn, so the workbook data cannot be downloaded.");
}
