// Export and import of the transfer file between two profiles: what travels, what the import
// merges, and that a bad file or a failed write changes nothing.
#include "midweek/editor/core/TransferFileExchange.h"
#include "platform/afx/Archive.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/File.h"
#include "platform/afx/MessageBox.h"
#include "platform/xml/XmlLimits.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"
#include "toolslib/ToolsObjects.h"

#include "support/HexFixture.h"
#include "support/Mutations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

namespace transfer_exchange_test {

using ToolsLib::CToolsLibrary;

// Two Mondays in a row. The event on Wednesday 15 January falls in the second week.
const COleDateTime kWeek1(2025, 1, 6, 0, 0, 0);
const COleDateTime kWeek2(2025, 1, 13, 0, 0, 0);
const COleDateTime kEventDate(2025, 1, 15, 0, 0, 0);

std::unique_ptr<CChristianLifeMinistryEntry> NewWeek(const COleDateTime& date)
{
    auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
    week->WeekDate = date;
    return week;
}

// A short write counts as a failure too. The file is closed when the function returns, so the next
// reader finds all the bytes.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A missing file reads as empty. Comparing a database before and after an import therefore also
// notices one that was created in between.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plays two PCs in one process: library "a" is the exporting profile and "b" the importing one,
// and the application's library pointer decides which is active. A test exports from the source
// weeks, calls MoveToTarget, and imports into the target weeks. Message boxes are collected in
// m_boxes instead of being shown.
class TransferExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before anything else, so that a box raised while the libraries open is
        // recorded too. The handler captures this fixture and must be taken out again before the
        // object goes away.
        m_previousBox = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_boxes.push_back(text);
            return m_nAnswer;
        });
        m_source = OpenLibrary(QStringLiteral("a"));
        m_target = OpenLibrary(QStringLiteral("b"));
        App().m_pToolsLibrary = m_source;
        // A failed ASSERT inside FillSource leaves only that function, but GoogleTest then skips
        // the test body because set-up had a fatal failure.
        FillSource();
    }
    // Puts the earlier handler back; the one installed here would otherwise point to a destroyed
    // fixture.
    void TearDown() override { AfxSetMessageBoxHandler(m_previousBox); }

    CHalvornApp& App() { return m_env.App(); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Each library has a folder of its own, so the same database file names never collide. Opening
    // must succeed although neither file exists yet. The checks are EXPECT because ASSERT can't be
    // used in a function that returns a value.
    std::shared_ptr<CToolsLibrary> OpenLibrary(const QString& name)
    {
        QDir(m_dir.path()).mkpath(name);
        auto library = std::make_shared<CToolsLibrary>();
        library->SetLogFile(CString(Path(name + QStringLiteral("/tools.log"))));
        EXPECT_EQ(library->OpenPublisherDatabase(CString(Path(name + QStringLiteral("/HLVN_PublisherDatabase.XML")))), S_OK);
        EXPECT_EQ(library->OpenCongregationDatabase(CString(Path(name + QStringLiteral("/HLVN_CongregationDatabase.XML")))),
                  S_OK);
        return library;
    }

    // Week 1 holds the names, week 2 the Memorial with its picture.
    void FillSource()
    {
        IToolsLibraryPtr library = m_source;
        ToolsAddPublisher(library, u"Ann", u"notes of Ann", 1, 0, 2, true, true, false);
        // Bob is assigned only to a weekend task in the weeks below, which lets a test tell
        // whether weekend names travel.
        ToolsAddPublisher(library, u"Bob", u"", 0, 2, 1, false, false, true);
        ToolsLib::PublisherPtr ann;
        ASSERT_TRUE(ToolsFindPublisher(library, u"Ann", ann));
        ann->SetAssignment(0x2000, true);
        ann->SetAssignment(0x100000, true);
        ann->SetAssignedToForeignGroup(true);

        ToolsLib::CongregationPtr east;
        ASSERT_TRUE(ToolsAddCongregation(library, u"Eastside", east));
        east->SetLink(u"lnk");
        east->SetLocationMap(u"map");
        east->SetMidweekMeetingDay(3);
        // 30 December 1899 is day zero of COleDateTime, so this value is a time of day without a
        // date.
        east->SetWeekendMeetingTime(COleDateTime(1899, 12, 30, 10, 0, 0));
        east->GetMemos()->SetMemo(2, u"memo 2");
        east->GetTalkCoordinator()->SetName(u"Cy");
        // The changes below are counted from this day: 1 September 2024 plus 6 months is 1 March
        // 2025, and 4 months more is 1 July 2025.
        east->GetTimeChanges()->SetValidFrom(COleDateTime(2024, 9, 1, 0, 0, 0));
        east->GetTimeChanges()->SetNoChanges(false);
        // As the time changes dialog adds them: months after the change before.
        east->GetTimeChanges()->AddChange(6, COleDateTime(1899, 12, 30, 13, 0, 0));
        east->GetTimeChanges()->AddChange(4, COleDateTime(1899, 12, 30, 11, 30, 0));
        ToolsLib::SpeakerPtr sam;
        ASSERT_TRUE(ToolsAddSpeaker(library, u"Eastside", u"Sam", sam));
        sam->SetMinisterialServant(true);
        sam->SetLink(u"sam-link");
        sam->GetMemos()->SetNotes(u"sam notes");
        sam->AddTalk(42, true);
        // Sam's two talks have different favourite flags and are not in numeric order, so both the
        // flag and the order are visible after the import.
        sam->AddTalk(7, false);
        sam->AddUnavailableDates(COleDateTime(2025, 2, 1, 0, 0, 0), COleDateTime(2025, 2, 3, 0, 0, 0));
        ToolsLib::CongregationPtr other;
        ASSERT_TRUE(ToolsAddCongregation(library, u"eastside", other));  // differs only in case

        m_weeks.push_back(NewWeek(kWeek1));
        m_weeks.push_back(NewWeek(kWeek2));
        CChristianLifeMinistryEntry& w1 = *m_weeks[0];
        w1.SetChairman(u"Ann");
        w1.SetPrayerOpen(u"Ann");  // once in the file
        w1.SetPrayerClose(u"Nobody");  // not in the database: not sent
        w1.PublicTalkInfo.PublicTalkChairman = CString(u"Bob");
        w1.PublicTalkInfo.PublicTalkCongregation = CString(u"Eastside");
        w1.PublicTalkInfo.PublicTalkSpeaker = CString(u"Sam");
        // Zed and Amy are not in the publisher database. They don't travel as publishers but do
        // arrive as remembered weekend names.
        w1.PublicTalkInfo.WatchtowerReader = CString(u"Zed");
        w1.PublicTalkInfo.PublicTalkHospitality = CString(u"Amy");
        AwayTalk away;
        away.Congregation = CString(u"eastside");
        away.Speaker = CString(u"Bob");
        // This away talk uses the lower-case spelling, while the public talk of the same week uses
        // the other one.
        w1.PublicTalkInfo.AwayTalks.push_back(away);

        // QFile creates no folders, so this one must exist before the picture is written.
        QDir(m_dir.path()).mkpath(QStringLiteral("pictures"));
        const QString picture = Path(QStringLiteral("pictures/bread.png"));
        ASSERT_TRUE(WriteBytes(picture, QByteArray("picture bytes")));
        CChristianLifeMinistryEntry& w2 = *m_weeks[1];
        w2.SpecialEvent = true;
        w2.SpecialEventDate = kEventDate;
        w2.Memorial = true;
        w2.MemorialInfo.ImagePath = CString(picture);
        w2.MemorialInfo.Speaker = CString(u"Memorial speaker");
        SpecialEventInfo event;
        event.EventDate = kEventDate;
        event.Description = CString(u"Memorial");
        event.MidweekEventType = MWBMemorial;
        // Copied only after the picture path and speaker were set, so that the week and the stored
        // event agree.
        event.MemorialInfo = w2.MemorialInfo;
        // The export runs in the same application, and the event is held in its map under the key
        // of its date.
        App().m_mapSpecialEvents[SpecialEventKey(kEventDate)] = event;
    }

    // Every part checked and both weeks chosen. Tests that want less switch off single parts in
    // the copy they get.
    static TransferOptions AllParts()
    {
        TransferOptions options;
        options.Midweek = options.MidweekStudents = options.MidweekAudioVisual = true;
        options.Weekend = options.WeekendAudioVisual = true;
        options.Weeks = {kWeek1, kWeek2};
        return options;
    }

    // The pointers borrow from the given list and stay valid only until it is changed;
    // MoveToTarget, for one, replaces all the target weeks.
    std::vector<CChristianLifeMinistryEntry*> Pointers(const std::vector<std::unique_ptr<CChristianLifeMinistryEntry>>& weeks)
    {
        std::vector<CChristianLifeMinistryEntry*> list;
        for (const auto& week : weeks)
            list.push_back(week.get());
        return list;
    }

    // Writes to out.MWT each time, replacing an earlier export. Some tests open that file again by
    // name, so keep the name in step with them.
    CString Export(const TransferOptions& options)
    {
        const CString path(Path(QStringLiteral("out.MWT")));
        EXPECT_TRUE(ExportTransferFile(Pointers(m_weeks), path, options));
        return path;
    }

    // Switches to the other PC: its own library, no special events, empty weeks of the same dates.
    void MoveToTarget()
    {
        // The import works on the application's library, so it must be switched first. What the
        // target library has already stored stays; only the events and the weeks start over.
        App().m_pToolsLibrary = m_target;
        App().m_mapSpecialEvents.clear();
        m_targetWeeks.clear();
        m_targetWeeks.push_back(NewWeek(kWeek1));
        m_targetWeeks.push_back(NewWeek(kWeek2));
        QDir(m_dir.path()).mkpath(QStringLiteral("media"));
    }

    // Stands in for a user who accepts the options dialog. The optional callback changes the
    // choices before they are accepted.
    TransferImportHooks Hooks(std::function<void(TransferOptions&)> choose = {})
    {
        TransferImportHooks hooks;
        // choose is captured by value because the hooks outlive this call.
        hooks.chooseOptions = [this, choose](TransferOptions& options) {
            // Kept before anything is changed, so a test can see what the import itself offered.
            m_offered = options;
            // Set before choose runs, so a test can still pick another folder.
            options.MediaFolder = CString(Path(QStringLiteral("media")));
            if (choose)
                choose(options);
            return true;
        };
        return hooks;
    }

    bool Import(const CString& path, const TransferImportHooks& hooks)
    {
        // The pointer list is built anew for each import, as MoveToTarget may have replaced the
        // weeks since the last one.
        return ImportTransferFile(path, Pointers(m_targetWeeks), m_imported, hooks);
    }

    ServicesTestEnvironment m_env;
    QTemporaryDir m_dir;
    std::shared_ptr<CToolsLibrary> m_source;
    std::shared_ptr<CToolsLibrary> m_target;
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> m_weeks;
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> m_targetWeeks;
    std::vector<SpecialEventInfo> m_imported;
    TransferOptions m_offered;
    std::vector<QString> m_boxes;
    // The answer given to every message box; Yes unless a test changes it.
    int m_nAnswer = IDYES;
    MessageBoxHandler m_previousBox;
};

