/*
 * Decides at start-up whether an update check is due, reads the downloaded version file, and
 * builds the addresses and texts the update needs. DecideUpdateCheck turns the stored options and
 * the time into a period key and compares it with the key kept from the last check.
 * ReadUpdateVersionFile fills the UpdateVersionInfo that the language lookup reads. The digest and
 * the progress texts are worked out from their arguments alone, so the state kept between calls is
 * the "Options" profile section.
 */
#include "app/core/UpdateRules.h"

#include "services/HalvornApp.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>

namespace {

const char16_t* const kUpdateOptions = u"Options";

CString UpdateTableText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

// Walks the text once, reading a run of ASCII digits with an optional sign and then requiring a
// dot before the next part. "2.10.3" gives {2, 10, 3, 0}; "2.5b.7" stops at the b and gives {2, 5,
// 0, 0}. A number too large for int fails the conversion and ends the walk in the same way.
std::array<int, 4> ParseVersion4(const QString& text)
{
    std::array<int, 4> parts{0, 0, 0, 0};
    const QString trimmed = text.trimmed();
    qsizetype pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= trimmed.size() || trimmed[pos] != u'.')
                break;
            ++pos;
        }
        qsizetype start = pos;
        if (pos < trimmed.size() && (trimmed[pos] == u'-' || trimmed[pos] == u'+'))
            ++pos;
        while (pos < trimmed.size() && trimmed[pos].isDigit() && trimmed[pos].unicode() < 128)
            ++pos;
        bool ok = false;
        const int value = trimmed.mid(start, pos - start).toInt(&ok);
        if (!ok)
            break;
        parts[static_cast<std::size_t>(i)] = value;
    }
    return parts;
}

int CompareVersions(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

bool ReadUpdateVersionFile(const CString& path, UpdateVersionInfo& info)
{
    // Reset before the file is opened, so a failed read leaves empty fields and not those of an
    // earlier call.
    info = UpdateVersionInfo();
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A version file is a few hundred bytes; more is not ours.
    const QByteArray bytes = file.read(64 * 1024);
    QString section;
    QHash<QString, QString> values;  // keys of "Halvorn Update", folded
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header without its closing bracket clears the section, so the lines below it are
            // skipped and not counted to the section before.
            section = close < 0 ? QString() : line.mid(1, close - 1).trimmed();
            continue;
        }
        if (section.compare(u"Halvorn Update", Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without an equals sign as well as those with nothing before it.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toCaseFolded();
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // The first of several equal keys wins; later ones are ignored.
        if (!values.contains(key))
            values.insert(key, value.left(259));
    }
    info.latestEx = values.value(QStringLiteral("latestversionstringex"));
    info.latest = values.value(QStringLiteral("latestversionstring"));
    info.setupSha256 = values.value(QStringLiteral("setupsha256"));
    bool ok = false;
    const int count = values.value(QStringLiteral("languages")).toInt(&ok);
    // A missing or non-numeric count gives no languages, and the cap of 200 bounds the loop
    // whatever number the file holds. A gap in the numbered keys adds an empty entry, so the list
    // keeps the length of the count.
    for (int i = 1; ok && i <= std::min(count, 200); ++i)
        info.languages.append(values.value(QStringLiteral("language%1").arg(i)));
    return true;
}

bool IsUpdateAvailableInLanguage(const UpdateVersionInfo& info, const QString& code)
{
    return info.languages.contains(code, Qt::CaseSensitive);
}

CString MakeVersionFileAddress(const CString& base, const COleDateTime& now)
{
    // The pieces are joined as they are, so base has to end with its slash. The time makes the
    // address differ from one second to the next, which keeps a cache from answering with an older
    // copy: 7 March 2025, 14:05:09 gives 07032025-140509.
    return base + u"version_halvorn2.ini" + now.Format(u"?timestamp=%d%m%Y-%H%M%S");
}

CString MakeSetupAddress(const CString& base)
{
    return base + u"downloads/HalvornSetup_x64.exe";
}

CString MakeChangeLogAddress(const CString& base)
{
    return base + u"changelog/hlvn-changelog.xml";
}

int ReadCheckForUpdateMode()
{
    // Mode 2 makes DecideUpdateCheck return without a check, so nothing is checked at start-up
    // until another mode is stored.
    return TheApp().GetProfileInt(kUpdateOptions, u"CheckForUpdateMode", 2);
}

int ReadCheckForUpdateInterval()
{
    return TheApp().GetProfileInt(kUpdateOptions, u"CheckForUpdateInterval", 0);
}

int UpdatePeriodKey(int mode, int interval, const COleDateTime& now)
{
    // The day as yyyymmdd and the week with its year: a weekday or a week number alone would let a
    // start exactly a week (or a year) after the last one pass without its check.
    if (now.GetStatus() != COleDateTime::valid)
        return -1;
    if (mode == 0 && interval == 0)
        return now.GetYear() * 10000 + now.GetMonth() * 100 + now.GetDay();
    if ((mode == 0 && interval == 1) || mode == 1) {
        int year = 0;
        // weekNumber counts ISO weeks and also supplies the year the week belongs to, which can
        // differ from the calendar year: 30 December 2024 lies in week 1 of 2025 and gives 202501.
        const int week = now.ToQDate().weekNumber(&year);
        return year * 100 + week;
    }
    return 0;
}

std::optional<UpdateCheckDecision> DecideUpdateCheck(const COleDateTime& now)
{
    const int mode = ReadCheckForUpdateMode();
    const int interval = ReadCheckForUpdateInterval();
    if (mode == 2)
        return std::nullopt;
    // The default -1 means that no key was recorded yet, and the comparison below then lets the
    // check go ahead.
    const int last = TheApp().GetProfileInt(kUpdateOptions, u"CheckForUpdateLastInterval", -1);
    const int key = UpdatePeriodKey(mode, interval, now);
    if (last != -1 && last == key)
        return std::nullopt;
    // Recorded before the caller acts on the decision, so a second start in the same day or week
    // gets nullopt whatever became of the first check.
    TheApp().WriteProfileInt(kUpdateOptions, u"CheckForUpdateLastInterval", key);
    return UpdateCheckDecision{key, mode == 1};
}

QString FileSha256(const CString& path)
{
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the file through the device to its end. A read error gives the empty text, while an
    // empty file still has a digest of 64 digits.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool VerifyFileSha256(const CString& path, const QString& expectedHex)
{
    // FileSha256 returns lower-case digits, so the expected text is brought to the same form
    // before the exact comparison.
    const QString expected = expectedHex.trimmed().toLower();
    if (expected.isEmpty())
        return false;
    const QString actual = FileSha256(path);
    return !actual.isEmpty() && actual == expected;
}

// The unit changes at 1024 and 1048576 bytes: 1023 stays in bytes, 1536 becomes 1.5 and 3502244
// becomes 3.34. The string id is chosen together with the divisor, so the two must be changed
// together.
CString FormatTransferSize(quint64 bytes)
{
    CString number;
    UINT id = 1466;
    if (bytes < 1024) {
        number.Format(u"%I64u", bytes);
    } else if (bytes < 1048576) {
        number = CString(QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1));
        id = 1467;
    } else {
        number = CString(QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 2));
        id = 1469;
    }
    CString text;
    text.FormatMessage(UpdateTableText(id), number);
    return text;
}

