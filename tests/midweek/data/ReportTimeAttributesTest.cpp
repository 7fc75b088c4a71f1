/*
 * Checks how report items get their time and date attributes. A clock is handed to
 * AddTimeAttributes and moved forward by the minutes text, so successive calls on one clock place
 * items end to end. The elements belong to the fixture's document, and the tests read the
 * attributes back both by name and in written order. The same clock rule is checked on
 * FormatTimeText, and an invalid date is checked as well as a valid one.
 */
#include "midweek/data/ReportTimeAttributes.h"
#include "services/DateFormats.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace {

class ReportTimesTest : public ::testing::Test
{
protected:
    // Links the element into the document at once, so the document owns it and no test has to
    // delete anything.
    tinyxml2::XMLElement* NewElement()
    {
        tinyxml2::XMLElement* element = doc.NewElement("Item");
        doc.InsertEndChild(element);
        return element;
    }

    ServicesTestEnvironment env;
    tinyxml2::XMLDocument doc;
};

std::string Attribute(const tinyxml2::XMLElement* element, const char* name)
{
    // A missing attribute comes back as null, which must not reach the std::string constructor.
    // The marker text makes the failed comparison readable.
    const char* value = element->Attribute(name);
    return value != nullptr ? value : "<missing>";
}

}  // namespace

TEST_F(ReportTimesTest, RunningClockGivesConsecutiveItems)
{
    // 30 December 1899 is day zero of COleDateTime, so this value is a plain time of day, 19:00.
    COleDateTime clock(1899, 12, 30, 19, 0, 0);
    tinyxml2::XMLElement* first = NewElement();
    tinyxml2::XMLElement* second = NewElement();
    AddTimeAttributes(first, clock, CString(u"5"));
    AddTimeAttributes(nullptr, clock, CString(u"30"));  // no element: the clock stays
    // Starts at 19:05, where the first item ended, and ends at 19:08. Had the call without an
    // element moved the clock by its 30 minutes, this item would start at 19:35.
    AddTimeAttributes(second, clock, CString(u"3"));

    EXPECT_EQ(Attribute(first, "StartTime12"), "7:00");
    EXPECT_EQ(Attribute(first, "StartTime24"), "19:00");
    EXPECT_EQ(Attribute(first, "EndTime12"), "7:05");
    EXPECT_EQ(Attribute(first, "EndTime24"), "19:05");
    EXPECT_EQ(Attribute(first, "DurationShort"), "5 min.");
    EXPECT_EQ(Attribute(first, "Duration"), "5");
    EXPECT_EQ(Attribute(second, "StartTime24"), "19:05");
    EXPECT_EQ(Attribute(second, "EndTime24"), "19:08");

    // The attribute order is part of the form.
    const char* expectedOrder[] = {"StartTime12", "StartTime24", "EndTime12", "EndTime24", "DurationShort",
                                   "Duration"};
    const tinyxml2::XMLAttribute* attribute = first->FirstAttribute();
    for (const char* name : expectedOrder)
    {
        ASSERT_NE(attribute, nullptr);
        EXPECT_STREQ(attribute->Name(), name);
        attribute = attribute->Next();
    }
    // After the six expected names nothing may follow, so an added attribute fails here even if
    // the order before it is right.
    EXPECT_EQ(attribute, nullptr);
}

TEST_F(ReportTimesTest, ClockCrossesTheHourAndNoon)
{
    struct Case
    {
        int hour, minute;
        const char16_t* minutes;
        const char* end12;
        const char* end24;
    };
    // 23:50 plus 15 passes midnight: hour 0 reads as 12 in the 12-hour form and as a single 0 in
    // the 24-hour form. Empty text and text that is no number count as zero minutes, so the end
    // equals the start.
    const Case cases[] = {
        {9, 55, u"10", "10:05", "10:05"},
        {12, 30, u"45", "1:15", "13:15"},
        {23, 50, u"15", "12:05", "0:05"},
        {19, 0, u"", "7:00", "19:00"},
        {19, 0, u"abc", "7:00", "19:00"},
    };
    for (const Case& c : cases)
    {
        COleDateTime clock(1899, 12, 30, c.hour, c.minute, 0);
        tinyxml2::XMLElement* element = NewElement();
        AddTimeAttributes(element, clock, CString(c.minutes));
        EXPECT_EQ(Attribute(element, "EndTime12"), c.end12) << c.hour << ":" << c.minute;
        EXPECT_EQ(Attribute(element, "EndTime24"), c.end24) << c.hour << ":" << c.minute;
    }

    COleDateTime clock(1899, 12, 30, 7, 5, 0);
    // The text shows the clock after the minutes are added. Zero leaves it at 7:05, then 60 moves
    // it to 8:05, and the caller's clock stays there.
    EXPECT_EQ(FormatTimeText(clock, true, CString(u"0")), CString(u"7:05"));
    EXPECT_EQ(FormatTimeText(clock, false, CString(u"60")), CString(u"8:05"));
    EXPECT_EQ(clock.GetHour(), 8);
}

TEST_F(ReportTimesTest, MinutesLabels)
{
    EXPECT_EQ(FormatMinutes(CString(u"4"), true), CString(u"4 min. or less"));
    EXPECT_EQ(FormatMinutes(CString(u"10"), false), CString(u"10 min."));
}

TEST_F(ReportTimesTest, DateAttributes)
{
    const COleDateTime date(2025, 3, 2, 0, 0, 0);
    tinyxml2::XMLElement* element = NewElement();
    AddDateAttributes(element, date);
    EXPECT_EQ(element->IntAttribute("Day"), 2);
    EXPECT_EQ(element->IntAttribute("Month"), 3);
    EXPECT_EQ(element->IntAttribute("Year"), 2025);
    EXPECT_EQ(Attribute(element, "DayFull"), FormatDateForLanguage(date, CString(u"%A")).ToStdString());
    EXPECT_EQ(Attribute(element, "MonthFull"), FormatDateForLanguage(date, CString(u"%B")).ToStdString());
    EXPECT_EQ(Attribute(element, "DayShort"), FormatDateForLanguage(date, CString(u"%a")).ToStdString());
    EXPECT_EQ(Attribute(element, "MonthShort"), FormatDateForLanguage(date, CString(u"%b")).ToStdString());
    // The comparisons above would hold in any language; these two also pin the English words. 2
    // March 2025 is a Sunday.
    EXPECT_EQ(Attribute(element, "MonthFull"), "March");
    EXPECT_EQ(Attribute(element, "DayFull"), "Sunday");
    const char* order[] = {"Day", "DayShort", "DayFull", "Month", "MonthShort", "MonthFull", "Year"};
    const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
    for (const char* name : order)
    {
        ASSERT_NE(attribute, nullptr);
        EXPECT_STREQ(attribute->Name(), name);
        attribute = attribute->Next();
    }

    tinyxml2::XMLElement* invalid = NewElement();
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    AddDateAttributes(invalid, bad);
    // IntAttribute gives 0 for a missing attribute, so -1 proves that an invalid date still writes
    // its three numbers.
    EXPECT_EQ(invalid->IntAttribute("Day"), -1);
    EXPECT_EQ(invalid->IntAttribute("Month"), -1);
    EXPECT_EQ(invalid->IntAttribute("Year"), -1);
}
