// The calendar options without a window: the exchange files' names, the calendars each group may
// choose, the page records' loading and saving, and the companion runs with their error codes.
#include "services/CalendarSettings.h"
#include "app/core/SettingsArchive.h"
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/ServicesTestSupport.h"
#include "tests/app/core/CalendarFakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using calendar_test::FakeCompanion;

class CalendarCoreTest : public ::testing::Test
{
protected:
    CalendarCoreTest()
    {
        // The exchange files and the OCAL_ listing need the folder on disk; mkpath also succeeds
        // when it is already there.
        QDir().mkpath(GetAppDataFolder().ToQString());
        // The lambda captures this, so it may stay installed only as long as the fixture lives.
        // Giving the default answer lets the tested code go on without a person at the screen.
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT type, UINT) {
            m_boxes << text;
            return AfxDefaultMessageBoxAnswer(type);
        });
    }
    // The destructor body runs before the members are destroyed, so the handler is gone before
    // m_boxes is.
    ~CalendarCoreTest() override { AfxSetMessageBoxHandler(m_previous); }

    // Reads the folder anew on each call and gives bare file names, so a test can tell whether a
    // run left its file behind.
    QStringList DataFiles(const QString& pattern) const
    {
        return QDir(GetAppDataFolder().ToQString()).entryList({pattern}, QDir::Files);
    }

    // Has to stay the first member: it is then built before the constructor body asks for the data
    // folder, and destroyed after the other members.
    ServicesTestEnvironment m_env;
    QStringList m_boxes;
    MessageBoxHandler m_previous;
};

TEST_F(CalendarCoreTest, ExchangeFilesKeepTheirWholePrefixSoTheSettingsArchiveLeavesThemOut)
{
    const CString google = CGoogleCalendarHelper(GetAppFolder(), GetAppDataFolder()).MakeTempFileName();
    const CString outlook = GetOutlookTempFileName();
    const QString googleName = QFileInfo(google.ToQString()).fileName();
    // Exactly four upper-case hex digits are wanted: GCAL_0A3F.tmp passes, GCAL_A3F.tmp and
    // GCAL_0a3f.tmp do not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^GCAL_[0-9A-F]{4}\\.tmp$")).match(googleName).hasMatch()) << googleName.toStdString();
    // The pattern is in lower case and the name in upper case, so this also requires the wildcard
    // match to ignore case.
    EXPECT_TRUE(MatchesWildcard(QStringLiteral("gcal_*.tmp"), googleName));
    EXPECT_TRUE(QFileInfo(outlook.ToQString()).fileName().startsWith(QStringLiteral("OCAL_")));
}

TEST_F(CalendarCoreTest, EachGroupIsOfferedTheCalendarsTheOtherGroupDoesNotUse)
{
    CHalvornApp& app = m_env.App();
    const std::vector<CString> ids{CString(u"fam@x"), CString(u"meet@x"), CString(u"hall@x")};
    EXPECT_EQ(GoogleCalendarsOffered(ids, false), (std::vector<int>{0, 1, 2})) << "nothing stored, nothing left out";
    app.WriteProfileString(u"Options", u"GoogleCalendarID", u"meet@x");
    // The results are positions in ids. With meet@x stored for the own group and hall@x for the
    // foreign one, the own group loses position 2 and the foreign group position 1; each keeps its
    // own stored choice on offer.
    app.WriteProfileString(u"Options", u"Foreign_GoogleCalendarID", u"hall@x");
    // By id: the stored ids are never names.
    EXPECT_EQ(GoogleCalendarsOffered(ids, false), (std::vector<int>{0, 1}));
    EXPECT_EQ(GoogleCalendarsOffered(ids, true), (std::vector<int>{0, 2}));
}

TEST_F(CalendarCoreTest, GooglePageValuesGoToOptionsAndTheDutyRotaOnesToTheScheduleType)
{
    CHalvornApp& app = m_env.App();
    app.WriteProfileInt(u"", u"NumScheduleTypes", 1);
    app.WriteProfileString(u"ScheduleType1", u"Description", u"Second Hall");
    // With a schedule type active, GetScheduleTypeSection gives a section other than Options,
    // which the ASSERT_NE after the save relies on.
    app.SetActiveScheduleType(1);
    GoogleCalendarPageValues values;
    // Nothing has been stored for the foreign group yet, so the values checked next are the
    // defaults.
    values.Load(true);
    EXPECT_EQ(values.strLocation, CString(u"Kingdom Hall"));
    EXPECT_EQ(values.strEventWeekly, CString(u"Weekly Meeting Duty Assignments"));
    EXPECT_EQ(values.nReminderUnit, 2);
    values.strEventWeekly = CString(u"Weekly duties");
    values.strEventTMS = CString(u"Midweek duties");
    values.bExcludeSpecialTMBL = 1;
    values.strLocation = CString(u"Salón");
    values.nSyncMode = 2;
    values.bWeekendEvents = 1;
    const CString id(u"grupo@x");
    // The id goes in by pointer because null has a meaning of its own: leave the stored id as it
    // is.
    values.Save(true, CString(u"Grupo"), &id);

    const CString type = app.GetScheduleTypeSection(CString(u"Options"));
    // If both sections were the same, the checks below could not tell where the duty values were
    // written.
    ASSERT_NE(type, CString(u"Options"));
    EXPECT_EQ(app.GetProfileString(type, u"GoogleEventWeekly", u""), CString(u"Weekly duties"));
    EXPECT_EQ(app.GetProfileString(type, u"GoogleEventTMS", u""), CString(u"Midweek duties"));
    EXPECT_EQ(app.GetProfileInt(type, u"GoogleEventExcludeSpecialTMBL", 0), 1);
    // Reading with "unset" as the default tells a key that was never written from one stored as an
    // empty string.
    EXPECT_EQ(app.GetProfileString(u"Options", u"GoogleEventWeekly", u"unset"), CString(u"unset"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"Foreign_GoogleCalendar", u""), CString(u"Grupo"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"Foreign_GoogleCalendarID", u""), CString(u"grupo@x"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"Foreign_GoogleEventLocation", u""), CString(u"Salón"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"GoogleCalendar", u"unset"), CString(u"unset"));
    // The sync mode and the weekend switch have no Foreign_ key: a save for the foreign group
    // writes the same value the own group reads.
    EXPECT_EQ(app.GetProfileInt(u"Options", u"GoogleSyncMode", -1), 2);
    EXPECT_EQ(app.GetProfileInt(u"Options", u"GoogleCreateWeekendMeetingEvents", -1), 1);

    // Without a chosen entry the stored id stays.
    values.Save(true, CString(), nullptr);
    // An empty result instead of "unset" shows that the name was overwritten with nothing, while
    // the id beside it was kept.
    EXPECT_EQ(app.GetProfileString(u"Options", u"Foreign_GoogleCalendar", u"unset"), CString());
    EXPECT_EQ(app.GetProfileString(u"Options", u"Foreign_GoogleCalendarID", u""), CString(u"grupo@x"));
}

