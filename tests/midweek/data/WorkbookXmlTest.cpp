/*
 * Runs the workbook reader and writer of a week record against golden files and small XML
 * documents built as strings. The fixture holds one initialised week and one document: a test
 * parses text into the document, calls ReadWorkbookXml or WriteWorkbookXml, and then looks at the
 * record's fields, the document or the error message. FillNormalWeek supplies the values that the
 * golden comparisons and round trips expect, while MinimalDocument and Slots build input whose
 * version, attributes and elements a test can vary. The week and the document are kept between
 * steps of a test, so a second read starts from what the first one left.
 */
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/ServicesTestSupport.h"
#include "services/XmlFile.h"
#include "tests/midweek/data/WeekXmlTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QString>

#include <string>

using namespace week_xml_test;

namespace {

// This date gives the element name W20250106, which MinimalDocument and several literals below
// spell out. Changing it means changing them too, or the reader finds no week.
const COleDateTime kWeek(2025, 1, 6, 0, 0, 0);

// The week that the golden file describes.
void FillNormalWeek(CChristianLifeMinistryEntry& week)
{
    // Runs first so that the assignments below land on an initialised record and replace its
    // starting values.
    InitialiseTestWeek(week, kWeek);
    week.PublicTalkInfo.WatchtowerStudyTheme = CString(u"Keep Your Joy Alive");
    // Songs are held one below the number in the file: SongOpen 1 is read as 0, so 9 here is song
    // 10, 93 is song 94 and 150 is song 151.
    week.Songs.SetAt(0, 9);
    week.Songs.SetAt(1, 93);
    week.Songs.SetAt(2, 150);
    week.CustomSongMiddle = false;
    week.CustomSongMiddleText.Empty();
    week.CustomSongEnd = true;
    week.CustomSongEndText = CString(u"Special song");
    week.FirstWeekOfMonth = true;
    week.WeeklyBibleReading = CString(u"ISAIAH 58-59");
    week.CongregationBibleStudySourceMaterial = CString(u"lff lesson 43");
    week.Themes.SetAt(0, CString(u"“Call Out at the Top of Your Voice”"));
    week.Methods.SetAt(0, CString(u"Talk"));
    week.TeachingIncluded = true;
    week.DiscussionVideoTheme = CString(u"Video theme");
    week.SourceMaterial = CString(u"lmd lesson 1");
    week.Time = CString(u"5");
    week.Teaching2Included = false;
    week.Teaching2DiscussionVideoTheme = CString(u"not written");
    const char16_t* materials[] = {u"Isa 58:1-14", u"lmd lesson 7 point 3", u"th study 12", u"lmd lesson 2 point 5",
                                   u"Ünïcode & more"};
    const int schemes[] = {0, 1, 0, 1, 0};
    // With scheme 0 the value is the plain study point. With scheme 1 it packs two numbers, the
    // point in the high byte and the lesson in the low byte: 3 * 256 + 7 = 775 for lesson 7 point
    // 3, and 5 * 256 + 2 = 1282 for lesson 2 point 5.
    const WORD lessons[] = {10, 775, 12, 1282, 9};
    const char16_t* times[] = {u"4", u"3", u"4", u"5", u"6"};
    // Slot 0 is the Bible reading and slots 1 to 4 are the student talks. Their minutes sit at
    // Times 8 to 12, apart from the living items, which use Times from index 3.
    for (int k = 0; k < 5; ++k)
    {
        week.StudentMaterials.SetAt(k, CString(materials[k]));
        week.StudyPointSchemes[k] = schemes[k];
        week.Lessons.SetAt(k, lessons[k]);
        week.Times.SetAt(8 + k, CString(times[k]));
    }
    // This array has no entry for the Bible reading, so index k belongs to student slot k + 1.
    // Index 3 being false therefore leaves out slot 4, the one with lesson 9 and 6 minutes.
    week.StudentItemIncluded[0] = week.StudentItemIncluded[1] = week.StudentItemIncluded[2] = true;
    week.StudentItemIncluded[3] = false;
    const char16_t* types[] = {u"Initial Call", u"Return Visit", u"Talk", u"Bible Study"};
    const WORD kinds[] = {1, 1, 2, 1};
    // Types are indexed by slot, from 1, but kinds start at 0 for the same talk. That is why the
    // two calls in the loop use different indexes.
    for (int k = 1; k <= 4; ++k)
    {
        week.StudentTalkTypes.SetAt(k, CString(types[k - 1]));
        week.StudentTalkKinds.SetAt(k - 1, kinds[k - 1]);
    }
    week.Themes.SetAt(2, CString(u"Prepare presentations"));
    // Holds the number of living items less one: 1 means the two items filled in below, at indexes
    // 3 and 4.
    week.LivingItemCountIndex = 1;
    week.Themes.SetAt(3, CString(u"Local Needs"));
    week.Methods.SetAt(3, CString(u"Talk"));
    week.Times.SetAt(3, CString(u"15"));
    week.Themes.SetAt(4, CString(u"Item two"));
    week.Methods.SetAt(4, CString(u"Discussion"));
    week.Times.SetAt(4, CString(u"10"));
}

class WorkbookXmlTest : public ::testing::Test
{
protected:
    // Each test begins with an initialised week, so one that only reads need not prepare the
    // record itself.
    WorkbookXmlTest() { InitialiseTestWeek(week, kWeek); }

