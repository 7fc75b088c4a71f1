// The assignment types: building the list, adding, changing and deleting custom types, and an open
// rota taking up the types added since it was made.
#include "rota/editor/core/AssignmentTypes.h"

#include "platform/com/ComError.h"
#include "rota/editor/core/RotaTestSupport.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using rota_test::Texts;
using test_support::Day;

namespace {

// The duty history's index type of a custom duty.
constexpr int kCustomIndexType = 2;

// A tools library on files of a temporary folder, made the application's.
struct LibraryFixture
{
    // The library member is created by its initializer before this body runs. Failures are noted
    // with EXPECT because gtest's ASSERT macros can't be used in a constructor.
    explicit LibraryFixture(CHalvornApp& app) : m_app(app)
    {
        library->SetLogFile(File(u"tl.log"));
        EXPECT_EQ(library->OpenPublisherDatabase(File(u"pub.XML")), S_OK);
        app.m_pToolsLibrary = library;
    }
    // Takes the library back from the application before the members go. Otherwise the application
    // would hold a library whose files vanish with the temporary folder.
    ~LibraryFixture() { m_app.m_pToolsLibrary.reset(); }
    CString File(const char16_t* name) const { return CString(dir.path() + QLatin1Char('/')) + name; }
    // Adds the publisher, then looks him up by name. Duties set through the returned pointer are
    // seen by the code under test, so it refers to the library's own record.
    ToolsLib::PublisherPtr Add(const char16_t* name, int gender)
    {
        bool added = false;
        EXPECT_EQ(library->AddPublisher(CString(name), CString(), gender, 0, 0, false, true, true, &added), S_OK);
        ToolsLib::PublisherPtr publisher;
        bool found = false;
        EXPECT_EQ(library->FindPublisher(CString(name), publisher, &found), S_OK);
        return publisher;
    }

    CHalvornApp& m_app;
    QTemporaryDir dir;
    std::shared_ptr<ToolsLib::CToolsLibrary> library = std::make_shared<ToolsLib::CToolsLibrary>();
};

// The first character decides the alignment, with '<' when it is no mark. The text drops the whole
// run of leading marks but keeps later ones: "<=>x>" is left-aligned and reads "x>".
TEST(AssignmentTypeHeadings, MarksAndTexts)
{
    struct Case
    {
        const char16_t* heading;
        char16_t mark;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"=Sound 1", u'=', u"Sound 1"}, {u"==Title", u'=', u"Title"}, {u">Right", u'>', u"Right"},
        {u"<Left", u'<', u"Left"},       {u"Plain", u'<', u"Plain"},    {u"=", u'=', u""},
        {u"", u'<', u""},                {u"<=>x>", u'<', u"x>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingAlignmentMark(CString(c.heading)), c.mark) << CString(c.heading).ToQString().toStdString();
        EXPECT_EQ(HeadingTextOf(CString(c.heading)), CString(c.text));
    }
    EXPECT_EQ(MakeHeading(u'=', CString(u"A")), CString(u"=A"));
    // An unknown mark falls back to '<' when a heading is made, in line with how an unmarked
    // heading is read.
    EXPECT_EQ(MakeHeading(u'?', CString(u"A")), CString(u"<A"));
    EXPECT_EQ(MakeHeading(u'>', CString()), CString(u">"));
}

// Builds the list first with no custom slots and no library, then with one custom type and three
// publishers, to show how the numbering shifts and where the names come from.
TEST(AssignmentTypeList, BuiltInsOnlyWithoutCustomSlotsAndNameListsFromThePublishers)
{
    ServicesTestEnvironment env;
    AssignmentTypeList list;
    BuildAssignmentTypeList(list, 1);
    ASSERT_EQ(list.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(list[static_cast<size_t>(i)]->id, i);
        EXPECT_EQ(list[static_cast<size_t>(i)]->builtInIndex, i);  // sort mode 1 keeps the order
    }
    EXPECT_EQ(list[2]->heading, CString(u"Chairman"));
    EXPECT_EQ(list[2]->description, CString(u"Midweek Chairman"));

    // Made after the first list on purpose: the built-in types have to be listed without a tools
    // library too.
    LibraryFixture tools(env.App());
    tools.Add(u"Bob", 0)->SetAssignmentKind(0x8, -1, true);
    // For a numbered duty the second argument is the custom type's number, so Al and Cy qualify
    // for slot 0, the type set up below.
    tools.Add(u"Al", 0)->SetAssignmentKind(ToolsLib::kAssignNumbered, 0, true);
    tools.Add(u"Cy", 1)->SetAssignmentKind(ToolsLib::kAssignNumbered, 0, true);
    env.App().WriteProfileInt(u"", u"NumCustomAssignments", 1);
    env.App().WriteProfileString(u"Brothers Custom0", u"Heading", u"==Car Park");
    FreeAssignmentTypeList(list);
    BuildAssignmentTypeList(list, TRUE, 0);
    ASSERT_EQ(list.size(), 14u);
    // The custom type comes first, and its heading is kept as stored, marks included. Removing
    // them is left to HeadingTextOf.
    EXPECT_EQ(list[0]->heading, CString(u"==Car Park"));
    EXPECT_EQ(HeadingTextOf(list[0]->heading), CString(u"Car Park"));
    // The candidates are split by the gender given to Add: 0 goes to candidatesB and 1 to
    // candidatesA, while names holds both.
    EXPECT_EQ(list[0]->candidatesB, Texts({u"Al"}));
    EXPECT_EQ(list[0]->candidatesA, Texts({u"Cy"}));
    EXPECT_EQ(list[0]->names, Texts({u"Al", u"Cy"}));
    // One custom slot in front moves built-in 2 from position 2 to position 3, so code must go by
    // builtInIndex and not by the position in the list.
    EXPECT_EQ(list[3]->builtInIndex, 2);
    EXPECT_EQ(list[3]->names, Texts({u"Bob"}));
}

// Deletes the middle one of three custom types and follows the traces it had in settings,
// publisher and history. A type added afterwards must not take over its number.
TEST(CustomAssignmentTypes, DeletedNumbersAreNeverGivenToANewType)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    LibraryFixture tools(app);
    app.WriteProfileInt(u"", u"NumScheduleTypes", 2);
    app.SetActiveScheduleType(2);
    // The three types get the numbers 0, 1 and 2; number 1, Doors, is the one deleted later.
    for (const char16_t* name : {u"Car Park", u"Doors", u"Video"})
        AddCustomAssignmentType(CString(name), CString(name));
    EXPECT_EQ(app.GetProfileInt(u"", u"NumCustomAssignments", 0), 3);
    // The switches go where they are read: the active schedule type's section.
    EXPECT_EQ(app.GetProfileInt(u"ScheduleType2\\Brothers Custom1", u"IncludeWT", -1), 1);
    // The default of -1 tells a value that was never written from a stored 0 or 1.
    EXPECT_EQ(app.GetProfileInt(u"Brothers Custom1", u"IncludeWT", -1), -1);

