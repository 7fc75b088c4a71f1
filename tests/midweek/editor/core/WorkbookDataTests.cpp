// The monthly workbook data without a window: which weeks an answer covers, the data version,
// filling weeks and stopping at a broken one, pruning old weeks, the names and the archive of a
// submission, and unpacking update archives that are good, broken, hostile, too large or hold a
// data file the program cannot read.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/core/WorkbookData.h"
#include "services/ServicesTestSupport.h"
#include "support/ZipTestSupport.h"
#include "tests/midweek/data/WeekXmlTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <zip.h>

#include <memory>
#include <utility>

using test_support::MakeZip;
using week_xml_test::InitialiseTestWeek;

namespace {

// A week that is not in the list, an empty list and an answer that is none of the three choices
// are all refused. For five weeks the valid selections are 0 to 4, so 5 and -1 both fail.
TEST(WorkbookData, TheWeekAnswerGivesItsRange)
{
    struct Case
    {
        int answer, selected, count;
        bool ok;
        int first, last;
    } cases[] = {
        {ID_WORKBOOK_ALL_WEEKS, 3, 5, true, 0, 4},
        {ID_WORKBOOK_ALL_WEEKS, 0, 1, true, 0, 0},
        {ID_WORKBOOK_SELECTED_WEEK, 4, 5, true, 4, 4},
        {ID_WORKBOOK_SELECTED_AND_LATER, 2, 5, true, 2, 4},
        {ID_WORKBOOK_SELECTED_WEEK, 5, 5, false, 0, 0},
        {ID_WORKBOOK_SELECTED_AND_LATER, -1, 5, false, 0, 0},
        {2 /* IDCANCEL */, 0, 5, false, 0, 0},
        {ID_WORKBOOK_ALL_WEEKS, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " " << c.selected << "/" << c.count);
        // No valid range contains -7, so a call that returns true without setting both ends is
        // noticed.
        int first = -7, last = -7;
        EXPECT_EQ(WorkbookWeekRangeOf(c.answer, c.selected, c.count, first, last), c.ok);
        // The two ends are compared only after success; after a refusal the test asks nothing of
        // them.
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

// A missing attribute and one that is not a number both give 1600; a number is returned as it
// stands.
TEST(WorkbookData, VersionDefaultsTo1600)
{
    for (const auto& [xml, version] :
         {std::pair{"<MeetingWorkBook/>", 1600}, std::pair{"<MeetingWorkBook Version=\"abc\"/>", 1600},
          std::pair{"<MeetingWorkBook Version=\"25010000\"/>", 25010000},
          std::pair{"<MeetingWorkBook Version=\"25010001\"/>", 25010001}}) {
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(xml), tinyxml2::XML_SUCCESS);
        EXPECT_EQ(ReadWorkbookDataVersion(*document.FirstChildElement("MeetingWorkBook")), version) << xml;
    }
}

// Five Mondays from 2025-01-06; the data holds a reading of its own for each week it has.
class WorkbookApplyTest : public ::testing::Test
{
protected:
    // Builds a document that has only its root element, and five records with their week dates
    // set. The records own the weeks; the weeks list holds plain pointers to them, so a test can
    // take one out of the list and still look at the record.
    WorkbookApplyTest()
    {
        document.InsertEndChild(document.NewElement("MeetingWorkBook"));
        for (int i = 0; i < 5; ++i) {
            records[i] = std::make_unique<CChristianLifeMinistryEntry>();
            InitialiseTestWeek(*records[i], Monday(i));
            weeks.push_back(records[i].get());
        }
    }
    // Counts from 6 January: Monday(2) is 20 January and Monday(4) is 3 February.
    static COleDateTime Monday(int i) { return COleDateTime(2025, 1, 6, 0, 0, 0) + COleDateTimeSpan(7 * i, 0, 0, 0); }
    static CString Reading(int i) { return CString(QStringLiteral("READING %1").arg(i)); }
    // Writes the week through a temporary entry's own writer, so the data has the program's format
    // and the records under test are not touched.
    void AddDataWeek(int i)
    {
        CChristianLifeMinistryEntry week;
        InitialiseTestWeek(week, Monday(i));
        week.WeeklyBibleReading = Reading(i);
        week.WriteWorkbookXml(document);
    }
    // Gives the record an assignment, so that a test can tell whether reading a week cleared it.
    void Assign(int i) { records[i]->SetChairman(CString(u"Brother Old")); }

    tinyxml2::XMLDocument document;
    std::unique_ptr<CChristianLifeMinistryEntry> records[5];
    std::vector<CChristianLifeMinistryEntry*> weeks;
};

TEST_F(WorkbookApplyTest, AMissingWeekEndsTheRunAndIsLeftEmpty)
{
    // Week 2 is left out although 3 and 4 are there. A reader that skipped the gap would go on to
    // fill them, and the checks at the end would fail.
    for (int i : {0, 1, 3, 4})
        AddDataWeek(i);
    for (int i = 0; i < 5; ++i) {
        // Every record starts with a reading and a chairman, which makes three results
        // distinguishable: read anew, emptied, and left alone.
        records[i]->WeeklyBibleReading = CString(u"old");
        Assign(i);
    }
    const WorkbookApplyResult result = ApplyWorkbookData(document, weeks, 0, 4);
    // Weeks 0 and 1 count as read. The failed index is the position in the list, not a count of
    // failures.
    EXPECT_EQ(result.weeksRead, 2);
    EXPECT_EQ(result.failedIndex, 2);
    EXPECT_TRUE(result.message.ToQString().startsWith(QStringLiteral("No meeting work information found")))
        << result.message.ToQString().toStdString();
    EXPECT_EQ(records[0]->WeeklyBibleReading, Reading(0));
    EXPECT_EQ(records[1]->WeeklyBibleReading, Reading(1));
    EXPECT_TRUE(records[1]->GetChairman().IsEmpty()) << "a read week loses its assignments";
    // The failed week is reset whole, its date kept; the later weeks are untouched.
    EXPECT_TRUE(records[2]->WeeklyBibleReading.IsEmpty());
    EXPECT_TRUE(records[2]->GetChairman().IsEmpty());
    EXPECT_EQ(records[2]->WeekDate, Monday(2));
    EXPECT_EQ(records[3]->WeeklyBibleReading, CString(u"old"));
    EXPECT_EQ(records[4]->GetChairman(), CString(u"Brother Old"));
}

TEST_F(WorkbookApplyTest, OnlyTheRangeIsReadAndEntriesWithoutARecordArePassedOver)
{
    for (int i = 0; i < 5; ++i)
        AddDataWeek(i);
    // Takes the record out of the list while the data still has its week. The range 2 to 4 then
    // reads weeks 2 and 4, so the count is 2, and the gap does not count as a failure.
    weeks[3] = nullptr;
    const WorkbookApplyResult result = ApplyWorkbookData(document, weeks, 2, 4);
    EXPECT_EQ(result.failedIndex, -1);
    EXPECT_EQ(result.weeksRead, 2);
    // The data has this week too, but it lies before the range.
    EXPECT_TRUE(records[1]->WeeklyBibleReading.IsEmpty());
    EXPECT_EQ(records[2]->WeeklyBibleReading, Reading(2));
    EXPECT_TRUE(records[3]->WeeklyBibleReading.IsEmpty());
    EXPECT_EQ(records[4]->WeeklyBibleReading, Reading(4));
}

TEST(WorkbookData, OldWeeksArePrunedAndOtherElementsStay)
{
    tinyxml2::XMLDocument document;
    // The limit is 365 days and not a calendar year: 2024 has a 29 February, so counting back from
    // 20 December 2024 ends on 21 December 2023. W20231220 is one day too old and goes, while
    // W20240601 stays.
    ASSERT_EQ(document.Parse("<MeetingWorkBook Version=\"1\"><W20230101/><Wnotadate/><W20240601/><Other/>"
                             "<W20231220/></MeetingWorkBook>"),
              tinyxml2::XML_SUCCESS);
    // 2024-12-20: the cut-off lies on 2023-12-21.
    RemoveOldWorkbookWeeks(document, COleDateTime(2024, 12, 20, 12, 0, 0));
    // Collected in document order, so the comparison also shows that the remaining elements kept
    // their places. A name that starts with W but holds no date is kept like any other element.
    std::vector<std::string> names;
    for (const tinyxml2::XMLElement* e = document.FirstChildElement("MeetingWorkBook")->FirstChildElement(); e;
         e = e->NextSiblingElement())
        names.emplace_back(e->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Wnotadate", "W20240601", "Other"}));
}

TEST(WorkbookData, SubmissionNamesFollowTheDataFileAndTheWeeks)
{
    const COleDateTime first(2025, 1, 6, 0, 0, 0);
    const COleDateTime last(2025, 2, 24, 0, 0, 0);
    // The extension is dropped before the dates of the first and last week are added, then .ZIP
    // follows.
    EXPECT_EQ(WorkbookSubmissionArchiveName(CString(u"MWBData_DEU.XML"), first, last),
              CString(u"MWBData_DEU_2025-01-06_2025-02-24.ZIP"));
    // The flag decides whether the subject keeps the file's extension. The month and year come
    // from the first week.
    EXPECT_EQ(WorkbookSubmissionSubject(CString(u"MWBData_DEU.XML"), first, true),
              CString(u"[MWB Data] MWBData_DEU.XML : 01-2025"));
    EXPECT_EQ(WorkbookSubmissionSubject(CString(u"MWBData_DEU.XML"), first, false),
              CString(u"[MWB Data] MWBData_DEU : 01-2025"));
    // A quote in a setting stays inside its own argument.
    const QStringList arguments = WorkbookGmailArguments(CString(u"/logs/x.log"), CString(u"A \"B\" <a@b.org>"),
                                                         CString(u"S"), CString(u"Body"), CString(u"/out/a.ZIP"));
    // Each option and each value is an element of its own, so no quoting is needed and the order
    // is part of the check.
    EXPECT_EQ(arguments, (QStringList{"gmail", "--log", "/logs/x.log", "-f", "A \"B\" <a@b.org>", "-s", "S", "-b", "Body",
                                      "-a", "/out/a.ZIP", "-m", "Normal"}));
}

TEST(WorkbookData, TheSubmissionArchiveHoldsTheDataFile)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("MWBData_DEU.XML"));
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(data, "<MeetingWorkBook Version=\"25010000\"/>"));
    const QString archivePath = dir.filePath(QStringLiteral("out.ZIP"));
    CString error;
    ASSERT_TRUE(WriteWorkbookSubmissionArchive(CString(data), CString(archivePath), error)) << error.ToQString().toStdString();
    int code = 0;
    // ZIP_CHECKCONS has libzip test the archive's structure while opening, so a badly written one
    // already fails here.
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
    // The entry has the bare file name, without the folder the data was read from.
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "MWBData_DEU.XML");
    int length = 0;
    EXPECT_EQ(QByteArray(zip_get_archive_comment(archive, &length, 0)), QByteArray("Monthly Workbook Data"));
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    // The document has 37 bytes, so a single read into 100 takes all of it.
    char buffer[100] = {};
    // The number of bytes read is used below to build the comparison, because the buffer itself is
    // longer than the text.
    const zip_int64_t read = zip_fread(entry, buffer, sizeof buffer);
    zip_fclose(entry);
    zip_close(archive);
    EXPECT_EQ(QByteArray(buffer, static_cast<int>(read)), QByteArray("<MeetingWorkBook Version=\"25010000\"/>"));

    // A folder that is not there gives the reason and no file.
    const QString nowhere = dir.filePath(QStringLiteral("missing/out.ZIP"));
    // The missing folder must not be created on the way; the call fails and fills the error text.
    EXPECT_FALSE(WriteWorkbookSubmissionArchive(CString(data), CString(nowhere), error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(QFile::exists(nowhere));
}

// A data file the reader takes, told apart by its text.
QByteArray Book(const char* text)
{
    return QByteArray("<?xml version=\"1.0\"?>\r\n<MeetingWorkBook Version=\"1600\">") + text + "</MeetingWorkBook>\r\n";
}

// Each test gets a temporary folder of its own, which disappears with the fixture. The data folder
// inside starts with an English and a German file, whose old texts show whether an archive
// replaced them.
class WorkbookArchiveTest : public ::testing::Test
{
protected:
    WorkbookArchiveTest()
    {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        ServicesTestEnvironment::WriteBytes(Data("MWBData_ENG.XML"), "old english");
        ServicesTestEnvironment::WriteBytes(Data("MWBData_DEU.XML"), "old german");
    }
    QString Data(const char* name) const { return dir.filePath(QStringLiteral("data/") + QString::fromLatin1(name)); }
    QString DataFolder() const { return dir.filePath(QStringLiteral("data")); }
    // The archive lies beside the data folder, not in it, so it does not disturb the count of
    // files there.
    QString Archive() const { return dir.filePath(QStringLiteral("MWBDataUpdate.zip")); }
    // Used after every refused archive. Both old texts must still be there, and the folder must
    // hold exactly two files. Hidden files are counted as well, so a temporary file left behind
    // would be noticed. The last check looks one level above the data folder, where an entry named
    // ../evil.XML would land.
    void ExpectDataUnchanged() const
    {
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(Data("MWBData_ENG.XML")), QByteArray("old english"));
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(Data("MWBData_DEU.XML")), QByteArray("old german"));
        EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.XML"))));
    }
    QTemporaryDir dir;
};

