// The preview's working files and the installation of report templates.
#include "preview/core/PreviewTempFiles.h"
#include "preview/core/TemplateInstall.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

namespace {

// Creates or overwrites a file with one byte, so it differs from a reserved file of size 0. An
// invalid date, the default, leaves the modification time alone. The result is false only when the
// file can't be opened.
bool Touch(const QString& path, const QDateTime& modified = QDateTime())
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("x");
    // The byte must reach the disk before the time is set. Otherwise the write on closing would
    // move the modification time back to the present.
    file.flush();
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
}

TEST(PreviewTempFiles, FiveFreshFilesReservedEmpty)
{
    QTemporaryDir dir;
    const PreviewTempFiles files = PreviewTempFiles::MakeIn(CString(dir.path()));
    // The paths are held by reference, so files must outlive this table. Two entries share the
    // prefix MWM and are told apart by their extension alone.
    const struct
    {
        const CString& path;
        const char* prefix;
        const char* extension;
    } expected[] = {
        {files.previewHtml, "EXP", ".HTML"}, {files.previewXml, "MWE", ".XML"}, {files.secondXml, "MWP", ".XML"},
        {files.referenceXml, "MWM", ".XML"}, {files.referenceHtml, "MWM", ".HTML"},
    };
    for (const auto& e : expected) {
        const QFileInfo info(e.path.ToQString());
        EXPECT_EQ(info.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith(QLatin1String(e.prefix))) << info.fileName().toStdString();
        EXPECT_TRUE(info.fileName().endsWith(QLatin1String(e.extension))) << info.fileName().toStdString();
        // The generated names must also satisfy the name check, so that a file left behind can
        // still be recognised as a preview file.
        EXPECT_TRUE(IsPreviewTempFileName(info.fileName())) << info.fileName().toStdString();
        // Made empty and exclusively, so no one else can take the name before the host writes it.
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.size(), 0);
    }
    // The five files and nothing else (no probe files).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

// Remove goes by the five stored paths and not by the folder's contents, so a template beside them
// stays. Two of the files are filled first, to show that written files are deleted as well as
// empty ones.
TEST(PreviewTempFiles, RemoveDeletesOnlyTheFiveFiles)
{
    QTemporaryDir dir;
    const PreviewTempFiles files = PreviewTempFiles::MakeIn(CString(dir.path()));
    ASSERT_TRUE(Touch(files.previewHtml.ToQString()));
    ASSERT_TRUE(Touch(files.referenceXml.ToQString()));
    ASSERT_TRUE(Touch(dir.filePath(QStringLiteral("Workbook-S-140.xsl"))));
    files.Remove();
    files.Remove();  // missing files are no error
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Workbook-S-140.xsl")});
}

// A name is a known three-letter prefix, exactly four hex digits and an extension that belongs to
// that prefix. So ABR0A1F.htm passes and ABR0A1F.HTML does not, while EXP takes .HTML but not
// .HTM.
TEST(PreviewTempFiles, NamePattern)
{
    for (const char* name : {"EXP1A2F.HTML", "MWE0001.XML", "MWPFFFF.xml", "MWM00AB.HTML", "EXPBEEF.TMP",
                             "ABR0A1F.htm", "CHG1234.xml"})
        EXPECT_TRUE(IsPreviewTempFileName(QString::fromLatin1(name))) << name;
    // These are near misses: three or five digits, G as a digit, a lower-case stem, an unknown
    // prefix, or more text after the extension. The whole name has to fit, which protects files
    // that merely begin alike.
    for (const char* name : {"EXP1A2.HTML", "EXP1A2FF.HTML", "exp1a2f.HTML", "MWX1234.XML", "EXP1A2G.HTML",
                             "EXP1A2F.HTM", "EXP1A2F.HTML.bak", "AssignHistory.XML", "MWB1234.XML",
                             "ABR0A1F.HTML", "CHG1234.htm", "ABRA.htm"})
        EXPECT_FALSE(IsPreviewTempFileName(QString::fromLatin1(name))) << name;
}

