/*
 * Checks how the rows of a mapping grid become JSON, how that JSON is read back, and which import
 * buttons follow from the state of the mapping. Rows made by one helper go through a Build
 * function into a FieldMappingJson; EmitFieldMapping turns that into text compared byte for byte,
 * and the Find and Read functions take it back to row updates or records. The later tests pin
 * positions in the link lists, because a mapping stores such a position beside the name. One of
 * them installs a shared string table and has to take it out again before it ends.
 */
#include "midweek/import/core/FieldMapping.h"
#include "midweek/import/core/ImportTexts.h"
#include "platform/afx/StringTable.h"

#include <gtest/gtest.h>

namespace field_mapping_test {

// Leaves columnIndex alone, so a test whose output contains it sets it on the returned row. One
// flag serves both list columns, so a row made here cannot have a list in just one of them.
MappingGridRow Row(const char16_t* field, bool included, const char16_t* meeting = u"", const char16_t* links = u"",
                   bool lists = true)
{
    MappingGridRow row;
    row.field = CString(field);
    row.included = included;
    row.meeting = CString(meeting);
    row.linksTo = CString(links);
    row.meetingIsList = row.linksToIsList = lists;
    return row;
}

const AudioVisualLabels kLabels{CString(u"Host"), CString(u"Co-host"), CString(u"Zoom Attendant")};

TEST(FieldMappingJson, MidweekFormIsWrittenMemberByMemberAndReadBackByName)
{
    // The lower-case "weekend" and "speaker" still resolve to positions 1 and 10, so the lookup
    // ignores case, while the file keeps the text as the row had it. An empty meeting gives -1 but
    // does not stop the link from being looked up: "Chairman" still gets 7.
    const std::vector<MappingGridRow> rows{
        Row(u"Week of", true, u"Midweek", u"Date"),
        Row(u"Notes", false),
        Row(u"Speaker", true, u"weekend", u"speaker"),
        Row(u"Chair", true, u"", u"Chairman"),
    };
    const FieldMappingJson mapping = BuildMidweekFieldMapping(rows, GetMeetingTexts(), GetMidweekFieldLinkTexts(kLabels),
                                                              GetWeekendFieldLinkTexts(kLabels));
    // FieldIndex is the row's position in the grid with excluded rows counted: Speaker is 2
    // although Notes before it is left out. An excluded row ends after IncludeField. Since bytes
    // are compared, member order and the two-space indent are part of the format too.
    const QByteArray expected = R"({
  "FieldMapping": [
    {
      "Field": "Week of",
      "FieldIndex": 0,
      "IncludeField": true,
      "Meeting": "Midweek",
      "MeetingIndex": 0,
      "LinksTo": "Date",
      "LinksToIndex": 0
    },
    {
      "Field": "Notes",
      "FieldIndex": 1,
      "IncludeField": false
    },
    {
      "Field": "Speaker",
      "FieldIndex": 2,
      "IncludeField": true,
      "Meeting": "weekend",
      "MeetingIndex": 1,
      "LinksTo": "speaker",
      "LinksToIndex": 10
    },
    {
      "Field": "Chair",
      "FieldIndex": 3,
      "IncludeField": true,
      "Meeting": "",
      "MeetingIndex": -1,
      "LinksTo": "Chairman",
      "LinksToIndex": 7
    }
  ]
})";
    EXPECT_EQ(EmitFieldMapping(mapping), expected);

    // A file with a byte-order mark parses to the same object; rows are found by name only.
    FieldMappingJson loaded;
    ASSERT_TRUE(ParseFieldMapping(QByteArray("\xEF\xBB\xBF") + expected, loaded));
    EXPECT_EQ(loaded, mapping);
    const MappingRowUpdate speaker = FindMidweekRowUpdate(loaded, CString(u"Speaker"));
    EXPECT_TRUE(speaker.found && speaker.include);
    EXPECT_EQ(speaker.meeting, CString(u"weekend"));
    EXPECT_EQ(speaker.linksTo, CString(u"speaker"));
    // found and include answer different questions: Notes is in the file but excluded, which a
    // caller must be able to tell from a name the file does not hold.
    const MappingRowUpdate notes = FindMidweekRowUpdate(loaded, CString(u"Notes"));
    EXPECT_TRUE(notes.found);
    EXPECT_FALSE(notes.include);
    EXPECT_FALSE(FindMidweekRowUpdate(loaded, CString(u"speaker")).found);  // names are case-sensitive

    std::vector<MidweekFieldRecord> records;
    // Records keep the file's order. Notes was written without a LinksToIndex, and its record
    // reads -1, the same value a text outside the list gets.
    ASSERT_TRUE(ReadMidweekFieldMapping(loaded, records));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].linksToIndex, 10);
    EXPECT_EQ(records[1].linksToIndex, -1);
}

