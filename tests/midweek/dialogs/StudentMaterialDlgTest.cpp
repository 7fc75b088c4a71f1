// The material dialog offscreen: methods and studies as the week holds them, the kinds and study
// values written on OK, Reset Week, the markup keys, the Arabic source names and the look.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentMaterialDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "ui/ComboBox.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QAbstractButton>
#include <QTest>

namespace student_material_dlg_test {

// Drives the student material dialog offscreen against a week entry and checks both directions,
// from week to controls and from controls back to week. The fixture fills m_week with ordinary and
// awkward values. Each test points the dialog's m_pWeek at it before Create, works the child
// controls by their ids, and ends with DestroyWindow. Control edits reach the week only through
// OK, so the tests compare m_week after OK or Cancel. m_env is declared before m_week, so the
// environment exists first and goes last.
class StudentMaterialDlgTest : public ::testing::Test
{
protected:
    StudentMaterialDlgTest()
    {
        COleDateTime monday(2024, 3, 4, 0, 0, 0);
        m_week.InitialiseWeek(monday, monday, monday, true);
        m_week.StudentTalkTypes.SetAt(1, CString(u"Initial Call Video"));
        m_week.StudentTalkTypes.SetAt(2, CString(u"Explaining Your Beliefs (Talk)"));
        m_week.StudentMaterials.SetAt(2, CString(u"Use the sample conversation."));
        // Only part 3 uses scheme 1; the others use 0. This array is indexed by part number, from
        // 1.
        for (int k = 1; k <= 4; ++k) {
            m_week.StudyPointSchemes[k] = k == 3 ? 1 : 0;
        }
        m_week.Lessons.SetAt(1, 0);
        m_week.Lessons.SetAt(2, 25);  // no such study
        // High byte 2, low byte 3. The study list holds the same pair as (2 << 16) | 3, so loading
        // and saving must convert between the two forms.
        m_week.Lessons.SetAt(3, 0x0203);
        // Counted from 0, unlike the arrays above: index 3 is part 4, whose method box is
        // therefore disabled.
        m_week.StudentItemIncluded[3] = false;
    }

    QComboBox* Combo(CChristianLifeMinistryStudentMaterialDlg& dlg, int id) { return dlg.GetDlgItemAs<QComboBox>(id); }

    ServicesTestEnvironment m_env;
    CChristianLifeMinistryEntry m_week;
};

TEST_F(StudentMaterialDlgTest, ShowsTheWeekAndWritesKindsAndStudiesOnOK)
{
    CChristianLifeMinistryStudentMaterialDlg dlg;
    dlg.m_pWeek = &m_week;
    ASSERT_TRUE(dlg.Create());
    QComboBox* method1 = Combo(dlg, MaterialMethodId(1));
    // No list entry matches this text, so the index is -1 while the edit part still shows what the
    // week holds.
    EXPECT_EQ(method1->currentIndex(), -1);
    EXPECT_EQ(method1->currentText(), QStringLiteral("Initial Call Video"));
    EXPECT_EQ(Combo(dlg, MaterialMethodId(2))->currentText(), QStringLiteral("Explaining Your Beliefs (Talk)"));
    EXPECT_GE(Combo(dlg, MaterialMethodId(2))->currentIndex(), 0);
    EXPECT_EQ(Combo(dlg, MaterialStudyId(1))->currentIndex(), 0) << "a lesson word 0 is the empty entry";
    EXPECT_EQ(Combo(dlg, MaterialStudyId(2))->currentIndex(), 1) << "an unknown study shows study 1";
    EXPECT_EQ(Combo(dlg, MaterialStudyId(3))->currentData(CComboBox::ItemDataRole).toLongLong(), (2 << 16) | 3);
    EXPECT_FALSE(Combo(dlg, MaterialMethodId(4))->isEnabled());

    // Ctrl+B and Ctrl+I where the keyboard is: on a material list that is the list itself (which
    // hands its keys to its edit part), on a video's theme or material the edit. Without a
    // selection nothing changes.
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Part 4 starts excluded, and a disabled box cannot take the focus asserted in the loop below.
    for (int id : {MaterialItemCheckId(4), VideoCheckId(1), VideoCheckId(2)})
        QTest::mouseClick(dlg.GetDlgItemAs<QAbstractButton>(id), Qt::LeftButton);
    const int targets[] = {MaterialMaterialId(1), MaterialMaterialId(2), MaterialMaterialId(3), MaterialMaterialId(4),
                           VideoThemeId(1), VideoMaterialId(2)};
    for (int id : targets) {
        SCOPED_TRACE(id);
        QWidget* box = dlg.GetDlgItem(id);
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("Use the sample conversation."));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_I, Qt::ControlModifier);
        // The arguments are start and length: "sample conversation" starts at 8 and is 6 + 1 + 12
        // = 19 characters long. Marking it before "Use" keeps offsets 0 to 3 free of inserted
        // tags.
        SelectWithKeys(box, 8, 19);
        QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
        SelectWithKeys(box, 0, 3);
        QTest::keyClick(box, Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(dlg.GetDlgItemText(id), CString(u"<i>Use</i> the <b>sample conversation</b>."));
    }

