// The workbook checks: which findings a week with known gaps gives, in which order, the Memorial
// rules, the study-point rule and the texts of the codes.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/core/WorkbookValidation.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <memory>

namespace workbook_validation_test {

// A week the workbook filled completely: no findings.
std::unique_ptr<CChristianLifeMinistryEntry> CompleteWeek()
{
    // Each caller gets a week of its own, so a case can spoil it without touching the next one. A
    // new check in ValidateWeek needs its field filled here too, or the cases below report an
    // additional code.
    auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
    week->WeekDate = COleDateTime(2024, 3, 4, 0, 0, 0);
    week->PublicTalkInfo.WatchtowerStudyTheme = u"Study";
    for (int n = 0; n < 3; ++n)
        week->Songs.SetAt(n, static_cast<WORD>(10 + n));
    week->Themes.SetAt(0, u"Treasures");
    week->Themes.SetAt(3, u"Living one");
    week->Themes.SetAt(4, u"Living two");
    // The index is one less than the number of Living items: 1 means two, in theme slots 3 and 4.
    week->LivingItemCountIndex = 1;
    week->CongregationBibleStudySourceMaterial = u"lff lesson 3";
    week->WeeklyBibleReading = u"Isaiah 1-2";
    for (int n = 0; n < 5; ++n) {
        week->StudentMaterials.SetAt(n, u"material");
        week->StudentTalkTypes.SetAt(n, u"Initial Call");
        week->StudyPointSchemes[n] = 1;
        // Lesson 1, point 1 would not do here, since it counts as not chosen.
        week->Lessons.SetAt(n, static_cast<WORD>((2 << 8) | 3));  // lesson 3, point 2
    }
    for (bool& included : week->StudentItemIncluded)
        included = true;
    return week;
}

// Runs the check and returns the codes in the order found. On the way it makes sure that each
// finding carries the week's index and date.
std::vector<int> Codes(const CChristianLifeMinistryEntry& week, int index = 0)
{
    std::vector<ValidationError> errors;
    ValidateWeek(errors, index, &week);
    std::vector<int> codes;
    for (const ValidationError& e : errors) {
        EXPECT_EQ(e.nWeekIndex, index);
        EXPECT_EQ(e.dtWeek, week.WeekDate);
        codes.push_back(e.nErrorCode);
    }
    return codes;
}

TEST(WorkbookValidation, FindingsOfWeeksWithKnownGaps)
{
    ServicesTestEnvironment env;
    // The change is made to a complete week, so the codes listed can come only from that change.
    struct Case
    {
        const char* what;
        std::function<void(CChristianLifeMinistryEntry&)> change;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"complete", [](CChristianLifeMinistryEntry&) {}, {}},
        {"no songs",
         [](CChristianLifeMinistryEntry& w) {
             // 0xFFFF stands for no song in the week's own data, while the workbook data uses 0.
             for (int n = 0; n < 3; ++n)
                 w.Songs.SetAt(n, 0xFFFF);
         },
         {1, 2, 3}},
        {"two Living items, second empty", [](CChristianLifeMinistryEntry& w) { w.Themes.SetAt(4, u""); }, {6}},
        {"three Living items, second empty",
         [](CChristianLifeMinistryEntry& w) {
             // With two items an empty second one is code 6, with three it is accepted.
             w.LivingItemCountIndex = 2;
             w.Themes.SetAt(4, u"");
         },
         {}},
        {"two empty discussions with video",
         [](CChristianLifeMinistryEntry& w) {
             // The first discussion has source material and the second has none. Code 20 may
             // therefore appear twice in one week, once for each discussion, while 21 appears
             // once.
             w.TeachingIncluded = true;
             w.SourceMaterial = u"video";
             w.Teaching2Included = true;
         },
         {20, 20, 21}},
        {"empty discussion not included", [](CChristianLifeMinistryEntry& w) { w.TeachingIncluded = false; }, {}},
        {"everything in order",
         [](CChristianLifeMinistryEntry& w) {
             // Nine changes give nine codes. They come out in rising order although the themes are
             // cleared last slot first, so the order belongs to the check and not to the data.
             w.PublicTalkInfo.WatchtowerStudyTheme = u"";
             w.Themes.SetAt(3, u"");
             w.Themes.SetAt(0, u"");
             w.CongregationBibleStudySourceMaterial = u"";
             w.WeeklyBibleReading = u"";
             w.StudentMaterials.SetAt(0, u"");
             w.StudentMaterials.SetAt(2, u"");
             w.StudentTalkTypes.SetAt(4, u"");
             w.Lessons.SetAt(0, static_cast<WORD>((1 << 8) | 1));
         },
         {0, 5, 7, 8, 9, 10, 13, 18, 19}},
        {"items not included are not checked",
         [](CChristianLifeMinistryEntry& w) {
             // Flag 3 governs slot 4, as the flags start at the first student item and slot 0 lies
             // before them. Empty material and an empty lesson there are then no findings.
             w.StudentItemIncluded[3] = false;
             w.StudentMaterials.SetAt(4, u"");
             w.Lessons.SetAt(4, 0);
         },
         {}},
        {"Memorial on a Thursday: only the Watchtower",
         [](CChristianLifeMinistryEntry& w) {
             w.Memorial = true;
             // 7 March 2024 falls within the week that starts on Monday the 4th. On a weekday the
             // midweek checks are dropped, so the empty Bible reading is not reported.
             w.SpecialEventDate = COleDateTime(2024, 3, 7, 0, 0, 0);
             w.PublicTalkInfo.WatchtowerStudyTheme = u"";
             w.WeeklyBibleReading = u"";
         },
         {0}},
        {"Memorial on a Sunday: all but the Watchtower",
         [](CChristianLifeMinistryEntry& w) {
             w.Memorial = true;
             // The Sunday of the same week turns it round: the Watchtower theme is not asked for,
             // the Bible reading is.
             w.SpecialEventDate = COleDateTime(2024, 3, 10, 0, 0, 0);
             w.PublicTalkInfo.WatchtowerStudyTheme = u"";
             w.WeeklyBibleReading = u"";
         },
         {9}},
        {"Memorial without a date",
         [](CChristianLifeMinistryEntry& w) {
             w.Memorial = true;
             // Without a valid day the weekday cannot be told, and the empty Bible reading gives
             // no finding.
             w.SpecialEventDate.SetStatus(COleDateTime::invalid);
             w.WeeklyBibleReading = u"";
         },
         {}},
    };
    for (const Case& c : cases) {
        auto week = CompleteWeek();
        c.change(*week);
        // Index 4 rather than 0, so a finding that lost its index would be noticed.
        EXPECT_EQ(Codes(*week, 4), c.codes) << c.what;
    }
    std::vector<ValidationError> none;
    // A null week is allowed and adds nothing to the list.
    ValidateWeek(none, 0, nullptr);
    EXPECT_TRUE(none.empty());
}

