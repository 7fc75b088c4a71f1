/*
 * Checks how the application object picks its languages and string packs, takes the command line
 * and keeps its settings. A language start-up runs ApplyLanguageCommandLine if there is an option,
 * then InitLanguageTables, then LoadLanguageResources; a foreign group is chosen with
 * SetForeignGroupLanguage and takes effect in LoadActiveGroupLanguage. The current application,
 * the resource strings and Qt's translations are shared by the whole process, so several tests
 * look at what is left after an object ends or a second load. The settings tests write and read
 * profile values through the same object, and check the stored keys as well as the results.
 */
#include "services/HalvornApp.h"

#include "platform/afx/StringTable.h"
#include "services/DataFolders.h"
#include "services/Languages.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace {

// An index into the program's languages, not a group command. The command that chooses German as a
// group is 35131, which m_mapGroupCommandLanguage turns into this 1.
constexpr int kGerman = 1;

class HalvornAppTest : public ::testing::Test
{
protected:
    HalvornAppTest() : m_env(ServicesTestEnvironment::Fixture("language-files")) {}

    CHalvornApp& App() { return m_env.App(); }

    // Start-up's order: tables, then the program language.
    void StartInLanguage(int language)
    {
        App().InitLanguageTables();
        App().LoadLanguageResources(language);
    }

    ServicesTestEnvironment m_env;
};

TEST(HalvornAppObject, IsCurrentWhileItLives)
{
    // Another application object may or may not exist at this point, so the test remembers what it
    // finds and expects the same back at the end.
    CHalvornApp* before = AfxGetHalvornApp();
    {
        CHalvornApp outer;
        EXPECT_EQ(AfxGetHalvornApp(), &outer);
        {
            // Objects nest like a stack: the newest one is current, and when it ends the one it
            // covered is current again.
            CHalvornApp inner;
            EXPECT_EQ(&TheApp(), &inner);
        }
        EXPECT_EQ(AfxGetHalvornApp(), &outer);
    }
    EXPECT_EQ(AfxGetHalvornApp(), before);
}

TEST_F(HalvornAppTest, LanguageTables)
{
    // Set before the tables are built because the entry for GROUP_COMMAND_NONE takes its value
    // from it, as checked below.
    App().m_nProgramLanguage = kGerman;
    App().InitLanguageTables();
    EXPECT_EQ(App().m_mapGroupCommandLanguage.size(), 55u);
    EXPECT_EQ(App().m_mapGroupCommandLanguage.at(GROUP_COMMAND_NONE), kGerman);
    // Commands and language indexes do not run in parallel: 35131 is four above 35127, yet the
    // index rises only from 0 to 1. A language must be looked up in the table, not worked out from
    // the command.
    EXPECT_EQ(App().m_mapGroupCommandLanguage.at(35127), 0);
    EXPECT_EQ(App().m_mapGroupCommandLanguage.at(35131), 1);
    EXPECT_EQ(App().m_mapGroupCommandLanguage.at(35163), 48);
    EXPECT_EQ(App().m_mapGroupCommandLanguage.at(35168), 53);
    EXPECT_EQ(App().m_mapLanguageLibrary.size(), 23u);
    // A language can use the pack of another one: index 41, which command 35150 stands for in a
    // later test, has the French file.
    EXPECT_EQ(App().m_mapLanguageLibrary.at(41), CString(u"HalvornFRA.tsv"));
    // English has no entry since its strings are the built-in ones.
    EXPECT_EQ(App().m_mapLanguageLibrary.count(0), 0u);
}

TEST_F(HalvornAppTest, WithoutAGroupTheGroupLanguageIsTheProgramLanguage)
{
    StartInLanguage(kGerman);
    EXPECT_EQ(GetForeignGroupLanguage(), GROUP_COMMAND_NONE);
    EXPECT_EQ(App().LoadActiveGroupLanguage(), kGerman);
    // The slash in front matters: without it "ForeignAssignHistory.XML" would match as well.
    EXPECT_TRUE(GetAssignHistoryPath().ToQString().endsWith(QStringLiteral("/AssignHistory.XML")));
}

TEST_F(HalvornAppTest, ChoosingEnglishWhileRunningInGerman)
{
    StartInLanguage(kGerman);
    SetForeignGroupLanguage(35127);
    EXPECT_EQ(App().LoadActiveGroupLanguage(), 0);
    // For English the group gets the built-in table itself. A null pointer here is what a group
    // with a labels file has, so the two cases can be told apart; other groups get a pack of their
    // own.
    EXPECT_EQ(App().m_hGroupResources, &CStringTable::BuiltIn());
    EXPECT_TRUE(App().m_mapGroupLabels.empty());
    EXPECT_EQ(GetAssignHistoryPath(), GetAppDataFolder() + u"ForeignAssignHistory.XML");
}