TEST(PreviewTempFiles, StaleFilesGoAfterADayOthersStay)
{
    QTemporaryDir dir;
    // One instant is taken and passed on, so the ages of the files and the limit are measured from
    // the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // Twenty-five hours is just past the one-day limit.
    const QDateTime old = now.addSecs(-25 * 3600);
    ASSERT_TRUE(Touch(dir.filePath(QStringLiteral("EXP1A2F.HTML")), old));
    ASSERT_TRUE(Touch(dir.filePath(QStringLiteral("MWM00AB.XML")), old));
    ASSERT_TRUE(Touch(dir.filePath(QStringLiteral("ABR0A1F.htm")), old)); // a duty rota's availability page
    ASSERT_TRUE(Touch(dir.filePath(QStringLiteral("MWE0001.XML")), now.addSecs(-3600)));  // still in use
    ASSERT_TRUE(Touch(dir.filePath(QStringLiteral("MWB-Schedule.XML")), old));            // the user's
    ASSERT_TRUE(Touch(dir.filePath(QStringLiteral("EXPORT.HTML")), old));
    // A file goes only if it is both old and named like a preview file. Three of the six qualify.
    // EXPORT.HTML is old and starts with EXP, but ORT is not four hex digits.
    EXPECT_EQ(RemoveStalePreviewFiles(CString(dir.path()), now), 3);
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("EXPORT.HTML"), QStringLiteral("MWB-Schedule.XML"), QStringLiteral("MWE0001.XML")}));
    // A missing folder counts as nothing to remove, not as a failure.
    EXPECT_EQ(RemoveStalePreviewFiles(CString(dir.path() + QStringLiteral("/missing")), now), 0);
}

// Titles are file names without folder and extension. Both the pattern and the excluded title
// ignore case, so tmblschedule-Big.XSL matches TMBLSchedule*.xsl, whereas the .css file does not.
TEST(TemplateList, TitlesByPatternWithoutTheExcludedOne)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("AssignmentSlips"));
    for (const char* name : {"TMBLSchedule.xsl", "tmblschedule-Big.XSL", "TMBLSchedule-Small.xsl", "TMBLSchedule-Small.css",
                             "Other.xsl", "AssignmentSlips/AssignmentSlips-A.xsl"})
        ASSERT_TRUE(Touch(dir.filePath(QString::fromLatin1(name))));
    const CString folder(dir.path() + u'/');
    // The exclusion compares the whole title: TMBLSchedule drops out, but TMBLSchedule-Small
    // stays. The result is not sorted here first, so its order is checked too.
    EXPECT_EQ(ListTemplateTitles(folder, u"TMBLSchedule*.xsl", u"TMBLSchedule"),
              (QStringList{QStringLiteral("tmblschedule-Big"), QStringLiteral("TMBLSchedule-Small")}));
    QStringList titles = ListTemplateTitles(folder, u"TMBLSchedule*.xsl", u"tmblschedule-big");
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("TMBLSchedule"), QStringLiteral("TMBLSchedule-Small")}));
    EXPECT_EQ(ListTemplateTitles(folder, u"TMBLSchedule*.xsl", u"").size(), 3);
    // A pattern may lead into a subfolder with backslashes. The search then runs there, and the
    // subfolder does not appear in the title.
    EXPECT_EQ(ListTemplateTitles(folder, u"\\AssignmentSlips\\AssignmentSlips*.xsl", u""),
              QStringList{QStringLiteral("AssignmentSlips-A")});
    EXPECT_TRUE(ListTemplateTitles(folder, u"\\Missing\\X*.xsl", u"").isEmpty());
}

TEST(TemplateInstall, FilterAndNames)
{
    // The filter follows the file dialog's format: descriptions and patterns alternate, separated
    // by bars, and a double bar ends the list. Patterns of one choice are separated by semicolons.
    EXPECT_EQ(BuildTemplateFilter(u"Congregation Database", u"CongDB"),
              CString(u"Congregation Database|CongDB*.xsl;CongDB*.css|CongDB ZIP|CongDB*.zip||"));
    for (const char* name : {"CongDB-Mine.xsl", "congdb-mine.CSS", "CongDB.xsl"})
        EXPECT_TRUE(IsInstallableTemplateName(QString::fromLatin1(name), u"CongDB")) << name;
    // Prefix and final extension must both fit, and the name must be a bare file name.
    // CongDB/x.xsl fails on its slash, and CongDB-Mine.xsl.exe because its last extension is exe.
    for (const char* name : {"TalkDB-Mine.xsl", "CongDB-Mine.xml", "AssignHistory.XML", "CongDB/x.xsl", "..", "",
                             "CongDB-Mine.xsl.exe"})
        EXPECT_FALSE(IsInstallableTemplateName(QString::fromLatin1(name), u"CongDB")) << name;
}