    dlg.OnCommand(IDOK);
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    // Kinds are counted from 0, so index 0 is part 1 and index 1 is part 2.
    EXPECT_EQ(m_week.StudentTalkKinds.GetAt(0), 3) << "a method not in the list";
    EXPECT_EQ(m_week.StudentTalkKinds.GetAt(1), 2);
    EXPECT_EQ(m_week.GetLesson(1), 0);
    // The stored 25 was shown as study 1, and OK writes what is shown, so the week's value changes
    // without the user touching the box.
    EXPECT_EQ(m_week.GetLesson(2), 1);
    EXPECT_EQ(m_week.GetLesson(3), 0x0203);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(m_week.StudentMaterials.GetAt(k), CString(u"<i>Use</i> the <b>sample conversation</b>.")) << k;
    EXPECT_EQ(m_week.DiscussionVideoTheme, CString(u"<i>Use</i> the <b>sample conversation</b>."));
    EXPECT_EQ(m_week.Teaching2SourceMaterial, CString(u"<i>Use</i> the <b>sample conversation</b>."));
    dlg.DestroyWindow();
}

TEST_F(StudentMaterialDlgTest, SourceChangeResetWeekAndCancel)
{
    CChristianLifeMinistryStudentMaterialDlg dlg;
    dlg.m_pWeek = &m_week;
    ASSERT_TRUE(dlg.Create());
    QComboBox* source3 = Combo(dlg, MaterialSourceId(3));
    source3->setCurrentIndex(0);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sends it
    // by hand.
    emit source3->activated(0);
    EXPECT_EQ(Combo(dlg, MaterialStudyId(3))->currentData(CComboBox::ItemDataRole).toLongLong(), 1) << "study 1";

    dlg.ResetWeek(ID_RESET_VIDEO_AFTER);
    EXPECT_FALSE(Combo(dlg, MaterialMethodId(2))->isEnabled());
    EXPECT_EQ(Combo(dlg, MaterialMethodId(1))->currentText(), QStringLiteral("Bible Study"));
    EXPECT_EQ(Combo(dlg, MaterialTimeId(1))->currentText(), QStringLiteral("5"));
    EXPECT_EQ(Combo(dlg, VideoTimeId(1))->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(dlg.GetDlgItem(VideoThemeId(1))->isEnabled());
    EXPECT_TRUE(Combo(dlg, MaterialMaterialId(1))->currentText().isEmpty());
    dlg.OnCommand(IDCANCEL);
    EXPECT_EQ(m_week.StudentTalkTypes.GetAt(1), CString(u"Initial Call Video")) << "Cancel writes nothing";
    // The source box of part 3 was switched to its first entry above, yet the week still has
    // scheme 1.
    EXPECT_EQ(m_week.StudyPointSchemes[3], 1);
    dlg.DestroyWindow();
}

TEST_F(StudentMaterialDlgTest, ArabicSourceNamesAndLook)
{
    m_env.App().m_nProgramLanguage = 29;
    {
        CChristianLifeMinistryStudentMaterialDlg dlg;
        dlg.m_pWeek = &m_week;
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(Combo(dlg, MaterialSourceId(1))->itemText(0), QStringLiteral("\u0642 \u062A"));
        EXPECT_EQ(Combo(dlg, MaterialSourceId(1))->itemText(1), QStringLiteral("\u0623\u0646"));
        dlg.DestroyWindow();
    }
    // The inner block has already destroyed the first dialog, so the language changes between
    // dialogs and not under an open one.
    m_env.App().m_nProgramLanguage = 0;
    for (const bool dark : {false, true}) {
        // Declared before the dialog, so the look outlasts it.
        ScopedUiLook look(dark);
        CChristianLifeMinistryStudentMaterialDlg dlg;
        dlg.m_pWeek = &m_week;
        ASSERT_TRUE(dlg.Create());
        dlg.show();
        QCoreApplication::processEvents();
        const QImage image = GrabImage(&dlg);
        EXPECT_FALSE(image.isNull());
        // Saved for viewing by eye; the test itself only requires that the grab gave an image.
        image.save(QDir::temp().filePath(dark ? QStringLiteral("student-material-dark.png")
                                              : QStringLiteral("student-material-light.png")));
        dlg.DestroyWindow();
    }
}

}  // namespace student_material_dlg_test
