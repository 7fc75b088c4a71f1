#pragma once
// Report templates in the per-user data folder: listing them for a style combo, and what may be
// installed from files and zip archives the user picks. Archives come from anywhere, so an entry is
// taken only when it is a template of the kind being installed, and only into the templates folder.
#include "platform/afx/String.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The titles (names without extension) of the files matching the pattern in the folder, except
// the one equal to exclude (ignoring case). The pattern may begin with a sub-folder, with either
// kind of slash ("\AssignmentSlips\AssignmentSlips*.xsl"); matching ignores case.
QStringList ListTemplateTitles(const CString& folder, const CString& pattern, const CString& exclude);

// "<description>|<prefix>*.xsl;<prefix>*.css|<prefix> ZIP|<prefix>*.zip||".
CString BuildTemplateFilter(const CString& description, const CString& prefix);

// A bare file name "<prefix>….xsl" or "<prefix>….css" (prefix and extension in any letter case).
bool IsInstallableTemplateName(const QString& fileName, const CString& prefix);
// True for ".xsl" (any case): such a file becomes an item of the style combo.
bool IsStyleSheetName(const QString& fileName);
// True for the style sheet whose title is the one a style list never shows (ignoring case, as the
// list compares); false when hidden is empty.
bool IsHiddenStyleSheetName(const QString& fileName, const CString& hidden);

struct TemplateArchiveFile
{
    QString fileName;  // the entry's bare name: its stored sub-path is dropped
    QByteArray data;
};

struct TemplateArchiveRefusal
{
    QString entryName;  // as stored in the archive
    QString reason;
};

struct TemplateArchiveContents
{
    bool opened = false;
    QString error;  // why the archive could not be opened or read
    std::vector<TemplateArchiveFile> files;
    std::vector<TemplateArchiveRefusal> refused;
};

// Largest template entry taken from an archive.
inline constexpr qint64 kMaxTemplateEntryBytes = 16 * 1024 * 1024;

// Reads the templates of the archive. Refused, each with its reason: an entry whose path holds ".."
// or is absolute, a link, a name that is not a template of the prefix, one larger than the limit,
// an encrypted one, and a second entry with a name already taken. Folder entries are skipped.
TemplateArchiveContents ReadTemplateArchive(const CString& archivePath, const CString& prefix);
