/*
 * Exercises the profile calls of CWinAppProfile against the registry store behind
 * AfxGetUserRegistry, so that what goes in on one side can be checked from the other. The fixture
 * runs its base set-up, then gives m_app a registry key; from then on the sections passed to m_app
 * resolve below kAppPath. Tests write through m_app and inspect the store, or plant a value in the
 * store and read it through m_app. Where the data must be proved to be on disk, they flush or
 * reopen the user file in between. The store is shared state, so the tests count on the base
 * fixture for an empty start.
 */
#include "platform/profile/ProfileApp.h"

#include "platform/profile/RegistryStore.h"
#include "tests/platform/profile/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using registry_test::GlobalRegistryTest;
using registry_test::ReadAll;

namespace {

// Where m_app's values land in the store. It must match the key set in SetUp, because the direct
// store checks build their paths from it.
const QString kAppPath = QStringLiteral("Software\\Halvorn\\Halvorn");

class ProfileAppTest : public GlobalRegistryTest
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only the overriding SetUp, so the base version has to be called by
        // hand, and before m_app is used.
        GlobalRegistryTest::SetUp();
        // Sets only the middle part of the path; the application name comes from the
        // default-constructed m_app.
        m_app.SetRegistryKey(u"Halvorn");
    }

    CWinAppProfile m_app;
};

TEST_F(ProfileAppTest, RegistryKeyIsSoftwareCompanyApplication)
{
    EXPECT_EQ(m_app.GetAppRegistryPath(), u"Software\\Halvorn\\Halvorn");
    EXPECT_EQ(m_app.GetSectionPath(u"ScheduleType2\\Options"), u"Software\\Halvorn\\Halvorn\\ScheduleType2\\Options");
    // An empty and a null section both mean the application key itself, with no trailing
    // backslash.
    EXPECT_EQ(m_app.GetSectionPath(u""), u"Software\\Halvorn\\Halvorn");
    EXPECT_EQ(m_app.GetSectionPath(nullptr), u"Software\\Halvorn\\Halvorn");

    // For m_app the company and application words are equal, so swapping them would go unnoticed;
    // two different words pin down the order.
    CWinAppProfile named(u"Quenbury");
    named.SetRegistryKey(u"Brindlewick");
    EXPECT_EQ(named.GetAppRegistryPath(), u"Software\\Brindlewick\\Quenbury");
}

