/*
 * Checks CSettingsStore against user and machine registries that the fixture points at files in a
 * temporary folder. The first constructor flag selects the machine-wide registry, the second makes
 * the store read-only. Tests set up keys through a writable store, the registry object or a
 * defaults file, then check what a store opened on a key returns. Stores on the same side share
 * one process-wide registry, so a change made directly through AfxGetUserRegistry() also reaches a
 * store that is already open. A store needs a successful Open or CreateKey before its values can
 * be read, written or enumerated.
 */
#include "platform/profile/SettingsStore.h"

#include "platform/profile/RegistryStore.h"
#include "tests/platform/profile/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using registry_test::GlobalRegistryTest;
using registry_test::ReadAll;

namespace {

// The store takes these UTF-16 paths as they are; the registry object takes QString, hence the
// fromUtf16 calls in the tests.
const char16_t kAppKey[] = u"Software\\Halvorn\\Halvorn";
const char16_t kOptionsKey[] = u"Software\\Halvorn\\Halvorn\\Options";

using SettingsStoreTest = GlobalRegistryTest;

TEST_F(SettingsStoreTest, WritesAndReadsEveryTypeOnTheOpenKey)
{
    {
        CSettingsStore store(FALSE, FALSE);
        ASSERT_TRUE(store.CreateKey(kOptionsKey));
        EXPECT_TRUE(store.Write(u"Number", 42));
        EXPECT_TRUE(store.Write(u"Negative", -5));
        EXPECT_TRUE(store.Write(u"Text", u"Hello"));
        EXPECT_TRUE(store.Write(u"TextFromCString", CString(u"from CString")));
        const BYTE bytes[] = {0x00, 0x7F, 0xFF};
        EXPECT_TRUE(store.Write(u"Bytes", bytes, 3));
    }
    // Flush puts the values into the file and Open loads it again, so the reads below check the
    // saved form and not just what was in memory.
    ASSERT_TRUE(AfxGetUserRegistry().Flush());
    ASSERT_TRUE(AfxGetUserRegistry().Open(UserFile()));

    CSettingsStore store(FALSE, TRUE);
    // Differs from the created path in case and by a trailing backslash; both must still lead to
    // the same key.
    ASSERT_TRUE(store.Open(u"software\\halvorn\\halvorn\\options\\"));
    int number = 0;
    DWORD dword = 0;
    CString text;
    EXPECT_TRUE(store.Read(u"Number", number));
    EXPECT_EQ(number, 42);
    // Signed and unsigned numbers share one 32-bit form: -5 reads back as 2^32 - 5 = 4294967291,
    // which is 0xFFFFFFFB.
    EXPECT_TRUE(store.Read(u"Negative", dword));
    EXPECT_EQ(dword, 0xFFFFFFFBu);
    EXPECT_TRUE(store.Read(u"Text", text));
    EXPECT_EQ(text, u"Hello");
    EXPECT_TRUE(store.Read(u"TextFromCString", text));
    EXPECT_EQ(text, u"from CString");

    BYTE* data = nullptr;
    UINT count = 0;
    // Read allocates the buffer and the caller owns it, so it has to be released with delete[]
    // below.
    ASSERT_TRUE(store.Read(u"Bytes", &data, &count));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count)),
              QByteArray::fromHex("007fff"));
    delete[] data;

    DWORD type = 0;
    EXPECT_EQ(store.QueryValueType(u"Bytes", type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(store.QueryValueType(u"Missing", type), ERROR_FILE_NOT_FOUND);
}

TEST_F(SettingsStoreTest, AFailedReadLeavesThePresetValue)
{
    CSettingsStore writer(FALSE, FALSE);
    ASSERT_TRUE(writer.CreateKey(kOptionsKey));
    ASSERT_TRUE(writer.Write(u"Text", u"5"));
    ASSERT_TRUE(writer.Write(u"Number", 5));

    CSettingsStore store(FALSE, TRUE);
    ASSERT_TRUE(store.Open(kOptionsKey));
    int number = 17;
    CString text(u"preset");
    // Types are not converted: the text "5" does not become the number 5, nor the number a text.
    // Callers can therefore put a default in the variable and ignore the result.
    EXPECT_FALSE(store.Read(u"Text", number));
    EXPECT_FALSE(store.Read(u"Missing", number));
    EXPECT_FALSE(store.Read(u"Number", text));
    EXPECT_EQ(number, 17);
    EXPECT_EQ(text, u"preset");

    // Starts from a non-null pointer and a count of 99 so that the reset shows. Unlike number and
    // text reads, a failed binary read clears both outputs.
    BYTE* data = reinterpret_cast<BYTE*>(&number);
    UINT count = 99;
    EXPECT_FALSE(store.Read(u"Number", &data, &count));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(count, 0u);

    // Nothing can be read once the key is closed.
    store.Close();
    EXPECT_FALSE(store.Read(u"Number", number));
    EXPECT_EQ(number, 17);
}

TEST_F(SettingsStoreTest, ReadOnlyStoreNeitherCreatesNorWrites)
{
    CSettingsStore store(FALSE, TRUE);
    EXPECT_FALSE(store.Open(kOptionsKey));
    EXPECT_FALSE(store.CreateKey(kOptionsKey));
    EXPECT_FALSE(AfxGetUserRegistry().KeyExists(QString::fromUtf16(kOptionsKey)));

    // Written through the registry, since the read-only store cannot make the key it needs for the
    // second half.
    ASSERT_TRUE(AfxGetUserRegistry().WriteDword(QString::fromUtf16(kOptionsKey), QStringLiteral("A"), 1));
    ASSERT_TRUE(store.Open(kOptionsKey));
    EXPECT_FALSE(store.Write(u"A", 2));
    EXPECT_FALSE(store.Write(u"B", u"text"));
    EXPECT_FALSE(store.DeleteValue(u"A"));
    EXPECT_FALSE(store.DeleteKey(kOptionsKey));
    // Reading 1 shows that neither the write of 2 nor the two deletions took effect.
    int number = 0;
    EXPECT_TRUE(store.Read(u"A", number));
    EXPECT_EQ(number, 1);
}

TEST_F(SettingsStoreTest, MachineDefaultsCanOnlyBeRead)
{
    // In the raw literal the doubled backslash is JSON's escape, so the stored path has a single
    // one, as does the C++ literal it is compared with.
    SetMachineDefaults(R"({"format": 1, "keys": [{"name": "Software", "keys": [{"name": "Halvorn", "keys": [
        {"name": "Halvorn", "keys": [{"name": "Options", "values": [
            {"name": "BackupAtShutdownMode", "type": 4, "data": 2},
            {"name": "BackupAtShutdownLocalPath", "type": 1, "data": "D:\\Backups"}]}]}]}]}]})");
    const QByteArray machineBytes = ReadAll(MachineFile());

    CSettingsStore store(TRUE, TRUE);
    ASSERT_TRUE(store.Open(u"Software\\Halvorn\\Halvorn\\Options"));
    int mode = 0;
    CString path;
    EXPECT_TRUE(store.Read(u"BackupAtShutdownMode", mode));
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(store.Read(u"BackupAtShutdownLocalPath", path));
    EXPECT_EQ(path, u"D:\\Backups");
    // The user's store does not see machine-wide keys.
    CSettingsStore user(FALSE, TRUE);
    EXPECT_FALSE(user.Open(u"Software\\Halvorn\\Halvorn\\Options"));

    // Asking for write access makes even Open fail on a machine key that exists, so the later
    // Write has no open key to work on.
    CSettingsStore writable(TRUE, FALSE);
    EXPECT_FALSE(writable.Open(u"Software\\Halvorn\\Halvorn\\Options"));
    EXPECT_FALSE(writable.CreateKey(u"Software\\Halvorn\\Halvorn\\New"));
    EXPECT_FALSE(writable.DeleteKey(u"Software\\Halvorn", TRUE));
    EXPECT_FALSE(writable.Write(u"BackupAtShutdownMode", 3));
    // Flushing first would bring any change wrongly kept in memory into the file before the bytes
    // are compared.
    EXPECT_TRUE(AfxGetMachineRegistry().Flush());
    EXPECT_EQ(ReadAll(MachineFile()), machineBytes);
}

