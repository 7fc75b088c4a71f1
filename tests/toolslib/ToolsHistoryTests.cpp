/*
 * Checks what the library gives back for assignment and duty history files: the look-ups, the
 * renames, the saves and the refusals. A test puts an XML text or a fixture into its own temporary
 * folder, calls the library on that path and compares the items, or the file's bytes, with values
 * worked out by hand. Assignment calls take the path each time, and one library serves look-ups
 * before and after a change to the file, so stale results would show. Duty calls work on one
 * opened file and need the order open, read, change, save. Failure is reported in three ways, as a
 * failed HRESULT, a count of -1 or a false flag, and the tests hold each call to its own way.
 */
#include "ToolsTestSupport.h"

#include "toolslib/ToolsHistoryIndex.h"

#include "toolslib/DutyHistoryFile.h"

#include <QFileInfo>

#include <tinyxml2.h>

#include <gtest/gtest.h>

using namespace ToolsLib;
using ToolsTest::LibraryFolder;

namespace {

// Midnight of the day, so dates compare equal to the whole dates the library hands out. Tests pass
// the m_dt of the result where a call takes the raw date number.
COleDateTime HDay(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}

// The fixture history copied into the test's folder (the renames write to it).
CString CopyHistory(LibraryFolder& folder)
{
    // The copy is taken byte for byte, so a rename changes the test's folder and leaves the
    // fixture as it was for the other tests.
    const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
    // EXPECT rather than ASSERT, because a fatal googletest assertion returns without a value and
    // so does not compile in a function that returns one.
    EXPECT_TRUE(ToolsTest::WriteAll(path, ToolsTest::ReadAll(ToolsTest::FixturePath(QStringLiteral("tools-history/AssignHistory.XML")))));
    return CString(path);
}

// Flattens each item to "date assignment number", for example "2024-03-10 AwayTalk 7", in the
// order the library gave them. Comparing the whole vector then checks content, order and the
// absence of extra lines in one step, and a failure prints readable text instead of pointers.
std::vector<QString> Texts(const std::vector<HistoryItemPtr>& items)
{
    std::vector<QString> out;
    for (const auto& i : items) {
        out.push_back(i->GetDate().ToQDate().toString(Qt::ISODate) + QLatin1Char(' ') + i->GetAssignment().ToQString() +
                      QLatin1Char(' ') + QString::number(i->GetNumber()));
    }
    return out;
}

// The same vector goes into every look-up here, so each call has to replace what the one before
// left. Six lines followed by an expected size of 1 would fail if the library appended.
TEST(ToolsAssignmentHistory, PersonHistoryListsEveryRoleNewestFirst)
{
    LibraryFolder folder;
    const CString path = CopyHistory(folder);
    std::vector<HistoryItemPtr> items;
    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"Bob Stone"), HDay(2000, 1, 1).m_dt, path, items), S_OK);
    // Lines of one date have a settled order too: the vector comparison demands the chairman
    // before the away talk on 10 March, and the prayer, the treasures talk and the teaching part
    // in that order on 4 March. The last number is 0 where the role carries none.
    const std::vector<QString> expected = {
        QStringLiteral("2025-01-06 Chairman 0"),
        QStringLiteral("2024-03-10 PublicTalkChairman 0"),
        QStringLiteral("2024-03-10 AwayTalk 7"),
        QStringLiteral("2024-03-04 PrayerOpen 0"),
        QStringLiteral("2024-03-04 Treasures talk 1"),
        QStringLiteral("2024-03-04 Teaching 0"),
    };
    EXPECT_EQ(Texts(items), expected);

    // Of the six lines above, only the one of 2025-01-06 lies on or after this start date.
    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"Bob Stone"), HDay(2025, 1, 1).m_dt, path, items), S_OK);
    EXPECT_EQ(items.size(), 1u) << "lines before the start date are left out";

    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"Fay Moss"), HDay(2000, 1, 1).m_dt, path, items), S_OK);
    EXPECT_EQ(Texts(items), std::vector<QString>{QStringLiteral("2024-03-04 Initial Call (Main) 7")});
    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"Gil Hart"), HDay(2000, 1, 1).m_dt, path, items), S_OK);
    EXPECT_TRUE(items.empty()) << "a student item that was not included is no assignment";
    // Letters outside ASCII must survive the way from the file's bytes to the name compared, or
    // this person would have no history at all.
    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"Élise Ø"), HDay(2000, 1, 1).m_dt, path, items), S_OK);
    EXPECT_EQ(items.size(), 1u);
}

// The date asked for need not be the week's own. 6 March 2024 is a Wednesday and finds the element
// W20240304, whose date, the Monday, is what the item reports.
TEST(ToolsAssignmentHistory, WeekHistoryGivesEachRoleOfTheWeekContainingTheDate)
{
    LibraryFolder folder;
    const CString path = CopyHistory(folder);
    std::vector<WeekHistoryItemPtr> items;
    ASSERT_EQ(folder.Library().GetWeekHistory(HDay(2024, 3, 6).m_dt, path, items), S_OK);
    ASSERT_EQ(items.size(), 1u);
    const WeekHistoryItem& w = *items[0];
    EXPECT_EQ(w.GetDate(), HDay(2024, 3, 4));
    // Roles nobody holds are listed with an empty name on purpose: asking for one is allowed and
    // gives empty text. That also catches a name that slips into a neighbouring role, such as the
    // first auxiliary counsellor's into the second.
    const struct { WeekHistoryItem::Role role; const char16_t* name; } roles[] = {
        {WeekHistoryItem::Chairman, u"Anna Berg"},       {WeekHistoryItem::Counsellor1, u"Carl East"},
        {WeekHistoryItem::Counsellor2, u""},             {WeekHistoryItem::OpeningPrayer, u"Bob Stone"},
        {WeekHistoryItem::Treasure1, u"Bob Stone"},      {WeekHistoryItem::Treasure2, u"Carl East"},
        {WeekHistoryItem::TeachingMain, u"Bob Stone"},   {WeekHistoryItem::TeachingAux1, u"Carl East"},
        {WeekHistoryItem::TeachingAux2, u""},            {WeekHistoryItem::Living1, u"Dan Host"},
        {WeekHistoryItem::Living2, u""},                 {WeekHistoryItem::CBSConductor, u"Anna Berg"},
        {WeekHistoryItem::CBSReader, u"Élise Ø"},        {WeekHistoryItem::ConcludingPrayer, u"Carl East"},
        {WeekHistoryItem::VideoConferenceHost, u"Dan Host"},
    };
    // The role is streamed into the message because all the checks share one line; without it a
    // failure would not tell which role was wrong.
    for (const auto& r : roles) {
        EXPECT_EQ(w.GetName(r.role), CString(r.name)) << r.role;
    }
    // 11 March is the next Monday, the first day outside the week that starts on the 4th. The
    // vector still holds the item of the call before, so being empty also shows that a successful
    // call without a result clears it.
    ASSERT_EQ(folder.Library().GetWeekHistory(HDay(2024, 3, 11).m_dt, path, items), S_OK);
    EXPECT_TRUE(items.empty()) << "no week element covers that date";
}

