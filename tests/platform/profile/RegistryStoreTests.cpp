/*
 * Checks CRegistryStore, a tree of keys and typed values held in memory and saved as one JSON
 * file, using real files in a temporary folder. The usual path is to write to a store, bring about
 * a save, then open a second store on the same file and compare. A write only marks the store
 * dirty and queues a save, so tests call Flush, turn the event loop or end the store's scope
 * before they look at the file. Other tests damage the file, block its place or make the rename
 * fail, then check what is kept, what is reported and whether saving is still allowed. A
 * WarningCatcher has to exist before the call whose warnings it is to collect.
 */
#include "platform/profile/RegistryStore.h"

#include "platform/afx/AtomicFile.h"
#include "tests/platform/profile/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>
#include <thread>
#include <vector>

using registry_test::ReadAll;
using registry_test::WarningCatcher;
using registry_test::WriteAll;

namespace {

const QString kOptions = QStringLiteral("Software\\Halvorn\\Halvorn\\Options");

// Gives each test its own temporary folder. The subfolder that holds the registry file is not
// created here: a test that plants a file must call mkpath first, while a store creates the folder
// on its first save.
class RegistryStoreTest : public ::testing::Test
{
protected:
    // QTemporaryDir can fail to create its folder, and the paths built from it would then be
    // useless, so the test stops here.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString FilePath() const { return m_dir.path() + QStringLiteral("/Halvorn/registry.json"); }
    QString DirPath() const { return m_dir.path() + QStringLiteral("/Halvorn"); }

    // Reads only what is on disk, so changes pending in another store must be saved before this is
    // called.
    std::unique_ptr<CRegistryStore> Reopen() const { return std::make_unique<CRegistryStore>(FilePath()); }

    // Uses EXPECT because the fatal ASSERT macros work only in functions returning void; a failed
    // listing is reported and the test goes on with the names it has.
    QStringList SubKeys(const CRegistryStore& store, const QString& path) const
    {
        QStringList names;
        EXPECT_TRUE(store.EnumSubKeys(path, names));
        return names;
    }

    // Keeps the order of EnumValues, which the order tests compare.
    QStringList ValueNames(const CRegistryStore& store, const QString& path) const
    {
        QList<CRegistryValueInfo> values;
        EXPECT_TRUE(store.EnumValues(path, values));
        QStringList names;
        for (const CRegistryValueInfo& info : values) {
            names.append(info.name);
        }
        return names;
    }

    // Removes the folder when the fixture is destroyed. Stores local to a test body are gone by
    // then, so their closing saves still find the folder.
    QTemporaryDir m_dir;
};

TEST_F(RegistryStoreTest, EveryValueTypeSurvivesSaveAndReopen)
{
    // All 256 byte values, zero included, so that an encoding that loses or changes one of them is
    // noticed.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) {
        allBytes.append(static_cast<char>(i));
    }
    CRegistryValue multi;
    multi.name = QStringLiteral("Multi");
    multi.type = REG_MULTI_SZ;
    // Two UTF-16 little-endian strings: "a" and its terminator take 4 bytes, "b" and its
    // terminator 4 more, and the list terminator 2, which makes 10. The length is given because
    // the literal contains zeros.
    multi.bytes = QByteArray("a\0\0\0b\0\0\0\0\0", 10);
    {
        CRegistryStore store(FilePath());
        // Covers quotes, a backslash, a letter outside Latin script and a character beyond 16
        // bits, which QString holds as a surrogate pair.
        ASSERT_TRUE(store.WriteString(kOptions, QStringLiteral("Text"), QStringLiteral("Zoë \"quoted\"\\ \u05D0 \U0001F600")));
        ASSERT_TRUE(store.WriteString(kOptions, QStringLiteral("Empty"), QString()));
        ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Zero"), 0));
        ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Max"), 0xFFFFFFFFu));
        ASSERT_TRUE(store.WriteBinary(kOptions, QStringLiteral("Bytes"), allBytes));
        ASSERT_TRUE(store.WriteBinary(kOptions, QStringLiteral("NoBytes"), QByteArray()));
        ASSERT_TRUE(store.WriteValue(kOptions, multi));
        // The empty path is the root key and the empty name its default value; both must work as
        // ordinary places to write.
        ASSERT_TRUE(store.WriteString(QString(), QStringLiteral(""), QStringLiteral("root default value")));
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(store.IsDirty());
    }
    const auto store = Reopen();
    QString text;
    // Starts away from the expected 0, as bytes starts non-empty, so the results must come from
    // the reads and not from the initial values.
    DWORD number = 1;
    QByteArray bytes("x");
    ASSERT_TRUE(store->ReadString(kOptions, QStringLiteral("Text"), text));
    EXPECT_EQ(text, QStringLiteral("Zoë \"quoted\"\\ \u05D0 \U0001F600"));
    // text still holds the previous string here, so an empty result shows that the read replaced
    // it.
    ASSERT_TRUE(store->ReadString(kOptions, QStringLiteral("Empty"), text));
    EXPECT_TRUE(text.isEmpty());
    ASSERT_TRUE(store->ReadDword(kOptions, QStringLiteral("Zero"), number));
    EXPECT_EQ(number, 0u);
    ASSERT_TRUE(store->ReadDword(kOptions, QStringLiteral("Max"), number));
    EXPECT_EQ(number, 0xFFFFFFFFu);
    ASSERT_TRUE(store->ReadBinary(kOptions, QStringLiteral("Bytes"), bytes));
    EXPECT_EQ(bytes, allBytes);
    ASSERT_TRUE(store->ReadBinary(kOptions, QStringLiteral("NoBytes"), bytes));
    EXPECT_TRUE(bytes.isEmpty());
    CRegistryValue readMulti;
    // Read as a raw value and compared by its bytes, since the typed reads used above cover only
    // text, numbers and binary.
    ASSERT_TRUE(store->QueryValue(kOptions, QStringLiteral("Multi"), readMulti));
    EXPECT_EQ(readMulti.type, REG_MULTI_SZ);
    EXPECT_EQ(readMulti.bytes, multi.bytes);
    ASSERT_TRUE(store->ReadString(QString(), QString(), text));
    EXPECT_EQ(text, QStringLiteral("root default value"));

