// The tools library's talk operations: the figures it stores are the ones the titles read back,
// a damaged information file is never replaced, and the speaker and history lists.
#include "databases/core/PublicTalkTitles.h"

#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Stores figures for single talks through the tools library and reads them back through
// PublicTalkTitles, which joins the themes of the titles file with the figures of the information
// file. The refusal tests put a bad file on disk, load it, then try to store into it, and expect
// an error and unchanged bytes. Titles are loaded after the write they are meant to show. The last
// test leaves that file and checks the library's speaker list and the history lines it reads from
// the assignment history.
TEST(TalkInformation, StoredFiguresReadBack)
{
    WeekendFiles files;
    files.WriteTitles("ENG", "<PublicTalk Number=\"7\" CategoryId=\"BG\">Mercy</PublicTalk>");
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
    const CString info = GetPublicTalksInfoPath();
    // The arguments after the language are excluded, excluded from, note, times heard and last
    // heard. The note holds quotes and an ampersand, which must be escaped in an XML attribute and
    // come back unchanged.
    ASSERT_EQ(library.UpdateTalkInformation(info, 7, u"eng", true, COleDateTime(2024, 2, 3, 0, 0, 0), u"a \"note\" & more", 5,
                                            NoTalkDate()),
              S_OK);
    // Talk 9 has no entry in the titles file, yet its figures are stored and read back like those
    // of talk 7.
    ASSERT_EQ(library.UpdateTalkInformation(info, 9, u"eng", false, NoTalkDate(), u"", 1, COleDateTime(2023, 6, 4, 0, 0, 0)),
              S_OK);
    // Storing again changes the one entry.
    ASSERT_EQ(library.UpdateTalkInformation(info, 7, u"eng", true, COleDateTime(2024, 2, 3, 0, 0, 0), u"a \"note\" & more", 6,
                                            NoTalkDate()),
              S_OK);
    PublicTalkTitles talks;
    talks.Load(true, false);
    EXPECT_TRUE(talks[7].Excluded);
    EXPECT_EQ(talks[7].ExcludedFromDate.GetDay(), 3);
    EXPECT_EQ(talks[7].Note, CString(u"a \"note\" & more"));
    EXPECT_EQ(talks[7].TimesHeard, 6);
    // NoTalkDate was stored as the last date, and it has to come back as "never heard" rather than
    // as a day.
    EXPECT_FALSE(talks[7].HasLastHeard);
    EXPECT_EQ(talks[7].Theme, CString(u"Mercy"));
    EXPECT_TRUE(talks[9].HasLastHeard);
    EXPECT_EQ(talks[9].LastHeard.GetYear(), 2023);
    EXPECT_TRUE(IsNoTalkDate(talks[9].ExcludedFromDate));
    // Three stores leave two elements, since the second store of 7 changed the first one. The
    // blank after the name keeps the root element PublicTalkTitles out of the count.
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(info.ToQString()).count("<PublicTalk "), 2);

    // A damaged file stays as it was.
    files.Write(QStringLiteral("HLVN_PublicTalks_Info.xml"), "<PublicTalkTitles><eng>");
    // A failed HRESULT is negative. The file just written ends before its two open elements are
    // closed, so it cannot be parsed.
    EXPECT_LT(library.UpdateTalkInformation(info, 7, u"eng", false, NoTalkDate(), u"", 0, NoTalkDate()), 0);
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(info.ToQString()), QByteArray("<PublicTalkTitles><eng>"));
}

