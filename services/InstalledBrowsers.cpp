#include "services/InstalledBrowsers.h"

#include "services/HalvornApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

struct DesktopEntry
{
    QString name;
    QString exec;
    QStringList categories;
    bool hidden = false;
    bool application = false;
};

// The [Desktop Entry] group of a desktop file; other groups (actions) are skipped.
DesktopEntry ReadDesktopEntry(const QString& path)
{
    DesktopEntry entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024) {
        return entry;
    }
    bool inMain = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMain = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMain || equals <= 0) {
            continue;
        }
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        if (key == "Name") {
            entry.name = value;
        } else if (key == "Exec") {
            entry.exec = value;
        } else if (key == "Categories") {
            entry.categories = value.split(u';', Qt::SkipEmptyParts);
        } else if (key == "Hidden") {
            entry.hidden = value == u"true";
        } else if (key == "Type") {
            entry.application = value == u"Application";
        }
    }
    return entry;
}

// The program of an Exec line: its first word without quotes (after "env" and its settings),
// found on the PATH when it is not a path.
QString ProgramOf(const QString& exec)
{
    QStringList words = QProcess::splitCommand(exec);
    if (!words.isEmpty() && QFileInfo(words.first()).fileName() == u"env") {
        words.removeFirst();
        while (!words.isEmpty() && (words.first().contains(u'=') || words.first().startsWith(u'-'))) {
            words.removeFirst();
        }
    }
    if (words.isEmpty()) {
        return QString();
    }
    QString program = words.first();
    while (program.size() >= 2 && program.startsWith(u'"') && program.endsWith(u'"')) {
        program = program.mid(1, program.size() - 2);
    }
    if (program.contains(u'/')) {
        return program;
    }
    return QStandardPaths::findExecutable(program);
}

}  // namespace

QStringList GetApplicationFolders()
{
    QStringList folders;
    for (const QString& base : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        folders << QDir(base).filePath(QStringLiteral("applications"));
    }
    return folders;
}

QString FindDefaultBrowserDesktopId()
{
    QStringList files;
    for (const QString& base : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        files << QDir(base).filePath(QStringLiteral("mimeapps.list"));
    }
    for (const QString& folder : GetApplicationFolders()) {
        files << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
    }
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        bool inDefaults = false;
        for (const QByteArray& raw : file.read(1024 * 1024).split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith('[')) {
                inDefaults = line == "[Default Applications]";
            } else if (inDefaults && line.startsWith("x-scheme-handler/http=")) {
                const QString ids = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
                const QString first = ids.split(u';', Qt::SkipEmptyParts).value(0).trimmed();
                if (!first.isEmpty()) {
                    return first;
                }
            }
        }
    }
    return QString();
}

std::list<InstalledBrowser> FindBrowsersIn(const QStringList& applicationFolders, const QString& defaultDesktopId)
{
    std::list<InstalledBrowser> browsers;
    QSet<QString> seenIds;
    QSet<QString> seenNames;
    int nextId = BROWSER_FIRST_COMMAND;
    for (const QString& folder : applicationFolders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            // An entry of a more important folder hides the one of the same id further down.
            if (seenIds.contains(file)) {
                continue;
            }
            seenIds.insert(file);
            const DesktopEntry entry = ReadDesktopEntry(dir.filePath(file));
            if (!entry.application || entry.hidden || entry.name.isEmpty()
                || !entry.categories.contains(QStringLiteral("WebBrowser")) || seenNames.contains(entry.name)) {
                continue;
            }
            const QString program = ProgramOf(entry.exec);
            const QFileInfo info(program);
            if (program.isEmpty() || !info.isFile() || !info.isExecutable()) {
                continue;
            }
            InstalledBrowser browser;
            browser.m_nCommandId = nextId++;
            browser.m_strName = CString(entry.name);
            browser.m_strPath = CString(info.absoluteFilePath());
            browser.m_bDefault = file == defaultDesktopId;
            browsers.push_back(browser);
            seenNames.insert(entry.name);
        }
    }
    browsers.sort([](const InstalledBrowser& a, const InstalledBrowser& b) {
        return a.m_strName.ToQString().compare(b.m_strName.ToQString(), Qt::CaseSensitive) < 0;
    });
    return browsers;
}

void FindInstalledBrowsers()
{
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        app->m_listBrowsers = FindBrowsersIn(GetApplicationFolders(), FindDefaultBrowserDesktopId());
    }
}

std::list<InstalledBrowser> GetInstalledBrowsers()
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_listBrowsers : std::list<InstalledBrowser>();
}