    QList<CRegistryValueInfo> values;
    ASSERT_TRUE(store->EnumValues(kOptions, values));
    std::vector<DWORD> types;
    for (const CRegistryValueInfo& info : values) {
        types.push_back(info.type);
    }
    // The types follow the order of writing: Text, Empty, Zero, Max, Bytes, NoBytes, Multi. The
    // root's default value belongs to another key and is not listed.
    EXPECT_EQ(types, (std::vector<DWORD>{REG_SZ, REG_SZ, REG_DWORD, REG_DWORD, REG_BINARY, REG_BINARY, REG_MULTI_SZ}));
}

TEST_F(RegistryStoreTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    CRegistryStore store(FilePath());
    ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Language"), 3));
    // Differs from the first write in case and by a trailing backslash, yet must reach the same
    // key and value.
    ASSERT_TRUE(store.WriteDword(QStringLiteral("SOFTWARE\\halvorn\\HALVORN\\options\\"), QStringLiteral("LANGUAGE"), 4));

    DWORD number = 0;
    ASSERT_TRUE(store.ReadDword(QStringLiteral("software\\Halvorn\\halvorn\\OPTIONS"), QStringLiteral("language"), number));
    EXPECT_EQ(number, 4u);
    // A single key in the list shows that the second spelling did not create a twin beside the
    // first.
    EXPECT_EQ(SubKeys(store, QStringLiteral("Software\\Halvorn\\Halvorn")), QStringList{QStringLiteral("Options")});
    EXPECT_EQ(ValueNames(store, kOptions), QStringList{QStringLiteral("Language")});
    // A leading backslash and a doubled one are skipped, not taken as keys with empty names.
    EXPECT_TRUE(store.KeyExists(QStringLiteral("\\Software\\\\Halvorn")));
}

TEST_F(RegistryStoreTest, EnumerationOrderIsStableAcrossSaveAndReload)
{
    {
        CRegistryStore store(FilePath());
        // Created out of order on purpose, since keys are listed sorted and values in the order of
        // writing.
        for (const char* key : {"beta", "Alpha", "gamma", "ScheduleType2", "ScheduleType1"}) {
            ASSERT_TRUE(store.CreateKey(kOptions + u'\\' + QString::fromLatin1(key)));
        }
        for (const char* name : {"Zeta", "alpha", "Mid", "Beta"}) {
            ASSERT_TRUE(store.WriteDword(kOptions, QString::fromLatin1(name), 1));
        }
        // Rewriting keeps the place, even with a new type; deleting and writing again goes to the end.
        ASSERT_TRUE(store.WriteString(kOptions, QStringLiteral("ALPHA"), QStringLiteral("now a string")));
        // The order starts as Zeta, alpha, Mid, Beta. Deleting Zeta leaves alpha, Mid, Beta, and
        // writing it again appends it after Beta.
        ASSERT_TRUE(store.DeleteValue(kOptions, QStringLiteral("zeta")));
        ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Zeta"), 2));
        ASSERT_TRUE(store.Flush());
    }
    // The sort ignores case, so Alpha comes before beta although it was created second.
    const QStringList expectedKeys{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                                   QStringLiteral("ScheduleType1"), QStringLiteral("ScheduleType2")};
    const QStringList expectedValues{QStringLiteral("alpha"), QStringLiteral("Mid"), QStringLiteral("Beta"),
                                     QStringLiteral("Zeta")};
    auto store = Reopen();
    EXPECT_EQ(SubKeys(*store, kOptions), expectedKeys);
    EXPECT_EQ(ValueNames(*store, kOptions), expectedValues);
    DWORD type = 0;
    // The write to ALPHA changed the type of the existing value, which kept both its place and its
    // first spelling.
    ASSERT_TRUE(store->QueryValueType(kOptions, QStringLiteral("alpha"), type));
    EXPECT_EQ(type, REG_SZ);

    // A second save of the reloaded store gives the same file.
    const QByteArray first = ReadAll(FilePath());
    // The first write changes the value and the second puts 1 back, so the content ends equal to
    // the saved one although the store has been written to.
    ASSERT_TRUE(store->WriteDword(kOptions, QStringLiteral("Mid"), 9));
    ASSERT_TRUE(store->WriteDword(kOptions, QStringLiteral("Mid"), 1));
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(ReadAll(FilePath()), first);
}

