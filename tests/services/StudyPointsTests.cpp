/*
 * Checks how titles for songs, study points and lessons are chosen, and how the slip template
 * picture is found on disk. Titles come from the group's resource pack or, for labels-file
 * languages, from label maps; the user's own titles fill gaps in either. Tests create an
 * environment first, then set the app's public members directly or write files below its data
 * folder. The lookup functions take no app argument, so what a test sets there is the state they
 * read.
 */
#include "services/StudyPoints.h"

#include "platform/afx/StringTable.h"
#include "services/DataFolders.h"
#include "services/Languages.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int kStudyHaitianCreole = 16;  // takes its titles from the labels file
constexpr int kStudyGerman = 1;          // has a resource pack

TEST(StudyPointTitles, SongsFromResourcesOrLabels)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();

    // No titles ship: the number stands alone.
    EXPECT_EQ(GetSongTitle(0, 1, false, false), CString());
    // The number is padded to three digits, and with no title there is no separator after it.
    EXPECT_EQ(GetSongTitle(0, 1, false, true), CString(u"001"));
    EXPECT_EQ(GetSongTitle(0, 0, false, true), CString(u"000"));
    EXPECT_EQ(GetSongTitle(0, 200, false, false), CString());

    // The group's pack is the source for a language with resources (1499 + n, 6000 + n).
    CStringTable pack;
    // Id 6005 is 6000 + 5, the title of song 5 when the third argument is true; 1502 is 1499 + 3,
    // song 3 when it is false.
    pack.SetAt(6005, QStringLiteral("Die Schöpfung"));
    pack.SetAt(1502, QStringLiteral("Lied drei"));
    // The app holds a plain pointer to this local table, so it is set back to null before the
    // table goes out of scope.
    app.m_hGroupResources = &pack;
    EXPECT_EQ(GetSongTitle(kStudyGerman, 5, true, true), CString(u"005 - Die Schöpfung"));
    EXPECT_EQ(GetSongTitle(kStudyGerman, 3, false, false), CString(u"Lied drei"));
    // Song 6 would be id 6006, which the pack lacks, so the result is empty when no number is
    // asked for.
    EXPECT_EQ(GetSongTitle(kStudyGerman, 6, true, false), CString());
    EXPECT_EQ(GetSongTitle(99, 3, false, false), CString(u"Lied drei"));  // unknown id: resources

    // The user's titles fill what the source lacks, and only that.
    app.m_mapGroupTitles[u"NewJoyfulSongTitles"][u"SongTitle6"] = u"Eigener Titel";
    // The pack already has song 5 under id 6005, so this entry must lose to it.
    app.m_mapGroupTitles[u"NewJoyfulSongTitles"][u"SongTitle5"] = u"not used";
    EXPECT_EQ(GetSongTitle(kStudyGerman, 6, true, true), CString(u"006 - Eigener Titel"));
    EXPECT_EQ(GetSongTitle(kStudyGerman, 5, true, false), CString(u"Die Schöpfung"));
    // Pack and user titles are removed so that the checks below can draw only on the labels.
    app.m_hGroupResources = nullptr;
    app.m_mapGroupTitles.clear();

    // Labels-file languages read the group labels.
    app.m_mapGroupLabels[u"NewJoyfulSongTitles"][u"SongTitle5"] = u"Kreyasyon";
    // The same key stands in both sections with different texts, which shows that the third
    // argument picks the section: true reads NewJoyfulSongTitles, false NewSongTitles.
    app.m_mapGroupLabels[u"NewSongTitles"][u"SongTitle5"] = u"Ansyen";
    EXPECT_EQ(GetSongTitle(kStudyHaitianCreole, 5, true, true), CString(u"005 - Kreyasyon"));
    EXPECT_EQ(GetSongTitle(kStudyHaitianCreole, 5, false, false), CString(u"Ansyen"));
    EXPECT_EQ(GetSongTitle(kStudyHaitianCreole, 6, false, true), CString(u"006"));
    // Song 6 has no label, so the user's title is taken, as it is for a language with a pack.
    app.m_mapGroupTitles[u"NewSongTitles"][u"SongTitle6"] = u"Pwòp tit";
    EXPECT_EQ(GetSongTitle(kStudyHaitianCreole, 6, false, true), CString(u"006 - Pwòp tit"));
}

