/*
 * Gives report tests fixed input and a way to compare the result as text. A test puts a
 * FakeWeekServices in force through ScopedWeekServices, makes weeks with MakeWeek() and dates
 * their meetings with Thursday(). A document built from them can be cut down by ReduceWeeks(),
 * printed by PrintedText() and compared with what ReadGolden() puts together. The services are
 * installed as a plain pointer, so the fake must outlive the scope that installs it.
 */
#pragma once
// Pieces the midweek report tests share: a congregation and special-events stand-in, the weeks of
// the golden documents and the reduction of week elements to what the document decides for them.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "events/SpecialEventInfo.h"
#include "midweek/data/WeekMeetingServices.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "services/WeekHelpers.h"
#include "tests/midweek/data/WeekXmlTestSupport.h"

#include <tinyxml2.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace report_test {

class FakeWeekServices : public IWeekMeetingServices
{
public:
    // The ampersand has to be escaped in XML, so documents with this name exercise that too.
    CString GetLocalCongregationName() const override { return CString(u"Northside & Co"); }
    bool GetSpecialEvent(const COleDateTime& date, SpecialEventInfo& event) const override
    {
        // Without an entry for the date the caller's event is left untouched. An empty map means
        // no special events at all.
        const auto found = events.find(DateToKey(date));
        if (found == events.end())
            return false;
        event = found->second;
        return true;
    }
    // Filled directly by tests; the keys must come from DateToKey(), or the lookup misses them.
    std::map<int, SpecialEventInfo> events;
};

class ScopedWeekServices
{
public:
    // Keeps what was installed before, so nested scopes work as long as they end in reverse order.
    explicit ScopedWeekServices(const IWeekMeetingServices* services) : m_previous(SetWeekMeetingServices(services)) {}
    ~ScopedWeekServices() { SetWeekMeetingServices(m_previous); }
    // A copy would put the previous services back a second time, perhaps after others were
    // installed.
    ScopedWeekServices(const ScopedWeekServices&) = delete;
    ScopedWeekServices& operator=(const ScopedWeekServices&) = delete;

private:
    const IWeekMeetingServices* m_previous;
};

// The fixture week of the report goldens moved to the Monday `weeks` weeks later.
inline std::unique_ptr<CChristianLifeMinistryEntry> MakeWeek(int weeks)
{
    auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
    week_xml_test::FillReportWeek(*week);
    // Set after the filling, so that this date is the one that stands.
    week->WeekDate = week_xml_test::kReportWeekDate + COleDateTimeSpan(7 * weeks, 0, 0, 0);
    return week;
}

inline COleDateTime Thursday(const CChristianLifeMinistryEntry& week)
{
    return week.WeekDate + COleDateTimeSpan(3, 0, 0, 0);
}

// Keeps of each "Meeting" only the place, the page-break flag, the caption and the date text.
inline void ReduceWeeks(tinyxml2::XMLDocument& document)
{
    static const std::set<std::string> kChildren = {"BookmarkId", "InsertPageBreak", "Date", "MeetingDate"};
    static const std::set<std::string> kAttributes = {"BookmarkId", "PageBreak"};
    // The document must have a root element; it is used without a check.
    tinyxml2::XMLElement* root = document.RootElement();
    for (tinyxml2::XMLElement* meeting = root->FirstChildElement("Meeting"); meeting != nullptr;
         meeting = meeting->NextSiblingElement("Meeting"))
    {
        for (tinyxml2::XMLElement* child = meeting->FirstChildElement(); child != nullptr;)
        {
            // Fetched first, because DeleteChild() frees the element and its link to the next one.
            tinyxml2::XMLElement* next = child->NextSiblingElement();
            if (kChildren.count(child->Name()) == 0)
                meeting->DeleteChild(child);
            child = next;
        }
        // The names are copied and the attributes deleted after the walk, since deleting one frees
        // both its name and its link to the next.
        std::vector<std::string> drop;
        for (const tinyxml2::XMLAttribute* a = meeting->FirstAttribute(); a != nullptr; a = a->Next())
            if (kAttributes.count(a->Name()) == 0)
                drop.push_back(a->Name());
        for (const std::string& name : drop)
            meeting->DeleteAttribute(name.c_str());
    }
}

inline std::string PrintedText(const tinyxml2::XMLDocument& document)
{
    // Without a file the printer writes to memory, here in the indented form. That buffer belongs
    // to the printer, and the returned string is a copy of it.
    tinyxml2::XMLPrinter printer(nullptr, false);
    document.Print(&printer);
    return printer.CStr();
}

// A golden file with its shared label blocks put in.
inline std::string ReadGolden(const char* name)
{
    std::string text = week_xml_test::ReadFixture((std::string("midweek-reports/") + name).c_str());
    const std::string common = week_xml_test::ReadFixture("midweek-reports/labels-common.inc");
    const std::string s140 = week_xml_test::ReadFixture("midweek-reports/s140-labels.inc");
    for (const auto& [marker, block] : {std::pair<std::string, std::string>{"@COMMON@\n", common},
                                        std::pair<std::string, std::string>{"@S140@\n", s140}})
    {
        // Just the first occurrence is replaced, together with its line end, so the block has to
        // bring its own. A golden file without the marker stays as it is.
        const std::size_t at = text.find(marker);
        if (at != std::string::npos)
            text.replace(at, marker.size(), block);
    }
    return text;
}

}  // namespace report_test
