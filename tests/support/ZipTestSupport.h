#pragma once
// Zip archives written by hand for tests: any entry name, escaping ones included.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <utility>
#include <vector>

#include <zip.h>

namespace test_support {

// Writes the archive (with the archive comment, when one is given) and returns its bytes (empty when
// it could not be written).
inline QByteArray MakeZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries,
                          const QByteArray& comment = QByteArray())
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return {};
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(source);
    }
    if (!comment.isEmpty())
        zip_set_archive_comment(archive, comment.constData(), static_cast<zip_uint16_t>(comment.size()));
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace test_support
