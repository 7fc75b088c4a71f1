// The report styles installed with the program, transformed as the report viewer transforms them:
// each over a small database, read for the names that must and must not be on the page, and for
// the names of the data file's own elements, which a real report never shows.
#include "databases/core/DatabaseReportXml.h"
#include "services/DataFolders.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"
#include "weekend/core/PublicTalksReportXml.h"
#include "weekend/core/TalkReportSettings.h"

#include "services/ServicesTestSupport.h"
#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <tinyxml2.h>

namespace {

// Copies the shipped styles of the kind into the data folder, as the first start installs them.
void InstallShippedStyles(const QString& pattern)
{
    // File names are appended straight to this path, so it has to end with a separator.
    const QString data = GetAppDataFolder().ToQString();
    QDir().mkpath(data);
    const QDir shipped(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data"));
    // A pattern that matches nothing copies nothing and does not fail here; the missing style then
    // shows up in the transform.
    for (const QString& name : shipped.entryList({pattern}, QDir::Files)) {
        // QFile::copy refuses to overwrite, so a copy left in the folder has to go first.
        QFile::remove(data + name);
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), data + name)) << name.toStdString();
    }
}

// The page's text as the reader sees it (markup gone, entities read), with single blanks.
QString Transform(const QString& dataFile, const QString& style)
{
    const QString data = GetAppDataFolder().ToQString();
    ToolsLib::CToolsLibrary library;
    library.SetLogFile(CString(data + QStringLiteral("tools.log")));
    const QString html = data + QStringLiteral("page.html");
    bool ok = false;
    // Expectations and not assertions, because a fatal assertion needs a function that returns
    // void.
    EXPECT_EQ(library.TransformXml(CString(dataFile), CString(data + style + QStringLiteral(".xsl")), CString(html), &ok), S_OK);
    // A failure prints the library's log, which is where the reason for a failed transform is to
    // be sought.
    EXPECT_TRUE(ok) << style.toStdString() << ": " << ServicesTestEnvironment::ReadBytes(data + QStringLiteral("tools.log")).constData();
    QString page = QString::fromUtf8(ServicesTestEnvironment::ReadBytes(html));
    // The head goes first, so that a title there cannot pass for a heading on the page. It may
    // span lines, hence the option that lets the dot match line breaks.
    page.remove(QRegularExpression(QStringLiteral("<head>.*</head>"), QRegularExpression::DotMatchesEverythingOption));
    // Each tag becomes a blank and not nothing, so neighbouring cells stay apart:
    // "<td>Eli</td><td>Sound</td>" reads "Eli Sound". This comes before the entities are decoded,
    // or a "<" in the text would be taken for a tag.
    page.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    page.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    page.replace(QStringLiteral("&#160;"), QStringLiteral(" ")).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // The ampersand is decoded last. Done first, "&amp;lt;" would turn into "&lt;" and then into
    // "<", though the reader sees "&lt;".
    page.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return page.simplified();
}

// The style is a file name without its ending. The texts are matched against the page as Transform
// returns it, so neighbouring cells are written with a single blank between them.
struct StyleCase
{
    const char* style;
    std::vector<const char*> shown;
    std::vector<const char*> notShown;
};

