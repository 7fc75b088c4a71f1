// Settings archives: the wildcard matcher, a backup and its restore into an empty folder, the
// exclusions, cancelling, refused entries, the backup log and the reminder rules.
#include "app/core/BackupRules.h"
#include "app/core/RegistryArchive.h"
#include "app/core/SettingsArchive.h"
#include "app/core/SettingsBackup.h"
#include "platform/afx/Clock.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"

#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDirIterator>

#include <zip.h>

#include <sys/stat.h>
#include <utime.h>

#include <map>
#include <memory>

namespace {

// A file that is missing or cannot be opened reads as an empty array, just like a file of no
// bytes, so a test that has to tell the two apart checks QFileInfo::exists as well.
QByteArray test_support_read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WildcardTest, MatchesAsTheZipKitDoes)
{
    // The pattern has to cover the whole name and case is ignored. A star may stand for nothing,
    // so "exp*.html" takes "exp.html", while a question mark needs exactly one character, so "a?c"
    // refuses "ac". In "*a*b" against "xxaxxab" the second star has to stretch over "xxa" to reach
    // the last b. "*.*" takes a name without any dot, and an empty pattern does not take "x".
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"exp*.html", "exp001.html", true},
        {"exp*.html", "EXP001.HTML", true},
        {"exp*.html", "exp.html", true},
        {"exp*.html", "myexp001.html", false},
        {"exp*.html", "exp001.html.bak", false},
        {"*.bin3", "a.bin3", true},
        {"*.bin3", "a.bin", false},
        {"RegistryScheduleType*.bin", "RegistryScheduleType12.BIN", true},
        {"gcal_*.tmp", "gcal_.tmp", true},
        {"gcal_*.tmp", "gcal.tmp", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*a*b", "xxaxxab", true},
        {"*.*", "README", true},
        {"*", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.match)
            << c.pattern << " / " << c.name;
    }
}

// Gives each test its own environment with a filled data folder and known settings, and gathers
// message boxes and error reports in lists instead of showing them. GoogleTest builds a new
// fixture object per test, so what one test restores or damages in these members does not reach
// the next.
class BackupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler answers IDOK at once, so no dialog waits for a user, and keeps the text for
        // the tests to look at. It captures this fixture, which is why TearDown has to put the
        // previous handler back before the object goes away.
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            messages.append(text);
            return IDOK;
        });
        // Relative names are appended to this path without a separator, here and in Files(), so it
        // has to end in a slash.
        data = GetAppDataFolder().ToQString();
        Write(QStringLiteral("BackupLog.xml"), "<?xml version=\"1.0\"?>\n<BackupLog/>\n");
        Write(QStringLiteral("Publishers.xml"), "<Publishers>abc</Publishers>");
        // The names exp*, MWE*, mwa* and *.bin3 here and below are the ones a backup leaves out,
        // at the top level as well as inside AssignmentSlips. Tests that list an archive or
        // compare a restored folder count on them being present here and absent there.
        Write(QStringLiteral("exp001.html"), "report");
        Write(QStringLiteral("MWE1234.xml"), "temp");
        Write(QStringLiteral("old.bin3"), "x");
        // AssignmentSlips is the subfolder a complete backup walks to any depth; the file two
        // levels down shows that, and Sub below shows that other subfolders are not taken.
        Write(QStringLiteral("AssignmentSlips/S-89.xsl"), "<xsl/>");
        Write(QStringLiteral("AssignmentSlips/Deep/er/S-89-2.css"), "css");
        Write(QStringLiteral("AssignmentSlips/exp9.html"), "skip");
        Write(QStringLiteral("AssignmentSlips/mwa1.xml"), "skip");
        Write(QStringLiteral("Sub/not-archived.txt"), "only top-level files");
        CHalvornApp& app = env.App();
        // The count of 2 is what makes a backup write RegistryScheduleType1.BIN and
        // RegistryScheduleType2.BIN; changing it changes the entry lists the tests expect.
        app.WriteProfileInt(u"", u"NumScheduleTypes", 2);
        app.WriteProfileString(u"ScheduleType1", u"Description", u"Circuit visit");
        app.WriteProfileString(u"ScheduleType2", u"Description", u"Other");
        app.WriteProfileString(u"Options", u"Name", u"Kept");
    }
    void TearDown() override { AfxSetMessageBoxHandler(m_previous); }

    // Makes the parent folders first, so a test can name a file in a folder that does not exist
    // yet. A failing ASSERT leaves only this helper: the failure is recorded, but the calling test
    // goes on.
    void Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = data + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, bytes));
    }

    // Takes a picture of a folder as a map from relative path to contents, so that one comparison
    // of two maps finds added, missing and changed files alike. Hidden files are included; empty
    // folders do not show.
    static std::map<QString, QByteArray> Files(const QString& folder)
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            // Cutting off the length of the folder leaves a relative key only if the folder was
            // passed with its closing slash; without it each key would begin with one.
            files[path.mid(folder.size())] = file.readAll();
        }
        return files;
    }

    // Lists the entries in archive order and checks the archive comment on the way. It returns a
    // value, so it can use only EXPECT: GoogleTest's ASSERT macros need a void function.
    QStringList EntryNames(const QString& zipPath)
    {
        CSettingsArchiveReader reader;
        EXPECT_TRUE(reader.Open(CString(zipPath))) << reader.GetLastErrorText().toStdString();
        QStringList names;
        for (const SettingsArchiveEntry& entry : reader.GetEntries())
            names.append(entry.name);
        EXPECT_TRUE(reader.GetComment() == kSettingsArchiveComment);
        return names;
    }

    // Declared first, so it is built before the other members and destroyed after them, and the
    // data folder is there when SetUp asks for it.
    ServicesTestEnvironment env;
    QString data;
    QStringList messages;
    QStringList errors;
    // In order: no progress callback, errors gathered in the list above, and no cancel flag. Tests
    // set the first and the last where they need them.
    SettingsBackupCallbacks callbacks{{}, [this](const QString& text) { errors.append(text); }, nullptr};

private:
    MessageBoxHandler m_previous;
};

