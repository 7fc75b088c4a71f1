// The main window's window-free rules: recent lists, Create enabling, bold days, schedule types,
// document kinds, options, the reminder channel and the special-event access by date.
#include "app/core/MainWindowRules.h"
#include "app/core/RecentFileList.h"
#include "midweek/dialogs/core/ReminderStore.h"
#include "platform/afx/Exceptions.h"
#include "services/HalvornApp.h"
#include "services/ScheduleTypes.h"

#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Zero-padded numbers give distinct, predictable paths: 3 becomes ".../Week03.MWB". The tests name
// an expected entry by calling this again with the same number.
CString PathNumber(int i)
{
    CString path;
    path.Format(u"/home/user/Schedules/Week%02d.MWB", i);
    return path;
}

TEST(RecentFileListTest, NewestFirstWithoutDuplicatesAndBounded)
{
    // The last argument is the capacity. Eleven adds into ten places leave 11 at index 0 and 2 at
    // index 9.
    CRecentFileList list(0, u"Recent_MWB", u"File%d", 10);
    for (int i = 1; i <= 11; ++i)
        list.Add(PathNumber(i));
    ASSERT_EQ(list.GetSize(), 10);
    EXPECT_EQ(list[0], PathNumber(11));
    EXPECT_EQ(list[9], PathNumber(2));  // the first one fell out

    // Path 5 is still listed, so adding it again moves it to the front instead of inserting a
    // copy. The size stays 10 and the former first entry, 11, slides to index 1.
    list.Add(PathNumber(5));
    EXPECT_EQ(list.GetSize(), 10);
    EXPECT_EQ(list[0], PathNumber(5));
    EXPECT_EQ(list[1], PathNumber(11));

    CRecentFileList app(57616, u"Recent File List", u"File%d", 8);
    for (int i = 1; i <= 9; ++i)
        app.Add(PathNumber(i));
    EXPECT_EQ(app.GetSize(), 8);
    EXPECT_EQ(app[7], PathNumber(2));

    // With ten entries, index 10 is one past the end. A bad index throws for reading and for
    // removal alike; it is never clamped to a neighbour.
    EXPECT_THROW((void)list[10], CInvalidArgException);
    EXPECT_THROW(list.Remove(-1), CInvalidArgException);
}

TEST(RecentFileListTest, ProfileRoundTripClosesGapsAndDropsRemovedEntries)
{
    ServicesTestEnvironment env;
    CRecentFileList list(0, u"Recent_TMBL", u"File%d", 10);
    for (int i = 1; i <= 4; ++i)
        list.Add(PathNumber(i));
    // Newest first, the list is 4, 3, 2, 1 and is stored as File1 to File4. Deleting File2
    // therefore takes out path 3, and reading has to go on past the hole to find 2 and 1.
    list.WriteList();
    // An entry removed by hand leaves a gap.
    env.App().WriteProfileString(u"Recent_TMBL", u"File2", nullptr);

    CRecentFileList read(0, u"Recent_TMBL", u"File%d", 10);
    read.ReadList();
    ASSERT_EQ(read.GetSize(), 3);
    EXPECT_EQ(read[0], PathNumber(4));
    EXPECT_EQ(read[1], PathNumber(2));

    // This leaves 2 and 1, which are written to File1 and File2. The profile still held File3 from
    // before, so WriteList has to delete leftover entries; otherwise the next read would bring
    // back stale paths.
    read.Remove(0);
    read.WriteList();
    EXPECT_TRUE(env.App().GetProfileString(u"Recent_TMBL", u"File3", u"gone") == u"gone");
    // A fresh object proves that the result comes from the profile and not from what the earlier
    // list kept in memory.
    CRecentFileList again(0, u"Recent_TMBL", u"File%d", 10);
    again.ReadList();
    EXPECT_EQ(again.GetSize(), 2);
    EXPECT_EQ(again[0], PathNumber(2));
}

TEST(RecentFileListTest, DisplayNamesAreAbbreviatedButKeepTheFileName)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* shown;
    };
    // The limit below is 30 characters. The second path shortens to 29, as keeping "/Congregation"
    // too would make 42. The last file name alone has 41 and is still shown whole: folders are
    // given up, the name never is.
    const Case cases[] = {
        {u"/home/a/Week.MWB", u"/home/a/Week.MWB"},
        {u"/home/user/Documents/Congregation/Schedules/2025/March.MWB", u"/.../Schedules/2025/March.MWB"},
        {u"C:\\Users\\Brother\\Documents\\Schedules\\March.MWB", u"C:\\...\\Schedules\\March.MWB"},
        {u"/home/user/A-very-long-schedule-file-name-indeed.MWB", u"A-very-long-schedule-file-name-indeed.MWB"},
    };
    for (const Case& c : cases) {
        const CString shown = CRecentFileList::AbbreviateName(c.path, 30);
        EXPECT_EQ(shown, CString(c.shown)) << CString(c.path).ToQString().toStdString();
    }
}