TEST_F(HalvornAppTest, AnyChosenGroupUsesTheForeignHistoryEvenTheProgramsOwnLanguage)
{
    StartInLanguage(kGerman);
    SetForeignGroupLanguage(35131); // German again, but chosen as a group
    EXPECT_EQ(App().LoadActiveGroupLanguage(), kGerman);
    EXPECT_TRUE(GetAssignHistoryPath().ToQString().endsWith(QStringLiteral("/ForeignAssignHistory.XML")));
}

TEST_F(HalvornAppTest, LabelsFileGroupsHaveLabelsAndNoResources)
{
    StartInLanguage(0);
    SetForeignGroupLanguage(35134); // Haitian Creole
    EXPECT_EQ(App().LoadActiveGroupLanguage(), 16);
    EXPECT_EQ(App().m_hGroupResources, nullptr);
    EXPECT_FALSE(App().m_mapGroupLabels.empty());
    // Position 0 of the month names is January. A labels file brings the date names along with the
    // labels.
    EXPECT_EQ(App().m_mapGroupDateNames.at(DateNameMonths)[0], CString(u"Janvye"));

    // Saramaccan has a labels file and shares the French pack: the labels file wins.
    SetForeignGroupLanguage(35150);
    EXPECT_EQ(App().LoadActiveGroupLanguage(), 41);
    EXPECT_EQ(App().m_hGroupResources, nullptr);
    // The last argument is the fallback. It is empty here, so a label that was not found cannot
    // pass for the expected one.
    EXPECT_EQ(LookupLabel(App().m_mapGroupLabels, u"Days", u"Day0", u""), CString(u"Sonde"));
}

TEST_F(HalvornAppTest, PackGroupsReplaceTheLabelsOfTheLastGroup)
{
    StartInLanguage(0);
    SetForeignGroupLanguage(35134);
    // Loaded only to leave labels and date names behind, so that the next load has something to
    // replace or to keep.
    App().LoadActiveGroupLanguage();
    SetForeignGroupLanguage(35131);
    EXPECT_EQ(App().LoadActiveGroupLanguage(), kGerman);
    ASSERT_NE(App().m_hGroupResources, nullptr);
    // Neither null nor the built-in table: the group has a pack of its own.
    EXPECT_NE(App().m_hGroupResources, &CStringTable::BuiltIn());
    EXPECT_TRUE(App().m_mapGroupLabels.empty());
    // The group's date names stay those of the last language that had them.
    EXPECT_EQ(App().m_mapGroupDateNames.at(DateNameMonths)[0], CString(u"Janvye"));
}

TEST_F(HalvornAppTest, UnknownGroupCommandFallsBackToTheProgramLanguage)
{
    StartInLanguage(kGerman);
    SetForeignGroupLanguage(12345);
    EXPECT_EQ(App().GetActiveGroupLanguage(), kGerman);
}

struct LangArgumentCase
{
    // Used as the name of the generated test, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    QStringList arguments;
    const char16_t* pack; // expected pack file, nullptr: no override
};

// Joins the fixture with the parameter interface, so each command line is tried on the application
// of a HalvornAppTest.
class LanguageCommandLineTest : public HalvornAppTest, public ::testing::WithParamInterface<LangArgumentCase> {};

TEST_P(LanguageCommandLineTest, AcceptsOnlyTheCodesOfTheTable)
{
    App().ApplyLanguageCommandLine(GetParam().arguments);
    if (GetParam().pack) {
        EXPECT_EQ(App().m_strLanguageLibraryOverride, GetLanguageFilesFolder() + GetParam().pack);
    } else {
        EXPECT_TRUE(App().m_strLanguageLibraryOverride.IsEmpty()) << App().m_strLanguageLibraryOverride.ToStdString();
    }
}

