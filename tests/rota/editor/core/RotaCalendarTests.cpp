// The duty rota in the outside calendars: the entry of each kind of row, the names a row exports,
// both exchange files byte for byte, and the companion programs that receive them.
#include "rota/editor/core/RotaCalendar.h"

#include "services/CalendarSettings.h"

#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/ProcessRunner.h"
#include "services/ServicesTestSupport.h"
#include "services/WeekHelpers.h"

#include "rota/editor/core/RotaHistoryTestRota.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <tinyxml2.h>

namespace rota_calendar_test {

using rota_history_test::MakeRota;
using test_support::Day;

// The fixed texts that the expected entries and files below are written against. The two times sit
// on 30 December 1899, the zero day of COleDateTime, so they carry a time of day and no real date.
// findEvent stays unset, which means no event is looked up unless a test assigns it.
RotaCalendarTexts Texts()
{
    RotaCalendarTexts texts;
    texts.midweekTime = COleDateTime(1899, 12, 30, 19, 30, 0);
    texts.weekendTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    texts.weekendTitle = u"Weekend";
    texts.midweekTitle = u"Midweek";
    texts.weeklyTitle = u"Weekly";
    texts.location = u"Hall";
    texts.assemblyHall = u"Assembly Hall";
    return texts;
}

// An event from 10:00 to 11:30 on 12 January, the date of data row 4 in MakeRota, so a timed entry
// lasts 90 minutes. The reminder is switched on for every event made here; interval and unit
// decide how many minutes it becomes.
CSpecialEvent Event(const char16_t* description, bool allDay, int interval, int unit)
{
    CSpecialEvent event;
    event.m_strDescription = description;
    event.m_strLocation = u"Park";
    event.m_bAllDay = allDay;
    event.m_dtStart = Day(2025, 1, 12, 10, 0);
    event.m_dtFinish = Day(2025, 1, 12, 11, 30);
    event.m_bSetReminder = TRUE;
    event.m_nReminderInterval = interval;
    event.m_nReminderUnit = unit;
    return event;
}

// "Title|Location|start|duration|reminder|event start-finish|special|set reminder"
std::string Describe(const CalendarEntryInfo& e)
{
    // Joins the fields into one string so that a failed comparison shows the whole entry at once.
    // The date is not included and has to be checked separately.
    return (e.strTitle + u"|" + e.strLocation + u"|" + e.strStartTime).ToQString().toStdString() + "|"
           + std::to_string(e.nMeetingDuration) + "|" + std::to_string(e.nReminderMinutes) + "|"
           + (e.strEventStartTime + u"-" + e.strEventFinishTime).ToQString().toStdString() + "|"
           + (e.bSpecialEvent ? "special" : "meeting") + "|" + (e.bSetReminder ? "remind" : "-");
}

// Units 0 to 3 multiply the interval by 1, 60, 1440 and 10080: two hours give 120 and two weeks
// give 20160. A unit outside that range gives one day whatever the interval, so 9 of unit 7 and 3
// of unit -1 both end as 1440.
TEST(RotaCalendar, ReminderUnits)
{
    const int cases[][3] = {{5, 0, 5}, {2, 1, 120}, {1, 2, 1440}, {2, 3, 20160}, {9, 7, 1440}, {3, -1, 1440}};
    for (const auto& c : cases)
        EXPECT_EQ(ReminderMinutesOf(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// Takes the same four rows through the ways an entry can be filled: from the ordinary meeting
// texts, from the text of a merged row, from an event stored with the row, and from an event found
// by date. Row 3 changes its kind along the way, so the order of the steps matters.
TEST(RotaCalendar, EntryOfEachKindOfRow)
{
    ServicesTestEnvironment env;
    CDutyRota rota = MakeRota();
    rota.MergeSpecialEventRow(3, RowSpecialEvent, u"Convention");
    // Two units of hours, which the entry of row 4 must show as 120 minutes.
    rota.SetSpecialEvent(4, Event(u"Visit", false, 2, 1), false);
    RotaCalendarTexts texts = Texts();
    // Captures rota and texts by reference, so the later changes to row 3 and the findEvent
    // assigned further down take effect in the next call.
    const auto entry = [&](int row) {
        CalendarEntryInfo info;
        GetSpecialEventCalendarText(rota, row, info, texts);
        return Describe(info);
    };
    // An ordinary meeting lasts 105 minutes and has no reminder of its own: -1 minutes with the
    // flag off, and no event times.
    EXPECT_EQ(entry(1), "Midweek|Hall|19:30|105|-1|-|meeting|-");
    EXPECT_EQ(entry(2), "Weekend|Hall|10:00|105|-1|-|meeting|-");
    EXPECT_EQ(entry(3), "Convention|Assembly Hall|00:00|-1|-1|-|special|-") << "nothing recorded for the date";
    // The stored event supplies its own place and times: 10:00 to 11:30 gives 90 minutes. It
    // counts as a meeting here, unlike the merged row above, which has only a title.
    EXPECT_EQ(entry(4), "Visit|Park|10:00|90|120|10:00-11:30|meeting|remind");
    CalendarEntryInfo info;
    GetSpecialEventCalendarText(rota, 4, info, texts);
    EXPECT_EQ(DateToKey(info.date), 20250112);

    // A meeting the user put on another day is a meeting, not an unknown event.
    rota.UnmergeRow(3);
    // 8 January is a Wednesday, yet the row must not become a midweek entry. It takes the weekly
    // title together with the weekend time of 10:00.
    rota.SetRowKind(3, RowOtherMeeting);
    EXPECT_EQ(entry(3), "Weekly|Hall|10:00|105|-1|-|meeting|-");
    // With an event of the database for its date it is that event; all day, its times still shown.
    texts.findEvent = [](const COleDateTime& date, SpecialEventInfo& event) {
        // Answers for the date of row 3 alone, so a lookup with a wrong date falls back to the
        // weekly meeting and fails the check below.
        if (DateToKey(date) != 20250108)
            return false;
        event.Description = u"Circuit";
        event.AllDay = true;
        event.Start = Day(2025, 1, 8, 9, 40);
        event.End = Day(2025, 1, 8, 16, 0);
        event.ReminderInterval = 1;
        event.ReminderUnit = 2;
        return true;
    };
    // All day makes the duration -1 although 09:40 and 16:00 are still given. The callback sets no
    // place, so the assembly hall stands in, and one unit of days becomes 1440 minutes while the
    // reminder flag stays off.
    EXPECT_EQ(entry(3), "Circuit|Assembly Hall|09:40|-1|1440|09:40-16:00|meeting|-");
}

// Narrows the export step by step on one row: first every shown column with a name, then the
// synchronised ones, then those still shown, and at last none, because the row is merged. The
// pairs hold heading and name and come in column order.
TEST(RotaCalendar, ExportedNamesFollowTheShownAndSynchronisedColumns)
{
    ServicesTestEnvironment env;
    CDutyRota rota = MakeRota();
    // Each name carries its column number, so a name paired with the wrong heading is visible in
    // the failure text.
    for (int c : {1, 3, 7, 19})
        rota.SetItemText(4, c, CString(QStringLiteral("N%1").arg(c)));
    // An event stored with the row does not stop its names from being exported; only the merge at
    // the end does.
    rota.SetSpecialEvent(4, Event(u"Visit", true, 1, 1), false);
    using Names = std::vector<std::pair<CString, CString>>;
    EXPECT_EQ(GetExportedNames(rota, 4), (Names{{u"Sound 1", u"N1"}, {u"H3", u"N3"}, {u"Mike 1", u"N7"}, {u"Door", u"N19"}}));
    // While this list is empty it restricts nothing. Once filled, only its columns are exported,
    // so 1 and 19 drop out.
    rota.m_vecSyncColumns = {3, 7};
    EXPECT_EQ(GetExportedNames(rota, 4), (Names{{u"H3", u"N3"}, {u"Mike 1", u"N7"}}));
    // Column 7 is still in the synchronised list; being hidden is enough to leave it out.
    rota.SetColumnHidden(7, true);
    EXPECT_EQ(GetExportedNames(rota, 4), (Names{{u"H3", u"N3"}}));
    rota.MergeSpecialEventRow(4, RowSpecialEvent, u"Assembly");
    EXPECT_TRUE(GetExportedNames(rota, 4).empty());
}

// Builds the expected bytes independently of the code under test: the byte-order mark FF FE, then
// each UTF-16 unit with its low byte first. For example ë, U+00EB, becomes EB 00. Callers that
// search inside a file cut the mark off with mid(2), since it stands only at the start.
QByteArray Utf16(const char* text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar ch : QString::fromUtf8(text)) {
        bytes.append(static_cast<char>(ch.unicode() & 0xFF));
        bytes.append(static_cast<char>(ch.unicode() >> 8));
    }
    return bytes;
}

// The settings the expected [Settings] section repeats. The 120 minutes belong to the calendar as
// a whole; the meetings in the file still carry -1 as their own value.
GoogleCalendarValues GoogleValues()
{
    GoogleCalendarValues values;
    values.calendarId = u"cal@example.org";
    values.bPrivate = false;
    values.bSetReminder = true;
    values.nReminderMinutes = 120;
    values.scheduleType = u"Main";
    values.bExcludeSpecialEvents = false;
    values.bIndividualEvents = true;
    return values;
}

// Two weeks; Sound 1 and Door named, and the hidden column's stale name left out.
CDutyRota NamedRota()
{
    // Only rows 1 and 2 get a visible name, so the files built from this rota also show what a
    // meeting without names looks like.
    CDutyRota rota = MakeRota();
    rota.SetItemText(1, 1, u"Al");
    rota.SetItemText(2, 19, u"Zoë");
    rota.SetItemText(2, 8, u"Stale");
    rota.SetColumnHidden(8, true);
    return rota;
}

// The lines that are the same in each of the four expected meetings. Despite the name they stand
// in the middle of a section, between Location and StartTime.
constexpr char kMeetingTail[] =
    "SpecialEvent=False\r\nMeetingDuration=105\r\n";

// Holds the file to its exact bytes, so the order of the keys, the CRLF line ends and the spelling
// of True and False are all part of what is checked. A change to any of them must be made here
// too.
TEST(RotaCalendar, GoogleExchangeFileBytes)
{
    ServicesTestEnvironment env;
    const CDutyRota rota = NamedRota();
    std::vector<int> rowsDone;
    // The callback reports each data row as it is done; the result is checked below to be rows 1
    // to 4 in order, without the heading or the notes row.
    const QByteArray bytes =
        BuildGoogleExchangeFile(rota, GoogleValues(), Texts(), [&](int row) { rowsDone.push_back(row); }).Bytes();
    // NumberMeetings is 5 for four meetings because the heading row is counted. Assign1 and
    // NumAssign appear only where someone is named: meetings 3 and 4 have neither, not a NumAssign
    // of 0.
    const std::string expected = std::string("[Settings]\r\nStartDate=2025-01-01\r\nEndDate=2025-01-12\r\n"
                                             "CalendarID=cal@example.org\r\nSetPrivate=False\r\nSetReminder=True\r\n"
                                             "SetReminderTime=120\r\nNumberMeetings=5\r\nEventType=HLVN_Assignments\r\n"
                                             "ScheduleType=Main\r\nExcludeSpecialEvents=False\r\nIndividualEvents=True\r\n"
                                             "[Meeting1]\r\nDate=2025-01-01\r\nTitle=Midweek\r\nLocation=Hall\r\n")
                                 + kMeetingTail
                                 + "StartTime=19:30\r\nSpecialEventSetReminder=False\r\nReminderMinutes=-1\r\n"
                                   "EventStartTime=\r\nEventFinishTime=\r\nAssign1=Sound 1: Al\r\nNumAssign=1\r\n"
                                   "[Meeting2]\r\nDate=2025-01-05\r\nTitle=Weekend\r\nLocation=Hall\r\n"
                                 + kMeetingTail
                                 + "StartTime=10:00\r\nSpecialEventSetReminder=False\r\nReminderMinutes=-1\r\n"
                                   "EventStartTime=\r\nEventFinishTime=\r\nAssign1=Door: Zoë\r\nNumAssign=1\r\n"
                                   "[Meeting3]\r\nDate=2025-01-08\r\nTitle=Midweek\r\nLocation=Hall\r\n"
                                 + kMeetingTail
                                 + "StartTime=19:30\r\nSpecialEventSetReminder=False\r\nReminderMinutes=-1\r\n"
                                   "EventStartTime=\r\nEventFinishTime=\r\n"
                                   "[Meeting4]\r\nDate=2025-01-12\r\nTitle=Weekend\r\nLocation=Hall\r\n"
                                 + kMeetingTail
                                 + "StartTime=10:00\r\nSpecialEventSetReminder=False\r\nReminderMinutes=-1\r\n"
                                   "EventStartTime=\r\nEventFinishTime=\r\n";
    EXPECT_EQ(bytes, Utf16(expected.c_str()));
    // The byte-order mark, "[S" in UTF-16LE, and the ë of Zoë as one unit.
    EXPECT_EQ(bytes.left(6), QByteArray::fromHex("FFFE5B005300"));
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("5a006f00eb00")));
    EXPECT_EQ(rowsDone, (std::vector<int>{1, 2, 3, 4}));

    // The calendar program counts the heading row too, with the notes row or without it; a rota
    // without data rows gives the settings alone.
    const struct
    {
        int dataRows;
        bool notesRow;
        const char* count;
    } counts[] = {{3, true, "NumberMeetings=4\r\n"}, {3, false, "NumberMeetings=4\r\n"}, {0, true, "NumberMeetings=1\r\n"}};
    for (const auto& c : counts) {
        CDutyRota shorter = MakeRota();
        // GetDataRowEnd is one past the last data row, so subtracting 1 gives the number of data
        // rows. MakeRota has four: one deletion leaves 3, four deletions leave none.
        while (shorter.GetDataRowEnd() - 1 > c.dataRows)
            shorter.DeleteRow(1);
        if (!c.notesRow)
            shorter.RemoveNotesRow();
        // Makes sure the rota really has or lacks its notes row; otherwise the two cases with
        // three data rows would test the same thing.
        ASSERT_EQ(shorter.IsNotesRow(shorter.GetRowCount() - 1), c.notesRow);
        const QByteArray file = BuildGoogleExchangeFile(shorter, GoogleValues(), Texts()).Bytes();
        EXPECT_TRUE(file.contains(Utf16(c.count).mid(2))) << c.count;
        const auto section = [](int n) { return Utf16(("[Meeting" + std::to_string(n) + "]").c_str()).mid(2); };
        // With 3 data rows Meeting3 must be present and Meeting4 absent, although the count says
        // 4. With none, neither Meeting0 nor Meeting1 may appear.
        EXPECT_EQ(file.contains(section(c.dataRows)), c.dataRows > 0) << c.count;
        EXPECT_FALSE(file.contains(section(c.dataRows + 1))) << c.count;
    }
}

TEST(RotaCalendar, IniValuesStayOnTheirLine)
{
    // A cell's line break must not start a key of its own in the file Ferrowind reads.
    CUtf16IniFile ini;
    ini.WriteString(CString(u"Meeting1"), CString(u"Assign1"), CString(u"Sound: Al\r\nNumAssign=9"));
    // Section and key differ from the first write only in case. The output still has one section
    // and one key, in the spelling used first, and the line break has become a single space, so
    // NumAssign=9 stays part of the value.
    ini.WriteString(CString(u"meeting1"), CString(u"ASSIGN1"), CString(u"Sound: Al\nNumAssign=9"));
    EXPECT_EQ(ini.Bytes(), Utf16("[Meeting1]\r\nAssign1=Sound: Al NumAssign=9\r\n"));
}

// Checks the whole document as one string, including the order of attributes and elements. Row 3
// is merged to show the difference between a special event, which has no Assignments element, and
// a meeting without names, which has an empty one.
TEST(RotaCalendar, OutlookExchangeDocument)
{
    ServicesTestEnvironment env;
    CDutyRota rota = NamedRota();
    rota.MergeSpecialEventRow(3, RowSpecialEvent, u"Convention");
    OutlookCalendarValues values;
    values.calendarId = u"out-id";
    values.bPrivate = true;
    // With the exclusion off, the merged row must still appear among the meetings, marked as a
    // special event.
    values.bExcludeSpecialEvents = false;
    values.bSetReminder = true;
    values.nReminderMinutes = 1440;
    values.scheduleType = u"Main";
    tinyxml2::XMLDocument document;
    BuildOutlookExchangeDocument(document, rota, values, Texts());
    // Without a file the printer keeps its text in memory, and compact mode adds no line breaks or
    // indentation, so the expected text can be written without any.
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    const std::string expected =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<TMBLCalendarData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:halvorn:calendar:outlook:tmbl\">"
        "<Settings StartDate=\"2025-01-01\" EndDate=\"2025-01-12\"><CalendarID>out-id</CalendarID>"
        "<CalendarEntryType>HLVN_Assignments</CalendarEntryType><ScheduleType>Main</ScheduleType>"
        "<SetCalendarPrivate>true</SetCalendarPrivate><ExcludeSpecialEvents>false</ExcludeSpecialEvents>"
        "<SetReminder ReminderMinutes=\"1440\">true</SetReminder></Settings><Meetings>"
        "<Meeting Date=\"2025-01-01\" StartTime=\"19:30\" Title=\"Midweek\" SetReminder=\"false\" ReminderMinutes=\"-1\">"
        "<SpecialEvent>false</SpecialEvent><Location>Hall</Location><MeetingDuration>105</MeetingDuration>"
        "<EventStartTime></EventStartTime><EventFinishTime></EventFinishTime>"
        "<Assignments><Assignment Name=\"Al\" Assign=\"Sound 1:\"/></Assignments></Meeting>"
        "<Meeting Date=\"2025-01-05\" StartTime=\"10:00\" Title=\"Weekend\" SetReminder=\"false\" ReminderMinutes=\"-1\">"
        "<SpecialEvent>false</SpecialEvent><Location>Hall</Location><MeetingDuration>105</MeetingDuration>"
        "<EventStartTime></EventStartTime><EventFinishTime></EventFinishTime>"
        "<Assignments><Assignment Name=\"Zo\xC3\xAB\" Assign=\"Door:\"/></Assignments></Meeting>"
        "<Meeting Date=\"2025-01-08\" StartTime=\"00:00\" Title=\"Convention\" SetReminder=\"false\" ReminderMinutes=\"-1\">"
        "<SpecialEvent>true</SpecialEvent><Location>Assembly Hall</Location><MeetingDuration>-1</MeetingDuration>"
        "<EventStartTime></EventStartTime><EventFinishTime></EventFinishTime></Meeting>"
        // Nobody named: the meeting still has its (empty) assignments.
        "<Meeting Date=\"2025-01-12\" StartTime=\"10:00\" Title=\"Weekend\" SetReminder=\"false\" ReminderMinutes=\"-1\">"
        "<SpecialEvent>false</SpecialEvent><Location>Hall</Location><MeetingDuration>105</MeetingDuration>"
        "<EventStartTime></EventStartTime><EventFinishTime></EventFinishTime><Assignments/></Meeting>"
        "</Meetings></TMBLCalendarData>";
    EXPECT_EQ(std::string(printer.CStr()), expected);
}

// A companion that writes its arguments one a line to args.txt, keeps a copy of every file its
// arguments name (seen.bin), writes its log when it is given one, and ends with the code in "exit".
constexpr char kFakeCompanion[] = R"SH(#!/bin/sh
out="$(dirname "$0")/.."
printf '%s\n' "$@" > "$out/args.txt"
prev=''
for a in "$@"; do
  p=$(printf '%s' "$a" | sed -e 's/^\/[a-z]*\["//' -e 's/"\]$//')
  case "$a" in /log*) echo "calendar refused" > "$p"; prev=$a; continue ;; esac
  if [ "$prev" != --log ] && [ -f "$p" ]; then cp "$p" "$out/seen.bin"; fi
  prev=$a
