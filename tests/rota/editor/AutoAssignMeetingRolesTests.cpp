// A new quarter's duty rota in the editor over the tools library and an assignment history that
// plans only its first month: Auto Assign from the editor's menu gives the meeting-role columns
// names only on the rows of their own meeting (the midweek chairman on Thursdays, the Watchtower
// reader on Sundays): the history's holders where it plans them, turns from their lists elsewhere,
// around the brothers busy at each meeting; what nobody may take is left empty and marked, and the
// other meeting's rows stay empty and unmarked. A second run changes nothing planned.
#include "rota/editor/CreateReportDlg.h"

#include "services/DataFolders.h"
#include "services/WeekHelpers.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/GridCtrl.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using test_support::Day;

namespace {

class AutoAssignMeetingRolesTest : public ::testing::Test
{
protected:
    static constexpr int kChairmanFlag = 8;        // the midweek chairman
    static constexpr int kReaderFlag = 0x4000000;  // the Watchtower reader
    static constexpr int kSoundFlag = 256;

    AutoAssignMeetingRolesTest()
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        m_library->SetLogFile(CString(m_env.Root() + QStringLiteral("/tools.log")));
        m_library->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
        // Thursday midweek and Sunday weekend meetings (no local congregation).
        for (int i = 0; i < 8; ++i)
            Add(Name(i), kChairmanFlag | kReaderFlag | kSoundFlag);
        // Away for the whole of March: no duty for him then.
        Find(Name(7))->GetAvailability()->AddUnavailableDates(Day(2025, 3, 1), Day(2025, 3, 31));
        m_env.App().m_pToolsLibrary = m_library;
        WriteJanuaryHistory();
    }
    ~AutoAssignMeetingRolesTest() override
    {
        m_editor.reset();
        m_env.App().m_pToolsLibrary.reset();
    }

    static CString Name(int i)
    {
        CString name;
        name.Format(u"Brother %d", i);
        return name;
    }
    void Add(const CString& name, int flags)
    {
        bool added = false;
        m_library->AddPublisher(name, CString(), 0, 0, 1, false, true, true, &added);
        Find(name)->SetAssignmentMask(static_cast<unsigned>(flags));
    }
    ToolsLib::PublisherPtr Find(const CString& name)
    {
        ToolsLib::PublisherPtr publisher;
        bool found = false;
        m_library->FindPublisher(name, publisher, &found);
        return publisher;
    }
    // The weeks of 30 December to 27 January: week k has Brother k % 8 in the chair on Thursday,
    // Brother (k + 1) % 8 praying and Brother (k + 3) % 8 reading the Watchtower on Sunday.
    void WriteJanuaryHistory()
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AssignmentHistory>\n");
        COleDateTime monday = Day(2024, 12, 30);
        for (int k = 0; k < 5; ++k, monday = monday + COleDateTimeSpan(7, 0, 0, 0)) {
            const COleDateTime thursday = monday + COleDateTimeSpan(3, 0, 0, 0);
            const COleDateTime sunday = monday + COleDateTimeSpan(6, 0, 0, 0);
            xml += QStringLiteral("<W%1 MidweekMeeting=\"true\" WeekendMeeting=\"true\"><Chairman>%2</Chairman>"
                                  "<PrayerOpen>%3</PrayerOpen><PublicTalkInfo><MeetingDate>%4</MeetingDate>"
                                  "<WatchtowerReader>%5</WatchtowerReader></PublicTalkInfo></W%1>\n")
                       .arg(monday.Format(u"%Y%m%d").ToQString(), Name(k % 8).ToQString(), Name((k + 1) % 8).ToQString(),
                            sunday.Format(u"%Y-%m-%d").ToQString(), Name((k + 3) % 8).ToQString());
            m_planned[DateToKey(thursday)] = {{kChairmanFlag, Name(k % 8)}};
            m_busy[DateToKey(thursday)] = {Name(k % 8), Name((k + 1) % 8)};
            m_planned[DateToKey(sunday)] = {{kReaderFlag, Name((k + 3) % 8)}};
            m_busy[DateToKey(sunday)] = {Name((k + 3) % 8)};
        }
        xml += QStringLiteral("</AssignmentHistory>\n");
        QFile file(GetAssignHistoryPath().ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
    }
    QAction* MenuAction(const QString& text) const { return MenuItemByText(m_editor->GetMenu(), text); }
    // The column of the built-in role type with the flag.
    int RoleColumn(int flag) const
    {
        const CDutyRota& rota = m_editor->GetRota();
        for (size_t i = 0; i < rota.m_arrAssignmentTypes.size(); ++i) {
            const DutyRotaAssignmentType& type = rota.m_arrAssignmentTypes[i];
            if (type.bBuiltIn && type.nBuiltInIndex == (flag == kChairmanFlag ? 2 : 11))
                return rota.FindColumn(AssignCustomBase + static_cast<int>(i));
        }
        return -1;
    }
    CString Planned(int row, int flag) const
    {
        const auto it = m_planned.find(m_editor->GetRota().GetRowDateKey(row));
        if (it == m_planned.end())
            return CString();
        const auto holder = it->second.find(flag);
        return holder == it->second.end() ? CString() : holder->second;
    }
    bool IsBusy(int row, const CString& name) const
    {
        const auto it = m_busy.find(m_editor->GetRota().GetRowDateKey(row));
        return it != m_busy.end() && it->second.count(name) != 0;
    }