TEST_F(BackupFixture, CompleteAndEssentialArchivesHoldWhatTheyShould)
{
    const QString full = env.Root() + QStringLiteral("/full.zip");
    // The second argument is the kind of backup: 1 is complete, 2 is essential.
    ASSERT_TRUE(WriteSettingsArchive(CString(full), 1, callbacks)) << errors.join(u'\n').toStdString();
    QStringList names = EntryNames(full);
    // Sorted because the test is about which entries there are, not about the order they were
    // written in.
    names.sort();
    EXPECT_EQ(names, (QStringList{"AssignmentSlips/Deep/er/S-89-2.css", "AssignmentSlips/S-89.xsl", "BackupLog.xml",
                                  "Publishers.xml", "Registry.BIN", "RegistryScheduleType1.BIN",
                                  "RegistryScheduleType2.BIN"}));
    // The schedule types' files were made in the data folder and are gone again.
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("RegistryScheduleType1.BIN")));

    const QString essential = env.Root() + QStringLiteral("/essential.zip");
    // An essential archive leaves the whole AssignmentSlips folder out; the loop below looks at
    // the names alone, so it says nothing of what else is inside.
    ASSERT_TRUE(WriteSettingsArchive(CString(essential), 2, callbacks));
    for (const QString& name : EntryNames(essential))
        EXPECT_FALSE(name.startsWith(u"AssignmentSlips/")) << name.toStdString();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BackupFixture, RestoreIntoAnEmptyFolderGivesTheSameFilesAndSettings)
{
    const QString zipPath = env.Root() + QStringLiteral("/full.zip");
    std::vector<int> percents;
    callbacks.progress = [&percents](int percent, const QString&) { percents.push_back(percent); };
    ASSERT_TRUE(WriteSettingsArchive(CString(zipPath), 1, callbacks));
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    // Taken after the backup, so it also holds whatever the backup itself might have left in the
    // data folder.
    const auto before = Files(data);

    // The settings change after the backup; a fresh data folder gets the archive.
    env.App().WriteProfileString(u"Options", u"Name", u"Changed");
    // The archive knows nothing of this value. That it is gone after the restore shows that the
    // import replaces the settings as a whole and does not merge them into the present ones.
    env.App().WriteProfileString(u"Options", u"Later", u"new");
    // The closing slash is needed by Files(target), and the folder itself has to be made first, as
    // the restore is tested here into an empty folder and not into a missing one.
    const QString target = env.Root() + QStringLiteral("/restored/");
    QDir().mkpath(target);
    std::vector<std::pair<int, QString>> steps;
    // The three callbacks are progress with a text, the error report, and one without arguments
    // that is left unset here; OldArchivesRestoreTheirFilesWithoutARestart uses the third.
    SettingsRestoreCallbacks restore{[&steps](int p, const QString& t) { steps.emplace_back(p, t); },
                                     [this](const QString& text) { errors.append(text); }, {}};
    const SettingsRestoreOutcome outcome = RestoreSettingsArchiveFiles(CString(zipPath), CString(target), restore);
    EXPECT_EQ(outcome.result, SettingsRestoreResult::Restored);
    EXPECT_TRUE(outcome.registryImported);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // What the restored folder should hold is the old picture less the excluded names and the file
    // in Sub. BackupLog.xml stays in, as the log is part of the archive.
    auto expected = before;
    for (const char* left : {"exp001.html", "MWE1234.xml", "old.bin3", "AssignmentSlips/exp9.html",
                             "AssignmentSlips/mwa1.xml", "Sub/not-archived.txt"})
        expected.erase(QString::fromUtf8(left));
    EXPECT_EQ(Files(target), expected);  // the registry files were imported and deleted
    EXPECT_TRUE(env.App().GetProfileString(u"Options", u"Name", u"") == u"Kept");
    // The default "gone" is returned only if the value is not there, so this tests for absence.
    EXPECT_TRUE(env.App().GetProfileString(u"Options", u"Later", u"gone") == u"gone");
    EXPECT_TRUE(env.App().GetProfileString(u"ScheduleType2", u"Description", u"") == u"Other");
    ASSERT_FALSE(steps.empty());
    // The registry step closes the restore: the last report is at 100 percent and carries its
    // text.
    EXPECT_EQ(steps.back().first, 100);
    EXPECT_TRUE(steps.back().second == u"Restoring registry information");
}

TEST_F(BackupFixture, ACancelledOrFailedBackupLeavesThePreviousArchive)
{
    const QString zipPath = env.Root() + QStringLiteral("/backup.zip");
    ASSERT_TRUE(WriteSettingsArchive(CString(zipPath), 1, callbacks));
    const QByteArray good = test_support_read(zipPath);

    // Four megabytes give the write enough to do that it reports progress above 0 while it can
    // still be stopped.
    Write(QStringLiteral("Publishers.xml"), QByteArray(4 * 1024 * 1024, 'p'));
    std::atomic<bool> cancel{false};
    callbacks.cancel = &cancel;
    // The flag is set from inside the progress callback, so the cancel falls in the middle of the
    // write at the same place in every run, with no second thread and no timing involved.
    callbacks.progress = [&cancel](int percent, const QString&) {
        if (percent > 0)
            cancel = true;
    };
    EXPECT_FALSE(WriteSettingsArchive(CString(zipPath), 1, callbacks));
    // The old archive is compared byte for byte: the new one may take its place only when it is
    // complete.
    EXPECT_EQ(test_support_read(zipPath), good);
    EXPECT_TRUE(errors.isEmpty());  // a cancel is no error
    QStringList left = QDir(env.Root()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"backup.zip"});  // no temporary file stays behind
    // The schedule types' registry files are made in the data folder for the backup, and a cancel
    // has to clear them away just as a finished backup does.
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("RegistryScheduleType1.BIN")));

    // A folder that does not exist: an error, no archive.
    callbacks.cancel = nullptr;
    // The cancel flag was cleared first, so this failure can come only from the missing folder and
    // has to be reported, unlike the cancel above.
    EXPECT_FALSE(WriteSettingsArchive(CString(env.Root() + QStringLiteral("/none/x.zip")), 1, callbacks));
    EXPECT_FALSE(errors.isEmpty());
}