done
exit "$(cat "$out/exit" 2>/dev/null || echo 0)"
)SH";

class RotaCalendarSendTest : public ::testing::Test
{
protected:
    RotaCalendarSendTest()
    {
        // The data folder must exist for the exchange files, and the log's folder for the script,
        // whose shell redirection creates a file but no folder.
        QDir().mkpath(GetAppDataFolder().ToQString());
        QDir().mkpath(QFileInfo(CGoogleCalendarHelper(GetAppFolder(), GetAppDataFolder()).GetLogPath().ToQString()).absolutePath());
        // Each program gets a folder of its own because the script works in the parent of the
        // folder it lies in. For both that parent is m_folder, where the tests look for its files.
        Install(m_folder + QStringLiteral("/Ferrowind/Ferrowind"));
        Install(m_folder + QStringLiteral("/HLVNTools/HLVNTools"));
        m_env.App().WriteProfileString(u"Options", u"FerrowindProgramPath", CString(m_folder + QStringLiteral("/Ferrowind/Ferrowind")));
        m_env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(m_folder + QStringLiteral("/HLVNTools/HLVNTools")));
        m_env.App().WriteProfileString(u"Options", u"GoogleCalendarID", u"cal@example.org");
        // Answers each message box with its default button, so that no test waits for a user.
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT type, UINT) {
            m_messages << text;
            return AfxDefaultMessageBoxAnswer(type);
        });
        ProcessRunnerUi ui;
        ui.showLogFile = [this](QObject*, const CString& path) { m_logs << path.ToQString(); };
        SetProcessRunnerUi(ui);
    }
    ~RotaCalendarSendTest() override
    {
        // Both handlers capture this fixture, so they have to be taken out before it is destroyed.
        SetProcessRunnerUi({});
        AfxSetMessageBoxHandler(m_previous);
    }
    // A void function of its own because ASSERT_TRUE returns from the function it stands in and
    // cannot be used directly in a constructor.
    void Install(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, kFakeCompanion));
        // The script is started as a program, so its owner needs the right to execute it as well
        // as to read it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList Arguments() const
    {
        QString text = QString::fromUtf8(ServicesTestEnvironment::ReadBytes(m_folder + QStringLiteral("/args.txt")));
        // The script ends each argument with a line break. Without removing the last one, split
        // would return an extra empty argument.
        text.chop(1);
        return text.split(QLatin1Char('\n'));
    }
    // The file as it was while the companion ran, which is the only way to see it because the
    // sender removes it afterwards. Each further file argument would overwrite the copy.
    QByteArray Seen() const { return ServicesTestEnvironment::ReadBytes(m_folder + QStringLiteral("/seen.bin")); }
    // What is left of the exchange files of either calendar, recognised by their prefixes.
    static QStringList ExchangeFiles()
    {
        return QDir(GetAppDataFolder().ToQString()).entryList({QStringLiteral("GCAL_*"), QStringLiteral("OCAL_*")}, QDir::Files);
    }

    // Must stay the first member: m_folder is initialised from its Root(), and members are built
    // in the order they are declared.
    ServicesTestEnvironment m_env;
    QString m_folder = m_env.Root() + QStringLiteral("/companions");
    QStringList m_messages;
    QStringList m_logs;
    MessageBoxHandler m_previous;
};

