/*
 * Checks the week helpers: turning week keys into dates and back, moving a date to its Monday or
 * on to a weekday, reading child texts from XML, and choosing song books, list labels, options and
 * history purging. Most tests walk a table of inputs and expected results, with a trace naming the
 * failing row. Dates in the tables are plain numbers that become COleDateTime values just before
 * the call. Tests that depend on application state or profile options first create a
 * ServicesTestEnvironment, which must stay alive while the helpers run.
 */
#include "services/WeekHelpers.h"

#include "platform/afx/Clock.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <cstring>

namespace {

// The fields stand in the order of the COleDateTime constructor's arguments, so table rows can be
// written as bare brace lists.
struct WeekYmdHms
{
    int y, m, d, hh, mm, ss;
};

COleDateTime MakeWeekDate(const WeekYmdHms& v)
{
    return COleDateTime(v.y, v.m, v.d, v.hh, v.mm, v.ss);
}

// Compares field by field, so a mismatch names the part that differs. The status comes first
// because an invalid date has no usable fields; that ASSERT leaves only this helper, and the
// calling test carries on.
void ExpectSameMoment(const COleDateTime& actual, const WeekYmdHms& expected)
{
    ASSERT_EQ(actual.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(actual.GetYear(), expected.y);
    EXPECT_EQ(actual.GetMonth(), expected.m);
    EXPECT_EQ(actual.GetDay(), expected.d);
    EXPECT_EQ(actual.GetHour(), expected.hh);
    EXPECT_EQ(actual.GetMinute(), expected.mm);
    EXPECT_EQ(actual.GetSecond(), expected.ss);
}

TEST(WeekKeys, KeyToDateAndBack)
{
    struct Case
    {
        const char* key;
        bool valid;
        int y, m, d;
    };
    // The zero date is a valid result, so a helper must report failure through the status and not
    // through the value 0.
    const Case cases[] = {
        {"W20240108", true, 2024, 1, 8},
        {"X20240108", true, 2024, 1, 8},       // only the first character is dropped
        {"W20241332", false, 0, 0, 0},
        {"W20240230", false, 0, 0, 0},
        {"W20240229", true, 2024, 2, 29},
        {"W19000228", true, 1900, 2, 28},
        {"W19000229", false, 0, 0, 0},         // 1900 was no leap year
        {"W18991230", true, 1899, 12, 30},     // the zero date
        {"W18000101", true, 1800, 1, 1},
        {"W20240108Extra", true, 2024, 1, 8},  // reading stops at the first non-digit
        {"W", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"Wabc", false, 0, 0, 0},
        {"W99999999999999999999", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const COleDateTime date = WeekKeyToDate(c.key);
        if (!c.valid) {
            EXPECT_NE(date.GetStatus(), COleDateTime::valid);
            continue;
        }
        ExpectSameMoment(date, {c.y, c.m, c.d, 0, 0, 0});
        // Only a "W" with exactly eight digits can come back unchanged: "X20240108" would return
        // with a "W", and "W20240108Extra" would lose its tail.
        if (c.key[0] == 'W' && std::strlen(c.key) == 9) {
            EXPECT_EQ(DateToWeekKey(date), CString(c.key));
        }
    }
    EXPECT_EQ(WeekKeyToDate(CString(u"W20240108")), COleDateTime(2024, 1, 8, 0, 0, 0));

    EXPECT_EQ(DateToKey(COleDateTime(2024, 1, 8, 15, 30, 0)), 20240108);
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    // The getters of an invalid date return -1, and -1 * 10000 + -1 * 100 + -1 is -10101. The key
    // is therefore a recognisable non-date, which KeyToDate must refuse below.
    EXPECT_EQ(DateToKey(bad), -10101);
    EXPECT_EQ(KeyToDate(20240108), COleDateTime(2024, 1, 8, 0, 0, 0));
    EXPECT_NE(KeyToDate(-10101).GetStatus(), COleDateTime::valid);
}

TEST(WeekDates, MondayOfWeekAcrossYearEndsAndEarlyDates)
{
    struct Case
    {
        WeekYmdHms in;
        WeekYmdHms monday;
    };
    // The time of day has to be dropped as well as the days. Dates before 30 December 1899 are
    // negative OLE numbers whose fraction still counts forward within the day, so rounding down
    // would land on the wrong day there.
    const Case cases[] = {
        {{2024, 1, 10, 15, 30, 0}, {2024, 1, 8, 0, 0, 0}},   // Wednesday
        {{2024, 1, 14, 23, 59, 59}, {2024, 1, 8, 0, 0, 0}},  // Sunday goes back six days
        {{2024, 1, 8, 0, 0, 0}, {2024, 1, 8, 0, 0, 0}},      // a Monday is its own Monday
        {{2026, 1, 1, 9, 0, 0}, {2025, 12, 29, 0, 0, 0}},    // across a year end
        {{2023, 1, 1, 10, 0, 0}, {2022, 12, 26, 0, 0, 0}},
        {{1900, 3, 1, 12, 0, 0}, {1900, 2, 26, 0, 0, 0}},
        {{1900, 2, 28, 0, 0, 0}, {1900, 2, 26, 0, 0, 0}},
        {{1899, 12, 31, 12, 0, 0}, {1899, 12, 25, 0, 0, 0}},  // negative OLE dates
        {{1899, 12, 30, 18, 0, 0}, {1899, 12, 25, 0, 0, 0}},
        {{1800, 1, 1, 6, 0, 0}, {1799, 12, 30, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.y << "-" << c.in.m << "-" << c.in.d);
        const COleDateTime monday = GetMondayOfWeek(MakeWeekDate(c.in));
        ExpectSameMoment(monday, c.monday);
        // GetDayOfWeek counts from Sunday as 1, which makes Monday 2. The weekday passed to
        // AdvanceToWeekday counts from Sunday as 0, which makes Monday 1.
        EXPECT_EQ(monday.GetDayOfWeek(), 2);
    }
}

TEST(WeekDates, AdvanceToWeekdayKeepsTheTime)
{
    struct Case
    {
        WeekYmdHms in;
        int weekday;
        WeekYmdHms out;
    };
    // Every start is a Monday, so weekday 4 lies three days on and Sunday, 0, six days on. The
    // 1899 row catches plain addition: 25 December 10:00 is about -5.417, and adding 6 gives
    // 0.583, which is 30 December 14:00 instead of 31 December 10:00.
    const Case cases[] = {
        {{2024, 1, 8, 0, 0, 0}, 1, {2024, 1, 8, 0, 0, 0}},          // already Monday
        {{2024, 1, 8, 0, 0, 0}, 0, {2024, 1, 14, 0, 0, 0}},         // to Sunday
        {{2024, 1, 8, 19, 30, 0}, 4, {2024, 1, 11, 19, 30, 0}},     // Thursday meeting
        {{2025, 12, 29, 10, 0, 0}, 6, {2026, 1, 3, 10, 0, 0}},      // across the year end
        {{1899, 12, 25, 10, 0, 0}, 0, {1899, 12, 31, 10, 0, 0}},    // before the zero date
        {{1900, 2, 26, 0, 0, 0}, 5, {1900, 3, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weekday);
        ExpectSameMoment(AdvanceToWeekday(MakeWeekDate(c.in), c.weekday), c.out);
        ExpectSameMoment(AdvanceToMeetingDay(MakeWeekDate(c.in), c.weekday), c.out);
    }
    // Without a tools library the weekend meeting is on Sunday.
    {
        ServicesTestEnvironment env;
        ExpectSameMoment(AdvanceToMeetingDay(COleDateTime(2024, 1, 8, 10, 0, 0)), {2024, 1, 14, 10, 0, 0});
    }
    // Out of range: unchanged.
    const COleDateTime date(2024, 1, 8, 0, 0, 0);
    // 7 and -1 are the nearest values outside the range 0 to 6.
    EXPECT_EQ(AdvanceToWeekday(date, 7), date);
    EXPECT_EQ(AdvanceToWeekday(date, -1), date);
}

TEST(WeekXml, ChildElementTexts)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<Week><Theme><!-- note --> Gr\xc3\xbc\xc3\x9f Gott </Theme><Empty/>"
                        "<Nested><b>x</b></Nested></Week>"),
              tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* week = doc.RootElement();

    // The comment node before the text is passed over, and the blanks around the text are kept.
    EXPECT_EQ(GetChildElementText(week, "Theme"), CString(u" Grüß Gott "));
    EXPECT_EQ(GetChildElementText(week, "Empty"), CString());
    EXPECT_EQ(GetChildElementText(week, "Nested"), CString());  // first node is an element
    // A missing child gives an empty text rather than ending the caller's command.
    EXPECT_EQ(GetChildElementText(week, "Missing"), CString());
    EXPECT_EQ(GetChildElementText(nullptr, "Theme"), CString());

    // Filled beforehand, so the check shows that a failed search clears the caller's text and
    // leaves no old value in it.
    CString text(u"stale");
    EXPECT_EQ(FindChildElementText(week, "Missing", text), nullptr);
    EXPECT_TRUE(text.IsEmpty());
    text = u"stale";
    EXPECT_EQ(FindChildElementText(nullptr, "Theme", text), nullptr);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(FindChildElementText(week, "Theme", text), week->FirstChildElement("Theme"));
    EXPECT_EQ(text, CString(u" Grüß Gott "));
}

TEST(WeekSongBooks, CutOverByGroupLanguage)
{
    ServicesTestEnvironment env;
    struct Case
    {
        int language;
        WeekYmdHms week;
        bool newBook;
    };
    // The change takes effect at midnight of its date: for language 0, the last second of 1
    // January 2017 is still the old book and 2 January is the new one.
    const Case cases[] = {
        {0, {2017, 1, 1, 0, 0, 0}, false},
        {0, {2017, 1, 1, 23, 59, 59}, false},
        {0, {2017, 1, 2, 0, 0, 0}, true},
        {0, {2024, 1, 8, 0, 0, 0}, true},
        {1, {2017, 12, 31, 0, 0, 0}, false},
        {1, {2018, 1, 1, 0, 0, 0}, true},
        {38, {2021, 7, 5, 0, 0, 0}, true},
        {38, {2021, 6, 28, 0, 0, 0}, false},
        {32, {2030, 1, 7, 0, 0, 0}, false},  // never changed
        {48, {2030, 1, 7, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // UseNewSongBook takes no language argument; it follows the application's group language,
        // which must be set before the call.
        env.App().m_nGroupLanguage = c.language;
        EXPECT_EQ(UseNewSongBook(MakeWeekDate(c.week)), c.newBook);
    }
    // The loop ends on language 48, which gives false even for 2030. Going back to 0 makes the
    // invalid date the only reason for a false result.
    env.App().m_nGroupLanguage = 0;
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(UseNewSongBook(bad));
    // Every language but the two is in the table.
    int withCutOver = 0;
    // A language without a cut-over gets a date that is not valid. Of the 54 numbers 0 to 53, two
    // are like that, leaving 52.
    for (int language = 0; language < 54; ++language)
        withCutOver += GetNewSongBookCutOver(language).GetStatus() == COleDateTime::valid ? 1 : 0;
    EXPECT_EQ(withCutOver, 52);
}

TEST(WeekSongBooks, ComboItems)
{
    ServicesTestEnvironment env;
    CStringArray items;
    GetSongComboItems(true, 0, true, items);
    // The blank entry comes first, so here an index equals its song number; without the blank, as
    // below, song n sits at index n - 1.
    ASSERT_EQ(items.GetSize(), 162);
    EXPECT_TRUE(items[0].IsEmpty());
    EXPECT_EQ(items[1], CString(u"001"));
    TheApp().m_mapGroupTitles[u"NewSongTitles"][u"SongTitle1"] = u"Jehovah’s Attributes";
    // The array still holds the 162 entries from before, so a size of 154 also shows that they
    // were replaced. Only song 1 has a title; song 154 shows its bare number.
    GetSongComboItems(false, 0, false, items);
    ASSERT_EQ(items.GetSize(), 154);
    EXPECT_EQ(items[0], CString(u"001 - Jehovah’s Attributes"));
    EXPECT_EQ(items[153], CString(u"154"));
}

class PurgeHistoryTest : public ::testing::Test
{
protected:
    bool Due(const char* rootXml)
    {
        tinyxml2::XMLDocument doc;
        EXPECT_EQ(doc.Parse(rootXml), tinyxml2::XML_SUCCESS);
        // The root element belongs to doc, so it can be used only until this method returns.
        return ShouldPurgeHistory(doc.RootElement());
    }
    // Fixes today at 31 March 2024, from which the ages in the table are counted.
    ScopedFixedClock m_clock{COleDateTime(2024, 3, 31, 10, 0, 0)};
};

TEST_F(PurgeHistoryTest, DueWhenStampIsMissingBadOrOld)
{
    struct Case
    {
        const char* xml;
        bool due;
    };
    // The two rows with a low or unreadable version carry a stamp one day old, so only the version
    // can make them due. From 201900 on the date decides, and 30 days is already due. The last row
    // is 91 days old, though its day of the year, 365, is higher than today's 91.
    const Case cases[] = {
        {"<H/>", true},
        {"<H Version=\"201899\" DateLastPurged=\"2024-03-30\"/>", true},
        {"<H Version=\"abc\" DateLastPurged=\"2024-03-30\"/>", true},
        {"<H Version=\"201900\"/>", true},
        {"<H Version=\"201900\" DateLastPurged=\"not a date\"/>", true},
        {"<H Version=\"201900\" DateLastPurged=\"2024-03-02\"/>", false},  // 29 days
        {"<H Version=\"201900\" DateLastPurged=\"2024-03-01\"/>", true},   // 30 days
        {"<H Version=\"25010000\" DateLastPurged=\"2024-03-31\"/>", false},
        {"<H Version=\"25010000\" DateLastPurged=\"2023-12-31\"/>", true},  // across the year end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(Due(c.xml), c.due);
    }
    EXPECT_TRUE(ShouldPurgeHistory(nullptr));
}

TEST(WeekLists, EightEntriesInTheirOrder)
{
    ServicesTestEnvironment env;
    CStringArray methods, main, aux, shortList;
    GetAssignmentMethods(0, methods);
    GetMainHistoryLabels(0, main);
    GetAuxHistoryLabels(0, aux);
    GetShortAssignmentMethods(0, shortList);
    ASSERT_EQ(methods.GetSize(), 8);
    ASSERT_EQ(main.GetSize(), 8);
    ASSERT_EQ(aux.GetSize(), 8);
    ASSERT_EQ(shortList.GetSize(), 8);
    EXPECT_EQ(methods[0], CString(u"Bible Reading"));
    EXPECT_EQ(methods[5], CString(u"Third Return Visit"));
    EXPECT_EQ(main[0], CString(u"Bible Reading (Main)"));
    EXPECT_EQ(main[4], CString(u"Return Visit (Main)"));
    EXPECT_EQ(aux[7], CString(u"Talk (Aux)"));
    EXPECT_EQ(shortList[0], CString(u"Bible Study"));
    // Four positions share one label, so in the short list only the index tells them apart.
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(shortList[i], CString(u"Return Visit"));

    // A refill empties the list first.
    GetAssignmentMethods(0, methods);
    // Appending without emptying would give 16.
    EXPECT_EQ(methods.GetSize(), 8);
}

TEST(WeekOptions, ReadAndWrite)
{
    ServicesTestEnvironment env;
    EXPECT_EQ(GetSubmitWorkbookDownloadStats(), 0);
    SetSubmitWorkbookDownloadStats(1);
    EXPECT_EQ(GetSubmitWorkbookDownloadStats(), 1);
    // The default passed here is 0, so a 1 can come only from the stored entry. This ties the
    // setter to the section and key names; the next option is checked the other way round, from
    // profile to getter.
    EXPECT_EQ(env.App().GetProfileInt(u"Options", u"MWB_SubmitWorkbookDownloadStats", 0), 1);
    env.App().WriteProfileInt(u"Options", u"MWB_AddTimeToConcludingComments", 1);
    EXPECT_EQ(GetAddTimeToConcludingComments(), 1);
    EXPECT_EQ(GetIncludeNextWeeksStudentsDefault(), 0);
    EXPECT_EQ(GetFieldMinistryInformationDefault(), 0);
}

}  // namespace