// Four weeks stand in the file out of date order: 4, 25, 18 and 11 March. Asked with the 4th, the
// call drops that week itself and the 18th, which has only a midweek meeting, and must return the
// 11th before the 25th.
TEST(ToolsAssignmentHistory, WeekendHistoryGivesTheWeekendsAfterTheWeek)
{
    LibraryFolder folder;
    const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
    // The week of the 11th fills every role with a different name, so a swapped pair of roles
    // cannot pass. The week of the 25th holds its away speakers in the AwaySpeaker1 and
    // AwaySpeaker2 elements, while the 11th uses the AwayTalks list; the checks below keep the two
    // forms apart.
    ASSERT_TRUE(ToolsTest::WriteAll(path, QByteArrayLiteral(
        "<AssignmentHistory>"
        "<W20240304 WeekendMeeting=\"true\"><PublicTalkInfo><MeetingDate>2024-03-10</MeetingDate>"
        "<PublicTalkChairman>Own Week</PublicTalkChairman></PublicTalkInfo></W20240304>"
        "<W20240325 WeekendMeeting=\"true\"><PublicTalkInfo><MeetingDate>2024-03-31</MeetingDate>"
        "<PublicTalkChairman>Old Form</PublicTalkChairman>"
        "<AwaySpeaker1>Abe First</AwaySpeaker1><AwaySpeaker2>Ben Second</AwaySpeaker2></PublicTalkInfo></W20240325>"
        "<W20240318 MidweekMeeting=\"true\"><Chairman>Midweek Only</Chairman></W20240318>"
        "<W20240311 WeekendMeeting=\"true\"><PublicTalkInfo><MeetingDate>2024-03-17</MeetingDate>"
        "<PublicTalkChairman>Cal</PublicTalkChairman><PrayerOpen>Dee</PrayerOpen><PrayerClose>Eli</PrayerClose>"
        "<VideoConferenceHost>Fin</VideoConferenceHost><VideoConferenceCohost>Gus</VideoConferenceCohost>"
        "<ZoomAttendant>Hal</ZoomAttendant><PublicTalkSpeaker>Visitor</PublicTalkSpeaker>"
        "<PublicTalkHospitality>Ian</PublicTalkHospitality><WatchtowerConductor>Jon</WatchtowerConductor>"
        "<WatchtowerReader>Kit</WatchtowerReader><BibleVersesReader>Lee</BibleVersesReader>"
        "<Interpreter>Max</Interpreter>"
        "<AwayTalks><AwayTalk><Speaker>Ned</Speaker></AwayTalk><AwayTalk><Speaker>Oz</Speaker></AwayTalk></AwayTalks>"
        "<Misc>Pat</Misc></PublicTalkInfo></W20240311>"
        "</AssignmentHistory>")));
    std::vector<WeekendHistoryItemPtr> items;
    ASSERT_EQ(folder.Library().GetWeekendHistory(HDay(2024, 3, 4).m_dt, CString(path), items), S_OK);
    ASSERT_EQ(items.size(), 2u) << "the given week and a week without a weekend meeting are left out";
    const WeekendHistoryItem& w = *items[0];
    // The week begins on the 11th, but its MeetingDate is Sunday the 17th, and the item carries
    // the latter.
    EXPECT_EQ(w.GetDate(), HDay(2024, 3, 17)) << "the meeting's own date, in date order";
    using R = WeekendHistoryItem;
    const struct { R::Role role; const char16_t* name; } roles[] = {
        {R::Chairman, u"Cal"},          {R::OpeningPrayer, u"Dee"},      {R::ClosingPrayer, u"Eli"},
        {R::VideoConferenceHost, u"Fin"}, {R::VideoConferenceCohost, u"Gus"}, {R::ZoomAttendant, u"Hal"},
        {R::Hospitality, u"Ian"},       {R::WatchtowerConductor, u"Jon"}, {R::WatchtowerReader, u"Kit"},
        {R::BibleVersesReader, u"Lee"}, {R::Interpreter, u"Max"},        {R::Misc, u"Pat"},
    };
    for (const auto& r : roles) {
        EXPECT_EQ(w.GetName(r.role), CString(r.name)) << r.role;
    }
    // Talks of the AwayTalks list are reached by an index from 0, so with two talks index 1 is the
    // last and index 2 returns false. The getter for the single speaker stays empty for this form,
    // which lets a caller tell which form the week used.
    ASSERT_EQ(w.GetAwaySpeakerCount(), 2);
    CString speaker;
    EXPECT_TRUE(w.GetAwaySpeaker(1, speaker));
    EXPECT_EQ(speaker, CString(u"Oz"));
    EXPECT_FALSE(w.GetAwaySpeaker(2, speaker));
    EXPECT_TRUE(w.GetSingleAwaySpeaker().IsEmpty());

    // The older form is the mirror image: the count is 0 and the two names come from their own
    // getters. A caller that looked at the count alone would miss both speakers.
    const WeekendHistoryItem& old = *items[1];
    EXPECT_EQ(old.GetAwaySpeakerCount(), 0);
    EXPECT_EQ(old.GetSingleAwaySpeaker(), CString(u"Abe First"));
    EXPECT_EQ(old.GetSecondAwaySpeaker(), CString(u"Ben Second"));

    // The comparison is strict: asked with the 25th, the last weekend in the file, the call has
    // nothing later to give.
    ASSERT_EQ(folder.Library().GetWeekendHistory(HDay(2024, 3, 25).m_dt, CString(path), items), S_OK);
    EXPECT_TRUE(items.empty());
    // The week and the root are left unclosed, so the text does not parse. The item pushed next
    // gives the failing call something to clear; the vector was already empty and would otherwise
    // prove nothing.
    ASSERT_TRUE(ToolsTest::WriteAll(path, QByteArrayLiteral("<AssignmentHistory><W20240311>")));
    items.push_back(std::make_shared<WeekendHistoryItem>());
    EXPECT_TRUE(FAILED(folder.Library().GetWeekendHistory(HDay(2024, 3, 4).m_dt, CString(path), items)));
    EXPECT_TRUE(items.empty()) << "a damaged file is an error with nothing listed";
}

