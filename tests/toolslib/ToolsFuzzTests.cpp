// Damaged copies of the library's own files, a bounded and seeded loop per file kind: each open ends
// in the file read or refused; a refused file is never written over; what was read saves, reads
// back and saves the same again.
#include "ToolsTestSupport.h"

#include "support/Mutations.h"

#include <gtest/gtest.h>

using namespace ToolsLib;
using ToolsTest::LibraryFolder;

using ToolsTest::Day;

namespace {

QByteArray SamplePublishers()
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    lib.OpenPublisherDatabase(folder.PublisherPath());
    int group = 0;
    lib.AddFieldServiceGroup(CString(u"North"), &group);
    lib.AddFieldMinistryArrangement(6, 1, CString(u"Ann"), CString(u"Hall"), CString(u"https://m"), Day(1899, 12, 30, 9));
    bool ok = false;
    lib.AddPublisher(CString(u"Ann"), CString(u"notes"), 1, 0, 2, true, true, true, &ok);
    lib.AddPublisher(CString(u"Bob"), CString(), 0, 1, 1, false, false, true, &ok);
    PublisherPtr p;
    lib.FindPublisher(CString(u"Bob"), p, &ok);
    p->SetFieldServiceGroupId(group);
    p->SetAssignmentExclusion(kAssignStudent, 3);
    p->AddAssignmentEntry(kAssignNumbered, 7, 5, 2);
    p->GetAvailability()->AddUnavailableDates(Day(2024, 3, 4), Day(2024, 3, 10));
    lib.SavePublisherDatabase(&ok);
    return ToolsTest::ReadAll(folder.PublisherPath().ToQString());
}

QByteArray SampleCongregations()
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    lib.OpenCongregationDatabase(folder.CongregationPath());
    CongregationPtr c;
    bool ok = false;
    lib.AddCongregation(CString(u"East"), c, &ok);
    c->SetLocal(true);
    c->SetMidweekMeetingTime(Day(1899, 12, 30, 19));
    c->GetTimeChanges()->AddChange(Day(2024, 6, 1), Day(1899, 12, 30, 15));
    SpeakerPtr s;
    lib.AddSpeaker(CString(u"East"), CString(u"Ivan"), s, &ok);
    s->AddTalk(12, false);
    s->AddTalk(40, true);
    lib.SaveCongregationDatabase(&ok);
    return ToolsTest::ReadAll(folder.CongregationPath().ToQString());
}

QByteArray SampleDutyHistory()
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    const CString path(folder.File(QStringLiteral("DutyAssignHistory.XML")));
    lib.OpenDutyHistory(path);
    bool ok = false;
    lib.ReadDutyHistory(&ok);
    CStringArray names;
    names.Add(CString(u"Ann"));
    names.Add(CString(u"Bob"));
    lib.UpdateDutyHistory(Day(2024, 3, 7).m_dt, CString(u"W20240304"), 0, 2, {1, 2}, {0, 2}, names, &ok);
    lib.UpdateDutyHistory(Day(2024, 3, 10).m_dt, CString(u"W20240304"), 1, 0, {1, 2}, {0, 0}, names, &ok);
    lib.SaveDutyHistory(&ok);
    return ToolsTest::ReadAll(path.ToQString());
}

enum class Kind { Publishers, Congregations, Duty };

// Opens the file; true when it was read (and may be saved).
bool Open(CToolsLibrary& lib, Kind kind, const CString& path)
{
    bool ok = false;
    switch (kind) {
    case Kind::Publishers: return SUCCEEDED(lib.OpenPublisherDatabase(path));
    case Kind::Congregations: return SUCCEEDED(lib.OpenCongregationDatabase(path));
    case Kind::Duty:
        lib.OpenDutyHistory(path);
        lib.ReadDutyHistory(&ok);
        return ok;
    }
    return false;
}

bool Save(CToolsLibrary& lib, Kind kind)
{
    bool ok = false;
    switch (kind) {
    case Kind::Publishers: return SUCCEEDED(lib.SavePublisherDatabase(&ok)) && ok;
    case Kind::Congregations: return SUCCEEDED(lib.SaveCongregationDatabase(&ok)) && ok;
    case Kind::Duty: lib.SaveDutyHistory(&ok); return ok;
    }
    return false;
}

