// Registry files: the byte form against hand-written bytes, damaged files, and the export and
// import of the program's key.
#include "app/core/RegistryArchive.h"
#include "platform/afx/MessageBox.h"
#include "platform/profile/RegistryStore.h"

#include "services/ServicesTestSupport.h"
#include "support/HexFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Stands in for message boxes while it lives: each text is recorded and answered with OK, so a
// test can't block on a dialog. The handler holds a pointer to this object, so use it as a local
// and don't copy it.
class MessageCapture
{
public:
    // Initializing m_previous also installs the new handler. The texts list is declared before it
    // and so already exists when the first message can arrive.
    MessageCapture()
        : m_previous(AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
              texts.append(text);
              return IDOK;
          }))
    {
    }
    // Putting the previous handler back lets captures nest, and keeps later messages from reaching
    // a destroyed object.
    ~MessageCapture() { AfxSetMessageBoxHandler(m_previous); }
    QStringList texts;

private:
    MessageBoxHandler m_previous;
};

// Lets expected bytes be written as hex text, with spaces marking the fields of a record.
QByteArray Hex(const char* text)
{
    return test_support::ParseHexText(QByteArray(text));
}

TEST(RegistryArchiveTest, WritesTheHandWrittenBytesAndReadsThemBack)
{
    ServicesTestEnvironment env;
    RegistryArchive archive;
    // Records keep the order in which they are added, in the file and after reading; the checks by
    // index at the end rely on that.
    archive.AddStringValue(u"Options", u"Name", u"Ab");
    archive.AddStringValue(u"Options", u"Empty", u"");
    // Four different bytes, so a wrong byte order could not go unnoticed in the comparison.
    archive.AddDwordValue(u"", u"Count", 0x01020304);
    const BYTE blob[] = {0xDE, 0xAD};
    archive.AddBinaryValue(u"", u"Blob", blob, 2);
    const QString path = env.Root() + QStringLiteral("/Registry.BIN");
    ASSERT_TRUE(archive.WriteArchiveFile(CString(path)));
    const QByteArray expected = test_support::LoadHexFixture(QStringLiteral("registry-files/options.hex"));
    // Stops here if the fixture yields nothing, so that a loading problem isn't reported as a
    // wrong file format.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(test_support::ReadFileBytes(path).toHex(' '), expected.toHex(' '));

    RegistryArchive read;
    ASSERT_TRUE(read.ReadArchiveFile(CString(path)));
    ASSERT_EQ(read.GetRecords().size(), 4u);
    EXPECT_TRUE(read.GetRecords()[0].text == u"Ab");
    EXPECT_TRUE(read.GetRecords()[1].text.IsEmpty());
    EXPECT_EQ(read.GetRecords()[2].number, 0x01020304u);
    EXPECT_EQ(read.GetRecords()[3].bytes, (std::vector<BYTE>{0xDE, 0xAD}));
}

TEST(RegistryArchiveTest, LongStringsAndEmptyBinariesUseTheirForms)
{
    ServicesTestEnvironment env;
    RegistryArchive archive;
    // 300 characters don't fit a one-byte length. The writer then puts FF in that byte and a
    // two-byte length after it, low byte first: 300 is 0x012C, written 2C 01.
    archive.AddStringValue(u"", u"L", CString(QString(300, u'x')));
    // A null pointer is accepted together with length 0.
    archive.AddBinaryValue(u"", u"B", nullptr, 0);
    const QString path = env.Root() + QStringLiteral("/long.bin");
    ASSERT_TRUE(archive.WriteArchiveFile(CString(path)));
    // The first check skips the 8 header bytes, which hold the format number and the record count.
    // It then takes 24 bytes: marker 4, empty section 4, entry "L" 6, type 4 and the 6 bytes that
    // precede the long text.
    const QByteArray bytes = test_support::ReadFileBytes(path);
    // marker, section "", entry "L", type 1, then FF FE FF FF 2C 01 (300 characters).
    EXPECT_EQ(bytes.mid(8, 4 + 4 + 6 + 4 + 6).toHex(' '),
              Hex("01000000 FFFEFF00 FFFEFF01 4C00 01000000 FFFEFFFF 2C01").toHex(' '));
    // The empty binary: its length 0 and nothing after it.
    EXPECT_EQ(bytes.right(8).toHex(' '), Hex("03000000 00000000").toHex(' '));
    RegistryArchive read;
    ASSERT_TRUE(read.ReadArchiveFile(CString(path)));
    EXPECT_EQ(read.GetRecords()[0].text.GetLength(), 300);
    EXPECT_EQ(read.GetRecords()[1].type, REG_BINARY);
    EXPECT_EQ(read.GetRecords()[1].length, 0u);
}