    const ToolsLib::PublisherPtr al = tools.Add(u"Al", 0);
    al->SetAssignmentKind(ToolsLib::kAssignNumbered, 1, true);
    // Leftovers are planted in the general section and in the schedule type's own section, since
    // the deletion has to clear both.
    app.WriteProfileInt(u"Brothers Custom1", u"NumCustom1", 2);
    app.WriteProfileString(u"Brothers Custom1", u"Custom10", u"Old");
    app.WriteProfileInt(u"ScheduleType2\\Brothers Custom1", u"Excluded", 1);

    // The duty history of type 1 and of type 2.
    const CString history = tools.File(u"DutyAssignHistory.XML");
    ASSERT_EQ(tools.library->OpenDutyHistory(history), S_OK);
    bool ok = false;
    ASSERT_EQ(tools.library->ReadDutyHistory(&ok), S_OK);
    CStringArray names;
    names.Add(CString(u"Al"));
    names.Add(CString(u"Bo"));
    // The id, index type and name lists go together by position: Al had type 1 and Bo type 2 on
    // the same day. That lets the test see that just one of the two records is removed.
    ASSERT_EQ(tools.library->UpdateDutyHistory(Day(2025, 3, 2).m_dt, CString(u"20250302"), 0, 1, {1, 2},
                                               {kCustomIndexType, kCustomIndexType}, names, &ok),
              S_OK);
    // Saved first, because the deletion is given the path of the history file.
    ASSERT_EQ(tools.library->SaveDutyHistory(&ok), S_OK);