// A zip written with libzip: entries by name, with a link when the content starts with "->".
QString MakeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    int error = 0;
    // An existing file is replaced. On failure the function returns an empty string, which callers
    // test before they use the path.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return QString();
    for (const auto& [name, data] : entries) {
        // A zip stores a symbolic link's target as the entry's content, so the "->" is cut off and
        // the rest becomes the target.
        const bool link = data.startsWith("->");
        const QByteArray body = link ? data.mid(2) : data;
        // The buffer comes from malloc because the final 1 passed to zip_source_buffer lets libzip
        // release it with free. The data is read only in zip_close, so it has to outlive this loop
        // pass. The extra byte avoids a request for zero bytes when an entry is empty.
        auto* buffer = static_cast<char*>(malloc(static_cast<size_t>(body.size()) + 1));
        memcpy(buffer, body.constData(), static_cast<size_t>(body.size()));
        zip_source_t* source = zip_source_buffer(archive, buffer, static_cast<zip_uint64_t>(body.size()), 1);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            return QString();
        // The upper 16 bits of the external attributes carry the Unix file mode when the system is
        // given as Unix. S_IFLNK there is what marks the entry as a link.
        if (link)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    // The archive is written to disk only by this call, so success can't be reported earlier.
    return zip_close(archive) == 0 ? path : QString();
}

TEST(TemplateArchive, TakesTemplatesFlatAndRefusesTheRest)
{
    QTemporaryDir dir;
    // Of the ten entries three are taken and six refused. The folder entry "sub/" is passed over
    // and appears in neither list.
    const QString path = MakeZip(dir.filePath(QStringLiteral("Workbook-Set.zip")),
                                 {{"Workbook-A.xsl", "<a/>"},
                                  {"Workbook-B.css", "b{}"},
                                  {"sub/Workbook-C.xsl", "<c/>"},
                                  {"sub/", ""},
                                  {"../Workbook-x.xsl", "<evil/>"},
                                  {"sub/../../Workbook-y.xsl", "<evil/>"},
                                  {"/etc/Workbook-z.xsl", "<evil/>"},
                                  {"Workbook-Link.xsl", "->/etc/passwd"},
                                  {"AssignHistory.XML", "<history/>"},
                                  {"other/Workbook-A.xsl", "<again/>"}});
    ASSERT_FALSE(path.isEmpty());
    const TemplateArchiveContents contents = ReadTemplateArchive(CString(path), u"Workbook");
    ASSERT_TRUE(contents.opened) << contents.error.toStdString();
    // Accepted entries lose their folder: sub/Workbook-C.xsl becomes Workbook-C.xsl. That makes
    // other/Workbook-A.xsl a duplicate, and the first one wins, so the data of file 0 remains
    // <a/>.
    ASSERT_EQ(contents.files.size(), 3u);
    EXPECT_EQ(contents.files[0].fileName, QStringLiteral("Workbook-A.xsl"));
    EXPECT_EQ(contents.files[0].data, QByteArray("<a/>"));
    EXPECT_EQ(contents.files[1].fileName, QStringLiteral("Workbook-B.css"));
    EXPECT_EQ(contents.files[2].fileName, QStringLiteral("Workbook-C.xsl"));
    EXPECT_EQ(contents.files[2].data, QByteArray("<c/>"));
    // Refusals are reported in archive order under the full entry name, so a user can find the
    // entry again, and each carries a reason.
    QStringList refused;
    for (const TemplateArchiveRefusal& r : contents.refused) {
        refused << r.entryName;
        EXPECT_FALSE(r.reason.isEmpty());
    }
    EXPECT_EQ(refused, (QStringList{QStringLiteral("../Workbook-x.xsl"), QStringLiteral("sub/../../Workbook-y.xsl"),
                                    QStringLiteral("/etc/Workbook-z.xsl"), QStringLiteral("Workbook-Link.xsl"),
                                    QStringLiteral("AssignHistory.XML"), QStringLiteral("other/Workbook-A.xsl")}));
}

TEST(TemplateArchive, BrokenArchivesGiveAnError)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath(QStringLiteral("Workbook-Broken.zip"));
    QFile file(notZip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text begins with the signature of a zip entry, so looking at the first bytes is not
    // enough to accept it.
    file.write("PK\x03\x04 this is not a zip archive at all");
    file.close();
    for (const QString& path : {notZip, dir.filePath(QStringLiteral("missing.zip"))}) {
        const TemplateArchiveContents contents = ReadTemplateArchive(CString(path), u"Workbook");
        EXPECT_FALSE(contents.opened);
        EXPECT_FALSE(contents.error.isEmpty());
        EXPECT_TRUE(contents.files.empty());
    }
    // A cut archive: the central directory is gone.
    const QString good = MakeZip(dir.filePath(QStringLiteral("Workbook-Good.zip")), {{"Workbook-A.xsl", QByteArray(4000, 'a')}});
    // The archive is complete at this point, so the failure below can only come from cutting it.
    ASSERT_FALSE(good.isEmpty());
    QFile cut(good);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    cut.resize(cut.size() / 2);
    cut.close();
    EXPECT_FALSE(ReadTemplateArchive(CString(good), u"Workbook").opened);
}

}  // namespace
