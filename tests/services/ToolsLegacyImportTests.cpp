/*
 * Runs the import of old publisher data from three binary files, in the order notes, dates,
 * defaults, into a library that knows two publishers. The files are decoded from hex fixtures into
 * a temporary folder, or left out to see how a missing one is handled. Results are read from the
 * publishers in memory, from a database opened anew, and from the message boxes, which a handler
 * collects for as long as the fixture lives. The last test checks the number and scope mappings on
 * their own, without files.
 */
#include "services/ToolsAccess.h"

#include "../toolslib/ToolsTestSupport.h"

#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace ToolsLib;

namespace {

COleDateTime LDay(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}

// Collects message boxes instead of showing them.
class MessageCatcher
{
public:
    // The handler is shared by the whole process, so the one found here is kept and put back by
    // the destructor. The callback holds this object's address, so the object must stay where it
    // is while installed. It answers 1, the value of IDOK.
    MessageCatcher()
    {
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            messages << text;
            return 1;
        });
    }
    ~MessageCatcher() { AfxSetMessageBoxHandler(m_previous); }
    QStringList messages;

private:
    MessageBoxHandler m_previous;
};

// The folder comes first and the catcher last: boxes are caught once the other members exist, and
// the folder outlives the library that uses its files.
class LegacyImport : public ::testing::Test
{
protected:
    ToolsTest::LibraryFolder folder;
    std::shared_ptr<CToolsLibrary> lib = std::make_shared<CToolsLibrary>();
    IToolsLibraryPtr library = lib;
    MessageCatcher catcher;

    void SetUp() override
    {
        lib->SetLogFile(CString(folder.File(QStringLiteral("tl.log"))));
        ASSERT_EQ(lib->OpenPublisherDatabase(folder.PublisherPath()), S_OK);
        bool added = false;
        // Only these two exist. The fixtures also carry data for Zed, who is not added, to show
        // that it does not end up with someone else.
        for (const char16_t* n : {u"Anna", u"Bob"}) {
            lib->AddPublisher(CString(n), CString(), 0, 0, 1, false, true, true, &added);
        }
    }

    // Writes the decoded fixture under the given name and returns its path. A failed write is
    // recorded, but the path is still returned and the test goes on.
    CString Bin(const char* hexName, const char* binName)
    {
        const QString path = folder.File(QString::fromLatin1(binName));
        EXPECT_TRUE(ToolsTest::WriteAll(
            path, ToolsTest::FromHexFixture(ToolsTest::FixturePath(QStringLiteral("tools-legacy/") + QString::fromLatin1(hexName)))));
        return CString(path);
    }
    // Gives a path in the folder at which nothing is created.
    CString Missing(const char* name) const { return CString(folder.File(QString::fromLatin1(name))); }
    // The found flag is dropped and callers use the result without a check, so ask only for the
    // publishers added in SetUp.
    PublisherPtr Find(const char16_t* name)
    {
        PublisherPtr p;
        bool found = false;
        lib->FindPublisher(CString(name), p, &found);
        return p;
    }
    std::vector<DateRange> Away(const char16_t* name) { return Find(name)->GetAvailability()->GetUnavailableDates(); }
};

