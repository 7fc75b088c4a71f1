/*
 * Shows one warning for file entries that could not be read, and remembers for the life of the
 * process which ones were shown, so that later calls stay quiet about them.
 */
#include "services/UnreadableEntries.h"

#include "platform/afx/MessageBox.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

void NameUnreadableEntries(const CString& path, const QStringList& entries)
{
    if (entries.isEmpty())
        return;
    // A changed file is another version: what it still holds is named again.
    static QSet<QString> named;
    const QFileInfo info(path.ToQString());
    // A new time stamp alone, with the size unchanged, makes another version.
    const QString version = QStringLiteral("%1\n%2 %3 %4\n")
                                .arg(info.absoluteFilePath())
                                .arg(info.size())
                                .arg(info.lastModified().toMSecsSinceEpoch())
                                .arg(info.metadataChangeTime().toMSecsSinceEpoch());
    QStringList lines;
    for (const QString& entry : entries) {
        const QString key = version + entry;
        if (named.contains(key))
            continue;
        // Inserted at once, so a duplicate within the same list is dropped too.
        named.insert(key);
        lines << QStringLiteral("%1: %2").arg(path.ToQString(), entry);
    }
    if (!lines.isEmpty())
        AfxMessageBox(lines.join(QStringLiteral("\n\n")), MB_ICONWARNING);
}