// The editor asks with its schedule's last week: only later weeks count, whether it asks for every
// role or for the discussion-with-video names.
TEST(ToolsAssignmentHistory, MidweekHistoryGivesTheWeeksAfterTheWeek)
{
    LibraryFolder folder;
    const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
    // Each week tests one rule. The 18th has a filled name of class 2, an empty one of class 0 and
    // a second part; the 4th is the week asked with; the 11th has a weekend meeting only; the 25th
    // has a teaching name but no chairman. The 18th stands before the 4th, so file order is not
    // date order.
    ASSERT_TRUE(ToolsTest::WriteAll(path, QByteArrayLiteral(
        "<AssignmentHistory>"
        "<W20240318 MidweekMeeting=\"true\"><Chairman>Later Chair</Chairman>"
        "<Teaching><Name Class=\"2\">Aux Two</Name><Name Class=\"0\"></Name></Teaching>"
        "<Teaching2><Name Class=\"1\">Second Part</Name></Teaching2></W20240318>"
        "<W20240304 MidweekMeeting=\"true\"><Chairman>Own Chair</Chairman>"
        "<Teaching><Name Class=\"0\">Own Week</Name></Teaching></W20240304>"
        "<W20240311 WeekendMeeting=\"true\"><PublicTalkInfo><PublicTalkChairman>Weekend Only</PublicTalkChairman>"
        "</PublicTalkInfo></W20240311>"
        "<W20240325 MidweekMeeting=\"true\"><Teaching><Name Class=\"0\">Main Hall</Name></Teaching></W20240325>"
        "</AssignmentHistory>")));
    std::vector<MidweekHistoryItemPtr> discussions;
    ASSERT_EQ(folder.Library().GetMidweekHistory(HDay(2024, 3, 4).m_dt, CString(path), discussions), S_OK);
    std::vector<QString> got;
    // The class goes into the text because it says which teaching name of the week was read; the
    // name alone would not show a mix-up of classes.
    for (const auto& d : discussions) {
        got.push_back(d->GetDate().ToQDate().toString(Qt::ISODate) + QLatin1Char(' ') + d->GetName().ToQString() +
                      QLatin1Char(' ') + QString::number(d->GetClass()));
    }
    const std::vector<QString> expected = {QStringLiteral("2024-03-18 Aux Two 2"),
                                           QStringLiteral("2024-03-18 Second Part 1"),
                                           QStringLiteral("2024-03-25 Main Hall 0")};
    EXPECT_EQ(got, expected) << "the given week and empty names are left out, both parts kept, in date order";

    // The same file asked for all roles gives the 18th and the 25th. The 25th counts although it
    // names no chairman, because the meeting makes the item and not a particular role.
    std::vector<WeekHistoryItemPtr> weeks;
    ASSERT_EQ(folder.Library().GetWeekHistoryAfter(HDay(2024, 3, 4).m_dt, CString(path), weeks), S_OK);
    ASSERT_EQ(weeks.size(), 2u) << "a week without a midweek meeting gives no item";
    EXPECT_EQ(weeks[0]->GetName(WeekHistoryItem::Chairman), CString(u"Later Chair"));
    EXPECT_EQ(weeks[1]->GetDate(), HDay(2024, 3, 25));

    ASSERT_EQ(folder.Library().GetMidweekHistory(HDay(2024, 3, 25).m_dt, CString(path), discussions), S_OK);
    EXPECT_TRUE(discussions.empty());
    // The list of weeks still holds two items from the call above, so finding it empty afterwards
    // shows that the failing call cleared it.
    ASSERT_TRUE(ToolsTest::WriteAll(path, QByteArrayLiteral("<AssignmentHistory><W20240311>")));
    EXPECT_TRUE(FAILED(folder.Library().GetMidweekHistory(HDay(2024, 3, 4).m_dt, CString(path), discussions)));
    EXPECT_TRUE(FAILED(folder.Library().GetWeekHistoryAfter(HDay(2024, 3, 4).m_dt, CString(path), weeks)));
    EXPECT_TRUE(discussions.empty() && weeks.empty()) << "a damaged file is an error with nothing listed";
}

// Saturday 9 March lies in the week of the 4th, so both the midweek and the weekend bits look into
// that one week.
TEST(ToolsAssignmentHistory, NamesForDateFollowTheAssignmentBits)
{
    LibraryFolder folder;
    const CString path = CopyHistory(folder);
    // Calls the weekend or the midweek look-up and joins the names with a bar, so one string
    // checks names and order. The array starts with "stale": a call that appended would show that
    // word at the front of each result, and with no bits set it would be the whole result.
    const auto names = [&](bool weekend, int bits) {
        CStringArray out;
        out.Add(CString(u"stale"));
        const HRESULT hr = weekend ? folder.Library().GetNamesForDateAlt(HDay(2024, 3, 9).m_dt, path, bits, out)
                                   : folder.Library().GetNamesForDate(HDay(2024, 3, 9).m_dt, path, bits, out);
        EXPECT_EQ(hr, S_OK);
        QStringList list;
        for (INT_PTR i = 0; i < out.GetSize(); ++i) {
            list << out[i].ToQString();
        }
        return list.join(QLatin1Char('|'));
    };
    EXPECT_EQ(names(false, HistoryBits::MidweekChairman), QStringLiteral("Anna Berg"));
    // One bit can stand for two roles: the prayer bit brings the opening and the concluding
    // prayer, in that order.
    EXPECT_EQ(names(false, HistoryBits::MidweekPrayer), QStringLiteral("Bob Stone|Carl East"));
    EXPECT_EQ(names(false, HistoryBits::MidweekCBSReader | HistoryBits::MidweekHost), QStringLiteral("Élise Ø|Dan Host"));
    // Without bits the call still succeeds and lists nobody.
    EXPECT_EQ(names(false, 0), QString());
    EXPECT_EQ(names(true, HistoryBits::WeekendPrayer), QStringLiteral("Dan Host"));
    // The order of the names is the library's own. The reader comes before the away speaker
    // however the two bits are combined, since an OR keeps no order.
    EXPECT_EQ(names(true, HistoryBits::WeekendAwaySpeaker | HistoryBits::WeekendWTReader),
              QStringLiteral("Carl East|Bob Stone"));
    // Bob Stone appears once with this mask, although the fixture gives him both the chair and the
    // away talk of that weekend. Ivan Ray, the public speaker, is not listed.
    EXPECT_EQ(names(true, 7167), QStringLiteral("Bob Stone|Dan Host|East Side|Anna Berg|Carl East"));
}