// The option and its code are read without regard to case, but the code must match as a whole:
// "/lang=DEU/../../x" starts with a known code and still gives no override. A later good code
// replaces an earlier one, while a later bad code changes nothing, so ESP followed by "..\ESP"
// stays HalvornESP.tsv.
INSTANTIATE_TEST_SUITE_P(
    HalvornApp, LanguageCommandLineTest,
    ::testing::Values(
        LangArgumentCase{"upper_option_lower_code", {"Halvorn", "/LANG=deu"}, u"HalvornDEU.tsv"},
        LangArgumentCase{"later_replaces_earlier", {"Halvorn", "/lang=FRA", "x.MWB", "/lang=ita"}, u"HalvornITA.tsv"},
        LangArgumentCase{"malagasy", {"Halvorn", "/Lang=mgy"}, u"HalvornMGY.tsv"},
        LangArgumentCase{"without_equals", {"Halvorn", "/lang"}, nullptr},
        LangArgumentCase{"other_option", {"Halvorn", "/language=DEU"}, nullptr},
        LangArgumentCase{"unknown_code", {"Halvorn", "/lang=XYZ"}, nullptr},
        LangArgumentCase{"path_in_code", {"Halvorn", "/lang=../../tmp/evil"}, nullptr},
        LangArgumentCase{"code_with_separator", {"Halvorn", "/lang=DEU/../../x"}, nullptr},
        LangArgumentCase{"bad_code_keeps_good_one", {"Halvorn", "/lang=ESP", "/lang=..\\ESP"}, u"HalvornESP.tsv"},
        LangArgumentCase{"no_arguments", {}, nullptr}),
    [](const ::testing::TestParamInfo<LangArgumentCase>& info) { return std::string(info.param.name); });

TEST_F(HalvornAppTest, CommandLinePackOverridesTheStringsNotTheLanguage)
{
    // This stores the path of the pack, and LoadLanguageResources is what reads it, so the order
    // of these two calls matters.
    App().ApplyLanguageCommandLine(QStringList{QStringLiteral("Halvorn"), QStringLiteral("/lang=FRA")});
    StartInLanguage(kGerman);
    EXPECT_EQ(App().m_nProgramLanguage, kGerman);
    // The language used without a group also stays German: it follows the program language and not
    // the pack that was loaded.
    EXPECT_EQ(App().m_mapGroupCommandLanguage.at(GROUP_COMMAND_NONE), kGerman);
    ASSERT_NE(App().m_hProgramResources, nullptr);
    EXPECT_EQ(AfxGetResourceStrings(), App().m_hProgramResources);
    CString text;
    // LoadString reads from the strings set for the whole process, so the French text shows that
    // the pack was installed there and not just kept in the object. The German pack has
    // "(Standard)" under the same number.
    ASSERT_TRUE(text.LoadString(232));
    EXPECT_EQ(text, CString(u"(Par défaut)"));
}

TEST_F(HalvornAppTest, SavedLanguageLoadsItsPackUntilTheApplicationEnds)
{
    {
        // An application of its own in an inner scope, so that the state after its end can be
        // looked at while the fixture still lives.
        CHalvornApp app;
        app.InitLanguageTables();
        app.LoadLanguageResources(kGerman);
        CString text;
        ASSERT_TRUE(text.LoadString(232));
        EXPECT_EQ(text, CString(u"(Standard)"));
    }
    EXPECT_EQ(AfxGetResourceStrings(), &CStringTable::BuiltIn());
}

TEST_F(HalvornAppTest, LanguagesWithoutAPackUseTheBuiltInStrings)
{
    StartInLanguage(0);
    // No pack leaves this pointer null, yet the strings in use are the built-in table, so texts
    // can still be loaded.
    EXPECT_EQ(App().m_hProgramResources, nullptr);
    EXPECT_EQ(AfxGetResourceStrings(), &CStringTable::BuiltIn());

    // The code is valid but no such pack ships: the built-in strings stay.
    App().ApplyLanguageCommandLine(QStringList{QStringLiteral("Halvorn"), QStringLiteral("/lang=JPN")});
    App().LoadLanguageResources(kGerman);
    // The override takes the place of the language's own pack even if its file does not exist: the
    // strings fall back to the built-in ones, not to the German pack.
    EXPECT_EQ(App().m_hProgramResources, nullptr);
    EXPECT_EQ(AfxGetResourceStrings(), &CStringTable::BuiltIn());
}

TEST_F(HalvornAppTest, AnUnknownSavedLanguageIsTakenAsEnglish)
{
    // No language has the index 99. The load puts 0 in m_nProgramLanguage, so the later lookup by
    // that index finds a valid one.
    StartInLanguage(99);
    EXPECT_EQ(App().m_nProgramLanguage, 0);
    EXPECT_NO_THROW(GetUiIsoLanguageCode());
}