    // Loads the text into the shared document and drops what was there, so element pointers taken
    // before the call must not be used after it. The assertion only leaves this helper: after a
    // parse failure the calling test is marked failed but goes on running.
    void Parse(const std::string& xml)
    {
        ASSERT_EQ(document.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS);
    }

    // Reads and returns the message of the error it must raise.
    CString ReadError()
    {
        // Only the reader's own exception type is caught, so another type ends the test as a
        // failure. A read that succeeds is also a failure here, and the empty string returned then
        // cannot match an expected message. The record may hold part of the week after a refused
        // read.
        try
        {
            week.ReadWorkbookXml(document);
        }
        catch (const CChristianLifeMinistryEntryException& error)
        {
            return error.m_strMessage;
        }
        ADD_FAILURE() << "no error";
        return CString();
    }

    // Builds the expected text from the same message resource, with the date first and the code
    // second. Tests can then compare whole messages while naming only the code.
    CString Message932(const char* code) const
    {
        CString message;
        message.Format(932, kWeek.Format(VAR_DATEVALUEONLY), CString(code));
        return message;
    }

    // A minimal week of the given version; extra is placed inside the week element.
    static std::string MinimalDocument(const char* versionAttribute, const std::string& studentMaterial,
                                       const std::string& extra = std::string(), bool fourthType = true)
    {
        // The first argument is the complete attribute text, so an empty string gives a root
        // without a version. The week has one living item and three or four talk types. Single
        // quotes in the XML keep the C++ literals free of escapes, and BrokenWeeksRaiseTheirCodes
        // searches for these exact pieces, so a change of wording here must be repeated there.
        return std::string("<MeetingWorkBook ") + versionAttribute +
               "><W20250106><SongOpen>1</SongOpen><SongMiddle>2</SongMiddle><SongEnd>3</SongEnd>"
               "<FirstWeekOfMonth>true</FirstWeekOfMonth><WeeklyBibleReading>R</WeeklyBibleReading>"
               "<CongregationBibleStudySourceMaterial>C</CongregationBibleStudySourceMaterial>"
               "<TreasuresFromGodsWord><Theme>T</Theme><Method>M</Method></TreasuresFromGodsWord>"
               "<StudentSourceMaterial>" +
               studentMaterial +
               "</StudentSourceMaterial><StudentAssignTypes><StudentTalk1Type>Initial Call</StudentTalk1Type>"
               "<StudentTalk2Type IsTalk='true'>Talk</StudentTalk2Type>"
               "<StudentTalk3Type IsTalk='1'>Initial Call Video</StudentTalk3Type>" +
               (fourthType ? "<StudentTalk4Type IsTalk='1'>Talk</StudentTalk4Type>" : "") +
               "</StudentAssignTypes><Presentations>P</Presentations>" + extra +
               "<LivingAsChristians ItemCount='1'><Item><Theme>L</Theme><Method>LM</Method><Time>15</Time></Item>"
               "</LivingAsChristians></W20250106></MeetingWorkBook>";
    }

