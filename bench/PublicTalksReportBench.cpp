// The public talks report data for 200 talks with five years of weekly history (about 260 weeks,
// home and away talks), in each of its three modes: titles, information file and history are read
// from their files as the report viewer does every time.
#include "platform/profile/RegistryStore.h"
#include "services/HalvornApp.h"
#include "weekend/core/PublicTalksReportXml.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <memory>

namespace {

// Generates the talk titles, the information file and the weekly history as XML text, then times
// the building of the report from them. TalkWorld places the files in a temporary data folder and
// sets up registry and application before the loop starts. The generated values follow from
// remainders of the talk or week number, so each run reads the same data. The benchmark argument
// selects the report mode.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

struct TalkWorld
{
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;

    TalkWorld()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        const QString data = dir.path() + QStringLiteral("/Halvorn/");
        // Creates the data folder above it as well, which the other two files need; Write itself
        // creates no folders.
        QDir().mkpath(data + QStringLiteral("Public Talk Titles"));
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn");

        static const char* const codes[] = {"BG", "EM", "FS", "FY", "KP", "LJ", "NS", "RW", "SQ", "TP", "WD"};
        QByteArray titles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PublicTalkTitles><eng><PublicTalkCategories>";
        for (const char* code : codes)
            titles += QByteArray("<PublicTalkCategory id=\"") + code + "\">Category " + code + "</PublicTalkCategory>";
        titles += "</PublicTalkCategories>";
        QByteArray info = "<PublicTalkTitles><eng>";
        // The remainders spread the attributes. The month n % 9 + 1 stays within 1 to 9, so the
        // fixed "0" before it makes two digits. Talk 200 gets category 200 % 11 = 2, "FS". Every
        // third talk has media, and every 17th is excluded, 11 in all.
        for (int n = 1; n <= 200; ++n) {
            titles += "<PublicTalk Number=\"" + QByteArray::number(n) + "\" IssueDate=\"2023-0" + QByteArray::number(n % 9 + 1)
                      + "-01\" CategoryId=\"" + codes[n % 11] + "\" Media=\"" + (n % 3 ? "false" : "true")
                      + "\">The theme of public talk number " + QByteArray::number(n) + "</PublicTalk>";
            info += "<PublicTalk Number=\"" + QByteArray::number(n) + "\" Excluded=\"" + (n % 17 ? "false" : "true")
                    + "\" ExcludedFromDate=\"2024-01-01\" Note=\"Note " + QByteArray::number(n) + "\" TimesHeard=\""
                    + QByteArray::number(n % 7) + "\" LastHeard=\"2024-05-05\"/>";
        }
        Write(data + QStringLiteral("Public Talk Titles/HLVN_PublicTalks_ENG.xml"), titles + "</eng></PublicTalkTitles>");
        Write(data + QStringLiteral("HLVN_PublicTalks_Info.xml"), info + "</eng></PublicTalkTitles>");

        QByteArray history = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AssignmentHistory>";
        QDate sunday(2021, 1, 3);
        // 261 Sundays, from 3 January 2021 to 28 December 2025, both included.
        for (int w = 0; w < 5 * 52 + 1; ++w, sunday = sunday.addDays(7)) {
            const QByteArray date = sunday.toString(Qt::ISODate).toLatin1();
            // Weeks are named by their Monday, six days before the meeting: 3 January 2021 belongs
            // to W20201228. The letter is needed because an XML element name cannot begin with a
            // digit.
            const QByteArray week = "W" + sunday.addDays(-6).toString(QStringLiteral("yyyyMMdd")).toLatin1();
            // Home talks go through the numbers in order and start again at 1 in the 201st week,
            // so 61 talks are given twice. Away talks advance by 7, which shares no factor with
            // 200, so they also reach each number before repeating.
            history += "<" + week + "><PublicTalkInfo><PublicTalkNumber>" + QByteArray::number(w % 200 + 1)
                       + "</PublicTalkNumber><MeetingDate>" + date + "</MeetingDate><PublicTalkSpeaker>Speaker "
                       + QByteArray::number(w % 40) + "</PublicTalkSpeaker><PublicTalkCongregation>Congregation "
                       + QByteArray::number(w % 25) + "</PublicTalkCongregation><PublicTalkConfirmed>1</PublicTalkConfirmed>"
                       + "<AwayTalks><AwayTalk><Speaker>Local " + QByteArray::number(w % 9) + "</Speaker><TalkNumber>"
                       + QByteArray::number((w * 7) % 200 + 1) + "</TalkNumber><Congregation>Other</Congregation><MeetingDate>"
                       + date + "</MeetingDate></AwayTalk></AwayTalks></PublicTalkInfo></" + week + ">";
        }
        Write(data + QStringLiteral("AssignHistory.XML"), history + "</AssignmentHistory>");
    }
    // The application is destroyed before the registry leaves its temporary file, and both happen
    // before dir removes the folder.
    ~TalkWorld()
    {
        app.reset();
        AfxGetUserRegistry().Open(QString());
    }
};

void BM_PublicTalksReportXml(benchmark::State& state)
{
    TalkWorld world;
    TalkReportSettings settings;
    settings.m_nReportMode = static_cast<int>(state.range(0));
    // Both pairs of years are set, so the same settings serve all modes; 2021 to 2025 covers every
    // meeting date in the history.
    settings.m_nMinimumReviewYear = settings.m_nMinimumSummaryYear = 2021;
    settings.m_nMaximumReviewYear = settings.m_nMaximumSummaryYear = 2025;
    for (auto _ : state) {
        // A new document for each pass, so that a report is not added to the one before.
        tinyxml2::XMLDocument document;
        BuildPublicTalksReport(settings, u"TalkDB--Public Talk Report", document);
        benchmark::DoNotOptimize(document.RootElement());
    }
}

}  // namespace

// 0 List, 1 Annual Review, 2 Summary; each must stay under 50 ms.
BENCHMARK(BM_PublicTalksReportXml)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