// Compares all that travels with a publisher apart from the name, by which the caller looked both
// up.
void ExpectSamePublisher(const ToolsLib::Publisher& a, const ToolsLib::Publisher& b)
{
    EXPECT_EQ(a.GetNotes(), b.GetNotes());
    EXPECT_EQ(a.GetGender(), b.GetGender());
    EXPECT_EQ(a.GetAppointment(), b.GetAppointment());
    EXPECT_EQ(a.GetServingAs(), b.GetServingAs());
    EXPECT_EQ(a.GetAssignedToCongregation(), b.GetAssignedToCongregation());
    EXPECT_EQ(a.GetAssignedToForeignGroup(), b.GetAssignedToForeignGroup());
    // Flags are compared one by one so that a failure prints the one that was lost.
    for (DWORD flag : kTransferAssignmentFlags)
        EXPECT_EQ(a.HasAssignment(static_cast<int>(flag)), b.HasAssignment(static_cast<int>(flag))) << flag;
    EXPECT_EQ(a.GetAvailability()->GetMidweek(), b.GetAvailability()->GetMidweek());
    EXPECT_EQ(a.GetAvailability()->GetWeekend(), b.GetAvailability()->GetWeekend());
}


TEST_F(TransferExchangeTest, AFreshProfileReceivesEverythingFieldByField)
{
    // The steps must keep this order: once MoveToTarget has run, an export would read the target
    // library.
    const CString path = Export(AllParts());
    MoveToTarget();
    ASSERT_TRUE(Import(path, Hooks()));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_offered.ImportMode);
    EXPECT_TRUE(m_offered.Weekend);
    EXPECT_EQ(m_offered.Weeks.size(), 2u);

    // Publishers: the names of the chosen parts that the database holds, each once.
    IToolsLibraryPtr target = m_target;
    IToolsLibraryPtr source = m_source;
    CStringArray names;
    ToolsGetPublisherNames(target, names, 0, 0, CString(), 0);
    // Ann holds two tasks in week 1 but arrives once. Nobody is not in the source database and
    // doesn't arrive.
    ASSERT_EQ(names.GetSize(), 2);
    // The source library is still open beside the target, so both records can be compared directly
    // and not only against fixed values.
    for (const char16_t* name : {u"Ann", u"Bob"}) {
        ToolsLib::PublisherPtr a, b;
        ASSERT_TRUE(ToolsFindPublisher(source, name, a));
        ASSERT_TRUE(ToolsFindPublisher(target, name, b));
        ExpectSamePublisher(*a, *b);
    }

    // Congregations, both spellings, with their details and speakers.
    EXPECT_TRUE(ToolsCongregationExists(target, u"eastside"));
    ToolsLib::CongregationPtr a, b;
    // Exact spelling matters here, since another congregation differs from this one only in case.
    ASSERT_EQ(m_source->GetCongregation(u"Eastside", a), S_OK);
    ASSERT_EQ(m_target->GetCongregation(u"Eastside", b), S_OK);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->GetLink(), a->GetLink());
    EXPECT_EQ(b->GetLocationMap(), a->GetLocationMap());
    EXPECT_EQ(b->GetMidweekMeetingDay(), a->GetMidweekMeetingDay());
    EXPECT_EQ(b->GetWeekendMeetingTime(), a->GetWeekendMeetingTime());
    EXPECT_EQ(b->GetMemos()->GetMemo(2), a->GetMemos()->GetMemo(2));
    EXPECT_EQ(b->GetTalkCoordinator()->GetName(), CString(u"Cy"));
    EXPECT_EQ(b->GetTimeChanges()->GetNoChanges(), false);
    // Every time change whole: its date, its months (the database's "Months") and its time.
    const std::vector<ToolsLib::TimeChange>& sent = a->GetTimeChanges()->Changes();
    const std::vector<ToolsLib::TimeChange>& taken = b->GetTimeChanges()->Changes();
    // Both sizes are checked before the loop, which indexes both lists by the length of sent.
    ASSERT_EQ(taken.size(), 2u);
    ASSERT_EQ(sent.size(), 2u);
    // Fixed dates as well as the comparison below: if both sides computed the months wrongly in
    // the same way, comparing them alone would still pass.
    EXPECT_EQ(taken[0].validFrom, COleDateTime(2025, 3, 1, 0, 0, 0));
    EXPECT_EQ(taken[1].validFrom, COleDateTime(2025, 7, 1, 0, 0, 0));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(taken[i].validFrom, sent[i].validFrom) << i;
        EXPECT_EQ(taken[i].meetingTime, sent[i].meetingTime) << i;
        EXPECT_EQ(taken[i].months, sent[i].months) << i;
    }
    ToolsLib::SpeakerPtr sam = b->FindSpeaker(u"Sam");
    ASSERT_TRUE(sam);
    EXPECT_TRUE(sam->GetMinisterialServant());
    EXPECT_EQ(sam->GetLink(), CString(u"sam-link"));
    EXPECT_EQ(sam->GetMemos()->GetNotes(), CString(u"sam notes"));
    ASSERT_EQ(sam->GetTalkCount(), 2);
    EXPECT_EQ(sam->GetUnavailableDates(), a->FindSpeaker(u"Sam")->GetUnavailableDates());
    int number = 0;
    bool favourite = false;
    ASSERT_TRUE(sam->GetTalk(0, number, favourite));
    EXPECT_EQ(number, 42);
    EXPECT_TRUE(favourite);

    // The weeks and the special event with its picture in the media folder.
    EXPECT_EQ(m_targetWeeks[0]->GetChairman(), CString(u"Ann"));
    EXPECT_EQ(m_targetWeeks[0]->PublicTalkInfo.PublicTalkSpeaker, CString(u"Sam"));
    EXPECT_EQ(m_targetWeeks[0]->PublicTalkInfo.AwayTalks.size(), 1u);
    ASSERT_TRUE(m_targetWeeks[1]->SpecialEvent);
    ASSERT_TRUE(m_targetWeeks[1]->Memorial);
    const CString picture(Path(QStringLiteral("media/bread.png")));
    // The path no longer names the source's pictures folder but the copy in the chosen media
    // folder.
    EXPECT_EQ(m_targetWeeks[1]->MemorialInfo.ImagePath, picture);
    EXPECT_EQ(m_targetWeeks[1]->MemorialInfo.Speaker, CString(u"Memorial speaker"));
    EXPECT_EQ(ReadBytes(picture.ToQString()), QByteArray("picture bytes"));
    ASSERT_EQ(m_imported.size(), 1u);
    SpecialEventInfo stored;
    // The event must be in the application's map too, not only in the week and the returned list.
    ASSERT_TRUE(App().GetSpecialEvent(kEventDate, stored));
    EXPECT_EQ(stored.Description, CString(u"Memorial"));
    EXPECT_EQ(stored.MemorialInfo.ImagePath, picture);

    // Remembered weekend names, sorted and without repeats.
    EXPECT_EQ(App().GetProfileInt(u"AnnounceSheet", u"NumChairman", 0), 1);
    EXPECT_EQ(App().GetProfileString(u"AnnounceSheet", u"Chairman0", CString()), CString(u"Bob"));
    EXPECT_EQ(App().GetProfileString(u"AnnounceSheet", u"Reader0", CString()), CString(u"Zed"));
    EXPECT_EQ(App().GetProfileString(u"AnnounceSheet", u"Hosp0", CString()), CString(u"Amy"));
}