TEST(RegistryArchiveTest, AnyFormatNumberIsTakenAsItComes)
{
    ServicesTestEnvironment env;
    // Format 7, one number record.
    const QByteArray bytes = Hex("07000000 01000000"
                                 "01000000 FFFEFF00 FFFEFF01 4E00 04000000 2A000000");
    // The reader doesn't compare the format number with the 64000000 (100) that the damaged files
    // below start with. The value 2A000000 is 42, low byte first.
    const QString path = env.Root() + QStringLiteral("/odd.bin");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, bytes));
    RegistryArchive read;
    ASSERT_TRUE(read.ReadArchiveFile(CString(path)));
    ASSERT_EQ(read.GetRecords().size(), 1u);
    EXPECT_EQ(read.GetRecords()[0].number, 42u);
}

TEST(RegistryArchiveTest, DamagedFilesAreRefusedAndRestoreNothing)
{
    ServicesTestEnvironment env;
    // The lengths claim more than is there: the first string announces 5 characters and has one,
    // the binary announces 0x7FFFFFFF bytes and has one, and the long string announces 0xFFFE
    // characters with a single byte left. A reader must check such numbers against the remaining
    // bytes before it trusts them.
    const struct {
        const char* name;
        const char* hex;
    } cases[] = {
        {"cut inside a record", "64000000 01000000 01000000 FFFEFF05 4F00"},
        {"count of 2^31", "64000000 00000080"},
        {"binary longer than the file", "64000000 01000000 01000000 FFFEFF00 FFFEFF01 4200 03000000 FFFFFF7F 00"},
        {"string longer than the file", "64000000 01000000 01000000 FFFEFFFF FEFF00"},
        // A marker other than the writer's leaves the reader at no record's start.
        {"marker 0 before a record", "64000000 02000000 00000000 01000000 FFFEFF00 FFFEFF01 4200 04000000 07000000"},
        // A type no writer makes: its value's size is unknown, so nothing after it can be trusted.
        {"type 5 in the last record", "64000000 02000000 01000000 FFFEFF00 FFFEFF01 4100 04000000 07000000"
                                      "01000000 FFFEFF00 FFFEFF01 4200 05000000 07000000"},
        {"type 5 before a record", "64000000 02000000 01000000 FFFEFF00 FFFEFF01 4100 05000000"
                                   "01000000 FFFEFF00 FFFEFF01 4200 04000000 07000000"},
        // The count says fewer records than the file holds: the rest would be dropped unseen.
        {"a record after the count", "64000000 01000000 01000000 FFFEFF00 FFFEFF01 4100 04000000 07000000"
                                     "01000000 FFFEFF00 FFFEFF01 4200 04000000 08000000"},
        {"one byte after the last record", "64000000 01000000 01000000 FFFEFF00 FFFEFF01 4100 04000000 07000000 00"},
        {"empty file", ""},
    };
    // This value is in none of the files. Since the restore below is asked to delete the key
    // first, it survives only if the whole file is read and accepted before anything is deleted.
    env.App().WriteProfileString(u"Options", u"Keep", u"me");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = env.Root() + QStringLiteral("/bad.bin");
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, Hex(c.hex)));
        // A new capture for each case, so the count of one message belongs to this file alone.
        MessageCapture messages;
        RegistryArchive archive;
        EXPECT_FALSE(archive.RestoreRegistryArchive(CString(path), true));
        EXPECT_EQ(messages.texts.size(), 1);
        // Records read before the damage are dropped as well. In "type 5 in the last record" the
        // first record is well formed, yet none may be left.
        EXPECT_TRUE(archive.GetRecords().empty());
        EXPECT_TRUE(env.App().GetProfileString(u"Options", u"Keep", u"") == u"me");
    }
    // An empty path and a missing file fail too. The capture keeps their messages from opening a
    // box.
    MessageCapture messages;
    RegistryArchive archive;
    EXPECT_FALSE(archive.RestoreRegistryArchive(u"", true));
    EXPECT_FALSE(archive.RestoreRegistryArchive(CString(env.Root() + QStringLiteral("/missing.bin")), false));
}