// A value that does not read is not guessed: the talks show the titles file alone with the reason,
// and no store writes over the file.
TEST(TalkInformation, AValueThatDoesNotReadRefusesTheFileAndItIsNeverSavedOver)
{
    struct Case
    {
        // Put unescaped into the element for talk 7. The rows come close to a readable value: a
        // trailing blank, a day that February does not have, digits followed by a letter, and
        // 9999999999, which is beyond the 2147483647 a 32-bit int can hold.
        const char* attributes;
        const char* element;
        const char* value;
    };
    const Case cases[] = {
        {"Excluded=\"yes\"", "PublicTalk", "yes"},
        {"Excluded=\"false \"", "PublicTalk", "false "},
        {"ExcludedFromDate=\"2027-02-30\"", "PublicTalk", "2027-02-30"},
        {"LastHeard=\"12/03/2027\"", "PublicTalk", "12/03/2027"},
        {"TimesHeard=\"3x\"", "PublicTalk", "3x"},
        {"TimesHeard=\"0x10\"", "PublicTalk", "0x10"},
        {"TimesHeard=\"9999999999\"", "PublicTalk", "9999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        WeekendFiles files;
        files.WriteTitles("ENG", "<PublicTalk Number=\"7\" CategoryId=\"BG\">Mercy</PublicTalk>");
        ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
        const CString info = GetPublicTalksInfoPath();
        QByteArray bytes("<?xml version=\"1.0\"?>\n<PublicTalkTitles>\n<eng>\n<PublicTalk Number=\"9\" Excluded=\"true\"/>\n"
                         "<PublicTalk Number=\"7\" ");
        bytes += c.attributes;
        bytes += "/>\n</eng>\n</PublicTalkTitles>\n";
        files.Write(QStringLiteral("HLVN_PublicTalks_Info.xml"), bytes);

        PublicTalkTitles talks;
        talks.Load(true, false);
        const QString reason = talks.InfoError().ToQString();
        EXPECT_TRUE(reason.contains(QStringLiteral("HLVN_PublicTalks_Info.xml"))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("<%1> on line 5").arg(QString::fromUtf8(c.element)))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.value)))) << reason.toStdString();
        EXPECT_FALSE(talks[9].Excluded);  // no half-read file
        // The theme comes from the titles file, so it is still there although the information file
        // was refused as a whole.
        EXPECT_EQ(talks[7].Theme, CString(u"Mercy"));

        // The store would replace the figures of the very talk that holds the bad value, and it is
        // refused all the same.
        EXPECT_LT(library.UpdateTalkInformation(info, 7, u"eng", false, NoTalkDate(), u"", 0, NoTalkDate()), 0);
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(info.ToQString()), bytes);
    }
}

