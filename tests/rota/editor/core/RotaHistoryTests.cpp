// The duty history fed by a saved rota: the duty each column names, what a row hands over, and the
// history file rewritten for the rota's dates only, through the tools library.
#include "rota/editor/core/RotaHistory.h"
#include "rota/editor/core/DutyImport.h"

#include "platform/com/ComError.h"
#include "services/ServicesTestSupport.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsLibrary.h"

#include "rota/editor/core/RotaHistoryTestRota.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

namespace rota_history_test {

// Copies an array read through GetSize and GetAt into a vector, so that a whole list can be
// checked with one EXPECT_EQ. The decay strips any reference or const from what GetAt returns,
// leaving a plain element type. An empty array gives an empty vector.
template <class Array>
auto Items(const Array& array)
{
    std::vector<std::decay_t<decltype(array.GetAt(0))>> items;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        items.push_back(array.GetAt(i));
    return items;
}

TEST(RotaHistory, ColumnsNameTheirDutyWhereverTheyStand)
{
    ServicesTestEnvironment env;
    CDutyRota rota = MakeRota();
    struct Case
    {
        int col;
        bool named;
        DutyReference reference;
    };
    // Column 0 holds the date and names no duty. The fixed columns give their own number with type
    // 0, a custom type gives its nId with type 2 (column 19: 3), and a built-in role gives its
    // nBuiltInIndex with type 1 (column 20: 11, not its nId 7).
    const Case cases[] = {
        {0, false, {}}, {1, true, {1, 0}}, {2, true, {2, 0}}, {18, true, {18, 0}}, {19, true, {3, 2}}, {20, true, {11, 1}},
    };
    for (const Case& c : cases) {
        DutyReference reference;
        EXPECT_EQ(GetDutyReference(rota, c.col, reference), c.named) << c.col;
        // The reference counts only when the call returns true, so its content after a false
        // result is left unchecked.
        if (c.named) {
            EXPECT_EQ(reference, c.reference) << c.col;
        }
    }
    // A type the document's list lacks names nothing.
    rota.m_arrAssignmentTypes.pop_back();
    // The grid still has column 20 here. Only its entry in the type list has gone, and that alone
    // must make the lookup fail.
    DutyReference reference;
    EXPECT_FALSE(GetDutyReference(rota, 20, reference));
    EXPECT_EQ((std::vector<int>{HistoryMeetingKind(RowWeekendMeeting), HistoryMeetingKind(RowMidweekMeeting),
                                HistoryMeetingKind(RowWeeklyMeeting), HistoryMeetingKind(RowSpecialEventMeeting)}),
              (std::vector<int>{2, 1, 0, 0}));
}

TEST(RotaHistory, RecordedRenamesReachTheDutyCellsUnlessTheOldNameIsTakenAgain)
{
    ServicesTestEnvironment env;
    CDutyRota rota = MakeRota();
    rota.SetItemText(1, 1, u"Al");
    rota.SetItemText(2, 19, u"Al");
    rota.SetItemText(1, 2, u"Bo");
    rota.SetItemText(3, 2, u"Al");
    // The event's text equals an old name on purpose: if the rename went by text alone, it would
    // turn cell (3, 1) into "Alan".
    rota.MergeSpecialEventRow(3, RowSpecialEvent, u"Al"); // an event's text, not a duty
    rota.SetItemText(4, 20, u"Alf");
    rota.ClearModified();
    const std::vector<PublisherRename> renames{{CString(u"Al"), CString(u"Alan")}, {CString(u"Bo"), CString(u"Bob")}};
    // Bo is a publisher again: someone else has the name now.
    const auto isPublisher = [](const CString& name) { return name == u"Bo" || name == u"Alan"; };
    // Only the old name is decisive. "Al" is no longer a publisher, so its cells change even
    // though "Alan" is one; "Bo" is still a publisher, so that cell keeps its name.
    EXPECT_TRUE(FollowRecordedRenames(rota, renames, isPublisher));
    EXPECT_EQ(rota.GetItemText(1, 1), CString(u"Alan"));
    EXPECT_EQ(rota.GetItemText(2, 19), CString(u"Alan"));
    EXPECT_EQ(rota.GetItemText(1, 2), CString(u"Bo"));
    EXPECT_EQ(rota.GetItemText(3, 1), CString(u"Al"));
    EXPECT_EQ(rota.GetItemText(4, 20), CString(u"Alf")) << "whole names only";
    EXPECT_TRUE(rota.IsModified());
    // A second run finds "Al" only in the event row and "Bo" still blocked, so the result is
    // false: it reports whether a cell changed, not whether renames were supplied.
    EXPECT_FALSE(FollowRecordedRenames(rota, renames, isPublisher)) << "nothing left to rename";
}

TEST(RotaHistory, RowsHandOverTheirShownNamesOnly)
{
    ServicesTestEnvironment env;
    CDutyRota rota = MakeRota();
    rota.SetItemText(1, 1, u"Al");
    rota.SetItemText(1, 19, u"Cy");
    rota.SetItemText(2, 20, u"Di");
    rota.SetItemText(2, 7, u"Ed");  // hidden below: stale
    // Hiding the column leaves its text in the cell. Row 2 must therefore hand over Di alone,
    // without Ed.
    rota.SetColumnHidden(7, true);
    rota.SetItemText(3, 2, u"Fay");
    rota.MergeSpecialEventRow(3, RowSpecialEvent, u"Assembly");
    const std::vector<DutyHistoryRow> rows = CollectDutyHistoryRows(rota);
    ASSERT_EQ(rows.size(), 2u) << "the special event and the empty row give no entry";
    EXPECT_EQ(DateToKey(rows[0].date), 20250101);
    // The week key carries the Monday of the week: Wednesday 1 January 2025 belongs to the week of
    // 30 December 2024.
    EXPECT_EQ(rows[0].weekKey, u"W20241230");
    EXPECT_EQ(rows[0].meetingKind, 1);
    // The three arrays run in parallel, and position i in each describes one assignment. Row 1
    // gives (1, 0, Al) and (3, 2, Cy), in column order.
    EXPECT_EQ(Items(rows[0].indexes), (std::vector<UINT>{1, 3}));
    EXPECT_EQ(Items(rows[0].indexTypes), (std::vector<UINT>{0, 2}));
    EXPECT_EQ(Items(rows[0].names), (std::vector<CString>{CString(u"Al"), CString(u"Cy")}));
    EXPECT_EQ(DateToKey(rows[1].date), 20250105);
    EXPECT_EQ(rows[1].meetingKind, 2);
    EXPECT_EQ(Items(rows[1].indexes), (std::vector<UINT>{11}));
    EXPECT_EQ(Items(rows[1].indexTypes), (std::vector<UINT>{1}));
    EXPECT_EQ(Items(rows[1].names), (std::vector<CString>{CString(u"Di")}));
}

class RotaHistoryFileTest : public ::testing::Test
{
protected:
    RotaHistoryFileTest()
    {
        m_library = std::make_shared<ToolsLib::CToolsLibrary>();
        m_library->SetLogFile(CString(m_env.Root() + QStringLiteral("/tools.log")));
    }

