/*
 * Gathers facts about the computer, the operating system, the program and its libraries, and turns
 * them into indented text. Each collector fills a local map of names and values and hands it to
 * AddFactGroup under a heading; FormatSystemFacts then prints whatever groups it is given. The
 * machine facts come mostly from small system text files, some at paths the caller supplies. A
 * file that cannot be read yields empty text, which usually means that its fact is left out
 * instead of causing an error.
 */
#include "app/core/SystemInfo.h"
#include "databases/core/PublicTalkTitles.h"

#include "services/ProgramVersion.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"

#include <QFile>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <curl/curl.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

QByteArray ReadSmallFile(const CString& path)
{
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc files report no size; a sane cap keeps a strange file from filling memory.
    return file.read(1 << 20);
}

// "key : value" lines (cpuinfo, meminfo); the first occurrence of a key wins.
QString ProcValue(const QByteArray& text, const char* key)
{
    // Splitting at the first colon keeps later colons in the value. Lines without one, such as the
    // blank lines between processors, are skipped.
    for (const QByteArray& line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        if (line.left(colon).trimmed() == key)
            return QString::fromUtf8(line.mid(colon + 1).trimmed());
    }
    return {};
}

// meminfo values are in kB.
double MemInfoBytes(const QByteArray& text, const char* key)
{
    const QString value = ProcValue(text, key);
    bool ok = false;
    const double kb = value.section(u' ', 0, 0).toDouble(&ok);
    // -1 stands for a missing or unreadable value, so callers can tell it from a real 0.
    return ok ? kb * 1024.0 : -1.0;
}

QString OsReleaseValue(const QByteArray& text, const char* key)
{
    for (const QByteArray& line : text.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq < 0 || line.left(eq).trimmed() != key)
            continue;
        QString value = QString::fromUtf8(line.mid(eq + 1).trimmed());
        // Strips one matching pair of quotes, so VERSION_ID="12.4" gives 12.4. The size test keeps
        // a lone quote character from being taken as both ends of a pair.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

CString Text(const QString& s) { return CString(s); }

}  // namespace

void AddFactGroup(SystemFacts& facts, const CString& group, const std::map<CString, CString>& values)
{
    facts.emplace(group, values);
}

void CollectComputerFacts(SystemFacts& facts, const SystemInfoSources& sources)
{
    std::map<CString, CString> computer;
    const QByteArray cpu = ReadSmallFile(sources.cpuInfoPath);
    QString model = ProcValue(cpu, "model name");
    // On some processors, ARM ones among them, cpuinfo may have no "model name" line.
    if (model.isEmpty())
        model = ProcValue(cpu, "Hardware");
    double ghz = 0.0;
    const QByteArray maxFreq = ReadSmallFile(CString(u"/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")).trimmed();
    // The kernel states this frequency in kHz, so 3600000 becomes 3.60 GHz. It describes the
    // running machine and is therefore used only with the real /proc/cpuinfo, not mixed into facts
    // read from another file.
    if (!maxFreq.isEmpty() && sources.cpuInfoPath == CString(u"/proc/cpuinfo"))
        ghz = maxFreq.toDouble() / 1e6;
    // The fallback is in MHz: 2400.000 becomes 2.40. A missing line converts to 0, and the model
    // is then shown without a speed.
    if (ghz <= 0.0)
        ghz = ProcValue(cpu, "cpu MHz").toDouble() / 1000.0;
    if (!model.isEmpty()) {
        computer[CString(u"Processor")] =
            ghz > 0.0 ? Text(QStringLiteral("%1 %2 GHz").arg(model).arg(ghz, 0, 'f', 2)) : Text(model);
    }
    const QByteArray vendor = ReadSmallFile(CString(u"/sys/class/dmi/id/sys_vendor")).trimmed();
    if (!vendor.isEmpty())
        computer[CString(u"Manufacturer")] = Text(QString::fromUtf8(vendor));
    const QByteArray mem = ReadSmallFile(sources.memInfoPath);
    const double total = MemInfoBytes(mem, "MemTotal");
    const double available = MemInfoBytes(mem, "MemAvailable");
    // A total of 16777216 kB shows as 16.00 GB; with 4194304 kB available, 75.00% is in use. An
    // available figure that is missing or above the total drops only the usage line.
    if (total > 0.0) {
        computer[CString(u"Installed RAM")] = Text(QStringLiteral("%1 GB").arg(total / (1024.0 * 1024.0 * 1024.0), 0, 'f', 2));
        if (available >= 0.0 && available <= total)
            computer[CString(u"Current RAM in use")] = Text(QStringLiteral("%1%").arg((total - available) / total * 100.0, 0, 'f', 2));
    }
    computer[CString(u"Number of processors")] = Text(QString::number(QThread::idealThreadCount()));
    computer[CString(u"Page Size")] = Text(QString::number(::sysconf(_SC_PAGESIZE)));
    AddFactGroup(facts, CString(u"Computer"), computer);

    std::map<CString, CString> os;
    struct utsname names {};
    // If uname fails, these three facts are left out and the group goes on with the release file.
    if (::uname(&names) == 0) {
        os[CString(u"Computer Name")] = Text(QString::fromUtf8(names.nodename));
        os[CString(u"OS Build")] = Text(QString::fromUtf8(names.release));
        os[CString(u"OS Architecture")] = Text(QString::fromUtf8(names.machine));
    }
    const QByteArray release = ReadSmallFile(sources.osReleasePath);
    const QString pretty = OsReleaseValue(release, "PRETTY_NAME");
    if (!pretty.isEmpty())
        os[CString(u"Edition")] = Text(pretty);
    const QString version = OsReleaseValue(release, "VERSION_ID");
    if (!version.isEmpty())
        os[CString(u"Version")] = Text(version);
    AddFactGroup(facts, CString(u"Operating System"), os);
}

