// Damaged workbook and history documents, a bounded and seeded loop each: a read ends in the
// record or in the reader's own workbook error, and whatever was read goes into both report forms
// and back into a workbook without another exception.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/HistoryWeekRecord.h"
#include "services/ServicesTestSupport.h"
#include "services/XmlFile.h"
#include "support/Mutations.h"
#include "tests/midweek/data/WeekXmlTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

using namespace week_xml_test;

namespace {

const COleDateTime kFuzzWeek(2025, 1, 6, 0, 0, 0);

// Parses the bytes; false when they are not XML (the file loader reports those before a reader runs).
bool Parse(const QByteArray& bytes, tinyxml2::XMLDocument& document)
{
    return document.Parse(bytes.constData(), static_cast<size_t>(bytes.size())) == tinyxml2::XML_SUCCESS &&
           document.RootElement() != nullptr;
}

void WriteEverything(const CChristianLifeMinistryEntry& week)
{
    CScopedXmlBoolSerialization digits("1", "0");
    for (const bool sectioned : {false, true}) {
        tinyxml2::XMLDocument report;
        tinyxml2::XMLElement* root = report.NewElement("Report");
        report.InsertEndChild(root);
        if (sectioned) {
            week.WriteSectionedScheduleXml(0, report, root, COleDateTime(2025, 1, 9, 0, 0, 0), CString(u"January 6-12"),
                                           CString(u"Thursday 9 January"), 3, false);
        } else {
            week.WriteScheduleXml(0, report, root, COleDateTime(2025, 1, 9, 0, 0, 0), CString(u"January 6-12"),
                                  CString(u"Thursday 9 January"), 3, false);
        }
    }
    tinyxml2::XMLDocument workbook;
    workbook.Parse("<MeetingWorkBook Version=\"25010000\"/>");
    week.WriteWorkbookXml(workbook);
    tinyxml2::XMLDocument history;
    history.Parse("<AssignmentHistory/>");
    week.WriteHistoryXml(history);
}

// Reads mutations of the fixture with read; counts the weeks read and the reader's own refusals.
template <class Read>
void FuzzWeekReader(const char* fixture, unsigned seed, Read read)
{
    ServicesTestEnvironment env;
    const std::string text = ReadFixture(fixture);
    const QByteArray sample(text.data(), static_cast<qsizetype>(text.size()));
    test_support::Mutator mutator(seed);
    int readCount = 0;
    int refused = 0;
    for (int i = 0; i < 600; ++i) {
        tinyxml2::XMLDocument document;
        const QByteArray bytes = mutator.Mutate(sample);
        if (!Parse(bytes, document)) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << bytes.constData());
        CChristianLifeMinistryEntry week;
        InitialiseTestWeek(week, kFuzzWeek);
        try {
            read(week, document);
            ++readCount;
        } catch (const CChristianLifeMinistryEntryException&) {
            ++refused;
            continue;
        } catch (...) {
            ADD_FAILURE() << "not the reader's own error";
            continue;
        }
        try {
            WriteEverything(week);
        } catch (...) {
            ADD_FAILURE() << "a week that was read could not be written";
        }
    }
    EXPECT_GT(readCount, 0);
    EXPECT_GT(refused, 0);
}

} // namespace

TEST(WeekXmlFuzz, DamagedWorkbooksAreReadOrRaiseTheWorkbookError)
{
    FuzzWeekReader("week-xml-workbook/normal-week.xml", 7001,
                   [](CChristianLifeMinistryEntry& week, const tinyxml2::XMLDocument& document) {
                       week.ReadWorkbookXml(document);
                   });
}

TEST(WeekXmlFuzz, DamagedHistoryWeeksAreReadOrRaiseTheHistoryError)
{
    FuzzWeekReader("week-xml-history/normal-week.xml", 7002,
                   [](CChristianLifeMinistryEntry& week, const tinyxml2::XMLDocument& document) {
                       HistoryWeekRecord record;
                       week.ReadHistoryXml(document.RootElement()->FirstChildElement(), kFuzzWeek, record);
                   });
}
