// The tools library's talk operations: the figures it stores are the ones the titles read back,
// a damaged information file is never replaced, and the speaker and history lists.
#include "databases/core/PublicTalkTitles.h"

#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TalkInformation, StoredFiguresReadBack)
{
    WeekendFiles files;
    files.WriteTitles("ENG", "<PublicTalk Number=\"7\" CategoryId=\"BG\">Mercy</PublicTalk>");
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
    const CString info = GetPublicTalksInfoPath();
    ASSERT_EQ(library.UpdateTalkInformation(info, 7, u"eng", true, COleDateTime(2024, 2, 3, 0, 0, 0), u"a \"note\" & more", 5,
                                            NoTalkDate()),
              S_OK);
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
    EXPECT_FALSE(talks[7].HasLastHeard);
    EXPECT_EQ(talks[7].Theme, CString(u"Mercy"));
    EXPECT_TRUE(talks[9].HasLastHeard);
    EXPECT_EQ(talks[9].LastHeard.GetYear(), 2023);
    EXPECT_TRUE(IsNoTalkDate(talks[9].ExcludedFromDate));
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(info.ToQString()).count("<PublicTalk "), 2);

    // A damaged file stays as it was.
    files.Write(QStringLiteral("HLVN_PublicTalks_Info.xml"), "<PublicTalkTitles><eng>");
    EXPECT_LT(library.UpdateTalkInformation(info, 7, u"eng", false, NoTalkDate(), u"", 0, NoTalkDate()), 0);
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(info.ToQString()), QByteArray("<PublicTalkTitles><eng>"));
}

TEST(TalkInformation, SpeakersAndHistoryOfATalk)
{
    WeekendFiles files;
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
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
    ASSERT_EQ(speakers.GetSize(), 2);
    EXPECT_EQ(speakers.GetAt(0), CString(u"Brother A (Home)"));
    EXPECT_EQ(speakers.GetAt(1), CString(u"Brother B (Home)"));

    files.WriteHistory(HistoryWeek("2024-03-03", 7, "<PublicTalkSpeaker>A</PublicTalkSpeaker><PublicTalkCongregation>North</PublicTalkCongregation>")
                       + HistoryWeek("2024-05-05", 7, "<PublicTalkSpeaker>B</PublicTalkSpeaker>") + HistoryWeek("2024-06-02", 8));
    CStringArray lines;
    ASSERT_EQ(library.GetTalkHistory(CString(files.Data()) + u"AssignHistory.XML", 7, lines), S_OK);
    ASSERT_EQ(lines.GetSize(), 2);
    EXPECT_TRUE(lines.GetAt(0).ToQString().endsWith(QStringLiteral(": B"))) << "newest first";
    EXPECT_TRUE(lines.GetAt(1).ToQString().endsWith(QStringLiteral(": A (North)")));
    ASSERT_EQ(library.GetTalkHistory(u"/nonexistent/AssignHistory.XML", 7, lines), S_OK);
    EXPECT_EQ(lines.GetSize(), 0);
}

}  // namespace