TEST(FieldMappingJson, DutiesFormsKeepNamesOnlyForIncludedRows)
{
    // These rows are written by position, not by name: the first becomes Video, the second Audio,
    // the third Zoom. The excluded second row leaves only its flag behind, while the included
    // third row writes its name even though it is empty.
    const std::vector<MappingGridRow> duties{Row(u"Host", true, u"", u"Zoom: Host"), Row(u"Co-host", false),
                                             Row(u"Zoom", true, u"", u"")};
    EXPECT_EQ(EmitFieldMapping(BuildMidweekDutyMapping(duties)), QByteArray(R"({
  "VideoInclude": true,
  "Video": "Zoom: Host",
  "AudioInclude": false,
  "ZoomInclude": true,
  "Zoom": ""
})"));
    const MidweekDutyMapping read = ReadMidweekDutyMapping(BuildMidweekDutyMapping(duties));
    EXPECT_TRUE(read.videoInclude);
    EXPECT_EQ(read.video, CString(u"Zoom: Host"));
    EXPECT_FALSE(read.audioInclude);
    // Duty rows are asked for by a number that starts at 1, so 3 is the Zoom row, which is
    // included here.
    EXPECT_TRUE(FindMidweekDutyRowUpdate(BuildMidweekDutyMapping(duties), 3).include);
    EXPECT_FALSE(FindMidweekDutyRowUpdate(FieldMappingJson::object(), 1).include);  // missing flag: excluded
}

TEST(FieldMappingJson, DutyRotaFormKeepsTypeAndNameApartWhateverTheyHold)
{
    // The Type cell itself holds ": "; the option's own cells go to the file, not the text cut at
    // its first ": ".
    const std::vector<DutyTypeOption> options{{CString(u"Sound: Desk"), CString(u"Main")},
                                              {CString(u"Stage"), CString(u"Mike")}};
    // Filled in the order of options, so that a position in texts names the same choice in
    // options. Sorting or filtering one without the other would write the wrong type and name.
    std::vector<CString> texts;
    for (const DutyTypeOption& option : options)
        texts.push_back(option.Text());
    // Cut at its first ": ", this link would give the type "Sound" and the name "Desk: Main". The
    // column indexes 1 and 7 differ from the row positions 0 and 1, which proves that ColumnIndex
    // comes from the row itself.
    MappingGridRow sound = Row(u"Sound 1", true, u"", u"Sound: Desk: Main");
    sound.columnIndex = 1;
    MappingGridRow mike = Row(u"Mike 1", false);
    mike.columnIndex = 7;
    const FieldMappingJson mapping = BuildDutyFieldMapping({sound, mike}, kImportCsvDuties, texts, options);
    EXPECT_EQ(EmitFieldMapping(mapping), QByteArray(R"({
  "FieldMapping": [
    {
      "Column": "Sound 1",
      "ColumnIndex": 1,
      "Include": true,
      "LinksTo": "Main",
      "LinksToType": "Sound: Desk"
    },
    {
      "Column": "Mike 1",
      "ColumnIndex": 7,
      "Include": false
    }
  ]
})"));
    // Reading back joins the two members again, "Sound: Desk" and "Main", into the text the grid's
    // list shows.
    const MappingRowUpdate back = FindDutyRowUpdate(mapping, CString(u"Sound 1"), kImportCsvDuties);
    EXPECT_EQ(back.linksTo, CString(u"Sound: Desk: Main"));

    // "Meeting Editor" records the position; "Assignments Editor" no link at all.
    MappingGridRow host = Row(u"Sound 1", true, u"", u"Weekend: Host");
    // The rota list holds eight midweek items, 0 to 7, so "Weekend: Host" is the first weekend
    // item, 8.
    const FieldMappingJson history =
        BuildDutyFieldMapping({host}, kImportMeetingEditor, GetDutyRotaMeetingLinkTexts(), {});
    EXPECT_EQ(history["FieldMapping"][0]["LinksToIndex"], 8);
    const FieldMappingJson noLinks = BuildDutyFieldMapping({host}, kImportAssignmentsEditor, {}, {});
    EXPECT_FALSE(noLinks["FieldMapping"][0].contains("LinksTo"));
}

