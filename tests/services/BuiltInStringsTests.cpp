// The built-in English table holds every string the landed code and its messages quote.
#include "platform/afx/String.h"
#include "platform/afx/StringTable.h"

#include <gtest/gtest.h>

namespace {

// A plain aggregate over string literals, which lets the whole table be constexpr and own no
// memory.
struct QuotedString
{
    // The id is also printed by the checks, so a failure names the entry at fault.
    UINT id;
    // The English text where it is quoted with its id; null where only the id is named.
    const char16_t* text;
};

// The texts are compared as stored, before any formatting, so the conversions and their order are
// part of the check. Entry 161, for example, takes two strings and then a number; a table text
// with these swapped would not match the arguments of its callers. In entry 229 the doubled
// backslash is C++ escaping for a single one.
constexpr QuotedString kQuotedStrings[] = {
    {25, u"Living 1"},
    {26, u"Living 2"},
    {64, u"User Defined"},
    {85, u"Treasures 1"},
    {161, u"An error was encountered when trying to save the file:\n\nFile: %s\nError: %s\nError code: %d"},
    {166, nullptr},
    {229, u"ScheduleType%d\\%s"},
    {232, u"(Default)"},
    {454, u"Kingdom Hall"},
    {494, u"Weekend Meeting"},
    {518, nullptr},
    {519, u"First Return Visit"},
    {520, nullptr},
    {521, u"Second Return Visit"},
    {522, nullptr},
    {523, u"Third Return Visit"},
    {525, u"Initial Call (Main)"},
    {526, u"Initial Call (Aux)"},
    {533, u"Bible Study (Main)"},
    {534, u"Bible Study (Aux)"},
    {535, u"Talk (Main)"},
    {536, u"Talk (Aux)"},
    {730, u"Talk"},
    {734, nullptr},
    {751, nullptr},
    {752, u"%s\n\nSource file: %s\nTarget file: %s\n\nHalvorn will now close down."},
    {753, u"%s\n\n%s\n\nHalvorn will now close down."},
    {754, u"Creating Working Data Folder"},
    {755, u"Creating Assignment Slips Folder"},
    {761, u"Return Visit (Main)"},
    {762, u"Return Visit (Aux)"},
    {764, nullptr},
    {855, u"Conductor"},
    {872, u"Demonstration"},
    {873, u"Interview"},
    {874, u"Soliloquy"},
    {917, nullptr},
    {918, nullptr},
    {920, u"Initial Call"},
    {921, u"Return Visit"},
    {922, u"Bible Study"},
    {923, u"Bible Reading"},
    {931, u"No meeting work information found for date: %s"},
    {932, u"Error reading meeting workbook information!\n\n\tWeek date: %s\n\tError code: %s\n\nPlease contact the software author."},
    {934, nullptr},
    {958, u"Bible Reading (Main)"},
    {959, u"Bible Reading (Aux)"},
    {966, u"Assistant"},
    {972, u"Opening Comments"},
    {978, u"Bible Reading"},
    {981, u"%s min."},
    {982, u"Concluding Comments"},
    {1005, nullptr},
    {1177, u"(th study %d)"},
    {1275, u"An error was encountered when trying to read the file:\n\nFile: %s\nError: %s\nError code: %d"},
    {1287, u"Unable to add this congregation to the database."},
    {1288, u"This congregation already exists!"},
    {1496, nullptr},
    {1497, nullptr},
    {1498, nullptr},
    {1729, u"Settings"},
    {4041, u"%s min. or less"},
    {4042, nullptr},
    {4068, u"The most recent Zivivuv Eziruziz data available is for week:\n\n\t%s"},
    {4069, u"Unable to read the Zivivuv Eziruziz data file."},
    {4070, u"Unable to download Zivivuv Eziruziz data files from the internet."},
    {4071, u"There is no future Zivivuv Eziruziz data available yet. Please try again later."},
    {4092, nullptr},
    {4093, nullptr},
    {4094, nullptr},
    {4095, nullptr},
    {4134, nullptr},
    {5054, nullptr},
    {5055, nullptr},
    {5056, nullptr},
    {5138, nullptr},
    {5139, nullptr},
    {5140, nullptr},
    {5141, nullptr},
    {5142, nullptr},
    {5143, nullptr},
    {5144, nullptr},
    {5145, nullptr},
    {5146, nullptr},
    {5147, nullptr},
    {5148, nullptr},
    {5163, u"Living 3"},
    {6377, u"This speaker already exists!"},
    {6379, u"Unable to add this speaker to the database."},
    {6506, u"(lmd lesson %d point %d)"},
    {6539, u"You already have the most recent %s public talks database installed."},
    {6540, u"The installed %s public talks database is more recent! Contact author."},
    {7156, u"Selected congregations exported!"},
    {57344, nullptr},
};

// The check runs from this list to the table only. Strings in the table that are not listed here
// do not make it fail.
TEST(BuiltInStrings, EveryQuotedStringHasItsText)
{
    for (const QuotedString& quoted : kQuotedStrings) {
        // A new string for each entry, so a failed load cannot be hidden by the text of the entry
        // before it.
        CString text;
        // A missing id ends the test at once, since the checks after it would have no text to look
        // at. The softer checks below let the loop go on, so several wrong texts show up in one
        // run.
        ASSERT_TRUE(text.LoadString(&CStringTable::BuiltIn(), quoted.id)) << quoted.id;
        EXPECT_FALSE(text.IsEmpty()) << quoted.id;
        // With a null text only the presence and a non-empty value are required, so the wording of
        // such an entry can change without touching this test.
        if (quoted.text) {
            EXPECT_EQ(text, CString(quoted.text)) << quoted.id;
        }
    }
}

// Song and study-point titles are not shipped: an unknown title shows the number alone.
TEST(BuiltInStrings, NoTitlesAreShipped)
{
    // The ids carry the u suffix because a braced list in a range-for needs one common element
    // type, here the unsigned type of UINT. A title added to the built-in table under one of these
    // ids makes the test fail.
    for (const UINT id : {1500u, 1653u, 2201u, 6001u, 6201u, 6508u}) {
        CString text;
        // The return value is what counts: a failed load must be reported, so the caller can tell
        // a missing title from an empty one.
        EXPECT_FALSE(text.LoadString(&CStringTable::BuiltIn(), id)) << id;
    }
}

}  // namespace