// Saves one small database that all the styles are tried on; Page() then makes the report data for
// a style and transforms it.
class PublisherReportStyles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallShippedStyles(QStringLiteral("PublisherDB*"));
        const QString data = GetAppDataFolder().ToQString();
        m_library.SetLogFile(CString(data + QStringLiteral("tools.log")));
        ASSERT_EQ(m_library.OpenPublisherDatabase(CString(data + QStringLiteral("HLVN_PublisherDatabase.XML"))), S_OK);
        // The five differ in gender, appointment and assignments, so a report on one group has
        // people to show and people to leave out. Appointment 2 is listed under Elders and 1 under
        // Ministerial Servants.
        Add(u"Eli Elder", 0, 2, 0x100 | 0x8);           // Sound, Midweek Chairman
        Add(u"Mark Servant", 0, 1, 0x4000000);          // Watchtower Reader
        Add(u"Paul Publisher", 0, 0, 0x1);              // Attendant
        Add(u"Sara Sister", 1, 0, 0x40000 | 0x80000);   // Student — Bible Reading, Student — Discussion
        Add(u"Nate Nothing", 0, 0, 0);
        // Day 3 is Wednesday and day 0 Sunday. 30 December 1899 is day zero of OLE dates, so the
        // value is a time of day alone. Wednesday is added before Sunday, and the place has a line
        // break that the page text turns into a blank.
        m_library.AddFieldMinistryArrangement(3, 1, CString(u"Wes Wednesday"), CString(u"Hall\nBack room"),
                                              CString(u"https://maps.example/hall"), COleDateTime(1899, 12, 30, 9, 30, 0));
        m_library.AddFieldMinistryArrangement(0, 1, CString(u"Sam Sunday"), CString(u"Park"), CString(u"javascript:alert(1)"),
                                              COleDateTime(1899, 12, 30, 8, 45, 0));
        bool saved = false;
        // The report writer is not handed m_library, so the publishers have to be on disk before a
        // page is made.
        ASSERT_EQ(m_library.SavePublisherDatabase(&saved), S_OK);
        ASSERT_TRUE(saved);
        m_dataFile = data + QStringLiteral("report.xml");
    }
    // Assignments are no argument of AddPublisher, so they are set on the record found afterwards.
    // The assertion leaves this helper alone; SetUp carries on after a failure here.
    void Add(const char16_t* name, int gender, int appointed, unsigned assignments)
    {
        bool added = false;
        m_library.AddPublisher(CString(name), CString(), gender, appointed, 1, false, true, true, &added);
        ASSERT_TRUE(added);
        ToolsLib::PublisherPtr publisher;
        bool found = false;
        m_library.FindPublisher(CString(name), publisher, &found);
        publisher->SetAssignmentMask(assignments);
    }
    QString Page(const char* style)
    {
        // Both the report data and the page are overwritten by each call, so what is on disk
        // belongs to the last style.
        EXPECT_TRUE(WritePublisherDatabaseReportXml(CString(m_dataFile), CString(QString::fromUtf8(style)), CString(u"en"),
                                                    CString(u"ltr")));
        return Transform(m_dataFile, QString::fromUtf8(style));
    }

    ServicesTestEnvironment m_env;
    ToolsLib::CToolsLibrary m_library;
    QString m_dataFile;
};

TEST_F(PublisherReportStyles, EachStyleMakesTheReportItsTitleNames)
{
    // Eli's kinds are expected as Sound (0x100), then Midweek Chairman (0x8), which is not the
    // order of the bits; "Chairman, Sound" guards against the reverse. The arrangements case must
    // stay last, because its page is read again from disk below.
    const std::vector<StyleCase> cases = {
        {"PublisherDB--Appointed Men",
         {"Appointed Men", "Elders (1) Eli Elder", "Ministerial Servants (1) Mark Servant"},
         {"Paul Publisher", "Sara Sister", "Nate Nothing"}},
        {"PublisherDB--Brothers Assignments Report - Standard Assignments",
         {"Brothers Assignments Report - Standard Assignments", "Eli Elder Sound, Midweek Chairman",
          "Mark Servant Watchtower Reader", "Nate Nothing", "Paul Publisher Attendant"},
         {"Sara Sister", "Student"}},
        {"PublisherDB--Publishers Assignments Report",
         {"Publishers Assignments Report", "Eli Elder Sound, Midweek Chairman", "Mark Servant Watchtower Reader",
          "Sara Sister Student \u2014 Bible Reading, Student \u2014 Discussion", "Paul Publisher Attendant"},
         {"Chairman, Sound", "Bible Verses Reader"}},
        {"PublisherDB--Field Ministry Arrangements",
         {"Field Ministry Arrangements", "Sunday 08:45 Park javascript:alert(1) Sam Sunday",
          "Wednesday 09:30 Hall Back room https://maps.example/hall Wes Wednesday"},
         {"Eli Elder", "Monday"}},
    };
    for (const StyleCase& c : cases) {
        // The cases share the same checks, so a failure needs the style's name to be of use.
        SCOPED_TRACE(c.style);
        const QString page = Page(c.style);
        for (const char* text : c.shown)
            EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
        for (const char* text : c.notShown)
            EXPECT_FALSE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
        // "ltr" is a value that Page() passes in. XSLT's built-in rules print the text of elements
        // a style does not handle, so it would appear if the settings were not kept off the page.
        for (const char* element : {"FieldServiceGroupReport", "Settings", "LanguageCode", "Direction", "ltr"})
            EXPECT_FALSE(page.contains(QString::fromLatin1(element))) << element;
    }
    // Only a web address becomes a link on the arrangements page.
    const QByteArray html = ServicesTestEnvironment::ReadBytes(GetAppDataFolder().ToQString() + QStringLiteral("page.html"));
    EXPECT_TRUE(html.contains("href=\"https://maps.example/hall\""));
    EXPECT_FALSE(html.contains("href=\"javascript"));
}

