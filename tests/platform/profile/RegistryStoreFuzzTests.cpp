// Damaged registry files, a bounded and seeded loop: an open either reads the file or refuses it
// (and the store starts empty); a file that was read takes a write, saves and reads back.
#include "platform/profile/RegistryStore.h"

#include "support/Mutations.h"
#include "tests/platform/profile/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

const QString kKey = QStringLiteral("Software\\Halvorn\\Halvorn\\Options");

} // namespace

TEST(RegistryStoreFuzz, DamagedFilesAreReadOrRefusedAndWhatWasReadSavesBack)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/registry.json");
    {
        CRegistryStore store(path);
        // The sample mixes escapes, a non-ASCII letter, the largest DWORD and zero bytes, so that
        // damage can hit each kind of encoding.
        store.WriteString(kKey, QStringLiteral("Text"), QStringLiteral("Zwölf \"quoted\" \\ back"));
        store.WriteDword(kKey, QStringLiteral("Number"), 0xFFFFFFFFu);
        store.WriteBinary(kKey + QStringLiteral("\\Sub"), QStringLiteral("Bytes"), QByteArray("\x00\x01\xFF", 3));
        ASSERT_TRUE(store.Flush());
    }
    const QByteArray sample = registry_test::ReadAll(path);
    ASSERT_FALSE(sample.isEmpty());
    registry_test::WarningCatcher warnings; // refusals are logged
    // The fixed seed gives the same 500 cases on each run, so a failing case number can be
    // repeated.
    test_support::Mutator mutator(4242);
    int read = 0;
    int refused = 0;
    for (int i = 0; i < 500; ++i) {
        const QByteArray bytes = mutator.Mutate(sample);
        ASSERT_TRUE(registry_test::WriteAll(path, bytes));
        // Clears the copy kept from an earlier refusal; otherwise later refusals would pile up
        // numbered copies in the folder.
        QFile::remove(path + QStringLiteral(".corrupt"));
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << bytes.constData());
        CRegistryStore store;
        if (!store.Open(path)) {
            ++refused;
            QStringList keys;
            // Listing fails because the Software key itself is absent, so no half-read part of the
            // file was kept.
            EXPECT_FALSE(store.EnumSubKeys(QStringLiteral("Software"), keys)) << "a refused file leaves the store empty";
            continue;
        }
        ++read;
        ASSERT_TRUE(store.WriteDword(kKey, QStringLiteral("Added"), 7));
        ASSERT_TRUE(store.Flush());
        // A separate store proves the data from the file, since the first one still holds it in
        // memory.
        CRegistryStore again;
        ASSERT_TRUE(again.Open(path)) << "what the store wrote it reads";
        DWORD value = 0;
        EXPECT_TRUE(again.ReadDword(kKey, QStringLiteral("Added"), value));
        EXPECT_EQ(value, 7u);
    }
    // Both outcomes must occur, or the loop would have tested only one of its branches.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}
