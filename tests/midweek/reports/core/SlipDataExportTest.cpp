// The S-89 slip data file in both layouts and both line widths, against files written by hand.
#include "midweek/reports/core/SlipDataExport.h"
#include "midweek/reports/core/SlipSettings.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "tests/midweek/reports/core/ReportTestSupport.h"

#include <gtest/gtest.h>

namespace slip_data_test {

using namespace report_test;

// Members are built in declaration order and torn down in reverse, so the environment stands
// before the week is made, and the installed services are withdrawn before the fake object they
// point to goes. A test takes a fresh fixture for each export it compares, so changes to one week
// do not carry over.
struct ExportFixture
{
    ServicesTestEnvironment env;
    FakeWeekServices services;
    ScopedWeekServices installed{&services};
    std::unique_ptr<CChristianLifeMinistryEntry> week = MakeWeek(0);
    SlipDataRequest request;

    ExportFixture()
    {
        env.App().WriteProfileInt(u"Options", u"MWB_AssignmentSlipUseCustomDate", 1);
        env.App().WriteProfileString(u"Options", u"MWB_AssignmentSlipDateFormat", u"%A %#d %B");
        env.App().WriteProfileInt(u"Options", u"MWB_AssignmentSlipIncludeOpeningPrayer", 1);
        // Names that need quoting, and two return visits one after the other.
        week->Students[0].SetAt(0, CString(u"R\"0"));
        week->Students[0].SetAt(1, CString(u"S;1"));
        week->StudentTalkTypes.SetAt(3, CString(u"Return Visit"));
        // The request holds the week by raw pointer, so it may not be used after the fixture that
        // owns the week is gone.
        request.weeks = {{CString(u"week"), week.get(), Thursday(*week)}};
    }

    // The file is read back as raw bytes, so line ends and encoding count in the comparison. Each
    // call in one fixture writes the same path and replaces the earlier result.
    QByteArray Export(int type)
    {
        const QString path = env.Root() + QStringLiteral("/slips.txt");
        EXPECT_TRUE(ExportSlipData(CString(path), type, request));
        return ServicesTestEnvironment::ReadBytes(path);
    }
};

TEST(SlipDataExport, EachTypeMatchesItsHandWrittenFile)
{
    struct Case
    {
        int type;
        const char* file;
    };
    // Types 3 and 4 are checked against the x1 files and 5 and 6 against the x4 files, the 2020
    // layout first in each pair.
    for (const Case& c : {Case{3, "s89-x1-2020.txt"}, Case{4, "s89-x1-2023.txt"}, Case{5, "s89-x4-2020.txt"},
                          Case{6, "s89-x4-2023.txt"}})
    {
        ExportFixture f;
        const QByteArray expected = ServicesTestEnvironment::ReadBytes(
            ServicesTestEnvironment::Fixture("midweek-reports/") + QString::fromUtf8(c.file));
        ASSERT_FALSE(expected.isEmpty()) << c.file;
        EXPECT_EQ(f.Export(c.type).toStdString(), expected.toStdString()) << c.file;
    }
}

TEST(SlipDataExport, WhichSlipsGoIntoTheFile)
{
    ExportFixture f;
    const CChristianLifeMinistryEditorSettings settings;
    // A video item has no slip; a class in use without names still gets its slips.
    f.week->StudentTalkTypes.SetAt(2, CString(u"Initial Call Video"));
    f.week->StudentItemIncluded[3] = true;
    f.week->StudentTalkTypes.SetAt(4, CString(u"Initial Call Video"));
    f.week->AuxClass1 = true;
    std::vector<SlipDataRecord> slips = CollectSlipData(f.request, settings);
    std::vector<std::pair<int, int>> places;
    for (const SlipDataRecord& slip : slips)
        places.emplace_back(slip.classIndex, slip.partNumber);
    // Items 2 and 4 are videos, so parts 5 and 7 are missing while the others keep their numbers:
    // a skipped part leaves a gap. The order is by class, then part, with the slip of part -1
    // last.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{0, 3}, {0, 4}, {0, 6}, {1, 3}, {1, 4}, {1, 6}, {0, -1}}));
    // Index 3 is the first slip of class 1, which was switched on without any names.
    EXPECT_EQ(slips[3].student, CString());
    EXPECT_EQ(slips[2].occurrence, 1) << "the video in between does not count";

    // "Select" with nothing chosen: only the header.
    SlipSelection none{};
    f.request.selection = &none;
    EXPECT_TRUE(CollectSlipData(f.request, settings).empty());
    const QByteArray file = f.Export(3);
    EXPECT_EQ(file.count("\r\n"), 1);

    // "Current Week" exports the week of the form alone.
    SlipSelection all;
    all.fill(1);
    f.request.selection = &all;
    auto second = MakeWeek(1);
    f.request.weeks.push_back({CString(u"w2"), second.get(), Thursday(*second)});
    // Seven slips from the first week, as listed above, plus five from the second make twelve.
    EXPECT_EQ(CollectSlipData(f.request, settings).size(), 12u);
    f.request.currentWeekOnly = true;
    // The loaded week is an index into the request's weeks, so 1 picks the second one.
    f.request.loadedWeek = 1;
    const std::vector<SlipDataRecord> current = CollectSlipData(f.request, settings);
    ASSERT_EQ(current.size(), 5u);
    EXPECT_EQ(current[0].date, Thursday(*second));
}

TEST(SlipDataExport, AFileThatCannotBeWrittenIsNoSuccess)
{
    ExportFixture f;
    EXPECT_FALSE(ExportSlipData(CString(f.env.Root() + QStringLiteral("/missing/folder/slips.txt")), 3, f.request));
    // The folder exists here, so it is the type, one past the last used above, that makes the
    // export fail.
    EXPECT_FALSE(ExportSlipData(CString(f.env.Root() + QStringLiteral("/slips.txt")), 7, f.request));
}

}  // namespace slip_data_test
