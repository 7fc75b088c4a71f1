#pragma once
// The report style sheets as the program installs them, copied into a test's data folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace test_support {

// folder ends with a separator; files already there are replaced.
inline void CopyShippedStyleSheets(const QString& folder)
{
    const QString styles = QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles");
    for (QDirIterator it(styles, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString source = it.next();
        const QString target = folder + source.mid(styles.size() + 1);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        QFile::copy(source, target);
    }
}

}  // namespace test_support
