#include "services/StudyPoints.h"

#include "platform/afx/StringTable.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

constexpr int kStudyHaitianCreole = 16;  // takes its titles from the labels file
constexpr int kStudyGerman = 1;          // has a resource pack

TEST(StudyPointTitles, SongsFromResourcesOrLabels)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();

    EXPECT_EQ(GetSongTitle(0, 1, false, false), CString(u"Jehovah’s Attributes"));
    EXPECT_EQ(GetSongTitle(0, 1, false, true), CString(u"001 - Jehovah’s Attributes"));
    // No such strings.
    EXPECT_EQ(GetSongTitle(0, 0, false, false), CString(u"<ERROR>"));
    EXPECT_EQ(GetSongTitle(0, 200, false, false), CString(u"<ERROR>"));
    EXPECT_EQ(GetSongTitle(99, 1, false, false), CString(u"Jehovah’s Attributes"));  // unknown id: resources

    // The group's pack is the source for a language with resources.
    CStringTable pack;
    pack.SetAt(6005, QStringLiteral("Die Schöpfung"));
    app.m_hGroupResources = &pack;
    EXPECT_EQ(GetSongTitle(kStudyGerman, 5, true, true), CString(u"005 - Die Schöpfung"));
    EXPECT_EQ(GetSongTitle(kStudyGerman, 6, true, false), CString(u"<ERROR>"));
    app.m_hGroupResources = nullptr;

    // Labels-file languages read the group labels.
    app.m_mapGroupLabels[u"NewJoyfulSongTitles"][u"SongTitle5"] = u"Kreyasyon";
    app.m_mapGroupLabels[u"NewSongTitles"][u"SongTitle5"] = u"Ansyen";
    EXPECT_EQ(GetSongTitle(kStudyHaitianCreole, 5, true, true), CString(u"005 - Kreyasyon"));
    EXPECT_EQ(GetSongTitle(kStudyHaitianCreole, 5, false, false), CString(u"Ansyen"));
    EXPECT_EQ(GetSongTitle(kStudyHaitianCreole, 6, false, true), CString(u"006 - <ERROR>"));
}

TEST(StudyPointTitles, StudyPointsAndLessons)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();

    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 0, true), CString());
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 1, true), CString(u"1 - Effective Introduction"));
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 1, false), CString(u"Interest in Others"));
    // The lesson's string comes from the low byte; the number shown is the one passed.
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 0x0101, true), CString(u"257 - Interest in Others"));
    EXPECT_EQ(GetStudyPointOrLessonTitle(2, 1, false), CString(u"<ERROR>"));
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 99, false), CString(u"<ERROR>"));

    EXPECT_EQ(GetFirstStudyPointTitle(true), CString(u"Effective Introduction"));
    EXPECT_EQ(GetFirstStudyPointTitle(false), CString(u"Accurate Reading"));

    app.m_nGroupLanguage = kStudyHaitianCreole;
    app.m_mapGroupLabels[u"StudyPoints2019"][u"IDS_STR_NEW_STUDY_POINT_03"] = u"Pwen 3";
    app.m_mapGroupLabels[u"LovePeopleLessons"][u"IDS_STR_LOVE_PEOPLE_LESSON12"] = u"Leson 12";
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 3, true), CString(u"3 - Pwen 3"));
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 12, false), CString(u"Leson 12"));
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 13, false), CString(u"<ERROR>"));

    app.m_nProgramLanguage = kStudyHaitianCreole;
    app.m_mapProgramLabels[u"StudyPoints"][u"IDS_STR_STUDY_POINT_01"] = u"Lekti";
    EXPECT_EQ(GetFirstStudyPointTitle(false), CString(u"Lekti"));
    EXPECT_EQ(GetFirstStudyPointTitle(true), CString(u"<ERROR>"));
}

TEST(StudyPointSlips, NewestFolderWithTheImage)
{
    ServicesTestEnvironment env;
    const QString slips = env.DataHome() + QStringLiteral("/Halvorn/AssignmentSlips/");
    ASSERT_TRUE(QDir().mkpath(slips + QStringLiteral("2019")));
    ASSERT_TRUE(QDir().mkpath(slips + QStringLiteral("2023-11")));

    CString image(u"unchanged"), css(u"unchanged");
    EXPECT_FALSE(FindSlipTemplate(0, &image, &css));
    EXPECT_EQ(image, CString(u"unchanged"));
    EXPECT_EQ(css, CString(u"unchanged"));

    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(slips + QStringLiteral("2019/s-89-eng.jpg"), "jpg"));
    EXPECT_TRUE(FindSlipTemplate(0, &image, &css));
    EXPECT_EQ(image, CString(u"s-89-eng.jpg"));
    EXPECT_EQ(css, CString(u"s-89-eng.css"));

    // Slovenian uses the English slips.
    image = u"unchanged";
    EXPECT_TRUE(FindSlipTemplate(9, &image, nullptr));
    EXPECT_EQ(image, CString(u"s-89-eng.jpg"));
    EXPECT_TRUE(FindSlipTemplate(0));

    EXPECT_FALSE(FindSlipTemplate(kStudyGerman, &image, &css));
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(slips + QStringLiteral("s-89-deu.jpg"), "jpg"));
    EXPECT_TRUE(FindSlipTemplate(kStudyGerman, &image, &css));
    EXPECT_EQ(image, CString(u"s-89-deu.jpg"));
}

}  // namespace