    // The slots differ on purpose: talk 1 has minutes but no study point, talk 2 takes its
    // attributes from the caller, talk 3 has a brochure lesson and minutes that are not a number,
    // and talk 4 has no attributes at all.
    static std::string Slots(const std::string& talk2Attributes = "Included='1'")
    {
        return "<BibleReadingMaterial StudyPoint='5'>B</BibleReadingMaterial>"
               "<StudentTalk1Material Included='1' Time='2'>S1</StudentTalk1Material>"
               "<StudentTalk2Material " +
               talk2Attributes +
               ">S2</StudentTalk2Material>"
               "<StudentTalk3Material Included='1' Brochure='LovePeople' StudyPoint='3' Lesson='7' Time='x'>S3"
               "</StudentTalk3Material>"
               "<StudentTalk4Material>S4</StudentTalk4Material>";
    }

    // Declared before the week and the document, so it is set up before them and torn down after
    // them.
    ServicesTestEnvironment env;
    CChristianLifeMinistryEntry week;
    tinyxml2::XMLDocument document;
};

}  // namespace

TEST_F(WorkbookXmlTest, WriterProducesTheGoldenWeek)
{
    FillNormalWeek(week);
    // The writer gets a root without weeks and has to add the week element itself. The declaration
    // in this text does not affect the result, because Normalized drops it from both sides.
    Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><MeetingWorkBook Version=\"25010000\"/>");
    {
        // Sets the texts written for true and false. The setting lasts until the end of this
        // block, so it covers the write and is gone before the comparison.
        CScopedXmlBoolSerialization digits("1", "0");
        week.WriteWorkbookXml(document);
    }
    EXPECT_EQ(Normalized(document), Normalized(ReadFixture("week-xml-workbook/normal-week.xml")));
}

