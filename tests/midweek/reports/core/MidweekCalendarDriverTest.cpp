// Sending midweek weeks to a calendar: the companion's argument lists, what it finds in the exchange
// file, the file removed afterwards, a missing companion and a failing one, and the tool tip of the
// calendars in use.
#include "midweek/reports/core/MidweekCalendarDriver.h"
#include "platform/afx/MessageBox.h"
#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "services/XmlFile.h"
#include "tests/midweek/reports/core/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>

namespace midweek_calendar_driver_test {

using namespace report_test;

// A companion that writes its arguments one a line, keeps a copy of the exchange file it was given
// and ends with the code in the file "exit" (0 without one).
constexpr char kFakeCompanion[] = R"SH(#!/bin/sh
out="$(dirname "$0")/.."
printf '%s\n' "$@" > "$out/args.txt"
for a in "$@"; do
  p=$(printf '%s' "$a" | sed -e 's/^\/[a-z]*\["//' -e 's/"\]$//')
  if [ -f "$p" ]; then cp "$p" "$out/seen.xml"; fi
done
exit "$(cat "$out/exit" 2>/dev/null || echo 0)"
)SH";

struct DriverFixture
{
    ServicesTestEnvironment env;
    FakeWeekServices services;
    ScopedWeekServices installed{&services};
    CScopedXmlBoolSerialization digits{"1", "0"};
    QString folder = env.Root() + QStringLiteral("/companions");
    QStringList messages;
    MessageBoxHandler previous = AfxSetMessageBoxHandler([this](const QString& text, UINT type, UINT) {
        messages << text;
        return AfxDefaultMessageBoxAnswer(type);
    });
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> records;
    CalendarExportRequest request;

    DriverFixture()
    {
        // The program makes its data folder at start-up.
        QDir().mkpath(GetAppDataFolder().ToQString());
        for (int i = 0; i < 2; ++i) {
            records.push_back(MakeWeek(i));
            request.weeks.push_back({CString(u"week"), records.back().get(), Thursday(*records.back())});
        }
        request.range = {0, 1};
        // The companions are where the calendar options name them.
        env.App().WriteProfileString(u"Options", u"FerrowindProgramPath", CString(Companion(false)));
        env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(Companion(true)));
    }
    ~DriverFixture() { AfxSetMessageBoxHandler(previous); }

    QString Companion(bool outlook) const
    {
        return folder + (outlook ? QStringLiteral("/HLVNTools/HLVNTools") : QStringLiteral("/Ferrowind/Ferrowind"));
    }

    void InstallCompanion(bool outlook)
    {
        const QString path = Companion(outlook);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kFakeCompanion);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList Arguments() const
    {
        QString text = QString::fromUtf8(ServicesTestEnvironment::ReadBytes(folder + QStringLiteral("/args.txt")));
        text.chop(1);
        return text.split(QLatin1Char('\n'));
    }
    // The exchange files left in the data folder ("GCAL_" and four digits).
    static QStringList ExchangeFiles()
    {
        return QDir(GetAppDataFolder().ToQString()).entryList({QStringLiteral("GCA*")}, QDir::Files);
    }
};

TEST(MidweekCalendarDriver, GoogleCompanionGetsItsArgumentsAndTheDocument)
{
    DriverFixture f;
    f.InstallCompanion(false);
    CString exchange;
    ASSERT_EQ(SendMidweekCalendar(f.request, nullptr, &exchange), MidweekCalendarResult::Sent);
    const QString log = CGoogleCalendarHelper(GetAppFolder(), GetAppDataFolder()).GetLogPath().ToQString();
    EXPECT_EQ(f.Arguments(), (QStringList{QStringLiteral("/log[\"%1\"]").arg(log),
                                          QStringLiteral("/addtocalendarxml[\"%1\"]").arg(exchange.ToQString())}));
    const QByteArray seen = ServicesTestEnvironment::ReadBytes(f.folder + QStringLiteral("/seen.xml"));
    EXPECT_TRUE(seen.startsWith("\xEF\xBB\xBF<?xml")) << seen.left(40).toStdString();
    EXPECT_TRUE(seen.contains("<GoogleCalendarData")) << "the companion read a whole document";
    EXPECT_FALSE(QFile::exists(exchange.ToQString()));
    EXPECT_TRUE(DriverFixture::ExchangeFiles().isEmpty());

    // An error code of Ferrowind is no success either: the editor would otherwise say "updated!".
    // It wrote no log, so the user is told which program failed and how.
    ServicesTestEnvironment::WriteBytes(f.folder + QStringLiteral("/exit"), "2");
    QObject editor;
    EXPECT_EQ(SendMidweekCalendar(f.request, &editor, &exchange), MidweekCalendarResult::CompanionFailed);
    EXPECT_EQ(f.messages, QStringList{QStringLiteral("Ferrowind ended with error code 2 and wrote no log that could tell why.")});
    EXPECT_FALSE(QFile::exists(exchange.ToQString()));
}

