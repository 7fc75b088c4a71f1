#pragma once
// What the talk titles database screen shows and searches, without the window: the rows of a
// category filter and the search through them (text, number or date) with its position.
#include "databases/core/DatabaseFind.h"
#include "databases/core/PublicTalkTitles.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <vector>

// The filter value that lists every category.
inline constexpr int kAllTalkCategories = 11;

// "007 — Theme": the number with three digits, a space, an em dash, a space, the theme.
CString FormatTalkRow(int number, const CString& theme);
// The talk numbers of the filter, ascending.
std::vector<int> FilterTalks(const PublicTalkTitles& talks, int categoryFilter);

// What the find dialog asks for and where the search stands.
struct TalkSearch
{
    enum Kind { Text = 0, Number = 1, Date = 2 };
    int kind = Text;
    CString text;
    int number = 0;
    COleDateTime date;
    int textMatchMode = 1;   // 0 whole field, 1 any part, 2 start of field
    int numberCompare = 0;   // 0 "Must Be" … 6 "Must Be Multiple Of"
    int dateMatchMode = 0;   // 0 exact date, 1 before, 2 after
    // The search position.
    int currentField = 0;
    int currentRow = 0;
    int hits = 0;
};

// A request of the databases' Find dialog as a talk search, its position at the start.
TalkSearch TalkSearchFromCriteria(const FindCriteria& criteria);

struct TalkSearchHit
{
    bool found = false;
    int row = -1;
    int field = -1;
};

// Searches the rows (talk numbers in list order) from the search position, wrapping once round;
// a hit moves the position there and counts. Fields: text = theme, note; number = talk number,
// times heard; date = outline date, last heard (when heard), excluded from (when excluded).
TalkSearchHit SearchTalks(TalkSearch& search, const std::vector<int>& rows, const PublicTalkTitles& talks);