TEST(MainWindowRulesTest, CreateNeedsTwoCalendarDays)
{
    const COleDateTime morning(2025, 3, 3, 8, 0, 0);
    const COleDateTime evening(2025, 3, 3, 21, 30, 0);
    // Validity lies in the status, not in the date value, so it is set explicitly.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // The calendar day decides, not the time: 08:00 and 21:30 on 3 March are one day.
    EXPECT_FALSE(IsCreateEnabled(morning, evening));
    EXPECT_TRUE(IsCreateEnabled(morning, COleDateTime(2025, 3, 4, 0, 0, 0)));
    // Same day and month, but another year: comparing less than the full date would fail here.
    EXPECT_TRUE(IsCreateEnabled(morning, COleDateTime(2026, 3, 3, 0, 0, 0)));
    // One invalid date counts as different from a valid one, while two invalid dates count as
    // equal and leave Create disabled.
    EXPECT_TRUE(IsCreateEnabled(morning, invalid));
    EXPECT_FALSE(IsCreateEnabled(invalid, invalid));
}

TEST(MainWindowRulesTest, DayStatesMarkEventsAndRemindersInEveryShownMonth)
{
    std::map<CString, SpecialEventInfo> events;
    std::map<int, ReminderItem> reminders;
    const COleDateTime first(2025, 2, 24, 0, 0, 0);  // a page that starts in February
    // Without events or reminders there is still one mask per requested month, so the caller can
    // index the result by month.
    EXPECT_EQ(ComputeDayStates(3, first, events, reminders), (std::vector<std::uint32_t>{0, 0, 0}));

    // The two maps have different keys: events use the text "2025-02-25", reminders the number
    // 20250401 for 1 April 2025. The items can be default-made because the key alone supplies the
    // day here.
    events[u"2025-02-25"] = SpecialEventInfo();
    events[u"2025-03-31"] = SpecialEventInfo();
    events[u"2025-07-01"] = SpecialEventInfo();  // not shown
    reminders[20250401] = ReminderItem();
    const std::vector<std::uint32_t> masks = ComputeDayStates(3, first, events, reminders);
    ASSERT_EQ(masks.size(), 3u);
    // Day n sets bit n - 1: 25 February is bit 24, 31 March bit 30 and 1 April bit 0. The April
    // bit comes from the reminder, so both maps feed the same masks.
    EXPECT_EQ(masks[0], 1u << 24);
    EXPECT_EQ(masks[1], 1u << 30);
    EXPECT_EQ(masks[2], 1u << 0);
}

TEST(MainWindowRulesTest, ScheduleTypesListTheDefaultFirstAndSkipDeletedAndMissing)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    // The count is the highest type number to look at, not the number of usable types. Type 3 gets
    // no description and type 2 carries the deleted mark, so 1, 4 and 5 remain.
    app.WriteProfileInt(u"", u"NumScheduleTypes", 5);
    app.WriteProfileString(u"ScheduleType1", u"Description", u"Hall B");
    app.WriteProfileString(u"ScheduleType2", u"Description", u"*** DELETED ***");
    app.WriteProfileString(u"ScheduleType4", u"Description", u"Assembly");
    app.WriteProfileString(u"ScheduleType5", u"Description", u"hall c");
    const std::vector<ScheduleTypeChoice> types = GetScheduleTypeChoices(app);
    std::vector<std::pair<int, QString>> got;
    for (const ScheduleTypeChoice& t : types)
        got.emplace_back(t.type, t.description.ToQString());
    // Type 0 leads although nothing was stored for it. The others follow by description, not by
    // number, hence 4, 1, 5.
    EXPECT_EQ(got, (std::vector<std::pair<int, QString>>{
                       {0, QStringLiteral("(Default)")}, {4, QStringLiteral("Assembly")}, {1, QStringLiteral("Hall B")}, {5, QStringLiteral("hall c")}}));
}

TEST(MainWindowRulesTest, LanguageAndAppearanceCommands)
{
    std::set<UINT> commands;
    std::set<int> languages;
    int partial = 0;
    for (const LanguageMenuItem& item : LanguageMenuItems()) {
        commands.insert(item.command);
        languages.insert(item.language);
        partial += item.partial ? 1 : 0;
        // The way back from command to language must agree with the table. If two languages shared
        // a command, one of them would fail here.
        EXPECT_EQ(LanguageOfCommand(item.command), item.language);
    }
    // These totals follow the language table: adding a language, or changing a partial flag, means
    // changing them too.
    EXPECT_EQ(commands.size(), 54u);
    EXPECT_EQ(languages.size(), 54u);
    EXPECT_EQ(partial, 31);
    // A command outside the group gives -1. Zero is a real appearance, so callers must test for -1
    // and not for zero.
    EXPECT_EQ(LanguageOfCommand(MainCmd::Help), -1);
    EXPECT_EQ(AppearanceOfCommand(7278), 0);
    EXPECT_EQ(AppearanceOfCommand(7272), 1);
    EXPECT_EQ(AppearanceOfCommand(7273), 2);
    EXPECT_EQ(AppearanceOfCommand(32812), -1);
}

