#pragma once
// String tables: the program's built-in English texts by numeric id, and the per-language resource
// packs that replace them. A pack is a text file of lines "id<TAB>text" (escapes \n \r \t \\),
// with '#' starting a comment line. Lines keyed by a name instead ("D391.7090", "M6596.33032": the
// texts of dialog templates and menus; "P32779": the plain-words prompt of a command; "T35049": the
// name a command's tool-bar button gives) are kept apart and read with LookupKey.
#include "platform/afx/Types.h"

#include <QHash>
#include <QString>

class CStringTable
{
public:
    CStringTable() = default;

    // Reads a pack; false (and the table left empty) when the file cannot be read. Malformed lines
    // are skipped with a warning.
    bool LoadFromFile(const QString& path);
    void LoadFromText(const QString& text);

    bool Lookup(UINT id, QString& text) const;
    bool Contains(UINT id) const { return m_strings.contains(id); }
    bool LookupKey(const QString& key, QString& text) const;
    int Count() const { return static_cast<int>(m_strings.size()); }
    void SetAt(UINT id, const QString& text) { m_strings.insert(id, text); }
    const QString& SourcePath() const { return m_sourcePath; }

    // The built-in English table, compiled into the program.
    static const CStringTable& BuiltIn();

private:
    QHash<UINT, QString> m_strings;
    QHash<QString, QString> m_keyed;
    QString m_sourcePath;
};

// The table that LoadString reads: the built-in one unless a language pack was made active.
const CStringTable* AfxGetResourceStrings();
// Makes a pack active (nullptr returns to the built-in table). The caller keeps the table alive.
void AfxSetResourceStrings(const CStringTable* table);