TEST_F(RegistryStoreTest, HandEditedFileInAnyOrderIsReadAndSortedKeysFollow)
{
    ASSERT_TRUE(QDir().mkpath(DirPath()));
    // Keys stand unsorted here, and one DWORD is given as -1, which a person may well type for all
    // bits set.
    ASSERT_TRUE(WriteAll(FilePath(), R"({"format": 1, "keys": [
        {"name": "Software", "keys": [
            {"name": "zed"},
            {"name": "Halvorn", "values": [
                {"name": "Count", "type": 4, "data": 12},
                {"name": "Minus", "type": 4, "data": -1},
                {"name": "Title", "type": 1, "data": "Hello"},
                {"name": "Blob", "type": 3, "data": "AAEC/w=="}
            ]},
            {"name": "apple"}
        ]}
    ]})"));
    CRegistryStore store;
    ASSERT_TRUE(store.Open(FilePath()));
    // Sorted without case, Halvorn falls between apple and zed; a plain code comparison would put
    // the capital H first.
    EXPECT_EQ(SubKeys(store, QStringLiteral("Software")),
              (QStringList{QStringLiteral("apple"), QStringLiteral("Halvorn"), QStringLiteral("zed")}));
    DWORD number = 0;
    ASSERT_TRUE(store.ReadDword(QStringLiteral("Software\\Halvorn"), QStringLiteral("Count"), number));
    EXPECT_EQ(number, 12u);
    ASSERT_TRUE(store.ReadDword(QStringLiteral("Software\\Halvorn"), QStringLiteral("Minus"), number));
    // -1 wraps to the unsigned 32-bit value with all bits set.
    EXPECT_EQ(number, 0xFFFFFFFFu);
    QByteArray bytes;
    ASSERT_TRUE(store.ReadBinary(QStringLiteral("Software\\Halvorn"), QStringLiteral("Blob"), bytes));
    // "AAEC/w==" is base64 for these four bytes.
    EXPECT_EQ(bytes, QByteArray::fromHex("000102ff"));
}

TEST_F(RegistryStoreTest, DeleteKeyTakesItsWholeSubtree)
{
    {
        CRegistryStore store(FilePath());
        // Writing to A\B\C creates the missing keys A and B on the way.
        ASSERT_TRUE(store.WriteDword(QStringLiteral("A\\B\\C"), QStringLiteral("Deep"), 1));
        ASSERT_TRUE(store.WriteDword(QStringLiteral("A\\B"), QStringLiteral("Mid"), 1));
        ASSERT_TRUE(store.WriteDword(QStringLiteral("A"), QStringLiteral("Top"), 1));
        ASSERT_TRUE(store.CreateKey(QStringLiteral("A\\Sibling")));

        EXPECT_TRUE(store.DeleteKey(QStringLiteral("a\\b")));
        EXPECT_FALSE(store.DeleteKey(QStringLiteral("A\\B")));
        // A missing key in the middle of the path makes the deletion fail instead of creating it.
        EXPECT_FALSE(store.DeleteKey(QStringLiteral("A\\Missing\\C")));
        // An empty path and a lone backslash both name the root, which cannot be deleted.
        EXPECT_FALSE(store.DeleteKey(QString()));
        EXPECT_FALSE(store.DeleteKey(QStringLiteral("\\")));
        ASSERT_TRUE(store.Flush());
    }
    const auto store = Reopen();
    EXPECT_FALSE(store->KeyExists(QStringLiteral("A\\B")));
    EXPECT_FALSE(store->KeyExists(QStringLiteral("A\\B\\C")));
    EXPECT_EQ(SubKeys(*store, QStringLiteral("A")), QStringList{QStringLiteral("Sibling")});
    EXPECT_EQ(ValueNames(*store, QStringLiteral("A")), QStringList{QStringLiteral("Top")});
    // Writing into the deleted path brings up fresh, empty keys.
    ASSERT_TRUE(store->WriteDword(QStringLiteral("A\\B\\C"), QStringLiteral("New"), 2));
    EXPECT_EQ(ValueNames(*store, QStringLiteral("A\\B\\C")), QStringList{QStringLiteral("New")});
    // B comes back only as the parent of C, without its old value Mid.
    EXPECT_EQ(ValueNames(*store, QStringLiteral("A\\B")), QStringList());
}

