/*
 * Turns annotated hex text into bytes: '#' hides the rest of its line and other non-hex characters
 * are dropped; a fixture that can't be opened gives an empty array, just as an empty one does.
 */
#include "WeekRecordBytes.h"

#include <QFile>

namespace week_bytes {

QByteArray ParseHexText(const QByteArray& text)
{
    QByteArray digits;
    bool comment = false;
    for (char c : text) {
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

QByteArray LoadHexFixture(const char* relativePath)
{
    QFile file(QStringLiteral(HALVORN_FIXTURES_DIR "/") + QString::fromUtf8(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return ParseHexText(file.readAll());
}

}  // namespace week_bytes