TEST_F(ProfileAppTest, WithoutARegistryKeyReadsGiveDefaultsAndWritesFail)
{
    // This local object gets no SetRegistryKey call, unlike m_app, so it has no path to work
    // below.
    CWinAppProfile app;
    EXPECT_TRUE(app.GetAppRegistryPath().IsEmpty());
    EXPECT_FALSE(app.WriteProfileInt(u"Options", u"Language", 3));
    EXPECT_FALSE(app.WriteProfileString(u"Options", u"Name", u"x"));
    EXPECT_EQ(app.GetProfileInt(u"Options", u"Language", -999), -999);
    EXPECT_EQ(app.GetProfileString(u"Options", u"Name", u"dflt"), u"dflt");
    QStringList keys;
    // The root is listed to show that the refused writes did not leave a stray key behind.
    AfxGetUserRegistry().EnumSubKeys(QString(), keys);
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(ProfileAppTest, SectionsAreSubKeyPathsAndTheEmptySectionIsTheKeyItself)
{
    ASSERT_TRUE(m_app.WriteProfileInt(u"", u"ActiveScheduleType", 2));
    ASSERT_TRUE(m_app.WriteProfileInt(u"ScheduleType2\\Options", u"ReportMode", 1));
    ASSERT_TRUE(m_app.WriteProfileString(u"ScheduleType2", u"Description", u"Second"));

    CRegistryStore& store = AfxGetUserRegistry();
    DWORD number = 0;
    // Reading from the store directly shows that the empty section adds no key level, while a
    // backslash in a section name starts a new one.
    EXPECT_TRUE(store.ReadDword(kAppPath, QStringLiteral("ActiveScheduleType"), number));
    EXPECT_EQ(number, 2u);
    EXPECT_TRUE(store.ReadDword(kAppPath + QStringLiteral("\\ScheduleType2\\Options"), QStringLiteral("ReportMode"), number));
    // Section and entry are spelled in another case on purpose; lookup ignores case.
    EXPECT_EQ(m_app.GetProfileInt(u"scheduletype2\\OPTIONS", u"reportmode", 0), 1);
    EXPECT_EQ(m_app.GetProfileString(u"ScheduleType2", u"Description"), u"Second");
    EXPECT_EQ(m_app.GetProfileInt(nullptr, u"ActiveScheduleType", 0), 2);
}

// One stored value and what GetProfileInt must make of it. An expected -999 means the default came
// back.
struct IntReadCase
{
    // Becomes part of the test name, so it must be unique among the cases and hold only letters,
    // digits or underscores.
    const char* label;
    CRegistryValue stored;
    int expected;
};

// Each helper fills the one data field that belongs to its type. The name must stay "Entry", since
// the test reads that entry.
CRegistryValue StoredDword(DWORD number)
{
    CRegistryValue value;
    value.name = QStringLiteral("Entry");
    value.type = REG_DWORD;
    value.number = number;
    return value;
}

CRegistryValue StoredString(const QString& text)
{
    CRegistryValue value;
    value.name = QStringLiteral("Entry");
    value.type = REG_SZ;
    value.text = text;
    return value;
}

CRegistryValue StoredBinary(const QByteArray& bytes)
{
    CRegistryValue value;
    value.name = QStringLiteral("Entry");
    value.type = REG_BINARY;
    value.bytes = bytes;
    return value;
}

// Joins the prepared m_app of ProfileAppTest with GetParam.
class ProfileIntReadTest : public ProfileAppTest, public ::testing::WithParamInterface<IntReadCase>
{
};

TEST_P(ProfileIntReadTest, OnlyADwordValueIsANumber)
{
    // Goes straight to the store so that the case, not a profile call, chooses the value type.
    ASSERT_TRUE(AfxGetUserRegistry().WriteValue(kAppPath + QStringLiteral("\\Options"), GetParam().stored));
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"Entry", -999), GetParam().expected);
}

// 0xFFFFFFFF comes back as -1 because the 32 bits are reread as a signed int. FourBytes has the
// size of a DWORD but is still refused, as the type decides and not the length.
INSTANTIATE_TEST_SUITE_P(
    Types, ProfileIntReadTest,
    ::testing::Values(IntReadCase{"Dword", StoredDword(35114), 35114},
                      IntReadCase{"DwordAllBits", StoredDword(0xFFFFFFFFu), -1},
                      IntReadCase{"NumericString", StoredString(QStringLiteral("5")), -999},
                      IntReadCase{"EmptyString", StoredString(QString()), -999},
                      IntReadCase{"FourBytes", StoredBinary(QByteArray("\x05\0\0\0", 4)), -999}),
    [](const ::testing::TestParamInfo<IntReadCase>& info) { return std::string(info.param.label); });

TEST_F(ProfileAppTest, StringsAndBinaryReadOnlyTheirOwnType)
{
    ASSERT_TRUE(m_app.WriteProfileInt(u"Options", u"Number", 5));
    ASSERT_TRUE(m_app.WriteProfileString(u"Options", u"Text", u"five"));
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"Number", u"dflt"), u"dflt");
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"Missing"), u"");
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"Text", u"dflt"), u"five");
    QByteArray bytes("stale");
    EXPECT_FALSE(m_app.GetProfileBinary(u"Options", u"Text", bytes));
    // A null entry is refused here, while WriteProfileString takes it as an order to delete the
    // section.
    EXPECT_FALSE(m_app.WriteProfileInt(u"Options", nullptr, 1));
}

