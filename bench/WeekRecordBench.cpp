// Storing and loading a year of week records (52 weeks in one archive), as a schedule file does.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/Archive.h"
#include "platform/afx/File.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> MakeYear()
{
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> weeks;
    COleDateTime monday(2025, 1, 6, 0, 0, 0);
    for (int i = 0; i < 52; ++i) {
        auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
        // Steps from Monday to Monday; the last one, i = 51, is 2025-12-29.
        COleDateTime date = monday + COleDateTimeSpan(7 * i, 0, 0, 0);
        // Only the time of day matters here: 30 December 1899 is day zero of an OLE date.
        COleDateTime midweek(1899, 12, 30, 19, 0, 0);
        COleDateTime weekend(1899, 12, 30, 10, 0, 0);
        week->InitialiseWeek(date, midweek, weekend, true);
        // Every name slot, and every student slot below, gets a text, so the archive carries full
        // records and not a run of empty strings.
        for (int n = 0; n < CChristianLifeMinistryEntry::NameCount; ++n)
            week->Names.SetAt(n, CString(QStringLiteral("Brother Name %1").arg(n)));
        for (int c = 0; c < CChristianLifeMinistryEntry::ClassCount; ++c)
            for (int s = 0; s < CChristianLifeMinistryEntry::StudentSlotCount; ++s)
                week->Students[c].SetAt(s, CString(QStringLiteral("Student %1-%2").arg(c).arg(s)));
        week->OpeningComments = CString(QStringLiteral("Welcome to the meeting of week %1").arg(i));
        week->PublicTalkInfo.PublicTalkTheme = CString(u"A theme of a public talk");
        week->PublicTalkInfo.PublicTalkSpeaker = CString(u"Visiting Speaker");
        weeks.push_back(std::move(week));
    }
    return weeks;
}

// Writes the records one after another with no count in front, so the reader has to know how many
// there are.
QByteArray StoreYear(const std::vector<std::unique_ptr<CChristianLifeMinistryEntry>>& weeks)
{
    CMemFile file;
    {
        // The inner block ends the archive's life before Detach() takes the buffer: the archive
        // holds a pointer to the file, and closing it flushes what it still buffers.
        CArchive ar(&file, CArchive::store);
        for (const auto& week : weeks)
            ar.WriteObject(week.get());
        ar.Close();
    }
    return file.Detach();
}

void BM_StoreAndLoad52Weeks(benchmark::State& state)
{
    const auto weeks = MakeYear();
    for (auto _ : state) {
        const QByteArray bytes = StoreYear(weeks);
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        // Must be set before the first read. Each object read goes to a unique_ptr of its own, so
        // a record that referred back to an earlier object would give that object two owners and
        // delete it twice.
        ar.SetAllowObjectReferences(false);
        // The same 52 as in MakeYear; the two must change together.
        for (int i = 0; i < 52; ++i) {
            // The week is deleted at the end of each pass, so the figure covers destroying the
            // records as well as storing and loading them.
            std::unique_ptr<CObject> week(ar.ReadObject(RUNTIME_CLASS(CChristianLifeMinistryEntry)));
            benchmark::DoNotOptimize(week.get());
        }
        ar.Close();
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}
BENCHMARK(BM_StoreAndLoad52Weeks)->Unit(benchmark::kMillisecond);

}  // namespace