TEST_F(RegistryStoreTest, TypedReadsRefuseOtherTypesAndKeepTheOutput)
{
    // Has no file, so everything in this test stays in memory.
    CRegistryStore store;
    ASSERT_TRUE(store.WriteString(kOptions, QStringLiteral("Text"), QStringLiteral("5")));
    ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Number"), 5));
    ASSERT_TRUE(store.WriteBinary(kOptions, QStringLiteral("Bytes"), QByteArray("\x05", 1)));

    // These three outputs hold marks that must still be there after the failed reads, so a caller
    // can preset a default and ignore the result.
    DWORD number = 77;
    QString text = QStringLiteral("keep");
    QByteArray bytes("keep");
    EXPECT_FALSE(store.ReadDword(kOptions, QStringLiteral("Text"), number));
    EXPECT_FALSE(store.ReadDword(kOptions, QStringLiteral("Bytes"), number));
    EXPECT_FALSE(store.ReadString(kOptions, QStringLiteral("Number"), text));
    EXPECT_FALSE(store.ReadBinary(kOptions, QStringLiteral("Text"), bytes));
    EXPECT_FALSE(store.ReadDword(kOptions, QStringLiteral("Missing"), number));
    EXPECT_FALSE(store.ReadDword(QStringLiteral("No\\Such\\Key"), QStringLiteral("Number"), number));
    EXPECT_EQ(number, 77u);
    EXPECT_EQ(text, QStringLiteral("keep"));
    EXPECT_EQ(bytes, QByteArray("keep"));
    QStringList names{QStringLiteral("stale")};
    // Unlike the typed reads, a failed listing clears its output, so stale names cannot be
    // mistaken for a result.
    EXPECT_FALSE(store.EnumSubKeys(QStringLiteral("No\\Such\\Key"), names));
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(RegistryStoreTest, MissingFileGivesAnEmptyStoreAndTheFirstSaveCreatesTheFolder)
{
    WarningCatcher warnings;
    CRegistryStore store;
    // A missing file is the normal first start: the open succeeds and logs no warning.
    EXPECT_TRUE(store.Open(FilePath()));
    EXPECT_EQ(store.FilePath(), FilePath());
    EXPECT_EQ(SubKeys(store, QString()), QStringList());
    EXPECT_TRUE(warnings.Warnings().isEmpty());
    // Opening alone leaves the disk untouched; the folder appears only with the first save.
    EXPECT_FALSE(QFileInfo::exists(DirPath()));

    ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Language"), 1));
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(QFileInfo::exists(FilePath()));
    // Nothing else is left in the folder (no temporary files).
    EXPECT_EQ(QDir(DirPath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("registry.json")});

    // A literal path is a path, not the read-only flag.
    const CRegistryStore literal(FilePath().toUtf8().constData());
    // In C++ a const char* converts to bool by a built-in conversion, which overload resolution
    // prefers to constructing a QString. A constructor that takes a bool could therefore catch the
    // path, and this check guards against that.
    EXPECT_EQ(literal.FilePath(), FilePath());
    EXPECT_FALSE(literal.IsReadOnly());
}

// The content of one damaged file, and the label that ends up in the test name.
struct CorruptCase
{
    const char* label;
    QByteArray bytes;
};

// Adds the damaged bytes as a parameter to the paths and helpers of RegistryStoreTest.
class RegistryCorruptFileTest : public RegistryStoreTest, public ::testing::WithParamInterface<CorruptCase>
{
};

TEST_P(RegistryCorruptFileTest, GivesAnEmptyStoreAWarningAndKeepsTheFileAside)
{
    ASSERT_TRUE(QDir().mkpath(DirPath()));
    const QByteArray damaged = GetParam().bytes;
    ASSERT_TRUE(WriteAll(FilePath(), damaged));

    WarningCatcher warnings;
    CRegistryStore store;
    EXPECT_FALSE(store.Open(FilePath()));
    // The listing of the root succeeds with no names, so the store is empty but usable.
    EXPECT_EQ(SubKeys(store, QString()), QStringList());
    ASSERT_FALSE(warnings.Warnings().isEmpty());
    EXPECT_TRUE(warnings.Warnings().first().contains(QStringLiteral("registry.json.corrupt")))
        << warnings.Warnings().first().toStdString();
    // The kept copy must match byte for byte, as it is all that remains of the user's settings.
    EXPECT_EQ(ReadAll(FilePath() + QStringLiteral(".corrupt")), damaged);
    // What start-up tells the user.
    const CRegistryOpenProblem problem = store.OpenProblem();
    EXPECT_FALSE(problem.reason.isEmpty());
    EXPECT_EQ(problem.keptAs, FilePath() + QStringLiteral(".corrupt"));
    // Saving stays allowed because the damaged content is held under another name, so a new file
    // overwrites nothing.
    EXPECT_FALSE(problem.saveBlocked);
    // Opened again (start-up does), the kept file is still what the user is told of.
    EXPECT_TRUE(store.Open(FilePath()));
    // The second open succeeds because the damaged file has been moved and the path is now free.
    // The record of the kept copy must outlive that success, or the user would not hear of it.
    EXPECT_EQ(store.OpenProblem().keptAs, problem.keptAs);

    // The next save writes a fresh file and leaves the kept copy alone.
    ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Language"), 1));
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadAll(FilePath() + QStringLiteral(".corrupt")), damaged);
    DWORD number = 0;
    EXPECT_TRUE(Reopen()->ReadDword(kOptions, QStringLiteral("Language"), number));
    // This time a good file is read, and only such a read clears the problem; finding the file
    // missing did not.
    EXPECT_TRUE(store.Open(FilePath()));
    EXPECT_TRUE(store.OpenProblem().reason.isEmpty()) << "a file read well is no problem";
}