// The songs as workbook data gives them: song 1 is a song, 0 is none.
TEST(WorkbookValidation, SongsReadFromWorkbookData)
{
    ServicesTestEnvironment env;
    struct Case
    {
        int open, middle, end;
        std::vector<int> codes;
    };
    // The codes are 1 for the opening song, 2 for the middle and 3 for the end. So 7, 0, 0 gives 2
    // and 3.
    const Case cases[] = {
        {1, 1, 1, {}},
        {151, 2, 3, {}},
        {0, 5, 6, {1}},
        {7, 0, 0, {2, 3}},
    };
    for (const Case& c : cases) {
        tinyxml2::XMLDocument document;
        // The root must be there before the week is written, as the week's element is looked up
        // below it afterwards.
        document.InsertEndChild(document.NewElement("MeetingWorkBook"));
        const auto written = CompleteWeek();
        written->WriteWorkbookXml(document);
        tinyxml2::XMLElement* element = document.RootElement()->FirstChildElement();
        // Replaces the songs 10, 11 and 12 of the complete week. The three elements must have been
        // written, because the lookups are used without a null check.
        element->FirstChildElement("SongOpen")->SetText(c.open);
        element->FirstChildElement("SongMiddle")->SetText(c.middle);
        element->FirstChildElement("SongEnd")->SetText(c.end);

        CChristianLifeMinistryEntry week(true);
        // The date is set before reading, so the new week stands for the same week as the one
        // written.
        week.WeekDate = written->WeekDate;
        week.ReadWorkbookXml(document);
        // Only song codes are expected, so the other checked fields have to survive the writing
        // and reading as well.
        EXPECT_EQ(Codes(week), c.codes) << c.open << " " << c.middle << " " << c.end;
    }
}

TEST(WorkbookValidation, StudyPointSetOnlyWhenChosen)
{
    struct Case
    {
        int scheme;
        WORD word;
        bool set;
    };
    // Lesson in the low byte, point in the high byte: lesson 12, point 6 is 0x060C.
    const auto lesson = [](int l, int p) { return static_cast<WORD>((p << 8) | l); };
    // With scheme 1 the limits show at 12/6, which is set, against 12/7 and 13/1, which are not;
    // 1/1 counts as untouched. With scheme 0 the word is a plain number, set at 2 and 20 but not
    // at 0, 1 or 21.
    const Case cases[] = {
        {1, lesson(1, 2), true},   {1, lesson(1, 1), false}, {1, lesson(13, 1), false}, {1, lesson(12, 6), true},
        {1, lesson(12, 7), false}, {1, lesson(0, 3), false}, {0, 1, false},             {0, 21, false},
        {0, 2, true},              {0, 20, true},            {0, 0, false},
    };
    for (const Case& c : cases) {
        CChristianLifeMinistryEntry week(true);
        week.StudyPointSchemes[2] = c.scheme;
        week.Lessons.SetAt(2, c.word);
        EXPECT_EQ(IsStudyPointSet(&week, 2), c.set) << c.scheme << " " << c.word;
    }
    // A null week counts as not set.
    EXPECT_FALSE(IsStudyPointSet(nullptr, 0));
}

TEST(WorkbookValidation, CodeTexts)
{
    ServicesTestEnvironment env;
    EXPECT_EQ(GetValidationErrorText(0), CString(u"Watchtower theme"));
    EXPECT_EQ(GetValidationErrorText(17), CString(u"Student 4 material"));
    // 22 is the last code with a text; 23 and -1, just outside the range, both give "Unknown".
    EXPECT_EQ(GetValidationErrorText(22), CString(u"Teaching Video Study Point"));
    EXPECT_EQ(GetValidationErrorText(23), CString(u"Unknown"));
    EXPECT_EQ(GetValidationErrorText(-1), CString(u"Unknown"));
}

}  // namespace workbook_validation_test