// A zip made by hand with one bad entry among good ones.
QString MakeZip(const QString& path, const char* comment, const std::vector<std::pair<QString, QByteArray>>& entries,
                bool lastIsLink = false)
{
    int code = 0;
    // ZIP_TRUNCATE empties an archive that is already there, so a loop can use the same path again
    // for each case.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QByteArray& bytes = entries[i].second;
        // libzip reads a buffer source only in zip_close, long after this loop step, so each entry
        // needs a copy of its own. The 1 given to zip_source_buffer hands the copy to libzip,
        // which releases it with free, hence malloc. The extra byte keeps the size above zero for
        // an empty entry.
        void* copy = malloc(static_cast<size_t>(bytes.size()) + 1);
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t* source = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        const zip_int64_t index = zip_file_add(za, entries[i].first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // On Unix the file mode sits in the upper 16 bits of the external attributes: S_IFLNK |
        // 0777 is 0xA1FF, stored as 0xA1FF0000. The entry's bytes then stand for the target of the
        // link.
        if (lastIsLink && i + 1 == entries.size())
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    // With a null comment the archive gets none at all, which is the "no comment" case below.
    if (comment)
        zip_set_archive_comment(za, comment, static_cast<zip_uint16_t>(strlen(comment)));
    // Nothing is on the disk until here: zip_close compresses the entries and writes the file.
    zip_close(za);
    return path;
}

TEST_F(BackupFixture, UnsafeOrForeignArchivesRestoreNothing)
{
    const QByteArray before = test_support_read(data + QStringLiteral("Publishers.xml"));
    // An entry that would land outside the folder, or that is a link, gives Refused for an archive
    // with the right comment. A comment that is cut short or absent gives NotAnArchive, although
    // the entry "x" itself is harmless, so the two results keep the two reasons apart.
    const struct {
        const char* name;
        const char* comment;
        const char* entry;
        bool link;
        SettingsRestoreResult result;
    } cases[] = {
        {"climbs out", "Tamberly Settings Archive 2.00", "../x", false, SettingsRestoreResult::Refused},
        {"climbs out deeper", "Tamberly Settings Archive 2.00", "AssignmentSlips/../../x", false, SettingsRestoreResult::Refused},
        {"absolute", "Tamberly Settings Archive 2.00", "/tmp/halvorn-absolute", false, SettingsRestoreResult::Refused},
        {"drive letter", "Tamberly Settings Archive 2.00", "C:\\x", false, SettingsRestoreResult::Refused},
        {"back slashes", "Tamberly Settings Archive 2.00", "..\\x", false, SettingsRestoreResult::Refused},
        {"a link", "Tamberly Settings Archive 2.00", "link", true, SettingsRestoreResult::Refused},
        {"comment cut short", "Tamberly Settings Archive 2.0", "x", false, SettingsRestoreResult::NotAnArchive},
        {"no comment", nullptr, "x", false, SettingsRestoreResult::NotAnArchive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // The good entry stands before the bad one. A restore that checked each entry only as it
        // wrote it would have replaced Publishers.xml by the time it met the second, so the
        // unchanged file shows that the check covers the whole archive first.
        const QString zipPath = MakeZip(env.Root() + QStringLiteral("/bad.zip"), c.comment,
                                        {{QStringLiteral("Publishers.xml"), "overwritten"},
                                         {QString::fromUtf8(c.entry), "/etc/passwd"}}, c.link);
        // Restored over the real data folder and with no callbacks set, so the restore also has to
        // manage without anyone to report to.
        const SettingsRestoreOutcome outcome = RestoreSettingsArchiveFiles(CString(zipPath), CString(data), {});
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(test_support_read(data + QStringLiteral("Publishers.xml")), before);
        EXPECT_FALSE(QFileInfo::exists(env.Root() + QStringLiteral("/x")));
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/halvorn-absolute")));

    // Not a zip at all.
    ServicesTestEnvironment::WriteBytes(env.Root() + QStringLiteral("/junk.zip"), "PK\x03\x04 junk");
    QStringList openErrors;
    SettingsRestoreCallbacks report{{}, [&openErrors](const QString& t) { openErrors.append(t); }, {}};
    EXPECT_EQ(RestoreSettingsArchiveFiles(CString(env.Root() + QStringLiteral("/junk.zip")), CString(data), report).result,
              SettingsRestoreResult::OpenFailed);
    EXPECT_EQ(openErrors.size(), 1);
}

TEST_F(BackupFixture, OldArchivesRestoreTheirFilesWithoutARestart)
{
    // A comment without a version number marks the older kind of archive, which is accepted. It
    // holds no Registry.BIN, so the files are restored while registryImported stays false.
    const QString zipPath = MakeZip(env.Root() + QStringLiteral("/old.zip"), "Tamberly Settings Archive",
                                    {{QStringLiteral("Publishers.xml"), "old"},
                                     {QStringLiteral("AssignmentSlips/New/S-89.xsl"), "slip"}});
    // Counts the calls of the third callback: one for the whole restore, not one per file.
    int told = 0;
    SettingsRestoreCallbacks restore{{}, {}, [&told] { ++told; }};
    const SettingsRestoreOutcome outcome = RestoreSettingsArchiveFiles(CString(zipPath), CString(data), restore);
    EXPECT_EQ(outcome.result, SettingsRestoreResult::Restored);
    EXPECT_FALSE(outcome.registryImported);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(test_support_read(data + QStringLiteral("Publishers.xml")), "old");
    // The folder New was not in the data folder; the restore makes the folders an entry needs.
    EXPECT_EQ(test_support_read(data + QStringLiteral("AssignmentSlips/New/S-89.xsl")), "slip");
    // The undo copies are gone once the restore stands.
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("RestoreUndo")));
}

TEST_F(BackupFixture, UndoPutsReplacedFilesBackAndRemovesNewOnes)
{
    CRestoreUndo undo(data);
    const QString existing = data + QStringLiteral("Publishers.xml");
    const QString added = data + QStringLiteral("New.xml");
    // KeepAside has to come before the file is written, for it saves the state to go back to. It
    // also accepts a path where there is no file yet, and Rollback then takes that as a file to
    // remove.
    ASSERT_TRUE(undo.KeepAside(existing));
    ASSERT_TRUE(undo.KeepAside(added));
    Write(QStringLiteral("Publishers.xml"), "replaced");
    Write(QStringLiteral("New.xml"), "new");
    // Called explicitly: the file that was there gets its old contents back, and the one that was
    // not there is deleted.
    undo.Rollback();
    EXPECT_EQ(test_support_read(existing), "<Publishers>abc</Publishers>");
    EXPECT_FALSE(QFileInfo::exists(added));
}

// Only the permission bits, without the file type. A missing file gives 0, which no test takes for
// a private 0600.
mode_t ModeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the access and modification times an hour back, so that a leftover looks abandoned to a
// clean-up that goes by age.
void MakeOld(const QString& path)
{
    const time_t hourAgo = ::time(nullptr) - 3600;
    const utimbuf times{hourAgo, hourAgo};
    ::utime(QFile::encodeName(path).constData(), &times);
}

// A backup holds the whole data folder: it is the user's alone from its first byte, also when it
// replaces an older archive that others could read; what a killed backup left beside it goes.
TEST_F(BackupFixture, BackupsArePrivateAndWhatAKilledBackupLeftIsRemoved)
{
    const QString zipPath = env.Root() + QStringLiteral("/Backups/backup.zip");
    QDir().mkpath(env.Root() + QStringLiteral("/Backups"));
    ServicesTestEnvironment::WriteBytes(zipPath, "an older archive");
    ::chmod(QFile::encodeName(zipPath).constData(), 0644);
    // Leftovers come in two shapes: a partial file beside the archive, named after it with a dot
    // and six characters, as libzip names its temporary files, and a hidden ".<name>.partial-"
    // folder with such a file inside.
    const QString killedKit = zipPath + QStringLiteral(".Ab12Cd");
    const QString killedStage = env.Root() + QStringLiteral("/Backups/.backup.zip.partial-Xy12Zw");
    QDir().mkpath(killedStage);
    ServicesTestEnvironment::WriteBytes(killedKit, "PK partial");
    ServicesTestEnvironment::WriteBytes(killedStage + QStringLiteral("/backup.zip.q1w2e3"), "PK partial");
    const QString running = zipPath + QStringLiteral(".Zz99Yy");  // written just now: may be in use
    ServicesTestEnvironment::WriteBytes(running, "PK");
    MakeOld(killedKit);
    MakeOld(killedStage + QStringLiteral("/backup.zip.q1w2e3"));
    // The folder's own time comes after its file was made, since creating a file in a folder
    // renews the folder's modification time.
    MakeOld(killedStage);
    // Automatic backups are named by the minute: one killed a moment ago left another name's
    // folder, which no write holds any more.
    const QString killedAutomatic = env.Root() + QStringLiteral("/Backups/.HLVN-BACKUP-FULL-D20261214-T1506.ZIP.partial-Qw12Er");
    // Left with its fresh time on purpose: this folder has to go because no lock is held on it,
    // although it is new. The lone file "running" is just as new and stays.
    QDir().mkpath(killedAutomatic);
    ServicesTestEnvironment::WriteBytes(killedAutomatic + QStringLiteral("/HLVN-BACKUP-FULL-D20261214-T1506.ZIP.a1b2c3"), "PK half");
    // A backup that is still being written keeps its folder.
    const QString otherZip = env.Root() + QStringLiteral("/Backups/other.zip");
    // This writer stays open across the backup below, so its folder is in use all that time.
    CSettingsArchiveWriter stillWriting;
    ASSERT_TRUE(stillWriting.NewZip(CString(otherZip))) << stillWriting.GetLastErrorText().toStdString();
    stillWriting.SetComment(kSettingsArchiveComment);
    ASSERT_TRUE(stillWriting.AddFileAs(CString(data + QStringLiteral("Publishers.xml")), QStringLiteral("Publishers.xml")));

    // Under umask 022 a file made in the usual way comes out as 0644, so the 0600 checked below
    // can come only from the backup itself and not from the user's mask.
    const mode_t previousMask = ::umask(022);
    // The result is kept in a variable so that the mask, which belongs to the whole process, is
    // put back before an ASSERT can leave the test.
    const bool written = WriteSettingsArchive(CString(zipPath), 2, callbacks);
    ::umask(previousMask);
    ASSERT_TRUE(written) << errors.join(u'\n').toStdString();
    EXPECT_EQ(ModeOf(zipPath), 0600u);
    EXPECT_FALSE(EntryNames(zipPath).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(killedKit));
    EXPECT_FALSE(QFileInfo::exists(killedStage));
    EXPECT_FALSE(QFileInfo::exists(killedAutomatic));
    EXPECT_TRUE(QFileInfo::exists(running));
    // Three names remain: the open writer's folder, the new archive and the young partial file.
    // There is no other.zip yet, as it appears only when its writer closes. The dot sorts before
    // letters, so the folder with its random ending comes first.
    QStringList left = QDir(env.Root() + QStringLiteral("/Backups")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    ASSERT_EQ(left.size(), 3) << left.join(u' ').toStdString();
    EXPECT_TRUE(left[0].startsWith(QStringLiteral(".other.zip.partial-"))) << left[0].toStdString();
    EXPECT_EQ(left.mid(1), (QStringList{"backup.zip", "backup.zip.Zz99Yy"}));

    // The other backup's clean-up has to leave this writer able to finish, so it is closed only
    // now and its archive read back.
    ASSERT_TRUE(stillWriting.WriteAndClose({}, nullptr)) << stillWriting.GetLastErrorText().toStdString();
    EXPECT_EQ(EntryNames(otherZip), QStringList{"Publishers.xml"});
}

// A folder of a stage's name is not a backup's: a backup into the user's home folder leaves the
// user's own ".x.partial-abc123" folders as they are, and still removes what a killed backup left.
TEST_F(BackupFixture, ABackupRemovesOnlyTheFoldersBackupsMade)
{
    const QString home = env.Root() + QStringLiteral("/Home/");
    QDir().mkpath(home);
    // The first two folders bear names of other things, the next holds a plausible partial file
    // beside a letter, and the last has a subfolder. Each has the shape of a stage's name, so the
    // name alone must not be enough for removal.
    const std::map<QString, QByteArray> foreign = {
        {QStringLiteral(".x.partial-abc123/notes.txt"), "mine"},
        {QStringLiteral(".holiday photos.partial-abc123/IMG_0001.jpg"), "a photo"},
        // Named after the archive, but holding what no backup writes.
        {QStringLiteral(".backup.zip.partial-Ab12Cd/backup.zip.q1w2e3"), "PK"},
        {QStringLiteral(".backup.zip.partial-Ab12Cd/letter.odt"), "a letter"},
        {QStringLiteral(".backup.zip.partial-Cd34Ef/Sub/backup.zip"), "PK"},
    };
    for (const auto& [relative, bytes] : foreign) {
        QDir().mkpath(QFileInfo(home + relative).absolutePath());
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(home + relative, bytes));
    }

    // A backup into another archive of the folder, killed: its folder as it left it, no lock held.
    QString killed;
    {
        // A real writer is opened only to see what it puts into its folder. Copying those files
        // into a folder of another name gives one that looks made by a backup, but on which no
        // writer holds a lock.
        CSettingsArchiveWriter writer;
        ASSERT_TRUE(writer.NewZip(CString(home + QStringLiteral("elsewhere.zip")))) << writer.GetLastErrorText().toStdString();
        const QStringList stages = QDir(home).entryList({QStringLiteral(".elsewhere.zip.partial-*")},
                                                        QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(stages.size(), 1);
        killed = home + QStringLiteral(".elsewhere.zip.partial-Kk11Ll");
        ASSERT_TRUE(QDir().mkdir(killed));
        QDirIterator it(home + stages[0], QDir::Files | QDir::Hidden);
        // next() moves the iterator on, and fileName() then gives the name of the file just
        // returned, so the copy keeps its name.
        while (it.hasNext()) {
            const QString file = it.next();
            ASSERT_TRUE(QFile::copy(file, killed + u'/' + it.fileName()));
        }
        // The partial archive that a kill in the middle of the write leaves beside the writer's
        // own files.
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(killed + QStringLiteral("/elsewhere.zip.Qw12Er"), "PK half"));
    }
    // A file system without locks tells by age alone: all of them are old.
    for (QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
        MakeOld(it.next());

    // The archive written is backup.zip while the killed one was for elsewhere.zip, so the
    // clean-up has to cover the folder and not just leftovers of its own name.
    ASSERT_TRUE(WriteSettingsArchive(CString(home + QStringLiteral("backup.zip")), 2, callbacks))
        << errors.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(killed));
    for (const auto& [relative, bytes] : foreign)
        EXPECT_EQ(test_support_read(home + relative), bytes) << relative.toStdString();
    // Neither elsewhere.zip nor the first writer's own folder is in the list: that writer was
    // never closed into an archive, and it went out of scope above.
    QStringList left = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{".backup.zip.partial-Ab12Cd", ".backup.zip.partial-Cd34Ef",
                                 ".holiday photos.partial-abc123", ".x.partial-abc123", "backup.zip"}));
}