    // (date, template) -> "index/type=name ..." of every entry in the file.
    std::map<std::pair<std::string, int>, std::string> Entries() const
    {
        // The template is part of the key because two schedule types may have an entry on the same
        // date, as the range test has for 1 January. Being a map, it also makes the comparison
        // independent of the order in the file.
        std::map<std::pair<std::string, int>, std::string> out;
        tinyxml2::XMLDocument doc;
        // An ASSERT would not compile here, since it returns without a value and this method has
        // to return the map.
        EXPECT_EQ(doc.LoadFile(m_path.ToQString().toUtf8().constData()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* list = doc.FirstChildElement("DutyAssignmentHistory")->FirstChildElement("DutyAssignments");
        for (const auto* e = list->FirstChildElement("DutyAssignmentEntry"); e; e = e->NextSiblingElement()) {
            std::string text;
            // Assignments keep their order in the file and are joined by single spaces. An element
            // without text gives an empty name instead of a null pointer.
            for (const auto* a = e->FirstChildElement("Assignment"); a; a = a->NextSiblingElement())
                text += std::string(text.empty() ? "" : " ") + a->Attribute("Index") + "/" + a->Attribute("IndexType") + "="
                        + (a->GetText() ? a->GetText() : "");
            out[{e->Attribute("Date"), e->IntAttribute("Template")}] = text;
        }
        return out;
    }

    // The declaration order matters: m_path is built from m_env.Root(), so the environment has to
    // be constructed first. It is also destroyed last, after the library pointer is released.
    ServicesTestEnvironment m_env;
    IToolsLibraryPtr m_library;
    CString m_path = CString(m_env.Root() + QStringLiteral("/DutyAssignHistory.XML"));
};

TEST_F(RotaHistoryFileTest, TheRotasRangeIsReplacedAndEverythingElseKept)
{
    // Dates inside the range (one to be replaced, one the rota leaves empty), one outside it, and one
    // of another schedule type inside it.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(m_path.ToQString(), R"(<?xml version="1.0" encoding="UTF-8"?>
<DutyAssignmentHistory><DutyAssignments>
<DutyAssignmentEntry Week="W20241230" Template="0" Mode="Midweek" Date="2025-01-01"><Assignment Index="1" IndexType="Fixed">Old</Assignment></DutyAssignmentEntry>
<DutyAssignmentEntry Week="W20250106" Template="0" Mode="Weekend" Date="2025-01-12"><Assignment Index="2" IndexType="Fixed">Gone</Assignment></DutyAssignmentEntry>
<DutyAssignmentEntry Week="W20250113" Template="0" Mode="Midweek" Date="2025-01-15"><Assignment Index="1" IndexType="Fixed">Later</Assignment></DutyAssignmentEntry>
<DutyAssignmentEntry Week="W20241230" Template="2" Mode="Midweek" Date="2025-01-01"><Assignment Index="1" IndexType="Fixed">Other</Assignment></DutyAssignmentEntry>
</DutyAssignments></DutyAssignmentHistory>
)"));
    CDutyRota rota = MakeRota();
    rota.SetItemText(1, 1, u"Al");
    rota.SetItemText(1, 20, u"Zoë");
    rota.SetItemText(2, 19, u"Cy");
    // The third argument is the template number, which the update writes and also uses to pick the
    // entries it may replace.
    ASSERT_TRUE(UpdateDutyAssignHistory(m_library, rota, 0, m_path));
    // "Old" gives way to row 1's names. "Gone" disappears because the rota covers 12 January but
    // has no name there. "Later" falls after the rota's end, and "Other" has Template 2. The file
    // spells out the index types: 0 is Fixed, 1 is CustomFixed and 2 is Custom.
    const std::map<std::pair<std::string, int>, std::string> expected{
        {{"2025-01-01", 0}, "1/Fixed=Al 11/CustomFixed=Zoë"},
        {{"2025-01-05", 0}, "3/Custom=Cy"},
        {{"2025-01-15", 0}, "1/Fixed=Later"},
        {{"2025-01-01", 2}, "1/Fixed=Other"},
    };
    EXPECT_EQ(Entries(), expected);

    // What the import reads back is what was saved.
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(m_path.ToQString().toUtf8().constData()), tinyxml2::XML_SUCCESS);
    const auto* list = doc.FirstChildElement("DutyAssignmentHistory")->FirstChildElement("DutyAssignments");
    // Two entries now share this date, so only the template tells "Other" from the entry just
    // saved.
    const tinyxml2::XMLElement* entry = FindDutyHistoryEntry(list, CString(u"2025-01-01"), 2);
    ASSERT_TRUE(entry);
    EXPECT_STREQ(entry->FirstChildElement("Assignment")->GetText(), "Other");
    // The midweek editor's import finds a rota's entries by their week and meeting.
    entry = FindDutyHistoryEntry(list, CString(u"2025-01-05"), 0);
    ASSERT_TRUE(entry);
    // Sunday 5 January still belongs to the week that began on Monday 30 December, so it shares
    // its week key with 1 January. Only the mode tells the two meetings apart.
    EXPECT_STREQ(entry->Attribute("Week"), "W20241230");
    EXPECT_STREQ(entry->Attribute("Mode"), "Weekend");
}

TEST_F(RotaHistoryFileTest, ANewHistoryAndOneThatCannotBeRead)
{
    CDutyRota rota = MakeRota();
    rota.SetItemText(4, 2, u"Bo");
    // No file exists at this path yet, so the update has to create it. Row 4 is 12 January, the
    // only row with a name and hence the only entry.
    ASSERT_TRUE(UpdateDutyAssignHistory(m_library, rota, 1, m_path));
    EXPECT_EQ(Entries(), (std::map<std::pair<std::string, int>, std::string>{{{"2025-01-12", 1}, "2/Fixed=Bo"}}));

    // A damaged file is left as it is, whatever the library answers.
    const QByteArray damaged = "<DutyAssignmentHistory><DutyAssignments><DutyAssignmentEntry Date=";
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(m_path.ToQString(), damaged));
    // Starts as true so that the check below passes only if the call returns false or throws.
    bool updated = true;
    // Either a false result or a COM error counts as a refusal. What matters is that the bytes on
    // disk stay the same, which the comparison afterwards checks.
    try {
        updated = UpdateDutyAssignHistory(m_library, rota, 1, m_path);
    } catch (const _com_error&) {
        updated = false;
    }
    EXPECT_FALSE(updated);
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(m_path.ToQString()), damaged);

    // An empty library pointer has to give false rather than be dereferenced.
    IToolsLibraryPtr none;
    EXPECT_FALSE(UpdateDutyAssignHistory(none, rota, 1, m_path));
}

}  // namespace rota_history_test