TEST_F(SettingsStoreTest, DeleteKeyRemovesTheProgramKeyWithEverythingBelowAndClosesTheOpenKey)
{
    CRegistryStore& registry = AfxGetUserRegistry();
    ASSERT_TRUE(registry.WriteDword(QStringLiteral("Software\\Halvorn\\Halvorn"), QStringLiteral("ActiveScheduleType"), 2));
    // One key below the program key, which must go with it, and next a sibling, which must stay.
    ASSERT_TRUE(registry.WriteDword(QStringLiteral("Software\\Halvorn\\Halvorn\\ScheduleType2\\Options"), QStringLiteral("ReportMode"), 1));
    ASSERT_TRUE(registry.WriteDword(QStringLiteral("Software\\Halvorn\\Other"), QStringLiteral("Keep"), 1));

    CSettingsStore store(FALSE, FALSE);
    ASSERT_TRUE(store.Open(kAppKey));
    // The path counts from the root, not from the open key, which is here the very key being
    // deleted.
    EXPECT_TRUE(store.DeleteKey(u"Software\\Halvorn\\Halvorn\\"));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.Write(u"ActiveScheduleType", 1));
    EXPECT_FALSE(registry.KeyExists(QStringLiteral("Software\\Halvorn\\Halvorn")));
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("Software\\Halvorn\\Other")));
    // Deleting a key that is already gone counts as a failure.
    EXPECT_FALSE(store.DeleteKey(kAppKey));
}