// The entries of a hand-made zip in order, stored without compression so that a test can damage
// the bytes of one of them.
QString MakeStoredZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, bytes] : entries) {
        void* copy = malloc(static_cast<size_t>(bytes.size()) + 1);
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t* source = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        const zip_int64_t index = zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // With ZIP_CM_STORE an entry's bytes stand in the archive as they are, so a test can find
        // a text in the file and change it.
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // 30 is the length of the comment in bytes and has to follow any change of the text.
    zip_set_archive_comment(za, "Tamberly Settings Archive 2.00", 30);
    zip_close(za);
    return path;
}

TEST_F(BackupFixture, ADamagedEntryInTheMiddleRollsTheWholeRestoreBack)
{
    const auto before = Files(data);
    // The order matters: by the time Middle.xml fails, one file has been added and another
    // replaced, so the rollback has both a removal and a putting back to do, while the last entry
    // is still to come.
    const QString zipPath = MakeStoredZip(env.Root() + QStringLiteral("/damaged.zip"),
                                          {{QStringLiteral("Added.xml"), "a file the data folder did not have"},
                                           {QStringLiteral("Publishers.xml"), "<Publishers>restored</Publishers>"},
                                           {QStringLiteral("Middle.xml"), "THE-MIDDLE-ENTRY-WHOSE-BYTES-ARE-DAMAGED"},
                                           {QStringLiteral("AssignmentSlips/S-89.xsl"), "<xsl restored/>"}});
    QByteArray bytes = test_support_read(zipPath);
    // The text is found only in the contents of Middle.xml and not in an entry name, so the change
    // below touches no header of the zip.
    const qsizetype at = bytes.indexOf("WHOSE-BYTES");
    ASSERT_GT(at, 0);
    bytes[at] = 'w';  // the stored CRC no longer matches
    ServicesTestEnvironment::WriteBytes(zipPath, bytes);

    QStringList reported;
    SettingsRestoreCallbacks restore{{}, [&reported](const QString& text) { reported.append(text); }, {}};
    const SettingsRestoreOutcome outcome = RestoreSettingsArchiveFiles(CString(zipPath), CString(data), restore);
    // The damage keeps the length and the structure, so the archive opens and its entries pass the
    // check. Only reading the entry out finds it, and the result is Failed instead of Refused or
    // OpenFailed.
    EXPECT_EQ(outcome.result, SettingsRestoreResult::Failed);
    EXPECT_FALSE(outcome.registryImported);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_FALSE(reported[0].trimmed().isEmpty());
    EXPECT_EQ(Files(data), before) << "the folder is as it was: no mixed state, no copies left";
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("RestoreUndo")));
}

