/*
 * Lists the templates of a folder, builds the file filter for choosing templates, and reads an
 * archive of them into memory. ReadTemplateArchive puts each entry through a chain of checks:
 * path, link, name, size, duplicate, then the read itself. An entry ends in files or, with its
 * reason, in refused; folders and entries without a name are passed over. Nothing is written to
 * disk here, so storing the returned data is left to the caller.
 */
#include "preview/core/TemplateInstall.h"

#include "platform/afx/StringTable.h"
#include "preview/core/PreviewStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

#include <sys/stat.h>

#include <memory>

QStringList ListTemplateTitles(const CString& folder, const CString& pattern, const CString& exclude)
{
    // Splits the pattern into subfolder and file pattern, dropping leading slashes so that it
    // stays relative to the folder: "\Reports\AB*.xsl" gives "Reports" and "AB*.xsl".
    QString relative = QString(pattern.ToQString()).replace(u'\\', u'/');
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    const qsizetype slash = relative.lastIndexOf(u'/');
    const QString subFolder = slash < 0 ? QString() : relative.left(slash);
    const QString namePattern = slash < 0 ? relative : relative.mid(slash + 1);

    QDir dir(folder.ToQString());
    if (!subFolder.isEmpty() && !dir.cd(subFolder))
        return {};
    QStringList titles;
    const QFileInfoList matches = dir.entryInfoList({namePattern}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : matches) {
        // Drops only the last extension, so "AB.old.xsl" has the title "AB.old".
        const QString title = info.completeBaseName();
        if (!exclude.IsEmpty() && CString(title).CompareNoCase(exclude) == 0)
            continue;
        titles.append(title);
    }
    return titles;
}

// Descriptions and patterns alternate between bars, and a double bar ends the list. For the prefix
// AB the second pair is "AB ZIP" and "AB*.zip".
CString BuildTemplateFilter(const CString& description, const CString& prefix)
{
    CString filter;
    filter.Format(u"%s|%s*.xsl;%s*.css|%s ZIP|%s*.zip||", description, prefix, prefix, prefix, prefix);
    return filter;
}

bool IsInstallableTemplateName(const QString& fileName, const CString& prefix)
{
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\') || fileName.startsWith(u'.'))
        return false;
    if (!fileName.startsWith(prefix.ToQString(), Qt::CaseInsensitive))
        return false;
    return fileName.endsWith(QLatin1String(".xsl"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".css"), Qt::CaseInsensitive);
}

bool IsStyleSheetName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".xsl"), Qt::CaseInsensitive);
}

bool IsHiddenStyleSheetName(const QString& fileName, const CString& hidden)
{
    return !hidden.IsEmpty() && IsStyleSheetName(fileName)
        && CString(QFileInfo(fileName).completeBaseName()).CompareNoCase(hidden) == 0;
}

namespace {

QString Text(UINT id, const char* fallback)
{
    CString text;
    if (text.LoadString(id))
        return text.ToQString();
    return QString::fromUtf8(fallback);
}

QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied before zip_error_fini, which may free the text.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct ArchiveCloser
{
    // The archive is only read, so it is closed without writing anything back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool IsUnsafeEntryPath(const QString& name)
{
    if (name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() > 1 && name.at(1) == u':'))
        return true;
    // Only a whole path part of two dots counts, so "AB..1.xsl" passes.
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return parts.contains(QStringLiteral(".."));
}

bool IsLinkEntry(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // For entries made on Unix the high 16 bits hold the file mode: 0xA1FF masked with S_IFMT
    // gives 0xA000, the link type.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

TemplateArchiveContents ReadTemplateArchive(const CString& archivePath, const CString& prefix)
{
    TemplateArchiveContents contents;
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(QFile::encodeName(archivePath.ToQString()).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        contents.error = ZipErrorText(code);
        return contents;
    }
    contents.opened = true;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QSet<QString> taken;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            continue;
        const QString stored = QString::fromUtf8(stat.name);
        auto refuse = [&contents, &stored](const QString& reason) { contents.refused.push_back({stored, reason}); };
        if (stored.endsWith(u'/') || stored.endsWith(u'\\'))
            continue;  // a folder
        if (IsUnsafeEntryPath(stored)) {
            refuse(Text(IDS_TEMPLATE_ENTRY_UNSAFE_PATH, "its path leads outside the templates folder"));
            continue;
        }
        if (IsLinkEntry(archive.get(), index)) {
            refuse(Text(IDS_TEMPLATE_ENTRY_LINK, "it is a link"));
            continue;
        }
        // Folders inside the archive are dropped, "Reports/AB1.xsl" becoming "AB1.xsl", which is
        // one way two entries can end up with the same name.
        const QString fileName = QString(stored).replace(u'\\', u'/').section(u'/', -1);
        if (!IsInstallableTemplateName(fileName, prefix)) {
            refuse(Text(IDS_TEMPLATE_ENTRY_NOT_TEMPLATE, "it is not a style sheet or CSS file of these reports"));
            continue;
        }
        // Checked before the buffer is sized from it, so a stated size cannot demand more memory
        // than the limit; an entry of exactly the limit passes.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(kMaxTemplateEntryBytes)) {
            refuse(Text(IDS_TEMPLATE_ENTRY_TOO_LARGE, "it is too large for a template"));
            continue;
        }
        // Names are compared in lower case, so AB1.xsl and ab1.XSL clash. The first entry that can
        // be read wins, since a name is recorded only after a successful read.
        if (taken.contains(fileName.toLower())) {
            refuse(Text(IDS_TEMPLATE_ENTRY_DUPLICATE, "another entry of the archive has the same name"));
            continue;
        }
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), index, 0));
        QByteArray data;
        bool readOk = entry != nullptr;
        if (readOk) {
            data.resize(static_cast<qsizetype>(stat.size));
            qint64 done = 0;
            while (readOk && done < data.size()) {
                // One call may return fewer bytes than asked, so the loop goes on until the stated
                // size is reached; a zero or negative result before that makes the entry
                // unreadable.
                const zip_int64_t got = zip_fread(entry.get(), data.data() + done, static_cast<zip_uint64_t>(data.size() - done));
                if (got <= 0)
                    readOk = false;
                else
                    done += got;
            }
            // The stored size must be the real one: nothing may follow it.
            char extra = 0;
            if (readOk && zip_fread(entry.get(), &extra, 1) != 0)
                readOk = false;
        }
        if (!readOk) {
            // An entry that never opened has no error of its own, so the archive's is used.
            const QString why = QString::fromUtf8(entry ? zip_file_strerror(entry.get()) : zip_strerror(archive.get()));
            refuse(Text(IDS_TEMPLATE_ENTRY_UNREADABLE, "it cannot be read") + QStringLiteral(" (") + why + u')');
            continue;
        }
        taken.insert(fileName.toLower());
        contents.files.push_back({fileName, data});
    }
    return contents;
}