TEST(ToolsAssignmentHistory, MeetingPartsGiveTheTickedRolesAndEveryPartNoBitNames)
{
    LibraryFolder folder;
    const CString path = CopyHistory(folder);
    // Joins "name=label" pairs with bars. The vector starts with one blank holder, so a call that
    // did not clear it would put a lone "=" at the front. The label is needed because a person may
    // hold several parts, as Carl East does in the first result below.
    const auto parts = [&](bool weekend, int bits) {
        std::vector<MeetingPartHolder> out(1);
        EXPECT_EQ(folder.Library().GetMeetingPartsForDate(HDay(2024, 3, 9).m_dt, path, weekend, bits, out), S_OK);
        QStringList list;
        for (const MeetingPartHolder& p : out) {
            list << p.name.ToQString() + u'=' + p.label.ToQString();
        }
        return list.join(QLatin1Char('|'));
    };
    // Only the chairman of the ticked roles; students, counsellors, teaching and demonstrations that no
    // bit names always count (Gil Hart's item was not included).
    EXPECT_EQ(parts(false, HistoryBits::MidweekChairman),
              QStringLiteral("Anna Berg=Chairman|Carl East=AuxCounsellor1|Bob Stone=Teaching|Carl East=Teaching|"
                             "Eva Lund=Bible Reading (Main)|Fay Moss=Initial Call (Main)"));
    // Only the reader is ticked, yet the public speaker comes too, because no bit names that part.
    // The chairman, the prayer and the away talk have bits of their own and stay out.
    EXPECT_EQ(parts(true, HistoryBits::WeekendWTReader),
              QStringLiteral("Ivan Ray=PublicTalkSpeaker|Carl East=WatchtowerReader"));
    // Counts the separators, so 6 bars mean 7 parts. Bob Stone is counted twice here, as chairman
    // and for the away talk, since parts are not merged by name as the list of names is.
    EXPECT_EQ(parts(true, 7167).count(u'|'), 6) << "every weekend part: chairman, prayer, speaker, hospitality, "
                                                     "conductor, reader, away talk";
    // A mask of -1 has every bit set, so the empty result can only come from the date: no week in
    // the fixture covers 20 March.
    std::vector<MeetingPartHolder> none(1);
    EXPECT_EQ(folder.Library().GetMeetingPartsForDate(HDay(2024, 3, 20).m_dt, path, false, -1, none), S_OK);
    EXPECT_TRUE(none.empty());
}

// All look-ups go through the same library without reopening it. After the rename the old name
// must have no lines and the new one exactly as many as the old one had, so neither a stale index
// nor a lost line can pass.
TEST(ToolsAssignmentHistory, RenameChangesWholeNamesOnlyAndUpdatesTheIndex)
{
    LibraryFolder folder;
    const CString path = CopyHistory(folder);
    std::vector<HistoryItemPtr> items;
    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"Carl East"), HDay(2000, 1, 1).m_dt, path, items), S_OK);
    const size_t before = items.size();
    // Guards the later comparison: with no lines to begin with, an empty result after the rename
    // would say nothing.
    ASSERT_GT(before, 0u);
    bool renamed = false;
    ASSERT_EQ(folder.Library().RenameInHistory(path, CString(u"Carl East"), CString(u"\u00ACDELETED\u00AC"), &renamed), S_OK);
    EXPECT_TRUE(renamed);
    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"Carl East"), HDay(2000, 1, 1).m_dt, path, items), S_OK);
    EXPECT_TRUE(items.empty());
    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"\u00ACDELETED\u00AC"), HDay(2000, 1, 1).m_dt, path, items), S_OK);
    EXPECT_EQ(items.size(), before);

    // Congregation names: only the named elements, only whole texts ("East" is not "East Side").
    int count = -1;
    // The count starts at -1, so a call that never wrote it cannot pass as one change. Of the
    // elements named, only the PublicTalkCongregation holding exactly "East" matches; the other
    // congregation is "North".
    ASSERT_EQ(folder.Library().UpdateHistoryNames(path, {CString(u"PublicTalkCongregation"), CString(u"Congregation")},
                                                  CString(u"East"), CString(u"West"), &count),
              S_OK);
    EXPECT_EQ(count, 1);
    // Read from the disk and not through the library, which shows that the change was saved and
    // not just made in memory.
    const QByteArray text = ToolsTest::ReadAll(path.ToQString());
    EXPECT_TRUE(text.contains("<PublicTalkCongregation>West</PublicTalkCongregation>"));
    EXPECT_TRUE(text.contains("<PublicTalkHospitality>East Side</PublicTalkHospitality>"));
    EXPECT_TRUE(text.contains("<Congregation>North</Congregation>"));
}

// A speaker is known by name and congregation together, as two congregations may each have a
// person of the same name. Three renames try the wrong congregation, the right one and the local
// one.
TEST(ToolsAssignmentHistory, SpeakerRenamesFollowTheCongregation)
{
    LibraryFolder folder;
    const CString path = CopyHistory(folder);
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenCongregationDatabase(CString(folder.File(QStringLiteral("c.xml")))), S_OK);
    CongregationPtr home;
    bool ok = false;
    lib.AddCongregation(CString(u"Home"), home, &ok);
    // Being local is what ties Home to the away talks: they are given by the own congregation's
    // speakers, so a rename for Home reaches the Speaker elements there. The visiting speaker is
    // matched by the congregation written beside the talk.
    home->SetLocal(true);
    int count = -1;
    ASSERT_EQ(lib.RenameSpeakerInHistory(path, CString(u"North"), CString(u"Ivan Ray"), CString(u"Ivo Ray"), &count), S_OK);
    EXPECT_EQ(count, 0) << "Ivan Ray spoke for East, not North";
    ASSERT_EQ(lib.RenameSpeakerInHistory(path, CString(u"East"), CString(u"Ivan Ray"), CString(u"Ivo Ray"), &count), S_OK);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(lib.RenameSpeakerInHistory(path, CString(u"Home"), CString(u"Bob Stone"), CString(u"Rob Stone"), &count), S_OK);
    EXPECT_EQ(count, 1) << "the away talk of the local speaker; his other roles stay";
    const QByteArray text = ToolsTest::ReadAll(path.ToQString());
    EXPECT_TRUE(text.contains("<PublicTalkSpeaker>Ivo Ray</PublicTalkSpeaker>"));
    EXPECT_TRUE(text.contains("<Speaker>Rob Stone</Speaker>"));
    // Bob Stone was also chairman that weekend. The speaker rename must leave that element alone;
    // changing a person everywhere is the work of RenameInHistory.
    EXPECT_TRUE(text.contains("<PublicTalkChairman>Bob Stone</PublicTalkChairman>"));
}

TEST(ToolsAssignmentHistory, ChangesOnDiskAreSeenAndDamageIsAnErrorThatKeepsTheFile)
{
    LibraryFolder folder;
    const CString path = CopyHistory(folder);
    int year = 0;
    // This first look-up makes the library read the good file, so the damage that follows has to
    // be noticed as a change and not met on a first read. The year is that of the latest week,
    // January 2025.
    ASSERT_EQ(folder.Library().GetHistoryYear(path, &year), S_OK);
    EXPECT_EQ(year, 2025);

    // Another writer (the program's own history save) replaces the file.
    const QByteArray damaged("<AssignmentHistory><W20240304><Chairman>Anna");
    ASSERT_TRUE(ToolsTest::WriteAll(path.ToQString(), damaged));
    // Moves the file time five seconds ahead, so the replacement is seen as newer even if the
    // clock's resolution would give both writes the same time.
    QFile(path.ToQString()).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    std::vector<HistoryItemPtr> items;
    EXPECT_TRUE(FAILED(folder.Library().GetPublisherHistory(CString(u"Anna Berg"), HDay(2000, 1, 1).m_dt, path, items)));
    EXPECT_TRUE(items.empty());
    // Starts as true, so the false checked afterwards must have been written by the failing call.
    bool renamed = true;
    EXPECT_TRUE(FAILED(folder.Library().RenameInHistory(path, CString(u"Anna"), CString(u"Bea"), &renamed)));
    EXPECT_FALSE(renamed);
    int count = 0;
    // Unlike RenameInHistory, this call returns S_OK on a damaged file and reports the failure
    // through the count, so callers have to look at both.
    ASSERT_EQ(folder.Library().UpdateHistoryNames(path, {CString(u"Speaker")}, CString(u"A"), CString(u"B"), &count), S_OK);
    EXPECT_EQ(count, -1) << "the callers show the log on a negative count";
    EXPECT_EQ(ToolsTest::ReadAll(path.ToQString()), damaged);
    EXPECT_TRUE(folder.Log().contains("damaged XML"));
}