TEST_F(TransferExchangeTest, WithoutWeekendNoCongregationTravelsOrIsTouched)
{
    TransferOptions options = AllParts();
    // Both weekend parts have to be off; the midweek parts still send Ann and the weeks.
    options.Weekend = options.WeekendAudioVisual = false;
    const CString path = Export(options);
    TransferFileContents contents;
    CString error;
    // The file is read directly to show that the weekend data was left out on export and not
    // merely skipped on import.
    ASSERT_TRUE(LoadTransferFile(path, contents, error));
    EXPECT_TRUE(contents.Congregations.empty());
    // Bob is only a weekend name.
    ASSERT_EQ(contents.Publishers.size(), 1u);
    EXPECT_EQ(contents.Publishers[0].Name, CString(u"Ann"));

    MoveToTarget();
    // A list the target already has, which an import without the weekend part must leave as it is.
    App().WriteProfileInt(u"AnnounceSheet", u"NumChairman", 1);
    App().WriteProfileString(u"AnnounceSheet", u"Chairman0", u"Kept");
    ASSERT_TRUE(Import(path, Hooks()));
    CStringArray congregations;
    IToolsLibraryPtr target = m_target;
    ToolsGetCongregationNames(target, congregations);
    EXPECT_EQ(congregations.GetSize(), 0);
    EXPECT_EQ(App().GetProfileString(u"AnnounceSheet", u"Chairman0", CString()), CString(u"Kept"));
}

TEST_F(TransferExchangeTest, UncheckedWeekendAndWeeksAreReadPastButNotMerged)
{
    const CString path = Export(AllParts());
    MoveToTarget();
    // The file holds everything and the choice is made on import. The parts that were unchecked
    // still have to be read to reach the data behind them.
    ASSERT_TRUE(Import(path, Hooks([](TransferOptions& o) {
        o.Weekend = false;
        o.Weeks = {kWeek2};
    })));
    IToolsLibraryPtr target = m_target;
    EXPECT_FALSE(ToolsCongregationExists(target, u"Eastside"));
    EXPECT_TRUE(m_targetWeeks[0]->GetChairman().IsEmpty());
    // The Memorial comes with its week, even though the weekend part is off.
    EXPECT_TRUE(m_targetWeeks[1]->Memorial);
    EXPECT_EQ(m_imported.size(), 1u);
}

