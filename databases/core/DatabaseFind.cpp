/*
 * Runs a resumable search over the records an IFindSource supplies. StartFindRequest sets up the
 * criteria, then FindInRecords passes them to the walk for text, numbers or dates. Each walk puts
 * the source's values to the matching MatchFind function and, on a hit, stores its place in the
 * m_nPosition members and raises m_nMatchCount. The next call on the same criteria sees a count
 * above zero and first steps past that place. The list may change between calls, so a stored
 * record index goes through WrapFindPosition before it is used.
 */
#include "databases/core/DatabaseFind.h"

#include <algorithm>

bool MatchFindText(const CString& field, const CString& find, int textMatch)
{
    switch (textMatch) {
    case 0:
        return field.CollateNoCase(find) == 0;
    case 1: {
        // MakeUpper changes the string it is called on, so the comparison works on copies of the
        // const arguments.
        CString upperField = field;
        CString upperFind = find;
        return upperField.MakeUpper().Find(upperFind.MakeUpper()) >= 0;
    }
    case 2:
        // Cutting the field to the length of the search text turns the prefix test into a
        // comparison of equals: "Smithson" against "smith" compares "Smith" with "smith". A field
        // shorter than the search text stays whole and fails, and an empty search text matches
        // every field.
        return field.Left(find.GetLength()).CollateNoCase(find) == 0;
    default:
        return false;
    }
}

namespace {

struct DayParts
{
    int year;
    int month;
    int day;
};

// Reduces a date to its calendar day so that the time of day plays no part. Every date without
// valid status gives the same -1 parts, so two such dates count as the same day and an invalid
// search date finds the records whose date is invalid.
DayParts FindDayParts(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return {-1, -1, -1};
    return {date.GetYear(), date.GetMonth(), date.GetDay()};
}

// A stored list position that the list may have outgrown since.
int WrapFindPosition(int position, int count)
{
    if (count <= 0)
        return 0;
    // The remainder keeps the sign of the position in C++, so a negative one needs count added:
    // with 5 records, 7 becomes 2, and -1 stays -1 and then becomes 4.
    position %= count;
    return position < 0 ? position + count : position;
}

}  // namespace

bool MatchFindDate(const COleDateTime& field, const COleDateTime& find, int dateMatch)
{
    // Before and after have no meaning for an invalid date, so those two modes need both sides
    // valid. They compare the full values, time of day included, unlike mode 0.
    const bool bothValid = field.GetStatus() == COleDateTime::valid && find.GetStatus() == COleDateTime::valid;
    switch (dateMatch) {
    case 0: {
        const DayParts a = FindDayParts(field);
        const DayParts b = FindDayParts(find);
        return a.year == b.year && a.month == b.month && a.day == b.day;
    }
    case 1:
        return bothValid && field < find;
    case 2:
        return bothValid && field > find;
    default:
        return false;
    }
}

bool MatchFindNumber(int value, int find, int numberMatch)
{
    switch (numberMatch) {
    case 0:
        return value == find;
    case 1:
        return value != find;
    case 2:
        return value < find;
    case 3:
        return value <= find;
    case 4:
        return value > find;
    case 5:
        return value >= find;
    case 6:
        // The test of find comes before the remainder because dividing by zero is undefined. A
        // value of 0 is not counted as a multiple: 12 matches a find of 4, while 0 and 10 do not.
        return value != 0 && find != 0 && value % find == 0;
    default:
        return false;
    }
}

void StartFindRequest(FindCriteria& criteria, const FindCriteria& request, int selectedRecord)
{
    // The copy has to come first, as it brings the request's own positions and count along, which
    // are then overwritten. With the count at 0 the first search does not step ahead, so the
    // selected record itself is searched too.
    criteria = request;
    criteria.m_nPosition1 = criteria.m_nPosition3 = criteria.m_nPosition4 = criteria.m_nPosition5 = 0;
    criteria.m_nMatchCount = 0;
    criteria.m_nPosition2 = selectedRecord < 0 ? 0 : selectedRecord;
}