// A number of ten digits is more than the quick reading of numbers may add up (it overflowed).
TEST(ToolsAssignmentHistory, NumbersOfTenDigitsReadWithoutOverflow)
{
    LibraryFolder folder;
    const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
    // 2147483647 is the largest 32-bit int and 1000000000 the smallest number of ten digits. Both
    // fit an int, so the week still reads and both items are listed, but neither lies in 1 to 51
    // and the number shown is 0. A value too large for an int, such as 9999999999, is another
    // case: it makes the whole week unreadable.
    ASSERT_TRUE(ToolsTest::WriteAll(path, "<AssignmentHistory><W20240304 MidweekMeeting=\"true\"><StudentItems><Item>"
                                          "<Name Counsel=\"2147483647\">Anna Berg</Name><Type>Reading</Type></Item>"
                                          "<Item><Name Counsel=\"1000000000\">Anna Berg</Name></Item></StudentItems>"
                                          "</W20240304></AssignmentHistory>"));
    std::vector<HistoryItemPtr> items;
    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"Anna Berg"), HDay(2000, 1, 1).m_dt, CString(path), items),
              S_OK);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetNumber(), 0) << "a counsel point outside 1 to 51 is none";
}

// A name that begins with U+FEFF is another name: the look-up lists neither person's lines under the
// other, as the rename (which compares whole texts) leaves it alone.
TEST(ToolsAssignmentHistory, ANameBeginningWithAByteOrderMarkIsAnotherName)
{
    LibraryFolder folder;
    const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
    // The literal is split after the three bytes because a hex escape takes every hex digit that
    // follows: "\xBFAnna" would swallow the A of the name into the escape.
    ASSERT_TRUE(ToolsTest::WriteAll(path, "<AssignmentHistory><W20240304 MidweekMeeting=\"true\">"
                                          "<Chairman>\xEF\xBB\xBF" "Anna Berg</Chairman>"
                                          "<PrayerOpen>Anna Berg</PrayerOpen></W20240304></AssignmentHistory>"));
    // (CString from a UTF-16 literal would take the U+FEFF as a byte-order mark.)
    const CString marked(QString(QChar(0xFEFF)) + QStringLiteral("Anna Berg"));
    // Counts the lines for one name. The file has one chairman with the mark and one prayer
    // without it, so 1 means the names are kept apart and 2 would mean they were taken for one
    // person.
    const auto lines = [&](const CString& name) {
        std::vector<HistoryItemPtr> items;
        EXPECT_EQ(folder.Library().GetPublisherHistory(name, HDay(2000, 1, 1).m_dt, CString(path), items), S_OK);
        return items.size();
    };
    EXPECT_EQ(lines(CString(u"Anna Berg")), 1u);
    EXPECT_EQ(lines(marked), 1u);
    // Only the plain name is renamed. Had the comparison skipped the mark, the chairman would have
    // moved to the new name as well, giving 2 lines there and none for the marked name.
    bool renamed = false;
    ASSERT_EQ(folder.Library().RenameInHistory(CString(path), CString(u"Anna Berg"), CString(u"A. Berg"), &renamed), S_OK);
    EXPECT_EQ(lines(CString(u"A. Berg")), 1u);
    EXPECT_EQ(lines(marked), 1u);
}