TEST(RegistryArchiveTest, ExportLeavesScheduleTypesOutAndRestoreReplacesTheKey)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    app.WriteProfileInt(u"", u"NumScheduleTypes", 2);
    app.WriteProfileString(u"ScheduleType1\\Options", u"T", u"one");
    app.WriteProfileString(u"ScheduleType2", u"Description", u"two");
    app.WriteProfileString(u"Options", u"apple", u"a");
    app.WriteProfileString(u"Options", u"Zed", u"Z");
    app.WriteProfileInt(u"Options", u"Count", 7);
    const BYTE bytes[] = {1, 2, 3};
    app.WriteProfileBinary(u"Options", u"Bytes", bytes, 3);
    app.WriteProfileString(u"Options\\Deeper", u"Lost", u"x");

    const CString key = app.GetAppRegistryPath();
    const QString mainFile = env.Root() + QStringLiteral("/Registry.BIN");
    RegistryArchive archive;
    // The last argument is the schedule type being saved, with 0 for the main key. The main export
    // skips the ScheduleType keys, so each type needs a file of its own.
    ASSERT_TRUE(archive.SaveRegistryArchive(key, CString(mainFile), 0));
    QStringList seen;
    for (const RegistryValueRecord& record : archive.GetRecords())
        seen.append(record.section.ToQString() + u'/' + record.entry.ToQString());
    // Capital letters first in a section; the key's own values last; no schedule type, no deeper key.
    EXPECT_EQ(seen, (QStringList{"Options/Bytes", "Options/Count", "Options/Zed", "Options/apple", "/NumScheduleTypes"}));

    const QString typeFile = env.Root() + QStringLiteral("/RegistryScheduleType1.BIN");
    RegistryArchive typeArchive;
    // The key passed in is already the type's own, yet the records carry the section
    // "ScheduleType1\Options". With that prefix the restore can put them back below the program's
    // main key.
    ASSERT_TRUE(typeArchive.SaveRegistryArchive(key + u"\\ScheduleType1", CString(typeFile), 1));
    ASSERT_EQ(typeArchive.GetRecords().size(), 1u);
    EXPECT_TRUE(typeArchive.GetRecords()[0].section == u"ScheduleType1\\Options");
    // An empty path gives false although records are collected, so this result alone doesn't mean
    // that the key could not be read.
    EXPECT_FALSE(archive.SaveRegistryArchive(key, u"", 0));  // records only
    // A missing key fails. The altered file name keeps the good backup out of reach of this call,
    // because it is restored further down.
    EXPECT_FALSE(archive.SaveRegistryArchive(key + u"\\NoSuchKey", CString(mainFile + u'x'), 0));

    // Settings first written after the backup go; the backed-up ones come back.
    app.WriteProfileString(u"Options", u"Later", u"new");
    app.WriteProfileInt(u"Options", u"Count", 99);
    RegistryArchive restore;
    // The order matters: the first restore deletes the whole key, schedule types included, and the
    // second adds to what is there. The other way round, the values of ScheduleType1 would be
    // wiped again.
    ASSERT_TRUE(restore.RestoreRegistryArchive(CString(mainFile), true));
    ASSERT_TRUE(restore.RestoreRegistryArchive(CString(typeFile), false));
    EXPECT_TRUE(app.GetProfileString(u"Options", u"Later", u"gone") == u"gone");
    EXPECT_EQ(app.GetProfileInt(u"Options", u"Count", 0), 7);
    EXPECT_TRUE(app.GetProfileString(u"ScheduleType1\\Options", u"T", u"") == u"one");
    // ScheduleType2 was never saved to a file, so it is lost when the key is deleted. A full
    // backup needs a file for each type.
    EXPECT_TRUE(app.GetProfileString(u"ScheduleType2", u"Description", u"gone") == u"gone");
    QByteArray restored;
    ASSERT_TRUE(app.GetProfileBinary(u"Options", u"Bytes", restored));
    // The length is passed explicitly, so the comparison covers exactly three bytes.
    EXPECT_EQ(restored, QByteArray("\x01\x02\x03", 3));

    // Without deleting first, values the file does not hold stay.
    app.WriteProfileString(u"Options", u"Later", u"new");
    ASSERT_TRUE(restore.RestoreRegistryArchive(CString(mainFile), false));
    EXPECT_TRUE(app.GetProfileString(u"Options", u"Later", u"") == u"new");
}

