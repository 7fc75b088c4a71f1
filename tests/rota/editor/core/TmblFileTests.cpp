// The duty rota document against byte fixtures written by hand from its layout: every version's
// branches, the store back to the same bytes, and damaged files that must change nothing.
#include "rota/editor/core/TmblFile.h"

#include "platform/afx/Archive.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/File.h"
#include "services/HalvornApp.h"
#include "support/HexFixture.h"
#include "support/Mutations.h"
#include "support/TestDates.h"

#include "rota/editor/core/ColumnHeadings.h"
#include "rota/editor/core/RotaTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using rota_test::Texts;
using test_support::Day;

namespace {

QByteArray Fixture(const char* name)
{
    return test_support::LoadHexFixture(QStringLiteral("duty-rota/") + QString::fromLatin1(name));
}

// Gives the whole document as the writer would store it, so two rotas can be compared in one step,
// fields without a check of their own included. The archive is closed before the bytes are taken
// because it buffers what it writes.
QByteArray Bytes(const CDutyRota& rota)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    WriteTmblArchive(ar, rota);
    ar.Close();
    return file.Detach();
}

// Gives each test its own temporary folder, removed afterwards, and helpers that carry a fixture
// from hex text to a file on disk and into a rota. Tests may change m_context before loading.
class TmblFileTest : public ::testing::Test
{
protected:
    // The QFile closes when the function returns, so the bytes are on disk before the caller opens
    // the path. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    CString WriteFile(const char* name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return CString(file.fileName());
    }

    // A file that cannot be opened gives an empty array, which then differs from any fixture it is
    // compared with.
    static QByteArray ReadFile(const CString& path)
    {
        QFile file(path.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The fixture is first written to the temporary folder under its own name, so every call also
    // leaves a file there; tests that count files must include it. A failed load is reported, but
    // the test goes on with the rota as it is.
    CDutyRota Load(const char* fixture)
    {
        CDutyRota rota;
        CString error;
        EXPECT_TRUE(LoadTmblFile(WriteFile(fixture, Fixture(fixture)), rota, m_context, error)) << error.ToStdString();
        return rota;
    }

    CHalvornApp m_app;
    QTemporaryDir m_dir;
    TmblLoadContext m_context;
};

TEST_F(TmblFileTest, MinimalRotaReadsEveryFieldAndStoresBackTheSameBytes)
{
    const CDutyRota rota = Load("minimal.hex");
    EXPECT_EQ(rota.m_strReportTitle, u"Rota");
    EXPECT_EQ(rota.m_arrSoundNames, Texts({u"Al", u"Bo"}));
    EXPECT_EQ(rota.m_nNumMikeUsers, 2);
    EXPECT_EQ(rota.m_nWeekendMeetingDay, 1);
    EXPECT_EQ(rota.m_nMidweekMeetingDay, 4);
    ASSERT_EQ(rota.GetRowCount(), 2);
    ASSERT_EQ(rota.GetColumnCount(), 2);
    EXPECT_FALSE(rota.m_bNotesRow);
    EXPECT_EQ(rota.GetItemText(0, 1), u"Sound 1");
    EXPECT_EQ(rota.GetRowDate(1), Day(2025, 1, 5));
    EXPECT_EQ(rota.GetItemText(1, 0), u"2025-01-05");
    EXPECT_EQ(rota.GetRowKind(1), RowWeekendMeeting);
    EXPECT_EQ(rota.GetItemText(1, 1), u"Al");
    EXPECT_TRUE(rota.Cell(1, 1).combo);
    EXPECT_EQ(rota.Cell(1, 1).options, Texts({u"Al", u"Bo"}));
    EXPECT_EQ(rota.m_dtStart, Day(2025, 1, 5));
    EXPECT_EQ(rota.m_dtEnd, Day(2025, 1, 5));
    EXPECT_EQ(rota.m_vecSortedColumns, (std::vector<int>{0, 1}));
    // Filling the rota during the load must not leave it marked as changed.
    EXPECT_FALSE(rota.IsModified());
    // Comparing as hex makes a mismatch readable in the test output.
    EXPECT_EQ(Bytes(rota).toHex(), Fixture("minimal.hex").toHex());
}

TEST_F(TmblFileTest, FullRotaReadsEveryPartAndStoresBackTheSameBytes)
{
    const CDutyRota rota = Load("full.hex");
    ASSERT_EQ(rota.m_arrAssignmentTypes.size(), 1u);
    const DutyRotaAssignmentType& door = rota.m_arrAssignmentTypes[0];
    EXPECT_EQ(door.nId, 3);
    // The mark "=" in front of a heading stands for centred: the type keeps "=Door", while the
    // heading cell shows "Door" and column 2 gets alignment 2.
    EXPECT_EQ(door.strHeading, u"=Door");
    EXPECT_EQ(door.bIncludeWT, 1);
    EXPECT_EQ(door.bIncludeTMS, 0);
    EXPECT_EQ(door.arrBrotherNames, Texts({u"Cy"}));
    EXPECT_EQ(rota.GetItemText(0, 2), u"Door");
    EXPECT_EQ(rota.GetColumnAlignment(2), 2);
    // Column ids and column positions differ: id 19 (13 in the hex bytes) stands at position 2.
    // The sorted, print and synchronised lists further down hold ids, which is why 19 appears in
    // them.
    EXPECT_EQ(rota.m_mapAssignmentColumn.at(19), 2);
    EXPECT_EQ(rota.m_arrAllNames, Texts({u"Al", u"Bo", u"Cy"}));
    EXPECT_EQ(rota.m_nWeekendMeetingDay, 7);
    EXPECT_EQ(rota.m_bNoAttendants, 1);

    // The notes row comes back with the user's own text.
    ASSERT_EQ(rota.GetRowCount(), 4);
    EXPECT_TRUE(rota.m_bNotesRow);
    EXPECT_EQ(rota.GetNotesText(), u"Bring keys");
    EXPECT_EQ(rota.GetRowKind(3), RowNotes);
    EXPECT_EQ(rota.GetMergeStart(3), 0);

    // The excluded cell is read-only and empty; the special event row is merged.
    EXPECT_TRUE(rota.IsReadOnly(1, 2));
    EXPECT_TRUE(rota.IsDateExcluded(1, 2));
    EXPECT_EQ(rota.GetRowKind(2), RowSpecialEvent);
    EXPECT_TRUE(rota.HeadsEventMerge(2));
    EXPECT_TRUE(rota.IsReadOnly(2, 0));
    EXPECT_FALSE(rota.Cell(2, 1).combo);
    EXPECT_EQ(rota.GetItemText(2, 1), u"Circuit Visit");

    ASSERT_EQ(rota.m_mapSpecialEvents.count(20250111), 1u);
    const CSpecialEvent& event = rota.m_mapSpecialEvents.at(20250111);
    EXPECT_EQ(event.m_strDescription, u"Circuit Visit");
    EXPECT_EQ(event.m_strLocation, u"Hall");
    EXPECT_EQ(event.m_nReminderUnit, 2);
    EXPECT_EQ(event.m_nReminderInterval, 3);
    EXPECT_EQ(event.m_dtStart, Day(2025, 1, 11));

    ASSERT_EQ(rota.m_mapBrotherExclusions.size(), 2u);
    // The low word is the row and the high word the column, so 0x00010001 is row 1, column 1, and
    // Bo's 0x00020002 is row 2, column 2.
    EXPECT_EQ(rota.m_mapBrotherExclusions.at(u"Al").m_arrExcluded, (std::vector<DWORD>{0x00010001}));
    EXPECT_EQ(rota.m_mapBrotherExclusions.at(u"Bo").m_arrIncluded, (std::vector<DWORD>{0x00020002}));
    EXPECT_EQ(rota.Cell(2, 2).options, Texts({u"Bo", u"Cy"}));
    EXPECT_EQ(rota.m_vecSortedColumns, (std::vector<int>{0, 1, 19}));
    EXPECT_EQ(rota.m_vecPrintColumns, (std::vector<int>{1}));
    EXPECT_EQ(rota.m_vecSyncColumns, (std::vector<int>{19}));
    EXPECT_FALSE(rota.IsModified());
    EXPECT_EQ(Bytes(rota).toHex(), Fixture("full.hex").toHex());
}

TEST_F(TmblFileTest, UnsignedFileIsVersionThirteenWithItsFirstTextAsTitle)
{
    // Values other than the defaults are set before loading, to tell the items the loader resets
    // from those it leaves alone. The attendant count goes from 3 to 0, while the date format and
    // the cleaning names survive.
    CDutyRota before;
    before.m_strCustomDateFormat = u"%d.%m.";
    before.m_arrCleaningNames = Texts({u"Ed"});
    before.m_nNumAttendantUsers = 3;
    CDutyRota rota = before;
    CString error;
    ASSERT_TRUE(LoadTmblFile(WriteFile("legacy", Fixture("legacy-13.hex")), rota, m_context, error)) << error.ToStdString();
    EXPECT_EQ(rota.m_strReportTitle, u"Legacy");
    EXPECT_EQ(rota.m_arrHeadings, Texts({u"Date", u"Sound"}));
    // Items the old layout lacks: the table's values, or the new rota's own.
    EXPECT_EQ(rota.m_nReportMode, 0);
    EXPECT_EQ(rota.m_bNoAttendants, 1);
    EXPECT_EQ(rota.m_nNumAttendantUsers, 0);
    EXPECT_EQ(rota.m_bUseCustomDate, 0);
    EXPECT_EQ(rota.m_strCustomDateFormat, u"%d.%m.");
    EXPECT_EQ(rota.m_arrCleaningNames, Texts({u"Ed"}));
    EXPECT_FALSE(rota.m_bNotesRow);
    // "Selected (Separate Pages)" did not exist yet.
    EXPECT_EQ(rota.m_arrHighlightItems,
              Texts({u"<NONE>", u"All (Separate Pages)", u"Selected (Separate Pages)", u"Al"}));
    EXPECT_EQ(rota.m_arrAllNames, Texts({u"Al"}));
    EXPECT_EQ(rota.m_dtStart, Day(2025, 1, 5));
    EXPECT_EQ(rota.m_dtEnd, Day(2025, 1, 12));
    // Cells of plain files come back as drop-downs without options; the date texts are rebuilt.
    EXPECT_TRUE(rota.Cell(1, 1).combo);
    EXPECT_TRUE(rota.Cell(1, 1).options.empty());
    EXPECT_EQ(rota.GetItemText(1, 0), Day(2025, 1, 5).Format(VAR_DATEVALUEONLY));
    // The assembly's event is rebuilt from its row.
    ASSERT_EQ(rota.m_mapSpecialEvents.count(20250112), 1u);
    EXPECT_EQ(rota.m_mapSpecialEvents.at(20250112).m_strDescription, u"Assembly");
    // The old layout has no place for the event's details, so the description comes from the row's
    // text and the location gets a fixed text.
    EXPECT_EQ(rota.m_mapSpecialEvents.at(20250112).m_strLocation, u"Unknown Location");
    EXPECT_TRUE(rota.m_vecSortedColumns.empty());
}

TEST_F(TmblFileTest, VersionThousandConvertsItsColumnInformation)
{
    const CDutyRota rota = Load("legacy-1000.hex");
    ASSERT_EQ(rota.m_arrAssignmentTypes.size(), 1u);
    EXPECT_EQ(rota.m_arrAssignmentTypes[0].bIncludeWT, 0);
    EXPECT_EQ(rota.m_arrAssignmentTypes[0].nBuiltInIndex, 0);
    EXPECT_EQ(rota.m_arrAssignmentTypes[0].arrBrotherNames, Texts({u"Cy"}));
    // Two entries appended for the ids n and n + 1, both printed.
    EXPECT_EQ(rota.m_vecSortedColumns, (std::vector<int>{0, 1, 19, 3, 4}));
    // Id 1 is in the sorted list but not printed. The synchronised columns start as a copy of the
    // printed ones.
    EXPECT_EQ(rota.m_vecPrintColumns, (std::vector<int>{0, 19, 3, 4}));
    EXPECT_EQ(rota.m_vecSyncColumns, rota.m_vecPrintColumns);
    EXPECT_TRUE(rota.m_vecAssignStates.empty());
    EXPECT_EQ(rota.m_arrHighlightItems.size(), 4u);
    EXPECT_EQ(rota.m_mapBrotherExclusions.size(), 1u);
    EXPECT_EQ(rota.GetNotesText(), u"Bring keys");
    EXPECT_TRUE(rota.IsReadOnly(1, 2));
    EXPECT_EQ(rota.GetItemText(1, 2), u"");
    EXPECT_TRUE(rota.m_mapSpecialEvents.empty());
}

TEST_F(TmblFileTest, FixedHighlightTextsFollowTheProgramLanguage)
{
    // Has to be set before Load, which puts the context's text in place of the one stored in the
    // file. The brothers' names are left as they were.
    m_context.noneText = u"<KEINE>";
    const CDutyRota rota = Load("full.hex");
    EXPECT_EQ(rota.m_arrHighlightItems.front(), u"<KEINE>");
    EXPECT_EQ(rota.m_arrAllNames, Texts({u"Al", u"Bo", u"Cy"}));
}

// Places in full.hex, counted from the file's start by its layout.
constexpr int kVersionAt = 44;
// The row count takes four bytes and the column count the next four. Both are 3 in full.hex; the
// notes row is not among them, which is why the loaded rota has 4 rows.
constexpr int kRowsAt = 392;

TEST_F(TmblFileTest, DamagedFilesGiveAMessageAndChangeNothing)
{
    const QByteArray good = Fixture("full.hex");
    // Stops the test if the fixture's layout has moved, since the patches below would otherwise
    // damage some other field and could still be refused for the wrong reason.
    ASSERT_EQ(good.mid(kVersionAt, 4).toHex(), "509f7d01");
    ASSERT_EQ(good.mid(kRowsAt, 8).toHex(), "0300000003000000");
    // Overwrites bytes in place with the same number of bytes, so everything behind the patch
    // keeps its position.
    auto patched = [&](int at, const char* hex) {
        QByteArray bytes = good;
        const QByteArray value = QByteArray::fromHex(hex);
        bytes.replace(at, value.size(), value);
        return bytes;
    };
    // Finds the Door cell of the heading row. Its text takes 12 bytes and a flag 4 more, so its
    // column id starts at offset 16. The cell before it ends with its own id and four further
    // bytes, which puts that id at offset -8.
    const int headingsRowAt = good.indexOf(QByteArray::fromHex("ff feff 04 4400 6f00 6f00 7200 00000000 13000000"));
    // The file ends with its one excluded cell: two bytes for the row, two for the column id.
    // "01001400" is therefore row 1 with the unknown id 20, and "09001300" is row 9 of a rota that
    // is shorter.
    const int exclusionAt = good.size() - 4;
    // Numbers are stored lowest byte first: "00100000" asks for 4096 rows, "00000100" for 65536,
    // and "519f7d01" is a version one above the fixture's own.
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut after the signature", good.left(42)},
        {"cut in the cells", good.left(600)},
        {"cut before the excluded cells", good.left(good.size() - 2)},
        {"newer version", patched(kVersionAt, "519f7d01")},
        {"rows beyond the file", patched(kRowsAt, "00100000")},
        {"rows beyond any rota", patched(kRowsAt, "00000100")},
        {"columns beyond the file", patched(kRowsAt + 4, "00100000")},
        {"count above int", patched(kRowsAt, "ffffffff")},
        {"custom column without its type", patched(headingsRowAt + 16, "14")},
        // The Sound 1 column (id 1, which holds the row kinds) renamed to Sound 2.
        {"no column of the row kinds", patched(headingsRowAt - 8, "02")},
        {"excluded cell without a column", patched(exclusionAt, "01001400")},
        {"excluded cell below the rota", patched(exclusionAt, "09001300")},
    };
    for (const Case& c : cases) {
        CDutyRota rota;
        // The target gets a title and a schedule first, so a load that cleared or partly filled it
        // before failing would show in the bytes.
        rota.m_strReportTitle = u"unchanged";
        rota.BuildNewSchedule();
        const QByteArray before = Bytes(rota);
        CString error;
        EXPECT_FALSE(LoadTmblFile(WriteFile("bad.tmbl", c.bytes), rota, m_context, error)) << c.name;
        EXPECT_FALSE(error.IsEmpty()) << c.name;
        EXPECT_EQ(Bytes(rota), before) << c.name;
    }
}