// Three sends in a row: one that succeeds, one whose companion fails, and one with nothing to
// send. The exit code written for the second stays in force for the third.
TEST_F(RotaCalendarSendTest, FerrowindReceivesTheFileWhichGoesAfterwards)
{
    const CDutyRota rota = NamedRota();
    QObject editor;
    CString exchange;
    // The last argument receives the path of the exchange file, which is needed to check the
    // command line after the file itself has gone.
    ASSERT_EQ(SendRotaToGoogleCalendar(rota, &editor, {}, &exchange), RotaCalendarResult::Sent);
    const CString log = CGoogleCalendarHelper(GetAppFolder(), GetAppDataFolder()).GetLogPath();
    EXPECT_EQ(Arguments(), (QStringList{QStringLiteral("/log[\"%1\"]").arg(log.ToQString()),
                                        QStringLiteral("/addtocalendar[\"%1\"]").arg(exchange.ToQString())}));
    EXPECT_TRUE(QFileInfo(exchange.ToQString()).fileName().startsWith(QLatin1String("GCAL_")));
    const QByteArray seen = Seen();
    // Byte for byte the file whose form the test above holds against its fixture.
    EXPECT_EQ(seen, BuildGoogleExchangeFile(rota, LoadGoogleCalendarValues(), LoadRotaCalendarTexts(false)).Bytes());
    EXPECT_TRUE(seen.startsWith(QByteArray::fromHex("FFFE5B005300"))) << seen.left(8).toHex().toStdString();
    EXPECT_TRUE(seen.contains(Utf16("CalendarID=cal@example.org").mid(2)));
    EXPECT_TRUE(seen.contains(Utf16("Assign1=Door: Zoë").mid(2)));
    EXPECT_TRUE(ExchangeFiles().isEmpty()) << "the names do not stay behind";
    // The script writes its log on this successful run too, so an empty list shows that the exit
    // code decides whether the log is opened, not the existence of the file.
    EXPECT_TRUE(m_logs.isEmpty());

    // A failing Ferrowind is a failure, its log is shown, and the file still goes.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(m_folder + QStringLiteral("/exit"), "3"));
    EXPECT_EQ(SendRotaToGoogleCalendar(rota, &editor), RotaCalendarResult::CompanionFailed);
    EXPECT_EQ(m_logs, QStringList{log.ToQString()});
    EXPECT_TRUE(ExchangeFiles().isEmpty());

    // No data rows: nothing to send, Ferrowind is not started.
    QFile::remove(m_folder + QStringLiteral("/args.txt"));
    CDutyRota empty = MakeRota();
    while (empty.GetDataRowEnd() > 1)
        empty.DeleteRow(1);
    EXPECT_EQ(SendRotaToGoogleCalendar(empty, &editor), RotaCalendarResult::NoMeetings);
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/args.txt")));
}

