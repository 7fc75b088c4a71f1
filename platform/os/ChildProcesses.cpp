/*
 * Finds the descendants of this process and reads memory figures from the text files under /proc.
 * ChildProcesses first maps each parent to its children, then walks that map outwards from this
 * process. Processes can end during the scan, so unreadable files count as empty.
 */
#include "platform/os/ChildProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <deque>
#include <map>
#include <utility>

namespace {

QByteArray ReadProcFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "Name:   1234 kB" of a /proc status file.
long long FieldKb(const QByteArray& text, const QByteArray& name)
{
    // The line break and colon make the name match a whole label: "Pss" finds neither "SwapPss:"
    // nor "Pss_Anon:".
    const QByteArray key = '\n' + name + ':';
    const QByteArray padded = '\n' + text;
    const int at = padded.indexOf(key);
    if (at < 0)
        return 0;
    const int start = at + static_cast<int>(key.size());
    const int end = padded.indexOf('\n', start);
    return padded.mid(start, end < 0 ? -1 : end - start).simplified().split(' ').value(0).toLongLong();
}

}  // namespace

std::vector<ChildProcess> ChildProcesses()
{
    std::multimap<QString, QString> children;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.at(0).isDigit())
            continue;
        const QByteArray stat = ReadProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const int close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        // For "42 (a) b) S 7" the last parenthesis leaves "S 7": state S, parent 7.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(0) != "Z")
            children.emplace(QString::fromLatin1(fields.at(1)), pid);
    }
    std::vector<ChildProcess> found;
    // Breadth first from this process at depth 0, which is not listed itself, so parents come
    // before their children.
    std::deque<ChildProcess> next{{QString::number(QCoreApplication::applicationPid()), 0}};
    while (!next.empty()) {
        const ChildProcess parent = next.front();
        next.pop_front();
        for (auto [it, end] = children.equal_range(parent.pid); it != end; ++it) {
            found.push_back({it->second, parent.depth + 1});
            next.push_back(found.back());
        }
    }
    return found;
}

int CountEnginePageProcesses()
{
    int count = 0;
    for (const ChildProcess& process : ChildProcesses())
        count += process.depth >= 2 ? 1 : 0;
    return count;
}

// A figure that cannot be read stays 0, which looks the same as a real zero.
ProcessMemory ReadProcessMemory(const QString& pid)
{
    const QString folder = QStringLiteral("/proc/") + pid;
    const QByteArray status = ReadProcFile(folder + QStringLiteral("/status"));
    ProcessMemory memory;
    memory.residentKb = FieldKb(status, "VmRSS");
    memory.anonymousKb = FieldKb(status, "RssAnon");
    memory.fileKb = FieldKb(status, "RssFile");
    memory.proportionalKb = FieldKb(ReadProcFile(folder + QStringLiteral("/smaps_rollup")), "Pss");
    return memory;
}
