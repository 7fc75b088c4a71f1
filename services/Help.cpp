/*
 * Turns a help topic such as "x.html#A" into an address, shows it, and replaces the offline help
 * pages from a zip archive. ShowHelpTopic asks GetHelpTopicAddress, which weighs the user's option
 * against the help server setting and picks the offline page or the online address. Offline
 * lookups and the archive installer both go through GetOfflineHelpFolder, so freshly unpacked
 * pages land where the next lookup searches. The one piece of state held here is the viewer
 * callback; until SetHelpPageViewer has run, offline pages go to the shell like online ones.
 */
#include "services/Help.h"

#include "platform/afx/Exceptions.h"
#include "platform/os/PrivateFiles.h"
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ProcessRunner.h"
#include "services/ProductSettings.h"
#include "services/ZipArchiveLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <zip.h>

namespace {

const char16_t* const kOptions = u"Options";
const char16_t* const kEntry = u"DownloadHelpDocumentation";
constexpr UINT kNoHelpStringId = 46701;

// A name inside the archive that stays inside the target folder: relative, no "..", no drive.
bool IsContainedEntryName(const QString& name)
{
    // Refusing backslashes here lets the loop below split on "/" alone. A colon is refused
    // anywhere in the name, which covers drive forms such as "C:x". The empty name is refused too,
    // and that is also what a null name from the archive turns into.
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':')
        || name.contains(u'\\')) {
        return false;
    }
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        // Only a whole part equal to ".." counts: "a/../b.htm" is refused, while "a..b/c.htm"
        // passes.
        if (part == u"..") {
            return false;
        }
    }
    return true;
}

}  // namespace

int GetDownloadHelpDocumentation()
{
    // The machine-wide value serves as the default of the user's own. With 1 set for the machine,
    // a user without an entry gets 1, and a user who stored 0 gets 0.
    const int machine = GetMachineProfileInt(kOptions, kEntry, 0);
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? static_cast<int>(app->GetProfileInt(kOptions, kEntry, machine)) : machine;
}

void SetDownloadHelpDocumentation(int value)
{
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        app->WriteProfileInt(kOptions, kEntry, value);
    }
}

namespace {

std::function<void(const QUrl&)>& HelpPageViewer()
{
    // A function-local static is built on first use, so a viewer can be set at any point of
    // start-up without depending on the initialisation order of other files.
    static std::function<void(const QUrl&)> viewer;
    return viewer;
}

// A help folder counts when it has its contents page.
bool HasHelpPages(const CString& folder) { return QFileInfo(folder.ToQString() + QStringLiteral("hlvn.htm")).isFile(); }

}  // namespace

CString GetOfflineHelpFolder()
{
    // The folder strings are joined without a separator, so they have to end in one. The data
    // folder is the answer even when it holds no pages yet, which gives the installer a place to
    // create them.
    const CString installed = GetCommonAppDataFolder() + u"help/";
    if (HasHelpPages(installed))
        return installed;
    return GetAppDataFolder() + u"Help/";
}

bool IsOfflineHelpInstalled() { return HasHelpPages(GetOfflineHelpFolder()); }

void SetHelpPageViewer(std::function<void(const QUrl& page)> viewer) { HelpPageViewer() = std::move(viewer); }

CString GetOfflineHelpArchiveAddress()
{
    const CString server = GetProductSetting(ProductSetting::HelpServer);
    return server.IsEmpty() ? CString() : server + u"/downloads/HLVNHelpDocumentation.zip";
}

namespace {

// The topic's page and anchor apart; the offline pages end in ".htm".
void SplitTopic(const CString& topic, QString& page, QString& anchor)
{
    page = topic.ToQString();
    anchor.clear();
    // Splits at the first "#": "x.html#A" gives page "x.html" and anchor "A". Without a "#", the
    // whole topic is the page and the anchor stays empty.
    if (const qsizetype hash = page.indexOf(u'#'); hash >= 0) {
        anchor = page.mid(hash + 1);
        page = page.left(hash);
    }
}

CString OnlineHelpAddress(const CString& topic)
{
    // The server setting is used as it stands and the added path begins with a slash, so the
    // setting should not end in one. The topic keeps its query and anchor.
    const CString server = GetProductSetting(ProductSetting::HelpServer);
    return server.IsEmpty() ? CString() : server + u"/help-hlvn/" + topic;
}

}  // namespace

CString GetOfflineHelpPage(const CString& topic)
{
    QString page;
    QString anchor;
    // The anchor has to come off first, because the tests on the ending of the page name below
    // would otherwise see "x.html#A".
    SplitTopic(topic, page, anchor);
    // Only a plain page name of the help folder: a topic never climbs out of it.
    if (page.isEmpty() || page.contains(u'/') || page.contains(u'\\'))
        return CString();
    // The offline page knows no query (the help site's pages may read one, such as a language).
    if (const qsizetype query = page.indexOf(u'?'); query >= 0)
        page.truncate(query);
    // "x.html" becomes "x.htm", "x" becomes "x.htm", and "x.htm" stays. The ending is compared
    // case-sensitively, and a name with any other dot in it gets nothing appended.
    if (page.endsWith(QStringLiteral(".html")))
        page.chop(1);
    else if (!page.isEmpty() && !page.contains(u'.'))
        page += QStringLiteral(".htm");  // a topic may be named by its page alone
    // If only a query was given, the page is empty by now and the path names the folder itself,
    // which the isFile test turns down.
    const QString path = GetOfflineHelpFolder().ToQString() + page;
    if (!QFileInfo(path).isFile())
        return CString();
    // The anchor is set on the finished URL rather than added to the path, where fromLocalFile
    // would take "#" as part of the file name.
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return CString(url.toString(QUrl::FullyEncoded));
}