TEST_F(ProfileAppTest, BinaryValuesRoundTripThroughTheFile)
{
    // The zero in the middle would cut the data to two bytes if it were handled as terminated
    // text.
    const BYTE data[] = {0x01, 0x02, 0x00, 0xFE, 0xFF};
    ASSERT_TRUE(m_app.WriteProfileBinary(u"RORORavovu", u"AutoAssign_ColumnIndexInfo", data, 5));
    // A null pointer is accepted with a count of 0 and stores an empty value; with a count of 3 it
    // is refused.
    ASSERT_TRUE(m_app.WriteProfileBinary(u"RORORavovu", u"AutoAssign_PerformAssign", nullptr, 0));
    EXPECT_FALSE(m_app.WriteProfileBinary(u"RORORavovu", u"Broken", nullptr, 3));
    ASSERT_TRUE(AfxGetUserRegistry().Flush());
    // Reopening makes the reads below come from the file rather than from memory.
    ASSERT_TRUE(AfxGetUserRegistry().Open(UserFile()));

    BYTE* read = nullptr;
    UINT count = 0;
    ASSERT_TRUE(m_app.GetProfileBinary(u"RORORavovu", u"AutoAssign_ColumnIndexInfo", &read, &count));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(read), static_cast<qsizetype>(count)),
              QByteArray::fromHex("010200feff"));
    // The buffer is allocated by the call and owned by the caller, who frees it with delete[],
    // even when count is 0.
    delete[] read;

    // An empty value exists: TRUE with a buffer of no bytes.
    ASSERT_TRUE(m_app.GetProfileBinary(u"RORORavovu", u"AutoAssign_PerformAssign", &read, &count));
    EXPECT_NE(read, nullptr);
    EXPECT_EQ(count, 0u);
    delete[] read;

    EXPECT_FALSE(m_app.GetProfileBinary(u"RORORavovu", u"Broken", &read, &count));
    // read still held the address freed above, so this shows that a failed call resets both
    // outputs.
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(ProfileAppTest, WriteProfileStringWithANullValueDeletesTheEntry)
{
    ASSERT_TRUE(m_app.WriteProfileString(u"Options", u"Name", u"x"));
    ASSERT_TRUE(m_app.WriteProfileInt(u"Options", u"Number", 4));
    ASSERT_TRUE(m_app.WriteProfileString(u"Options", u"Keep", u"kept"));

    EXPECT_TRUE(m_app.WriteProfileString(u"Options", u"name", nullptr));
    // The entry goes whatever its type.
    EXPECT_TRUE(m_app.WriteProfileString(u"Options", u"Number", nullptr));
    // The entry went with the lower-case name above, so a second deletion finds nothing and fails.
    EXPECT_FALSE(m_app.WriteProfileString(u"Options", u"Name", nullptr));
    EXPECT_FALSE(m_app.WriteProfileString(u"Missing", u"Name", nullptr));

    EXPECT_EQ(m_app.GetProfileString(u"Options", u"Name", u"gone"), u"gone");
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"Number", -1), -1);
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"Keep"), u"kept");
    // An empty text is a value, not a deletion.
    ASSERT_TRUE(m_app.WriteProfileString(u"Options", u"Empty", u""));
    // The type is queried because GetProfileString gives an empty text for a missing entry too.
    DWORD type = 0;
    EXPECT_TRUE(AfxGetUserRegistry().QueryValueType(kAppPath + QStringLiteral("\\Options"), QStringLiteral("Empty"), type));
    EXPECT_EQ(type, REG_SZ);
}

TEST_F(ProfileAppTest, WriteProfileStringWithANullEntryDeletesTheSectionAndItsSubKeys)
{
    ASSERT_TRUE(m_app.WriteProfileInt(u"RORORavovu", u"MeetingEditor_DisplayScrollBars", 1));
    ASSERT_TRUE(m_app.WriteProfileInt(u"RORORavovu\\FilterReading", u"Enabled", 1));
    ASSERT_TRUE(m_app.WriteProfileInt(u"Options", u"Language", 3));

    EXPECT_TRUE(m_app.WriteProfileString(u"rororavovu", nullptr, nullptr));
    EXPECT_FALSE(AfxGetUserRegistry().KeyExists(kAppPath + QStringLiteral("\\RORORavovu")));
    // The value was 1, so the default 0 shows that the nested section went with its parent.
    EXPECT_EQ(m_app.GetProfileInt(u"RORORavovu\\FilterReading", u"Enabled", 0), 0);
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"Language", 0), 3);
    EXPECT_FALSE(m_app.WriteProfileString(u"RORORavovu", nullptr, nullptr));
}

