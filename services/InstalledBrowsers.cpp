/*
 * Finds the web browsers described by desktop files and starts one of them on a page.
 * FindInstalledBrowsers runs the search and stores the result in the application object, from
 * which GetInstalledBrowsers copies it. During the search each Exec line is split into words, its
 * field codes are expanded, and the page's place is left as a marker character. StartBrowser later
 * has BrowserArguments put the real page in those places, so one stored entry serves for many
 * pages.
 */
#include "services/InstalledBrowsers.h"

#include "services/HalvornApp.h"
#include "services/Helpers.h"
#include "services/ProcessRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The defaults describe an entry that FindBrowsersIn rejects: with application false and no name,
// a file that could not be read drops out without a separate error path.
struct DesktopEntry
{
    QString name;
    QString exec;
    QString icon;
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
            // Set anew at every group header, so the Name and Exec of a later action group cannot
            // overwrite those of the main group.
            inMain = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Drops lines without "=" and lines with nothing before it. Comments and translated keys
        // such as "Name[de]" get past this test but match no key below, so the untranslated name
        // is the one kept.
        if (!inMain || equals <= 0) {
            continue;
        }
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
        if (key == "Name") {
            entry.name = value;
        } else if (key == "Exec") {
            entry.exec = value;
        } else if (key == "Icon") {
            entry.icon = value;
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

// A program named without a folder is looked up on the PATH.
QString ResolveProgram(const QString& program)
{
    // A name with a slash is returned unchecked; the caller tests the file. A bare name that is
    // not on the PATH gives an empty string.
    return program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
}

// The browser's own program among the words: the first, or the one after "env" and its settings.
QString BrowserProgramOf(QStringList words)
{
    // Works on its own copy of the words, so the caller still has "env" and its settings for the
    // command line. For "env A=1 firefox" the words "env" and "A=1" are removed and "firefox" is
    // looked up.
    if (!words.isEmpty() && QFileInfo(words.first()).fileName() == u"env") {
        words.removeFirst();
        while (!words.isEmpty() && (words.first().contains(u'=') || words.first().startsWith(u'-'))) {
            words.removeFirst();
        }
    }
    return words.isEmpty() ? QString() : ResolveProgram(words.first());
}

// The desktop files of an application folder and its sub-folders by desktop id (the path below
// the folder with "-" for each "/"), in the order of their ids.
std::vector<std::pair<QString, QString>> DesktopFilesById(const QString& folder)
{
    std::vector<std::pair<QString, QString>> files;
    const QDir dir(folder);
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The id is built from the relative path, so "kde/web.desktop" below the folder becomes
        // "kde-web.desktop".
        files.emplace_back(dir.relativeFilePath(path).replace(u'/', u'-'), path);
    }
    // The directory iterator promises no order. Sorting makes the command ids, and the winner
    // among entries with the same name, repeatable from one search to the next.
    std::sort(files.begin(), files.end());
    return files;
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

// Reads the configuration folders before the application folders and stops at the first usable
// entry. The id is not checked against the installed files; if it matches none of them, no browser
// is marked as the default.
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
                // Only the first id of a list counts: "a.desktop;b.desktop;" gives "a.desktop". An
                // empty list gives an empty string, and the search goes on with the next line or
                // file.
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
        for (const auto& [id, path] : DesktopFilesById(folder)) {
            // An entry of a more important folder hides the one of the same id further down.
            if (seenIds.contains(id)) {
                continue;
            }
            // Recorded before the entry is read or judged, so that a hidden or unusable entry in
            // an earlier folder still masks the one with the same id in a later folder.
            seenIds.insert(id);
            const DesktopEntry entry = ReadDesktopEntry(path);
            if (!entry.application || entry.hidden || entry.name.isEmpty()
                || !entry.categories.contains(QStringLiteral("WebBrowser")) || seenNames.contains(entry.name)) {
                continue;
            }
            QStringList words;
            if (!SplitExecLine(entry.exec, words)) {
                continue;
            }
            // Expansion comes before the search for the program because it can remove words, and
            // the first word left is the one that gets started.
            words = ExpandExecFieldCodes(words, entry.name, entry.icon, QFileInfo(path).absoluteFilePath());
            const QString program = BrowserProgramOf(words);
            const QFileInfo info(program);
            // The command is what gets started and the program is the browser itself. For "env A=1
            // firefox" the command is the path of env and the program that of firefox; both must
            // resolve for the entry to be listed.
            const QString command = words.isEmpty() ? QString() : ResolveProgram(words.first());
            if (program.isEmpty() || !info.isFile() || !info.isExecutable() || command.isEmpty()) {
                continue;
            }
            InstalledBrowser browser;
            // The number advances only for accepted entries, so rejected ones leave no gaps in the
            // command ids.
            browser.m_nCommandId = nextId++;
            browser.m_strName = CString(entry.name);
            browser.m_strPath = CString(info.absoluteFilePath());
            browser.m_strCommand = CString(command == program ? info.absoluteFilePath() : command);
            // Everything after the command stays an argument, so for a launcher the settings and
            // the browser's own name are passed on to it.
            browser.m_arguments = words.mid(1);
            // Programs built for Windows carry a version resource; others leave the version empty.
            GetFileVersionString(browser.m_strPath, browser.m_strVersion, false);
            browser.m_bDefault = id == defaultDesktopId;
            browsers.push_back(browser);
            // Names are recorded only on acceptance, unlike ids, so a rejected entry does not keep
            // out a later one with the same name.
            seenNames.insert(entry.name);
        }
    }
    // Sorting comes after numbering, so the command ids need not ascend along the finished list.
    // Look a browser up by its m_nCommandId, not by its position.
    browsers.sort([](const InstalledBrowser& a, const InstalledBrowser& b) {
        return a.m_strName.ToQString().compare(b.m_strName.ToQString(), Qt::CaseSensitive) < 0;
    });
    return browsers;
}