TEST_F(TransferExchangeTest, ExistingPublishersChangeOnlyWhenTheUserAgrees)
{
    const CString path = Export(AllParts());
    MoveToTarget();
    IToolsLibraryPtr target = m_target;
    // The target's own Ann differs in notes and flags from the one in the file, so an unwanted
    // update is visible.
    ToolsAddPublisher(target, u"Ann", u"my own notes", 0, 0, 1, false, true, true);

    // Refusal comes first because it leaves the target's Ann unchanged for the second pass. The
    // other way round she would already hold the imported values.
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        std::vector<CString> asked;
        TransferImportHooks hooks = Hooks();
        hooks.confirmPublisherUpdate = [&](const CStringArray& names) {
            for (INT_PTR i = 0; i < names.GetSize(); ++i)
                asked.push_back(names.GetAt(i));
            return agree;
        };
        ASSERT_TRUE(Import(path, hooks));
        // Only Ann is listed in both passes, although Bob is in the file as well.
        EXPECT_EQ(asked, std::vector<CString>{CString(u"Ann")});
        ToolsLib::PublisherPtr ann;
        ASSERT_TRUE(ToolsFindPublisher(target, u"Ann", ann));
        EXPECT_EQ(ann->GetNotes(), CString(agree ? u"notes of Ann" : u"my own notes"));
        // The target's Ann was added without this flag, so it is present only when the update was
        // accepted.
        EXPECT_EQ(ann->HasAssignment(0x2000), agree);
    }
}

TEST_F(TransferExchangeTest, ExistingSpeakerKeepsItsTalksWhenTheRecordHasNone)
{
    // The record is merged straight into the source library, which is still active because
    // MoveToTarget isn't called. Eastside and Sam with his two talks already exist there.
    TransferCongregation record;
    record.Name = CString(u"Eastside");
    // No talks are given. For a speaker who exists this means that nothing was said about them,
    // not that they should be deleted.
    TransferSpeaker silent;
    silent.Name = CString(u"Sam");
    record.Speakers.push_back(silent);
    TransferSpeaker newcomer;
    newcomer.Name = CString(u"Ned");
    newcomer.Talks = {{5, false}};
    record.Speakers.push_back(newcomer);

    EXPECT_TRUE(MergeTransferCongregation(record));
    IToolsLibraryPtr source = m_source;
    ToolsLib::SpeakerPtr sam, ned;
    ToolsGetSpeaker(source, u"Eastside", u"Sam", sam);
    ToolsGetSpeaker(source, u"Eastside", u"Ned", ned);
    ASSERT_TRUE(sam && ned);
    EXPECT_EQ(sam->GetTalkCount(), 2);
    // A speaker who is new to the congregation is created with the talks of the record.
    EXPECT_EQ(ned->GetTalkCount(), 1);
}

TEST_F(TransferExchangeTest, ADamagedFileChangesNothing)
{
    const CString path = Export(AllParts());
    const QByteArray bytes = ReadBytes(path.ToQString());
    MoveToTarget();
    m_targetWeeks[0]->SetChairman(u"Mine");
    const CString cut(Path(QStringLiteral("cut.MWT")));
    // The cut takes only the last three bytes, so nearly all records are still readable. An import
    // that merged while reading would have stored them before it met the end.
    ASSERT_TRUE(WriteBytes(cut.ToQString(), bytes.left(bytes.size() - 3)));
    bool asked = false;
    TransferImportHooks hooks = Hooks();
    // Assigns and returns true in one go: it notes that the dialog was reached and would accept
    // it.
    hooks.chooseOptions = [&](TransferOptions&) { return asked = true; };

    EXPECT_FALSE(Import(cut, hooks));
    // The whole file must be read before the user is asked anything.
    EXPECT_FALSE(asked);
    ASSERT_EQ(m_boxes.size(), 1u);
    IToolsLibraryPtr target = m_target;
    EXPECT_FALSE(ToolsPublisherExists(target, u"Ann"));
    EXPECT_FALSE(ToolsCongregationExists(target, u"Eastside"));
    EXPECT_EQ(m_targetWeeks[0]->GetChairman(), CString(u"Mine"));
    EXPECT_FALSE(m_targetWeeks[1]->SpecialEvent);
    EXPECT_TRUE(App().m_mapSpecialEvents.empty());
    EXPECT_TRUE(QDir(Path(QStringLiteral("media"))).isEmpty());
}

TEST_F(TransferExchangeTest, CancelOrAnOlderVersionChangesNothing)
{
    const CString path = Export(AllParts());
    MoveToTarget();
    TransferImportHooks cancel = Hooks();
    // Returning false is the user's cancel.
    cancel.chooseOptions = [](TransferOptions&) { return false; };
    EXPECT_FALSE(Import(path, cancel));

    const CString old(Path(QStringLiteral("old.MWT")));
    QByteArray bytes = ReadBytes(path.ToQString());
    // The version is stored low byte first: 299 is 0x012B, so changing the first byte is enough,
    // with the 0x01 behind it already in the file.
    bytes[0] = 0x2B;  // version 299
    ASSERT_TRUE(WriteBytes(old.ToQString(), bytes));
    EXPECT_FALSE(Import(old, Hooks()));
    // One box in total, so the cancel before it showed none.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], LoadText(IDS_TRANSFER_VERSION_UNSUPPORTED).ToQString());
    IToolsLibraryPtr target = m_target;
    EXPECT_FALSE(ToolsPublisherExists(target, u"Ann"));
}

TEST_F(TransferExchangeTest, PicturesStayInTheMediaFolderAndReplaceNothing)
{
    // A crafted file whose picture name climbs out of the folder.
    TransferFileContents contents;
    CString error;
    ASSERT_TRUE(LoadTransferFile(Export(AllParts()), contents, error));
    // Only the last part of the name may be used, so the picture must end up as bread.png in the
    // media folder.
    contents.Weeks[1].Event.MemorialInfo.ImagePath = CString(u"../../outside/bread.png");
    const CString path(Path(QStringLiteral("crafted.MWT")));
    // Writes the contents directly, bypassing the export, which would take the values from the
    // application and not from the altered copy.
    ASSERT_TRUE(StoreArchiveAtomically(path, [&](CArchive& ar) { WriteTransferArchive(ar, contents); }, error));
    MoveToTarget();
    const QString taken = Path(QStringLiteral("media/bread.png"));
    // Same name but other contents, so the imported picture has to step aside to "bread (2).png".
    ASSERT_TRUE(WriteBytes(taken, QByteArray("someone else's picture")));

    ASSERT_TRUE(Import(path, Hooks()));
    EXPECT_EQ(ReadBytes(taken), QByteArray("someone else's picture"));
    const CString placed(Path(QStringLiteral("media/bread (2).png")));
    EXPECT_EQ(m_targetWeeks[1]->MemorialInfo.ImagePath, placed);
    EXPECT_EQ(ReadBytes(placed.ToQString()), QByteArray("picture bytes"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("outside"))));

    // The same picture again finds itself and is not copied a third time.
    ASSERT_TRUE(Import(path, Hooks()));
    EXPECT_EQ(m_targetWeeks[1]->MemorialInfo.ImagePath, placed);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("media/bread (3).png"))));
}