TEST_F(CalendarCoreTest, OutlookPageSavesTheLocationOnlyWithAKnownCalendar)
{
    CHalvornApp& app = m_env.App();
    OutlookCalendarPageValues values;
    values.Load(false);
    values.strLocation = CString(u"Annex");
    values.strEventMWB = CString(u"Midweek");
    values.bWeekendEvents = 1;
    // Null stands for no known calendar: "Annex" is dropped, yet the other values of the page are
    // still stored.
    values.Save(false, nullptr);
    EXPECT_EQ(app.GetProfileString(u"Options", u"Outlook_DefaultLocation", u"unset"), CString(u"unset"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"Outlook_MWBEventDescription", u""), CString(u"Midweek"));
    EXPECT_EQ(app.GetProfileInt(u"Options", u"Outlook_CreateWeekendMeetingEvents", 0), 1);

    const OutlookCalendarEntry chosen{CString(u"Hall"), CString(u"id-3")};
    // The same values are saved again, now for the foreign group and with an entry, so the
    // location is written this time, under the Foreign_ key.
    values.Save(true, &chosen);
    EXPECT_EQ(app.GetProfileString(u"Options", u"Foreign_Outlook_DefaultLocation", u""), CString(u"Annex"));
    EXPECT_EQ(GetForeignOutlookCalendar(), CString(u"Hall"));
    EXPECT_EQ(GetForeignOutlookCalendarID(), CString(u"id-3"));
    // The own group's id must still be empty, or the foreign group's choice would have spilled
    // over.
    EXPECT_TRUE(GetOutlookCalendarID().IsEmpty());
}

TEST_F(CalendarCoreTest, CompanionErrorCodesAndTheOutlookListFile)
{
    QTemporaryDir dir;
    const FakeCompanion ferrowind(dir.filePath(QStringLiteral("Ferrowind")), QStringLiteral("Ferrowind"));
    const FakeCompanion tools(dir.filePath(QStringLiteral("HLVNTools")), QStringLiteral("HLVNTools"));
    m_env.App().WriteProfileString(u"Options", u"FerrowindProgramPath", CString(ferrowind.Path()));
    m_env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(tools.Path()));
    const CGoogleCalendarHelper helper(GetAppFolder(), GetAppDataFolder());
    // A plain QObject is enough as the window, so the test needs no widget.
    QObject window;

    // Ferrowind's code counts only where a window is given (the calendar update), not for the settings.
    ferrowind.Put(QStringLiteral("exit"), "4");
    EXPECT_TRUE(helper.Run(CString(u"authenticate"), CString()));
    EXPECT_FALSE(helper.Run(CString(u"addtocalendarxml"), CString(u"/x.xml"), &window));

    tools.Put(QStringLiteral("list.xml"), "<CalendarInfo><ListCalendars>"
                                          "<CalendarEntry><Name>Hall</Name><Id>1</Id></CalendarEntry>"
                                          "</ListCalendars></CalendarInfo>");
    std::vector<OutlookCalendarEntry> entries;
    ASSERT_TRUE(FetchOutlookCalendarList(&window, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, CString(u"1"));
    ASSERT_EQ(tools.Runs().size(), 1);
    // Only the first four arguments are compared; the one after "-l" is the exchange file, whose
    // name is made for the run.
    EXPECT_EQ(tools.Runs()[0].mid(0, 4), (QStringList{"outlook", "-t", GetOutlookTokenCachePath().ToQString(), "-l"}));
    EXPECT_TRUE(DataFiles(QStringLiteral("OCAL_*")).isEmpty()) << "read and gone";

    // A broken list or a failed run keeps the file for a look, and lists nothing.
    tools.Put(QStringLiteral("list.xml"), "<CalendarInfo><ListCalendars>");
    // The XML breaks off although the program itself ends with 0. entries still holds "Hall" from
    // the good run, so the next check proves that a failed fetch empties it.
    EXPECT_FALSE(FetchOutlookCalendarList(&window, entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(DataFiles(QStringLiteral("OCAL_*")).size(), 1);
    tools.Put(QStringLiteral("exit"), "1");
    EXPECT_FALSE(FetchOutlookCalendarList(&window, entries));
    EXPECT_FALSE(RunOutlookSignOut(&window));
    EXPECT_EQ(tools.Runs().back(), OutlookSignOutArguments());
}

}  // namespace