TEST_F(BackupFixture, ARestoreAKillCutShortIsUndoneOrFinishedAtTheNextStart)
{
    const auto before = Files(data);
    {
        // Killed half-way: nothing of the restore runs any more, only its journal is on the disk.
        auto killed = std::make_unique<CRestoreUndo>(data);
        // Each KeepAside stands before its write, as in a real restore: Publishers.xml is a file
        // to put back and New.xsl one to delete.
        ASSERT_TRUE(killed->KeepAside(data + QStringLiteral("Publishers.xml")));
        Write(QStringLiteral("Publishers.xml"), "restored");
        ASSERT_TRUE(killed->KeepAside(data + QStringLiteral("AssignmentSlips/New.xsl")));
        Write(QStringLiteral("AssignmentSlips/New.xsl"), "new");
        // Letting go of the pointer leaks the object on purpose, since its destructor would do
        // clean-up that a killed process does not get to do.
        static_cast<void>(killed.release());  // the process is gone, and so is its clean-up
    }
    EXPECT_EQ(CRestoreUndo::RecoverInterruptedRestore(data), CRestoreUndo::Recovery::RolledBack);
    EXPECT_EQ(Files(data), before);

    // Killed after the restore stood ("done"), while the copies were being removed: it stays.
    const QString hold = data + QStringLiteral("RestoreUndo/");
    QDir().mkpath(hold);
    ServicesTestEnvironment::WriteBytes(hold + QStringLiteral("0"), "<Publishers>abc</Publishers>");
    ServicesTestEnvironment::WriteBytes(hold + QStringLiteral("Journal.txt"),
                                        "Halvorn restore journal 1\nkeep\t0\tPublishers.xml\ndone\n");
    Write(QStringLiteral("Publishers.xml"), "restored");
    EXPECT_EQ(CRestoreUndo::RecoverInterruptedRestore(data), CRestoreUndo::Recovery::Finished);
    // The copy "0" holds the old text, but "done" says the restore stood, so the copy is thrown
    // away and not put back.
    EXPECT_EQ(test_support_read(data + QStringLiteral("Publishers.xml")), "restored");
    EXPECT_FALSE(QFileInfo::exists(hold));

    // A journal is read like any file: a line pointing outside the data folder is not followed.
    const QString outside = env.Root() + QStringLiteral("/outside.txt");
    ServicesTestEnvironment::WriteBytes(outside, "not the program's");
    QDir().mkpath(hold);
    // If the "keep" line were followed, this text would end up in outside.txt; the "new" line
    // names an absolute path that a rollback would delete.
    ServicesTestEnvironment::WriteBytes(hold + QStringLiteral("0"), "overwrite");
    ServicesTestEnvironment::WriteBytes(hold + QStringLiteral("Journal.txt"),
                                        "Halvorn restore journal 1\nkeep\t0\t../outside.txt\nnew\t\t/etc/hostname\n");
    // The journal counts as rolled back although its lines were skipped, and it is cleared away:
    // the second call finds Nothing, so a bad journal does not come up again at each start.
    EXPECT_EQ(CRestoreUndo::RecoverInterruptedRestore(data), CRestoreUndo::Recovery::RolledBack);
    EXPECT_EQ(test_support_read(outside), "not the program's");
    EXPECT_EQ(CRestoreUndo::RecoverInterruptedRestore(data), CRestoreUndo::Recovery::Nothing);
}