// An empty result means that the path gives no usable name. Both kinds of separators are cut off,
// whatever the platform. Refused are dot names, colons, the Windows device names even with an
// extension, leading dots, trailing spaces and extensions that are not pictures. The case of an
// accepted name is kept, as in wine.PNG.
TEST_F(TransferExchangeTest, SafeMediaNames)
{
    const struct
    {
        const char16_t* path;
        const char16_t* name;
    } cases[] = {
        {u"C:\\Users\\me\\Pictures\\bread.jpg", u"bread.jpg"},
        {u"/home/me/wine.PNG", u"wine.PNG"},
        {u"..", u""},
        {u"pictures/..", u""},
        {u"a:b.png", u""},
        {u"con.png", u""},
        {u"LPT1.jpg", u""},
        {u".hidden.png", u""},
        {u"note.txt", u""},
        {u"trailing.png ", u""},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeMediaFileName(CString(c.path)), CString(c.name)) << CString(c.path).ToQString().toStdString();
}

TEST_F(TransferExchangeTest, AFailedExportKeepsTheOldFile)
{
    const CString path(Path(QStringLiteral("out.MWT")));
    ASSERT_TRUE(WriteBytes(path.ToQString(), QByteArray("old transfer")));
    {
        // The write fails after 100 bytes; the rename and sync faults stay off. The block ends
        // before the checks, so the fault is lifted by then.
        ScopedAtomicWriteFaults faults({100, false, false});
        EXPECT_FALSE(ExportTransferFile(Pointers(m_weeks), path, AllParts()));
    }
    EXPECT_EQ(ReadBytes(path.ToQString()), QByteArray("old transfer"));
    EXPECT_EQ(m_boxes.size(), 1u);
    // The pattern begins with a dot and the filter includes hidden files, because otherwise an
    // abandoned temporary file would not be listed.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral(".out.MWT*")}, QDir::Hidden | QDir::Files).size(), 0);
}

// Each time change travels as the congregation holds it, months after the change before: a round
// trip into a fresh profile gives the same changes, dates and months whatever day valid-from is on.
TEST_F(TransferExchangeTest, TimeChangesTravelAsTheCongregationHoldsThem)
{
    const COleDateTime times[] = {COleDateTime(1899, 12, 30, 13, 0, 0), COleDateTime(1899, 12, 30, 11, 30, 0),
                                  COleDateTime(1899, 12, 30, 19, 0, 0)};
    // Two single-month steps and one that passes a year's end. From 31 January the first step
    // meets a shorter month, which is where dates and months can drift apart.
    const int months[] = {1, 1, 13};
    TransferOptions options = AllParts();
    // The second week and its picture are not needed for the congregation to travel.
    options.Weeks = {kWeek1};
    for (const int day : {1, 15, 29, 30, 31}) {
        SCOPED_TRACE(day);
        // The previous pass ended with the target active, so each pass has to switch back before
        // it exports.
        App().m_pToolsLibrary = m_source;
        ToolsLib::CongregationPtr east;
        ASSERT_EQ(m_source->GetCongregation(u"Eastside", east), S_OK);
        ToolsLib::TimeChanges& held = *east->GetTimeChanges();
        held.SetValidFrom(COleDateTime(2024, 1, day, 0, 0, 0));
        // The changes of the previous pass, or of FillSource, have to go first, or the new ones
        // would be counted on from them.
        held.Clear();
        for (int i = 0; i < 3; ++i)
            held.AddChange(months[i], times[i]);
        const CString path = Export(options);

        TransferFileContents file;
        CString error;
        ASSERT_TRUE(LoadTransferFile(path, file, error)) << error.ToStdString();
        ASSERT_EQ(file.Congregations.at(0).Name, CString(u"Eastside"));
        const std::vector<TransferTimeChange>& sent = file.Congregations[0].TimeChanges.Changes;
        ASSERT_EQ(sent.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // The file must carry the months as entered. If it carried dates or recomputed months,
            // the days 29 to 31 could come back different.
            EXPECT_EQ(sent[static_cast<std::size_t>(i)].Months, months[i]) << i;
            EXPECT_EQ(sent[static_cast<std::size_t>(i)].NewTime, times[i]) << i;
        }

        // A new library for each day, so that no time changes of an earlier pass are present.
        // "fresh%1" gives folders such as fresh31.
        m_target = OpenLibrary(QStringLiteral("fresh%1").arg(day));
        MoveToTarget();
        ASSERT_TRUE(Import(path, Hooks()));
        ToolsLib::CongregationPtr arrived;
        ASSERT_EQ(m_target->GetCongregation(u"Eastside", arrived), S_OK);
        const ToolsLib::TimeChanges& taken = *arrived->GetTimeChanges();
        EXPECT_EQ(taken.GetValidFrom(), held.GetValidFrom());
        ASSERT_EQ(taken.GetCount(), 3);
        for (int i = 0; i < 3; ++i) {
            COleDateTime heldDate, takenDate, time;
            int heldMonths = 0, takenMonths = 0;
            ASSERT_TRUE(held.GetChange(i, heldDate, time));
            ASSERT_TRUE(taken.GetChange(i, takenDate, time));
            // Compared with the source's own date and not a fixed one, so the test holds however
            // the library treats the end of a short month.
            EXPECT_EQ(takenDate, heldDate) << i;
            ASSERT_TRUE(held.GetChange(i, heldMonths, time));
            ASSERT_TRUE(taken.GetChange(i, takenMonths, time));
            EXPECT_EQ(takenMonths, months[i]) << i;
            // Each GetChange call overwrites time; after the last call it holds the value from the
            // target.
            EXPECT_EQ(time, times[i]) << i;
        }
    }
}

