// The material form of a week: loading and saving the week's fields, the Reset Week layouts, the
// reading-and-teaching switch and the study list's values.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/core/StudentMaterialForm.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace student_material_form_test {

TEST(StudentMaterialForm, LoadSaveAndStudyValues)
{
    // Declared first, so it outlives the week and the form.
    ServicesTestEnvironment env;
    CChristianLifeMinistryEntry week;
    COleDateTime monday(2024, 3, 4, 0, 0, 0);
    week.InitialiseWeek(monday, monday, monday, true);
    // The week's slots run one ahead of the form's rows here: slot 2 is read back as row 1, slot 4
    // as row 3.
    week.StudentTalkTypes.SetAt(2, CString(u"Return Visit"));
    week.StudentMaterials.SetAt(4, CString(u"lmd 3"));
    week.StudyPointSchemes[3] = 1;
    // Two numbers in one word, 2 in the high byte and 3 in the low byte.
    week.Lessons.SetAt(3, 0x0203);
    // The week counts from 1 and uses 0 for none, the form counts from 0 and uses -1. So 7 loads
    // as 6, and -1 is saved as 0.
    week.ReadingAndTeachingItem = 7;
    week.TeachingIncluded = true;
    week.TeachingPosition = 2;
    week.Teaching2Time = CString(u"6");

    StudentMaterialForm form;
    form.Load(week);
    EXPECT_EQ(form.method[1], CString(u"Return Visit"));
    EXPECT_EQ(form.material[3], CString(u"lmd 3"));
    EXPECT_EQ(form.source[2], 1);
    EXPECT_EQ(form.lesson[2], 0x0203);
    EXPECT_EQ(form.readingTeachingIndex, 6);
    EXPECT_EQ(form.video1.placement, 2);

    form.time[3] = CString(u"9");
    form.readingTeachingIndex = -1;
    // Kinds and lessons are passed in by row. The third lesson lands in slot 3 of the week, while
    // the second kind stays at index 1.
    form.Save(week, {1, 2, 3, 4}, {0, 5, 0x0305, 0});
    EXPECT_EQ(week.StudentTalkKinds.GetAt(1), 2);
    EXPECT_EQ(week.GetLesson(3), 0x0305);
    EXPECT_EQ(week.ReadingAndTeachingItem, 0);
    CString t1, t2, t3, t4;
    week.GetStudentItemTimes(t1, t2, t3, t4);
    EXPECT_EQ(t4, CString(u"9"));
    // Values the test did not edit in the form must survive the save.
    EXPECT_EQ(week.Teaching2Time, CString(u"6"));
    EXPECT_TRUE(week.TeachingIncluded);

    // With true the high byte moves to the upper 16 bits, giving 131075 for 0x0203. With false the
    // number passes unchanged.
    EXPECT_EQ(StudyItemDataFromLesson(0x0203, true), (2 << 16) | 3);
    EXPECT_EQ(StudyItemDataFromLesson(12, false), 12);
    // A first argument of -1 gives 3 whatever is expected of the second; with 4 the second
    // argument, 2, comes back.
    EXPECT_EQ(MethodItemKind(-1, 2), 3);
    EXPECT_EQ(MethodItemKind(4, 2), 2);
}

TEST(StudentMaterialForm, ResetWeekLayouts)
{
    ServicesTestEnvironment env;
    StudentMaterialForm form;
    // These values differ from the layout's, so what it overwrites can be told from what it leaves
    // alone.
    form.inUse = {1, 1, 1, 1};
    form.method[3] = CString(u"kept");
    form.time[1] = CString(u"7");
    form.readingTeachingBox = 1;

    ASSERT_TRUE(form.ResetWeek(ID_RESET_VIDEO_AFTER));
    EXPECT_EQ(form.inUse, (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(form.method[0], CString(u"Bible Study"));
    EXPECT_EQ(form.time[0], CString(u"5"));
    EXPECT_EQ(form.time[1], CString(u"7")) << "unchanged";
    EXPECT_EQ(form.method[3], CString(u"kept"));
    EXPECT_EQ(form.video1.included, 1);
    EXPECT_EQ(form.video1.placement, 2);
    EXPECT_EQ(form.video1.time, CString(u"10"));
    for (const CString& m : form.material) {
        EXPECT_TRUE(m.IsEmpty());
    }
    EXPECT_EQ(form.readingTeachingBox, 0);

    // Applied to the same form on purpose: the video switched on by the layout before must be off
    // again.
    ASSERT_TRUE(form.ResetWeek(ID_RESET_RETURN_VISIT_VIDEO));
    EXPECT_EQ(form.method[0], CString(u"Return Visit Video"));
    EXPECT_EQ(form.method[2], CString(u"Return Visit"));
    EXPECT_EQ(form.material[0], CString(u"Play and discuss the video."));
    EXPECT_EQ(form.time[2], CString(u"5"));
    EXPECT_EQ(form.video1.included, 0);

    ASSERT_TRUE(form.ResetWeek(ID_RESET_DEFAULT));
    EXPECT_EQ(form.material[0], CString(u"Begin with the sample conversation. Overcome a common objection."));
    EXPECT_EQ(form.material[1], CString(u"Use the sample conversation."));
    EXPECT_EQ(form.time[1], CString(u"4"));
    EXPECT_EQ(form.inUse, (std::array<int, 4>{1, 1, 1, 0}));

    // An id that is no layout is refused with false.
    EXPECT_FALSE(form.ResetWeek(1));

    // Starts from the three rows of the default layout. Switching on leaves one row and keeps the
    // chosen index, switching off brings three rows back and clears the index to -1.
    form.readingTeachingIndex = 4;
    form.SetReadingTeaching(true);
    EXPECT_EQ(form.inUse, (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(form.readingTeachingIndex, 4);
    form.SetReadingTeaching(false);
    EXPECT_EQ(form.inUse, (std::array<int, 4>{1, 1, 1, 0}));
    EXPECT_EQ(form.readingTeachingIndex, -1);
}

}  // namespace student_material_form_test
