// The schedule document against byte fixtures written by hand from its layout.
#include "midweek/data/WeekRecordBytes.h"
#include "midweek/editor/core/MwbFile.h"
#include "platform/afx/AtomicFile.h"
#include "services/HalvornApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The name is relative to the midweek-schedule fixture folder. The joined path is a temporary that
// lives until the end of the full expression, so its pointer stays valid during the load but must
// not be kept.
QByteArray Fixture(const char* name)
{
    return week_bytes::LoadHexFixture((QByteArray("midweek-schedule/") + name).constData());
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty temporary
// folder that is removed afterwards. The tests write bytes with WriteFile, load them into
// MwbFileContents, turn those into references with RefsOf, save, and compare the raw bytes through
// ReadFile.
class MwbFileTest : public ::testing::Test
{
protected:
    CString PathOf(const char* name) const { return CString(m_dir.filePath(QString::fromLatin1(name))); }

    // QFile flushes and closes in its destructor, so the bytes are on disk when the caller
    // receives the path. An existing file of that name is replaced.
    CString WriteFile(const char* name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return PathOf(name);
    }

    // A file that can't be opened and an empty file both give an empty array, so compare against
    // bytes that are not empty when existence matters.
    static QByteArray ReadFile(const CString& path)
    {
        QFile file(path.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The references borrow the records that the contents own, so contents must outlive the
    // returned list. The order of the weeks is kept, as the byte comparisons depend on it.
    static std::vector<MwbWeekRef> RefsOf(const MwbFileContents& contents)
    {
        std::vector<MwbWeekRef> refs;
        for (const MwbWeekBlock& block : contents.Weeks)
            refs.push_back({block.Caption, block.Record.get()});
        return refs;
    }

    // Hidden files are included so that a leftover temporary file with a leading dot would show
    // up. QDir sorts by name, which lets a test compare the list with a fixed one.
    QStringList FolderEntries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    CHalvornApp m_app;
    QTemporaryDir m_dir;
};

TEST_F(MwbFileTest, TwoWeekFileReadsEveryField)
{
    MwbFileContents contents;
    CString error;
    ASSERT_TRUE(LoadMwbFile(WriteFile("two.mwb", Fixture("two-weeks.hex")), contents, error)) << error.ToStdString();
    EXPECT_EQ(contents.Header.Version, 25010000u);
    EXPECT_EQ(contents.Header.Start, COleDateTime(2025, 1, 6, 0, 0, 0));
    EXPECT_EQ(contents.Header.End, COleDateTime(2025, 1, 19, 0, 0, 0));
    EXPECT_EQ(contents.Header.FirstWeek, COleDateTime(2025, 1, 6, 0, 0, 0));
    // LastWeek is the Monday on which the last week begins, while End is the Sunday that closes
    // it: 13 January plus six days is 19 January.
    EXPECT_EQ(contents.Header.LastWeek, COleDateTime(2025, 1, 13, 0, 0, 0));
    EXPECT_EQ(contents.Header.ForeignGroup, 35120);
    ASSERT_EQ(contents.Weeks.size(), 2u);
    EXPECT_EQ(contents.Weeks[0].Caption, CString(u"January 6-12"));
    EXPECT_EQ(contents.Weeks[1].Caption, CString(u"January 13-19"));
    EXPECT_EQ(contents.Weeks[0].Record->WeekDate, COleDateTime(2025, 1, 6, 0, 0, 0));
    EXPECT_EQ(contents.Weeks[1].Record->WeekDate, COleDateTime(2025, 1, 13, 0, 0, 0));
    EXPECT_EQ(contents.Weeks[0].Record->GetChairman(), CString(u"Al"));
    EXPECT_EQ(contents.Weeks[1].Record->GetChairman(), CString(u"Bo"));
    EXPECT_EQ(contents.Weeks[1].Record->Songs.GetAt(2), 150);
    EXPECT_EQ(contents.Weeks[1].Record->PublicTalkInfo.PublicTalkNumber, 12);
}

// Our writer must give the very bytes of the layout, class tag and back-reference included.
TEST_F(MwbFileTest, WritingWhatWasReadGivesTheFixtureBytes)
{
    for (const char* name : {"two-weeks.hex", "zero-weeks.hex"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = Fixture(name);
        MwbFileContents contents;
        CString error;
        ASSERT_TRUE(LoadMwbFile(WriteFile("in.mwb", bytes), contents, error)) << error.ToStdString();
        const CString out = PathOf("out.mwb");
        ASSERT_TRUE(SaveMwbFile(out, contents.Header, RefsOf(contents), error)) << error.ToStdString();
        // Comparing hex text makes a failure print the differing bytes in readable form.
        EXPECT_EQ(ReadFile(out).toHex(), bytes.toHex());
    }
}

TEST_F(MwbFileTest, ZeroWeeksGiveAnEmptyList)
{
    MwbFileContents contents;
    CString error;
    ASSERT_TRUE(LoadMwbFile(WriteFile("zero.mwb", Fixture("zero-weeks.hex")), contents, error));
    EXPECT_TRUE(contents.Weeks.empty());
    EXPECT_EQ(contents.Header.ForeignGroup, MWB_NO_FOREIGN_GROUP);
    // Even without weeks the header keeps its own date range, so the end can't be derived from the
    // list.
    EXPECT_EQ(contents.Header.End, COleDateTime(2025, 1, 12, 0, 0, 0));
}

// Below 190800 the record follows the count at once and the group is "none"; saving writes the
// current version with the group field.
TEST_F(MwbFileTest, OldFileHasNoGroupFieldAndIsSavedInTheCurrentForm)
{
    const QByteArray old = Fixture("old-version.hex");
    MwbFileContents contents;
    CString error;
    ASSERT_TRUE(LoadMwbFile(WriteFile("old.mwb", old), contents, error)) << error.ToStdString();
    EXPECT_EQ(contents.Header.Version, 190000u);
    EXPECT_EQ(contents.Header.ForeignGroup, MWB_NO_FOREIGN_GROUP);
    ASSERT_EQ(contents.Weeks.size(), 1u);
    EXPECT_EQ(contents.Weeks[0].Record->GetChairman(), CString(u"Al"));

    const CString out = PathOf("new.mwb");
    // The header passed in still says 190000, yet the expected file begins with the current
    // number: the writer doesn't copy the version it was given.
    ASSERT_TRUE(SaveMwbFile(out, contents.Header, RefsOf(contents), error));
    QByteArray expected = old;
    // The version is stored low byte first: 50 9f 7d 01 is 0x017D9F50, or 25010000. The
    // replacement has the same length, so later offsets don't move.
    expected.replace(0, 4, QByteArray::fromHex("509f7d01"));
    // The group field goes after the version (4 bytes), four dates of 12 bytes and the 2-byte
    // count, at offset 54. The inserted value is 0x892A, 35114, which is how MWB_NO_FOREIGN_GROUP
    // is written. Everything behind it shifts by four bytes.
    expected.insert(4 + 4 * 12 + 2, QByteArray::fromHex("2a890000"));
    EXPECT_EQ(ReadFile(out).toHex(), expected.toHex());
}

// One way to spoil the two-week file, either by cutting it short or by overwriting bytes in place,
// with the text the error must then contain.
struct DamageCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    // Bytes of the two-week file kept; -1 keeps all and applies the patch.
    int keep;
    // Used only when patch is set; the cut cases leave it at 0.
    int patchAt;
    // Hex text of the replacing bytes, or null for a case that only cuts.
    const char* patch;
    const char* messagePart;
};

// WithParamInterface adds GetParam without bringing in a second Test base, so the helpers of
// MwbFileTest stay usable here.
class MwbDamageTest : public MwbFileTest, public ::testing::WithParamInterface<DamageCase>
{
};

// Every damaged variant: no weeks at all (also none of those before the damage), a message that
// names the file and the fault, and the file itself untouched.
TEST_P(MwbDamageTest, DamagedFileGivesItsMessageAndNothingElse)
{
    const DamageCase& c = GetParam();
    QByteArray bytes = Fixture("two-weeks.hex");
    if (c.keep >= 0)
        bytes.truncate(c.keep);
    // As many bytes are replaced as the patch holds, so the file keeps its length and the fields
    // behind it their offsets. NegativeGroup, for example, turns the four bytes at 54 into -1.
    if (c.patch)
        bytes.replace(c.patchAt, QByteArray::fromHex(c.patch).size(), QByteArray::fromHex(c.patch));
    const CString path = WriteFile("damaged.mwb", bytes);

    MwbFileContents contents;
    CString error;
    EXPECT_FALSE(LoadMwbFile(path, contents, error));
    // In the InSecondRecord case the damage comes after a whole week was read; that week must not
    // reach the caller either.
    EXPECT_TRUE(contents.Weeks.empty());
    EXPECT_NE(error.Find(path), -1) << error.ToStdString();
    EXPECT_NE(error.Find(CString(c.messagePart)), -1) << error.ToStdString();
    EXPECT_EQ(ReadFile(path), bytes);
}

// Offsets: version 0, start 4, end 16, first 28, last 40, count 52, group 54, caption 58,
// first record 86 (class tag: name at 92; the version at 119).
INSTANTIATE_TEST_SUITE_P(
    Cases, MwbDamageTest,
    ::testing::Values(DamageCase{"Empty", 0, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InVersion", 2, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InStartDate", 10, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InEndDate", 20, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InFirstWeek", 30, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InLastWeek", 50, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InCount", 53, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InGroup", 56, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InCaption", 70, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InClassTag", 90, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InFirstRecord", 400, 0, nullptr, "unexpected end of file"},
                      DamageCase{"InSecondRecord", 2300, 0, nullptr, "unexpected end of file"},
                      DamageCase{"NegativeGroup", -1, 54, "ffffffff", "invalid format"},
                      // The record class's name spelled with one letter changed: an unknown class.
                      DamageCase{"ForeignClass", -1, 93, "58", "unexpected object"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(MwbFileTest, MissingFileGivesTheFileErrorText)
{
    MwbFileContents contents;
    CString error;
    EXPECT_FALSE(LoadMwbFile(PathOf("none.mwb"), contents, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_NE(error.Find(CString(u"none.mwb")), -1) << error.ToStdString();
}

// A save that fails at any step keeps the file that was there and leaves no partial file.
TEST_F(MwbFileTest, FailedSaveKeepsTheOldFile)
{
    const QByteArray old = Fixture("zero-weeks.hex");
    MwbFileContents contents;
    CString error;
    ASSERT_TRUE(LoadMwbFile(WriteFile("two.mwb", Fixture("two-weeks.hex")), contents, error));
    const CString target = WriteFile("target.mwb", old);

    AtomicWriteFaults rename;
    rename.failRename = true;
    AtomicWriteFaults full;
    // The first record alone starts at offset 86, so 100 bytes stop the write in the middle of the
    // content.
    full.failAfterBytes = 100;
    AtomicWriteFaults sync;
    sync.failSync = true;
    for (const AtomicWriteFaults& faults : {rename, full, sync}) {
        // The faults hold for one pass of the loop and are lifted by the destructor, which is why
        // the save after the loop can succeed.
        ScopedAtomicWriteFaults scoped(faults);
        EXPECT_FALSE(SaveMwbFile(target, contents.Header, RefsOf(contents), error));
        EXPECT_NE(error.Find(CString(u"target.mwb")), -1) << error.ToStdString();
        EXPECT_EQ(ReadFile(target), old);
        EXPECT_EQ(FolderEntries(), (QStringList{"target.mwb", "two.mwb"}));
    }
    // The same contents and target now work, so the failures came from the faults and didn't spoil
    // the loaded weeks.
    ASSERT_TRUE(SaveMwbFile(target, contents.Header, RefsOf(contents), error));
    EXPECT_EQ(ReadFile(target), Fixture("two-weeks.hex"));
}

// Counts that do not fit the u16 field are refused before a byte is written.
TEST_F(MwbFileTest, TooManyWeeksAreRefusedBeforeWriting)
{
    CChristianLifeMinistryEntry week(true);
    // 65536 is one more than a u16 can count. All references point to the same record, which is
    // enough because the refusal must come before any record is written.
    std::vector<MwbWeekRef> weeks(65536, MwbWeekRef{CString(u"w"), &week});
    const CString target = WriteFile("target.mwb", Fixture("zero-weeks.hex"));
    CString error;
    EXPECT_FALSE(SaveMwbFile(target, MwbHeader(), weeks, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(ReadFile(target), Fixture("zero-weeks.hex"));
}

}  // namespace
