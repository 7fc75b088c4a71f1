/*
 * Filters the talk titles by category and steps through the resulting rows to find a text, number
 * or date. FilterTalks yields talk numbers, and SearchTalks looks each one up in the titles again,
 * so a row is a position in that list and not a talk number. The search position lives in the
 * caller's TalkSearch: the same object has to be passed again to get the next hit, and a new one
 * from TalkSearchFromCriteria starts over.
 */
#include "weekend/core/PublicTalksDatabase.h"

CString FormatTalkRow(int number, const CString& theme)
{
    CString row;
    row.Format(u"%03ld \u2014 %s", static_cast<long>(number), static_cast<LPCTSTR>(theme));
    return row;
}

std::vector<int> FilterTalks(const PublicTalkTitles& talks, int categoryFilter)
{
    std::vector<int> rows;
    for (const auto& [number, talk] : talks) {
        if (categoryFilter == kAllTalkCategories || talk.CategoryIndex == categoryFilter)
            rows.push_back(number);
    }
    return rows;
}

TalkSearch TalkSearchFromCriteria(const FindCriteria& criteria)
{
    TalkSearch search;
    // Any request that is neither number nor date becomes a text search.
    search.kind = criteria.m_nFindWhat == FIND_NUMBER ? TalkSearch::Number
                  : criteria.m_nFindWhat == FIND_DATE ? TalkSearch::Date
                                                      : TalkSearch::Text;
    search.text = criteria.m_strText;
    search.number = criteria.m_nNumber;
    search.date = criteria.m_date;
    search.textMatchMode = criteria.m_nTextMatch;
    search.numberCompare = criteria.m_nNumberMatch;
    search.dateMatchMode = criteria.m_nDateMatch;
    return search;
}

namespace {

int FieldCount(int kind)
{
    // Must agree with the cases in MatchField: a date search has fields 0 to 2, the others 0 and
    // 1.
    return kind == TalkSearch::Date ? 3 : 2;
}

bool MatchField(const TalkSearch& search, int number, const PublicTalkTitle& talk, int field)
{
    switch (search.kind) {
    case TalkSearch::Text:
        return MatchFindText(field == 0 ? talk.Theme : talk.Note, search.text, search.textMatchMode);
    case TalkSearch::Number:
        return MatchFindNumber(field == 0 ? number : talk.TimesHeard, search.number, search.numberCompare);
    case TalkSearch::Date:
        if (field == 0)
            return MatchFindDate(talk.IssueDate, search.date, search.dateMatchMode);
        // The flag is tested first, so a talk without this date never matches, whatever the date
        // member holds.
        if (field == 1)
            return talk.HasLastHeard && MatchFindDate(talk.LastHeard, search.date, search.dateMatchMode);
        return talk.Excluded && MatchFindDate(talk.ExcludedFromDate, search.date, search.dateMatchMode);
    default:
        return false;
    }
}

}  // namespace

TalkSearchHit SearchTalks(TalkSearch& search, const std::vector<int>& rows, const PublicTalkTitles& talks)
{
    const int count = static_cast<int>(rows.size());
    if (count == 0)
        return {};
    const int fields = FieldCount(search.kind);
    // The rows or the kind may have changed since the last call: field 2 of a date search does not
    // exist in a text search and goes back to 0.
    if (search.currentRow < 0 || search.currentRow >= count)
        search.currentRow = 0;
    if (search.currentField < 0 || search.currentField >= fields)
        search.currentField = 0;
    // After a hit the search goes on behind it.
    if (search.hits > 0) {
        // With three rows and two fields, a hit at row 2, field 1 goes on at row 0, field 0.
        if (++search.currentField >= fields) {
            search.currentField = 0;
            search.currentRow = (search.currentRow + 1) % count;
        }
    }
    // Works on copies, so a search without a hit does not store where the loop ended.
    int row = search.currentRow;
    int field = search.currentField;
    for (int visited = 0; visited < count; ++visited) {
        const int number = rows[static_cast<size_t>(row)];
        const auto talk = talks.find(number);
        if (talk != talks.end()) {
            for (; field < fields; ++field) {
                if (MatchField(search, number, talk->second, field)) {
                    search.currentRow = row;
                    search.currentField = field;
                    ++search.hits;
                    return {true, row, field};
                }
            }
        }
        // Only the starting row begins in the middle of its fields; the rows after it begin at
        // field 0.
        field = 0;
        row = (row + 1) % count;
    }
    return {};
}