// A file that is not a talk information file, or holds something beside its root that tinyxml2
// would drop, is refused by the reader and the store alike, with the file and what is wrong; a store
// leaves it as it was (it wrote a second root after another one).
TEST(TalkInformation, AFileThatIsNotATalkInformationFileIsRefusedAndLeftAsItWas)
{
    const struct {
        const char* bytes;
        // A fragment that has to appear both in what loading reports and in the library's error
        // text after the store. The second row differs from the wanted root name in letter case
        // alone, so that name is compared exactly.
        const char* named;
        bool readerNames;  // else the file's loader has shown its message
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<TalkInfo><eng><PublicTalk Number=\"7\" Excluded=\"true\"/></eng></TalkInfo>\n",
         "the root element <TalkInfo> on line 2 is not \"PublicTalkTitles\"", true},
        {"<publictalktitles><eng><PublicTalk Number=\"7\" Excluded=\"true\"/></eng></publictalktitles>",
         "the root element <publictalktitles> on line 1", true},
        // No XML document holds a form feed or a vertical tab: that is said before what follows.
        {"<PublicTalkTitles><eng><PublicTalk Number=\"7\" Excluded=\"true\"/></eng><\f/PublicTalkTitles>\ntext",
         "line 1 (in the element PublicTalk) holds the character U+000C", false},
        {"<PublicTalkTitles><eng><PublicTalk Number=\"7\" Excluded=\"true\"/></eng><\v/PublicTalkTitles><x/>text",
         "line 1 (in the element PublicTalk) holds the character U+000B", false},
        {"<PublicTalkTitles><eng><PublicTalk Number=\"7\" Excluded=\"true\"/></eng>< /PublicTalkTitles>\ntext",
         "content outside the root element on line 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        WeekendFiles files;
        files.WriteTitles("ENG", "<PublicTalk Number=\"7\" CategoryId=\"BG\">Mercy</PublicTalk>");
        ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
        const CString info = GetPublicTalksInfoPath();
        files.Write(QStringLiteral("HLVN_PublicTalks_Info.xml"), c.bytes);

        PublicTalkTitles talks;
        talks.Load(true, false);
        EXPECT_FALSE(talks[7].Excluded);
        EXPECT_EQ(talks[7].Theme, CString(u"Mercy"));
        // One message for one load, however the file is wrong.
        ASSERT_EQ(files.messages.size(), 1);
        for (const QString& text : {files.messages.front(), talks.InfoError().ToQString()}) {
            // Where the loader has already shown its message, InfoError may be empty. Where
            // readerNames is true, both texts must name the file and the fault.
            if (text.isEmpty() && !c.readerNames)
                continue;
            EXPECT_TRUE(text.contains(QStringLiteral("HLVN_PublicTalks_Info.xml"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.named))) << text.toStdString();
        }

        EXPECT_LT(library.UpdateTalkInformation(info, 7, u"eng", false, NoTalkDate(), u"", 0, NoTalkDate()), 0);
        // Taken straight after the failed store, before another library call could change it. It
        // must hold the full path, while the texts above need only the file name.
        const QString reason = library.GetLastErrorText().ToQString();
        EXPECT_TRUE(reason.contains(info.ToQString())) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.named))) << reason.toStdString();
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(info.ToQString()), QByteArray(c.bytes));
    }
}