// Builds well-formed JSON in which each key holds one child. Depth 1 gives
// {"format":1,"keys":[{"name":"k"}]}; each further level adds an array and an object, so depth 600
// nests 1 + 2 * 600 = 1201 levels.
QByteArray DeeplyNested(int depth)
{
    QByteArray json = "{\"format\":1";
    for (int i = 0; i < depth; ++i) {
        json += ",\"keys\":[{\"name\":\"k\"";
    }
    for (int i = 0; i < depth; ++i) {
        json += "}]";
    }
    return json + "}";
}

// Some cases are broken JSON, others are valid JSON that breaks a rule of the format. A file of no
// bytes counts as damage although a missing file does not. The twins differ only in case, which
// would make lookup ambiguous. 4294967296 is one more than a DWORD can hold. Garbage has an
// explicit length because it starts with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Damage, RegistryCorruptFileTest,
    ::testing::Values(
        CorruptCase{"Garbage", QByteArray("\x00\xFF\x13garbage", 10)},
        CorruptCase{"Empty", QByteArray()},
        CorruptCase{"Truncated", R"({"format": 1, "keys": [{"name": "Software", "values": [{"name": "A", "ty)"},
        CorruptCase{"NotAnObject", R"([1, 2, 3])"},
        CorruptCase{"NoFormat", R"({"keys": []})"},
        CorruptCase{"FutureFormat", R"({"format": 2})"},
        CorruptCase{"KeyWithoutName", R"({"format": 1, "keys": [{"values": []}]})"},
        CorruptCase{"KeyNameWithBackslash", R"({"format": 1, "keys": [{"name": "a\\b"}]})"},
        CorruptCase{"TwinKeys", R"({"format": 1, "keys": [{"name": "Options"}, {"name": "OPTIONS"}]})"},
        CorruptCase{"TwinValues", R"({"format": 1, "values": [{"name": "a", "type": 4, "data": 1},
                                                            {"name": "A", "type": 4, "data": 2}]})"},
        CorruptCase{"DwordTooLarge", R"({"format": 1, "values": [{"name": "a", "type": 4, "data": 4294967296}]})"},
        CorruptCase{"DwordFraction", R"({"format": 1, "values": [{"name": "a", "type": 4, "data": 1.5}]})"},
        CorruptCase{"StringAsNumber", R"({"format": 1, "values": [{"name": "a", "type": 1, "data": 5}]})"},
        CorruptCase{"BadBase64", R"({"format": 1, "values": [{"name": "a", "type": 3, "data": "@@@"}]})"},
        CorruptCase{"NegativeType", R"({"format": 1, "values": [{"name": "a", "type": -1, "data": ""}]})"},
        CorruptCase{"TooDeep", DeeplyNested(600)}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.label); });

TEST_F(RegistryStoreTest, ASecondDamagedFileDoesNotReplaceTheFirstKeptCopy)
{
    ASSERT_TRUE(QDir().mkpath(DirPath()));
    // Takes the first name for a kept copy, so the store has to move on to the numbered one.
    ASSERT_TRUE(WriteAll(FilePath() + QStringLiteral(".corrupt"), "first"));
    ASSERT_TRUE(WriteAll(FilePath(), "second"));
    WarningCatcher warnings;
    CRegistryStore store;
    EXPECT_FALSE(store.Open(FilePath()));
    EXPECT_EQ(ReadAll(FilePath() + QStringLiteral(".corrupt")), QByteArray("first"));
    EXPECT_EQ(ReadAll(FilePath() + QStringLiteral(".corrupt.1")), QByteArray("second"));
}

TEST_F(RegistryStoreTest, ADamagedFileThatCannotBeKeptAsideIsNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(DirPath()));
    // Every name for a kept copy is taken.
    ASSERT_TRUE(WriteAll(FilePath() + QStringLiteral(".corrupt"), "x"));
    // Together with the plain .corrupt name this takes 1000 names, up to .corrupt.999, after which
    // the store gives up looking for a free one.
    for (int n = 1; n < 1000; ++n) {
        ASSERT_TRUE(WriteAll(FilePath() + QStringLiteral(".corrupt.") + QString::number(n), "x"));
    }
    ASSERT_TRUE(WriteAll(FilePath(), "{damaged"));

    WarningCatcher warnings;
    {
        CRegistryStore store;
        EXPECT_FALSE(store.Open(FilePath()));
        EXPECT_TRUE(store.OpenProblem().keptAs.isEmpty());
        // With no copy kept, the file on disk is the only trace of the old settings, so saving is
        // blocked.
        EXPECT_TRUE(store.OpenProblem().saveBlocked);
        // Writes still work in memory, so the program can run on; only the save is refused.
        EXPECT_TRUE(store.WriteDword(kOptions, QStringLiteral("Language"), 1));
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(store.IsDirty());
    }
    // Checked after the store's scope has ended, because destruction tries to save pending changes
    // too and must respect the same block.
    EXPECT_EQ(ReadAll(FilePath()), QByteArray("{damaged"));
    EXPECT_GE(warnings.Warnings().size(), 2);
}

