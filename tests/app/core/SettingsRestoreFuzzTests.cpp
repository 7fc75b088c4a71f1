// Settings archives whose "Registry.BIN" is damaged, a bounded and seeded loop: a restore either
// refuses, with the settings and the data folder as they were, or restores the archive whole: the
// program's key holds every record the file names and nothing else.
#include "app/core/RegistryArchive.h"
#include "app/core/SettingsArchive.h"
#include "app/core/SettingsBackup.h"
#include "platform/afx/MessageBox.h"
#include "platform/profile/RegistryStore.h"

#include "services/ServicesTestSupport.h"
#include "support/Mutations.h"
#include "support/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <map>
#include <tuple>

namespace {

using Values = std::map<QString, std::tuple<DWORD, QString, DWORD, QByteArray>>;

// Every value below path, by its folded path and name (the store compares without case).
void CollectValues(const CRegistryStore& store, const QString& path, Values& out)
{
    QList<CRegistryValueInfo> infos;
    store.EnumValues(path, infos);
    for (const CRegistryValueInfo& info : infos) {
        CRegistryValue value;
        if (store.QueryValue(path, info.name, value))
            out[(path + u'|' + info.name).toCaseFolded()] = {value.type, value.text, value.number, value.bytes};
    }
    QStringList keys;
    store.EnumSubKeys(path, keys);
    for (const QString& key : keys)
        CollectValues(store, path + u'\\' + key, out);
}

Values ProgramValues()
{
    Values values;
    CollectValues(AfxGetUserRegistry(), TheApp().GetAppRegistryPath().ToQString(), values);
    return values;
}

// What restoring the records should leave: each record at its section's path, a later one of the
// same name winning. Sub-keys the store makes for a section hold no values of their own.
Values ValuesOf(const RegistryArchive& archive)
{
    Values values;
    for (const RegistryValueRecord& record : archive.GetRecords()) {
        QString path = TheApp().GetSectionPath(record.section).ToQString();
        path = path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
        const QString name = (path + u'|' + record.entry.ToQString()).toCaseFolded();
        const QByteArray bytes(reinterpret_cast<const char*>(record.bytes.data()), static_cast<qsizetype>(record.length));
        switch (record.type) {
        case REG_SZ: values[name] = {REG_SZ, record.text.ToQString(), 0, {}}; break;
        case REG_DWORD: values[name] = {REG_DWORD, {}, record.number, {}}; break;
        default: values[name] = {REG_BINARY, {}, 0, bytes}; break;
        }
    }
    return values;
}

// The settings each restore starts from: other values than the archive's, and one it lacks.
void SetCurrentSettings(CHalvornApp& app)
{
    AfxGetUserRegistry().DeleteKey(app.GetAppRegistryPath().ToQString());
    app.WriteProfileString(u"Options", u"Name", u"current");
    app.WriteProfileString(u"Options", u"OnlyNow", u"kept unless restored");
    app.WriteProfileInt(u"", u"NumScheduleTypes", 0);
    ASSERT_TRUE(AfxGetUserRegistry().Flush());
}

}  // namespace

TEST(SettingsRestoreFuzz, ADamagedRegistryFileIsRefusedUnchangedOrRestoredWhole)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([](const QString&, UINT, UINT) { return IDOK; });

    // The archive's settings: every type, in the key itself and in sections.
    app.WriteProfileString(u"Options", u"Name", u"backed up \u00fc");
    app.WriteProfileInt(u"Options", u"Count", 7);
    const BYTE blob[] = {0x00, 0x01, 0xFF, 0x7F};
    app.WriteProfileBinary(u"Options", u"Blob", blob, 4);
    app.WriteProfileString(u"RORORavovu", u"Last", u"the last one");
    app.WriteProfileInt(u"", u"NumScheduleTypes", 0);
    const QString sampleFile = env.Root() + QStringLiteral("/sample.bin");
    {
        RegistryArchive archive;
        ASSERT_TRUE(archive.SaveRegistryArchive(app.GetAppRegistryPath(), CString(sampleFile), 0));
    }
    const QByteArray sample = ServicesTestEnvironment::ReadBytes(sampleFile);
    ASSERT_GT(sample.size(), 40);

    const QString data = GetAppDataFolder().ToQString();
    QDir().mkpath(data);
    const QString publishers = data + QStringLiteral("Publishers.xml");
    const QString zipPath = env.Root() + QStringLiteral("/archive.zip");
    test_support::Mutator mutator(7272);
    int restored = 0;
    int refused = 0;
    for (int i = 0; i < 120; ++i) {
        const QByteArray registry = mutator.Mutate(sample);
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << registry.toHex().constData());
        ASSERT_FALSE(test_support::MakeZip(zipPath, {{"Publishers.xml", "<restored/>"}, {"Registry.BIN", registry}},
                                           QByteArray("Tamberly Settings Archive 2.00"))
                         .isEmpty());
        SetCurrentSettings(app);
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(publishers, "<current/>"));
        const Values before = ProgramValues();
        const QByteArray settingsFile = ServicesTestEnvironment::ReadBytes(env.RegistryFile());

        const SettingsRestoreOutcome outcome = RestoreSettingsArchiveFiles(CString(zipPath), CString(data), {});
        if (outcome.result != SettingsRestoreResult::Restored) {
            ++refused;
            EXPECT_EQ(outcome.result, SettingsRestoreResult::Failed);
            EXPECT_FALSE(outcome.registryImported);
            EXPECT_EQ(ProgramValues(), before) << "refused: the settings are as they were";
            EXPECT_EQ(ServicesTestEnvironment::ReadBytes(env.RegistryFile()), settingsFile);
            EXPECT_EQ(ServicesTestEnvironment::ReadBytes(publishers), "<current/>");
            EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("Registry.BIN")));
            continue;
        }
        ++restored;
        EXPECT_TRUE(outcome.registryImported);
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(publishers), "<restored/>");
        // Whole: as many records as the file's count names, each of them in the key, nothing else.
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(sampleFile, registry));
        RegistryArchive read;
        ASSERT_TRUE(read.ReadArchiveFile(CString(sampleFile)));
        ASSERT_GE(registry.size(), 8);
        EXPECT_EQ(read.GetRecords().size(), std::size_t{qFromLittleEndian<quint32>(registry.constData() + 4)});
        EXPECT_EQ(ProgramValues(), ValuesOf(read));
        CRegistryStore reopened;
        EXPECT_TRUE(reopened.Open(env.RegistryFile())) << "what was restored loads at the next start";
    }
    AfxSetMessageBoxHandler(previous);
    EXPECT_GT(restored, 0);
    EXPECT_GT(refused, 0);
}