TEST_F(WorkbookXmlTest, ReaderFillsTheWeekFromTheGoldenFile)
{
    Parse(ReadFixture("week-xml-workbook/normal-week.xml"));
    // Both flags start opposite to the values expected after the read, so the checks below pass
    // only if the reader really sets them.
    week.CustomSongEnd = false;
    week.CustomSongMiddle = true;
    week.ReadWorkbookXml(document);

    // The same values that the writer test compares with the golden file serve here as the
    // expected result, which ties both directions to one record.
    CChristianLifeMinistryEntry expected;
    FillNormalWeek(expected);
    EXPECT_EQ(week.PublicTalkInfo.WatchtowerStudyTheme, expected.PublicTalkInfo.WatchtowerStudyTheme);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(week.Songs.GetAt(i), expected.Songs.GetAt(i));
    // The flags come back as written.
    EXPECT_TRUE(week.CustomSongEnd);
    EXPECT_FALSE(week.CustomSongMiddle);
    EXPECT_EQ(week.CustomSongEndText, CString(u"Special song"));
    EXPECT_TRUE(week.FirstWeekOfMonth);
    EXPECT_EQ(week.WeeklyBibleReading, expected.WeeklyBibleReading);
    EXPECT_EQ(week.CongregationBibleStudySourceMaterial, expected.CongregationBibleStudySourceMaterial);
    EXPECT_TRUE(week.TeachingIncluded);
    EXPECT_EQ(week.DiscussionVideoTheme, CString(u"Video theme"));
    EXPECT_EQ(week.SourceMaterial, CString(u"lmd lesson 1"));
    EXPECT_EQ(week.Time, CString(u"5"));
    EXPECT_FALSE(week.Teaching2Included);
    EXPECT_EQ(week.Teaching2Time, CString(u"10"));
    // The last entry is 1, not the 9 set by FillNormalWeek, because slot 4 is not included: the
    // reader gives such a slot lesson 1. Its minutes likewise come back as 4 instead of 6, while
    // its material text is still read.
    const WORD lessons[] = {10, 775, 12, 1282, 1};
    const int schemes[] = {0, 1, 0, 1};
    const char16_t* times[] = {u"4", u"3", u"4", u"5", u"4"};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(week.StudentMaterials.GetAt(k), expected.StudentMaterials.GetAt(k)) << k;
        EXPECT_EQ(week.Lessons.GetAt(k), lessons[k]) << k;
        EXPECT_EQ(week.Times.GetAt(8 + k), CString(times[k])) << k;
        // The reader copies the slot's lesson value into all three study point lists, packed
        // values such as 775 included.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(week.StudyPoints[c].GetAt(k), lessons[k]) << k;
        // The expected schemes stop at slot 3, so this condition also keeps the index inside that
        // array.
        if (k < 4)
        {
            EXPECT_EQ(week.StudyPointSchemes[k], schemes[k]) << k;
        }
    }
    EXPECT_TRUE(week.StudentItemIncluded[2]);
    EXPECT_FALSE(week.StudentItemIncluded[3]);
    for (int k = 1; k <= 4; ++k)
    {
        EXPECT_EQ(week.StudentTalkTypes.GetAt(k), expected.StudentTalkTypes.GetAt(k));
        EXPECT_EQ(week.StudentTalkKinds.GetAt(k - 1), expected.StudentTalkKinds.GetAt(k - 1));
    }
    EXPECT_EQ(week.Themes.GetAt(2), CString(u"Prepare presentations"));
    EXPECT_EQ(week.LivingItemCountIndex, 1);
    // Index 2 is checked separately above because the Presentations text fills a theme only, with
    // no method to compare.
    for (int i : {0, 3, 4})
    {
        EXPECT_EQ(week.Themes.GetAt(i), expected.Themes.GetAt(i)) << i;
        EXPECT_EQ(week.Methods.GetAt(i), expected.Methods.GetAt(i)) << i;
    }
    EXPECT_EQ(week.Times.GetAt(3), CString(u"15"));
    EXPECT_EQ(week.Times.GetAt(4), CString(u"10"));
}