TEST_F(TmblFileTest, MutatedFilesNeverCrashAndFailWithoutChanges)
{
    const QByteArray good = Fixture("full.hex");
    test_support::Mutator mutator(41);
    for (int i = 0; i < 400; ++i) {
        CDutyRota rota;
        const QByteArray before = Bytes(rota);
        CString error;
        // A mutated file may still be a valid rota, so success is accepted. A refusal must come
        // with a message and leave the rota's bytes as they were.
        if (!LoadTmblFile(WriteFile("mutated.tmbl", mutator.Mutate(good)), rota, m_context, error)) {
            EXPECT_FALSE(error.IsEmpty()) << i;
            EXPECT_EQ(Bytes(rota), before) << i;
        }
    }
}

TEST_F(TmblFileTest, NewScheduleSurvivesSaveAndLoadCellByCell)
{
    CDutyRota rota;
    rota.m_nWeekendMeetingDay = 7;
    rota.m_nMidweekMeetingDay = 4;
    rota.m_arrSoundNames = Texts({u"Al", u"Bo"});
    rota.m_strDefaultNotesText = u"default notes";
    rota.m_dtStart = Day(2025, 1, 1);
    rota.m_dtEnd = Day(2025, 3, 31);
    rota.BuildNewSchedule();
    rota.SetItemText(1, 1, u"Bo");
    rota.SetNotesText(u"Keys at the desk");
    // Only reserves a path: the file is empty until the save replaces it.
    const CString path = WriteFile("new.tmbl", QByteArray());
    CString error;
    ASSERT_TRUE(SaveTmblFile(path, rota, error)) << error.ToStdString();
    EXPECT_FALSE(rota.IsModified());

    CDutyRota reopened;
    ASSERT_TRUE(LoadTmblFile(path, reopened, m_context, error)) << error.ToStdString();
    ASSERT_EQ(reopened.GetRowCount(), rota.GetRowCount());
    ASSERT_EQ(reopened.GetColumnCount(), rota.GetColumnCount());
    // The cell loop names the row and column that differ, which the comparison of all bytes at the
    // end cannot do. That one covers the other stored parts.
    for (int r = 0; r < rota.GetRowCount(); ++r) {
        for (int c = 0; c < rota.GetColumnCount(); ++c) {
            EXPECT_EQ(reopened.GetItemText(r, c), rota.GetItemText(r, c)) << r << "," << c;
            EXPECT_EQ(reopened.GetItemData(r, c), rota.GetItemData(r, c)) << r << "," << c;
        }
    }
    EXPECT_EQ(reopened.GetNotesText(), u"Keys at the desk");
    EXPECT_EQ(Bytes(reopened), Bytes(rota));
}