// A restore of several files is one change: a damaged second file, or settings that cannot be
// saved, leave every value as it was, in memory and in the file.
TEST(RegistryArchiveTest, RestoreOfSeveralFilesChangesAllOrNothing)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    app.WriteProfileString(u"Options", u"Name", u"backed up");
    app.WriteProfileString(u"ScheduleType1\\Options", u"T", u"one");
    const CString key = app.GetAppRegistryPath();
    const QString mainFile = env.Root() + QStringLiteral("/Registry.BIN");
    const QString typeFile = env.Root() + QStringLiteral("/RegistryScheduleType1.BIN");
    RegistryArchive archive;
    ASSERT_TRUE(archive.SaveRegistryArchive(key, CString(mainFile), 0));
    ASSERT_TRUE(archive.SaveRegistryArchive(key + u"\\ScheduleType1", CString(typeFile), 1));
    const QString badFile = env.Root() + QStringLiteral("/RegistryScheduleType2.BIN");
    // The file claims one record but ends inside its section name, so reading fails before any
    // value is known.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(badFile, Hex("64000000 01000000 01000000 FFFEFF05 4F00")));

    // The current settings now differ from the backup in two ways, a changed value and an added
    // one. Even a partly applied restore would show in one of them.
    app.WriteProfileString(u"Options", u"Name", u"current");
    app.WriteProfileString(u"Options", u"Later", u"kept");
    // Writes pending changes out first. Without this the snapshot could lack the two values just
    // set, and comparing the file with it later would prove nothing.
    ASSERT_TRUE(AfxGetUserRegistry().Flush());
    const QByteArray before = ServicesTestEnvironment::ReadBytes(env.RegistryFile());
    CString error;
    {
        MessageCapture messages;
        // The good file comes first on purpose: applying files one by one would already have
        // replaced the settings when the second one fails.
        EXPECT_FALSE(RegistryArchive::RestoreRegistryArchives({CString(mainFile), CString(badFile)}, error));
    }
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(app.GetProfileString(u"Options", u"Name", u"") == u"current");
    EXPECT_TRUE(app.GetProfileString(u"Options", u"Later", u"") == u"kept");
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(env.RegistryFile()), before);

    // A settings file that cannot be replaced (a folder stands in its place): nothing changes in
    // memory either, and the restore says why.
    ASSERT_TRUE(QFile::remove(env.RegistryFile()));
    ASSERT_TRUE(QDir().mkdir(env.RegistryFile()));
    // Cleared so that the text found below must come from this call and not from the failed
    // restore before it.
    error.Empty();
    EXPECT_FALSE(RegistryArchive::RestoreRegistryArchives({CString(mainFile), CString(typeFile)}, error));
    EXPECT_TRUE(error.Find(u"could not be saved") >= 0);
    EXPECT_TRUE(app.GetProfileString(u"Options", u"Name", u"") == u"current");
    EXPECT_TRUE(app.GetProfileString(u"Options", u"Later", u"") == u"kept");
    // The file gets its earlier bytes back and again matches the values in memory, which the
    // failed restore left alone. The last restore thus starts from a consistent state.
    ASSERT_TRUE(QDir().rmdir(env.RegistryFile()));
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(env.RegistryFile(), before));

    // Both files read: the key is theirs, in one save.
    ASSERT_TRUE(RegistryArchive::RestoreRegistryArchives({CString(mainFile), CString(typeFile)}, error));
    EXPECT_TRUE(app.GetProfileString(u"Options", u"Name", u"") == u"backed up");
    // No delete flag is passed here: restoring a set of files replaces the key, so a value found
    // in neither file disappears.
    EXPECT_TRUE(app.GetProfileString(u"Options", u"Later", u"gone") == u"gone");
    EXPECT_TRUE(app.GetProfileString(u"ScheduleType1\\Options", u"T", u"") == u"one");
    // The test doesn't flush after the restore. A registry without pending changes, together with
    // changed file bytes, shows that the restore did the saving itself.
    EXPECT_FALSE(AfxGetUserRegistry().IsDirty());
    EXPECT_NE(ServicesTestEnvironment::ReadBytes(env.RegistryFile()), before);
}

}  // namespace