void CollectApplicationFacts(SystemFacts& facts, const std::function<CString()>& latestWorkbookData,
                             const CString& activeScheduleType)
{
    std::map<CString, CString> app;
    // The pointer size tells how the program was built, not what the system could run.
    app[CString(u"Architecture")] = CString(sizeof(void*) == 8 ? u"64-bit" : u"32-bit");
    // Four parts, as a Windows file version reads.
    app[CString(u"Version")] = GetProgramVersionFull();
    CString folder = GetAppFolder();
    // "/opt/app//" becomes "/opt/app"; the length test keeps a bare "/" from being trimmed to
    // nothing.
    while (folder.GetLength() > 1 && (folder.Right(1) == CString(u"/") || folder.Right(1) == CString(u"\\")))
        folder = folder.Left(folder.GetLength() - 1);
    app[CString(u"Installation Folder")] = folder;
    const QFileInfo program(GetAppPath().ToQString());
    QDateTime installed = program.birthTime();
    // Not every file system records a creation time, so the last change of the program file stands
    // in for it.
    if (!installed.isValid())
        installed = program.lastModified();
    app[CString(u"Installation Date")] =
        installed.isValid() ? COleDateTime(installed.date()).Format(VAR_DATEVALUEONLY) : CString(u"Unknown");
    app[CString(u"Monthly Data: Language")] = GetTalkTitleLanguageNames();
    if (latestWorkbookData)
        app[CString(u"Monthly Data: Latest Date")] = latestWorkbookData();
    CString yes;
    yes.LoadString(104);
    CString no;
    no.LoadString(105);
    app[CString(u"Monthly Data: Submit Statistics")] = GetSubmitWorkbookDownloadStats() ? yes : no;
    app[CString(u"Foreign-Language Group")] = GetForeignGroupLanguage() == GROUP_COMMAND_NONE ? no : yes;
    if (!activeScheduleType.IsEmpty())
        app[CString(u"Active Schedule Type")] = activeScheduleType;
    AddFactGroup(facts, CString(u"Application"), app);

    std::map<CString, CString> dependencies;
    // Both calls ask the library loaded at run time, which can be newer than the headers used for
    // the build.
    dependencies[CString(u"Qt")] = Text(QString::fromLatin1(qVersion()));
    dependencies[CString(u"libcurl")] = Text(QString::fromLatin1(curl_version()));
    AddFactGroup(facts, CString(u"Dependencies"), dependencies);
}

CString FormatSystemFacts(const SystemFacts& facts)
{
    CString text;
    for (const auto& [group, values] : facts) {
        text.AppendFormat(CString(u"%s\r\n"), static_cast<LPCTSTR>(group));
        // The lines follow the map's key order, not the order in which the collectors assigned
        // them. A group without values still prints its heading and the blank line.
        for (const auto& [name, value] : values)
            text.AppendFormat(CString(u"  %s: %s\r\n"), static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(value));
        text += u"\r\n";
    }
    return text;
}