    ServicesTestEnvironment m_env;
    std::shared_ptr<ToolsLib::CToolsLibrary> m_library = std::make_shared<ToolsLib::CToolsLibrary>();
    std::unique_ptr<CCreateReportDlg> m_editor;
    // Meeting date key -> role flag -> holder, and who is busy there.
    std::map<int, std::map<int, CString>> m_planned;
    std::map<int, std::set<CString>> m_busy;
};

}  // namespace

TEST_F(AutoAssignMeetingRolesTest, NewQuarterTakesThePlannedHoldersAndTurnsAtTheirOwnMeetings)
{
    m_editor = std::make_unique<CCreateReportDlg>();
    m_editor->SetDateRange(Day(2025, 1, 1), Day(2025, 3, 31));
    m_editor->Create();
    CDutyRota& rota = m_editor->GetRota();
    const int chairman = RoleColumn(kChairmanFlag);
    const int reader = RoleColumn(kReaderFlag);
    ASSERT_GT(chairman, 0);
    ASSERT_GT(reader, 0);
    ASSERT_FALSE(rota.IsColumnHidden(chairman));
    ASSERT_FALSE(rota.IsColumnHidden(reader));
    QAction* command = MenuAction(QStringLiteral("Auto Assign"));
    ASSERT_NE(command, nullptr);
    command->trigger();

    int planned = 0;
    int turns = 0;
    std::map<std::pair<int, int>, CString> first;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        std::set<CString> seen;
        for (const auto& [col, flag] : {std::pair{chairman, kChairmanFlag}, std::pair{reader, kReaderFlag}}) {
            const CString name = rota.GetItemText(r, col);
            const CString holder = Planned(r, flag);
            const DWORD key = MakeCellKey(col, r);
            const bool marked = std::find(rota.m_arrConflictCells.begin(), rota.m_arrConflictCells.end(), key)
                                != rota.m_arrConflictCells.end();
            first[{r, col}] = name;
            const int ownDay = col == chairman ? 5 : 1;  // Thursday, Sunday
            if (rota.GetRowDate(r).GetDayOfWeek() != ownDay) {
                EXPECT_TRUE(name.IsEmpty()) << "the other meeting's role: " << r << "," << col;
                EXPECT_FALSE(marked) << r << "," << col;
                continue;
            }
            if (!holder.IsEmpty()) {
                EXPECT_EQ(name, holder) << r << "," << col;
                ++planned;
                continue;
            }
            if (name.IsEmpty()) {
                EXPECT_TRUE(marked || rota.IsReadOnly(r, col)) << "an empty cell is marked: " << r << "," << col;
                continue;
            }
            ++turns;
            const auto& options = rota.Cell(r, col).options;
            EXPECT_NE(std::find(options.begin(), options.end(), name), options.end()) << r << "," << col;
            EXPECT_FALSE(IsBusy(r, name)) << r << "," << col;
            EXPECT_TRUE(seen.insert(name).second) << "twice in row " << r;
            if (rota.GetRowDate(r) >= Day(2025, 3, 1)) {
                EXPECT_NE(name, Name(7)) << "away in March: " << r;
            }
        }
        // Nobody busy at a meeting has a duty there.
        for (int c = 1; c < rota.GetColumnCount(); ++c) {
            if (c != chairman && c != reader && !rota.IsColumnHidden(c)) {
                EXPECT_FALSE(IsBusy(r, rota.GetItemText(r, c))) << r << "," << c;
            }
        }
    }
    EXPECT_EQ(planned, 10) << "five Thursdays and five Sundays";
    EXPECT_GT(turns, 12) << "of the eight Thursdays and eight Sundays the history does not plan";

    // Again: the planned cells stay as the history says.
    command->trigger();
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        for (int col : {chairman, reader}) {
            if (!Planned(r, col == chairman ? kChairmanFlag : kReaderFlag).IsEmpty()) {
                const CString before = first[std::pair{r, col}];
                EXPECT_EQ(rota.GetItemText(r, col), before) << "second run: " << r << "," << col;
            }
        }
    }
    EXPECT_EQ(m_editor->GetGrid()->GetItemText(1, chairman), rota.GetItemText(1, chairman)) << "the grid shows it";
}
