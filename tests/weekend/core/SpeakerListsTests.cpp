// What the weekend windows offer of speakers and talks: the speaker menu's command ids (also with
// more speakers than a list has ids), the speaker flags, a speaker's talks first in the talk list,
// adding a talk to a speaker, and where and when an away talk's congregation meets.
#include "weekend/core/AwayTalkForm.h"
#include "weekend/core/SpeakerLists.h"

#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

namespace speaker_lists_test {

// Each test that needs stored data creates WeekendFiles first, takes its library from it and fills
// that through the two helpers below. The helpers return the new entry, so a test can go on to set
// flags, talks or meeting changes on it. The functions under test then get the application's
// library pointer, so they must see what was put in through the library reference. The tests for
// command ids, talk order and talk number text need no library and work from tables of values.
ToolsLib::SpeakerPtr AddSpeaker(ToolsLib::CToolsLibrary& library, const char16_t* congregation, const char16_t* name)
{
    ToolsLib::SpeakerPtr speaker;
    bool added = false;
    library.AddSpeaker(congregation, name, speaker, &added);
    return speaker;
}

// Weekdays count from 0 for Sunday to 6 for Saturday. The day is passed on unchecked, which lets a
// test store one that matches no weekday. 1899-12-30 is day zero of COleDateTime, so the value
// holds a time of day only.
ToolsLib::CongregationPtr AddCongregation(ToolsLib::CToolsLibrary& library, const char16_t* name, int weekendDay,
                                          int hour, int minute)
{
    ToolsLib::CongregationPtr congregation;
    bool added = false;
    library.AddCongregation(name, congregation, &added);
    congregation->SetWeekendMeetingDay(weekendDay);
    congregation->SetWeekendMeetingTime(COleDateTime(1899, 12, 30, hour, minute, 0));
    return congregation;
}

TEST(SpeakerMenuCommands, EachIdBelongsToOneListAndPosition)
{
    // The rows sit on both edges of three adjoining blocks of 100 ids. The index is the id less
    // the block's first: 31299 - 31200 = 99 is the last Edit item, and 31300 starts Delete again
    // at 0. Add concerns no listed speaker, so its index is -1, as for ids outside the blocks.
    const struct {
        UINT id;
        SpeakerMenuAction action;
        int index;
    } cases[] = {
        {6373, SpeakerMenuAction::Add, -1},
        {31200, SpeakerMenuAction::Edit, 0},
        {31299, SpeakerMenuAction::Edit, 99},
        {31300, SpeakerMenuAction::Delete, 0},
        {31399, SpeakerMenuAction::Delete, 99},
        {31400, SpeakerMenuAction::ChangeCongregation, 0},
        {31499, SpeakerMenuAction::ChangeCongregation, 99},
        {31199, SpeakerMenuAction::None, -1},
        {31500, SpeakerMenuAction::None, -1},
        {6374, SpeakerMenuAction::None, -1},
    };
    for (const auto& c : cases) {
        const SpeakerMenuCommand command = DecodeSpeakerMenuCommand(c.id);
        EXPECT_EQ(command.action, c.action) << c.id;
        EXPECT_EQ(command.index, c.index) << c.id;
    }
}

TEST(SpeakerMenuCommands, ALongListStopsBeforeTheNextListsIds)
{
    WeekendFiles files;
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
    // Padding to three digits makes text order and insertion order agree. Unpadded, "Brother 10"
    // would sort before "Brother 2" and the checks on the first and last name would depend on the
    // order used.
    for (int i = 0; i < 120; ++i)
        AddSpeaker(library, u"Home", CString(QStringLiteral("Brother %1").arg(i, 3, 10, QLatin1Char('0'))).GetString());
    IToolsLibraryPtr& pointer = files.App().m_pToolsLibrary;
    // Starts at a value no count can have, so a call that leaves it untouched fails the check for
    // 120 - 100 = 20.
    int leftOut = -1;
    const std::vector<CString> names = SpeakerMenuNames(pointer, u"Home", &leftOut);
    ASSERT_EQ(names.size(), static_cast<size_t>(kSpeakerMenuRange));
    EXPECT_EQ(leftOut, 20);
    EXPECT_EQ(SpeakerMenuMoreText(leftOut),
              CString(u"20 more speakers are not listed here: manage them under Database > Congregations."));
    EXPECT_EQ(names.front(), CString(u"Brother 000"));
    EXPECT_EQ(names.back(), CString(u"Brother 099"));
    // The last Edit item still edits, and does not read as the first Delete item.
    EXPECT_EQ(DecodeSpeakerMenuCommand(ID_SPEAKER_EDIT_FIRST + static_cast<UINT>(names.size()) - 1).action,
              SpeakerMenuAction::Edit);
    EXPECT_TRUE(SpeakerMenuNames(pointer, u"Nowhere").empty());
}

TEST(SpeakerLists, SpeakersCarryTheirFlagsAndTalks)
{
    WeekendFiles files;
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
    AddSpeaker(library, u"Home", u"Plain");
    AddSpeaker(library, u"Home", u"Servant")->SetMinisterialServant(true);
    AddSpeaker(library, u"Home", u"Away")->SetNotAvailable(true);
    ToolsLib::SpeakerPtr both = AddSpeaker(library, u"Home", u"Both");
    both->SetMinisterialServant(true);
    both->SetNotAvailable(true);
    // The second argument is the favourite mark, which comes back as the value in the marks map.
    both->AddTalk(30, true);
    both->AddTalk(12, false);
    AddCongregation(library, u"East", 6, 18, 0);
    AddSpeaker(library, u"East", u"Visitor")->AddTalk(7, false);
    IToolsLibraryPtr& pointer = files.App().m_pToolsLibrary;

    // Keyed by name, so the order of the entries does not matter, while a speaker from East would
    // show up as an extra key. The two flags are separate bits: 1 and 0x10000 combine to 0x10001.
    std::map<CString, DWORD> flags;
    for (const SpeakerListEntry& entry : BuildSpeakerListEntries(pointer, u"Home"))
        flags[entry.name] = entry.flags;
    EXPECT_EQ(flags, (std::map<CString, DWORD>{{u"Plain", 0}, {u"Servant", 1}, {u"Away", 0x10000}, {u"Both", 0x10001}}));

    EXPECT_EQ(BuildLocalSpeakerTalkMarks(pointer, u"Both"), (std::map<int, bool>{{12, false}, {30, true}}));
    EXPECT_TRUE(BuildLocalSpeakerTalkMarks(pointer, u"").empty());
    // The away talk dialog lists local speakers: a visitor of that name elsewhere gives no marks.
    EXPECT_TRUE(BuildLocalSpeakerTalkMarks(pointer, u"Visitor").empty());
    EXPECT_EQ(BuildSpeakerTalkMarks(pointer, u"East", u"Visitor"), (std::map<int, bool>{{7, false}}));
}

TEST(SpeakerLists, TheSpeakersTalksComeFirstAndExcludedTalksNever)
{
    PublicTalkTitles titles;
    auto add = [&titles](int number, const char16_t* theme, int category, bool excluded) {
        PublicTalkTitle& talk = titles[number];
        talk.Number = number;
        talk.Theme = theme;
        talk.CategoryIndex = category;
        talk.Excluded = excluded;
    };
    add(7, u"Mercy", 0, false);
    add(12, u"Hope", 10, false);
    add(30, u"Love", 0, true);
    add(45, u"Faith", 0, false);

    auto numbers = [](const std::vector<TalkListEntry>& entries) {
        std::vector<int> out;
        for (const TalkListEntry& entry : entries)
            out.push_back(entry.number);
        return out;
    };
    // One mark of each kind: 45 has a title, 99 has none, and 30 is excluded in the titles.
    const std::map<int, bool> marks{{45, false}, {99, true}, {30, false}};
    const std::vector<TalkListEntry> entries = BuildTalkListEntries(marks, titles);
    // The marked talks come in number order, then the remaining titles. 45 is not listed a second
    // time, and 30 stays out although the speaker gives it.
    EXPECT_EQ(numbers(entries), (std::vector<int>{45, 99, 7, 12}));
    EXPECT_EQ(entries[0].text, CString(u"045 \u2014 Faith"));
    EXPECT_EQ(entries[1].text, CString(u"099 \u2014 ")) << "a talk the titles lack keeps its number";
    EXPECT_EQ(numbers(BuildTalkListEntries({}, titles)), (std::vector<int>{7, 12, 45}));
    // A category keeps only the titles' talks of it, the speaker's first.
    EXPECT_EQ(numbers(BuildTalkListEntries(marks, titles, 0)), (std::vector<int>{45, 7}));
    // Talk 45 belongs to category 0, so being the speaker's own does not keep it in the list for
    // category 10.
    EXPECT_EQ(numbers(BuildTalkListEntries(marks, titles, 10)), (std::vector<int>{12}));
}

TEST(SpeakerLists, AddingATalkToASpeakerIsSaved)
{
    WeekendFiles files;
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
    ToolsLib::SpeakerPtr speaker = AddSpeaker(library, u"Home", u"Brother A");
    speaker->AddTalk(30, true);
    IToolsLibraryPtr& pointer = files.App().m_pToolsLibrary;

    EXPECT_EQ(AddTalkToSpeaker(pointer, u"Home", u"Brother A", 12), AddSpeakerTalkOutcome::Added);
    // A talk he already has still counts as Added; there is no separate outcome for it.
    EXPECT_EQ(AddTalkToSpeaker(pointer, u"Home", u"Brother A", 30), AddSpeakerTalkOutcome::Added);
    EXPECT_EQ(BuildLocalSpeakerTalkMarks(pointer, u"Brother A"), (std::map<int, bool>{{12, false}, {30, true}}))
        << "a talk he already gives keeps its favourite mark";
    EXPECT_EQ(AddTalkToSpeaker(pointer, u"Home", u"Nobody", 12), AddSpeakerTalkOutcome::NoSpeaker);
    EXPECT_EQ(AddTalkToSpeaker(pointer, u"", u"Brother A", 12), AddSpeakerTalkOutcome::NoSpeaker);

    // What was saved is what a fresh library reads.
    ToolsLib::CToolsLibrary reread;
    reread.OpenCongregationDatabase(
        CString(QDir(files.Data() + QStringLiteral("../..")).absolutePath() + QStringLiteral("/HLVN_CongregationDatabase.XML")));
    ToolsLib::SpeakerPtr stored;
    reread.GetSpeaker(u"Home", u"Brother A", stored);
    ASSERT_TRUE(stored);
    // Talks 30 and 12; adding 30 again stored no second copy.
    EXPECT_EQ(stored->GetTalkCount(), 2);
}

TEST(AwayTalkMeeting, TheVisitedCongregationsDayInTheWeekAndItsTime)
{
    WeekendFiles files;
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
    AddCongregation(library, u"Sunday", 0, 11, 30);
    AddCongregation(library, u"Saturday", 6, 18, 0)->GetTimeChanges()->SetNoChanges(false);
    ToolsLib::CongregationPtr saturday;
    library.GetCongregation(u"Saturday", saturday);
    // Dated on the very Saturday that is proposed, so 16:45 must replace the usual 18:00 from the
    // change's own day on.
    saturday->GetTimeChanges()->AddChange(COleDateTime(2026, 12, 19, 0, 0, 0), COleDateTime(1899, 12, 30, 16, 45, 0));
    AddCongregation(library, u"Broken", 9, 9, 15);
    IToolsLibraryPtr& pointer = files.App().m_pToolsLibrary;

    // The week runs from Monday, so Sunday, although day 0, is its last day: 14 + 6 gives the
    // 20th, and Saturday is the 19th.
    const COleDateTime monday(2026, 12, 14, 0, 0, 0);
    const struct {
        const char16_t* congregation;
        bool known;
        COleDateTime date;
        int hour, minute;
    } cases[] = {
        {u"Sunday", true, COleDateTime(2026, 12, 20, 0, 0, 0), 11, 30},
        // The time change in force on that Saturday.
        {u"Saturday", true, COleDateTime(2026, 12, 19, 0, 0, 0), 16, 45},
        // No weekday matches: the search ends, the date stays, the time is still taken.
        {u"Broken", true, COleDateTime(2026, 12, 16, 0, 0, 0), 9, 15},
        {u"Unknown", false, COleDateTime(2026, 12, 16, 0, 0, 0), 10, 0},
        {u"", false, COleDateTime(2026, 12, 16, 0, 0, 0), 10, 0},
    };
    for (const auto& c : cases) {
        // Both values are passed in and may be overwritten, so each case starts afresh. The 16th
        // is a Wednesday, which no congregation here meets on, so an untouched date is easy to
        // tell from a proposed one.
        COleDateTime date(2026, 12, 16, 0, 0, 0);
        COleDateTime time(1899, 12, 30, 10, 0, 0);
        EXPECT_EQ(ProposeAwayTalkMeeting(pointer, c.congregation, monday, date, time), c.known)
            << CString(c.congregation).ToStdString();
        EXPECT_EQ(date, c.date) << CString(c.congregation).ToStdString();
        EXPECT_EQ(time.GetHour() * 60 + time.GetMinute(), c.hour * 60 + c.minute) << CString(c.congregation).ToStdString();
    }
}

TEST(AwayTalkMeeting, TalkNumberText)
{
    // Zero stands for no usable number: words, empty text, negatives and values too large for an
    // int all give it, while blanks around a number are ignored.
    const struct {
        const char16_t* text;
        int number;
    } cases[] = {{u"12", 12}, {u" 7 ", 7}, {u"abc", 0}, {u"", 0}, {u"-3", 0}, {u"99999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AwayTalkNumberValue(c.text), c.number) << CString(c.text).ToStdString();
    // No leading zeros here, unlike the "045" of the talk list.
    EXPECT_EQ(AwayTalkNumberText(45), CString(u"45"));
}

}  // namespace speaker_lists_test