TEST_F(WorkbookArchiveTest, TheWorkbookDataFilesReplaceTheOldOnes)
{
    // Only the first two entries qualify. The third has another kind of name, and the fourth has a
    // fitting name but lies in a subfolder of the archive.
    MakeZip(Archive(), {{"MWBData_ENG.XML", Book("new english")}, {"mwbdata_fra.xml", Book("new french")},
                        {"ReadMe.txt", "not taken"}, {"Other/MWBData_ITA.XML", "not at the top"}});
    const WorkbookArchiveResult result = ExtractWorkbookDataArchive(Archive(), DataFolder());
    EXPECT_TRUE(result.opened);
    ASSERT_TRUE(result.extracted) << result.error.toStdString();
    // Under the names the program opens, whatever the archive's spelling.
    EXPECT_EQ(result.files, (QStringList{"MWBData_ENG.XML", "MWBData_FRA.XML"}));
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(Data("MWBData_ENG.XML")), Book("new english"));
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(Data("MWBData_FRA.XML")), Book("new french"));
    // Where the file system tells upper from lower case, this shows that the archive's spelling
    // was not used for the file.
    EXPECT_FALSE(QFile::exists(Data("mwbdata_fra.xml")));
    // A file the archive does not mention keeps its content; an update replaces and adds but does
    // not remove.
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(Data("MWBData_DEU.XML")), QByteArray("old german"));
    EXPECT_FALSE(QFile::exists(Data("ReadMe.txt")));
    EXPECT_FALSE(QDir(DataFolder()).exists(QStringLiteral("Other")));
}