// A value in a form the program never writes is not guessed: its week is left out of the look-ups,
// which show the other weeks, and named once in the log with the file, the week, its line, the
// element and the value. No rename saves over such a history.
TEST(ToolsAssignmentHistory, AWeekWhoseValueDoesNotReadIsLeftOutAndNamedOnce)
{
    // Each case has one bad value, and the fields say which element and value the log must name.
    // The texts cover flags, counsel numbers, classes and talk numbers, with hexadecimal forms,
    // trailing letters, an empty value and a number too large for an int. They leave out the
    // week's end tag, which the loop adds.
    const struct {
        const char* week; // the second week's content
        const char* element;
        const char* value;
    } cases[] = {
        {"<W20240311 MidweekMeeting=\"yes\"><Chairman>Anna Berg</Chairman>", "W20240311", "yes"},
        {"<W20240311 MidweekMeeting=\"true\"><StudentItems><Item Included=\"no\"><Name>Anna Berg</Name></Item>"
         "</StudentItems>", "Item", "no"},
        {"<W20240311 MidweekMeeting=\"true\"><StudentItems><Item><Name Counsel=\"0x12\">Anna Berg</Name></Item>"
         "</StudentItems>", "Name", "0x12"},
        {"<W20240311 MidweekMeeting=\"true\"><StudentItems><Item><Name Counsel=\"12x\">Anna Berg</Name></Item>"
         "</StudentItems>", "Name", "12x"},
        {"<W20240311 MidweekMeeting=\"true\"><StudentItems><Item><Name Counsel=\"9999999999\">Anna Berg</Name></Item>"
         "</StudentItems>", "Name", "9999999999"},
        {"<W20240311 MidweekMeeting=\"true\"><Teaching><Name Class=\"\">Anna Berg</Name></Teaching>", "Name", ""},
        {"<W20240311 MidweekMeeting=\"true\"><Teaching><Name Class=\"2x\">Anna Berg</Name></Teaching>", "Name", "2x"},
        {"<W20240311><PublicTalkInfo><PublicTalkNumber>42x</PublicTalkNumber><PublicTalkSpeaker>Anna Berg"
         "</PublicTalkSpeaker></PublicTalkInfo>", "PublicTalkNumber", "42x"},
        {"<W20240311><PublicTalkInfo><AwayTalks><AwayTalk><Speaker>Anna Berg</Speaker><TalkNumber>0x7</TalkNumber>"
         "</AwayTalk></AwayTalks></PublicTalkInfo>", "TalkNumber", "0x7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.week);
        LibraryFolder folder;
        const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
        const QByteArray bytes = QByteArray("<AssignmentHistory>\n<W20240304 MidweekMeeting=\"true\"><Chairman>Anna Berg"
                                            "</Chairman></W20240304>\n") + c.week + "</W20240311>\n</AssignmentHistory>";
        ASSERT_TRUE(ToolsTest::WriteAll(path, bytes));
        auto& lib = folder.Library();
        std::vector<HistoryItemPtr> items;
        // Two look-ups, so that the single log entry counted below is a real limit: a report on
        // every look-up would give 2.
        for (int look = 0; look < 2; ++look) {
            ASSERT_EQ(lib.GetPublisherHistory(CString(u"Anna Berg"), HDay(2000, 1, 1).m_dt, CString(path), items), S_OK);
            EXPECT_EQ(Texts(items), std::vector<QString>{QStringLiteral("2024-03-04 Chairman 0")});
        }
        const QString log = QString::fromUtf8(folder.Log());
        // For the case with the empty value this reads 'the value "" of', so an empty value is
        // named too and not passed over.
        const QString named = QStringLiteral("the value \"%1\" of ").arg(QString::fromUtf8(c.value));
        EXPECT_EQ(log.count(named), 1) << log.toStdString();
        for (const QString& part : {path, QStringLiteral("<W20240311> on line 3"), QStringLiteral("in <%1>").arg(c.element)}) {
            EXPECT_TRUE(log.contains(part)) << log.toStdString();
        }
        bool renamed = true;
        // The good week holds this very name, so the rename would have something to change. It
        // fails all the same, because a save is refused while any week of the file does not read.
        EXPECT_TRUE(FAILED(lib.RenameInHistory(CString(path), CString(u"Anna Berg"), CString(u"A. Berg"), &renamed)));
        EXPECT_FALSE(renamed);
        EXPECT_TRUE(lib.GetLastErrorText().ToQString().contains(named));
        // These two return S_OK and put the refusal into the count. The second names a
        // congregation that the text does not contain: that alone would give 0, so the -1 shows
        // the refusal comes before any matching.
        int count = 0;
        EXPECT_EQ(lib.UpdateHistoryNames(CString(path), {CString(u"Chairman")}, CString(u"Anna Berg"), CString(u"A. Berg"),
                                         &count), S_OK);
        EXPECT_EQ(count, -1);
        count = 0;
        EXPECT_EQ(lib.RenameSpeakerInHistory(CString(path), CString(u"Elm"), CString(u"Anna Berg"), CString(u"A. Berg"),
                                             &count), S_OK);
        EXPECT_EQ(count, -1);
        EXPECT_EQ(ToolsTest::ReadAll(path), bytes);
    }
}

// The forms the program writes, and the older ones, still read: both weeks are listed.
TEST(ToolsAssignmentHistory, TheValuesTheProgramWritesStillRead)
{
    LibraryFolder folder;
    const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
    // Flags are read as "1", "true" and "True" for yes and "false" and "0" for no. Blanks around a
    // number are accepted, so " 7 " reads as 7. Two of the four student items are not included and
    // drop out, which leaves "Reading 12" and "Talk 7".
    ASSERT_TRUE(ToolsTest::WriteAll(
        path, "<AssignmentHistory><W20240304 MidweekMeeting=\"1\"><StudentItems><Item Included=\"true\"><Name "
              "Counsel=\"12\">Anna Berg</Name><Type>Reading</Type></Item><Item Included=\"false\"><Name>Anna Berg</Name>"
              "</Item><Item Included=\"0\"><Name>Anna Berg</Name></Item><Item Included=\"1\"><Name Counsel=\" 7 \">Anna "
              "Berg</Name><Type>Talk</Type></Item></StudentItems><Teaching><Name Class=\"1\">Anna Berg</Name></Teaching>"
              "</W20240304><W20240311 MidweekMeeting=\"True\"><PublicTalkInfo><MeetingDate>2024-03-17</MeetingDate>"
              "<PublicTalkNumber>42</PublicTalkNumber><PublicTalkSpeaker>Anna Berg</PublicTalkSpeaker><AwayTalks><AwayTalk>"
              "<Speaker>Anna Berg</Speaker><TalkNumber>7</TalkNumber></AwayTalk></AwayTalks></PublicTalkInfo></W20240311>"
              "</AssignmentHistory>"));
    std::vector<HistoryItemPtr> items;
    ASSERT_EQ(folder.Library().GetPublisherHistory(CString(u"Anna Berg"), HDay(2000, 1, 1).m_dt, CString(path), items),
              S_OK);
    // The week of the 11th is flagged only as midweek, yet its public talk and away talk are
    // listed, under the MeetingDate of the 17th. For Teaching the number is the class, for a
    // student item the counsel point and for a talk the talk number.
    const std::vector<QString> expected = {
        QStringLiteral("2024-03-17 PublicTalkSpeaker 42"), QStringLiteral("2024-03-17 AwayTalk 7"),
        QStringLiteral("2024-03-04 Teaching 1"), QStringLiteral("2024-03-04 Reading 12"), QStringLiteral("2024-03-04 Talk 7")};
    EXPECT_EQ(Texts(items), expected);
    // The listing alone could miss a week refused for a value that concerns no line of this
    // person; the log would still name it.
    EXPECT_FALSE(folder.Log().contains("left out"));
}

TEST(ToolsAssignmentHistory, AMissingOrDefaultFileIsAnEmptyHistory)
{
    LibraryFolder folder;
    std::vector<WeekHistoryItemPtr> weeks;
    // A path that does not exist is S_OK with no weeks, not an error, so a new user without any
    // history gets an empty list instead of a message.
    EXPECT_EQ(folder.Library().GetWeekHistory(HDay(2024, 3, 4).m_dt, CString(folder.File(QStringLiteral("none.xml"))), weeks), S_OK);
    EXPECT_TRUE(weeks.empty());
    // The default file is used where it lies and not copied, since it is only read here.
    const CString installed(ToolsTest::FixturePath(QStringLiteral("history-defaults/AssignHistory.XML")));
    EXPECT_EQ(folder.Library().GetWeekHistory(HDay(2024, 3, 4).m_dt, installed, weeks), S_OK);
    bool renamed = false;
    // A rename must not write when nothing matches: saving here would leave an empty history
    // behind at that path.
    EXPECT_EQ(folder.Library().RenameInHistory(CString(folder.File(QStringLiteral("none.xml"))), CString(u"A"),
                                               CString(u"B"), &renamed),
              S_OK);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("none.xml")))) << "nothing to rename creates no file";
}

