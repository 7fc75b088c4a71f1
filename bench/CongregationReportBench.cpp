// The congregation database report's data of 200 congregations with 10 speakers each (every one
// giving a few talks) and a year of public talk history (target under 50 ms), built into a document
// and written as the report viewer writes it.
#include "databases/core/CongregationReport.h"
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"
#include "toolslib/ToolsObjects.h"

#include <tinyxml2.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Measures writing the congregation report, once with prepared talks and once with the talks
// loaded again in each round. The Database constructor builds the whole input in a temporary
// folder: first the congregations with their speakers and talks, then the history file, and last
// the settings and talks loaded from them. Both benchmarks create it ahead of their loop, so none
// of this work is timed.
struct Database
{
    Database()
    {
        // XDG_DATA_HOME is the base of per-user data on Linux. It is set ahead of the
        // GetAppDataFolder calls below so that the files land in the temporary folder and not
        // among the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        QDir().mkpath(GetAppDataFolder().ToQString());
        // Answers message boxes with OK, so a run does not stop to wait for a user.
        AfxSetMessageBoxHandler([](const QString&, UINT, UINT) { return IDOK; });
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(dir.path() + QStringLiteral("/tools.log")));
        tools->OpenCongregationDatabase(CString(dir.path() + QStringLiteral("/Congregations.xml")));
        library = tools;
        for (int c = 0; c < 200; ++c) {
            ToolsLib::CongregationPtr congregation;
            bool added = false;
            library->AddCongregation(CString(QStringLiteral("Congregation %1").arg(c)), congregation, &added);
            // The day stays between 1 and 28 and is therefore valid in every month; congregation
            // 30 gets 3 July.
            congregation->SetLastInvited(COleDateTime(2024, 1 + c % 12, 1 + c % 28, 0, 0, 0));
            for (int s = 0; s < 10; ++s) {
                ToolsLib::SpeakerPtr speaker = congregation->AddSpeaker(CString(QStringLiteral("Speaker %1-%2").arg(c).arg(s)));
                // Six talks per speaker make 12000 in all. The steps of 13 stay below 190 in
                // total, so one speaker's numbers differ: congregation 1, speaker 2, round 3 gives
                // 1 + 68 = 69.
                for (int t = 0; t < 6; ++t)
                    speaker->AddTalk(1 + (c * 7 + s * 11 + t * 13) % 190, false);
            }
        }
        QByteArray history = "<AssignmentHistory>";
        // A Sunday; 52 steps of a week reach 29 December 2024, and the talk numbers run from 1 to
        // 52 with them.
        COleDateTime date(2024, 1, 7, 0, 0, 0);
        for (int week = 0; week < 52; ++week, date += COleDateTimeSpan(7, 0, 0, 0)) {
            const QByteArray day = date.Format(u"%Y-%m-%d").ToQString().toUtf8();
            history += "<Week><PublicTalkInfo><MeetingDate>" + day + "</MeetingDate><PublicTalkSpeaker>Speaker "
                       + QByteArray::number(week) + "</PublicTalkSpeaker><PublicTalkNumber>" + QByteArray::number(week + 1)
                       + "</PublicTalkNumber><AwayTalks><AwayTalk><Speaker>Away</Speaker><MeetingDate>" + day
                       + "</MeetingDate></AwayTalk></AwayTalks></PublicTalkInfo></Week>";
        }
        history += "</AssignmentHistory>";
        QFile file(GetAppDataFolder().ToQString() + QStringLiteral("AssignHistory.XML"));
        file.open(QIODevice::WriteOnly);
        file.write(history);
        // Closed here because the object lives until the constructor ends, and text still in its
        // buffer would be missing for the loading below.
        file.close();
        settings = LoadCongregationReportSettings(library);
        settings.AllDates = true;
        talks = LoadCongregationReportTalks(library);
    }
    // Declared first and so destroyed last: the folder is removed after the application and the
    // library are gone.
    QTemporaryDir dir;
    CHalvornApp app;
    IToolsLibraryPtr library;
    CongregationReportSettings settings;
    CongregationReportTalks talks;
};

void BM_CongregationReportXml200x10(benchmark::State& state)
{
    Database db;
    const CString path = GetAppDataFolder() + CString(u"CongregationReport.xml");
    // One untimed write, so that the timed rounds all replace an existing file and the cost of a
    // first call stays out of the result.
    WriteCongregationReportXml(db.settings, db.talks, db.library, path, CString(u"CongDB--Congregation Report"));
    for (auto _ : state) {
        if (!WriteCongregationReportXml(db.settings, db.talks, db.library, path, CString(u"CongDB--Congregation Report")))
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_CongregationReportXml200x10)->Unit(benchmark::kMillisecond);

void BM_CongregationReportTalkMode200x10(benchmark::State& state)
{
    Database db;
    db.settings.ReportMode = CongReportTalks;
    // Selects every talk number found in the database, so the report covers all of them.
    for (const auto& [number, theme] : db.talks)
        db.settings.TalkNumbers.push_back(number);
    const CString path = GetAppDataFolder() + CString(u"CongregationReport.xml");
    for (auto _ : state) {
        // The setup reads the talks each time it opens; so does this round.
        const CongregationReportTalks talks = LoadCongregationReportTalks(db.library);
        // Uses the talks loaded in this round; the ones in db served to fill the selection above.
        if (!WriteCongregationReportXml(db.settings, talks, db.library, path, CString(u"CongDB--Congregation Report")))
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_CongregationReportTalkMode200x10)->Unit(benchmark::kMillisecond);

}  // namespace
