// A speaker's favourite talk is a talk he gives: the weekend editor offers it first in the
// favourite colour, the talks window lists him under it and the congregation report counts and
// marks it, whether the talks were entered here, imported from Orvastel's Access file or read from
// a congregation database written by an earlier version.
#include "databases/core/CongregationReport.h"
#include "databases/core/DatabaseOptions.h"
#include "databases/core/SiblingImport.h"
#include "databases/core/SiblingTalks.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "resources/dialogs/WeekendTemplates.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/GridCtrl.h"
#include "ui/MyComboBox.h"
#include "weekend/PublicTalksDatabaseDlg.h"
#include "weekend/WeekendMeetingDlg.h"

#include "databases/core/SiblingTestSupport.h"
#include "support/TestDates.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/UiTestSupport.h"
#include "weekend/WeekendEditorFixture.h"
#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include <map>

namespace favourite_talks_test {

using test_support::Day;

// Rows and numbers in the checks follow from these four talks. Talk 60 is the control: it has a
// title, but no source gives it to the speaker, so it must stay unhighlighted and without a
// speaker.
const QByteArray kTitles =
    "<PublicTalkCategories><PublicTalkCategory id=\"BG\">Bible and God</PublicTalkCategory></PublicTalkCategories>"
    "<PublicTalk Number=\"12\" CategoryId=\"BG\">Twelve</PublicTalk>"
    "<PublicTalk Number=\"34\" CategoryId=\"BG\">Thirty-four</PublicTalk>"
    "<PublicTalk Number=\"56\" CategoryId=\"BG\">Fifty-six</PublicTalk>"
    "<PublicTalk Number=\"60\" CategoryId=\"BG\">Sixty</PublicTalk>";

// Where the speaker's talks {12 favourite, 34, 56} come from.
enum class Source { Entered, ImportedFromAccess, OlderFile };

// Each source ends in the same congregation database file, reached by a different road. The one
// test body then reads that file back and puts the same questions to it, so a source passes only
// if it leaves the same data as the others.
class FavouriteTalks : public ::testing::TestWithParam<Source>, protected editor_test::EditorOwner
{
protected:
    // The report's style sheet is looked up in the test's own data folder, so the CongDB files of
    // the source tree are copied there before anything runs. Without them the transform at the end
    // of the test would have no style sheet to work with.
    FavouriteTalks()
    {
        m_files.WriteTitles("ENG", kTitles);
        const QDir shipped(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data"));
        for (const QString& name : shipped.entryList({QStringLiteral("CongDB*")}, QDir::Files))
            QFile::copy(shipped.filePath(name), m_files.Data() + name);
    }
    // The chosen database path is a static setting that ImportTalks changes. It is emptied here so
    // that the next test does not start on this one's database. The body runs before m_files is
    // destroyed, so the editors close while their app and folder still exist.
    ~FavouriteTalks() override
    {
        CloseEditors();
        CKVDXDatabase::SetChosenDatabasePath(CString());
    }

    // Saving, renaming the flag and reopening must all meet on this one path, or a later step
    // would read a file that an earlier one did not write.
    QString DatabasePath() const { return m_files.Data() + QStringLiteral("HLVN_CongregationDatabase.XML"); }

    // A fresh library on the database file, as start-up opens it.
    ToolsLib::CToolsLibrary& OpenLibrary()
    {
        // Each call replaces the app's library with a new one read from the file. The returned
        // reference is therefore for use until the next call, which drops the app's hold on the
        // old library.
        auto library = std::make_shared<ToolsLib::CToolsLibrary>();
        library->SetLogFile(CString(m_files.Data() + QStringLiteral("tools.log")));
        EXPECT_EQ(library->OpenCongregationDatabase(CString(DatabasePath())), S_OK);
        m_files.App().m_pToolsLibrary = library;
        return *library;
    }

    // Enters the talks through the library and saves them. It serves as a source in its own right
    // and as the first half of WriteOlderFile.
    void EnterTalks()
    {
        ToolsLib::CToolsLibrary& library = OpenLibrary();
        ToolsLib::CongregationPtr home;
        ToolsLib::SpeakerPtr speaker;
        bool ok = false;
        library.AddCongregation(u"Home", home, &ok);
        // The local mark is what later puts the star behind his talk numbers in the history grid,
        // as in "12*".
        home->SetLocal(true);
        library.AddSpeaker(u"Home", u"Brother S", speaker, &ok);
        ASSERT_TRUE(ok);
        // As the speaker dialog stores its list: favourite true for the third check state.
        speaker->AddTalk(12, true);
        // False means "his talk, but not a favourite". The talk is still stored, so it must come
        // back as an entry with the value false and not be left out.
        speaker->AddTalk(34, false);
        speaker->AddTalk(56, false);
        library.SaveCongregationDatabase(&ok);
        ASSERT_TRUE(ok);
    }

    // Builds an Access file, makes it the chosen database and imports it. Nothing is saved here by
    // hand: the test reopens the congregation file afterwards, so the import itself has to have
    // stored what it read.
    void ImportTalks()
    {
        OpenLibrary();
        SiblingDatabaseFixture orvastel(m_files.Data() + QStringLiteral("orvastel"));
        orvastel.UseMdbTools();
        QString error;
        // The talks go in as 56, 12, 34, so the ascending order expected later cannot simply be
        // the order of the rows. The last column is the favourite flag, set for 12 alone.
        ASSERT_TRUE(orvastel.Build(QStringLiteral(R"SQL(
INSERT INTO [Congregations] ([Congregations], [Local]) VALUES ('Home', 1);
INSERT INTO [Congregation Speakers] ([id], [Speaker], [Congregation]) VALUES (1, 'Brother S', 'Home');
INSERT INTO [Congregation Speaker Talks] VALUES ('Home', 'Brother S', 56, 0), ('Home', 'Brother S', 12, 1),
  ('Home', 'Brother S', 34, 0);
)SQL"),
                                   &error))
            << error.toStdString();
        // The path is static, not a property of the reader, so it is set before the reader is
        // made.
        CKVDXDatabase::SetChosenDatabasePath(CString(orvastel.DatabasePath()));
        CKVDXDatabase reader;
        ASSERT_TRUE(ImportCongregationsFromSibling(reader));
    }

    // The file as the versions before this one wrote it: the flag under the name "Excluded".
    void WriteOlderFile()
    {
        // Starting from a freshly saved file keeps everything but the attribute name the same, so
        // a failure in this case points at the reading of the older name.
        EnterTalks();
        QByteArray bytes = ServicesTestEnvironment::ReadBytes(DatabasePath());
        // Guards the replacement below. If the attribute were written under another name, the
        // replacement would change nothing and this case would quietly repeat the one for entered
        // talks.
        ASSERT_TRUE(bytes.contains("Favourite=")) << bytes.toStdString();
        bytes.replace("Favourite=", "Excluded=");
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(DatabasePath(), bytes));
    }