TEST(ToolsDutyHistory, UpdatesSurviveSaveAndAreListedPerDuty)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    const CString path(folder.File(QStringLiteral("DutyAssignHistory.XML")));
    bool ok = false;
    // Opening only names the file; the records come with the read that follows. The file does not
    // exist yet, and reading it still succeeds, as an empty duty history.
    lib.OpenDutyHistory(path);
    ASSERT_EQ(lib.ReadDutyHistory(&ok), S_OK);
    ASSERT_TRUE(ok);
    // The lists run side by side: name i belongs to type i and kind i. Here Anna has type 1 with
    // kind 0, the empty name type 2 with kind 0 and Bob type 3 with kind 1.
    CStringArray names;
    names.Add(CString(u"Anna"));
    names.Add(CString());
    names.Add(CString(u"Bob"));
    ASSERT_EQ(lib.UpdateDutyHistory(HDay(2024, 3, 7).m_dt, CString(u"W20240304"), 0, 2, {1, 2, 3}, {0, 0, 1}, names, &ok), S_OK);
    ASSERT_TRUE(ok);
    names.SetAt(0, CString(u"Carl"));
    ASSERT_EQ(lib.UpdateDutyHistory(HDay(2024, 3, 14).m_dt, CString(u"W20240311"), 0, 2, {1, 2, 3}, {0, 0, 1}, names, &ok), S_OK);
    // Same date and week key as the call before, but schedule type 1. It must add records beside
    // those of type 0 and not replace them, which the last check of the test relies on.
    ASSERT_EQ(lib.UpdateDutyHistory(HDay(2024, 3, 14).m_dt, CString(u"W20240311"), 1, 2, {1, 2, 3}, {0, 0, 1}, names, &ok), S_OK);
    ASSERT_EQ(lib.SaveDutyHistory(&ok), S_OK);
    ASSERT_TRUE(ok);

    // A reopened library has nothing in memory, so what it lists next can only have come from the
    // saved file.
    CToolsLibrary& again = folder.Reopen();
    again.OpenDutyHistory(path);
    ASSERT_EQ(again.ReadDutyHistory(&ok), S_OK);
    ASSERT_TRUE(ok);
    std::vector<DutyHistoryRecordPtr> records;
    // Asks for schedule type 0, duty type 1 and kind 0 up to 14 March; the flag takes in the date
    // itself. The later record comes first: Carl of the 14th, then Anna of the 7th.
    ASSERT_EQ(again.GetDutyHistory(HDay(2024, 3, 14).m_dt, 0, 1, 0, true, records), S_OK);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->GetText(), CString(u"Carl"));
    EXPECT_EQ(records[0]->GetDate(), HDay(2024, 3, 14));
    EXPECT_EQ(records[1]->GetText(), CString(u"Anna"));
    ASSERT_EQ(again.GetDutyHistory(HDay(2024, 3, 14).m_dt, 0, 1, 0, false, records), S_OK);
    ASSERT_EQ(records.size(), 1u) << "without the flag the date itself is left out";
    // Type and kind together make the duty. Bob was recorded under type 3 with kind 1, so type 3
    // with kind 0 finds nobody.
    ASSERT_EQ(again.GetDutyHistory(HDay(2024, 3, 14).m_dt, 0, 3, 0, true, records), S_OK);
    EXPECT_TRUE(records.empty()) << "type 3 was recorded with kind 1";

    // Custom type 3 is held with index type 2; the fixed duty of index 3 (type 0) is another duty.
    names.SetAt(0, CString(u"Dora"));
    ASSERT_EQ(again.UpdateDutyHistory(HDay(2024, 3, 21).m_dt, CString(u"W20240318"), 0, 2, {3, 3, 9}, {2, 0, 0}, names, &ok), S_OK);
    // Removes the custom duty by its type number alone. Dora's record of type 3 with index type 2
    // goes, while the two records of duty 1 with kind 0 are still there.
    again.RemoveDutyAssignmentType(3, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(again.GetDutyHistory(HDay(2024, 3, 21).m_dt, 0, 3, 2, true, records), S_OK);
    EXPECT_TRUE(records.empty());
    ASSERT_EQ(again.GetDutyHistory(HDay(2024, 3, 21).m_dt, 0, 1, 0, true, records), S_OK);
    EXPECT_EQ(records.size(), 2u) << "other duties stay";
    // Both ends of the range lie outside the recorded days, so all of schedule type 0 in March is
    // cleared. Bob's record of the 14th under schedule type 1 has the same date, type and kind and
    // survives only by its schedule type.
    ASSERT_EQ(again.ClearDutyHistoryRange(HDay(2024, 3, 1).m_dt, HDay(2024, 3, 31).m_dt, 0), S_OK);
    ASSERT_EQ(again.GetDutyHistory(HDay(2024, 3, 14).m_dt, 0, 3, 1, true, records), S_OK);
    EXPECT_TRUE(records.empty());
    ASSERT_EQ(again.GetDutyHistory(HDay(2024, 3, 14).m_dt, 1, 3, 1, true, records), S_OK);
    EXPECT_EQ(records.size(), 1u) << "another schedule type keeps its records";
}

