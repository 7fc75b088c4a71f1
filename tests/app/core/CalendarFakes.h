#pragma once
// A stand-in for Ferrowind and for the tools program: it appends its arguments (one a line, then
// "---") to args.txt beside itself, answers a calendar list from list.ini ("/calendarlist") or
// list.xml ("-l <file>") when those exist, and ends with the code in the file "exit" (0 without one).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace calendar_test {

inline constexpr char kFakeCompanion[] = R"SH(#!/bin/sh
dir="$(dirname "$0")"
printf '%s\n' "$@" >> "$dir/args.txt"
echo --- >> "$dir/args.txt"
prev=''
for a in "$@"; do
  case "$a" in
    /calendarlist*) f=$(printf '%s' "$a" | sed -e 's/^\/calendarlist\["//' -e 's/"\]$//')
      if [ -f "$dir/list.ini" ]; then cp "$dir/list.ini" "$f"; fi ;;
  esac
  if [ "$prev" = -l ] && [ -f "$dir/list.xml" ]; then cp "$dir/list.xml" "$a"; fi
  prev=$a
done
exit "$(cat "$dir/exit" 2>/dev/null || echo 0)"
)SH";

class FakeCompanion
{
public:
    // Made at folder/name; the folder is created.
    FakeCompanion(const QString& folder, const QString& name) : m_folder(folder), m_path(folder + u'/' + name)
    {
        QDir().mkpath(folder);
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(kFakeCompanion);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    const QString& Path() const { return m_path; }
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
    QString m_path;
};

}  // namespace calendar_test