TEST(MidweekCalendarDriver, OutlookCompanionAndItsExitCode)
{
    DriverFixture f;
    f.request.outlook = true;
    f.InstallCompanion(true);
    CString exchange;
    ASSERT_EQ(SendMidweekCalendar(f.request, nullptr, &exchange), MidweekCalendarResult::Sent);
    EXPECT_EQ(f.Arguments(), OutlookSyncArguments(CString(u"mwb"), exchange));
    EXPECT_TRUE(ServicesTestEnvironment::ReadBytes(f.folder + QStringLiteral("/seen.xml")).contains("<MWBCalendarData"));

    // An error of the tools program is no success, and the file still goes.
    QFile exitFile(f.folder + QStringLiteral("/exit"));
    ASSERT_TRUE(exitFile.open(QIODevice::WriteOnly));
    exitFile.write("3");
    exitFile.close();
    // The editor is the owner: HLVNTools' exit code is judged (its log is offered) only with one.
    QObject editor;
    EXPECT_EQ(SendMidweekCalendar(f.request, &editor, &exchange), MidweekCalendarResult::CompanionFailed);
    EXPECT_FALSE(QFile::exists(exchange.ToQString()));
}

TEST(MidweekCalendarDriver, NothingRunsWithoutACompanionOrAWeek)
{
    DriverFixture f;
    CString exchange;
    // The editor is the owner: HLVNTools' exit code is judged (its log is offered) only with one.
    QObject editor;
    EXPECT_EQ(SendMidweekCalendar(f.request, &editor, &exchange), MidweekCalendarResult::CompanionFailed);
    ASSERT_EQ(f.messages.size(), 1) << "the user is told the program is missing";
    EXPECT_TRUE(f.messages[0].contains(f.Companion(false))) << f.messages[0].toStdString();
    EXPECT_FALSE(exchange.IsEmpty());
    EXPECT_FALSE(QFile::exists(exchange.ToQString()));

    f.request.range = {0, 5};
    exchange = CString();
    EXPECT_EQ(SendMidweekCalendar(f.request, nullptr, &exchange), MidweekCalendarResult::NoWeekRecord);
    EXPECT_TRUE(exchange.IsEmpty());
    EXPECT_TRUE(DriverFixture::ExchangeFiles().isEmpty());
}

TEST(MidweekCalendarDriver, ToolTipOfTheCalendarsInUse)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    EXPECT_EQ(GetMidweekCalendarStatusText(), CString(u"None"));
    app.WriteProfileString(u"Options", u"GoogleCalendarID", u"g1");
    app.WriteProfileString(u"Options", u"GoogleCalendar", u"Meetings");
    EXPECT_EQ(GetMidweekCalendarStatusText(), CString(u"Google: Meetings"));
    app.WriteProfileString(u"Options", u"Outlook_CalendarID", u"o1");
    app.WriteProfileString(u"Options", u"Outlook_Calendar", u"Hall");
    EXPECT_EQ(GetMidweekCalendarStatusText(), CString(u"Google: Meetings / Outlook: Hall"));
    app.WriteProfileString(u"Options", u"GoogleCalendarID", u"");
    EXPECT_EQ(GetMidweekCalendarStatusText(), CString(u"Outlook: Hall"));
    // A foreign-language group has calendars of its own.
    app.WriteProfileInt(u"Options", u"ForeignGroupLanguage", 35115);
    EXPECT_EQ(GetMidweekCalendarStatusText(), CString(u"None"));
    app.WriteProfileString(u"Options", u"Foreign_GoogleCalendarID", u"f1");
    app.WriteProfileString(u"Options", u"Foreign_GoogleCalendar", u"Grupo");
    EXPECT_EQ(GetMidweekCalendarStatusText(), CString(u"Google: Grupo"));
}

}  // namespace midweek_calendar_driver_test
