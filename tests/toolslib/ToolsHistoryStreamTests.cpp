// The history index read as a stream must be the index the document reader builds, for every text
// the program or a user may leave in the file; texts the stream does not take go to the document
// reader, whose outcome (an index, a refusal, a damage message) is then the library's.
#include "HistoryIndexCases.h"
#include "ToolsTestSupport.h"

#include <gtest/gtest.h>

using namespace ToolsLib;
using namespace HistoryCases;
using ToolsTest::LibraryFolder;

namespace {

// The stream's outcome, with the document reader standing in where the stream hands the text on.
struct Streamed
{
    CHistoryIndex::StreamResult result;
    QByteArray digest;
    QString dump;
};

Streamed Stream(const QByteArray& text)
{
    CHistoryIndex index;
    CString reason;
    const auto result = index.Stream(text, reason);
    switch (result) {
    case CHistoryIndex::StreamResult::Read: {
        const QString dump = Dump(index);
        return {result, Sha1(dump), dump};
    }
    case CHistoryIndex::StreamResult::NotAHistory:
        return {result, Sha1(QStringLiteral("refused ") + reason.ToQString()), {}};
    case CHistoryIndex::StreamResult::NeedsDocument:
        EXPECT_EQ(index.WeekCount(), 0u) << "a text handed on leaves nothing of a partial read";
        EXPECT_EQ(index.LineCount(), 0u);
        return {result, DocumentDigest(text), {}};
    }
    return {result, {}, {}};
}

CHistoryIndex::StreamResult Expected(Path path)
{
    switch (path) {
    case Path::Stream: return CHistoryIndex::StreamResult::Read;
    case Path::NotAHistory: return CHistoryIndex::StreamResult::NotAHistory;
    case Path::Document: break;
    }
    return CHistoryIndex::StreamResult::NeedsDocument;
}

QString DocumentDump(const QByteArray& text)
{
    tinyxml2::XMLDocument doc;
    doc.Parse(text.constData(), static_cast<size_t>(text.size()));
    CHistoryIndex index;
    CString reason;
    return doc.RootElement() && index.Build(doc, reason) ? Dump(index) : QString();
}

} // namespace

TEST(ToolsHistoryStream, EachTextIsReadAsTheEarlierDocumentReaderReadIt)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Streamed streamed = Stream(c.text);
        EXPECT_EQ(streamed.result, Expected(c.path));
        EXPECT_EQ(streamed.digest, QByteArray(c.digest));
        EXPECT_EQ(DocumentDigest(c.text), QByteArray(c.digest)) << "the document reader itself is unchanged";
        if (streamed.result == CHistoryIndex::StreamResult::Read && streamed.digest != c.digest) {
            EXPECT_EQ(streamed.dump.toStdString(), DocumentDump(c.text).toStdString());
        }
    }
}

TEST(ToolsHistoryStream, GeneratedHistoriesAndTheFixturesAreStreamedAlike)
{
    // Each generated history is held against the document reader (the cases above pin that reader
    // itself).
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const QByteArray text = Generated(seed, 30);
        const Streamed streamed = Stream(text);
        ASSERT_EQ(streamed.result, CHistoryIndex::StreamResult::Read);
        const QByteArray expected = DocumentDigest(text);
        EXPECT_EQ(streamed.digest, expected);
        if (streamed.digest != expected) {
            EXPECT_EQ(streamed.dump.toStdString(), DocumentDump(text).toStdString());
        }
    }
    const struct { const char* file; const char* digest; CHistoryIndex::StreamResult result; } fixtures[] = {
        {"tools-history/AssignHistory.XML", "93df59c799a21a5e", CHistoryIndex::StreamResult::Read},
        {"history-defaults/AssignHistory.XML", "d591020128a40fff", CHistoryIndex::StreamResult::Read},
        {"history-defaults/ForeignAssignHistory.XML", "dedc857428407019", CHistoryIndex::StreamResult::NotAHistory},
    };
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.file);
        const Streamed streamed = Stream(ToolsTest::ReadAll(ToolsTest::FixturePath(QString::fromLatin1(f.file))));
        EXPECT_EQ(streamed.result, f.result);
        EXPECT_EQ(streamed.digest, QByteArray(f.digest));
    }
}

// Through the library: a text the stream hands on is still read, and damage still names the file,
// what is wrong and the line.
TEST(ToolsHistoryStream, TheLibraryReadsHandedOnTextsAndNamesTheDamage)
{
    LibraryFolder folder;
    const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
    ASSERT_TRUE(ToolsTest::WriteAll(path, "<AssignmentHistory><W20240304 MidweekMeeting=\"true\"><?note?><Chairman>"
                                          "&#x41;nna</Chairman></W20240304></AssignmentHistory>"));
    std::vector<WeekHistoryItemPtr> weeks;
    // tinyxml2 takes no processing instruction inside an element: the library reports the damage.
    EXPECT_TRUE(FAILED(folder.Library().GetWeekHistory(COleDateTime(2024, 3, 4, 0, 0, 0).m_dt, CString(path), weeks)));
    EXPECT_TRUE(folder.Log().contains("damaged XML, the declaration at the top of the file is badly formed (line 1)"))
        << folder.Log().constData();

    const QString other = folder.File(QStringLiteral("ForeignAssignHistory.XML"));
    ASSERT_TRUE(ToolsTest::WriteAll(other, "<AssignmentHistory><W20240304 MidweekMeeting=\"true\"><Chairman>"
                                           "&#x41;nna</Chairman></W20240304></AssignmentHistory>"));
    ASSERT_EQ(folder.Library().GetWeekHistory(COleDateTime(2024, 3, 6, 0, 0, 0).m_dt, CString(other), weeks), S_OK);
    ASSERT_EQ(weeks.size(), 1u);
    EXPECT_EQ(weeks[0]->GetName(WeekHistoryItem::Chairman).ToQString(), QStringLiteral("Anna"));

    QByteArray manyAttributes("<AssignmentHistory>\n<W20240304");
    for (int i = 0; i <= 512; ++i) {
        manyAttributes += " a" + QByteArray::number(i) + "=\"1\"";
    }
    manyAttributes += "/></AssignmentHistory>";
    const struct { QByteArray text; const char* message; } damaged[] = {
        {"", "damaged XML, the file is empty"},
        {"<AssignmentHistory>\n<W20240304>\n<Chairman>Anna</PrayerOpen>",
         "damaged XML, an element is not closed, or is closed by another element's end tag (line 3)"},
        {"<PublisherDatabase/>", "not an assignment history (the root element is not \"AssignmentHistory\")"},
        {manyAttributes, "an element on line 2 has more than 512 attributes"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.message);
        ASSERT_TRUE(ToolsTest::WriteAll(path, d.text));
        // Another size or time each round, so the library reads the file anew.
        QFile(path).setFileTime(QDateTime::currentDateTime().addSecs(10 + d.text.size()), QFileDevice::FileModificationTime);
        EXPECT_TRUE(FAILED(folder.Library().GetWeekHistory(COleDateTime(2024, 3, 4, 0, 0, 0).m_dt, CString(path), weeks)));
        EXPECT_TRUE(weeks.empty());
        EXPECT_TRUE(folder.Log().contains(QByteArray(d.message))) << folder.Log().constData();
    }
}