// A FIFO in the file's place held the open, and the start with it, for ever; a folder is no file
// either. Neither is opened nor replaced, and the next open of a good file reports nothing.
TEST_F(RegistryStoreTest, SomethingOtherThanAFileIsRefusedBeforeItIsOpened)
{
    ASSERT_TRUE(QDir().mkpath(DirPath()));
    // Both rounds use the same path, so each has to clear it before the next begins.
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        if (fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(FilePath()).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(FilePath()));
        WarningCatcher warnings;
        {
            CRegistryStore store;
            EXPECT_FALSE(store.Open(FilePath()));
            EXPECT_FALSE(store.OpenProblem().reason.isEmpty());
            // Nothing is moved aside in this case, so a save would have to replace whatever sits
            // at the path.
            EXPECT_TRUE(store.OpenProblem().saveBlocked);
            EXPECT_TRUE(store.WriteDword(kOptions, QStringLiteral("Language"), 1));
            EXPECT_FALSE(store.Flush());
        }
        // Looked at only after the store is destroyed, so that its closing save is covered as
        // well.
        const QFileInfo left(FilePath());
        EXPECT_TRUE(fifo ? !left.isFile() && left.exists() : left.isDir()) << "left as it was";
        EXPECT_FALSE(QFileInfo::exists(FilePath() + QStringLiteral(".corrupt")));
        // Frees the path for the folder round and then for the store opened after the loop.
        ASSERT_TRUE(fifo ? QFile::remove(FilePath()) : QDir().rmdir(FilePath()));
    }
    // With the path free again, a new store must not carry over the earlier refusals.
    CRegistryStore store(FilePath());
    EXPECT_TRUE(store.OpenProblem().reason.isEmpty());
}

// Values deep in the key tree: indented, as the store once wrote them, half a megabyte came to
// 80 MB, more than the reader takes; what is saved opens again. Past the reader's size a save is
// refused and the file stays.
TEST_F(RegistryStoreTest, ALargeProfileIsSavedInAFormItReadsAgain)
{
    ASSERT_TRUE(QDir().mkpath(DirPath()));
    constexpr int kDepth = 200;
    constexpr int kValues = 10000;
    QByteArray json = "{\"format\":1";
    // Opens 200 nested keys, K0 to K199, and leaves them open so that the values land in the
    // innermost one.
    for (int i = 0; i < kDepth; ++i)
        json += ",\"keys\":[{\"name\":\"K" + QByteArray::number(i) + "\"";
    json += ",\"values\":[";
    // The first value has no leading comma; the other 9999 bring their own.
    for (int i = 0; i < kValues; ++i)
        json += (i ? ",{\"name\":\"v" : "{\"name\":\"v") + QByteArray::number(i) + "\",\"type\":1,\"data\":\"x\"}";
    json += "]";
    // Closes the object and the array of each key opened above.
    for (int i = 0; i < kDepth; ++i)
        json += "}]";
    json += "}";
    ASSERT_TRUE(WriteAll(FilePath(), json));
    {
        CRegistryStore store;
        ASSERT_TRUE(store.Open(FilePath()));
        // Gives the store something to save; without a change Flush would not need to rewrite the
        // file.
        ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Language"), 1));
        ASSERT_TRUE(store.Flush());
    }
    // Indentation would repeat the depth of 200 keys on the lines of 10000 values, so staying
    // below twice the compact input shows that none is written.
    EXPECT_LT(QFileInfo(FilePath()).size(), 2 * json.size());
    CRegistryStore reopened;
    ASSERT_TRUE(reopened.Open(FilePath()));
    QList<CRegistryValueInfo> values;
    QStringList path;
    for (int i = 0; i < kDepth; ++i)
        path.append(QStringLiteral("K%1").arg(i));
    // Joins the names to K0\K1 and so on down to K199, the key that holds the values.
    ASSERT_TRUE(reopened.EnumValues(path.join(u'\\'), values));
    EXPECT_EQ(values.size(), kValues);

    // More than a settings file may hold: the save is refused with a warning, the file stays.
    const QByteArray saved = ReadAll(FilePath());
    WarningCatcher warnings;
    // 51 MiB of bytes become 68 MiB as base64, since each 3 bytes take 4 characters.
    ASSERT_TRUE(reopened.WriteBinary(kOptions, QStringLiteral("Huge"), QByteArray(51 * 1024 * 1024, 'h')));
    EXPECT_FALSE(reopened.Flush());
    ASSERT_EQ(warnings.Warnings().size(), 1);
    EXPECT_TRUE(warnings.Warnings().first().contains(QStringLiteral("not saved"))) << warnings.Warnings().first().toStdString();
    EXPECT_EQ(ReadAll(FilePath()), saved);
    // The refusal is not final: once the oversized value is gone, the same store saves again.
    ASSERT_TRUE(reopened.DeleteValue(kOptions, QStringLiteral("Huge")));
    EXPECT_TRUE(reopened.Flush());
}