bool FindInRecords(IFindSource& source, FindCriteria& criteria, FindMatch& match)
{
    switch (criteria.m_nFindWhat) {
    case FIND_TEXT:
        return FindTextInRecords(source, criteria, match);
    case FIND_NUMBER:
        return FindNumberInRecords(source, criteria, match);
    case FIND_DATE:
        return FindDateInRecords(source, criteria, match);
    default:
        return false;
    }
}

// The walk visits the record it starts at once more after all the others: the fields before the
// resume point are only reached then, so Find Next comes round again to a match that lies before
// it (the only match in the list, say) instead of reporting "not found" for ever.
bool FindTextInRecords(IFindSource& source, FindCriteria& c, FindMatch& match)
{
    const int fieldCount = source.GetFindFieldCount();
    const int subFieldCount = source.GetFindSubItemFieldCount();
    // All sub-items share one field number just after the record's own fields, 14 when there are
    // 14 of them. Without sub-items the value is -1, which no resume position set by this search
    // equals.
    const int itemsField = subFieldCount > 0 ? fieldCount : -1;
    const int n = source.GetFindRecordCount();

    // Steps one place past the last match, innermost position first. With 7 sub-item fields, a
    // match in field 5 goes on to field 6, and one in field 6 goes on to field 0 of the next
    // sub-item, or to the next record after the last sub-item. From a record's last own field the
    // step reaches fieldCount, so the field loop below has nothing left to do and the sub-items
    // come next.
    if (c.m_nMatchCount > 0) {
        if (c.m_nPosition1 == itemsField && c.m_nPosition4 >= subFieldCount - 1) {
            ++c.m_nPosition3;
            c.m_nPosition4 = 0;
            if (c.m_nPosition3 >= source.GetFindSubItemCount(WrapFindPosition(c.m_nPosition2, n))) {
                c.m_nPosition3 = 0;
                c.m_nPosition1 = 0;
                c.m_nPosition2 = WrapFindPosition(c.m_nPosition2 + 1, n);
            }
        } else if (c.m_nPosition1 == itemsField) {
            ++c.m_nPosition4;
        } else {
            ++c.m_nPosition1;
        }
    }
    if (n <= 0)
        return false;
    c.m_nPosition2 = WrapFindPosition(c.m_nPosition2, n);

    std::vector<CString> fields;
    for (int k = 0; k <= n; ++k) {
        const int record = (c.m_nPosition2 + k) % n;
        const bool first = k == 0;
        // The stored positions hold only for the first visit. When k reaches n the same record
        // comes up again with first false, and is then searched from field 0.
        const int startField = first ? c.m_nPosition1 : 0;
        const bool resumeInItems = first && startField == itemsField;
        fields.clear();
        if (source.GetFindRecordFields(record, fields)) {
            for (int f = std::max(startField, 0); f < fieldCount; ++f) {
                // A source may return fewer fields than it announces; the missing ones are
                // compared as empty text.
                const CString text = f < static_cast<int>(fields.size()) ? fields[f] : CString();
                if (MatchFindText(text, c.m_strText, c.m_nTextMatch)) {
                    c.m_nPosition1 = f;
                    c.m_nPosition2 = record;
                    ++c.m_nMatchCount;
                    match = FindMatch{FIND_TEXT, record, f, -1, -1, -1};
                    return true;
                }
            }
            if (itemsField >= 0 && startField <= itemsField) {
                const int items = source.GetFindSubItemCount(record);
                for (int s = resumeInItems ? std::max(c.m_nPosition3, 0) : 0; s < items; ++s) {
                    fields.clear();
                    if (!source.GetFindSubItemFields(record, s, fields))
                        continue;
                    // Only the sub-item where the search resumes starts part way through; those
                    // after it start at their first field.
                    const int startSub = resumeInItems && s == c.m_nPosition3 ? std::max(c.m_nPosition4, 0) : 0;
                    for (int f = startSub; f < subFieldCount; ++f) {
                        const CString text = f < static_cast<int>(fields.size()) ? fields[f] : CString();
                        if (MatchFindText(text, c.m_strText, c.m_nTextMatch)) {
                            c.m_nPosition1 = itemsField;
                            c.m_nPosition2 = record;
                            c.m_nPosition3 = s;
                            c.m_nPosition4 = f;
                            ++c.m_nMatchCount;
                            match = FindMatch{FIND_TEXT, record, itemsField, s, f, -1};
                            return true;
                        }
                    }
                }
            }
        }
        // The record is finished, so its inner positions no longer apply. m_nPosition2 must stay
        // as it is here, because k is counted from it.
        c.m_nPosition1 = c.m_nPosition3 = c.m_nPosition4 = 0;
    }
    return false;
}