int Count(CToolsLibrary& lib, Kind kind)
{
    CStringArray names;
    if (kind == Kind::Publishers) {
        lib.GetPublisherNames(names, DisplayEveryone, CString(), -1);
    } else if (kind == Kind::Congregations) {
        lib.GetCongregationNames(names);
    }
    return static_cast<int>(names.GetSize());
}

} // namespace

TEST(ToolsFuzz, DamagedDatabasesAreReadOrRefusedAndNeverHalfSaved)
{
    const QByteArray samples[] = {SamplePublishers(), SampleCongregations(), SampleDutyHistory()};
    const Kind kinds[] = {Kind::Publishers, Kind::Congregations, Kind::Duty};
    const char* files[] = {"HLVN_PublisherDatabase.XML", "HLVN_CongregationDatabase.XML", "DutyAssignHistory.XML"};
    test_support::Mutator mutator(20261215);
    int read = 0;
    int refused = 0;
    LibraryFolder folder;
    for (int i = 0; i < 450; ++i) {
        const int k = i % 3;
        const QByteArray bytes = mutator.Mutate(samples[k]);
        const QString path = folder.File(QString::fromLatin1(files[k]));
        ASSERT_TRUE(ToolsTest::WriteAll(path, bytes));
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << bytes.left(300).constData());
        CToolsLibrary& lib = folder.Reopen();
        const bool opened = Open(lib, kinds[k], CString(path));
        const bool readOnly = kinds[k] == Kind::Publishers && !lib.GetPublisherDatabaseReadOnlyText().IsEmpty();
        if (!opened || readOnly) {
            ++refused;
            EXPECT_FALSE(Save(lib, kinds[k]));
            EXPECT_EQ(ToolsTest::ReadAll(path), bytes) << "a refused file is kept as it was";
            continue;
        }
        ++read;
        const int count = Count(lib, kinds[k]);
        ASSERT_TRUE(Save(lib, kinds[k]));
        const QByteArray first = ToolsTest::ReadAll(path);
        CToolsLibrary& again = folder.Reopen();
        EXPECT_TRUE(Open(again, kinds[k], CString(path))) << "what this library wrote it reads";
        EXPECT_EQ(Count(again, kinds[k]), count);
        // A value the first save could not keep would change again at the second.
        ASSERT_TRUE(Save(again, kinds[k]));
        EXPECT_EQ(ToolsTest::ReadAll(path), first) << "a second save writes what the first did";
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

// The assignment history is read for look-ups and rewritten by renames.
TEST(ToolsFuzz, DamagedHistoriesAnswerOrFailAndRenamesNeverHalfWrite)
{
    const QByteArray sample =
        ToolsTest::ReadAll(ToolsTest::FixturePath(QStringLiteral("tools-history/AssignHistory.XML")));
    ASSERT_FALSE(sample.isEmpty());
    test_support::Mutator mutator(515);
    LibraryFolder folder;
    const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
    int answered = 0;
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
        const QByteArray bytes = mutator.Mutate(sample);
        ASSERT_TRUE(ToolsTest::WriteAll(path, bytes));
        SCOPED_TRACE(testing::Message() << "case " << i);
        CToolsLibrary& lib = folder.Reopen();
        std::vector<HistoryItemPtr> items;
        const HRESULT hr = lib.GetPublisherHistory(CString(u"Anna Berg"), Day(2000, 1, 1).m_dt, CString(path), items);
        SUCCEEDED(hr) ? ++answered : ++failed;
        std::vector<WeekHistoryItemPtr> week;
        lib.GetWeekHistory(Day(2024, 1, 8).m_dt, CString(path), week);
        CStringArray names;
        lib.GetNamesForDate(Day(2024, 1, 11).m_dt, CString(path), -1, names);
        bool renamed = false;
        if (FAILED(lib.RenameInHistory(CString(path), CString(u"Anna Berg"), CString(u"A. Berg"), &renamed))) {
            EXPECT_EQ(ToolsTest::ReadAll(path), bytes) << "a failed rename leaves the file alone";
        } else if (SUCCEEDED(hr) && ToolsTest::ReadAll(path) != bytes) {
            EXPECT_TRUE(SUCCEEDED(lib.GetPublisherHistory(CString(u"A. Berg"), Day(2000, 1, 1).m_dt, CString(path), items)))
                << "a rewritten history reads again";
        }
    }
    EXPECT_GT(answered, 0);
    EXPECT_GT(failed, 0);
}
