/*
 * Defines the constant tables that the rest of the program reads by index, and the one shared
 * find-and-replace state. An entry's position is its number, so inserting or reordering entries
 * changes what an existing index selects.
 */
#include "services/StaticTables.h"

const COleDateTime ReferenceDate(2020, 1, 6, 0, 0, 0);

// If DATE_FORMAT_COUNT is raised without a new entry here, the last element is a null pointer; the
// format tables below behave the same way.
const char16_t* const DateFormats[DATE_FORMAT_COUNT] = {
    u"",         u"%d/%m/%y", u"%d/%m/%Y", u"%#d/%#m/%y", u"%m/%d/%y",   u"%m/%d/%Y",
    u"%#m/%#d/%y", u"%d %b %Y", u"%d %b %y", u"%d %b",     u"%a, %b %d", u"%b %d, %Y",
};

const char16_t* const CounselPointFormats[COUNSEL_POINT_FORMAT_COUNT] = {
    u"", u"%c", u"#%c", u"%c %d", u"%c - %d", u"%c. %d", u"#%c %d", u"#%c - %d", u"%d (%c)",
};

const char16_t* const LessonPointFormats[LESSON_POINT_FORMAT_COUNT] = {
    u"",          u"%l-%p",       u"#%l-#%p",        u"%l-%p %d",    u"%l-%p - %d",
    u"%l-%p. %d", u"#%l-#%p %d",  u"#%l-#%p - %d",   u"%d (%l-%p)",  u"%d (%b %l-%p)",
};

// Host, Co-host, Zoom Attendant, Chairman, Counsellor 1 and 2, Opening Prayer, Treasure 1 and 2,
// Teaching (Main, Aux1, Aux2), Living 1 to 3, CBS Conductor and Reader, Concluding Prayer.
const std::array<int, ASSIGNMENT_COLUMN_COUNT> AssignmentColumnStringIds = {
    4092, 4093, 4134, 5138, 5139, 5140, 5141, 5143, 5144, 1496, 1497, 1498, 5145, 5146, 4095, 5147, 5148, 5142,
};
// Type 6 has no column.
const std::array<int, ASSIGNMENT_COLUMN_COUNT> AssignmentColumnTypes = {
    16, 17, 18, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15,
};

const PublicTalkCategoryMap& PublicTalkCategoryCodes()
{
    // Built by the lambda on the first call; the language guarantees that this happens once, even
    // with several threads.
    static const PublicTalkCategoryMap codes = [] {
        PublicTalkCategoryMap map;
        // The order gives the numbers: "BG" is 0, "FY" is 3 and "WD" is 10.
        const char16_t* const table[] = {u"BG", u"EM", u"FS", u"FY", u"KP", u"LJ", u"NS", u"RW", u"SQ", u"TP", u"WD"};
        int number = 0;
        for (const char16_t* code : table)
            map.insert(PublicTalkCategoryMap::value_type(CString(code), number++));
        return map;
    }();
    return codes;
}

FindReplaceState g_FindReplaceState;
