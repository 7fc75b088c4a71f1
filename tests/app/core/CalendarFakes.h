#pragma once
// A stand-in for Ferrowind and for the tools program (tests/fakes/CalendarCompanion.sh): it appends
// its arguments (one a line, then "---") to args.txt beside itself, answers a calendar list from
// list.ini ("/calendarlist") or list.xml ("-l <file>") when those exist, and ends with the code in
// the file "exit" (0 without one).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace calendar_test {

// The folder in which a stand-in keeps its answers and its record of runs.
class CompanionState
{
public:
    explicit CompanionState(const QString& folder) : m_folder(folder) { QDir().mkpath(folder); }

    void Put(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_folder + u'/' + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    void Remove(const QString& name) const { QFile::remove(m_folder + u'/' + name); }
    // One list of arguments per run, in order.
    QList<QStringList> Runs() const
    {
        QFile file(m_folder + QStringLiteral("/args.txt"));
        QList<QStringList> runs;
        if (!file.open(QIODevice::ReadOnly))
            return runs;
        QStringList current;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line == QLatin1String("---")) {
                runs << current;
                current.clear();
            } else if (!line.isEmpty()) {
                current << line;
            }
        }
        return runs;
    }

private:
    QString m_folder;
};

// The stand-in made at folder/name, keeping its state beside itself.
class FakeCompanion : public CompanionState
{
public:
    FakeCompanion(const QString& folder, const QString& name) : CompanionState(folder), m_path(folder + u'/' + name)
    {
        QFile::remove(m_path);
        QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/tests/fakes/CalendarCompanion.sh"), m_path);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

}  // namespace calendar_test
