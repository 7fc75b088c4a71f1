/*
 * Turns tab-separated text packs into two hash tables, one by numeric id and one by name, and
 * serves lookups from them. LoadFromFile empties the table, decodes the file as UTF-8 and passes
 * the text to LoadFromText, which splits it into lines and unescapes each text. The active table
 * is one process-wide atomic pointer, with the built-in table as the fallback.
 */
#include "platform/afx/StringTable.h"

#include <QAtomicPointer>
#include <QFile>
#include <QStringDecoder>
#include <QtGlobal>

namespace {

// Works in one pass from the left, so an escaped backslash followed by n gives a backslash and an
// n, not a line break. An unknown escape keeps both its characters, and a lone backslash at the
// end stays.
QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar e = text.at(++i);
        switch (e.unicode()) {
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'\\': out += u'\\'; break;
        default:
            out += u'\\';
            out += e;
            break;
        }
    }
    return out;
}

QAtomicPointer<const CStringTable> g_active;

}  // namespace

bool CStringTable::LoadFromFile(const QString& path)
{
    // The clearing is done here and not in LoadFromText, which adds to what the table holds; there
    // a repeated id or key takes the later text.
    m_strings.clear();
    m_keyed.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("string table %s cannot be read: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    LoadFromText(decoder(file.readAll()));
    m_sourcePath = path;
    return true;
}

void CStringTable::LoadFromText(const QString& text)
{
    int lineNumber = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNumber;
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        // The id must be a whole decimal number before the first tab: "12<TAB>Open" stores "Open"
        // under 12. Later tabs belong to the text.
        const uint id = tab > 0 ? line.left(tab).toUInt(&ok) : 0;
        // Tried after the number has failed; tab > 1 keeps at(1) inside the key.
        if (!ok && tab > 1 && (line.front() == u'D' || line.front() == u'M' || line.front() == u'P' || line.front() == u'T') && line.at(1).isDigit()) {
            m_keyed.insert(line.left(tab).toString(), Unescape(line.mid(tab + 1)));
            continue;
        }
        if (!ok) {
            qWarning("string table line %d is not \"id<TAB>text\"; skipped", lineNumber);
            continue;
        }
        m_strings.insert(id, Unescape(line.mid(tab + 1)));
    }
}

bool CStringTable::Lookup(UINT id, QString& text) const
{
    const auto it = m_strings.constFind(id);
    if (it == m_strings.constEnd()) {
        return false;
    }
    text = it.value();
    return true;
}

bool CStringTable::LookupKey(const QString& key, QString& text) const
{
    const auto it = m_keyed.constFind(key);
    if (it == m_keyed.constEnd()) {
        return false;
    }
    text = it.value();
    return true;
}

const CStringTable& CStringTable::BuiltIn()
{
    static const CStringTable table = [] {
        CStringTable t;
        if (!t.LoadFromFile(QStringLiteral(":/halvorn/strings/strings.tsv"))) {
            qWarning("the built-in string table is missing");
        }
        return t;
    }();
    return table;
}

const CStringTable* AfxGetResourceStrings()
{
    // The acquire pairs with the release in AfxSetResourceStrings, so a thread that sees a new
    // table also sees the contents loaded before it was set.
    const CStringTable* active = g_active.loadAcquire();
    return active ? active : &CStringTable::BuiltIn();
}

void AfxSetResourceStrings(const CStringTable* table) { g_active.storeRelease(table); }