TEST_F(WorkbookXmlTest, RewritingAWeekKeepsItsPlaceAndANewWeekGoesLast)
{
    FillNormalWeek(week);
    // The week to be rewritten stands between two others and has a child that the writer does not
    // produce. This shows both that the position is kept and that the old content is removed.
    Parse("<MeetingWorkBook><W20241230/><W20250106><Old/></W20250106><W20250113/></MeetingWorkBook>");
    CScopedXmlBoolSerialization digits("1", "0");
    week.WriteWorkbookXml(document);
    const tinyxml2::XMLElement* root = document.RootElement();
    EXPECT_STREQ(root->FirstChildElement()->NextSiblingElement()->Name(), "W20250106");
    EXPECT_EQ(root->FirstChildElement("W20250106")->FirstChildElement("Old"), nullptr);
    EXPECT_STREQ(root->LastChildElement()->Name(), "W20250113");

    CChristianLifeMinistryEntry later;
    FillNormalWeek(later);
    // No element for 20 January exists in the document, so the same call now has to append one
    // instead of replacing one.
    later.WeekDate = COleDateTime(2025, 1, 20, 0, 0, 0);
    later.Songs.SetAt(0, 65535);  // no song
    // One less than the count again, so the file must say ItemCount 3. The loop below fills
    // indexes 3 to 5 with themes 1 to 3 and with 4, 5 and 6 minutes.
    later.LivingItemCountIndex = 2;
    for (int i = 3; i <= 5; ++i)
    {
        later.Themes.SetAt(i, CString(u"Living theme ") + CString(QString::number(i - 2)));
        later.Times.SetAt(i, CString(QString::number(i + 1)));
    }
    later.Teaching2Included = true;
    // Minutes that are not a number are written as 0, which the last check of this test looks for.
    later.Teaching2Time = CString(u"abc");
    later.WriteWorkbookXml(document);
    // This pointer is used again at the end. It stays valid because the later steps delete or
    // change only elements inside the week, not the week itself.
    const tinyxml2::XMLElement* added = root->LastChildElement();
    ASSERT_STREQ(added->Name(), "W20250120");
    EXPECT_STREQ(added->FirstChildElement("SongOpen")->GetText(), "0");
    const tinyxml2::XMLElement* living = added->FirstChildElement("LivingAsChristians");
    EXPECT_EQ(living->IntAttribute("ItemCount"), 3);
    int items = 0;
    for (const tinyxml2::XMLElement* item = living->FirstChildElement("Item"); item; item = item->NextSiblingElement("Item"))
        ++items;
    EXPECT_EQ(items, 3);
    // Read back, all three living items and the missing song come back.
    CChristianLifeMinistryEntry back;
    // Starts from different values, song 9 and two living items, so the matches below must come
    // from the read. The date set next decides which week element is looked up.
    FillNormalWeek(back);
    back.WeekDate = later.WeekDate;
    back.ReadWorkbookXml(document);
    EXPECT_EQ(back.Songs.GetAt(0), 65535);
    EXPECT_EQ(back.LivingItemCountIndex, 2);
    for (int i = 3; i <= 5; ++i)
    {
        EXPECT_EQ(back.Themes.GetAt(i), later.Themes.GetAt(i)) << i;
        EXPECT_EQ(back.Times.GetAt(i), later.Times.GetAt(i)) << i;
    }
    // Files written before held only the first item for three, and no song as 65536: they still read.
    tinyxml2::XMLElement* editable = document.RootElement()->LastChildElement()->FirstChildElement("LivingAsChristians");
    // Two of the three items go while ItemCount still says 3. A count of 3 with a single item is
    // accepted, whereas BrokenWeeksRaiseTheirCodes shows that a count of 2 with a single item is
    // refused.
    editable->DeleteChild(editable->LastChildElement("Item"));
    editable->DeleteChild(editable->LastChildElement("Item"));
    document.RootElement()->LastChildElement()->FirstChildElement("SongOpen")->SetText(65536);
    CChristianLifeMinistryEntry older;
    FillNormalWeek(older);
    older.WeekDate = later.WeekDate;
    older.ReadWorkbookXml(document);
    EXPECT_EQ(older.Songs.GetAt(0), 65535);
    EXPECT_EQ(older.LivingItemCountIndex, 2);
    EXPECT_EQ(older.Themes.GetAt(3), later.Themes.GetAt(3));
    // FillNormalWeek had put "Item two" here, so an empty theme shows that the read clears old
    // items and does not merely skip the absent ones.
    EXPECT_TRUE(older.Themes.GetAt(4).IsEmpty()) << "an item the file lacks stays as a new week has it";
    // The default of -1 tells a missing attribute apart from a written 0.
    EXPECT_EQ(added->FirstChildElement("StudentSourceMaterial")->FirstChildElement("Teaching2")->IntAttribute("Time", -1),
              0);
}

