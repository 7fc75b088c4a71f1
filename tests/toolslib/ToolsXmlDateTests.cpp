/*
 * Feeds date texts to the XML date reader and checks its status, the parsed value and the date
 * part written back.
 */
#include "toolslib/ToolsXml.h"

#include <gtest/gtest.h>

namespace {

// The written form is read on a fast path; anything else must come out as the general reader gives it.
TEST(ToolsXmlDate, ReadsTheWrittenFormAndRefusesImpossibleDates)
{
    // The numbers are compared only when valid is true; refused texts carry zeros.
    struct Case
    {
        const char* text;
        bool valid;
        int year, month, day, hour, minute, second;
    };
    // A date alone means midnight. February 29 is accepted in 2024, a leap year, and refused in
    // 2023.
    const Case cases[] = {
        {"2024-03-04", true, 2024, 3, 4, 0, 0, 0},
        {"2024-03-04T19:05:09", true, 2024, 3, 4, 19, 5, 9},
        {"2024-02-29T00:00:00", true, 2024, 2, 29, 0, 0, 0},
        {"2023-02-29", false, 0, 0, 0, 0, 0, 0},
        {"2024-13-01", false, 0, 0, 0, 0, 0, 0},
        {"2024-03-04T24:00:00", false, 0, 0, 0, 0, 0, 0},
        {"2024-03-04T19:60:00", false, 0, 0, 0, 0, 0, 0},
        {"2024-0a-04", false, 0, 0, 0, 0, 0, 0},
        {"2024/03/04", false, 0, 0, 0, 0, 0, 0},
        {"0000-01-01", false, 0, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const COleDateTime date = ToolsLib::Xml::ParseDate(c.text);
        ASSERT_EQ(date.GetStatus() == COleDateTime::valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(date, COleDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second));
            // Only the first ten characters, such as "2024-03-04", are compared, since some inputs
            // have no time part.
            EXPECT_EQ(ToolsLib::Xml::DateText(date).left(10), QByteArray(c.text).left(10));
        }
    }
    // A null pointer must give a date that is not valid, just as the empty text does.
    EXPECT_NE(ToolsLib::Xml::ParseDate(nullptr).GetStatus(), COleDateTime::valid);
}

} // namespace