TEST(FieldMappingJson, BrokenOrOddFilesAreRefusedOrReadLeniently)
{
    // The marker member shows that a failed parse leaves the caller's object untouched. "[1,2]"
    // and "\"text\"" are valid JSON but not objects, and are refused like the broken texts.
    FieldMappingJson mapping = FieldMappingJson::object();
    mapping["kept"] = true;
    for (const char* text : {"", "[1,2]", "{\"FieldMapping\": [", "not json", "\"text\""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseFieldMapping(QByteArray(text), mapping));
        EXPECT_TRUE(mapping.contains("kept"));
    }
    // Wrong member types read as missing; a record that is not an object is kept as such.
    ASSERT_TRUE(ParseFieldMapping(
        R"({"FieldMapping":[{"Field":7,"IncludeField":"yes","LinksToIndex":99999999999},3]})", mapping));
    std::vector<MidweekFieldRecord> records;
    ASSERT_TRUE(ReadMidweekFieldMapping(mapping, records));
    // The bare 3 still counts as a record, so positions after it would not shift. In the first
    // record 99999999999 does not fit a 32-bit int and reads as -1 instead of a truncated number,
    // and "yes" is not taken for true.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].field.IsEmpty());
    EXPECT_FALSE(records[0].include);
    EXPECT_EQ(records[0].linksToIndex, -1);
    EXPECT_FALSE(records[1].isObject);
    // An object where the array belongs passes the parser, which asks only for an object at the
    // top; the reader is the one to refuse it.
    ASSERT_TRUE(ParseFieldMapping(R"({"FieldMapping":{}})", mapping));
    EXPECT_FALSE(ReadMidweekFieldMapping(mapping, records));
}

TEST(FieldMappingRules, CompletenessNeedsEveryIncludedRowLinked)
{
    const struct
    {
        const char* name;
        std::vector<MappingGridRow> rows;
        // The form and the mode together decide which cells an included row needs. A midweek CSV
        // row needs a meeting and a link, so "Date" without a meeting is incomplete; midweek
        // duties and the duty rota case look at the link alone. A grid with nothing included is
        // never complete.
        bool midweek;
        int mode;
        bool complete;
    } cases[] = {
        {"no rows", {}, true, kImportCsv, false},
        {"header only: nothing included", {Row(u"A", false), Row(u"B", false)}, true, kImportCsv, false},
        {"included without a meeting", {Row(u"A", true, u"", u"Date")}, true, kImportCsv, false},
        {"included, both chosen", {Row(u"A", true, u"Midweek", u"Date"), Row(u"B", false)}, true, kImportCsv, true},
        {"a second row without a link", {Row(u"A", true, u"Midweek", u"Date"), Row(u"B", true, u"Weekend")}, true,
         kImportCsv, false},
        {"duties need only the link", {Row(u"Host", true, u"", u"Sound")}, true, kImportCsvDuties, true},
        {"duty rota needs the link", {Row(u"Sound 1", true)}, false, kImportMeetingEditor, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsFieldMappingComplete(c.rows, c.midweek, c.mode), c.complete);
    }
}