TEST_F(ProfileAppTest, UserValueHidesTheMachineDefaultUntilItIsDeleted)
{
    // Types 4, 1 and 3 are REG_DWORD, REG_SZ and REG_BINARY; binary data is base64, so "AQI="
    // gives the bytes 01 02.
    SetMachineDefaults(R"({"format": 1, "keys": [{"name": "Software", "keys": [{"name": "Halvorn", "keys": [
        {"name": "Halvorn", "keys": [{"name": "Options", "values": [
            {"name": "Language", "type": 4, "data": 5},
            {"name": "BackupAtShutdownLocalPath", "type": 1, "data": "D:\\Backups"},
            {"name": "ColumnInfo", "type": 3, "data": "AQI="}]}]}]}]}]})");
    const QByteArray machineBytes = ReadAll(MachineFile());

    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"Language", -999), 5);
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"BackupAtShutdownLocalPath"), u"D:\\Backups");
    QByteArray bytes;
    EXPECT_TRUE(m_app.GetProfileBinary(u"Options", u"ColumnInfo", bytes));
    EXPECT_EQ(bytes, QByteArray::fromHex("0102"));

    ASSERT_TRUE(m_app.WriteProfileInt(u"Options", u"Language", 7));
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"Language", -999), 7);
    // A user value of another type hides the default too, and reads as missing.
    ASSERT_TRUE(m_app.WriteProfileInt(u"Options", u"BackupAtShutdownLocalPath", 1));
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"BackupAtShutdownLocalPath", u"none"), u"none");

    // Deletes the user's 7 only, so the machine's 5 shows through again.
    ASSERT_TRUE(m_app.WriteProfileString(u"Options", u"Language", nullptr));
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"Language", -999), 5);
    ASSERT_TRUE(m_app.WriteProfileString(u"Options", nullptr, nullptr));
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"BackupAtShutdownLocalPath"), u"D:\\Backups");

    ASSERT_TRUE(AfxGetUserRegistry().Flush());
    EXPECT_EQ(ReadAll(MachineFile()), machineBytes);
}

TEST_F(ProfileAppTest, ValuesSurviveAReopenOfTheUserFile)
{
    ASSERT_TRUE(m_app.WriteProfileInt(u"Options", u"Language", 29));
    ASSERT_TRUE(m_app.WriteProfileString(u"Options", u"NotesText0", u"First piece"));
    // Reopening saves what is pending and reads it back.
    ASSERT_TRUE(AfxGetUserRegistry().Open(UserFile()));
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"Language", 0), 29);
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"NotesText0"), u"First piece");

    // A second store on the same file sees only what is on disk, not the shared store's memory.
    CRegistryStore separate(UserFile());
    QString text;
    EXPECT_TRUE(separate.ReadString(kAppPath + QStringLiteral("\\Options"), QStringLiteral("NotesText0"), text));
}

TEST_F(ProfileAppTest, DelRegTreeDeletesBelowTheUserRoot)
{
    ASSERT_TRUE(m_app.WriteProfileInt(u"ScheduleType3\\Options", u"ReportMode", 1));
    // The path starts at the user root, not at the application key as section names do.
    EXPECT_EQ(m_app.DelRegTree(CString(u"Software\\Halvorn\\Halvorn\\ScheduleType3")), ERROR_SUCCESS);
    EXPECT_EQ(m_app.DelRegTree(CString(u"Software\\Halvorn\\Halvorn\\ScheduleType3")), ERROR_FILE_NOT_FOUND);
    // A lone backslash names the root itself, which is refused.
    EXPECT_EQ(m_app.DelRegTree(CString(u"\\")), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(AfxGetUserRegistry().KeyExists(kAppPath));
}

}  // namespace