TEST_F(RegistryStoreTest, AFailedSaveKeepsTheOldFileAndTheChangesPending)
{
    CRegistryStore store(FilePath());
    ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Language"), 1));
    ASSERT_TRUE(store.Flush());
    const QByteArray saved = ReadAll(FilePath());

    ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Language"), 2));
    {
        WarningCatcher warnings;
        AtomicWriteFaults faults;
        // The rename is the step that puts the new content in place of the old file, so failing it
        // tests the last moment at which the old file can be kept.
        faults.failRename = true;
        // Active only to the end of this block, so the Flush further down runs without the fault.
        ScopedAtomicWriteFaults scoped(faults);
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(warnings.Warnings().size(), 1);
    }
    // The store has to stay dirty, or the retry below would see nothing to save and the 2 would be
    // lost.
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(ReadAll(FilePath()), saved);
    EXPECT_TRUE(store.Flush());
    DWORD number = 0;
    ASSERT_TRUE(Reopen()->ReadDword(kOptions, QStringLiteral("Language"), number));
    EXPECT_EQ(number, 2u);
}

TEST_F(RegistryStoreTest, ReadOnlyStoreRefusesWritesAndLeavesItsFileAlone)
{
    ASSERT_TRUE(QDir().mkpath(DirPath()));
    const QByteArray defaults = R"({"format": 1, "keys": [{"name": "Options", "values": [{"name": "A", "type": 4, "data": 1}]}]})";
    ASSERT_TRUE(WriteAll(FilePath(), defaults));
    {
        // The second argument opens the store read-only, as suits a file of defaults that the
        // program must not change.
        CRegistryStore store(FilePath(), true);
        EXPECT_TRUE(store.IsReadOnly());
        EXPECT_FALSE(store.WriteDword(QStringLiteral("Options"), QStringLiteral("A"), 2));
        EXPECT_FALSE(store.WriteString(QStringLiteral("Options"), QStringLiteral("B"), QStringLiteral("b")));
        EXPECT_FALSE(store.CreateKey(QStringLiteral("Other")));
        EXPECT_FALSE(store.DeleteValue(QStringLiteral("Options"), QStringLiteral("A")));
        EXPECT_FALSE(store.DeleteKey(QStringLiteral("Options")));
        // With the writes refused there is nothing pending, so Flush succeeds without touching the
        // file.
        EXPECT_TRUE(store.Flush());
        DWORD number = 0;
        // Reads work as in a writable store and ignore case too.
        ASSERT_TRUE(store.ReadDword(QStringLiteral("options"), QStringLiteral("a"), number));
        EXPECT_EQ(number, 1u);
    }
    EXPECT_EQ(ReadAll(FilePath()), defaults);

    // A damaged read-only file is ignored but not moved: it is not ours to touch.
    ASSERT_TRUE(WriteAll(FilePath(), "{damaged"));
    WarningCatcher warnings;
    CRegistryStore store(FilePath(), true);
    // The constructor opens the file itself, so the warning appears without a call to Open.
    EXPECT_EQ(warnings.Warnings().size(), 1);
    EXPECT_EQ(ReadAll(FilePath()), QByteArray("{damaged"));
    EXPECT_FALSE(QFileInfo::exists(FilePath() + QStringLiteral(".corrupt")));
}

TEST_F(RegistryStoreTest, ABurstOfWritesIsSavedOnceTheEventLoopTurns)
{
    // The queued save is delivered by the event loop, which needs an application object.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    CRegistryStore store(FilePath());
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Value%1").arg(i), static_cast<DWORD>(i)));
    }
    EXPECT_TRUE(store.IsDirty());
    // After 1000 writes there is still no file, so none of them saved on the spot.
    EXPECT_FALSE(QFileInfo::exists(FilePath()));

    // One turn of the loop is enough to save the whole burst.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store.IsDirty());
    const auto reopened = Reopen();
    DWORD number = 0;
    ASSERT_TRUE(reopened->ReadDword(kOptions, QStringLiteral("Value999"), number));
    EXPECT_EQ(number, 999u);
}

TEST_F(RegistryStoreTest, DestroyingTheStoreSavesAndAQueuedSaveOutlivingItIsHarmless)
{
    {
        // Neither Flush nor the event loop runs in this scope, so the file can only come from the
        // save at destruction.
        CRegistryStore store(FilePath());
        ASSERT_TRUE(store.WriteString(kOptions, QStringLiteral("Path"), QStringLiteral("C:\\Backups")));
    }
    // The save queued by the write finds the store gone.
    QCoreApplication::processEvents();
    QString text;
    ASSERT_TRUE(Reopen()->ReadString(kOptions, QStringLiteral("Path"), text));
    EXPECT_EQ(text, QStringLiteral("C:\\Backups"));
}

TEST_F(RegistryStoreTest, OpeningAnotherFileSavesThePendingChangesOfTheFirst)
{
    const QString other = m_dir.path() + QStringLiteral("/other.json");
    CRegistryStore store(FilePath());
    ASSERT_TRUE(store.WriteDword(kOptions, QStringLiteral("Language"), 6));
    // Open first saves the pending value to the old path, then switches. The new file does not
    // exist, so the store is empty afterwards.
    EXPECT_TRUE(store.Open(other));
    DWORD number = 0;
    EXPECT_FALSE(store.ReadDword(kOptions, QStringLiteral("Language"), number));
    ASSERT_TRUE(Reopen()->ReadDword(kOptions, QStringLiteral("Language"), number));
    EXPECT_EQ(number, 6u);
}