    int told = 0;
    // The listener captures a local by reference, so it is removed by its cookie right after the
    // deletion.
    const int cookie = AddAssignmentTypesListener([&told] { ++told; });
    DeleteCustomAssignmentType(1, history);
    RemoveAssignmentTypesListener(cookie);
    EXPECT_GE(told, 1);
    // The slot itself stays, with a marker as its description. It keeps number 1 occupied while
    // the other values of the section are removed.
    EXPECT_EQ(app.GetProfileString(u"Brothers Custom1", u"Description", CString()), CString(u"*** DELETED ***"));
    // Reading back the default "gone" shows that the entry no longer exists, which an empty
    // default would not tell from an empty value.
    EXPECT_EQ(app.GetProfileString(u"Brothers Custom1", u"Heading", u"gone"), CString(u"gone"));
    EXPECT_EQ(app.GetProfileString(u"Brothers Custom1", u"Custom10", u"gone"), CString(u"gone"));
    EXPECT_EQ(app.GetProfileInt(u"ScheduleType2\\Brothers Custom1", u"Excluded", -1), -1);
    EXPECT_FALSE(al->HasAssignment(ToolsLib::kAssignNumbered, 1));
    std::vector<ToolsLib::DutyHistoryRecordPtr> records;
    ASSERT_EQ(tools.library->GetDutyHistory(Day(2025, 3, 2).m_dt, 0, 1, kCustomIndexType, true, records), S_OK);
    EXPECT_TRUE(records.empty());
    ASSERT_EQ(tools.library->GetDutyHistory(Day(2025, 3, 2).m_dt, 0, 2, kCustomIndexType, true, records), S_OK);
    EXPECT_EQ(records.size(), 1u);

    // A new type takes a number no history, document or publisher ever named.
    const auto added = AddCustomAssignmentType(CString(u"Stage"), CString(u"Stage"));
    // The new number is the old slot count, 3, and the count grows to 4; the gap at 1 is not
    // filled. Reusing it could tie Stage to whatever still names the old type.
    EXPECT_EQ(added->id, 3);
    EXPECT_EQ(app.GetProfileInt(u"", u"NumCustomAssignments", 0), 4);
    EXPECT_FALSE(al->HasAssignment(ToolsLib::kAssignNumbered, 3));
    const AssignmentTypeList managed = LoadManagedAssignmentTypes();
    // Four slots less the deleted one leaves three custom types, followed by the 13 built-ins.
    ASSERT_EQ(managed.size(), 3u + 13u);
    EXPECT_EQ(managed[0]->id, 0);
    EXPECT_EQ(managed[1]->id, 2);
    EXPECT_EQ(managed[2]->id, 3);
    EXPECT_EQ(managed[3]->id, 4);  // the built-ins number on after every slot
}

// With no library the publishers and history can't be cleared. The deletion must throw before it
// marks the slot, or the type would be half deleted.
TEST(CustomAssignmentTypes, DeleteWithoutToolsLibraryChangesNothing)
{
    ServicesTestEnvironment env;
    AddCustomAssignmentType(CString(u"Doors"), CString(u"<Doors"));
    EXPECT_THROW(DeleteCustomAssignmentType(0, CString()), _com_error);
    EXPECT_EQ(env.App().GetProfileString(u"Brothers Custom0", u"Description", CString()), CString(u"Doors"));
}

// The result says whether the description changed. A new heading alone gives false, although it is
// written.
TEST(CustomAssignmentTypes, ApplyWritesTheHeadingAndOnlyACustomTypesDescription)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    auto custom = AddCustomAssignmentType(CString(u"Doors"), CString(u"Doors"));
    EXPECT_FALSE(ApplyAssignmentTypeDetails(*custom, CString(u"=Doors"), CString(u"Doors")));
    EXPECT_EQ(app.GetProfileString(u"Brothers Custom0", u"Heading", CString()), CString(u"=Doors"));
    EXPECT_TRUE(ApplyAssignmentTypeDetails(*custom, CString(u"=Doors"), CString(u"Entrance")));
    EXPECT_EQ(app.GetProfileString(u"Brothers Custom0", u"Description", CString()), CString(u"Entrance"));

    AssignmentTypeList list = LoadManagedAssignmentTypes();
    // One custom type comes before the built-ins, so built-in 4 stands at position 5.
    AssignmentTypeInfo& host = *list[1 + 4];
    ASSERT_TRUE(host.builtIn);
    EXPECT_FALSE(ApplyAssignmentTypeDetails(host, CString(u">Zoom Host"), CString(u"Changed")));
    EXPECT_EQ(app.GetProfileString(u"Brothers Host", u"Heading", CString()), CString(u">Zoom Host"));
    // The default comes back, so nothing was written: a built-in type takes the new heading and
    // ignores the description.
    EXPECT_EQ(app.GetProfileString(u"Brothers Host", u"Description", u"none"), CString(u"none"));
}