TEST_F(WorkbookXmlTest, VersionGatesAndRunningSlotValues)
{
    // Version 1600 (no attribute): no teaching, no fourth type, no presentations.
    Parse(MinimalDocument("", Slots("Included='0' StudyPoint='9'"), "", false));
    week.StudentTalkTypes.SetAt(4, CString(u"kept"));
    week.ReadWorkbookXml(document);
    EXPECT_FALSE(week.TeachingIncluded);
    EXPECT_EQ(week.Time, CString(u"10"));
    // The document has no fourth talk type, and this version does not require one; the kind is 1
    // all the same.
    EXPECT_EQ(week.StudentTalkKinds.GetAt(3), 1);
    EXPECT_EQ(week.Songs.GetAt(0), 0);
    // Running study point 5 from the Bible reading; "Time" 2, then missing (4), then not a number (kept 4).
    EXPECT_EQ(week.Lessons.GetAt(0), 5);
    // Talk 1 names no study point of its own and so takes over the 5 of the Bible reading.
    EXPECT_EQ(week.Lessons.GetAt(1), 5);
    EXPECT_EQ(week.StudyPointSchemes[1], 0);
    EXPECT_EQ(week.Lessons.GetAt(2), 1);  // not included
    EXPECT_FALSE(week.StudentItemIncluded[1]);
    EXPECT_EQ(week.StudentMaterials.GetAt(2), CString(u"S2"));
    EXPECT_EQ(week.Times.GetAt(8), CString(u"4"));
    EXPECT_EQ(week.Times.GetAt(9), CString(u"2"));
    EXPECT_EQ(week.Times.GetAt(10), CString(u"4"));
    EXPECT_EQ(week.Times.GetAt(11), CString(u"4"));
    EXPECT_EQ(week.Lessons.GetAt(3), 775);  // running point 9 was set by the skipped slot, lesson brochure
    EXPECT_FALSE(week.StudentItemIncluded[3]);
    EXPECT_EQ(week.StudentTalkKinds.GetAt(0), 1);
    EXPECT_EQ(week.StudentTalkKinds.GetAt(1), 2);
    // Talk 3 has IsTalk='1' just as an ordinary talk may, yet its type text "Initial Call Video"
    // gives kind 4 and not 2.
    EXPECT_EQ(week.StudentTalkKinds.GetAt(2), 4);  // a video method wins over IsTalk
    // A newly initialised week supplies the expected theme, so the test does not depend on what
    // that starting text is.
    CChristianLifeMinistryEntry fresh;
    InitialiseTestWeek(fresh, kWeek);
    EXPECT_EQ(week.Themes.GetAt(2), fresh.Themes.GetAt(2));  // reset by the read, not taken from the file
}

TEST_F(WorkbookXmlTest, TeachingPartsFollowTheirVersions)
{
    // Both parts are present in each document, so the version number alone decides whether the
    // second one is read. The first part's time is not a number, which gives the default of 10
    // minutes instead of an error.
    const std::string teaching = "<Teaching Included='true' Time='bad'><DiscussionVideoTheme>D</DiscussionVideoTheme>"
                                 "<SourceMaterial>S</SourceMaterial></Teaching>"
                                 "<Teaching2 Included='1' Time='7'><DiscussionVideoTheme>D2</DiscussionVideoTheme>"
                                 "<SourceMaterial>S2</SourceMaterial></Teaching2>";
    Parse(MinimalDocument("Version='242000'", teaching + Slots()));
    week.ReadWorkbookXml(document);
    EXPECT_TRUE(week.TeachingIncluded);
    EXPECT_EQ(week.Time, CString(u"10"));
    EXPECT_FALSE(week.Teaching2Included);
    EXPECT_EQ(week.StudentTalkTypes.GetAt(4), CString(u"Talk"));
    EXPECT_EQ(week.StudentTalkKinds.GetAt(3), 2);
    EXPECT_EQ(week.Themes.GetAt(2), CString(u"P"));

    // One version higher than before and otherwise the same text: 242000 ignores Teaching2, 242001
    // reads it. The record is the one just read, where Teaching2Included was false.
    Parse(MinimalDocument("Version='242001'", teaching + Slots()));
    week.ReadWorkbookXml(document);
    EXPECT_TRUE(week.Teaching2Included);
    EXPECT_EQ(week.Teaching2DiscussionVideoTheme, CString(u"D2"));
    EXPECT_EQ(week.Teaching2SourceMaterial, CString(u"S2"));
    EXPECT_EQ(week.Teaching2Time, CString(u"7"));

    // Version 190000 needs "Teaching"; a missing "Teaching2" is fine.
    Parse(MinimalDocument("Version='242001'", Slots()));
    EXPECT_EQ(ReadError(), Message932("Teaching"));
}