TEST(MainWindowRulesTest, DocumentKindsByExtension)
{
    struct Case
    {
        const char16_t* path;
        DocumentKind kind;
    };
    // Case is ignored, and the extension must belong to the last path part: the dot in
    // "/a.mwb/readme" is in a folder name, and "/a/MWB" has no dot at all.
    const Case cases[] = {
        {u"/a/b/March.MWB", DocumentKind::MidweekSchedule}, {u"/a/b/march.mwb", DocumentKind::MidweekSchedule},
        {u"C:\\x\\Rota.TmBl", DocumentKind::DutyRota},      {u"/a/Transfer.mwt", DocumentKind::Transfer},
        {u"/a/notes.txt", DocumentKind::None},             {u"/a.mwb/readme", DocumentKind::None},
        {u"", DocumentKind::None},                         {u"/a/MWB", DocumentKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentKindOf(c.path), c.kind) << CString(c.path).ToQString().toStdString();
}

// Read as the editors read it; a value another program or a hand edit left never throws.
TEST(MainWindowRulesTest, ScrollBarOptionIsOnUnlessZero)
{
    ServicesTestEnvironment env;
    for (const char16_t* entry : {u"MeetingEditor_DisplayScrollBars", u"WeekendEditor_DisplayScrollBars"}) {
        // This has to come before the writes below. Each entry is stored under its own name, so
        // the second is still unset when its turn comes.
        EXPECT_TRUE(ReadScrollBarsOption(env.App(), entry)) << "on when unset";
        for (const int stored : {0, 1, 2, -1, 7}) {
            env.App().WriteProfileInt(u"RORORavovu", entry, stored);
            EXPECT_EQ(ReadScrollBarsOption(env.App(), entry), stored != 0) << stored;
        }
    }
}

TEST(MainWindowRulesTest, ReminderChannelFollowsWhatTheDesktopOffers)
{
    // The first argument wins whenever it is true; the second matters only when the first is
    // false. With neither, the task dialog remains as the fallback.
    EXPECT_EQ(ChooseReminderChannel(true, true), ReminderChannel::TrayBalloon);
    EXPECT_EQ(ChooseReminderChannel(true, false), ReminderChannel::TrayBalloon);
    EXPECT_EQ(ChooseReminderChannel(false, true), ReminderChannel::DesktopNotification);
    EXPECT_EQ(ChooseReminderChannel(false, false), ReminderChannel::TaskDialog);
}

TEST(SpecialEventAccessTest, LookupChangeAndDeleteByCalendarDate)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    int saves = 0;
    // Counting calls in place of the real save shows which operations store something and which
    // leave the database alone.
    app.m_saveSpecialEventsDatabase = [&saves] { ++saves; };
    SpecialEventInfo event;
    event.Description = u"Memorial";
    app.m_mapSpecialEvents[u"2025-04-12"] = event;

    SpecialEventInfo out;
    // A marker text shows that a failed lookup leaves the caller's object as it was.
    out.Description = u"untouched";
    EXPECT_FALSE(app.GetSpecialEvent(COleDateTime(2025, 4, 13, 0, 0, 0), out));
    EXPECT_EQ(out.Description, u"untouched");
    // The time of day is dropped when the map key is made, so 19:30 finds the event stored under
    // "2025-04-12".
    ASSERT_TRUE(app.GetSpecialEvent(COleDateTime(2025, 4, 12, 19, 30, 0), out));
    EXPECT_EQ(out.Description, u"Memorial");

    // No event exists on the 13th. Neither call may create one or trigger a save.
    app.SetSpecialEventVideoconferenceMedia(COleDateTime(2025, 4, 13, 0, 0, 0), 50, u"a.png", u"b", u"c", 1);
    app.DeleteSpecialEvent(COleDateTime(2025, 4, 13, 0, 0, 0));
    EXPECT_EQ(saves, 0);

    app.SetSpecialEventVideoconferenceMedia(COleDateTime(2025, 4, 12, 8, 0, 0), 50, u"a.png", u"before", u"after", 1);
    EXPECT_EQ(saves, 1);
    // This refers into the map, so it must not be used after the delete below. Had the key been
    // missing, operator[] would have added an empty event and the checks would fail.
    const SpecialEventInfo& stored = app.m_mapSpecialEvents[u"2025-04-12"];
    EXPECT_EQ(stored.ImageWidthPercent, 50);
    EXPECT_EQ(stored.ImagePath, u"a.png");
    EXPECT_EQ(stored.TextBeforeImage, u"before");
    EXPECT_EQ(stored.TextAfterImage, u"after");
    EXPECT_EQ(stored.VideoconferenceType, 1);

    app.DeleteSpecialEvent(COleDateTime(2025, 4, 12, 23, 59, 0));
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(app.m_mapSpecialEvents.empty());
}

}  // namespace