TEST_F(RegistryStoreTest, WritesFromSeveralThreadsAreAllKept)
{
    {
        CRegistryStore store(FilePath());
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // t is captured by value because the loop goes on changing it; store is captured by
            // reference, which holds because the threads are joined before its scope ends.
            threads.emplace_back([&store, t]() {
                const QString key = kOptions + QStringLiteral("\\Thread%1").arg(t);
                for (int i = 0; i < 250; ++i) {
                    store.WriteDword(key, QStringLiteral("V%1").arg(i), static_cast<DWORD>(i));
                    DWORD number = 0;
                    // Reads run between the writes of the other threads, so that both kinds of
                    // access overlap.
                    store.ReadDword(key, QStringLiteral("V%1").arg(i), number);
                }
            });
        }
        for (std::thread& thread : threads) {
            // A std::thread that is still joinable when destroyed ends the program, and the store
            // must outlive its users.
            thread.join();
        }
        QCoreApplication::processEvents();
    }
    const auto store = Reopen();
    for (int t = 0; t < 4; ++t) {
        QList<CRegistryValueInfo> values;
        ASSERT_TRUE(store->EnumValues(kOptions + QStringLiteral("\\Thread%1").arg(t), values));
        // Each thread wrote 250 different names to a key of its own, so a smaller count means a
        // lost write.
        EXPECT_EQ(values.size(), 250);
    }
}

}  // namespace

// A restore swaps the program's whole key in one save: a save that fails leaves the key as it was,
// in memory and in the file; one that works leaves nothing of the old key. The file is the user's
// alone, in a folder of the user's alone.
TEST_F(RegistryStoreTest, ReplacingAKeyIsOneSaveOrNoChange)
{
    const QString key = QStringLiteral("Software\\Halvorn\\Halvorn");
    CRegistryStore store(FilePath());
    ASSERT_TRUE(store.WriteString(key + QStringLiteral("\\Options"), QStringLiteral("Name"), QStringLiteral("current")));
    // Exists only in the current key, not in the replacement, so it can later tell a swap from a
    // merge.
    ASSERT_TRUE(store.WriteDword(key, QStringLiteral("Later"), 7));
    ASSERT_TRUE(store.Flush());
    const QByteArray saved = ReadAll(FilePath());

    // An in-memory store that holds the replacement under the same path as the key it is to
    // replace.
    CRegistryStore staged;
    ASSERT_TRUE(staged.WriteString(key + QStringLiteral("\\Options"), QStringLiteral("Name"), QStringLiteral("backed up")));
    {
        WarningCatcher warnings;
        AtomicWriteFaults faults;
        faults.failRename = true;
        ScopedAtomicWriteFaults scoped(faults);
        EXPECT_FALSE(store.ReplaceKeyAndSave(key, staged));
    }
    QString text;
    EXPECT_TRUE(store.ReadString(key + QStringLiteral("\\Options"), QStringLiteral("Name"), text));
    EXPECT_EQ(text, QStringLiteral("current"));
    // Unlike a failed Flush, a failed replacement leaves nothing pending: the old key is put back,
    // so a later save cannot bring in the swap.
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(ReadAll(FilePath()), saved);

    // A new source is built so that this half does not depend on what the failed call did to
    // staged.
    CRegistryStore again;
    ASSERT_TRUE(again.WriteString(key + QStringLiteral("\\Options"), QStringLiteral("Name"), QStringLiteral("backed up")));
    ASSERT_TRUE(store.ReplaceKeyAndSave(key, again));
    // The key is moved out of the source store, not copied, so a source cannot be used twice.
    EXPECT_FALSE(again.KeyExists(key));
    const std::unique_ptr<CRegistryStore> reopened = Reopen();
    EXPECT_TRUE(reopened->ReadString(key + QStringLiteral("\\Options"), QStringLiteral("Name"), text));
    EXPECT_EQ(text, QStringLiteral("backed up"));
    DWORD number = 0;
    // Later was not in the replacement, so its absence shows that the old key was dropped whole.
    EXPECT_FALSE(reopened->ReadDword(key, QStringLiteral("Later"), number));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask picks out the group and other bits; only the owner's permissions may remain set.
    EXPECT_EQ(QFileInfo(FilePath()).permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(DirPath()).permissions() & others, QFileDevice::Permissions());
    EXPECT_FALSE(store.ReplaceKeyAndSave(QString(), again));  // never the whole store

    // A file put back from a copy is read again; what was not saved is dropped.
    ASSERT_TRUE(store.WriteDword(key, QStringLiteral("Unsaved"), 1));
    // Puts back the bytes saved before the replacement, where Name was still "current".
    ASSERT_TRUE(WriteAll(FilePath(), saved));
    // Open would save the pending value first and so overwrite the file just put back; Reload
    // drops what is pending and reads.
    ASSERT_TRUE(store.Reload());
    EXPECT_TRUE(store.ReadString(key + QStringLiteral("\\Options"), QStringLiteral("Name"), text));
    EXPECT_EQ(text, QStringLiteral("current"));
    EXPECT_FALSE(store.ReadDword(key, QStringLiteral("Unsaved"), number));
}