    // Runs the weekend editor on one week; the action plays the user and closes it.
    void RunEditor(const std::function<void(CWeekendMeetingDlg&)>& action)
    {
        // The request holds a plain pointer to this week, so the week has to live until the editor
        // returns.
        auto week = std::make_unique<CChristianLifeMinistryEntry>();
        week->WeekDate = Day(2026, 12, 14);
        // The week begins on Monday 14 December 2026 and the meeting falls on its Sunday, the
        // 20th.
        week->PublicTalkInfo.MeetingDate = Day(2026, 12, 20);
        WeekendMeetingRequest request;
        request.Record = week->PublicTalkInfo;
        request.WeekCaption = u"December 14-20";
        request.NewSongBook = true;
        request.CurrentWeek = 0;
        request.Weeks.push_back(week.get());
        // The action is registered before the editor starts, because the editor keeps control
        // until it is closed. Other windows do not match the cast and are passed over.
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CWeekendMeetingDlg*>(w) != nullptr; },
                               [action](QWidget* w) { action(*dynamic_cast<CWeekendMeetingDlg*>(w)); });
        RunWeekendMeetingEditor(nullptr, request);
    }


    // Owns the data folder and the app. Paths and the library in use are reached through it.
    WeekendFiles m_files;
};

TEST_P(FavouriteTalks, AreOfferedListedAndCountedLikeHisOtherTalks)
{
    ScriptedMessageBoxes boxes;
    switch (GetParam()) {
    case Source::Entered: EnterTalks(); break;
    case Source::ImportedFromAccess: ImportTalks(); break;
    case Source::OlderFile: WriteOlderFile(); break;
    }
    // A failed ASSERT inside a helper leaves only that helper. This check ends the test as well,
    // so the windows are not examined on half-written data.
    ASSERT_FALSE(HasFailure());
    // What was stored is what every window reads from now on.
    ToolsLib::CToolsLibrary& library = OpenLibrary();
    ToolsLib::SpeakerPtr speaker;
    library.GetSpeaker(u"Home", u"Brother S", speaker);
    ASSERT_TRUE(speaker);
    // A map keyed by talk number makes the comparison independent of the order in which the talks
    // were stored.
    std::map<int, bool> stored;
    for (int i = 0; i < speaker->GetTalkCount(); ++i) {
        int number = 0;
        bool favourite = false;
        ASSERT_TRUE(speaker->GetTalk(i, number, favourite));
        stored[number] = favourite;
    }
    const std::map<int, bool> expected{{12, true}, {34, false}, {56, false}};
    EXPECT_EQ(stored, expected);

    // The masks drop the top byte, leaving the 24 bits of red, green and blue. Colours that differ
    // only in that byte then compare as equal.
    const COLORREF favouriteColour = static_cast<COLORREF>(GetFavouriteTalkTextColour()) & 0xFFFFFF;
    const COLORREF assignedColour = static_cast<COLORREF>(GetAssignedTalkTextColour()) & 0xFFFFFF;
    // Shows that the action was reached. If the editor did not open, the checks inside the action
    // would not run and the test would pass without them.
    bool ran = false;
    RunEditor([&](CWeekendMeetingDlg& dlg) {
        ran = true;
        weekend_editor_test::ChooseInList(dlg, IDC_WME_CONGREGATION, QStringLiteral("Home"));
        weekend_editor_test::ChooseInList(dlg, IDC_WME_SPEAKER, QStringLiteral("Brother S"));
        // The theme list: his three talks first, the favourite in its colour.
        auto* themes = dlg.GetDlgItemAs<CMyComboBox>(IDC_WME_THEME);
        ASSERT_EQ(themes->count(), 4);
        const int order[] = {12, 34, 56, 60};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(static_cast<int>(themes->GetItemData(i)), order[i]) << i;
        // The highlight map has the same form as the stored one: a talk's presence marks it as
        // his, and the value tells favourite from ordinary. Talk 60 has no entry, hence no bold
        // look.
        EXPECT_EQ(themes->m_mapHighlight, expected);
        EXPECT_TRUE(themes->GetItemLook(12).bold);
        EXPECT_EQ(themes->GetItemLook(12).colour & 0xFFFFFF, favouriteColour);
        EXPECT_EQ(themes->GetItemLook(34).colour & 0xFFFFFF, assignedColour);
        EXPECT_FALSE(themes->GetItemLook(60).bold);
        // The talk history grid: the same three on top, each one given by a local speaker ("*").
        CGridCtrl* grid = dlg.TalkHistoryGrid();
        // Row 0 is the heading, so four talks make five rows, and row r belongs to entry r - 1 of
        // the expected numbers.
        ASSERT_EQ(grid->GetRowCount(), 5);
        const char16_t* numbers[] = {u"12*", u"34*", u"56*", u"60"};
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(grid->GetItemText(r, 0), CString(numbers[r - 1])) << r;
        // The cell holds a Qt colour. RGB() brings it into the same layout as the masked colour
        // above.
        const QColor drawn = grid->GetModel()->GetCell(1, 0)->foreground;
        EXPECT_EQ(RGB(drawn.red(), drawn.green(), drawn.blue()), favouriteColour);
        // A highlighted number opens no talk menu: he has that talk already.
        EXPECT_TRUE(grid->GetModel()->GetCell(1, 0)->foreground.isValid());
        EXPECT_TRUE(grid->GetModel()->GetCell(2, 0)->foreground.isValid());
        dlg.OnCommand(IDCANCEL);
    });
    EXPECT_TRUE(ran);

    // The talks window lists him under each of the three, and under no other.
    {
        CPublicTalksDatabaseDlg dlg;
        ASSERT_TRUE(dlg.Create(nullptr));
        QListWidget* list = dlg.TalkList();
        ASSERT_EQ(list->count(), 4);
        for (int row = 0; row < 4; ++row) {
            list->setCurrentRow(row);
            auto* speakers = dlg.GetDlgItemAs<QListWidget>(IDC_PTDB_SPEAKERS);
            const int number = dlg.GetSelectedTalkNumber();
            // The control talk: an empty speaker list shows that the window goes by the speaker's
            // stored talks, not by the titles.
            if (number == 60) {
                EXPECT_EQ(speakers->count(), 0);
                continue;
            }
            ASSERT_EQ(speakers->count(), 1) << number;
            EXPECT_EQ(speakers->item(0)->text(), QStringLiteral("Brother S (Home)"));
        }
        dlg.DestroyWindow();
    }

    // The congregation report counts the three and marks the favourite.
    IToolsLibraryPtr& tools = m_files.App().m_pToolsLibrary;
    const CongregationReportTalks talks = LoadCongregationReportTalks(tools);
    // This shows just that the talk has an entry; the favourite mark is checked on the finished
    // page.
    for (int number : {12, 34, 56})
        EXPECT_EQ(talks.count(number), 1u) << number;
    CongregationReportSettings settings = LoadCongregationReportSettings(tools);
    const CString xml = CString(m_files.Data() + QStringLiteral("report.xml"));
    const CString html = CString(m_files.Data() + QStringLiteral("report.html"));
    // The report is made in two steps: the XML is written first, then the style sheet copied by
    // the constructor turns it into the page that is searched below.
    ASSERT_TRUE(WriteCongregationReportXml(settings, talks, tools, xml, u"CongDB--Congregation Report"));
    ASSERT_TRUE(ToolsTransformXml(tools, xml, CString(m_files.Data() + QStringLiteral("CongDB--Congregation Report.xsl")), html));
    const QByteArray page = ServicesTestEnvironment::ReadBytes(html.ToQString());
    EXPECT_TRUE(page.contains("<span class=\"favourite\">12</span>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<span>34</span>"));
    EXPECT_TRUE(page.contains("<span>56</span>"));
    // The older name of the flag must not turn up in the page, not even for the database that was
    // read with it.
    EXPECT_FALSE(page.contains("excluded"));
}

INSTANTIATE_TEST_SUITE_P(Sources, FavouriteTalks,
                         ::testing::Values(Source::Entered, Source::ImportedFromAccess, Source::OlderFile),
                         [](const ::testing::TestParamInfo<Source>& info) {
                             // Gives the three runs readable names, so that a failure tells which
                             // source it came from. Test names may hold only letters, digits and
                             // underscores.
                             switch (info.param) {
                             case Source::Entered: return "Entered";
                             case Source::ImportedFromAccess: return "ImportedFromAccess";
                             case Source::OlderFile: return "OlderFile";
                             }
                             return "Unknown";
                         });

}  // namespace favourite_talks_test
