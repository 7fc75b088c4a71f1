// The default report style sheets run through the tools library's transformation on the golden
// week documents: each page must carry the week's content, and libxslt must have nothing to say.
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace DefaultStyleSheetsTest {

// A file that cannot be opened reads as an empty array, the same as an empty file. So a log file
// that does not exist counts as no messages in Transform, and a page that was not written comes
// back as an empty string.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sheets and their CSS copied into a private folder, as the program keeps them in the data folder.
class DefaultStyleSheets : public ::testing::Test
{
protected:
    // Declared before the library pointers, so it is destroyed after them and the folder is still
    // there while the library goes away. GoogleTest makes a new fixture object for each test, so
    // each test starts with an empty folder.
    QTemporaryDir dir;
    // Kept by its concrete type because SetUp calls SetLogFile on it; the interface pointer below
    // refers to the same object and is what ToolsTransformXml takes.
    std::shared_ptr<ToolsLib::CToolsLibrary> tools = std::make_shared<ToolsLib::CToolsLibrary>();
    IToolsLibraryPtr library = tools;

    QString File(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    void SetUp() override
    {
        // The log must be set before the first transformation: Transform reads this same path to
        // learn whether a message was logged.
        tools->SetLogFile(CString(File(QStringLiteral("ToolsLibrary.log"))));
        const QDir styles(QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles"));
        const QStringList files = styles.entryList({QStringLiteral("*.xsl"), QStringLiteral("*.css")}, QDir::Files);
        // With an empty list the loop below would copy nothing and still succeed, and a wrong
        // source folder would show up only later as failing transformations.
        ASSERT_FALSE(files.isEmpty());
        for (const QString& name : files) {
            // QFile::copy does not overwrite and gives false when the target exists, which cannot
            // happen in a fresh folder with distinct names. A fatal failure in SetUp keeps the
            // test body from running.
            ASSERT_TRUE(QFile::copy(styles.filePath(name), File(name))) << name.toStdString();
        }
    }

    static QByteArray Golden(const char* name)
    {
        return ReadBytes(QStringLiteral(HALVORN_FIXTURES_DIR "/week-xml-report/") + QString::fromLatin1(name));
    }

    // The "Meeting" elements of a golden document.
    static QByteArray Weeks(const char* name)
    {
        const QByteArray doc = Golden(name);
        const qsizetype from = doc.indexOf("<Meeting");
        const qsizetype to = doc.lastIndexOf("</Meeting>");
        // The 10 is the length of "</Meeting>", so the last closing tag stays in the result.
        // Because the end is searched from the back, several meetings are taken in one piece. When
        // either tag is not found the result is empty.
        return from >= 0 && to > from ? doc.mid(from, to - from + 10) : QByteArray();
    }

    // Transforms and gives the page; a failure or any logged message fails the test.
    QString Transform(const QByteArray& xml, const char* sheet)
    {
        const QString xmlPath = File(QStringLiteral("report.xml"));
        const QString htmlPath = File(QStringLiteral("report.html"));
        // The tests call Transform several times with the same output path. Without this, a
        // transformation that writes nothing would leave the previous page in place and the caller
        // would check that one.
        QFile::remove(htmlPath);
        QFile out(xmlPath);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a QString. The write is tried only after a successful open, and a
        // short write counts as a failure.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(xml) == xml.size());
        // Closing flushes the buffered bytes; the library opens the document by its path and would
        // otherwise find it incomplete.
        out.close();
        const bool ok = ToolsTransformXml(library, CString(xmlPath), CString(File(QString::fromLatin1(sheet))),
                                          CString(htmlPath));
        // Transform does not clear the log between calls, so a message still standing in it also
        // fails the later calls of the same test. The log text is printed with both checks below
        // because it tells why a sheet failed.
        const QByteArray log = ReadBytes(File(QStringLiteral("ToolsLibrary.log")));
        EXPECT_TRUE(ok) << sheet << ": " << log.constData();
        EXPECT_TRUE(log.trimmed().isEmpty()) << sheet << ": " << log.constData();
        return QString::fromUtf8(ReadBytes(htmlPath));
    }
};

} // namespace DefaultStyleSheetsTest

using DefaultStyleSheetsTest::DefaultStyleSheets;

TEST_F(DefaultStyleSheets, EachSheetShowsTheGoldenWeek)
{
    // Schedules read the sectioned form, the worksheet the plain form.
    const struct {
        const char* sheet;
        const char* golden;
        // Looked for as plain substrings of the raw HTML, not of the visible text. That is why an
        // entry can hold markup, as "Line one<br>Line two" does, or the name of the CSS file the
        // page refers to.
        std::vector<const char*> expected;
    } cases[] = {
        {"Workbook-S-140.xsl", "sectioned-week.xml",
         {"Workbook-S-140.css", "January 6-12", "ISAIAH 58-59", "Thursday 9 January", "TREASURES FROM GOD'S WORD",
          "APPLY YOURSELF TO THE FIELD MINISTRY", "LIVING AS CHRISTIANS", "Treasure theme", "TreasureSpeaker",
          "Spiritual Gems", "GemsLeader", "Bible Reading", "R0", "Video theme", "Teacher", "Initial Call", "S1", "A1",
          "Return Visit", "Talk", "S3", "Local Needs", "L1", "Item two", "L2", "Congregation Bible Study", "Cond",
          "lff 43", "Concluding Comments", "Song 10", "Song 94", "Song 151", "Pray One", "Pray Two", "7:00", "7:06",
          "8:11", "8:44", "(th study 12)"}},
        {"Workbook-S-140-Personal.xsl", "sectioned-week.xml",
         {"Workbook-S-140-Personal.css", "January 6-12", "Treasure theme", "TreasureSpeaker", "S2", "Pray Two", "7:36"}},
        {"Worksheet.xsl", "normal-week.xml",
         {"Worksheet.css", "CHAIRMAN'S WORKSHEET", "January 6-12", "Thursday 9 January", "Chair", "Opening Comments",
          "Line one<br>Line two", "T1 note", "Treasure theme", "TreasureSpeaker", "Bible Reading", "Isa 58", "R0",
          "Video theme", "Initial Call", "S1", "A1", "M2", "S3", "Local Needs", "Householder", "D3", "Item two",
          "Congregation Bible Study", "Read", "Ann 1", "Song 151", "Pray Two", "7:00", "7:05", "8:49"}},
        {"Worksheet.xsl", "circuit-visit-week.xml",
         {"Service talk", "Overseer", "First<br>Second", "8:14", "8:44"}},
        {"Worksheet.xsl", "aux-classes-week.xml",
         {"Aux Class 1", "Aux Class 2", "Main Hall", "B0", "C0", "Teacher2", "Teacher3", "B1", "B2", "C1"}},
    };
    for (const auto& c : cases) {
        const QString page = Transform(Golden(c.golden), c.sheet);
        EXPECT_TRUE(page.contains(QStringLiteral("<html dir=\"ltr\""))) << c.sheet;
        for (const char* text : c.expected) {
            EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << c.sheet << " on " << c.golden << ": " << text;
        }
    }
}

TEST_F(DefaultStyleSheets, LeftOutAndSampleVideoItemsAreNotShown)
{
    // Student item 4 is not held that week; a talk has no assistant.
    const QString worksheet = Transform(Golden("normal-week.xml"), "Worksheet.xsl");
    // A check that something is absent would also pass on an empty page; the checks inside
    // Transform are what make a failed transformation show here.
    EXPECT_FALSE(worksheet.contains(QStringLiteral("Initial Call Video")));
    // The angle brackets tie the search to the whole text of an element, so an "S4" inside a
    // longer text or an attribute does not count.
    EXPECT_FALSE(worksheet.contains(QStringLiteral(">S4<")));
    EXPECT_FALSE(worksheet.contains(QStringLiteral(">A3<")));
    const QString schedule = Transform(Golden("sectioned-week.xml"), "Workbook-S-140.xsl");
    EXPECT_FALSE(schedule.contains(QStringLiteral("Initial Call Video")));
}

TEST_F(DefaultStyleSheets, SettingsLabelsAndDirectionOfTheDocumentAreFollowed)
{
    // The root element is left open here. The weeks are appended to this head and the closing tag
    // comes last, so the same settings and labels serve both the sectioned and the plain form.
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MeetingWorkBook><Settings><LanguageCode>ar</LanguageCode>"
        "<Direction>rtl</Direction><EditorMode>0</EditorMode><ForeignGroupMode>0</ForeignGroupMode>"
        "<Use24HourFormat>1</Use24HourFormat><UseStartTime>1</UseStartTime></Settings>"
        "<Labels><Congregation>Hillside</Congregation><TFGW>KUNUZI</TFGW><TreasuresFromGodsWord>KUNUZI</TreasuresFromGodsWord>"
        "<Chairman>Mwenyekiti:</Chairman></Labels>"
        "<NamesToHighlight><Name>S2</Name></NamesToHighlight>";
    QByteArray sectioned = DefaultStyleSheetsTest::DefaultStyleSheets::Weeks("sectioned-week.xml");
    QByteArray second = sectioned;
    // Only the copy asks for a page break, so with both weeks in the document exactly one "week
    // page-break" is expected below. The changed dates show that the second week was printed and
    // not the first one twice.
    second.replace("PageBreak=\"0\"", "PageBreak=\"1\"").replace("January 6-12", "January 13-19");
    const QByteArray doc = head + sectioned + second + "</MeetingWorkBook>";

    const QString schedule = Transform(doc, "Workbook-S-140.xsl");
    EXPECT_TRUE(schedule.contains(QStringLiteral("<html dir=\"rtl\" lang=\"ar\"")));
    EXPECT_TRUE(schedule.contains(QStringLiteral("KUNUZI")));
    EXPECT_FALSE(schedule.contains(QStringLiteral("TREASURES FROM GOD'S WORD")));
    EXPECT_TRUE(schedule.contains(QStringLiteral("Mwenyekiti:")));
    EXPECT_TRUE(schedule.contains(QStringLiteral("Hillside")));
    // The same golden time that prints as 7:06 without settings: with Use24HourFormat set to 1 the
    // evening hour becomes 7 + 12 = 19 and the minutes stay.
    EXPECT_TRUE(schedule.contains(QStringLiteral("19:06")));
    EXPECT_FALSE(schedule.contains(QStringLiteral(">7:06<")));
    EXPECT_TRUE(schedule.contains(QStringLiteral("January 13-19")));
    EXPECT_EQ(schedule.count(QStringLiteral("week page-break")), 1);
    EXPECT_FALSE(schedule.contains(QStringLiteral("highlight"))) << "only the personal copy marks names";
    EXPECT_TRUE(schedule.contains(QStringLiteral("name duplicate\">Chair<"))) << "the editor's double roles";

    const QString personal = Transform(doc, "Workbook-S-140-Personal.xsl");
    EXPECT_TRUE(personal.contains(QStringLiteral("<html dir=\"rtl\"")));
    EXPECT_EQ(personal.count(QStringLiteral("name highlight\">S2<")), 3) << "the heading and both weeks";
    // S1 has a part in the same weeks but is not listed in NamesToHighlight, so it must stay
    // unmarked.
    EXPECT_FALSE(personal.contains(QStringLiteral("highlight\">S1<")));
    EXPECT_TRUE(personal.contains(QStringLiteral("Personal Copy:")));

    QByteArray plain = DefaultStyleSheetsTest::DefaultStyleSheets::Weeks("normal-week.xml");
    QByteArray plainSecond = plain;
    // The plain form carries the page break as an element where the sectioned form has an
    // attribute. Again only the second week asks for it, which gives the count of one below.
    plainSecond.replace("<InsertPageBreak>0</InsertPageBreak>", "<InsertPageBreak>1</InsertPageBreak>");
    const QString worksheet = Transform(head + plain + plainSecond + "</MeetingWorkBook>", "Worksheet.xsl");
    EXPECT_TRUE(worksheet.contains(QStringLiteral("<html dir=\"rtl\"")));
    EXPECT_TRUE(worksheet.contains(QStringLiteral("KUNUZI")));
    // The 8:49 of the golden worksheet, moved to 8 + 12 = 20 by the 24-hour setting.
    EXPECT_TRUE(worksheet.contains(QStringLiteral("20:49")));
    EXPECT_EQ(worksheet.count(QStringLiteral("week page-break")), 1);
}

TEST_F(DefaultStyleSheets, ANoMeetingWeekGivesItsHeadingOnly)
{
    QByteArray plain = Golden("normal-week.xml");
    // Only the flag and the note change; the programme is still in the document. The missing
    // "Treasure theme" below therefore shows that the sheet itself leaves the programme out.
    plain.replace("<NoMeeting>0</NoMeeting>", "<NoMeeting>1</NoMeeting>")
        .replace("<Note></Note>", "<Note>Circuit assembly</Note>");
    const QString worksheet = Transform(plain, "Worksheet.xsl");
    EXPECT_TRUE(worksheet.contains(QStringLiteral("January 6-12")));
    EXPECT_TRUE(worksheet.contains(QStringLiteral("Circuit assembly")));
    EXPECT_FALSE(worksheet.contains(QStringLiteral("Treasure theme")));

    // The sectioned form leaves the programme out itself.
    const QByteArray sectioned =
        "<MeetingWorkBook><Meeting BookmarkId=\"1\" PageBreak=\"0\" NumberClasses=\"1\" SpecialEvent=\"1\" "
        "CircuitVisit=\"0\"><Date ThisWeek=\"W20250106\" NextWeek=\"W20250113\">January 6-12</Date>"
        "<WeeklyBibleReading>ISAIAH 58-59</WeeklyBibleReading><ReviewQuestion/></Meeting></MeetingWorkBook>";
    const QString schedule = Transform(sectioned, "Workbook-S-140.xsl");
    EXPECT_TRUE(schedule.contains(QStringLiteral("January 6-12")));
    EXPECT_FALSE(schedule.contains(QStringLiteral("Chairman:")));
}

// The tags the editors' keys put into a text print as formatting on every default sheet; any other
// markup, and a tag left open, prints as the text it is.
TEST_F(DefaultStyleSheets, InlineTagsOfATextFormatItAndNothingElseDoes)
{
    const struct
    {
        // The text as an editor's field would hold it, before escaping for XML.
        const char* text;
        // The raw HTML expected on the page. Text that is not taken as formatting appears escaped,
        // so "<b>left open" is looked for as "&lt;b&gt;left open".
        const char* shown;
    } cases[] = {
        {"<i>Use</i> the <b>sample</b>.", "<i>Use</i> the <b>sample</b>."},
        {"<i><b>all</b></i> <u>u</u><em>e</em><strong>s</strong>", "<i><b>all</b></i> <u>u</u><em>e</em><strong>s</strong>"},
        {"one<br/>two", "one<br>two"},
        {"<font color=\"red\">red</font>", "<font color=\"red\">red</font>"},
        {"<font color=\"x\" onclick=\"y\">z</font>", "<font color=\"x\">z</font>"},
        {"<b>left open", "&lt;b&gt;left open"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"<B>upper</B> <img src=x onerror=y>", "&lt;B&gt;upper&lt;/B&gt; &lt;img src=x onerror=y&gt;"},
        {"1 < 2 & 3 > 2", "1 &lt; 2 &amp; 3 &gt; 2"},
    };
    const auto escaped = [](const char* text) {
        // The ampersand must be replaced first. In the other order "<" would become "&lt;" and
        // then "&amp;lt;", and the sheets would get the entity's letters instead of the character.
        // Escaped like this, a tag reaches the sheet as characters of a text and not as an XML
        // element.
        return QByteArray(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
    };
    for (const auto& c : cases) {
        // Names the text in each failure message; the messages below give only the sheet.
        SCOPED_TRACE(c.text);
        const QString shown = QString::fromUtf8(c.shown);
        QByteArray sectioned = Golden("sectioned-week.xml");
        // Puts the text in place of an element text the golden week already has, so it takes the
        // ordinary way through the sheet.
        sectioned.replace(">M1<", ">" + escaped(c.text) + "<");
        for (const char* sheet : {"Workbook-S-140.xsl", "Custom--S-140--Student-Assignments.xsl"})
            EXPECT_TRUE(Transform(sectioned, sheet).contains(shown)) << sheet;
        QByteArray plain = Golden("normal-week.xml");
        // The plain form takes the text in its empty note, which the worksheet prints.
        plain.replace("<Note></Note>", "<Note>" + escaped(c.text) + "</Note>");
        EXPECT_TRUE(Transform(plain, "Worksheet.xsl").contains(shown)) << "Worksheet.xsl";
    }
}