TEST_F(HalvornAppTest, StartupFile)
{
    const QString file = m_env.Root() + QStringLiteral("/week.MWB");
    // The file must really exist, since ParseStartupFile reports nothing pending for a path that
    // does not, as the second call shows.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(file, "x"));

    // The option stands before the file and must be passed over, not taken for the file name.
    App().ParseStartupFile(QStringList{QStringLiteral("Halvorn"), QStringLiteral("/lang=DEU"), file});
    EXPECT_TRUE(App().m_bStartupFilePending);
    EXPECT_EQ(App().m_strStartupFile, CString(file));

    App().ParseStartupFile(QStringList{QStringLiteral("Halvorn"), m_env.Root() + QStringLiteral("/missing.MWB")});
    EXPECT_FALSE(App().m_bStartupFilePending);
    EXPECT_EQ(App().m_strStartupFile, CString(file)); // the path is left as it was

    // A relative name is kept as an absolute path, for a running instance with another folder.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_env.Root()));
    App().ParseStartupFile(QStringList{QStringLiteral("Halvorn"), QStringLiteral("week.MWB")});
    // The working folder belongs to the whole process, so it is put back before the checks. If the
    // change above fails, the test ends there with nothing to restore.
    QDir::setCurrent(cwd);
    EXPECT_TRUE(App().m_bStartupFilePending);
    EXPECT_EQ(App().m_strStartupFile, CString(file));

    App().ParseStartupFile(QStringList{QStringLiteral("Halvorn")});
    EXPECT_FALSE(App().m_bStartupFilePending);
}

struct LongTextCase
{
    // Counted in UTF-16 units, as GetLength counts them; count is this length divided by 250 and
    // rounded up, so 501 needs 3 pieces.
    int length;
    int count;
};

class LongProfileTextTest : public HalvornAppTest, public ::testing::WithParamInterface<LongTextCase> {};

TEST_P(LongProfileTextTest, StoredInPiecesOf250)
{
    CString text;
    for (int i = 0; i < GetParam().length; ++i) {
        // The letters repeat every 26 characters, which does not divide 250, so the second piece
        // starts with "q" and not with "a". Pieces read back in the wrong order would therefore
        // change the text.
        text += static_cast<char16_t>(u'a' + i % 26);
    }
    App().WriteProfileStringList(u"Notes", u"NotesText", text);
    // The number of pieces is stored next to them: the base name with "Count" added holds the
    // number, and the base name with 0, 1, 2 and so on holds the pieces.
    EXPECT_EQ(App().GetProfileInt(u"Notes", u"NotesTextCount", -1), GetParam().count);
    CString name;
    for (int i = 0; i < GetParam().count; ++i) {
        name.Format(u"NotesText%d", i);
        // Each piece is full except perhaps the last: a length of 501 gives 250, 250 and 501 - 500
        // = 1.
        const int expected = std::min(250, GetParam().length - 250 * i);
        EXPECT_EQ(App().GetProfileString(u"Notes", name, u"").GetLength(), expected) << i;
    }
    // The name after the last piece must be unused, so the default comes back. For the empty text
    // this is piece 0.
    name.Format(u"NotesText%d", GetParam().count);
    EXPECT_EQ(App().GetProfileString(u"Notes", name, u"none"), CString(u"none"));
    CString back;
    // For the length 0 the stored count is 0 and the result is the empty text, not the default.
    EXPECT_EQ(App().ReadProfileStringList(back, u"Notes", u"NotesText", u"dflt"), text);
}

INSTANTIATE_TEST_SUITE_P(HalvornApp, LongProfileTextTest,
                         ::testing::Values(LongTextCase{0, 0}, LongTextCase{1, 1}, LongTextCase{250, 1},
                                           LongTextCase{500, 2}, LongTextCase{501, 3}, LongTextCase{1234, 5}),
                         [](const ::testing::TestParamInfo<LongTextCase>& info) {
                             return std::to_string(info.param.length) + "_chars_in_" + std::to_string(info.param.count) +
                                    "_pieces";
                         });

TEST_F(HalvornAppTest, ShorterTextLeavesOldPiecesThatAreNotRead)
{
    App().WriteProfileStringList(u"Notes", u"T", CString(u'x', 600));
    // The first write made pieces of 250, 250 and 100. This one writes T0 and a count of 1 and
    // leaves T1 and T2 where they are; reading stops at the count, so the old pieces do not come
    // back.
    App().WriteProfileStringList(u"Notes", u"T", CString(u"short"));
    EXPECT_EQ(App().GetProfileString(u"Notes", u"T2", u""), CString(u'x', 100));
    CString back;
    EXPECT_EQ(App().ReadProfileStringList(back, u"Notes", u"T", u""), CString(u"short"));
}