TEST_F(BackupFixture, ZipBombsAndFloodsOfEntriesAreRefusedBeforeAnythingIsWritten)
{
    const QByteArray before = test_support_read(data + QStringLiteral("Publishers.xml"));
    // 24 MB of zeros shrink to about 24 KB: no data folder shrinks like that.
    const QString bomb = MakeZip(env.Root() + QStringLiteral("/bomb.zip"), "Tamberly Settings Archive 2.00",
                                 {{QStringLiteral("Publishers.xml"), "overwritten"},
                                  {QStringLiteral("Zeros.bin"), QByteArray(24 * 1024 * 1024, '\0')}});
    // Makes sure the archive really is small, so that it is the ratio, about 1000 to 1 here, that
    // the restore objects to.
    ASSERT_LT(QFileInfo(bomb).size(), 1024 * 1024);
    QStringList reported;
    SettingsRestoreCallbacks restore{{}, [&reported](const QString& text) { reported.append(text); }, {}};
    EXPECT_EQ(RestoreSettingsArchiveFiles(CString(bomb), CString(data), restore).result, SettingsRestoreResult::Refused);
    // One report for the whole archive, and its text has to name the shrinking, so that a refusal
    // for some other reason does not pass for this one.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(u"shrinks")) << reported[0].toStdString();
    EXPECT_EQ(test_support_read(data + QStringLiteral("Publishers.xml")), before);
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("Zeros.bin")));

    // The count and the total are bounded too.
    const QString many = MakeZip(env.Root() + QStringLiteral("/many.zip"), "Tamberly Settings Archive 2.00",
                                 {{QStringLiteral("a"), "1"}, {QStringLiteral("b"), "2"}, {QStringLiteral("c"), QByteArray(3000, 'c')}});
    // The archive has 3 entries of 1 + 1 + 3000 = 3002 bytes. A limit of 3 entries accepts it, so
    // the limit itself is still allowed; 2 entries or 2000 bytes refuse it. Each refused case
    // breaks just one limit.
    const struct {
        const char* what;
        std::uint64_t entries;
        std::uint64_t bytes;
        bool accepted;
    } cases[] = {
        {"within", 3, 4000, true},
        {"one entry too many", 2, 4000, false},
        {"too many bytes", 3, 2000, false},
    };
    for (const auto& c : cases) {
        // A new reader for each case, so no error text or limit is carried over from the one
        // before.
        CSettingsArchiveReader reader;
        ASSERT_TRUE(reader.Open(CString(many)));
        ZipArchiveLimits limits;
        limits.maxEntries = c.entries;
        limits.maxTotalBytes = c.bytes;
        reader.SetLimits(limits);
        EXPECT_EQ(reader.CheckEntries(), c.accepted) << c.what;
        // The error text is empty exactly when the archive was accepted: a refusal has to give its
        // reason.
        EXPECT_EQ(reader.GetLastErrorText().isEmpty(), c.accepted) << c.what;
    }
}

TEST_F(BackupFixture, BackupLogListsEachArchiveOnceWithItsFirstTime)
{
    // The first number is the type, 1 for Complete and 2 for Essential; the second is the mode, 1
    // for Manual and 0 for Automatic. The third call logs one.zip again at a later time.
    WriteBackupLogEntry(1, 1, COleDateTime(2026, 12, 14, 15, 7, 0), u"/b/one.zip");
    WriteBackupLogEntry(2, 0, COleDateTime(2026, 12, 15, 9, 30, 0), u"/b/two.zip");
    WriteBackupLogEntry(1, 0, COleDateTime(2026, 12, 16, 21, 5, 0), u"/b/one.zip");
    const std::vector<BackupLogRow> rows = ReadBackupLogRows(GetBackupLogPath());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].path == u"/b/one.zip");
    // The row shows 15:07 from the first entry for one.zip and not 21:05 from the later one.
    EXPECT_TRUE(rows[0].when.ToQString().endsWith(u" 15:07"));
    EXPECT_TRUE(rows[1].path == u"/b/two.zip");

    const QByteArray log = test_support_read(GetBackupLogPath().ToQString());
    EXPECT_TRUE(log.contains("Type=\"Complete\" Mode=\"Manual\""));
    EXPECT_TRUE(log.contains("Type=\"Essential\" Mode=\"Automatic\""));
    // The later entry is in the log all the same; it is the reading that brings the two together
    // into one row. 21:05 is written as 09:05 in the twelve-hour field, with no mark for the
    // afternoon.
    EXPECT_TRUE(log.contains("Date=\"2026-12-16\" Time24=\"21:05\" Time12=\"09:05\""));
    EXPECT_EQ(rows[1].when, CString(u"2026-12-15 09:30"));

    // A damaged log is refused by the list, but a backup keeps it aside, says so and starts anew,
    // so that the backup at every later close does not fail on it again.
    Write(QStringLiteral("BackupLog.xml"), "<BackupLog><LogEntry");
    EXPECT_THROW(ReadBackupLogRows(GetBackupLogPath()), CFileException);
    // Cleared so that the count below covers this one write.
    messages.clear();
    EXPECT_NO_THROW(WriteBackupLogEntry(1, 1, COleDateTime(2026, 1, 1, 0, 0, 0), u"/x.zip"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("BackupLog.xml.damaged"))) << messages[0].toStdString();
    // The damaged log is kept byte for byte under the new name, so nothing the user had in it is
    // lost.
    EXPECT_EQ(test_support_read(data + QStringLiteral("BackupLog.xml.damaged")), "<BackupLog><LogEntry");
    const std::vector<BackupLogRow> fresh = ReadBackupLogRows(GetBackupLogPath());
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_TRUE(fresh[0].path == u"/x.zip");
    // A log of another kind (no "BackupLog" root) is damaged too; the name aside does not clash.
    Write(QStringLiteral("BackupLog.xml"), "<Other/>");
    EXPECT_NO_THROW(WriteBackupLogEntry(1, 1, COleDateTime(2026, 1, 2, 0, 0, 0), u"/y.zip"));
    // The first free name is taken: ".damaged" is in use from the step above, so this one becomes
    // ".damaged.1" and the earlier copy stays as it was.
    EXPECT_EQ(test_support_read(data + QStringLiteral("BackupLog.xml.damaged.1")), "<Other/>");
    EXPECT_EQ(ReadBackupLogRows(GetBackupLogPath()).size(), 1u);
}