TEST(TalkReportStyles, GroupByCategoryListsTheTalksUnderTheirCategories)
{
    WeekendFiles files;
    // World Today stands before Bible and God in the file, so the page's order by name cannot come
    // from the file's order. Talk 10 has no category at all.
    files.WriteTitles("ENG",
                      "<PublicTalkCategories><PublicTalkCategory id=\"WD\">World Today</PublicTalkCategory>"
                      "<PublicTalkCategory id=\"BG\">Bible and God</PublicTalkCategory></PublicTalkCategories>"
                      "<PublicTalk Number=\"7\" IssueDate=\"2023-05-01\" CategoryId=\"BG\">Mercy</PublicTalk>"
                      "<PublicTalk Number=\"8\" IssueDate=\"2022-11-01\" CategoryId=\"WD\">Hope</PublicTalk>"
                      "<PublicTalk Number=\"9\" IssueDate=\"2022-11-01\" CategoryId=\"BG\">Faith</PublicTalk>"
                      "<PublicTalk Number=\"10\" IssueDate=\"2022-11-01\">Love</PublicTalk>");
    // Talk 9 alone has a count and a note; the talks without such an entry are expected with a
    // count of 0.
    files.WriteInfo("eng", "<PublicTalk Number=\"9\" TimesHeard=\"4\" Note=\"ask first\"/>");
    InstallShippedStyles(QStringLiteral("TalkDB*"));
    TalkReportSettings settings;
    // With this setting talk 7 is expected before talk 9 within their category. By theme or by
    // outline date, 9 would come first.
    settings.m_nSortBy = 0;
    const CString style(u"TalkDB--Public Talk Report-Group by Category");
    tinyxml2::XMLDocument document;
    BuildPublicTalksReport(settings, style, document);
    const QString dataFile = GetAppDataFolder().ToQString() + QStringLiteral("talks.xml");
    // Transform reads a file, so the document built in memory has to be saved first.
    ASSERT_TRUE(SaveXmlDocument(CString(dataFile), document));
    const QString page = Transform(dataFile, style.ToQString());
    // Categories by name, each with the talk list's columns; a talk without one comes last.
    const QString expected = QStringLiteral(
        "Bible and God # Theme Category Outline Count Last given Next Media Excluded from Note "
        "7 Mercy Bible and God 05/23 0 No 9 Faith Bible and God 11/22 4 No ask first "
        "World Today # Theme Category Outline Count Last given Next Media Excluded from Note 8 Hope World Today 11/22 0 No "
        "No category # Theme Category Outline Count Last given Next Media Excluded from Note 10 Love 11/22 0 No");
    // The whole text is matched in one piece, so the order of categories and talks counts, and so
    // does anything stray between them. Empty cells leave no trace: talk 7 reads "05/23 0 No",
    // with nothing for the dates in between.
    EXPECT_TRUE(page.contains(expected)) << page.toStdString();
    for (const char* element : {"PublicTalkDatabaseReport", "PublicTalkList", "SortField", "LanguageCode"})
        EXPECT_FALSE(page.contains(QString::fromLatin1(element))) << element;
}

}  // namespace