TEST_F(TmblFileTest, FailedSaveKeepsTheOldFileAndTheUnsavedMarks)
{
    const CString path = WriteFile("keep.tmbl", Fixture("minimal.hex"));
    CDutyRota rota = Load("minimal.hex");
    // The edit marks the rota as changed; the failed save must leave that mark, as the new text
    // exists nowhere else.
    rota.SetItemText(1, 1, u"Bo");
    // A negative type id does not fit its field: the write stops part-way.
    rota.m_arrAssignmentTypes.push_back({});
    rota.m_arrAssignmentTypes.back().nId = -1;
    CString error;
    EXPECT_FALSE(SaveTmblFile(path, rota, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(rota.IsModified());
    EXPECT_EQ(ReadFile(path), Fixture("minimal.hex"));
    // The two files are keep.tmbl and the minimal.hex written by Load. A temporary file left by
    // the failed save, hidden or not, would make it three.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // The folder "missing" does not exist, so this save fails on opening rather than part-way
    // through the writing.
    EXPECT_FALSE(SaveTmblFile(CString(m_dir.filePath("missing/folder.tmbl")), rota, error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST_F(TmblFileTest, KillDuringSaveKeepsTheOldFile)
{
    const CString path = WriteFile("killed.tmbl", Fixture("full.hex"));
    CDutyRota rota = Load("minimal.hex");
    // A year of meetings makes the document large enough for a good part of it to reach the disk
    // before the kill.
    rota.m_dtEnd = rota.m_dtStart + COleDateTimeSpan(365, 0, 0, 0);
    rota.BuildNewSchedule();
    // The child gets its own copy of the rota and does the writing, so the parent survives to
    // inspect the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Half of the new document is on the disk when the process dies.
        CAtomicFile file;
        if (file.Open(path)) {
            CArchive ar(&file, CArchive::store);
            WriteTmblArchive(ar, rota);
            ar.Flush();
        }
        // SIGKILL cannot be caught, so no destructor runs and the CAtomicFile is neither closed
        // nor cleaned up. The _exit behind it is reached only if the signal could not be raised,
        // and WIFSIGNALED in the parent would then be false.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFile(path), Fixture("full.hex"));
    CDutyRota reopened;
    CString error;
    EXPECT_TRUE(LoadTmblFile(path, reopened, m_context, error)) << error.ToStdString();
}

// Files a few bytes away from a saved one: what the save could not write back (or would write in a
// form the next open refuses) is refused when it is opened; the rest opens and saves to the same
// bytes, open after open.
TEST_F(TmblFileTest, FilesTheSaveCouldNotKeepAreRefusedAndTheRestSaveUnchanged)
{
    const QByteArray good = Fixture("full.hex");
    // Replaces a byte pattern, which may change the length. QByteArray::replace changes every
    // match, so the pattern is first checked to occur exactly once.
    auto patched = [&](const char* from, const char* to) {
        QByteArray bytes = good;
        const QByteArray a = QByteArray::fromHex(from), b = QByteArray::fromHex(to);
        EXPECT_EQ(bytes.count(a), 1) << from;
        return bytes.replace(a, b);
    };
    // Row 1's date (45665.0) marked valid but ten million days on.
    const char* rowDate = "00000000 00000000204ce640";
    // "00000080" is 0x80000000, the first value above the largest int; "ffffffff" is the largest
    // unsigned one.
    struct Refused
    {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"a meeting date outside the calendar", patched(rowDate, "00000000 00000000d0126341")},
        {"a meeting date before the calendar", patched(rowDate, "00000000 00000000d01263c1")},
        {"a column entry above int", patched("03000000 00000000 01000000 13000000", "03000000 00000000 01000000 00000080")},
        {"a synchronised column above int", patched("13000000 0100 01001300", "ffffffff 0100 01001300")},
        // The heading row gives the dates' id to the Door column and Door's to the first column,
        // whose cells then hold what a Door cell holds: opened, it could never be saved.
        {"the dates in another column than the first",
         [&] {
             // Three patches make one consistent file: the Date heading takes id 19, the Door
             // heading takes id 0, and the date cell of row 1 loses its key, fcfd3401 being
             // 20250108. With only some of them the file could be refused for another reason.
             QByteArray bytes = patched("ff feff 04 4400 6100 7400 6500   00000000   00000000 00000000",
                                        "ff feff 04 4400 6100 7400 6500   00000000   13000000 00000000");
             bytes.replace(QByteArray::fromHex("ff feff 04 4400 6f00 6f00 7200   00000000   13000000 00000000"),
                           QByteArray::fromHex("ff feff 04 4400 6f00 6f00 7200   00000000   00000000 00000000"));
             return bytes.replace(QByteArray::fromHex("3000 3800   00000000   fcfd3401 00000000"),
                                  QByteArray::fromHex("3000 3800   00000000   00000000 00000000"));
         }()},
    };
    for (const Refused& c : refused) {
        const CString path = WriteFile("refused.tmbl", c.bytes);
        // Starts from a loaded rota, so the comparison also shows that a refused file does not
        // replace the document already open.
        CDutyRota rota = Load("minimal.hex");
        const QByteArray before = Bytes(rota);
        CString error;
        EXPECT_FALSE(LoadTmblFile(path, rota, m_context, error)) << c.name;
        EXPECT_FALSE(error.IsEmpty()) << c.name;
        EXPECT_EQ(Bytes(rota), before) << c.name;
        EXPECT_EQ(ReadFile(path), c.bytes) << c.name;
    }

    // The order matters: kept[3], the empty drop-down, is used again by index after the loop.
    struct Kept
    {
        const char* name;
        QByteArray bytes;
    } kept[] = {
        {"the fixture itself", good},
        // Al's exclusion on row 3, one past the last meeting: the notes row stands there.
        {"a brother exclusion past the last row",
         patched("ff feff 02 4100 6c00   0100 01000100", "ff feff 02 4100 6c00   0100 03000100")},
        {"a brother exclusion far past the rota",
         patched("ff feff 02 4200 6f00   0000   0100 02000200", "ff feff 02 4200 6f00   0000   0100 40000200")},
        // The excluded Door cell of row 1 as an empty drop-down.
        {"an empty drop-down on an excluded cell",
         patched("ff feff 00   00000000   00000000 01000000", "ff feff 00   01000000 0000   00000000 01000000")},
        {"a plain editable cell",
         patched("ff feff 00   01000000 0200 ff feff 02 4200 6f00 ff feff 02 4300 7900   00000000 00000000",
                 "ff feff 00   00000000   00000000 00000000")},
    };
    for (const Kept& c : kept) {
        const CString path = WriteFile("kept.tmbl", c.bytes);
        // Each round opens what the round before saved, so a change made by loading or saving
        // would show at the latest when it is repeated.
        for (int round = 1; round <= 3; ++round) {
            CDutyRota rota;
            CString error;
            ASSERT_TRUE(LoadTmblFile(path, rota, m_context, error)) << c.name << ": " << error.ToStdString();
            ASSERT_TRUE(SaveTmblFile(path, rota, error)) << c.name << ": " << error.ToStdString();
            EXPECT_EQ(ReadFile(path).toHex(), c.bytes.toHex()) << c.name << ", round " << round;
        }
    }
    CDutyRota rota;
    CString error;
    // The bytes alone do not show how the cell was understood: it has to be a drop-down without
    // options and read-only at the same time.
    ASSERT_TRUE(LoadTmblFile(WriteFile("dropdown.tmbl", kept[3].bytes), rota, m_context, error));
    EXPECT_TRUE(rota.Cell(1, 2).combo);
    EXPECT_TRUE(rota.IsReadOnly(1, 2));
    EXPECT_TRUE(rota.Cell(1, 2).options.empty());

    // The same cell saved as editable: the exclusion makes it read-only at the first save, and
    // there it stays, drop-down and all.
    const CString path = WriteFile(
        "editable.tmbl", patched("ff feff 00   00000000   00000000 01000000", "ff feff 00   01000000 0000   00000000 00000000"));
    // Loading applies the exclusion, so the first save already writes the read-only state,
    // 01000000 in the last four bytes. That gives exactly kept[3], and later rounds must not
    // change it.
    for (int round = 1; round <= 3; ++round) {
        CDutyRota reopened;
        ASSERT_TRUE(LoadTmblFile(path, reopened, m_context, error)) << error.ToStdString();
        ASSERT_TRUE(SaveTmblFile(path, reopened, error)) << error.ToStdString();
        EXPECT_EQ(ReadFile(path).toHex(), kept[3].bytes.toHex()) << "round " << round;
    }
}

// The heading row's cells show the headings without their marks; the alignment of a built-in
// column comes back from the document's heading list and goes out with the headings again.
TEST_F(TmblFileTest, HeadingAlignmentComesBackFromTheHeadingList)
{
    QByteArray bytes = Fixture("full.hex");
    // "Sound 1" also stands in the heading row, where four zero bytes follow the text. The 0100 at
    // the end picks the entry in the heading list instead. With ">" in front, the length byte
    // rises from 07 to 08.
    const QByteArray plain = QByteArray::fromHex("ff feff 07 5300 6f00 7500 6e00 6400 2000 3100 0100");
    ASSERT_EQ(bytes.count(plain), 1);
    bytes.replace(plain, QByteArray::fromHex("ff feff 08 3e00 5300 6f00 7500 6e00 6400 2000 3100 0100"));
    const CString path = WriteFile("aligned.tmbl", bytes);
    CDutyRota rota;
    CString error;
    ASSERT_TRUE(LoadTmblFile(path, rota, m_context, error)) << error.ToStdString();
    EXPECT_EQ(rota.GetItemText(0, 1), u"Sound 1");
    // An unmarked heading gives alignment 0, ">" gives 1 and "=" gives 2.
    EXPECT_EQ(rota.GetColumnAlignment(0), 0);
    EXPECT_EQ(rota.GetColumnAlignment(1), 1) << "right";
    EXPECT_EQ(rota.GetColumnAlignment(2), 2) << "the Door type's own heading: centred";
    ASSERT_TRUE(SaveTmblFile(path, rota, error)) << error.ToStdString();
    EXPECT_EQ(ReadFile(path).toHex(), bytes.toHex());
    // Edit Headings takes the headings from the columns: still right-aligned.
    StoreHeadingTexts(rota);
    // StoreHeadingTexts has to put the mark back from the column's alignment, as the cell itself
    // holds just "Sound 1".
    EXPECT_EQ(rota.m_arrHeadings[1], u">Sound 1");
}

// A rota holding what its reader would refuse is not saved over the file it came from.
TEST_F(TmblFileTest, SaveRefusesWhatTheReaderWouldRefuse)
{
    const CString path = WriteFile("kept.tmbl", Fixture("full.hex"));
    // Each change alone makes the rota unfit to save: a date key that is negative when read as
    // signed, a weekday beyond 7, a seventh microphone column, a report mode of 2.
    struct Case
    {
        const char* name;
        std::function<void(CDutyRota&)> damage;
    } cases[] = {
        {"a meeting without a calendar date", [](CDutyRota& rota) { rota.SetItemData(1, 0, static_cast<DWORD>(-10101)); }},
        {"a meeting day out of range", [](CDutyRota& rota) { rota.m_nWeekendMeetingDay = 8; }},
        {"too many microphone columns", [](CDutyRota& rota) { rota.m_nNumMikeUsers = 7; }},
        {"an unknown report mode", [](CDutyRota& rota) { rota.m_nReportMode = 2; }},
    };
    for (const Case& c : cases) {
        CDutyRota rota;
        CString error;
        // Every case loads the file afresh, so the changes do not add up, and the load also shows
        // that the refused save before it left a readable file.
        ASSERT_TRUE(LoadTmblFile(path, rota, m_context, error)) << error.ToStdString();
        c.damage(rota);
        // Assigning to a member directly does not set the changed mark, so it is set here; the
        // check below then shows that a refused save keeps it.
        rota.SetModified();
        EXPECT_FALSE(SaveTmblFile(path, rota, error)) << c.name;
        EXPECT_TRUE(error.Find(u"was not saved") >= 0) << c.name << ": " << error.ToStdString();
        EXPECT_TRUE(rota.IsModified()) << c.name;
        EXPECT_EQ(ReadFile(path), Fixture("full.hex")) << c.name;
    }
}

}  // namespace