// Searches the numbers of the sub-items only; the records' own fields play no part. m_nPosition3
// is the sub-item and m_nPosition5 the index of the number within it.
bool FindNumberInRecords(IFindSource& source, FindCriteria& c, FindMatch& match)
{
    const int n = source.GetFindRecordCount();
    std::vector<int> numbers;
    if (c.m_nMatchCount > 0 && n > 0) {
        const int record = WrapFindPosition(c.m_nPosition2, n);
        const int items = source.GetFindSubItemCount(record);
        if (c.m_nPosition3 < 0 || c.m_nPosition3 >= items) {
            // The speaker of the last match is gone: start again at the congregation's first one.
            c.m_nPosition3 = 0;
            c.m_nPosition5 = 0;
        } else {
            numbers.clear();
            source.GetFindSubItemNumbers(record, c.m_nPosition3, numbers);
            // The step may land one past the last number, for example from index 2 to 3 of 3
            // numbers; the search loop then finds nothing left in this sub-item and goes on to the
            // next. The other branch covers a list that has become shorter than the stored index.
            if (c.m_nPosition5 < static_cast<int>(numbers.size())) {
                ++c.m_nPosition5;
            } else {
                ++c.m_nPosition3;
                c.m_nPosition5 = 0;
                if (c.m_nPosition3 >= items) {
                    c.m_nPosition3 = 0;
                    c.m_nPosition2 = WrapFindPosition(record + 1, n);
                }
            }
        }
    }
    if (n <= 0)
        return false;
    c.m_nPosition2 = WrapFindPosition(c.m_nPosition2, n);

    // As in the text search, the starting record is visited again at the end, this time from its
    // first sub-item, to reach the numbers before the resume point.
    for (int k = 0; k <= n; ++k) {
        const int record = (c.m_nPosition2 + k) % n;
        const bool first = k == 0;
        const int items = source.GetFindSubItemCount(record);
        for (int s = first ? std::max(c.m_nPosition3, 0) : 0; s < items; ++s) {
            numbers.clear();
            if (source.GetFindSubItemNumbers(record, s, numbers)) {
                const int start = first && s == c.m_nPosition3 ? std::max(c.m_nPosition5, 0) : 0;
                for (int t = start; t < static_cast<int>(numbers.size()); ++t) {
                    if (MatchFindNumber(numbers[t], c.m_nNumber, c.m_nNumberMatch)) {
                        ++c.m_nMatchCount;
                        c.m_nPosition2 = record;
                        c.m_nPosition3 = s;
                        c.m_nPosition5 = t;
                        match = FindMatch{FIND_NUMBER, record, -1, s, -1, t};
                        return true;
                    }
                }
            }
            c.m_nPosition5 = 0;
        }
        c.m_nPosition3 = 0;
        c.m_nPosition5 = 0;
    }
    return false;
}

bool FindDateInRecords(IFindSource& source, FindCriteria& c, FindMatch& match)
{
    const int n = source.GetFindRecordCount();
    if (n <= 0)
        return false;
    // A record has a single date, so stepping past a match means moving to the next record. One
    // round of n visits is then enough: with 4 records and the last match at 2, the order is 3, 0,
    // 1, 2, which ends on the old match.
    c.m_nPosition2 = WrapFindPosition(c.m_nMatchCount > 0 ? c.m_nPosition2 + 1 : c.m_nPosition2, n);
    for (int k = 0; k < n; ++k) {
        const int record = (c.m_nPosition2 + k) % n;
        COleDateTime date;
        if (source.GetFindRecordDate(record, date) && MatchFindDate(date, c.m_date, c.m_nDateMatch)) {
            c.m_nPosition2 = record;
            ++c.m_nMatchCount;
            match = FindMatch{FIND_DATE, record, -1, -1, -1, -1};
            return true;
        }
    }
    return false;
}