TEST_F(HalvornAppTest, WithoutACountTheDefaultIsRead)
{
    App().WriteProfileString(u"Notes", u"T0", u"orphan");
    CString back;
    // The count decides whether a text is stored: without it the default is given, even though a
    // piece exists.
    EXPECT_EQ(App().ReadProfileStringList(back, u"Notes", u"T", u"dflt"), CString(u"dflt"));
    // A stored count of 0 means an empty text and not a missing one. A negative count is read in
    // the same way.
    App().WriteProfileInt(u"Notes", u"TCount", 0);
    EXPECT_EQ(App().ReadProfileStringList(back, u"Notes", u"T", u"dflt"), CString());
    App().WriteProfileInt(u"Notes", u"TCount", -5);
    EXPECT_EQ(App().ReadProfileStringList(back, u"Notes", u"T", u"dflt"), CString());
}

TEST_F(HalvornAppTest, MissingPiecesReadAsEmptyAndADamagedCountGivesTheDefault)
{
    App().WriteProfileString(u"Notes", u"T0", u"x");
    App().WriteProfileString(u"Notes", u"T2", u"z");
    App().WriteProfileInt(u"Notes", u"TCount", 3);
    CString back;
    // The count says three, but T1 was not written. It adds nothing, so the result is "x" and "z"
    // joined, and the gap does not end the reading.
    EXPECT_EQ(App().ReadProfileStringList(back, u"Notes", u"T", u"dflt"), CString(u"xz"));
    // More pieces than the longest text needs: damaged, and never walked.
    App().WriteProfileInt(u"Notes", u"TCount", 0x7FFFFFFF);
    EXPECT_EQ(App().ReadProfileStringList(back, u"Notes", u"T", u"dflt"), CString(u"dflt"));
}

TEST_F(HalvornAppTest, SurrogatePairsAreNotCutAtAPieceBoundary)
{
    // The emoji takes two UTF-16 units, here at positions 249 and 250, so a cut after 250 units
    // would fall between its halves. The first piece therefore ends at 249 units and the pair
    // opens the next one.
    const CString text = CString(u'a', 249) + CString(u"\U0001F600") + CString(u'b', 300);
    App().WriteProfileStringList(u"Notes", u"E", text);
    EXPECT_EQ(App().GetProfileString(u"Notes", u"E0", u"").GetLength(), 249);
    CString back;
    EXPECT_EQ(App().ReadProfileStringList(back, u"Notes", u"E", u""), text);
    // A text that is nothing but one pair must also be stored whole.
    App().WriteProfileStringList(u"Notes", u"E", CString(u"\U0001F600"));
    EXPECT_EQ(App().ReadProfileStringList(back, u"Notes", u"E", u""), CString(u"\U0001F600"));
}

TEST_F(HalvornAppTest, FirstScheduleTypeQueryWritesBothRootValues)
{
    // The default of -1 shows that nothing is stored yet. The query below is not a mere read: it
    // writes both values, and the empty section name stands for the root.
    EXPECT_EQ(App().GetProfileInt(u"", u"ActiveScheduleType", -1), -1);
    EXPECT_EQ(App().GetActiveScheduleType(), 0);
    EXPECT_EQ(App().GetProfileInt(u"", u"ActiveScheduleType", -1), 0);
    EXPECT_EQ(App().GetProfileInt(u"", u"NumScheduleTypes", -1), 0);

    // Once the active type is stored, a further query leaves the number of types as it is.
    App().WriteProfileInt(u"", u"NumScheduleTypes", 3);
    EXPECT_EQ(App().GetActiveScheduleType(), 0);
    EXPECT_EQ(App().GetProfileInt(u"", u"NumScheduleTypes", -1), 3);
}