TEST(StudyPointTitles, UserTitlesFileOfTheLanguageIsRead)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    EXPECT_EQ(app.GetUserTitlesPath(0), GetAppDataFolder() + u"Halvorn_Titles_ENG.INI");
    // The folder has to exist before the titles file can be written into it.
    ASSERT_TRUE(QDir().mkpath(GetAppDataFolder().ToQString()));
    // UTF-8 with its mark, UTF-8 without one (as editors here write it), and Windows-1252 (a file
    // of the other platform): the apostrophe reads right in each.
    for (const QByteArray& song : {QByteArray("\xEF\xBB\xBF[NewSongTitles]\r\nSongTitle1=Jehovah\xE2\x80\x99s Attributes"),
                                   QByteArray("[NewSongTitles]\nSongTitle1=Jehovah\xE2\x80\x99s Attributes"),
                                   QByteArray("[NewSongTitles]\r\nSongTitle1=Jehovah\x92s Attributes")}) {
        // The song bytes are traced as hex because one variant is not valid UTF-8 and they differ
        // mainly in encoding.
        SCOPED_TRACE(song.toHex().toStdString());
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
            app.GetUserTitlesPath(0).ToQString(),
            song + "\r\n[StudyPoints2019]\r\nIDS_STR_NEW_STUDY_POINT_01=Effective Introduction\r\n"
                   "[StudyPoints]\r\nIDS_STR_STUDY_POINT_01=Accurate Reading\r\n"));
        // The tables are set up and loaded again in each round, after the file is written, so that
        // the titles checked below come from this round's bytes.
        app.InitLanguageTables();
        app.LoadLanguageResources(LANGUAGE_ENGLISH);
        app.LoadActiveGroupLanguage();
        EXPECT_EQ(GetSongTitle(0, 1, false, true), CString(u"001 - Jehovah’s Attributes"));
        EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 1, true), CString(u"1 - Effective Introduction"));
        // False takes the title from the StudyPoints section, true from StudyPoints2019; the file
        // gives the two different texts so that a mix-up shows.
        EXPECT_EQ(GetFirstStudyPointTitle(false), CString(u"Accurate Reading"));
        EXPECT_EQ(GetFirstStudyPointTitle(true), CString(u"Effective Introduction"));
    }
}

TEST(StudyPointTitles, StudyPointsAndLessons)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();

    // Number 0 gives an empty string even when the number is asked for, unlike song 0, which gives
    // 000.
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 0, true), CString());
    // Study point numbers are not padded, unlike song numbers.
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 1, true), CString(u"1"));
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 1, false), CString());
    // A kind that is neither of the two constants gives a visible error text instead of an empty
    // one.
    EXPECT_EQ(GetStudyPointOrLessonTitle(2, 1, false), CString(u"<ERROR>"));
    EXPECT_EQ(GetFirstStudyPointTitle(true), CString());

    CStringTable pack;
    pack.SetAt(6508, QStringLiteral("Interesse"));
    pack.SetAt(6203, QStringLiteral("Punkt 3"));
    app.m_hGroupResources = &pack;
    // The lesson's string comes from the low byte; the number shown is the one passed.
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 0x0101, true), CString(u"257 - Interesse"));
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 3, false), CString(u"Punkt 3"));
    // A point without a string in the pack gives an empty title, not an error.
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 99, false), CString());
    app.m_hGroupResources = nullptr;

    // The language is switched by hand with no loading step, so the maps hold just the entries set
    // here.
    app.m_nGroupLanguage = kStudyHaitianCreole;
    app.m_mapGroupLabels[u"StudyPoints2019"][u"IDS_STR_NEW_STUDY_POINT_03"] = u"Pwen 3";
    app.m_mapGroupLabels[u"LovePeopleLessons"][u"IDS_STR_LOVE_PEOPLE_LESSON12"] = u"Leson 12";
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 3, true), CString(u"3 - Pwen 3"));
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 12, false), CString(u"Leson 12"));
    // Lesson 13 has no label, so its number stands alone.
    EXPECT_EQ(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 13, true), CString(u"13"));

    // The first study point's title follows the program language and its labels, not the group
    // language used above.
    app.m_nProgramLanguage = kStudyHaitianCreole;
    app.m_mapProgramLabels[u"StudyPoints"][u"IDS_STR_STUDY_POINT_01"] = u"Lekti";
    EXPECT_EQ(GetFirstStudyPointTitle(false), CString(u"Lekti"));
    // No label exists for the first 2019 point, so the result is empty and does not fall back to
    // the older point's title.
    EXPECT_EQ(GetFirstStudyPointTitle(true), CString());
}