TEST_F(LegacyImport, TheThreeFilesReachThePublishersAndTheDatabaseIsSaved)
{
    ToolsImportLegacyPublisherFile(library, Bin("BrotherNotes.hex", "BrotherNotes.BIN"),
                                   Bin("BrotherDates301.hex", "BrotherDates.BIN"),
                                   Bin("BrotherDefaults.hex", "BrotherDefaults.BIN"));
    EXPECT_TRUE(catcher.messages.isEmpty()) << catcher.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Find(u"Anna")->GetNotes(), CString(u"Reads well"));
    EXPECT_EQ(Find(u"Bob")->GetNotes(), CString(u"Notes B"));
    // A single day is held as a range whose two ends are equal.
    EXPECT_EQ(Away(u"Anna"), (std::vector<DateRange>{{LDay(2024, 3, 4), LDay(2024, 3, 4)}, {LDay(2024, 3, 11), LDay(2024, 3, 11)}}));
    EXPECT_TRUE(Away(u"Bob").empty()) << "an entry whose present flag is not 1 carries no dates";

    // Keys 3, 14 and 20 map to 0x100, 0x1 and 0; "wt" in lower case is scope 0.
    std::vector<PublisherAssignmentEntry> anna = Find(u"Anna")->AssignmentEntries();
    // Sorted by bit so that the comparison does not depend on the order in which the entries are
    // kept.
    std::sort(anna.begin(), anna.end(), [](const auto& a, const auto& b) { return a.bit < b.bit; });
    // The last number of each entry is the scope: 4 for "WT", 2 for "SM", 1 for "ALL", and 0 for a
    // text that is not recognised.
    const std::vector<PublisherAssignmentEntry> expectedAnna = {
        {0x0, -1, 0, 1}, {0x1, -1, 0, 0}, {0x100, -1, 0, 4}, {0x400, 7, 5, 2}};
    EXPECT_EQ(anna, expectedAnna);
    const std::vector<PublisherAssignmentEntry> expectedBob = {{0x10, -1, 0, 1}};
    EXPECT_EQ(Find(u"Bob")->AssignmentEntries(), expectedBob) << "Zed's pairs are never given to Bob";

    // A second library reads the saved file, which shows that the import wrote to disk and did not
    // only change the objects in memory.
    CToolsLibrary reopened;
    ASSERT_EQ(reopened.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    PublisherPtr saved;
    bool found = false;
    reopened.FindPublisher(CString(u"Anna"), saved, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(saved->GetNotes(), CString(u"Reads well"));
    EXPECT_EQ(saved->AssignmentEntries().size(), 4u);
}

TEST_F(LegacyImport, AnOldDatesFileWithoutTheMarkerIsVersion300)
{
    ToolsImportLegacyPublisherFile(library, Missing("none1"), Bin("BrotherDates300.hex", "BrotherDates.BIN"), Missing("none3"));
    EXPECT_TRUE(catcher.messages.isEmpty()) << "missing files are skipped quietly";
    EXPECT_EQ(Away(u"Bob"), (std::vector<DateRange>{{LDay(2024, 5, 6), LDay(2024, 5, 6)}}));
}

// A damaged file gives one message and does not stop the import: the defaults come after the dates
// and still reach Bob.
TEST_F(LegacyImport, ABrokenFileIsReportedAndTheOthersStillCount)
{
    ToolsImportLegacyPublisherFile(library, Missing("none"), Bin("BrotherDatesTruncated.hex", "BrotherDates.BIN"),
                                   Bin("BrotherDefaults.hex", "BrotherDefaults.BIN"));
    ASSERT_EQ(catcher.messages.size(), 1) << "the archive error of the dates file";
    EXPECT_EQ(Find(u"Bob")->AssignmentEntries().size(), 1u) << "the defaults after it were read";
    EXPECT_TRUE(QFile::exists(folder.PublisherPath().ToQString())) << "the final save ran";
}

TEST_F(LegacyImport, NothingIsReadWhenTheLibraryRefusesToStart)
{
    CToolsLibrary closed; // no database opened: the start call answers false
    // The object lives on the stack, so the shared pointer gets a deleter that does nothing. It is
    // declared after the object and therefore goes away first.
    IToolsLibraryPtr refusing(std::shared_ptr<CToolsLibrary>(&closed, [](CToolsLibrary*) {}));
    ToolsImportLegacyPublisherFile(refusing, Bin("BrotherNotes.hex", "BrotherNotes.BIN"), Missing("b"), Missing("c"));
    ASSERT_EQ(catcher.messages.size(), 1);
    EXPECT_EQ(catcher.messages[0], QStringLiteral("Please see error logs in user application data folder."));
}

// The numbers sit at the edges of each range: 1 to 4 give 0x100, 5 gives 0x20, 13 to 16 give 0x1,
// and 17 and above give 0. Values below 1 and those from 6 to 12 share 0x10. Scope texts must
// match in case, so "wt" gives 0 as the empty text does.
TEST(LegacyImportMapping, AssignmentNumbersAndScopes)
{
    const std::pair<int, int> bits[] = {{-3, 0x10}, {0, 0x10}, {1, 0x100}, {3, 0x100}, {4, 0x100}, {5, 0x20},
                                        {6, 0x10},  {9, 0x10}, {12, 0x10}, {13, 0x1},  {14, 0x1},  {16, 0x1},
                                        {17, 0},    {20, 0}};
    for (const auto& [number, bit] : bits) {
        EXPECT_EQ(LegacyAssignmentBit(number), bit) << number;
    }
    EXPECT_EQ(LegacyScope(CString(u"WT")), 4);
    EXPECT_EQ(LegacyScope(CString(u"SM")), 2);
    EXPECT_EQ(LegacyScope(CString(u"ALL")), 1);
    EXPECT_EQ(LegacyScope(CString(u"wt")), 0);
    EXPECT_EQ(LegacyScope(CString()), 0);
}

} // namespace