TEST_F(WorkbookXmlTest, MissingWeekLeavesTheRecordUnchanged)
{
    Parse("<MeetingWorkBook Version='25010000'><W20250113/></MeetingWorkBook>");
    // A marker text: if the reader changed the record before finding out that the week is absent,
    // this value would be lost.
    week.WeeklyBibleReading = CString(u"unchanged");
    EXPECT_EQ(ReadError(), CString(u"No meeting work information found for date: ") + kWeek.Format(VAR_DATEVALUEONLY));
    EXPECT_EQ(week.WeeklyBibleReading, CString(u"unchanged"));

    // A wrong root is reported with the general message and the name of the missing element, not
    // with the message for a missing week.
    Parse("<Other/>");
    EXPECT_EQ(ReadError(), Message932("MeetingWorkBook"));
    EXPECT_EQ(week.WeeklyBibleReading, CString(u"unchanged"));
}

TEST_F(WorkbookXmlTest, BrokenWeeksRaiseTheirCodes)
{
    struct Case
    {
        std::string from;
        std::string to;
        const char* code;
    };
    // The text that each case damages in one place. Its empty Teaching element is valid, as the
    // next test reads the same piece without an error, so an error must come from the replacement.
    const std::string good = MinimalDocument("Version='25010000'", "<Teaching/>" + Slots());
    // An element that is absent is reported by its name alone, while one with an unusable value
    // often adds the failed query. ItemCount must be 1 to 3: missing, not a number, 0, 4 and 65536
    // share one code. Minutes that are no number fall back to a default elsewhere, but numbers out
    // of range, such as -3 or 121, are refused.
    const Case cases[] = {
        {"<SongOpen>1</SongOpen>", "<SongOpen>-1</SongOpen>", "SongOpen (QueryIntText value -1)"},
        {"<SongEnd>3</SongEnd>", "", "SongEnd"},
        {"<SongEnd>3</SongEnd>", "<SongEnd>70000</SongEnd>", "SongEnd"},
        {"<FirstWeekOfMonth>true</FirstWeekOfMonth>", "<FirstWeekOfMonth>maybe</FirstWeekOfMonth>",
         "FirstWeekOfMonth (QueryBoolText)"},
        {"<Method>M</Method>", "", "Method"},
        {"<BibleReadingMaterial StudyPoint='5'>", "<BibleReadingMaterial StudyPoint='70000'>",
         "BibleReadingMaterial"},
        {"<StudentTalk4Material>S4</StudentTalk4Material>", "", "StudentTalk4Material"},
        {"<StudentTalk4Type IsTalk='1'>Talk</StudentTalk4Type>", "", "StudentTalk4Type"},
        {"<Presentations>P</Presentations>", "", "Presentations"},
        {"ItemCount='1'", "ItemCount='one'", "ItemCount (QueryIntAttribute)"},
        {"ItemCount='1'", "", "ItemCount (QueryIntAttribute)"},
        {"ItemCount='1'", "ItemCount='0'", "ItemCount (QueryIntAttribute)"},
        {"ItemCount='1'", "ItemCount='4'", "ItemCount (QueryIntAttribute)"},
        {"ItemCount='1'", "ItemCount='65536'", "ItemCount (QueryIntAttribute)"},
        {"ItemCount='1'", "ItemCount='2'", "Item (NextSiblingElement)"},
        {"<Time>15</Time>", "", "Time"},
        // Minutes a meeting part cannot have overflow the report writers' sums.
        {"<Time>15</Time>", "<Time>2147483647</Time>", "Time (minutes)"},
        {"<Time>15</Time>", "<Time>-3</Time>", "Time (minutes)"},
        {"Included='1' Time='2'", "Included='1' Time='2147483647'", "StudentTalk1Material (minutes)"},
        {"<Teaching/>", "<Teaching Included='1' Time='121'><DiscussionVideoTheme>D</DiscussionVideoTheme>"
                        "<SourceMaterial>S</SourceMaterial></Teaching>", "Time (minutes)"},
    };
    for (const Case& c : cases)
    {
        std::string xml = good;
        const auto at = xml.find(c.from);
        // Stops the test if the template no longer contains the piece, since an unchanged document
        // would say nothing about the case. Only the first match is replaced, so a piece must be
        // distinctive: "<Method>M</Method>" hits the Treasures part because the living item uses
        // LM.
        ASSERT_NE(at, std::string::npos) << c.from;
        xml.replace(at, c.from.size(), c.to);
        Parse(xml);
        EXPECT_EQ(ReadError(), Message932(c.code)) << c.to;
    }
}

