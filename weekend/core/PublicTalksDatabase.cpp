#include "weekend/core/PublicTalksDatabase.h"

#include <QDate>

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

bool MatchTalkText(const CString& field, const CString& text, int mode)
{
    const QString f = field.ToQString();
    const QString t = text.ToQString();
    switch (mode) {
    case 0: return f.compare(t, Qt::CaseInsensitive) == 0;
    case 2: return f.startsWith(t, Qt::CaseInsensitive);
    default: return f.contains(t, Qt::CaseInsensitive);
    }
}

bool MatchTalkDate(const COleDateTime& field, const COleDateTime& date, int mode)
{
    if (field.GetStatus() != COleDateTime::valid || date.GetStatus() != COleDateTime::valid)
        return false;
    const QDate f = field.ToQDate();
    const QDate d = date.ToQDate();
    switch (mode) {
    case 1: return f < d;
    case 2: return f > d;
    default: return f == d;
    }
}

bool CompareTalkNumber(int value, int number, int code)
{
    switch (code) {
    case 0: return value == number;
    case 1: return value != number;
    case 2: return value < number;
    case 3: return value <= number;
    case 4: return value > number;
    case 5: return value >= number;
    case 6: return value != 0 && number != 0 && value % number == 0;
    default: return false;
    }
}

namespace {

int FieldCount(int kind)
{
    return kind == TalkSearch::Date ? 3 : 2;
}

bool MatchField(const TalkSearch& search, int number, const PublicTalkTitle& talk, int field)
{
    switch (search.kind) {
    case TalkSearch::Text:
        return MatchTalkText(field == 0 ? talk.Theme : talk.Note, search.text, search.textMatchMode);
    case TalkSearch::Number:
        return CompareTalkNumber(field == 0 ? number : talk.TimesHeard, search.number, search.numberCompare);
    case TalkSearch::Date:
        if (field == 0)
            return MatchTalkDate(talk.IssueDate, search.date, search.dateMatchMode);
        if (field == 1)
            return talk.HasLastHeard && MatchTalkDate(talk.LastHeard, search.date, search.dateMatchMode);
        return talk.Excluded && MatchTalkDate(talk.ExcludedFromDate, search.date, search.dateMatchMode);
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
    if (search.currentRow < 0 || search.currentRow >= count)
        search.currentRow = 0;
    if (search.currentField < 0 || search.currentField >= fields)
        search.currentField = 0;
    // After a hit the search goes on behind it.
    if (search.hits > 0) {
        if (++search.currentField >= fields) {
            search.currentField = 0;
            search.currentRow = (search.currentRow + 1) % count;
        }
    }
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
        field = 0;
        row = (row + 1) % count;
    }
    return {};
}