// An entry in lower case replaces the file the program reads instead of landing beside it.
TEST_F(WorkbookArchiveTest, AnEntryInOtherCaseUpdatesTheFileTheProgramReads)
{
    MakeZip(Archive(), {{"mwbdata_eng.xml", Book("new english")}, {"MwbData_Deu.Xml", Book("new german")}});
    const WorkbookArchiveResult result = ExtractWorkbookDataArchive(Archive(), DataFolder());
    ASSERT_TRUE(result.extracted) << result.error.toStdString();
    // The result lists the files in the order of the archive, English first, while the folder
    // listing below is sorted by name and has German first.
    EXPECT_EQ(result.files, (QStringList{"MWBData_ENG.XML", "MWBData_DEU.XML"}));
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(Data("MWBData_ENG.XML")), Book("new english"));
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(Data("MWBData_DEU.XML")), Book("new german"));
    // Exactly two files remain: no second spelling beside the old one, and nothing temporary.
    EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"MWBData_DEU.XML", "MWBData_ENG.XML"}));
}

TEST_F(WorkbookArchiveTest, AHostileOrUselessArchiveChangesNothing)
{
    // 20 * 1024 * 1024 gives 20971520 zero bytes for the entry in the row labelled too large.
    QByteArray bomb(20 * 1024 * 1024, '\0');
    // Many rows put a good file before the bad one. The good file must not reach the data folder
    // either, so an archive is taken whole or not at all. Names are compared without regard to
    // case, which makes two spellings of one file a duplicate. In the row cut short, 40 bytes end
    // right after the root's name and a space: 23 for the declaration and its line break, then 17.
    const struct
    {
        const char* label;
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        // A part of the expected message, enough to tell that the archive was refused for the
        // intended reason and not by some earlier check.
        const char* reason;
    } cases[] = {
        {"escaping", {{"MWBData_ENG.XML", Book("new")}, {"../evil.XML", "out"}}, "unsafe name"},
        {"absolute", {{"/tmp/MWBData_ENG.XML", "out"}}, "unsafe name"},
        {"backslashes", {{"..\\MWBData_ENG.XML", "out"}}, "unsafe name"},
        {"no data files", {{"ReadMe.txt", "hello"}}, "no workbook data"},
        {"one file twice", {{"MWBData_ENG.XML", Book("new")}, {"mwbdata_eng.xml", Book("other")}}, "twice"},
        {"too large", {{"MWBData_DEU.XML", Book("new")}, {"MWBData_ENG.XML", bomb}}, ""},
        // A file the reader refuses stops the good one beside it too, with the reader's message.
        {"not well-formed", {{"MWBData_DEU.XML", Book("new")}, {"MWBData_ENG.XML", "<MeetingWorkBook><W20250106>"}},
         "MWBDataUpdate.zip/MWBData_ENG.XML\nError: XML_ERROR_"},
        {"cut short", {{"MWBData_DEU.XML", Book("new")}, {"MWBData_ENG.XML", Book("new").left(40)}}, "MWBData_ENG.XML"},
        {"empty", {{"MWBData_DEU.XML", Book("new")}, {"MWBData_ENG.XML", ""}}, "XML_ERROR_EMPTY_DOCUMENT"},
        {"a character XML cannot hold", {{"MWBData_ENG.XML", Book("new \x01")}}, "U+0001"},
        {"text beside the root", {{"MWBData_ENG.XML", Book("new") + "stray"}}, "MWBData_ENG.XML"},
        {"another document", {{"MWBData_DEU.XML", Book("new")}, {"MWBData_ENG.XML", "<html><body/></html>"}},
         "MeetingWorkBook node missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MakeZip(Archive(), c.entries);
        const WorkbookArchiveResult result = ExtractWorkbookDataArchive(Archive(), DataFolder());
        // These archives are sound as ZIP files, so opened is true and only the extraction is
        // refused. The next test has the other case.
        EXPECT_TRUE(result.opened);
        EXPECT_FALSE(result.extracted);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(result.error.contains(QString::fromLatin1(c.reason))) << result.error.toStdString();
        // The data folder is not rebuilt between rows, so each row also relies on the rows before
        // it having changed nothing.
        ExpectDataUnchanged();
    }
}

TEST_F(WorkbookArchiveTest, BrokenArchivesAreNotOpened)
{
    // MakeZip also returns the bytes it wrote, which are cut for the second case below.
    const QByteArray good = MakeZip(Archive(), {{"MWBData_ENG.XML", Book("new english")}});
    ASSERT_FALSE(good.isEmpty());
    // A web page saved in place of the archive, half an archive, and an empty file. The directory
    // of a ZIP file stands at its end, so the first half alone has none.
    for (const QByteArray& bytes : {QByteArray("<html>404</html>"), good.left(good.size() / 2), QByteArray()}) {
        ServicesTestEnvironment::WriteBytes(Archive(), bytes);
        const WorkbookArchiveResult result = ExtractWorkbookDataArchive(Archive(), DataFolder());
        EXPECT_FALSE(result.opened);
        EXPECT_FALSE(result.extracted);
        EXPECT_FALSE(result.error.isEmpty());
        ExpectDataUnchanged();
    }
    // A path with no file gives the same answer as a file that is no archive.
    const WorkbookArchiveResult missing = ExtractWorkbookDataArchive(dir.filePath(QStringLiteral("none.zip")), DataFolder());
    EXPECT_FALSE(missing.opened);
}

TEST(WorkbookData, AddressesOfTheArchiveAndTheCount)
{
    // The base ends in a slash here, and the result must not have two in a row.
    EXPECT_EQ(WorkbookDataUpdateAddress(CString(u"https://updates.example.org/")),
              CString(u"https://updates.example.org/mwbdata/MWBDataUpdate.zip"));
    // With no server set the address is empty, which later calls take as nothing to do.
    EXPECT_TRUE(WorkbookDataUpdateAddress(CString()).IsEmpty());
    EXPECT_EQ(WorkbookDataUpdateArchivePath(CString(u"/home/u/.local/share/Halvorn/")),
              CString(u"/home/u/.local/share/Halvorn/AutoUpdate/MWBDataUpdate.zip"));
    // The base comes without a closing slash here and with one in the next check; both must give a
    // single slash before tools. The arguments turn into mwblang, guilang and flg in that order,
    // with true written as 1.
    EXPECT_EQ(WorkbookDownloadStatsAddress(CString(u"https://stats.example.org"), 4, 0, true),
              CString(u"https://stats.example.org/tools/update-mwb-log.php?mwblang=4&guilang=0&flg=1&version=25010000"));
    EXPECT_EQ(WorkbookDownloadStatsAddress(CString(u"https://stats.example.org/"), 0, 2, false),
              CString(u"https://stats.example.org/tools/update-mwb-log.php?mwblang=0&guilang=2&flg=0&version=25010000"));
    EXPECT_TRUE(WorkbookDownloadStatsAddress(CString(), 0, 0, false).IsEmpty());
    // An empty address is refused with false.
    EXPECT_FALSE(SendWorkbookDownloadStatsRequest(CString()));
}

// A count server that takes the connection and never answers: the request runs on a thread of its
// own while the caller goes on, and the program's end stops it.
TEST(WorkbookData, TheCountRequestRunsOffTheCallersThread)
{
    QTcpServer stalled;
    // No port is given, so the system picks a free one, and the address below has to ask the
    // server for it.
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    const CString address(QStringLiteral("http://127.0.0.1:%1/tools/update-mwb-log.php?mwblang=0").arg(stalled.serverPort()));
    StartWorkbookDownloadStatsRequest(address, 60);
    // Back here at once, with the request under way: the server gets it and never answers.
    EXPECT_EQ(RunningWorkbookDownloadStatsRequests(), 1);
    // The waiting calls of the Qt sockets work without an event loop, which this test does not
    // run. Each wait ends after at most 10 seconds, so a request that never comes fails the test
    // and does not hang it.
    ASSERT_TRUE(stalled.waitForNewConnection(10000));
    // The socket belongs to the server object and is deleted with it.
    QTcpSocket* socket = stalled.nextPendingConnection();
    ASSERT_NE(socket, nullptr);
    QByteArray request;
    // The request may arrive in several pieces. A blank line ends the headers, so reading goes on
    // until it is there or until a wait brings nothing more.
    while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(10000))
        request += socket->readAll();
    // The path and the query must arrive as they were given; the HTTP version is left open.
    EXPECT_TRUE(request.startsWith("GET /tools/update-mwb-log.php?mwblang=0 HTTP/")) << request.toStdString();
    // The server has the whole request and has not answered, so the request must still count as
    // running.
    EXPECT_EQ(RunningWorkbookDownloadStatsRequests(), 1);
    // No answer will come, so this has to break the request off. Afterwards none may be left
    // running, which also gives the last check its starting point of 0.
    FinishWorkbookDownloadStatsRequests(true);
    EXPECT_EQ(RunningWorkbookDownloadStatsRequests(), 0);

    // No server set: nothing is started.
    StartWorkbookDownloadStatsRequest(CString());
    EXPECT_EQ(RunningWorkbookDownloadStatsRequests(), 0);
}

}  // namespace