CString GetHelpTopicAddress(const CString& topic)
{
    const CString online = OnlineHelpAddress(topic);
    // The offline page is tried first when the option is on or no server is set. If the page is
    // missing, the online address is returned, and that may be empty as well. With the option off
    // and a server set, the disk is not looked at.
    if (GetDownloadHelpDocumentation() != 0 || online.IsEmpty()) {
        const CString offline = GetOfflineHelpPage(topic);
        return offline.IsEmpty() ? online : offline;
    }
    return online;
}

void ShowHelpTopic(const CString& topic)
{
    const CString address = GetHelpTopicAddress(topic);
    if (address.IsEmpty()) {
        AfxMessageBox(LoadText(kNoHelpStringId).ToQString(), MB_ICONINFORMATION);
        return;
    }
    const QUrl url(address.ToQString());
    // An offline page goes on to the shell below if no viewer has been set.
    if (url.isLocalFile() && HelpPageViewer()) {
        HelpPageViewer()(url);
        return;
    }
    try {
        OpenWithShell(address);
    } catch (CUserException&) {
        // Nothing to add: the desktop had no browser for it.
    }
}

bool InstallOfflineHelpArchive(const CString& archivePath, CString& error)
{
    int code = 0;
    // The extra flag asks libzip for stricter consistency checks on opening. When opening fails
    // there is no archive object to ask for a message, so the reason comes back in code.
    zip_t* archive = zip_open(QFile::encodeName(archivePath.ToQString()).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t zerror;
        zip_error_init_with_code(&zerror, code);
        // The message text belongs to zerror, so it is copied before zip_error_fini releases it.
        error = CString(QString::fromUtf8(zip_error_strerror(&zerror)));
        zip_error_fini(&zerror);
        return false;
    }
    // A small archive may unpack to gigabytes: count and sizes are checked before anything is written.
    if (const QString refused = CheckZipArchiveLimits(archive, kHelpArchiveLimits); !refused.isEmpty()) {
        error = CString(refused);
        zip_close(archive);
        return false;
    }
    // cleanPath drops the trailing slash. Without that, ".new" and ".old" would become folders
    // inside the help folder instead of siblings of it, and the swap by renaming could not work.
    const QString target = QDir::cleanPath(GetOfflineHelpFolder().ToQString());
    const QString staging = target + QStringLiteral(".new");
    const QString previous = target + QStringLiteral(".old");
    // Leftovers of an interrupted run must go first: stale files in the staging folder would be
    // installed with the new ones, and an existing ".old" folder would block the rename of the
    // current help.
    QDir(staging).removeRecursively();
    QDir(previous).removeRecursively();
    // The help folder lies in the data folder, which is the user's alone.
    bool ok = PrivateFiles::MakePrivateFolder(staging);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS));
        if (!IsContainedEntryName(name)) {
            error = CString(QStringLiteral("The help archive holds an unsafe name: %1").arg(name));
            ok = false;
            break;
        }
        const QString path = staging + u'/' + name;
        // A name ending in a slash is a folder entry and has no content to unpack.
        if (name.endsWith(u'/')) {
            ok = QDir().mkpath(path);
            continue;
        }
        // An archive need not list its folders, so "img/a.png" may arrive with no "img/" entry
        // before it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        QFile out(path);
        if (!entry || !out.open(QIODevice::WriteOnly)) {
            error = CString(entry ? out.errorString() : QString::fromUtf8(zip_strerror(archive)));
            if (entry)
                zip_fclose(entry);
            ok = false;
            break;
        }
        // The entry may not hold more than its stated size, which the limits were checked against.
        zip_stat_t st;
        zip_stat_init(&st);
        // If the size is unknown, stated is 0, so such an entry passes only when it is empty.
        const zip_uint64_t stated = zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0
                                        && (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        zip_uint64_t written = 0;
        char buffer[65536];
        zip_int64_t read;
        while ((read = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            written += static_cast<zip_uint64_t>(read);
            // The test comes before the write, so the surplus block never reaches the disk.
            if (written > stated) {
                error = CString(QStringLiteral("The help archive entry \"%1\" holds more than it says.").arg(name));
                ok = false;
                break;
            }
            if (out.write(buffer, read) != read) {
                error = CString(out.errorString());
                ok = false;
                break;
            }
        }
        // zip_fread gives 0 at the end and a negative value on failure. After a break above, read
        // is still positive, so the error already set is not overwritten. The message has to be
        // fetched before zip_fclose frees the entry.
        if (read < 0) {
            error = CString(QString::fromUtf8(zip_file_strerror(entry)));
            ok = false;
        }
        zip_fclose(entry);
    }
    zip_close(archive);
    // With no entries the loop does nothing and ok stays true, so this test keeps an empty folder
    // from replacing working help.
    if (ok && QDir(staging).isEmpty()) {
        error = CString(QStringLiteral("The help archive is empty."));
        ok = false;
    }
    if (ok) {
        // Swap the folders; the old help is only removed once the new one is in place.
        if (QFileInfo::exists(target) && !QDir().rename(target, previous)) {
            ok = false;
        } else if (!QDir().rename(staging, target)) {
            // The old folder goes back under its own name when the new one cannot take its place.
            QDir().rename(previous, target);
            ok = false;
        }
        if (!ok) {
            error = CString(QStringLiteral("The help folder could not be replaced: %1").arg(target));
        }
    }
    // After a successful swap the staging folder has become the target, so there is nothing left
    // under this name; after a failure this clears the partly unpacked files.
    QDir(staging).removeRecursively();
    QDir(previous).removeRecursively();
    return ok;
}