TEST_F(WorkbookXmlTest, OptionalPiecesSwallowTheirErrors)
{
    // The middle song's flag cannot be read as a boolean. For this optional element that raises
    // nothing, unlike FirstWeekOfMonth, where an unreadable value ends the read.
    const std::string good = MinimalDocument("Version='25010000'", "<Teaching/>" + Slots(),
                                             "<CustomSongEnd>1</CustomSongEnd><CustomSongEndText>E</CustomSongEndText>"
                                             "<CustomSongMiddle>oops</CustomSongMiddle>"
                                             "<CustomSongMiddleText>M</CustomSongMiddleText>");
    Parse(good);
    // The result must be empty: neither this old text nor the M from the file may remain when the
    // flag is unreadable.
    week.CustomSongMiddleText = CString(u"old");
    week.ReadWorkbookXml(document);
    EXPECT_EQ(week.CustomSongEndText, CString(u"E"));
    EXPECT_EQ(week.CustomSongMiddleText, CString());
    // The document has no element for this theme, and its absence is accepted and leaves an empty
    // text.
    EXPECT_EQ(week.PublicTalkInfo.WatchtowerStudyTheme, CString());
}

TEST_F(WorkbookXmlTest, LovePeopleRoundTripAndBibleReadingScheme)
{
    FillNormalWeek(week);
    // Gives the Bible reading the same packed lesson as talk 1, so the two slots can be compared
    // after the round trip.
    week.StudyPointSchemes[0] = 1;  // the Bible reading is read back with the whole study point
    week.Lessons.SetAt(0, 775);
    Parse("<MeetingWorkBook Version='25010000'/>");
    week.WriteWorkbookXml(document);
    const tinyxml2::XMLElement* reading =
        document.RootElement()->FirstChildElement()->FirstChildElement("StudentSourceMaterial")->FirstChildElement(
            "BibleReadingMaterial");
    // The writer splits 775 into its bytes: 775 % 256 = 7 is the lesson and 775 / 256 = 3 is the
    // study point.
    EXPECT_EQ(reading->IntAttribute("Lesson"), 7);
    EXPECT_EQ(reading->IntAttribute("StudyPoint"), 3);
    EXPECT_STREQ(reading->Attribute("Brochure"), "LovePeople");
    CChristianLifeMinistryEntry back;
    InitialiseTestWeek(back, kWeek);
    back.ReadWorkbookXml(document);
    // For the Bible reading only the study point 3 survives and the scheme returns to 0. Talk 1,
    // written from the same value, comes back as 775 with scheme 1.
    EXPECT_EQ(back.StudyPointSchemes[0], 0);
    EXPECT_EQ(back.Lessons.GetAt(0), 3);
    EXPECT_EQ(back.Lessons.GetAt(1), 775);
    EXPECT_EQ(back.StudyPointSchemes[1], 1);
}