TEST(FieldMappingRules, ButtonsFollowSourceRowsAndCompleteness)
{
    struct Case
    {
        const char* name;
        // Both structs are filled by position, and nearly all the values are bools, so moving or
        // inserting a member in either would still compile and silently shift the table.
        ImportEnableInput in;
        ImportEnables out;
    };
    const Case cases[] = {
        {"midweek CSV, no file yet", {true, kImportCsv, false, false, false, false}, {false, false, true, false, false}},
        {"midweek CSV, complete", {true, kImportCsv, false, true, true, false}, {true, true, true, true, true}},
        {"midweek duties, incomplete", {true, kImportCsvDuties, true, false, false, false},
         {false, true, true, true, false}},
        {"midweek history", {true, kImportMeetingEditor, false, false, false, false}, {true, true, false, false, false}},
        {"duty rota, duty history without links", {false, kImportAssignmentsEditor, true, false, false, false},
         {true, true, false, true, true}},
        {"duty rota, CSV not read yet", {false, kImportCsv, true, false, false, false},
         {false, true, true, false, false}},
        {"duty rota, CSV read, complete", {false, kImportCsvDuties, true, false, true, true},
         {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportEnables e = GetImportEnables(c.in);
        EXPECT_EQ(e.ok, c.out.ok);
        EXPECT_EQ(e.checkButtons, c.out.checkButtons);
        EXPECT_EQ(e.selectCsv, c.out.selectCsv);
        EXPECT_EQ(e.loadMappings, c.out.loadMappings);
        EXPECT_EQ(e.saveMappings, c.out.saveMappings);
    }
}

TEST(ImportTexts, ListsKeepTheirPositions)
{
    // Sizes are pinned along with single entries because saved mappings carry LinksToIndex: an
    // entry inserted before position 11 would make older numbers point at a neighbouring field.
    // Index 19 is the last of the 20.
    EXPECT_EQ(GetMidweekFieldLinkTexts(kLabels).size(), 16u);
    EXPECT_EQ(GetWeekendFieldLinkTexts(kLabels).size(), 20u);
    EXPECT_EQ(GetWeekendFieldLinkTexts(kLabels)[11], CString(u"Talk Number"));
    EXPECT_EQ(GetWeekendFieldLinkTexts(kLabels)[19], CString(u"Exchange Notes"));
    EXPECT_EQ(GetMidweekRoleTexts(kLabels).size(), 14u);
    EXPECT_EQ(GetWeekendRoleTexts(kLabels)[12], CString(u"Bible Verses Reader"));  // its colon removed
    EXPECT_EQ(GetMidweekLinkRowTexts(kLabels).size(), 8u);
    EXPECT_EQ(GetWeekendLinkRowTexts(kLabels).size(), 12u);
    const std::vector<CString> rota = GetDutyRotaMeetingLinkTexts();
    ASSERT_EQ(rota.size(), 17u);
    EXPECT_EQ(rota[0], CString(u"Midweek: Host"));
    EXPECT_EQ(rota[13], CString(u"Weekend: Theme"));
}

// A pack that leaves a role empty must not move the roles after it: the duty rota's import reads
// the position as the history item, so a link chosen after the gap would fill the wrong duty.
TEST(ImportTexts, DutyRotaLinksKeepTheirItemNumbersWhenAPackLeavesARoleEmpty)
{
    CStringTable pack;
    // This text replaces the "Midweek" prefix. The pack has nothing for the weekend prefix, so the
    // weekend items keep the built-in word and the list becomes a mix of both languages.
    pack.SetAt(6624, QStringLiteral("Wochentag"));
    pack.SetAt(4093, QString());             // Co-host
    pack.SetAt(5054, QStringLiteral(":"));   // Opening prayer, nothing left without its colon
    pack.SetAt(4134, QStringLiteral("Zoom-Ordner:"));
    AfxSetResourceStrings(&pack);
    // Locals are destroyed in reverse order, so the pointer is cleared while pack still exists,
    // also when an ASSERT leaves the test early. Declared before pack, it would leave a dangling
    // table for a moment; left out, later tests would read this pack.
    const struct PackReset {
        ~PackReset() { AfxSetResourceStrings(nullptr); }
    } reset;
    // Has to come after the pack is installed, since the texts are composed during this call.
    const std::vector<CString> rota = GetDutyRotaMeetingLinkTexts();
    ASSERT_EQ(rota.size(), 17u);
    EXPECT_EQ(rota[1], CString(u"Wochentag: Co-host"));
    EXPECT_EQ(rota[2], CString(u"Wochentag: Zoom-Ordner"));
    EXPECT_EQ(rota[4], CString(u"Wochentag: Opening prayer"));
    EXPECT_EQ(rota[9], CString(u"Weekend: Co-host"));

    // Dropping the empty roles would move what follows: "Concluding prayer" would slide from 5 to
    // 3, with items 1 and 4 gone, and "Weekend: Zoom-Ordner" from 10 to 7, with item 9 gone as
    // well.
    const struct {
        const char16_t* chosen;
        int item;
    } cases[] = {
        {u"Wochentag: Zoom-Ordner", 2}, {u"Wochentag: Concluding prayer", 5}, {u"Weekend: Zoom-Ordner", 10},
        {u"Weekend: Reader", 16},       {u"Wochentag: Co-host", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.chosen).toStdString());
        const FieldMappingJson mapping =
            BuildDutyFieldMapping({Row(u"Sound 1", true, u"", c.chosen)}, kImportMeetingEditor, rota, {});
        EXPECT_EQ(mapping["FieldMapping"][0]["LinksToIndex"], c.item);
    }
}

}  // namespace field_mapping_test
