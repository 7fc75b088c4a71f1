// Finding records of the database windows: the match rules, the resumable walk over records, fields,
// speakers and talks, and the congregation records read from the tools library.
#include "databases/core/DatabaseFind.h"
#include "databases/core/DatabaseFindCongregations.h"

#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "toolslib/ToolsObjects.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

CString S(const char16_t* text) { return CString(text); }

// The find text stays "abc" and the mode picks the rule: 0 wants the whole field, 1 a match
// anywhere, 2 a match at the start. Case does not count, so "Abcdef" matches in mode 2. A field
// shorter than the find text fails, and an unknown mode such as 3 or -1 matches nothing, even for
// equal text.
TEST(DatabaseFindMatch, TextModes)
{
    struct Case { const char16_t* field; int mode; bool expected; };
    const Case cases[] = {
        {u"xxABcyy", 1, true},  {u"abc", 1, true},     {u"ab", 1, false},
        {u"Abcdef", 2, true},   {u"xabc", 2, false},   {u"ab", 2, false},
        {u"ABC", 0, true},      {u"abcd", 0, false},   {u"", 0, false},
        {u"abc", 3, false},     {u"abc", -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFindText(S(c.field), S(u"abc"), c.mode), c.expected) << QString::fromUtf16(c.field).toStdString() << " mode " << c.mode;
}

// Mode 0 compares calendar days, 1 asks for an earlier date and 2 for a later one. The 19:30 value
// is equal to midnight of the same day under mode 0 and yet later under mode 2, so one pair of
// values can satisfy both.
TEST(DatabaseFindMatch, DateModes)
{
    const COleDateTime day(2024, 5, 10, 0, 0, 0);
    const COleDateTime sameDayLater(2024, 5, 10, 19, 30, 0);
    const COleDateTime before(2024, 5, 9, 23, 0, 0);
    // An explicit invalid status is needed here, because the tests below depend on the status and
    // not on the date value stored beside it.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(MatchFindDate(sameDayLater, day, 0)) << "the time of day does not count";
    EXPECT_FALSE(MatchFindDate(before, day, 0));
    EXPECT_TRUE(MatchFindDate(invalid, invalid, 0)) << "two invalid dates are equal";
    EXPECT_FALSE(MatchFindDate(invalid, day, 0));
    EXPECT_TRUE(MatchFindDate(before, day, 1));
    EXPECT_FALSE(MatchFindDate(invalid, day, 1)) << "before ignores an invalid date";
    EXPECT_FALSE(MatchFindDate(day, invalid, 1));
    EXPECT_TRUE(MatchFindDate(sameDayLater, day, 2)) << "later is a full date-time comparison";
    EXPECT_FALSE(MatchFindDate(invalid, day, 2));
    EXPECT_FALSE(MatchFindDate(day, day, 3));
}

// The first number is the record's value, the second the number looked for. Modes 0 to 5 are
// equal, not equal, less, less or equal, greater, and greater or equal; mode 6 asks for a
// multiple. 120 is a multiple of 10 and 125 is not. Zero as the value or as the number looked for
// gives no match in mode 6, so a divisor of 0 must be handled before any remainder is taken.
TEST(DatabaseFindMatch, NumberModes)
{
    struct Case { int value; int find; int mode; bool expected; };
    const Case cases[] = {
        {5, 5, 0, true},  {5, 6, 0, false}, {5, 6, 1, true},   {6, 6, 1, false},
        {5, 6, 2, true},  {6, 6, 2, false}, {6, 6, 3, true},   {7, 6, 3, false},
        {7, 6, 4, true},  {6, 6, 4, false}, {6, 6, 5, true},   {5, 6, 5, false},
        {120, 10, 6, true}, {0, 10, 6, false}, {125, 10, 6, false}, {5, 0, 6, false},
        {5, 5, 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFindNumber(c.value, c.find, c.mode), c.expected) << c.value << " " << c.find << " mode " << c.mode;
}

// Records laid out like the congregation manager's: a few text fields, then sub-items with fields
// and numbers, and a date.
struct FakeRecord
{
    std::vector<CString> fields;
    std::vector<std::vector<CString>> items;
    // Runs parallel to items: numbers[i] belongs to items[i]. It may be shorter, and then the
    // sub-items without an entry report that they have no numbers.
    std::vector<std::vector<int>> numbers;
    COleDateTime date;
    // When false, reading the record's own fields fails, which stands for a list entry whose data
    // cannot be loaded. Sub-items, numbers and date stay readable.
    bool readable = true;
};

// An in-memory source whose records the tests change between two searches. Record and sub-item
// indexes are used unchecked, so a search that keeps a stale position has to test it against the
// counts before it asks for data.
class FakeSource : public IFindSource
{
public:
    FakeSource(int fieldCount, int subFieldCount) : m_fieldCount(fieldCount), m_subFieldCount(subFieldCount) {}
    bool CanFind(int) const override { return true; }
    int GetFindRecordCount() override { return static_cast<int>(records.size()); }
    int GetFindFieldCount() const override { return m_fieldCount; }
    bool GetFindRecordFields(int r, std::vector<CString>& fields) override
    {
        if (!records[r].readable)
            return false;
        fields = records[r].fields;
        return true;
    }
    int GetFindSubItemFieldCount() const override { return m_subFieldCount; }
    int GetFindSubItemCount(int r) override { return static_cast<int>(records[r].items.size()); }
    bool GetFindSubItemFields(int r, int i, std::vector<CString>& fields) override
    {
        fields = records[r].items[i];
        return true;
    }
    // Returns false and leaves the output untouched for a sub-item without numbers, so a caller
    // must not use the vector after a failure.
    bool GetFindSubItemNumbers(int r, int i, std::vector<int>& numbers) override
    {
        if (i >= static_cast<int>(records[r].numbers.size()))
            return false;
        numbers = records[r].numbers[i];
        return true;
    }
    bool GetFindRecordDate(int r, COleDateTime& date) override
    {
        date = records[r].date;
        return true;
    }

    std::vector<FakeRecord> records;

private:
    int m_fieldCount;
    int m_subFieldCount;
};

// Builds what the user would enter. It is a request only: StartFindRequest has to copy it into the
// running criteria, which also carry the position between searches.
FindCriteria TextRequest(const char16_t* text, int mode = 1)
{
    FindCriteria request;
    request.m_strText = S(text);
    request.m_nTextMatch = mode;
    return request;
}

// (record, field, sub-item, sub-field) of each match in turn.
using Hit = std::tuple<int, int, int, int>;
// Repeats the search with the same criteria object, which is how each step continues behind the
// previous match. A step without a match is recorded as four times -1 and the walk goes on, so the
// result has one entry per step.
std::vector<Hit> Walk(IFindSource& source, FindCriteria& criteria, int steps)
{
    std::vector<Hit> hits;
    for (int i = 0; i < steps; ++i) {
        // A fresh match for each step, so no index can be left over from the step before.
        FindMatch match;
        if (FindInRecords(source, criteria, match))
            hits.emplace_back(match.m_nRecord, match.m_nField, match.m_nSubItem, match.m_nSubField);
        else
            hits.emplace_back(-1, -1, -1, -1);
    }
    return hits;
}

// Three text fields (0 name, 1 notes, 2 coordinator memo), then speakers (field 3) with name and memo.
FakeSource ThreeCongregations()
{
    // Three own fields make 3 the field index under which speakers are reported; two sub-fields
    // give each speaker a name (0) and a memo (1). South holds no "x" at all, so a search for it
    // must pass over that record.
    FakeSource source(3, 2);
    source.records = {
        {{S(u"North"), S(u"x"), S(u"x")}, {{S(u"Ann x"), S(u"")}, {S(u"Bob"), S(u"x")}}, {}, {}},
        {{S(u"South"), S(u""), S(u"")}, {{S(u"Cid"), S(u"")}}, {}, {}},
        {{S(u"East x"), S(u""), S(u"")}, {}, {}, {}},
    };
    return source;
}

// Only the order of the hits is under test. From North, the search yields its notes and
// coordinator memo, then both speakers, skips South, finds "East x" and returns to North's notes
// as the sixth hit.
TEST(DatabaseFindSearch, FindNextWalksFieldsThenSpeakersThenTheNextRecordAndWraps)
{
    FakeSource source = ThreeCongregations();
    FindCriteria criteria;
    StartFindRequest(criteria, TextRequest(u"x"), 0);
    const std::vector<Hit> expected = {
        {0, 1, -1, -1}, {0, 2, -1, -1},          // the record's own fields
        {0, 3, 0, 0},                            // after the last field: the first speaker's name
        {0, 3, 1, 1},                            // the next speaker's memo
        {2, 0, -1, -1},                          // after the last speaker: the next records
        {0, 1, -1, -1},                          // after the last record: round to the first
    };
    EXPECT_EQ(Walk(source, criteria, 6), expected);
}

TEST(DatabaseFindSearch, ANewRequestStartsAtTheSelectedRecordsFirstField)
{
    FakeSource source = ThreeCongregations();
    FindCriteria criteria;
    // These leftovers from an earlier search must not shift the new one. After one hit the count
    // has to be 1, not 4, and the hit has to be the name of record 1.
    criteria.m_nMatchCount = 3;
    criteria.m_nPosition1 = 2;
    StartFindRequest(criteria, TextRequest(u"south", 0), 1);
    EXPECT_EQ(Walk(source, criteria, 1), std::vector<Hit>{Hit(1, 0, -1, -1)}) << "the shown record's name matches first";
    EXPECT_EQ(criteria.m_nMatchCount, 1);
    // The selection is -1 when no row is selected, and it must not be carried over as a record
    // index.
    StartFindRequest(criteria, TextRequest(u"North", 2), -1);
    EXPECT_EQ(criteria.m_nPosition2, 0) << "nothing selected starts at the top";
}

// A round has to include the place it started from. If it stopped just before, the second search
// for a text that occurs once would find nothing. This is tried for a record's own field and for a
// speaker, where the return goes through the sub-items.
TEST(DatabaseFindSearch, ASingleMatchComesRoundAgainOnFindNext)
{
    FakeSource source = ThreeCongregations();
    FindCriteria criteria;
    StartFindRequest(criteria, TextRequest(u"north", 0), 0);
    EXPECT_EQ(Walk(source, criteria, 3), std::vector<Hit>(3, Hit(0, 0, -1, -1)));
    StartFindRequest(criteria, TextRequest(u"cid", 0), 1);
    EXPECT_EQ(Walk(source, criteria, 2), std::vector<Hit>(2, Hit(1, 3, 0, 0)));
}

TEST(DatabaseFindSearch, UnreadableRecordsAreSkippedAndAnEmptyListFindsNothing)
{
    FakeSource source = ThreeCongregations();
    // "East x" is the only text containing "East", so with this record unreadable the search must
    // complete its round and report a miss instead of stopping with an error.
    source.records[2].readable = false;
    FindCriteria criteria;
    StartFindRequest(criteria, TextRequest(u"East"), 1);
    EXPECT_EQ(Walk(source, criteria, 1), std::vector<Hit>{Hit(-1, -1, -1, -1)});

    FakeSource empty(3, 2);
    for (int what : {FIND_TEXT, FIND_NUMBER, FIND_DATE}) {
        FindCriteria request = TextRequest(u"a");
        request.m_nFindWhat = what;
        StartFindRequest(criteria, request, 0);
        FindMatch match;
        EXPECT_FALSE(FindInRecords(empty, criteria, match)) << what;
        // A count above zero makes the criteria look as if a match had already been found, so the
        // continuing path is tried as well as the first one. Neither may touch a record when there
        // are none.
        criteria.m_nMatchCount = 1;
        EXPECT_FALSE(FindInRecords(empty, criteria, match)) << "Find Next on an empty list, kind " << what;
    }
}

// With multiples of 10, the hits are 120 (speaker 0, index 1), 30 (speaker 1, index 0) and 10 in
// the next record, then 120 again. The 0 and the 7 are passed over, which shows that the number
// index counts the talks and not the matches.
TEST(DatabaseFindSearch, NumbersWalkTalksOfEverySpeakerAndSurviveDeletedSpeakers)
{
    FakeSource source(1, 1);
    source.records = {
        {{S(u"A")}, {{S(u"a1")}, {S(u"a2")}}, {{0, 120, 7}, {30}}, {}},
        {{S(u"B")}, {{S(u"b1")}}, {{10}}, {}},
    };
    FindCriteria request;
    request.m_nFindWhat = FIND_NUMBER;
    request.m_nNumber = 10;
    request.m_nNumberMatch = 6;
    FindCriteria criteria;
    StartFindRequest(criteria, request, 0);
    std::vector<std::tuple<int, int, int>> hits;
    for (int i = 0; i < 4; ++i) {
        FindMatch match;
        ASSERT_TRUE(FindInRecords(source, criteria, match));
        hits.emplace_back(match.m_nRecord, match.m_nSubItem, match.m_nNumberIndex);
    }
    const std::vector<std::tuple<int, int, int>> expected = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(hits, expected) << "talk 0 is never a multiple";

    // The speaker of the last match is deleted: the next search starts at the congregation's first.
    FindMatch match;
    StartFindRequest(criteria, request, 0);
    ASSERT_TRUE(FindInRecords(source, criteria, match));
    ASSERT_TRUE(FindInRecords(source, criteria, match));
    ASSERT_EQ(match.m_nSubItem, 1);
    // Items and numbers are shortened together to keep them parallel. The saved position now names
    // speaker 1 of a record with one speaker; the search must neither read there nor move on to
    // the next record.
    source.records[0].items.pop_back();
    source.records[0].numbers.pop_back();
    ASSERT_TRUE(FindInRecords(source, criteria, match));
    EXPECT_EQ(std::make_tuple(match.m_nRecord, match.m_nSubItem, match.m_nNumberIndex), std::make_tuple(0, 0, 1));
}

// Dates give at most one hit per record, so each step moves to another record. The start is record
// 1, whose date is invalid; the hits are therefore 2, then 0 after the wrap, then 2 again.
TEST(DatabaseFindSearch, DatesStepRecordByRecordAndIgnoreInvalidDates)
{
    FakeSource source(1, 0);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    source.records = {{{S(u"A")}, {}, {}, COleDateTime(2024, 1, 5, 0, 0, 0)},
                      {{S(u"B")}, {}, {}, invalid},
                      {{S(u"C")}, {}, {}, COleDateTime(2023, 3, 1, 0, 0, 0)}};
    FindCriteria request;
    request.m_nFindWhat = FIND_DATE;
    request.m_date = COleDateTime(2024, 6, 1, 0, 0, 0);
    request.m_nDateMatch = 1;
    FindCriteria criteria;
    StartFindRequest(criteria, request, 1);
    std::vector<int> hits;
    for (int i = 0; i < 3; ++i) {
        FindMatch match;
        ASSERT_TRUE(FindInRecords(source, criteria, match));
        hits.push_back(match.m_nRecord);
    }
    EXPECT_EQ(hits, (std::vector<int>{2, 0, 2}));
}

// --- The congregation records from the tools library ----------------------------------------------

class CongregationFindTest : public ::testing::Test
{
protected:
    // Fills a library with two congregations through the concrete class, which offers the log file
    // and the opening of the database, and then keeps it through the interface the search code
    // takes. Only Alder gets details, so a hit in Birch would be wrong.
    void SetUp() override
    {
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a library that did not open.
        ASSERT_EQ(tools->OpenCongregationDatabase(CString(env.Root() + QStringLiteral("/Congregations.xml"))), S_OK);
        library = tools;
        bool added = false;
        ToolsLib::CongregationPtr c;
        for (const char16_t* name : {u"Alder", u"Birch"})
            library->AddCongregation(CString(name), c, &added);
        // The loop last passed c for Birch, so Alder is fetched again before its details are set.
        library->GetCongregation(S(u"Alder"), c);
        c->GetMemos()->SetNotes(S(u"Parking behind the hall"));
        c->GetTalkCoordinator()->SetName(S(u"Tom Coord"));
        c->GetTalkCoordinator()->GetMemos()->SetMemo5(S(u"ring first"));
        c->SetLastInvited(COleDateTime(2024, 2, 3, 0, 0, 0));
        ToolsLib::SpeakerPtr s;
        library->AddSpeaker(S(u"Alder"), S(u"Sam Speaker"), s, &added);
        s->GetMemos()->SetMemo2(S(u"vegetarian"));
        s->AddTalk(12, false);
        // The talk at index 1 carries the flag that the talk at index 0 lacks. The number search
        // below must still find it.
        s->AddTalk(120, true);
        // "Gone" is listed but was not added to the library, as when a window's list is older than
        // the data.
        names = {S(u"Alder"), S(u"Birch"), S(u"Gone")};
    }

    // The callbacks reach names through this, so the returned source must not outlive the fixture.
    CCongregationFindSource Source()
    {
        return CCongregationFindSource(
            library, [this] { return static_cast<int>(names.size()); }, [this](int i) { return names[i]; });
    }

    // Declared before library, so it is destroyed after it; the library's files lie under its root
    // folder.
    ServicesTestEnvironment env;
    IToolsLibraryPtr library;
    std::vector<CString> names;
};

// The map keys are the field indexes a match reports, so a shifted key would send the user to the
// wrong column. The test pins keys at both ends and in between: 0 for the name, 1 for the notes, 7
// for the coordinator and 13 for the coordinator's memo.
TEST_F(CongregationFindTest, FieldsComeFromTheLibraryInTableOrder)
{
    CongregationFindFields fields;
    ASSERT_TRUE(ReadCongregationFindFields(library, S(u"Alder"), fields));
    const std::map<int, CString> map = GetCongregationFieldMap(fields);
    ASSERT_EQ(map.size(), 14u);
    EXPECT_EQ(map.at(0), S(u"Alder"));
    EXPECT_EQ(map.at(1), S(u"Parking behind the hall"));
    EXPECT_EQ(map.at(7), S(u"Tom Coord"));
    EXPECT_EQ(map.at(13), S(u"ring first"));
    EXPECT_FALSE(ReadCongregationFindFields(library, S(u"Gone"), fields));

    ToolsLib::SpeakerPtr speaker;
    library->GetSpeaker(S(u"Alder"), S(u"Sam Speaker"), speaker);
    const std::map<int, CString> speakerMap = GetSpeakerFieldMap(*speaker);
    EXPECT_EQ(speakerMap.at(0), S(u"Sam Speaker"));
    EXPECT_EQ(speakerMap.at(3), S(u"vegetarian"));
}

TEST_F(CongregationFindTest, SearchesReachEveryKindOfField)
{
    CCongregationFindSource source = Source();
    FindCriteria criteria;
    FindMatch match;
    // Starts at Birch, where nothing matches, goes past "Gone" and wraps round to Alder's "ring
    // first". The capital letters show that case is ignored here too.
    StartFindRequest(criteria, TextRequest(u"FIRST"), 1);
    ASSERT_TRUE(FindInRecords(source, criteria, match)) << "a list entry the library lacks is skipped";
    EXPECT_EQ(std::make_tuple(match.m_nRecord, match.m_nField), std::make_tuple(0, 13));
    ASSERT_TRUE(FindInRecords(source, criteria, match)) << "coming round after the speakers";
    EXPECT_EQ(match.m_nField, 13);

    // Mode 2 accepts the text only at the start of a field; "vegetarian" is the speaker's memo,
    // reported as sub-field 3 of speaker 0.
    StartFindRequest(criteria, TextRequest(u"veg", 2), 0);
    ASSERT_TRUE(FindInRecords(source, criteria, match));
    EXPECT_EQ(std::make_tuple(match.m_nField, match.m_nSubItem, match.m_nSubField),
              std::make_tuple(CONGREGATION_FIND_SPEAKERS, 0, 3));

    FindCriteria number;
    number.m_nFindWhat = FIND_NUMBER;
    number.m_nNumber = 100;
    number.m_nNumberMatch = 4;
    // Mode 4 means greater than, so talk 12 fails against 100 and talk 120 at index 1 matches.
    StartFindRequest(criteria, number, 0);
    ASSERT_TRUE(FindInRecords(source, criteria, match)) << "excluded talks are still talks the speaker has";
    EXPECT_EQ(match.m_nNumberIndex, 1);

    FindCriteria date;
    date.m_nFindWhat = FIND_DATE;
    // The stored date has the time 0:00 and the request 18:00, so a comparison for equal
    // date-times would miss it. The search starts at the entry the library lacks and has to get
    // past it to record 0.
    date.m_date = COleDateTime(2024, 2, 3, 18, 0, 0);
    StartFindRequest(criteria, date, 2);
    ASSERT_TRUE(FindInRecords(source, criteria, match));
    EXPECT_EQ(match.m_nRecord, 0);
}

}  // namespace