// Damaged XML, and files whose meetings a save would drop or change (a meeting without a valid
// date, two meetings with one key, a number that does not fit): refused, the file kept as it was.
TEST(ToolsDutyHistory, ADamagedOrUnreadFileIsNeverOverwritten)
{
    // Among the cases, 30 February is well formed but no date; "2024-03-07" and
    // "2024-03-07T00:00:00" are one day, so with the same RowKind the second meeting repeats the
    // first; 99999999999 is beyond a 32-bit int; "Extra" is neither a known index type nor a
    // number. Both forms of the file are covered.
    const struct
    {
        const char* xml;
        const char* reason; // a piece of the logged reason
    } cases[] = {
        {"<DutyAssignHistory><Meeting Date=", "damaged XML"},
        {"<DutyAssignHistory><Meeting Date=\"2024-02-30\"><Duty Type=\"1\" Kind=\"0\" Name=\"A\"/></Meeting>"
         "</DutyAssignHistory>",
         "line 1 has no valid date"},
        {"<DutyAssignHistory>\n<Meeting Date=\"2024-03-07\" RowKind=\"2\"><Duty Type=\"1\" Name=\"A\"/></Meeting>\n"
         "<Meeting Date=\"2024-03-07T00:00:00\" RowKind=\"2\"><Duty Type=\"2\" Name=\"B\"/></Meeting>\n"
         "</DutyAssignHistory>",
         "line 3 repeats"},
        {"<DutyAssignHistory><Meeting Date=\"2024-03-07\" ScheduleType=\"99999999999\"/></DutyAssignHistory>",
         "\"99999999999\" of ScheduleType"},
        {"<DutyAssignmentHistory><DutyAssignments><DutyAssignmentEntry Date=\"2024-03-07\">"
         "<Assignment Index=\"1\" IndexType=\"Extra\">A</Assignment></DutyAssignmentEntry></DutyAssignments>"
         "</DutyAssignmentHistory>",
         "\"Extra\" of IndexType"},
        {"<DutyAssignmentHistory><DutyAssignments><DutyAssignmentEntry Date=\"\"/></DutyAssignments>"
         "</DutyAssignmentHistory>",
         "line 1 has no valid date"},
        {"<Other/>", "not a duty history"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        LibraryFolder folder;
        CToolsLibrary& lib = folder.Library();
        const CString path(folder.File(QStringLiteral("DutyAssignHistory.XML")));
        const QByteArray damaged(c.xml);
        ASSERT_TRUE(ToolsTest::WriteAll(path.ToQString(), damaged));
        bool ok = true;
        lib.OpenDutyHistory(path);
        // Saving returns S_OK and says no through the flag, which starts as true so that the call
        // has to clear it. Nothing is read yet, so memory is empty while the file has content.
        ASSERT_EQ(lib.SaveDutyHistory(&ok), S_OK);
        EXPECT_FALSE(ok) << "saving before reading would drop the records";
        ASSERT_EQ(lib.ReadDutyHistory(&ok), S_OK);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(lib.GetLastErrorText().ToQString().contains(QString::fromUtf8(c.reason)))
            << lib.GetLastErrorText().ToQString().toStdString();
        // After the failed read the library stays closed to changes: the update and the save each
        // clear the flag, and the comparison of the bytes below proves that neither reached the
        // file.
        CStringArray names;
        names.Add(CString(u"A"));
        lib.UpdateDutyHistory(HDay(2024, 3, 7).m_dt, CString(u"W20240304"), 0, 2, {1}, {0}, names, &ok);
        EXPECT_FALSE(ok);
        lib.SaveDutyHistory(&ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(ToolsTest::ReadAll(path.ToQString()), damaged);
        // A wrong argument is a different failure from an unread file: one name with no type
        // number cannot be paired up, so the HRESULT itself fails here instead of only the flag.
        EXPECT_TRUE(FAILED(lib.UpdateDutyHistory(HDay(2024, 3, 7).m_dt, CString(), 0, 2, {}, {0}, names, &ok)))
            << "fewer type numbers than names";
    }
}

// The report fragment and the duty import read the saved file by its element names; the first form
// of the file (another root, no namespace) is still read and is written in the current form.
TEST(ToolsDutyHistory, SavesTheNamedFormAndReadsTheOldOne)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    const CString path(folder.File(QStringLiteral("DutyAssignHistory.XML")));
    // The three meetings leave out different things: the second and third have no week key, and
    // the third has no schedule type, which then counts as 0. Kinds 0, 1 and 2 have names in the
    // current form, while kind 7 has none. The first date carries a time, which the save drops.
    ASSERT_TRUE(ToolsTest::WriteAll(path.ToQString(),
                                    "<DutyAssignHistory Version=\"1\"><Meeting Date=\"2024-03-07T00:00:00\" "
                                    "WeekKey=\"W20240304\" ScheduleType=\"1\" RowKind=\"2\">"
                                    "<Duty Type=\"11\" Kind=\"1\" Name=\"Anna &amp; Bob\"/>"
                                    "<Duty Type=\"3\" Kind=\"2\" Name=\"Carl\"/></Meeting>"
                                    "<Meeting Date=\"2024-03-05\" ScheduleType=\"1\" RowKind=\"1\">"
                                    "<Duty Type=\"2\" Kind=\"0\" Name=\"Dora\"/></Meeting>"
                                    "<Meeting Date=\"2024-03-06\" RowKind=\"0\"><Duty Type=\"2\" Kind=\"7\" Name=\"Eve\"/>"
                                    "</Meeting></DutyAssignHistory>"));
    bool ok = false;
    lib.OpenDutyHistory(path);
    ASSERT_EQ(lib.ReadDutyHistory(&ok), S_OK);
    ASSERT_TRUE(ok);
    ASSERT_EQ(lib.UpgradeDutyHistory(&ok), S_OK);
    ASSERT_TRUE(ok);
    ASSERT_EQ(lib.SaveDutyHistory(&ok), S_OK);
    ASSERT_TRUE(ok);

    // The saved file is parsed with tinyxml2 and not read back through the library, since a
    // library that wrote and read the same wrong names would agree with itself.
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(ToolsTest::ReadAll(path.ToQString()).constData()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = doc.RootElement();
    ASSERT_STREQ(root->Name(), "DutyAssignmentHistory");
    EXPECT_EQ(QString::fromUtf8(root->Attribute("xmlns")), QString::fromUtf16(kDutyHistoryNamespace));
    const tinyxml2::XMLElement* list = root->FirstChildElement("DutyAssignments");
    ASSERT_NE(list, nullptr);
    QStringList entries;
    for (const auto* e = list->FirstChildElement("DutyAssignmentEntry"); e; e = e->NextSiblingElement("DutyAssignmentEntry")) {
        // An absent attribute gives a null pointer, which fromUtf8 turns into an empty string.
        // That is why a meeting without a week key shows two blanks in a row, as in "2024-03-06  0
        // Weekly:".
        QString line = QStringLiteral("%1 %2 %3 %4:").arg(QString::fromUtf8(e->Attribute("Date")),
                                                        QString::fromUtf8(e->Attribute("Week")),
                                                        QString::fromUtf8(e->Attribute("Template")),
                                                        QString::fromUtf8(e->Attribute("Mode")));
        for (const auto* a = e->FirstChildElement("Assignment"); a; a = a->NextSiblingElement("Assignment")) {
            line += QStringLiteral(" %1/%2=%3").arg(QString::fromUtf8(a->Attribute("Index")),
                                                   QString::fromUtf8(a->Attribute("IndexType")),
                                                   QString::fromUtf8(a->GetText()));
        }
        entries << line;
    }
    // The meeting of the 6th has template 0 and comes before that of the 5th with template 1, so
    // entries are not in file order nor by date alone. RowKind 0, 1 and 2 became Weekly, Midweek
    // and Weekend, and kind 7 stays the number 7.
    EXPECT_EQ(entries, QStringList({QStringLiteral("2024-03-06  0 Weekly: 2/7=Eve"),
                                    QStringLiteral("2024-03-05  1 Midweek: 2/Fixed=Dora"),
                                    QStringLiteral("2024-03-07 W20240304 1 Weekend: 11/CustomFixed=Anna & Bob 3/Custom=Carl")}));

    // And the saved form reads back to the same records.
    CToolsLibrary& again = folder.Reopen();
    again.OpenDutyHistory(path);
    ASSERT_EQ(again.ReadDutyHistory(&ok), S_OK);
    ASSERT_TRUE(ok);
    std::vector<DutyHistoryRecordPtr> records;
    // 31 March is later than every record, so the date hides nothing and only schedule, type and
    // kind select. CustomFixed has to read back as kind 1 for Anna & Bob to be found.
    ASSERT_EQ(again.GetDutyHistory(HDay(2024, 3, 31).m_dt, 1, 11, 1, true, records), S_OK);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetText(), CString(u"Anna & Bob"));
    ASSERT_EQ(again.GetDutyHistory(HDay(2024, 3, 31).m_dt, 0, 2, 7, true, records), S_OK);
    EXPECT_EQ(records.size(), 1u) << "an unnamed index type survives as its number";
    again.SaveDutyHistory(&ok);
    EXPECT_TRUE(ok);
}

} // namespace
