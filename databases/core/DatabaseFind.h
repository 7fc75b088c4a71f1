#pragma once
// Finding a record in a database window: the request of the Find dialog, the match rules, and the
// search itself, which walks the window's records through IFindSource and remembers where it
// stopped so that Find Next continues after the last match. Window-free.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <vector>

// What a request looks for (FindCriteria::m_nFindWhat).
inline constexpr int FIND_TEXT = 0;
inline constexpr int FIND_NUMBER = 1;
inline constexpr int FIND_DATE = 2;

// The number range the Find dialog accepts.
inline constexpr int FIND_NUMBER_MIN = 1;
inline constexpr int FIND_NUMBER_MAX = 9999;

struct FindCriteria
{
    int m_nFindWhat = FIND_TEXT;
    CString m_strText;
    int m_nNumber = 0;
    COleDateTime m_date;
    int m_nTextMatch = 1;   // 0 whole field, 1 any part, 2 start of field
    int m_nNumberMatch = 0; // 0 =, 1 !=, 2 <, 3 <=, 4 >, 5 >=, 6 multiple of
    int m_nDateMatch = 0;   // 0 exact date, 1 before, 2 after
    // Where the last search stopped. For a list window: 1 the record's field, 2 the record's list
    // index, 3 the sub-item (a congregation's speaker), 4 the sub-item's field, 5 the sub-item's
    // number (a speaker's talk).
    int m_nPosition1 = 0;
    int m_nPosition2 = 0;
    int m_nPosition3 = 0;
    int m_nPosition4 = 0;
    int m_nPosition5 = 0;
    // Matches since the request was made; above 0 the next search first steps past the last one.
    int m_nMatchCount = 0;
};

bool MatchFindText(const CString& field, const CString& find, int textMatch);
bool MatchFindDate(const COleDateTime& field, const COleDateTime& find, int dateMatch);
bool MatchFindNumber(int value, int find, int numberMatch);

// The records of a list window in list order, as the search sees them. A record has text fields
// and, after them, may have sub-items with text fields and numbers of their own (a congregation's
// speakers and their talks), and one date. A record or sub-item that cannot be read is skipped.
class IFindSource
{
public:
    virtual ~IFindSource() = default;

    // Which kinds of request (FIND_TEXT, FIND_NUMBER, FIND_DATE) the records can answer.
    virtual bool CanFind(int findWhat) const { return findWhat == FIND_TEXT; }

    virtual int GetFindRecordCount() = 0;
    // The number of text fields of every record; the sub-items count as the field after them.
    virtual int GetFindFieldCount() const = 0;
    // The record's text fields, field 0 first (missing ones may be left out: they are empty).
    virtual bool GetFindRecordFields(int record, std::vector<CString>& fields) = 0;

    // Text fields of every sub-item; 0 when the records have none.
    virtual int GetFindSubItemFieldCount() const { return 0; }
    virtual int GetFindSubItemCount(int /*record*/) { return 0; }
    virtual bool GetFindSubItemFields(int /*record*/, int /*item*/, std::vector<CString>& /*fields*/) { return false; }
    virtual bool GetFindSubItemNumbers(int /*record*/, int /*item*/, std::vector<int>& /*numbers*/) { return false; }

    virtual bool GetFindRecordDate(int /*record*/, COleDateTime& /*date*/) { return false; }
};

// Where a search found its match.
struct FindMatch
{
    int m_nFindWhat = FIND_TEXT;
    int m_nRecord = -1;
    // FIND_TEXT: the record's field; GetFindFieldCount() for a sub-item's field.
    int m_nField = -1;
    int m_nSubItem = -1;
    int m_nSubField = -1;
    // FIND_NUMBER: the index of the number among the sub-item's numbers.
    int m_nNumberIndex = -1;
};

// A new request from the Find dialog: the resume positions start at the selected record (0 when
// none is selected), all else at zero.
void StartFindRequest(FindCriteria& criteria, const FindCriteria& request, int selectedRecord);

// Runs the search the criteria ask for. On a match the positions move to it, the match count goes
// up and the match is returned through `match`; false when nothing matched.
bool FindInRecords(IFindSource& source, FindCriteria& criteria, FindMatch& match);
bool FindTextInRecords(IFindSource& source, FindCriteria& criteria, FindMatch& match);
bool FindNumberInRecords(IFindSource& source, FindCriteria& criteria, FindMatch& match);
bool FindDateInRecords(IFindSource& source, FindCriteria& criteria, FindMatch& match);