// The same path for Outlook, through the other companion. The received file is compared as a
// document and not byte for byte, because its layout may differ from the compact print.
TEST_F(RotaCalendarSendTest, TheToolsProgramSynchronisesOutlook)
{
    const CDutyRota rota = NamedRota();
    QObject editor;
    CString exchange;
    ASSERT_EQ(SyncRotaToOutlookCalendar(rota, &editor, &exchange), RotaCalendarResult::Sent);
    const QStringList arguments = Arguments();
    // Other arguments may come before -m, so only the four from there on are compared.
    const int mode = static_cast<int>(arguments.indexOf(QStringLiteral("-m")));
    ASSERT_GE(mode, 0);
    EXPECT_EQ(arguments.mid(mode, 4), (QStringList{QStringLiteral("-m"), QStringLiteral("tmbl"), QStringLiteral("-p"),
                                                   exchange.ToQString()}));
    const QByteArray seen = Seen();
    EXPECT_TRUE(seen.startsWith("\xEF\xBB\xBF<?xml")) << seen.left(20).toStdString();
    // The document whose form the test above holds against its fixture.
    const auto compact = [](const tinyxml2::XMLDocument& document) {
        tinyxml2::XMLPrinter printer(nullptr, true);
        document.Print(&printer);
        return std::string(printer.CStr());
    };
    tinyxml2::XMLDocument received;
    ASSERT_EQ(received.Parse(seen.constData(), static_cast<size_t>(seen.size())), tinyxml2::XML_SUCCESS);
    tinyxml2::XMLDocument built;
    BuildOutlookExchangeDocument(built, rota, LoadOutlookCalendarValues(), LoadRotaCalendarTexts(true));
    // Read back, so that the file's indentation and empty elements compare as the same document.
    const std::string builtText = compact(built);
    tinyxml2::XMLDocument reread;
    ASSERT_EQ(reread.Parse(builtText.c_str(), builtText.size()), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(compact(received), compact(reread));
    EXPECT_TRUE(seen.contains("<Assignment Name=\"Zo\xC3\xAB\" Assign=\"Door:\"/>"));
    EXPECT_TRUE(ExchangeFiles().isEmpty());

    // The script now ends with 1. The failure must be reported, and the exchange file with its
    // names must be removed all the same.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(m_folder + QStringLiteral("/exit"), "1"));
    EXPECT_EQ(SyncRotaToOutlookCalendar(rota, &editor), RotaCalendarResult::CompanionFailed);
    EXPECT_TRUE(ExchangeFiles().isEmpty());
}

}  // namespace rota_calendar_test
