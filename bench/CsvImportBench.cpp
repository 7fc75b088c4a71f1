// The field-mapped CSV import: a 5,000-row file read from disk and imported into a year of weeks
// (52), names checked against small databases, songs and talks parsed.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/import/core/CsvImports.h"
#include "platform/kit/CsvReader.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <vector>

namespace {

// Times the import of a generated CSV file into 52 weeks, including reading the file. MakeCsv,
// MakeMapping and MakeServices supply the text, the column mapping and the lookups, and they
// depend on each other: columns, names and number ranges have to agree. The file is written once,
// while the weeks are built anew for each round with the clock stopped.
constexpr int kRows = 5000;

QByteArray MakeCsv()
{
    // The byte order mark stands in a literal of its own because the D of Date is a hex digit and
    // would be read as part of the last escape.
    QByteArray csv = "\xEF\xBB\xBF" "Date,Chairman,Notes,Song,Congregation,Speaker,Talk\r\n";
    const COleDateTime first(2025, 1, 6, 0, 0, 0);
    for (int r = 0; r < kRows; ++r) {
        // Rows out of date order, with quoted notes holding separators and line breaks.
        const COleDateTime date = first + COleDateTimeSpan((r * 37) % 364, 0, 0, 0);
        // Row 10 falls 370 % 364 = 6 days after the first date, on 12 January. As 37 and 364 share
        // no factor, 364 rows in a row reach every day of the 52 weeks once. The note doubles its
        // inner quotes, as CSV requires inside a quoted field.
        csv += date.Format(u"%Y-%m-%d").ToUtf8() + ",Brother " + QByteArray::number(r % 40) +
               ",\"note, with \"\"quotes\"\"\nand a line\"," + QByteArray::number(1 + r % 151) +
               ",Congregation " + QByteArray::number(r % 10) + ",Speaker " + QByteArray::number(r % 25) + "," +
               QByteArray::number(1 + r % 190) + "\r\n";
    }
    return csv;
}

// The FieldIndex values follow the column order of the header in MakeCsv, counted from 0, so a
// column moved there has to move here too.
FieldMappingJson MakeMapping()
{
    FieldMappingJson mapping;
    ParseFieldMapping(R"({"FieldMapping":[
 {"Field":"Date","FieldIndex":0,"IncludeField":true,"MeetingIndex":0,"LinksTo":"Date","LinksToIndex":0},
 {"Field":"Chairman","FieldIndex":1,"IncludeField":true,"MeetingIndex":0,"LinksTo":"Chairman","LinksToIndex":4},
 {"Field":"Notes","FieldIndex":2,"IncludeField":true,"MeetingIndex":1,"LinksTo":"Exchange Notes","LinksToIndex":19},
 {"Field":"Song","FieldIndex":3,"IncludeField":true,"MeetingIndex":1,"LinksTo":"Opening song number","LinksToIndex":4},
 {"Field":"Congregation","FieldIndex":4,"IncludeField":true,"MeetingIndex":1,"LinksTo":"Congregation","LinksToIndex":9},
 {"Field":"Speaker","FieldIndex":5,"IncludeField":true,"MeetingIndex":1,"LinksTo":"Speaker","LinksToIndex":10},
 {"Field":"Talk","FieldIndex":6,"IncludeField":true,"MeetingIndex":1,"LinksTo":"Talk Number","LinksToIndex":11}]})",
                      mapping);
    return mapping;
}

ImportServices MakeServices()
{
    // Built once and kept for the whole run, so the lookup below can use it after this function
    // has returned. The 40 names are those MakeCsv writes as chairmen, so every one of them is
    // found.
    static const std::set<CString> publishers = [] {
        std::set<CString> names;
        for (int n = 0; n < 40; ++n)
            names.insert(CString(QStringLiteral("Brother %1").arg(n)));
        return names;
    }();
    ImportServices s;
    s.publisherExists = [](const CString& name) { return publishers.count(name) > 0; };
    s.congregationExists = [](const CString&) { return true; };
    s.speakerExists = [](const CString&, const CString&) { return true; };
    // A third of the talk numbers count as not assigned, so both answers occur: 9 gives false and
    // 10 gives true.
    s.talkAssigned = [](const CString&, const CString&, int talk) { return talk % 3 != 0; };
    s.talkTitle = [](int talk, CString& title) {
        title = CString(QStringLiteral("Talk %1").arg(talk));
        return talk <= 194;
    };
    // Matches the range of 1 to 151 that MakeCsv writes.
    s.songCount = 151;
    return s;
}

void BM_MappedCsvImportIntoAYear(benchmark::State& state)
{
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("assignments.csv")));
    QFile file(path.ToQString());
    file.open(QIODevice::WriteOnly);
    file.write(MakeCsv());
    file.close();
    const FieldMappingJson mapping = MakeMapping();
    const ImportServices services = MakeServices();
    for (auto _ : state) {
        // The import changes the entries, so every round needs fresh ones; building them is kept
        // out of the time.
        state.PauseTiming();
        std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> owned;
        // Holds plain pointers into owned, which must therefore outlive the import.
        ImportWeekList weeks;
        for (int n = 0; n < 52; ++n) {
            owned.push_back(std::make_unique<CChristianLifeMinistryEntry>(true));
            // The first Monday equals the first date in MakeCsv, and the last is 29 December 2025,
            // so every row's date lies within one of the weeks.
            owned.back()->WeekDate = COleDateTime(2025, 1, 6, 0, 0, 0) + COleDateTimeSpan(7 * n, 0, 0, 0);
            weeks.weeks.push_back(owned.back().get());
            weeks.ticks.push_back(true);
        }
        state.ResumeTiming();
        CCsvTable table;
        ImportReport report;
        if (LoadImportCsv(path, table, report))
            ImportMappedCsv(table, mapping, weeks, services, report);
        // Uses the outcome, so the compiler cannot drop the work as unneeded.
        benchmark::DoNotOptimize(report.ChangedWeeks().size());
    }
}
BENCHMARK(BM_MappedCsvImportIntoAYear)->Unit(benchmark::kMillisecond);

}  // namespace