TEST_F(SettingsStoreTest, EnumeratesSubKeysAndValuesOfTheOpenKey)
{
    CRegistryStore& registry = AfxGetUserRegistry();
    const QString app = QString::fromUtf16(kAppKey);
    // Created out of order and in mixed case: the expected list is sorted without regard to case.
    // A case-sensitive sort would put "options2" last, after "ScheduleType1".
    for (const char* key : {"RORORavovu", "Options", "ScheduleType1", "options2"}) {
        ASSERT_TRUE(registry.CreateKey(app + u'\\' + QString::fromLatin1(key)));
    }
    ASSERT_TRUE(registry.WriteDword(app, QStringLiteral("NumScheduleTypes"), 1));
    ASSERT_TRUE(registry.WriteString(app, QStringLiteral("Version"), QStringLiteral("25.1")));
    ASSERT_TRUE(registry.WriteBinary(app, QStringLiteral("Placement"), QByteArray(4, '\x01')));

    CSettingsStore store(FALSE, TRUE);
    EXPECT_EQ(store.QueryInfoKey(nullptr, nullptr), ERROR_INVALID_HANDLE);
    CString name;
    EXPECT_EQ(store.EnumKey(0, name), ERROR_INVALID_HANDLE);
    ASSERT_TRUE(store.Open(kAppKey));

    DWORD subKeys = 0;
    DWORD values = 0;
    ASSERT_EQ(store.QueryInfoKey(&subKeys, &values), ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(values, 3u);

    std::vector<CString> keyNames;
    for (DWORD i = 0; i < subKeys; ++i) {
        ASSERT_EQ(store.EnumKey(i, name), ERROR_SUCCESS);
        keyNames.push_back(name);
    }
    EXPECT_EQ(keyNames, (std::vector<CString>{u"Options", u"options2", u"RORORavovu", u"ScheduleType1"}));
    EXPECT_EQ(store.EnumKey(subKeys, name), ERROR_NO_MORE_ITEMS);

    std::vector<std::pair<CString, DWORD>> valueList;
    for (DWORD i = 0; i < values; ++i) {
        DWORD type = 0;
        ASSERT_EQ(store.EnumValue(i, name, &type), ERROR_SUCCESS);
        valueList.emplace_back(name, type);
    }
    // Values come in the order they were written, unlike subkeys; sorted by name, "Placement"
    // would precede "Version".
    EXPECT_EQ(valueList, (std::vector<std::pair<CString, DWORD>>{
                             {u"NumScheduleTypes", 4}, {u"Version", 1}, {u"Placement", 3}}));
    DWORD type = 0;
    EXPECT_EQ(store.EnumValue(values, name, &type), ERROR_NO_MORE_ITEMS);

    // The key disappearing under an open store is reported, not hidden.
    ASSERT_TRUE(registry.DeleteKey(app));
    // The store still counts as open here, so the error differs from the ERROR_INVALID_HANDLE of a
    // store that was never opened.
    EXPECT_EQ(store.QueryInfoKey(&subKeys, &values), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(store.EnumValue(0, name, &type), ERROR_FILE_NOT_FOUND);
}

TEST_F(SettingsStoreTest, WritingIntoAKeyDeletedMeanwhileFails)
{
    CSettingsStore store(FALSE, FALSE);
    ASSERT_TRUE(store.CreateKey(kOptionsKey));
    ASSERT_TRUE(AfxGetUserRegistry().DeleteKey(QString::fromUtf16(kOptionsKey)));
    // The registry's own WriteDword creates missing keys, but a write through the store must not,
    // or a deleted key would come back with a single value in it.
    EXPECT_FALSE(store.Write(u"A", 1));
    EXPECT_FALSE(AfxGetUserRegistry().KeyExists(QString::fromUtf16(kOptionsKey)));
}

}  // namespace