// A file that carries the months as the congregation held them (6, then 4 more) adds the changes in
// that order, each dated from the one before.
TEST_F(TransferExchangeTest, AFileOfHeldMonthsAddsEachChangeAfterTheOneBefore)
{
    TransferFileContents contents;
    CString error;
    ASSERT_TRUE(LoadTransferFile(Export(AllParts()), contents, error)) << error.ToStdString();
    TransferTimeChanges& changes = contents.Congregations.at(0).TimeChanges;
    changes.ValidFrom = COleDateTime(2024, 9, 1, 0, 0, 0);
    // Each number counts from the change before: 6 months after 1 September 2024 is 1 March 2025,
    // and 4 more is 1 July. Counting both from the start would put the second on 1 January.
    changes.Changes = {{6, COleDateTime(1899, 12, 30, 13, 0, 0)}, {4, COleDateTime(1899, 12, 30, 11, 30, 0)}};
    const CString path(Path(QStringLiteral("held-months.MWT")));
    ASSERT_TRUE(StoreArchiveAtomically(path, [&](CArchive& ar) { WriteTransferArchive(ar, contents); }, error));

    MoveToTarget();
    ASSERT_TRUE(Import(path, Hooks()));
    ToolsLib::CongregationPtr arrived;
    ASSERT_EQ(m_target->GetCongregation(contents.Congregations[0].Name, arrived), S_OK);
    const std::vector<ToolsLib::TimeChange>& taken = arrived->GetTimeChanges()->Changes();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].validFrom, COleDateTime(2025, 3, 1, 0, 0, 0));
    EXPECT_EQ(taken[0].months, 6);
    EXPECT_EQ(taken[0].meetingTime, COleDateTime(1899, 12, 30, 13, 0, 0));
    EXPECT_EQ(taken[1].validFrom, COleDateTime(2025, 7, 1, 0, 0, 0));
    EXPECT_EQ(taken[1].months, 4);
}

// A file a database would refuse at its next start is refused before anything is merged: the
// congregation database would otherwise lock at every later start.
TEST_F(TransferExchangeTest, ValuesADatabaseCannotReadBackRefuseTheFile)
{
    TransferFileContents exported;
    CString error;
    ASSERT_TRUE(LoadTransferFile(Export(AllParts()), exported, error)) << error.ToStdString();
    // Several cases index a second congregation or the event of the second week, so both have to
    // be there before any case runs.
    ASSERT_EQ(exported.Congregations.size(), 2u);
    ASSERT_TRUE(exported.Weeks[1].EventFound);
    COleDateTime offCalendar;
    // Writing the member directly leaves the status valid. Ten million days is more than 27,000
    // years, far past the year 9999 where COleDateTime ends, so a check of the status alone would
    // miss it.
    offCalendar.m_dt = 1e7;  // marked valid, ten million days on
    const struct
    {
        const char* name;
        // Changes one value in contents that are otherwise good, so a refusal can only come from
        // that value.
        std::function<void(TransferFileContents&)> craft;
    } cases[] = {
        {"weekend day 7", [](TransferFileContents& c) { c.Congregations[0].WeekendMeetingDay = 7; }},
        {"midweek day 0xFFFF", [](TransferFileContents& c) { c.Congregations[1].MidweekMeetingDay = 0xFFFF; }},
        {"last invited off the calendar", [&](TransferFileContents& c) { c.Congregations[0].LastInvited = offCalendar; }},
        {"a time change off the calendar",
         [&](TransferFileContents& c) { c.Congregations[0].TimeChanges.Changes.at(0).NewTime = offCalendar; }},
        {"a speaker's day off the calendar",
         [&](TransferFileContents& c) { c.Congregations[0].Speakers.at(0).UnavailableDates.at(0) = offCalendar; }},
        {"an event without a day", [&](TransferFileContents& c) { c.Weeks[1].Event.EventDate = offCalendar; }},
        {"a weekend time of none", [](TransferFileContents& c) { c.Congregations[1].WeekendMeetingTime.SetStatus(COleDateTime::null); }},
        {"time changes without their first day",
         [](TransferFileContents& c) { c.Congregations[0].TimeChanges.ValidFrom.SetStatus(COleDateTime::null); }},
        {"a speaker's memo holding U+0000",
         [](TransferFileContents& c) { c.Congregations[0].Speakers.at(0).Memos[2] = CString(QStringLiteral("a%1b").arg(QChar(u'\0'))); }},
        {"a publisher's notes holding U+0000",
         [](TransferFileContents& c) { c.Publishers.at(0).Notes = CString(QString(QChar(u'\0'))); }},
    };
    MoveToTarget();
    const QString congregations = Path(QStringLiteral("b/HLVN_CongregationDatabase.XML"));
    const QString publishers = Path(QStringLiteral("b/HLVN_PublisherDatabase.XML"));
    // Taken after the switch to the target and before any import. A database not written yet reads
    // as empty and must still do so afterwards.
    const QByteArray congregationsBefore = ReadBytes(congregations);
    const QByteArray publishersBefore = ReadBytes(publishers);
    for (const auto& c : cases) {
        TransferFileContents contents;
        // Loaded again for each case, so one case's change doesn't carry over to the next.
        ASSERT_TRUE(LoadTransferFile(Path(QStringLiteral("out.MWT")), contents, error));
        c.craft(contents);
        const CString path(Path(QStringLiteral("crafted.MWT")));
        ASSERT_TRUE(StoreArchiveAtomically(path, [&](CArchive& ar) { WriteTransferArchive(ar, contents); }, error))
            << c.name;
        const QByteArray file = ReadBytes(path.ToQString());
        m_boxes.clear();
        bool asked = false;
        TransferImportHooks hooks = Hooks();
        hooks.chooseOptions = [&](TransferOptions&) { return asked = true; };
        EXPECT_FALSE(Import(path, hooks)) << c.name;
        // The values must be checked before the dialog, not after the user has chosen.
        EXPECT_FALSE(asked) << c.name;
        ASSERT_EQ(m_boxes.size(), 1u) << c.name;
        EXPECT_TRUE(m_boxes[0].contains(QStringLiteral("cannot be imported"))) << c.name << ": " << m_boxes[0].toStdString();
        EXPECT_TRUE(m_boxes[0].contains(path.ToQString())) << c.name << ": " << m_boxes[0].toStdString();
        EXPECT_EQ(ReadBytes(congregations), congregationsBefore) << c.name;
        EXPECT_EQ(ReadBytes(publishers), publishersBefore) << c.name;
        // The import only reads the transfer file; a refusal must leave it as it was.
        EXPECT_EQ(ReadBytes(path.ToQString()), file) << c.name;
        EXPECT_TRUE(App().m_mapSpecialEvents.empty()) << c.name;
        EXPECT_FALSE(m_targetWeeks[1]->SpecialEvent) << c.name;
        EXPECT_TRUE(QDir(Path(QStringLiteral("media"))).isEmpty()) << c.name;
    }
    // Files as another program's export may write them: a meeting time or a time change of none, a
    // memo that begins with U+0000.
    const struct
    {
        const char* fixture;
        // The exact words the box must contain, including which congregation is at fault.
        const char* named;
    } fixtures[] = {
        {"midweek-time-null.hex", "the congregation Eastside has a meeting time that is no time"},
        {"midweek-time-invalid.hex", "the congregation Eastside has a meeting time that is no time"},
        {"time-change-null.hex", "the congregation Eastside has a time change to a time that is no time"},
        {"memo-nul.hex", "the congregation Eastside has a text with the character U+0000"},
    };
    for (const auto& f : fixtures) {
        // The fixture is written under its own name with the transfer extension, so the path in
        // the box tells the cases apart.
        const QString path = Path(QString::fromLatin1(f.fixture).replace(QStringLiteral(".hex"), QStringLiteral(".MWT")));
        const QByteArray file = test_support::LoadHexFixture(QStringLiteral("transfer/") + QString::fromLatin1(f.fixture));
        // Stops when the fixture could not be loaded; an empty file would be refused as well, but
        // for the wrong reason.
        ASSERT_FALSE(file.isEmpty()) << f.fixture;
        ASSERT_TRUE(WriteBytes(path, file));
        m_boxes.clear();
        EXPECT_FALSE(Import(CString(path), Hooks())) << f.fixture;
        ASSERT_EQ(m_boxes.size(), 1u) << f.fixture;
        EXPECT_TRUE(m_boxes[0].contains(path)) << m_boxes[0].toStdString();
        EXPECT_TRUE(m_boxes[0].contains(QString::fromUtf8(f.named))) << m_boxes[0].toStdString();
        EXPECT_EQ(ReadBytes(congregations), congregationsBefore) << f.fixture;
        EXPECT_EQ(ReadBytes(path), file) << f.fixture;
    }
    // The untouched file still imports, and what it stored opens again.
    ASSERT_TRUE(Import(CString(Path(QStringLiteral("out.MWT"))), Hooks()));
    // A second library that reads the file from disk, as the next start of the program would.
    CToolsLibrary reopened;
    EXPECT_EQ(reopened.OpenCongregationDatabase(CString(congregations)), S_OK);
}