// Puts the line together from the inside out: the two sizes, then the time, then both into the
// outer text. 45 seconds uses the seconds text, 120 the text with minutes alone, and 125 the one
// with 2 minutes and 5 seconds.
CString FormatTimeLeft(quint64 seconds, quint64 done, quint64 total)
{
    CString sizes;
    sizes.FormatMessage(UpdateTableText(1462), FormatTransferSize(done), FormatTransferSize(total));
    CString time;
    CString number;
    if (seconds < 60) {
        number.Format(u"%u", static_cast<UINT>(seconds));
        time.FormatMessage(UpdateTableText(1463), number);
    } else {
        CString minutes;
        minutes.Format(u"%u", static_cast<UINT>(seconds / 60));
        const quint64 rest = seconds % 60;
        if (rest == 0) {
            time.FormatMessage(UpdateTableText(1464), minutes);
        } else {
            number.Format(u"%u", static_cast<UINT>(rest));
            time.FormatMessage(UpdateTableText(1465), minutes, number);
        }
    }
    CString line;
    line.FormatMessage(UpdateTableText(1471), time, sizes);
    return line;
}

// bytesRead counts what arrived during elapsedMs, while offset is the part that was there before
// and must not raise the speed. With 10000 ms, 2000000 bytes read, a total of 10000000 and an
// offset of 3000000, 5000000 bytes remain and the result is 25.
quint64 SecondsLeft(quint64 elapsedMs, quint64 bytesRead, quint64 total, quint64 offset)
{
    // Besides the division by zero this keeps the unsigned subtraction below from wrapping to a
    // huge number when the total is unknown or too small.
    if (bytesRead == 0 || total < offset + bytesRead)
        return 0;
    const double left = static_cast<double>(elapsedMs) / static_cast<double>(bytesRead)
                        * static_cast<double>(total - offset - bytesRead) / 1000.0;
    return static_cast<quint64>(left);
}