// Opens a rota with one custom type, then adds two types and deletes the first in the settings.
// The update has to append columns without disturbing what the rota already holds.
TEST(RotaAssignmentTypes, AnOpenRotaGetsAColumnForANewTypeAndKeepsADeletedOne)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    AddCustomAssignmentType(CString(u"Doors"), CString(u"<Doors"));

    CDutyRota rota;
    rota.m_arrHeadings.assign(19, CString(u"<H"));
    AssignmentTypeList types;
    BuildAssignmentTypeList(types, 0);
    for (const auto& info : types) {
        DutyRotaAssignmentType type;
        type.nId = info->id;
        type.strDescription = info->description;
        type.strHeading = info->heading;
        type.bBuiltIn = info->builtIn;
        type.nBuiltInIndex = info->builtInIndex;
        rota.m_arrAssignmentTypes.push_back(type);
    }
    rota.m_dtStart = Day(2025, 1, 5);
    rota.m_dtEnd = Day(2025, 1, 12);
    rota.BuildNewSchedule();
    const int columns = rota.GetColumnCount();
    // 19 fixed columns, then one for each of the 14 types: Doors and the 13 built-ins. Doors has
    // column 19, and the first column added later will be 33.
    ASSERT_EQ(columns, 19 + 14);
    rota.m_vecSortedColumns = {1, 19};
    rota.SetItemText(1, 19, CString(u"Al"));

    auto stage = AddCustomAssignmentType(CString(u"Stage"), CString(u"=Stage"));
    auto video = AddCustomAssignmentType(CString(u"Video"), CString(u"Video"));
    // Video, number 2, is excluded from the schedule type, so its column is expected to be added
    // but hidden.
    app.WriteProfileInt(u"Brothers Custom2", u"Excluded", 1);
    ApplyAssignmentTypeDetails(*stage, stage->heading, CString(u"Platform stage"));
    MarkCustomAssignmentDeleted(0);
    // The list is rebuilt after the changes, so it has the two new types and leaves out Doors,
    // which the rota still knows.
    FreeAssignmentTypeList(types);
    BuildAssignmentTypeList(types, 0);
    rota.ClearModified();

    // Two slots more also push the built-ins' numbers up by two, as they count on after the custom
    // ones. The update must still recognise them and report just Stage and Video as new.
    EXPECT_EQ(UpdateRotaAssignmentTypes(rota, types), 2);
    EXPECT_TRUE(rota.IsModified());
    ASSERT_EQ(rota.GetColumnCount(), columns + 2);
    EXPECT_EQ(rota.GetColumnAssignment(columns), columns);
    EXPECT_EQ(rota.GetItemText(0, columns), CString(u"Stage"));
    // The '=' of "=Stage" becomes the column's alignment, 2, and is left out of the heading text.
    EXPECT_EQ(rota.GetColumnAlignment(columns), 2);
    EXPECT_EQ(rota.m_arrAssignmentTypes[14].strDescription, CString(u"Platform stage"));
    EXPECT_TRUE(rota.Cell(1, columns).combo);
    EXPECT_FALSE(rota.IsColumnHidden(columns));
    EXPECT_TRUE(rota.IsColumnHidden(columns + 1));  // excluded from this schedule type
    // The visible new column joins the sort order at the end; the hidden one, 34, does not.
    EXPECT_EQ(rota.m_vecSortedColumns, (std::vector<int>{1, 19, columns}));
    EXPECT_EQ(rota.ColumnOf(columns + 1), columns + 1);
    // The deleted type keeps its column and what was assigned in it.
    EXPECT_EQ(rota.GetItemText(1, 19), CString(u"Al"));
    // The rota keeps its own description of the deleted type, and the marker from the settings
    // doesn't replace it.
    EXPECT_EQ(rota.m_arrAssignmentTypes[0].strDescription, CString(u"Doors"));
    // The notes row is still last and still merged from column 0 after the grid has grown wider.
    EXPECT_TRUE(rota.IsNotesRow(rota.GetRowCount() - 1));
    EXPECT_EQ(rota.GetMergeStart(rota.GetRowCount() - 1), 0);

    // Run again: nothing more to add.
    EXPECT_EQ(UpdateRotaAssignmentTypes(rota, types), 0);
    (void)video;
}

}  // namespace