// A text holding a character that no XML document can hold (a control character, U+FFFE, U+FFFF,
// half a surrogate pair) would make the databases, the schedule's reports and its histories files
// that no reader takes: the file is refused, naming the record, and nothing is stored.
TEST_F(TransferExchangeTest, TextsNoXmlDocumentCanHoldRefuseTheFileNamingTheRecord)
{
    const CString exported = Export(AllParts());
    MoveToTarget();
    const QString congregations = Path(QStringLiteral("b/HLVN_CongregationDatabase.XML"));
    const QString publishers = Path(QStringLiteral("b/HLVN_PublisherDatabase.XML"));
    const QByteArray congregationsBefore = ReadBytes(congregations);
    const QByteArray publishersBefore = ReadBytes(publishers);
    // Edges of what XML 1.0 leaves out: U+000B sits between the permitted tab, line feed and
    // carriage return, U+001F is the last control character before the space, and D800 and DFFF
    // are the first and last surrogates.
    const struct
    {
        char16_t unit;
        const char* name;
    } characters[] = {
        {u'\x01', "U+0001"}, {u'\x0B', "U+000B"}, {u'\x1F', "U+001F"}, {u'\xFFFE', "U+FFFE"},
        {u'\xFFFF', "U+FFFF"}, {u'\xD800', "U+D800"}, {u'\xDFFF', "U+DFFF"},
    };
    using Craft = std::function<void(TransferFileContents&, const CString&)>;
    // Each place with the record its message names, given the character's name.
    const struct
    {
        const char* place;
        Craft craft;
        // Gets the character's name because a name that holds the bad character is shown with it
        // spelled out: for U+000B the box says "Eas<U+000B>side".
        std::function<QString(const QString&)> record;
    } places[] = {
        {"a congregation's memo", [](TransferFileContents& c, const CString& t) { c.Congregations[0].Memos[0] = t; },
         [](const QString&) { return QStringLiteral("the congregation Eastside"); }},
        {"a congregation's name",
         [](TransferFileContents& c, const CString& t) { c.Congregations[0].Name = CString(u"Eas") + t + CString(u"side"); },
         [](const QString& name) { return QStringLiteral("the congregation Eas<%1>side").arg(name); }},
        {"a week's Bible reading",
         [](TransferFileContents& c, const CString& t) {
             c.Weeks[0].Owned->WeeklyBibleReading = CString(u"Genesis ") + t + CString(u"1");
         },
         [](const QString&) { return QStringLiteral("the week of 2025-01-06"); }},
    };
    // Loads a good file, lets craft spoil one text, stores and imports it, and expects one box
    // naming the record and nothing changed. The ASSERTs leave only this lambda, so later cases
    // still run.
    const auto check = [&](const std::string& what, const Craft& craft, const QString& named) {
        TransferFileContents contents;
        CString error;
        ASSERT_TRUE(LoadTransferFile(exported, contents, error)) << error.ToStdString();
        ASSERT_FALSE(contents.Weeks.empty());
        // The crafts passed in ignore this second argument and use the text they captured.
        craft(contents, CString());
        const CString path(Path(QStringLiteral("unstorable.MWT")));
        ASSERT_TRUE(StoreArchiveAtomically(path, [&](CArchive& ar) { WriteTransferArchive(ar, contents); }, error)) << what;
        m_boxes.clear();
        EXPECT_FALSE(Import(path, Hooks())) << what;
        ASSERT_EQ(m_boxes.size(), 1u) << what;
        EXPECT_TRUE(m_boxes[0].contains(QStringLiteral("cannot be imported"))) << what << ": " << m_boxes[0].toStdString();
        EXPECT_TRUE(m_boxes[0].contains(named)) << what << ": " << m_boxes[0].toStdString();
        EXPECT_EQ(ReadBytes(congregations), congregationsBefore) << what;
        EXPECT_EQ(ReadBytes(publishers), publishersBefore) << what;
        // The target's own week is checked as well, since a week's text would go there and not
        // into a database.
        EXPECT_TRUE(m_targetWeeks[0]->WeeklyBibleReading.IsEmpty()) << what;
        EXPECT_TRUE(App().m_mapSpecialEvents.empty()) << what;
    };
    // Seven characters in three places give 21 files, each with one bad text.
    for (const auto& character : characters) {
        const CString text(QString(QChar(character.unit)));
        const QString name = QString::fromUtf8(character.name);
        for (const auto& place : places)
            check(std::string(place.place) + " holding " + character.name,
                  [&](TransferFileContents& c, const CString&) { place.craft(c, text); },
                  place.record(name) + QStringLiteral(" has a text with the character ") + name);
    }
    // Every other record the file carries, once each.
    const CString bad(QString(QChar(u'\x01')));
    // A speaker is named alone in the message, without the congregation the record belongs to.
    check("a speaker's notes", [&](TransferFileContents& c, const CString&) { c.Congregations[0].Speakers.at(0).Notes = bad; },
          QStringLiteral("the speaker Sam has a text with the character U+0001"));
    // The message quotes the changed name, not the one the publisher had on export.
    check("a publisher's name", [&](TransferFileContents& c, const CString&) { c.Publishers.at(1).Name = CString(u"B") + bad; },
          QStringLiteral("the publisher B<U+0001> has a text with the character U+0001"));
    // An event is identified by its description, so the bad character goes into another text and
    // the name stays readable.
    check("an event's text", [&](TransferFileContents& c, const CString&) { c.Weeks.at(1).Event.TextAfterImage = bad; },
          QStringLiteral("the special event Memorial has a text with the character U+0001"));
    check("a week's weekend talk", [&](TransferFileContents& c, const CString&) { c.Weeks.at(1).Owned->PublicTalkInfo.PublicTalkTheme = bad; },
          QStringLiteral("the week of 2025-01-13 has a text with the character U+0001"));

    // A pair of surrogates is one character and travels.
    TransferFileContents contents;
    CString error;
    ASSERT_TRUE(LoadTransferFile(exported, contents, error));
    // In UTF-16 this character is the pair D83D DE00. A check that looked at single units would
    // refuse both halves, although together they are valid.
    contents.Weeks[0].Owned->WeeklyBibleReading = CString(QString::fromUtf16(u"Psalm \U0001F600 1"));
    const CString path(Path(QStringLiteral("pair.MWT")));
    ASSERT_TRUE(StoreArchiveAtomically(path, [&](CArchive& ar) { WriteTransferArchive(ar, contents); }, error));
    m_boxes.clear();
    EXPECT_TRUE(Import(path, Hooks())) << (m_boxes.empty() ? std::string() : m_boxes[0].toStdString());
}

