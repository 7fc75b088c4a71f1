// From a report XML file on disk to the PDF of a four-week schedule, in a warm process: the
// transformation with the default schedule style sheet, showing the page in the browser host and
// writing it as PDF with the stored settings.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/OleDateTime.h"
#include "platform/profile/RegistryStore.h"
#include "preview/EdgeWebBrowser.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"
#include "bench/support/GuiBench.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

using namespace bench_gui;

namespace {

// Builds a temporary profile holding a generated four-week XML report and times turning it into a
// PDF. The constructor prepares the files, the application object and one browser inside a shown
// host widget; Run then goes from XML to HTML to shown page to PDF, writing to the same paths each
// time. The benchmark keeps one World through Lasting, so the browser stays warm between runs and
// is deleted before QApplication. The asynchronous steps are awaited by pumping the event loop.
struct World
{
    // Declared first so that it is destroyed last: the folder must outlive the application object
    // and the other members.
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;
    CString xml, xsl, html, pdf;
    QWidget host;
    CWebBrowser* browser = nullptr;

    World()
    {
        // The environment and the registry are pointed into the temporary folder before
        // CHalvornApp is made, so it starts with both in place.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn");
        const QString data = dir.path() + QStringLiteral("/Halvorn/");
        QDir().mkpath(data);
        const QString styles = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().filePath(QStringLiteral("../../resources/styles/"));
        for (const char* name : {"Workbook-S-140.xsl", "Workbook-S-140.css"})
            QFile::copy(styles + QString::fromLatin1(name), data + QString::fromLatin1(name));
        xml = CString(data + QStringLiteral("MWE0001.XML"));
        xsl = CString(data + QStringLiteral("Workbook-S-140.xsl"));
        html = CString(data + QStringLiteral("EXP0001.HTML"));
        pdf = CString(data + QStringLiteral("Schedule.pdf"));

        tinyxml2::XMLDocument document;
        document.InsertEndChild(document.NewDeclaration());
        tinyxml2::XMLElement* root = document.NewElement("MeetingWorkBook");
        document.InsertEndChild(root);
        CScopedXmlBoolSerialization digits("1", "0");
        for (int i = 0; i < 4; ++i) {
            CChristianLifeMinistryEntry week(true);
            // Mondays 6, 13, 20 and 27 January 2025. The two times below sit on 30 December 1899,
            // day zero of OLE dates, so they carry only a time of day.
            COleDateTime date = COleDateTime(2025, 1, 6, 0, 0, 0) + COleDateTimeSpan(7 * i, 0, 0, 0);
            COleDateTime midweek(1899, 12, 30, 19, 0, 0);
            COleDateTime weekend(1899, 12, 30, 10, 0, 0);
            week.InitialiseWeek(date, midweek, weekend, true);
            // The number is slot plus week, so names move one slot a week: slot 3 in week 0 and
            // slot 2 in week 1 both get Brother Name 3.
            for (int n = 0; n < CChristianLifeMinistryEntry::NameCount; ++n)
                week.Names.SetAt(n, CString(QStringLiteral("Brother Name %1").arg(n + i)));
            for (int t = 0; t < 7; ++t)
                week.Themes.SetAt(t, CString(QStringLiteral("Theme of part %1 in week %2").arg(t).arg(i)));
            week.WeeklyBibleReading = CString(QStringLiteral("ISAIAH %1-%2").arg(i + 1).arg(i + 2));
            const COleDateTime day = date + COleDateTimeSpan(3, 0, 0, 0);
            week.WriteSectionedScheduleXml(0, document, root, day, date.Format(CString(u"%B %#d")),
                                           day.Format(CString(u"%A %#d %B")), i, false);
        }
        document.SaveFile(QFile::encodeName(xml.ToQString()).constData());

        host.resize(1000, 800);
        host.show();
        browser = new CWebBrowser();
        bool ready = false;
        browser->CreateAsync(QRect(0, 0, 1000, 800), &host, [&ready] { ready = true; });
        WaitFor([&ready] { return ready; });
    }
    // Runs before the members are destroyed, so the browser goes while the host it was created in
    // still exists.
    ~World() { delete browser; }
    // Keeps the last PDF for a look at its pages.
    void Keep() { QFile::remove(QStringLiteral("/tmp/halvorn-bench-schedule.pdf")); QFile::copy(pdf.ToQString(), QStringLiteral("/tmp/halvorn-bench-schedule.pdf")); }

    // One run: XML on disk -> HTML -> shown -> PDF. False when a step failed.
    bool Run()
    {
        ToolsLib::CToolsLibrary tools;
        bool ok = false;
        // A success code alone is not enough; ok must have been set to true as well.
        if (FAILED(tools.TransformXml(xml, xsl, html, &ok)) || !ok) {
            qWarning("the transformation failed");
            return false;
        }
        bool shown = false;
        browser->Navigate(html, [&shown] { shown = true; });
        if (!WaitFor([&shown] { return shown; })) {
            qWarning("the page was not shown");
            return false;
        }
        bool finished = false, success = false;
        // Connected before printing starts, so that a signal sent at once is not missed. The
        // lambda writes to locals of this call, hence the disconnect before returning, which also
        // keeps handlers from piling up on the long-lived browser.
        auto connection = QObject::connect(browser, &CWebBrowser::pdfFinished, [&](const QString&, bool result) {
            finished = true;
            success = result;
        });
        browser->PrintToPDF(pdf, false);
        // After a timeout success is still false, so the run counts as failed.
        WaitFor([&finished] { return finished; });
        QObject::disconnect(connection);
        return success;
    }
};

void BM_XmlFileToFourWeekSchedulePdf(benchmark::State& state)
{
    // World has a QWidget member, and a QWidget needs an existing QApplication, so this comes
    // first.
    App();
    World& world = Lasting<World>();
    if (!world.Run()) {  // warms the engine
        state.SkipWithError("the schedule could not be written as PDF");
        return;
    }
    for (auto _ : state) {
        if (!world.Run()) {
            state.SkipWithError("the schedule could not be written as PDF");
            return;
        }
    }
    world.Keep();
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(world.pdf.ToQString()).size());
}
BENCHMARK(BM_XmlFileToFourWeekSchedulePdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