// A log that tinyxml2 parses but no reader of the program takes (CDATA, or a DOCTYPE subset whose
// end is text beside the root) is damaged as well: set aside, and the backup is logged in a new one.
TEST_F(BackupFixture, ALogTheReadersRefuseIsSetAsideAndTheBackupLogged)
{
    const QByteArray logs[] = {
        "<?xml version=\"1.0\"?>\n<BackupLog><LogEntry>/b/old.zip</LogEntry></BackupLog>\n<![CDATA[x]]>",
        "<!DOCTYPE x [<!ENTITY e 'e'>]>\n<BackupLog><LogEntry>/b/old.zip</LogEntry></BackupLog>\n",
    };
    int round = 0;
    for (const QByteArray& log : logs) {
        SCOPED_TRACE(log.constData());
        // The condition raises round before the second branch reads it. The first pass sees 0 and
        // adds nothing; the second sees 1, raises it to 2 and uses 2 - 1, which gives ".1", the
        // name the set-aside log gets when ".damaged" is already taken.
        const QString aside = data + QStringLiteral("BackupLog.xml.damaged") +
                              (round++ == 0 ? QString() : QStringLiteral(".%1").arg(round - 1));
        Write(QStringLiteral("BackupLog.xml"), log);
        messages.clear();
        ASSERT_NO_THROW(WriteBackupLogEntry(1, 1, COleDateTime(2026, 12, 17, 8, 0, 0), u"/b/new.zip"));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(aside)) << messages[0].toStdString();
        EXPECT_EQ(test_support_read(aside), log);
        const std::vector<BackupLogRow> rows = ReadBackupLogRows(GetBackupLogPath());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].path == u"/b/new.zip");
        // Reading the new log brings up no further message: the count is still the one from the
        // write.
        EXPECT_EQ(messages.size(), 1);
    }
}

// The settings belong to the restore as the files do: a kill after the settings were replaced but
// before the restore stood puts both back at the next start, and a registry file that cannot be
// read undoes the files that came with it.
TEST_F(BackupFixture, SettingsComeBackWithTheFilesOrNotAtAll)
{
    const auto before = Files(data);
    // Each change of the settings is flushed, because the recovery and the checks on
    // RegistryFile() are about what stands on the disk.
    ASSERT_TRUE(AfxGetUserRegistry().Flush());
    {
        auto killed = std::make_unique<CRestoreUndo>(data);
        ASSERT_TRUE(killed->KeepAside(data + QStringLiteral("Publishers.xml")));
        Write(QStringLiteral("Publishers.xml"), "restored");
        // The settings are kept aside after a file was replaced but before any of them changes,
        // the order a rollback needs to have both old states at hand.
        ASSERT_TRUE(killed->KeepSettingsAside());
        env.App().WriteProfileString(u"Options", u"Name", u"Restored");
        ASSERT_TRUE(AfxGetUserRegistry().Flush());
        static_cast<void>(killed.release());
    }
    EXPECT_EQ(CRestoreUndo::RecoverInterruptedRestore(data), CRestoreUndo::Recovery::RolledBack);
    EXPECT_EQ(Files(data), before);
    EXPECT_TRUE(env.App().GetProfileString(u"Options", u"Name", u"") == u"Kept");
    // Looks at the registry file as well as the running settings, since a recovery in memory alone
    // would be lost at the next start.
    EXPECT_TRUE(ServicesTestEnvironment::ReadBytes(env.RegistryFile()).contains("Kept"));

    // A backup's own registry file with one byte changed: the last record's type 4 made 5. Read as
    // far as it went, it gave the first values and dropped the rest with every other setting.
    const QString backedUp = env.Root() + QStringLiteral("/Registry.BIN");
    // Differs from "Kept" so that an import that got only part of the way would show itself in
    // this value.
    env.App().WriteProfileString(u"Options", u"Name", u"Backed up");
    RegistryArchive archive;
    ASSERT_TRUE(archive.SaveRegistryArchive(env.App().GetAppRegistryPath(), CString(backedUp), 0));
    // The change below counts back from the end of the file, which reaches a type byte of 4 only
    // if the last record is a REG_DWORD. The two ASSERTs stop the test if the archive's layout is
    // ever another.
    ASSERT_EQ(archive.GetRecords().back().type, REG_DWORD);
    QByteArray oneByte = test_support_read(backedUp);
    ASSERT_EQ(oneByte.at(oneByte.size() - 8), '\x04');
    oneByte[oneByte.size() - 8] = '\x05';
    env.App().WriteProfileString(u"Options", u"Name", u"Kept");
    ASSERT_TRUE(AfxGetUserRegistry().Flush());
    // The exact bytes of the registry file, to be compared after each failed restore.
    const QByteArray settings = ServicesTestEnvironment::ReadBytes(env.RegistryFile());

    // One registry file is only eight bytes long; the other is a whole archive that is right but
    // for one byte, so a reader that took the records as it went would have imported most of it.
    for (const QByteArray& registry : {QByteArray::fromHex("6400000001000000"), oneByte}) {
        SCOPED_TRACE(registry.toHex().toStdString());
        // The archive also brings a new Publishers.xml, so the failure over the settings has a
        // file to undo too.
        const QString zipPath = MakeStoredZip(env.Root() + QStringLiteral("/bad-settings.zip"),
                                              {{QStringLiteral("Publishers.xml"), "<Publishers>restored</Publishers>"},
                                               {QStringLiteral("Registry.BIN"), registry}});
        QStringList reported;
        SettingsRestoreCallbacks restore{{}, [&reported](const QString& text) { reported.append(text); }, {}};
        const SettingsRestoreOutcome outcome = RestoreSettingsArchiveFiles(CString(zipPath), CString(data), restore);
        EXPECT_EQ(outcome.result, SettingsRestoreResult::Failed);
        EXPECT_FALSE(outcome.registryImported);
        EXPECT_EQ(reported.size(), 1);
        EXPECT_EQ(Files(data), before);
        EXPECT_TRUE(env.App().GetProfileString(u"Options", u"Name", u"") == u"Kept");
        EXPECT_TRUE(env.App().GetProfileString(u"ScheduleType2", u"Description", u"") == u"Other");
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(env.RegistryFile()), settings);
    }
}