// Damaged copies of a transfer file, a bounded and seeded loop: each is refused and changes no
// database, or is imported, and then every database it wrote reads again, in the library and in
// another XML reader, and no week it filled holds a text a report could not hold. Long runs:
// HALVORN_FUZZ_INPUTS and HALVORN_FUZZ_SEED (tests/support/Mutations.h).
TEST_F(TransferExchangeTest, DamagedFilesAreRefusedOrImportIntoFilesEveryReaderTakes)
{
    // The mutations start from a full export, so the damage can hit any kind of record.
    const QByteArray good = ReadBytes(Export(AllParts()).ToQString());
    MoveToTarget();
    const QString congregations = Path(QStringLiteral("b/HLVN_CongregationDatabase.XML"));
    const QString publishers = Path(QStringLiteral("b/HLVN_PublisherDatabase.XML"));
    const QString path = Path(QStringLiteral("fuzz.MWT"));
    // 1749 is the default seed. The same seed gives the same damage, so a failing pass number can
    // be run again.
    test_support::Mutator mutator(test_support::FuzzSeed(1749));
    const int inputs = test_support::FuzzInputs(150);
    int imported = 0;
    for (int i = 0; i < inputs; ++i) {
        ASSERT_TRUE(WriteBytes(path, mutator.Mutate(good)));
        // Read on each pass, because accepted imports add to the same databases and change what
        // "unchanged" means.
        const QByteArray congregationsBefore = ReadBytes(congregations);
        const QByteArray publishersBefore = ReadBytes(publishers);
        // Empties the weeks and events of the pass before; the databases keep growing across
        // passes.
        MoveToTarget();
        m_boxes.clear();
        if (!Import(CString(path), Hooks())) {
            EXPECT_FALSE(m_boxes.empty()) << i << ": a refusal says why";
            EXPECT_EQ(ReadBytes(congregations), congregationsBefore) << i;
            EXPECT_EQ(ReadBytes(publishers), publishersBefore) << i;
            continue;
        }
        ++imported;
        for (const QString& file : {congregations, publishers}) {
            if (!QFileInfo::exists(file))
                continue;  // nothing of that kind arrived yet
            // Reading to the end is what proves the file well formed: the reader stops at the
            // first error and keeps it for the check below.
            QXmlStreamReader reader(ReadBytes(file));
            while (!reader.atEnd())
                reader.readNext();
            EXPECT_FALSE(reader.hasError()) << i << ": " << reader.errorString().toStdString();
        }
        // Opens from disk with no state of the library that wrote the files.
        CToolsLibrary reopened;
        reopened.SetLogFile(CString(Path(QStringLiteral("reopened.log"))));
        EXPECT_EQ(reopened.OpenCongregationDatabase(CString(congregations)), S_OK) << i;
        EXPECT_EQ(reopened.OpenPublisherDatabase(CString(publishers)), S_OK) << i;
        for (const auto& week : m_targetWeeks) {
            // The archived bytes are thrown away. Serializing is only a way to have every text of
            // the week pass the observer.
            CMemFile memory;
            CArchive ar(&memory, CArchive::store);
            // Must be set before Serialize, or texts would be written without being looked at. A
            // negative position means that no bad character was found.
            ar.SetTextObserver([i](const CString& text) {
                EXPECT_LT(XmlLimits::FindCharacterXmlCannotHold(text.ToQString()), 0) << i;
            });
            week->Serialize(ar);
            ar.Close();
        }
    }
    // If each input were refused, none of the checks on imported files would have run and the test
    // would pass for nothing.
    EXPECT_GT(imported, 0) << "some damage leaves a file that still imports";
}

// Two pictures of one event with the same file name but other contents both arrive, each under a
// name of its own.
TEST_F(TransferExchangeTest, TwoPicturesOfOneNameKeepTheirOwnContents)
{
    TransferFileContents contents;
    CString error;
    ASSERT_TRUE(LoadTransferFile(Export(AllParts()), contents, error));
    TransferWeekBlock& block = contents.Weeks[1];
    ASSERT_TRUE(block.EventFound);
    // Makes sure that the first picture is in the file before a second one of the same name is
    // added.
    ASSERT_EQ(block.MemorialImage, QByteArray("picture bytes"));
    // Only the file name of this path counts on import, so it collides with the memorial picture's
    // bread.png. The folder doesn't exist and isn't needed, as the bytes travel in the block.
    block.Event.ImagePath = CString(u"C:\\elsewhere\\bread.png");
    block.VideoconferenceImage = QByteArray("videoconference bytes");
    const CString path(Path(QStringLiteral("two.MWT")));
    ASSERT_TRUE(StoreArchiveAtomically(path, [&](CArchive& ar) { WriteTransferArchive(ar, contents); }, error));
    MoveToTarget();

    ASSERT_TRUE(Import(path, Hooks()));
    ASSERT_EQ(m_imported.size(), 1u);
    const SpecialEventInfo& event = m_imported[0];
    // If both paths were the same, one picture would have replaced the other or been taken for it.
    EXPECT_NE(event.MemorialInfo.ImagePath, event.ImagePath);
    EXPECT_EQ(ReadBytes(event.MemorialInfo.ImagePath.ToQString()), QByteArray("picture bytes"));
    EXPECT_EQ(ReadBytes(event.ImagePath.ToQString()), QByteArray("videoconference bytes"));
    // The memorial picture gets the plain name and the event's own picture the next free number.
    EXPECT_EQ(event.ImagePath, CString(Path(QStringLiteral("media/bread (2).png"))));

    // The same file again finds both pictures where they are and writes no third one.
    ASSERT_TRUE(Import(path, Hooks()));
    // Each picture has to be recognised by its contents, also the one stored under the numbered
    // name. A search by name alone would add a "bread (3).png".
    EXPECT_EQ(QDir(Path(QStringLiteral("media"))).entryList(QDir::Files).size(), 2);
}

}  // namespace transfer_exchange_test
