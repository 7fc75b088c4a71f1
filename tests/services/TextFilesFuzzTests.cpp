// Damaged labels files, language packs and text files, a bounded and seeded loop each: every read
// ends with what could be read, without a crash and without running on past the file.
#include "services/Labels.h"
#include "services/TextFile.h"

#include "platform/afx/StringTable.h"

#include "ServicesTestSupport.h"
#include "support/HexFixture.h"
#include "support/Mutations.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(HALVORN_FIXTURES_DIR "/language-files/lang/") + QString::fromLatin1(name);
}

// The pack reader warns of each line it skips: thousands here.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

TEST(TextFilesFuzz, DamagedLabelsPacksAndTextFilesReadWhatTheyCan)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/damaged");
    // UTF-8 with a mark, UTF-16 and ANSI labels files, and a language pack.
    const QByteArray samples[] = {test_support::ReadFileBytes(Fixture("Halvorn_Labels_HTC.INI")), test_support::ReadFileBytes(Fixture("Halvorn_Labels_SRM.INI")),
                                  test_support::ReadFileBytes(Fixture("Halvorn_Labels_PLK.INI")), test_support::ReadFileBytes(Fixture("HalvornDEU.tsv"))};
    for (const QByteArray& sample : samples) {
        ASSERT_FALSE(sample.isEmpty());
    }
    test_support::Mutator mutator(1127);
    const QtMessageHandler previous = qInstallMessageHandler(&Quiet);
    for (int i = 0; i < 800; ++i) {
        const QByteArray bytes = mutator.Mutate(samples[i % 4]);
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, bytes));
        SCOPED_TRACE(testing::Message() << "case " << i);
        if (i % 4 == 3) {
            CStringTable table;
            table.LoadFromFile(path);
            EXPECT_LE(table.Count(), bytes.count('\n') + bytes.count('\r') + 1);
            continue;
        }
        LabelMap map;
        EXPECT_TRUE(ReadLabelsFile(CString(path), map));
        // A line holds at most one key: the file cannot give more keys than lines.
        size_t keys = 0;
        for (const auto& [section, entries] : map) {
            keys += entries.size();
        }
        EXPECT_LE(keys, static_cast<size_t>(bytes.count('\n') + bytes.count('\r') + 1));

        CTextFileRead reader{CString(path)};
        CString line;
        qsizetype units = 0;
        int lines = 0;
        while (reader.ReadLine(line) && lines <= bytes.size()) {
            units += line.GetLength();
            ++lines;
        }
        EXPECT_TRUE(reader.IsEndOfFile());
        EXPECT_LE(lines, bytes.size()) << "every line takes at least one byte";
        EXPECT_LE(units, bytes.size()) << "no byte gives more than one unit of text";
    }
    qInstallMessageHandler(previous);
}