TEST_F(BackupFixture, TheInstalledUpperCaseLogIsTheLogAndNoLogListsNothing)
{
    // SetUp made BackupLog.xml; it has to go first, for on a case-sensitive file system the two
    // spellings would be two files.
    QFile::remove(GetBackupLogPath().ToQString());
    EXPECT_TRUE(ReadBackupLogRows(GetBackupLogPath()).empty()) << "no backup made yet is no error";
    Write(QStringLiteral("BackupLog.XML"), "<?xml version=\"1.0\"?>\n<BackupLog/>\n");
    // The path follows the spelling found on the disk instead of a fixed name.
    EXPECT_TRUE(GetBackupLogPath().ToQString().endsWith(QStringLiteral("/BackupLog.XML")));
    WriteBackupLogEntry(1, 1, COleDateTime(2026, 12, 14, 15, 7, 0), u"/b/one.zip");
    EXPECT_EQ(ReadBackupLogRows(GetBackupLogPath()).size(), 1u);
    // One log and not two: the entry went into the upper-case file, and no BackupLog.xml was made
    // beside it.
    EXPECT_EQ(QDir(GetAppDataFolder().ToQString()).entryList({QStringLiteral("BackupLog.*")}).size(), 1);
}

TEST(BackupRulesTest, AutomaticFileNames)
{
    const COleDateTime when(2026, 12, 14, 15, 7, 0);
    // Kind 1 gives FULL and 2 ESSENTIAL, with the time down to the minute. The folder may end in a
    // slash or not without doubling it, and an empty folder gives the bare name and not a path at
    // the root.
    EXPECT_TRUE(MakeAutomaticBackupPath(u"/home/u/Backups", 1, when) == u"/home/u/Backups/HLVN-BACKUP-FULL-D20261214-T1507.ZIP");
    EXPECT_TRUE(MakeAutomaticBackupPath(u"/home/u/Backups/", 2, when) == u"/home/u/Backups/HLVN-BACKUP-ESSENTIAL-D20261214-T1507.ZIP");
    EXPECT_TRUE(MakeAutomaticBackupPath(u"", 1, when) == u"HLVN-BACKUP-FULL-D20261214-T1507.ZIP");
}

TEST(BackupRulesTest, ReminderIsDueOnceTheIntervalHasPassed)
{
    const COleDateTime now(2026, 12, 14, 12, 0, 0);
    // m_dt counts in days, so a fraction stands for hours: 23.0 / 24 is 23 hours.
    const auto ago = [&now](double days) { return std::optional<COleDateTime>(COleDateTime(now.m_dt - days)); };
    // Intervals 1, 2 and 3 are a day, 7 days and 30 days; 0 and an unknown number remind of
    // nothing, and neither does kind 0. With no stored date the reminder is due at once. The daily
    // case 0.4 seconds short of a day counts as due, so the comparison allows for a small rest in
    // the floating-point time.
    const struct {
        const char* name;
        int interval;
        int kind;
        std::optional<COleDateTime> last;
        bool due;
    } cases[] = {
        {"never", 0, 1, std::nullopt, false},
        {"no backup kind", 2, 0, std::nullopt, false},
        {"no stored date", 2, 1, std::nullopt, true},
        {"weekly, 6 days 23 hours", 2, 1, ago(6 + 23.0 / 24), false},
        {"weekly, 7 days", 2, 1, ago(7), true},
        {"weekly, 2 hours", 2, 2, ago(2.0 / 24), false},
        {"daily, 23 hours 59 minutes 59.6 seconds", 1, 1, ago(1 - 0.4 / 86400), true},
        {"daily, 20 hours", 1, 1, ago(20.0 / 24), false},
        {"monthly, 29 days", 3, 1, ago(29), false},
        {"monthly, 30 days", 3, 1, ago(30), true},
        {"unknown interval", 4, 1, ago(100), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBackupReminderDue(c.interval, c.kind, c.last, now), c.due) << c.name;
}

TEST(BackupRulesTest, SettingsAndLastDateRoundTripWithMachineDefaults)
{
    ServicesTestEnvironment env;
    AutomaticBackupSettings settings;
    // With nothing stored yet, Load gives the defaults: no backup, mode 1, no interval and no
    // folder.
    settings.Load();
    EXPECT_EQ(settings.kind, 0);
    EXPECT_EQ(settings.mode, 1);
    EXPECT_EQ(settings.interval, 0);
    EXPECT_TRUE(settings.folder.IsEmpty());
    // The user has no value of their own at this point, so the machine's is used; after Save below
    // the user's 1 comes before the machine's 2.
    env.WriteMachineDword(QStringLiteral("Options"), QStringLiteral("BackupAtShutdownWhat"), 2);
    settings.Load();
    EXPECT_EQ(settings.kind, 2);
    settings.kind = 1;
    // Saved and loaded as it was typed: neither the tilde is expanded nor the folder's existence
    // looked at.
    settings.folder = u"~/not checked";
    settings.Save();
    AutomaticBackupSettings again;
    again.Load();
    EXPECT_EQ(again.kind, 1);
    EXPECT_TRUE(again.folder == u"~/not checked");

    EXPECT_FALSE(ReadLastBackupDate());
    const COleDateTime when(2026, 12, 14, 15, 7, 0);
    WriteLastBackupDate(when);
    ASSERT_TRUE(ReadLastBackupDate());
    // The date comes back at full precision, not cut to the minute as in the backup log.
    EXPECT_DOUBLE_EQ(ReadLastBackupDate()->m_dt, when.m_dt);
    // The date is a double of eight bytes. A stored value of seven cannot be one, and it reads as
    // no date at all, which makes the reminder due instead of comparing with a nonsense time.
    const BYTE seven[7] = {};
    env.App().WriteProfileBinary(u"Options", u"BackupLastBackupDate", seven, 7);
    EXPECT_FALSE(ReadLastBackupDate());
}

}  // namespace