TEST_F(HalvornAppTest, ScheduleTypeSections)
{
    // Type 0 uses the section name unchanged; another type puts its own key in front, so "Options"
    // becomes "ScheduleType2\Options" for type 2.
    EXPECT_EQ(App().GetScheduleTypeSection(u"Options"), CString(u"Options"));
    CString description;
    EXPECT_EQ(App().GetActiveScheduleTypeDescription(description), CString(u"(Default)"));

    App().SetActiveScheduleType(2);
    EXPECT_EQ(App().GetActiveScheduleType(), 2);
    CString section;
    EXPECT_EQ(App().GetScheduleTypeSection(section, u"Options"), CString(u"ScheduleType2\\Options"));
    App().WriteProfileString(u"ScheduleType2", u"Description", u"Hall B");
    EXPECT_EQ(App().GetActiveScheduleTypeDescription(description), CString(u"Hall B"));

    // The type's section is a sub-key of the type's own key.
    App().WriteProfileInt(u"ScheduleType2\\Options", u"ReportMode", 4);
    App().WriteProfileInt(u"Options", u"ReportMode", 1);
    // Both sections hold a value, and the active type alone decides which is read: 4 for type 2,
    // and 1 again after the return to type 0.
    EXPECT_EQ(App().GetReportMode(), 4);
    App().SetActiveScheduleType(0);
    EXPECT_EQ(App().GetReportMode(), 1);
}

TEST_F(HalvornAppTest, ScheduleTypeSectionIgnoresATranslatedFormat)
{
    // A pack that (wrongly) translates the section format must not move the settings.
    App().ApplyLanguageCommandLine(QStringList{QStringLiteral("Halvorn"), QStringLiteral("/lang=DEU")});
    StartInLanguage(kGerman);
    CStringTable odd;
    // Stands in for a pack whose string 229 has other words in it. If the section name were built
    // from it, the result below would start with "Zeitplan3".
    odd.SetAt(229, QStringLiteral("Zeitplan%d\\%s"));
    AfxSetResourceStrings(&odd);
    App().SetActiveScheduleType(3);
    EXPECT_EQ(App().GetScheduleTypeSection(u"Options"), CString(u"ScheduleType3\\Options"));
    // The strings in use point at the local table, so they must be reset before it goes out of
    // scope.
    AfxSetResourceStrings(nullptr);
}

}  // namespace

// Qt's own texts (standard buttons here) speak the language of the program's texts on the screen:
// that of the pack that loaded, English where none did, although Qt ships Spanish and German.
TEST_F(HalvornAppTest, QtTextsSpeakTheLanguageOfTheProgramsTexts)
{
    // A function and not a stored text, because the translation must be asked for anew after each
    // load.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const QString english = cancel();
    ASSERT_EQ(english, QStringLiteral("Cancel"));
    struct Case
    {
        const char* name;
        int language;
        // Null means that no option is given and the language's own pack, if it has one, decides.
        const char* langArgument;
        const char* expected;
    } const cases[] = {
        {"German with its pack", kGerman, nullptr, "Abbrechen"},
        {"Spanish without a pack", 2, nullptr, "Cancel"},
        {"English", LANGUAGE_ENGLISH, nullptr, "Cancel"},
        {"German with the French pack named on the command line", kGerman, "/lang=FRA", "Annuler"},
        {"Spanish with a pack named on the command line that does not ship", 2, "/lang=JPN", "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A new application for each case, so that no override or pack carries over and its
            // end can be checked right after the block.
            CHalvornApp app;
            if (c.langArgument != nullptr)
                app.ApplyLanguageCommandLine(QStringList{QStringLiteral("Halvorn"), QString::fromLatin1(c.langArgument)});
            app.InitLanguageTables();
            app.LoadLanguageResources(c.language);
            EXPECT_EQ(cancel(), QString::fromUtf8(c.expected));
        }
        EXPECT_EQ(cancel(), english) << "the application object left its translation behind";
    }

    // A second load in the same run (German, then Spanish without a pack) takes the German of both
    // away.
    StartInLanguage(kGerman);
    // Makes sure that German is really in use first; otherwise the return to English below would
    // prove nothing.
    ASSERT_EQ(cancel(), QStringLiteral("Abbrechen"));
    App().LoadLanguageResources(2);
    EXPECT_EQ(cancel(), english);
    EXPECT_EQ(AfxGetResourceStrings(), &CStringTable::BuiltIn());
}

TEST_F(HalvornAppTest, StringsAPackLacksStayEnglish)
{
    App().InitLanguageTables();
    App().LoadLanguageResources(1);  // the German pack of the fixture holds a few strings only
    CString text;
    EXPECT_TRUE(text.LoadString(855));
    EXPECT_EQ(text, CString(u"Leiter"));
    // The pack is consulted string by string: 855 is in it and comes out in German, while 754 is
    // not and comes from the built-in table, with LoadString still reporting success.
    EXPECT_TRUE(text.LoadString(754));
    EXPECT_EQ(text, CString(u"Creating Working Data Folder"));
}