// The forms the program writes and older files hold read as they stand.
TEST(TalkInformation, TheValuesTheFilesHoldStillLoad)
{
    WeekendFiles files;
    files.WriteTitles("ENG", "<PublicTalk Number=\"7\" CategoryId=\"BG\">Mercy</PublicTalk>");
    // Talk 7 has "1" for true and 1900-01-01 as its last date, talk 8 has a capitalised "False",
    // an empty date and a date with a time of day, and talk 9 has nothing but its number.
    files.Write(QStringLiteral("HLVN_PublicTalks_Info.xml"),
                "<PublicTalkTitles><eng>"
                "<PublicTalk Number=\"7\" Excluded=\"1\" ExcludedFromDate=\"2024-02-03\" Note=\"n\" TimesHeard=\"4\" "
                "LastHeard=\"1900-01-01\"/>"
                "<PublicTalk Number=\"8\" Excluded=\"False\" ExcludedFromDate=\"\" LastHeard=\"2023-06-04T00:00:00\"/>"
                "<PublicTalk Number=\"9\"/>"
                "</eng></PublicTalkTitles>");
    PublicTalkTitles talks;
    talks.Load(true, false);
    EXPECT_TRUE(talks.InfoError().IsEmpty()) << talks.InfoError().ToQString().toStdString();
    EXPECT_TRUE(talks[7].Excluded);
    EXPECT_EQ(talks[7].ExcludedFromDate.GetDay(), 3);
    EXPECT_EQ(talks[7].TimesHeard, 4);
    // 1900-01-01 in the file stands for "never heard", so it must not turn up as a real last date.
    EXPECT_FALSE(talks[7].HasLastHeard);
    EXPECT_FALSE(talks[8].Excluded);
    EXPECT_TRUE(talks[8].HasLastHeard);
    EXPECT_EQ(talks[8].LastHeard.GetDay(), 4);
    // A missing date attribute gives a date without valid status, while the missing count reads as
    // 0. Code that uses the date has to check its status first.
    EXPECT_NE(talks[9].ExcludedFromDate.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(talks[9].TimesHeard, 0);
}

TEST(TalkInformation, SpeakersAndHistoryOfATalk)
{
    WeekendFiles files;
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
    // Each AddSpeaker call points this at the speaker it just added, so the AddTalk that follows
    // must come before the next AddSpeaker.
    ToolsLib::SpeakerPtr speaker;
    bool added = false;
    library.AddSpeaker(u"Home", u"Brother A", speaker, &added);
    speaker->AddTalk(7, false);
    library.AddSpeaker(u"Home", u"Brother B", speaker, &added);
    speaker->AddTalk(7, true);  // a favourite
    library.AddSpeaker(u"Home", u"Brother C", speaker, &added);
    speaker->AddTalk(8, false);
    CStringArray speakers;
    ASSERT_EQ(library.GetTalkSpeakers(7, speakers), S_OK);
    // Brothers A and B have talk 7, one of them as a favourite, and both are listed. Brother C has
    // only talk 8 and is left out.
    ASSERT_EQ(speakers.GetSize(), 2);
    EXPECT_EQ(speakers.GetAt(0), CString(u"Brother A (Home)"));
    EXPECT_EQ(speakers.GetAt(1), CString(u"Brother B (Home)"));

    // The weeks are written oldest first, so the order of the lines below shows that the library
    // sorts them. The newest week has talk 8 and must not appear. The second week has no
    // congregation, so its line ends without brackets.
    files.WriteHistory(HistoryWeek("2024-03-03", 7, "<PublicTalkSpeaker>A</PublicTalkSpeaker><PublicTalkCongregation>North</PublicTalkCongregation>")
                       + HistoryWeek("2024-05-05", 7, "<PublicTalkSpeaker>B</PublicTalkSpeaker>") + HistoryWeek("2024-06-02", 8));
    CStringArray lines;
    ASSERT_EQ(library.GetTalkHistory(CString(files.Data()) + u"AssignHistory.XML", 7, lines), S_OK);
    ASSERT_EQ(lines.GetSize(), 2);
    EXPECT_TRUE(lines.GetAt(0).ToQString().endsWith(QStringLiteral(": B"))) << "newest first";
    EXPECT_TRUE(lines.GetAt(1).ToQString().endsWith(QStringLiteral(": A (North)")));
    // The list still holds the two lines from before. A history file that does not exist counts as
    // success, and the list must come back empty.
    ASSERT_EQ(library.GetTalkHistory(u"/nonexistent/AssignHistory.XML", 7, lines), S_OK);
    EXPECT_EQ(lines.GetSize(), 0);

    // A week whose number or date does not read is left out and logged once with its element and value.
    for (const QByteArray& week : {HistoryWeek("2024-02-30", 7), HistoryWeek("", 7).replace("<PublicTalkNumber>7", "<PublicTalkNumber>0x7")}) {
        SCOPED_TRACE(week.toStdString());
        // The unreadable week stands between two good ones, so two lines prove that reading went
        // on after it.
        files.WriteHistory(HistoryWeek("2024-03-03", 7) + week + HistoryWeek("2024-03-17", 7));
        // Read twice, because the entry in the log must not be repeated when the same file is read
        // again.
        for (int read = 0; read < 2; ++read) {
            ASSERT_EQ(library.GetTalkHistory(CString(files.Data()) + u"AssignHistory.XML", 7, lines), S_OK);
            EXPECT_EQ(lines.GetSize(), 2);
        }
        // The rows report different values, so the count of one holds for each of them even though
        // both write to the same log.
        const QString value = week.contains("0x7") ? QStringLiteral("\"0x7\"") : QStringLiteral("\"2024-02-30\"");
        const QString logged = QString::fromUtf8(ServicesTestEnvironment::ReadBytes(library.GetLogFile().ToQString()));
        EXPECT_EQ(logged.count(QStringLiteral("AssignHistory.XML: the value ") + value), 1) << logged.toStdString();
    }
}

}  // namespace