bool SplitExecLine(const QString& exec, QStringList& words)
{
    words.clear();
    // The escapes of a string value first; an unknown one stays for the quoting rules below.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Tests the raw text, so a real line break is refused while the two characters of an
        // escaped one pass and are converted below.
        if (c.unicode() < 0x20 && c != u'\t') {
            return false;
        }
        if (c != u'\\' || i + 1 == exec.size()) {
            value += c;
            continue;
        }
        switch (exec.at(++i).unicode()) {
        case u's': value += u' '; break;
        case u'n': value += u'\n'; break;
        case u't': value += u'\t'; break;
        case u'r': value += u'\r'; break;
        case u'\\': value += u'\\'; break;
        // Both characters are kept so that the second pass still sees the backslash. Inside
        // quotes, four backslashes become two in this pass and one in the next.
        default: value += c; value += exec.at(i); break;
        }
    }
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (quoted) {
            if (c == u'\\' && i + 1 < value.size() && QStringView(u"\"`$\\").contains(value.at(i + 1))) {
                word += value.at(++i);
            } else if (c == u'"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            // A run of blanks ends a word once, because inWord is already false at the second
            // blank.
            if (inWord) {
                words << word;
                word.clear();
                inWord = false;
            }
        } else {
            if (c == u'"') {
                quoted = true;
            } else {
                word += c;
            }
            // Set by an opening quote too, so a bare pair of quotes yields an empty argument
            // instead of vanishing.
            inWord = true;
        }
    }
    if (quoted) {
        // Words finished before the open quote are discarded, so a failed split leaves an empty
        // list.
        words.clear();
        return false;
    }
    if (inWord) {
        words << word;
    }
    return true;
}

QStringList ExpandExecFieldCodes(const QStringList& words, const QString& name, const QString& icon,
                                 const QString& desktopFile)
{
    QStringList out;
    for (const QString& word : words) {
        // The icon code becomes two arguments, which works only when it is a whole word. Inside a
        // longer word it reaches the default case below and is removed.
        if (word == u"%i") {
            if (!icon.isEmpty()) {
                out << QStringLiteral("--icon") << icon;
            }
            continue;
        }
        QString expanded;
        bool coded = false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word.at(i) != u'%' || i + 1 == word.size()) {
                expanded += word.at(i);
                continue;
            }
            coded = true;
            switch (word.at(++i).unicode()) {
            case u'%': expanded += u'%'; break;
            case u'f':
            // The page is not known yet, so a marker holds its place. SplitExecLine refuses raw
            // control characters, so the words it produces do not already contain a marker.
            case u'F': expanded += QChar(kBrowserPageFile); break;
            case u'u':
            case u'U': expanded += QChar(kBrowserPageUrl); break;
            case u'c': expanded += name; break;
            case u'k': expanded += desktopFile; break;
            default: break;  // deprecated or unknown: removed
            }
        }
        // A word is dropped only if it had a code and came out empty. An argument that was empty
        // from the start is kept, and "--x=%d" stays as "--x=".
        if (!coded || !expanded.isEmpty()) {
            out << expanded;
        }
    }
    return out;
}

QStringList BrowserArguments(const InstalledBrowser& browser, const CString& page)
{
    const QString file = page.ToQString();
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    QStringList arguments;
    bool placed = false;
    // Each word is copied, so the markers in the stored browser survive for the next page.
    for (QString word : browser.m_arguments) {
        // Must be tested before the replacements, which remove the markers.
        placed = placed || word.contains(QChar(kBrowserPageFile)) || word.contains(QChar(kBrowserPageUrl));
        word.replace(QChar(kBrowserPageFile), file);
        word.replace(QChar(kBrowserPageUrl), url);
        arguments << word;
    }
    if (!placed) {
        arguments << file;
    }
    return arguments;
}

bool StartBrowser(const InstalledBrowser& browser, const CString& page)
{
    // An entry without a command of its own starts the browser's program file directly.
    const CString& command = browser.m_strCommand.IsEmpty() ? browser.m_strPath : browser.m_strCommand;
    return StartProcessDetached(command, BrowserArguments(browser, page));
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
