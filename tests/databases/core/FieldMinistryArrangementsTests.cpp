// The field ministry arrangements in the tools library: read per day, stored whole, and put back
// when storing fails half-way.
#include "databases/core/FieldMinistryArrangements.h"

#include "platform/com/ComError.h"
#include "services/Helpers.h"
#include "toolslib/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace field_ministry_test {

// The location holds a CR LF pair, so every stored meeting also carries a line break through the
// library. The hour must lie between 0 and 23 for a valid time.
FieldMinistryMeeting Meeting(int number, const char16_t* conductor, int hour)
{
    FieldMinistryMeeting meeting;
    meeting.number = number;
    meeting.conductor = conductor;
    meeting.location = u"Hall\r\nRoom 2";
    // 30 December 1899 is day zero of OLE dates, so the value is a pure time of day: 9 o'clock is
    // 0.375.
    meeting.time = COleDateTime(1899, 12, 30, hour, 0, 0);
    return meeting;
}

} // namespace field_ministry_test

using namespace field_ministry_test;

// The index is the day, 0 to 6. Only days 0 and 6 are stored, yet loading gives seven entries, the
// others empty. Meeting numbers 1 and 3 must not be renumbered to 1 and 2.
TEST(FieldMinistryArrangements, StoredArrangementsReadBackPerDayAndSurviveAReopen)
{
    ToolsTest::LibraryFolder folder;
    ASSERT_EQ(folder.Library().OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    FieldMinistryArrangements arrangements;
    arrangements[0] = {Meeting(1, u"Anton", 9), Meeting(3, u"Berta", 14)};
    arrangements[6] = {Meeting(1, u"Carl", 10)};
    arrangements[6][0].locationLink = u"https://maps.example/hall";
    StoreFieldMinistryArrangements(folder.Library(), arrangements);

    // Reading goes through the reopened library, so the values have to come from the stored file
    // and not from objects left in memory.
    ToolsLib::CToolsLibrary& again = folder.Reopen();
    ASSERT_EQ(again.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    FieldMinistryArrangements read;
    LoadFieldMinistryArrangements(again, read);
    ASSERT_EQ(read.size(), 7u);
    ASSERT_EQ(read[0].size(), 2u);
    EXPECT_EQ(read[0][1].number, 3) << "numbers are kept, gaps included";
    EXPECT_EQ(read[0][1].conductor, CString(u"Berta"));
    EXPECT_EQ(read[0][1].time.GetHour(), 14);
    EXPECT_TRUE(read[1].empty());
    EXPECT_EQ(read[6][0].locationLink, CString(u"https://maps.example/hall"));
}

TEST(FieldMinistryArrangements, FailedStorePutsTheOldArrangementsBack)
{
    ToolsTest::LibraryFolder folder;
    ToolsLib::CToolsLibrary& library = folder.Library();
    ASSERT_EQ(library.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    FieldMinistryArrangements old;
    old[2] = {Meeting(1, u"Dora", 9)};
    StoreFieldMinistryArrangements(library, old);

    FieldMinistryArrangements broken;
    broken[1] = {Meeting(1, u"New", 9)};
    // There is no day 9, so storing throws although day 1 is valid. Afterwards day 1 must be empty
    // and day 2 must hold Dora again: the arrangements are replaced as a whole or not at all.
    broken[9] = {Meeting(1, u"No such day", 9)};
    EXPECT_THROW(StoreFieldMinistryArrangements(library, broken), _com_error);
    FieldMinistryArrangements now;
    LoadFieldMinistryArrangements(library, now);
    EXPECT_TRUE(now[1].empty());
    ASSERT_EQ(now[2].size(), 1u);
    EXPECT_EQ(now[2][0].conductor, CString(u"Dora"));

    // A save that fails is undone as well: a folder where the file must go.
    ASSERT_TRUE(QFile::remove(folder.PublisherPath().ToQString()));
    // The file had to be removed first, because mkpath cannot create a folder where a file of that
    // name exists.
    ASSERT_TRUE(QDir().mkpath(folder.PublisherPath().ToQString()));
    FieldMinistryArrangements unsaved;
    // Uses the same day and number as the stored meeting, so an edit that is not undone would show
    // up in Dora's place.
    unsaved[2] = {Meeting(1, u"Unsaved", 11)};
    EXPECT_THROW(StoreFieldMinistryArrangements(library, unsaved), _com_error);
    // Emptied so that the Dora checked below can come only from this load and not from the earlier
    // one.
    now.clear();
    LoadFieldMinistryArrangements(library, now);
    ASSERT_EQ(now[2].size(), 1u);
    EXPECT_EQ(now[2][0].conductor, CString(u"Dora")) << "what the file holds, not the abandoned edit";
}

TEST(FieldMinistryArrangements, LineBreaksAndLinks)
{
    EXPECT_EQ(WithCrLf(u"a\nb\r\nc\n"), CString(u"a\r\nb\r\nc\r\n"));
    // Converting twice must give the same text as converting once; otherwise each save would add
    // another carriage return.
    EXPECT_EQ(WithCrLf(WithCrLf(u"x\ny")), CString(u"x\r\ny"));

    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("map.pdf"));
    const QString script = dir.filePath(QStringLiteral("run.sh"));
    // Creates both as empty files, so that both links name something that exists and the file type
    // is what tells them apart.
    for (const QString& path : {map, script}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        QString link;
        LinkOpening expected;
    };
    // Web and mail links open at once, and an address without a scheme is treated like a web link.
    // A local document needs a confirmation. A local script, a program without an extension and a
    // javascript link are refused.
    const Case cases[] = {
        {QStringLiteral("https://maps.example/x"), LinkOpening::Open},
        {QStringLiteral("maps.example/x"), LinkOpening::Open},
        {QStringLiteral("mailto:a@b.example"), LinkOpening::Open},
        {QUrl::fromLocalFile(map).toString(), LinkOpening::OpenAfterConfirmation},
        {QUrl::fromLocalFile(script).toString(), LinkOpening::Refused},
        {QStringLiteral("file:///bin/sh"), LinkOpening::Refused},
        {QStringLiteral("javascript:alert(1)"), LinkOpening::Refused},
        {QStringLiteral(""), LinkOpening::Refused},
    };
    for (const Case& c : cases) {
        // Adds the link to the failure message, since the expectation alone would not tell which
        // case failed.
        SCOPED_TRACE(c.link.toStdString());
        EXPECT_EQ(ClassifyLinkToOpen(CString(c.link)), c.expected);
    }
}
