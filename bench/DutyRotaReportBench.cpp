// The printed duty rota of a year: the report XML with its generated style sheet, and the same with
// the transformation by the default style sheet into the preview page.
#include "platform/profile/RegistryStore.h"
#include "rota/editor/core/DutyRota.h"
#include "rota/reports/core/DutyReportXml.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace duty_rota_report_bench {

// Prepares a temporary data folder, registry and application, then fills a rota and turns it into
// report input once. Both benchmarks share that world through TheWorld, so neither times the
// preparation. One writes the XML from the input; the other also transforms the written file into
// HTML. The files are overwritten in every pass.
struct World
{
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;
    CDutyRota rota;
    DutyReportInput input;
    ReportStyleSettings settings;
    CString xml, html, xsl;

    World()
    {
        // Must precede GetAppDataFolder below: on Linux this variable moves the user's data
        // location into the temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn");
        app->m_pToolsLibrary = std::make_shared<ToolsLib::CToolsLibrary>();
        const QString folder = GetAppDataFolder().ToQString();
        QDir().mkpath(folder);
        QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/TMBLSchedule.xsl"), folder + QStringLiteral("TMBLSchedule.xsl"));
        xml = CString(folder + QStringLiteral("MWE0001.XML"));
        html = CString(folder + QStringLiteral("EXP0001.HTML"));
        xsl = CString(folder + QStringLiteral("TMBLSchedule.xsl"));

        // Two meetings a week for a year, every shown duty filled.
        rota.m_arrSoundNames = {CString(u"Aaron Brown"), CString(u"Benjamin Clark"), CString(u"Caleb Davis")};
        rota.m_strDefaultNotesText = u"All assigned brothers should arrive <b>early</b>.";
        rota.m_dtStart = COleDateTime(2025, 1, 1, 0, 0, 0);
        rota.m_dtEnd = COleDateTime(2025, 12, 31, 0, 0, 0);
        rota.BuildNewSchedule();
        // Counts visible cells only, so a hidden column uses up no name. The names repeat after
        // 40: the first cell gets "Brother Name 0", the 40th "Brother Name 39" and the 41st
        // "Brother Name 0" again.
        int next = 0;
        for (int r = 1; r < rota.GetDataRowEnd(); ++r)
            for (int c = 1; c < rota.GetColumnCount(); ++c)
                if (!rota.IsColumnHidden(c))
                    rota.SetItemText(r, c, CString(QStringLiteral("Brother Name %1").arg(next++ % 40)));
        // Made after the cells are filled, since the benchmarks pass this input and not the rota
        // to the writer.
        input = MakeDutyReportInput(rota, {}, {}, CString(u"Duty Rota 2025"));
        LoadReportSettings(settings);
    }
};

World& TheWorld()
{
    // Built on the first call and kept until the process ends; both callers ask for it before
    // their timed loop.
    static World world;
    return world;
}

void BM_ReportXmlAndCssOfAYear(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteReportXml(world.xml, world.settings, &world.input, nullptr, false, nullptr));
    state.counters["rows"] = static_cast<double>(world.input.rows.size());
}
BENCHMARK(BM_ReportXmlAndCssOfAYear)->Unit(benchmark::kMillisecond);

// The target: under 60 ms for all three steps.
void BM_ReportXmlCssAndTransformOfAYear(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) {
        WriteReportXml(world.xml, world.settings, &world.input, nullptr, false, nullptr);
        // Takes its input from the path written one line above, so the two steps cannot change
        // places.
        benchmark::DoNotOptimize(ToolsTransformXml(world.app->m_pToolsLibrary, world.xml, world.xsl, world.html));
    }
}
BENCHMARK(BM_ReportXmlCssAndTransformOfAYear)->Unit(benchmark::kMillisecond);

}  // namespace duty_rota_report_bench
