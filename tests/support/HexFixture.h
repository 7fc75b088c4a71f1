#pragma once
// Byte fixtures written by hand as hex: pairs of hex digits; white space and "#" comments (to the
// line end) are ignored.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cctype>

namespace test_support {

// The whole file; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray ParseHexText(const QByteArray& text)
{
    QByteArray digits;
    bool comment = false;
    for (const char c : text) {
        if (c == '\n') {
            comment = false;
        } else if (c == '#') {
            comment = true;
        } else if (!comment && std::isxdigit(static_cast<unsigned char>(c))) {
            digits.append(c);
        }
    }
    return QByteArray::fromHex(digits);
}

// A file under the fixtures folder; empty when it cannot be read.
inline QByteArray LoadHexFixture(const QString& relativePath)
{
    QFile file(QStringLiteral(HALVORN_FIXTURES_DIR "/") + relativePath);
    return file.open(QIODevice::ReadOnly) ? ParseHexText(file.readAll()) : QByteArray();
}

} // namespace test_support