TEST(StudyPointSlips, NewestFolderWithTheImage)
{
    ServicesTestEnvironment env;
    const QString slips = env.DataHome() + QStringLiteral("/Halvorn/AssignmentSlips/");
    ASSERT_TRUE(QDir().mkpath(slips + QStringLiteral("2019")));
    // This newer folder stays empty on purpose: the picture is later put in 2019 and must still be
    // found, so a folder without the picture is passed over.
    ASSERT_TRUE(QDir().mkpath(slips + QStringLiteral("2023-11")));

    CString image(u"unchanged"), css(u"unchanged");
    // A failed lookup returns false and leaves both output strings as they were.
    EXPECT_FALSE(FindSlipTemplate(0, &image, &css));
    EXPECT_EQ(image, CString(u"unchanged"));
    EXPECT_EQ(css, CString(u"unchanged"));

    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(slips + QStringLiteral("2019/s-89-eng.jpg"), "jpg"));
    EXPECT_TRUE(FindSlipTemplate(0, &image, &css));
    EXPECT_EQ(image, CString(u"s-89-eng.jpg"));
    // The style sheet's name is derived from the picture; no such file was written, and the lookup
    // succeeds all the same.
    EXPECT_EQ(css, CString(u"s-89-eng.css"));

    // Slovenian uses the English slips.
    image = u"unchanged";
    // Either output may be left out: here the style sheet pointer is null, and below both are
    // omitted.
    EXPECT_TRUE(FindSlipTemplate(9, &image, nullptr));
    EXPECT_EQ(image, CString(u"s-89-eng.jpg"));
    EXPECT_TRUE(FindSlipTemplate(0));

    // German does not fall back to the English picture, so the lookup fails until its own file
    // exists.
    EXPECT_FALSE(FindSlipTemplate(kStudyGerman, &image, &css));
    // This picture lies directly in AssignmentSlips, not in a dated folder, and is found there
    // too.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(slips + QStringLiteral("s-89-deu.jpg"), "jpg"));
    EXPECT_TRUE(FindSlipTemplate(kStudyGerman, &image, &css));
    EXPECT_EQ(image, CString(u"s-89-deu.jpg"));
}

}  // namespace

// The help page on the slip templates names the files the lookup looks for: a user who names the
// picture as the page says has slips.
TEST(StudyPointSlips, TheHelpPageNamesTheFilesTheLookupFinds)
{
    // The page is read from the source tree, so a change to its wording can fail this test without
    // any change in code.
    QFile page(QStringLiteral(HALVORN_SOURCE_DIR "/resources/help/install-s89-slip-templates.md"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // The capture takes the name without its extension, so that both the picture's and the style
    // sheet's names can be built from it.
    const QRegularExpression quoted(QStringLiteral("\"(s-89-[a-z]+)\\.jpg\" for English"));
    const QRegularExpressionMatch example = quoted.match(text);
    ASSERT_TRUE(example.hasMatch()) << "the page gives the English picture's name";
    const QString stem = example.captured(1);
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1.css\"").arg(stem))) << "and the style sheet's";

    ServicesTestEnvironment env;
    const QString slips = env.DataHome() + QStringLiteral("/Halvorn/AssignmentSlips/");
    ASSERT_TRUE(QDir().mkpath(slips));
    // The file is created under the name taken from the page, which ties the page's text to the
    // name the lookup expects.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(slips + stem + QStringLiteral(".jpg"), "jpg"));
    CString image;
    CString css;
    EXPECT_TRUE(FindSlipTemplate(LANGUAGE_ENGLISH, &image, &css)) << stem.toStdString();
    EXPECT_EQ(css.ToQString(), stem + QStringLiteral(".css"));
}
