#pragma once
// The field mapping of the CSV imports: which CSV column (or duty name) feeds which assignment. The
// mapping grids of the import dialog as plain rows, the rules that make a mapping complete and that
// enable the dialog's buttons, and the three JSON forms in which a mapping is saved, loaded and
// handed to the importers.
#include "midweek/import/core/ImportTypes.h"
#include "platform/afx/String.h"

#include <nlohmann/json.hpp>

#include <vector>

using FieldMappingJson = nlohmann::ordered_json;

// One data row of a mapping grid as the dialog shows it.
struct MappingGridRow
{
    CString field;
    // Duty rota: the column index carried by the "Field" cell.
    int columnIndex = 0;
    bool included = false;
    CString meeting;
    bool meetingIsList = false;
    CString linksTo;
    bool linksToIsList = false;
};

// --- Completeness and enabling --------------------------------------------------------------------

// Included rows need their links: the meeting and the link in the midweek editor's "CSV" source,
// the link elsewhere. At least one row must be included.
bool IsFieldMappingComplete(const std::vector<MappingGridRow>& rows, bool fromMidweekEditor, int mode);
// The grid whose rows decide the menu items and completeness: the duties grid in "CSV — Duties" and
// in the duty rota editor, else the field-mapping grid.
bool UsesDutiesGrid(bool fromMidweekEditor, int mode);

struct ImportEnables
{
    bool ok = true;
    bool checkButtons = true;
    bool selectCsv = false;
    bool loadMappings = false;
    bool saveMappings = false;
};
struct ImportEnableInput
{
    bool fromMidweekEditor = true;
    int mode = kImportMeetingEditor;
    bool dutiesHasRows = false;
    bool fieldMappingHasRows = false;
    bool complete = false;
    bool csvLoaded = false;
};
ImportEnables GetImportEnables(const ImportEnableInput& input);

// --- JSON forms -----------------------------------------------------------------------------------

// Midweek form: {"FieldMapping": [{"Field", "FieldIndex", "IncludeField", and when included
// "Meeting", "MeetingIndex", "LinksTo", "LinksToIndex"}]}; the indexes are the positions of the
// texts in their lists (case ignored, -1 when absent).
FieldMappingJson BuildMidweekFieldMapping(const std::vector<MappingGridRow>& rows,
                                          const std::vector<CString>& meetingTexts,
                                          const std::vector<CString>& midweekLinks,
                                          const std::vector<CString>& weekendLinks);
// Midweek duties form from the Host, Co-host and Zoom Attendant rows: {"VideoInclude", "Video",
// "AudioInclude", "Audio", "ZoomInclude", "Zoom"}, a name only when its flag is set.
FieldMappingJson BuildMidweekDutyMapping(const std::vector<MappingGridRow>& rows);

// A duty name of the duty rota's "CSV — Duties" source: the two cells of the CSV file kept apart, so
// that a ": " inside either survives.
struct DutyTypeOption
{
    CString type;
    CString typeName;
    CString Text() const { return type + CString(u": ") + typeName; }
    bool operator<(const DutyTypeOption& other) const;
    bool operator==(const DutyTypeOption& other) const = default;
};
// Duty form (duty rota editor): {"FieldMapping": [{"Column", "ColumnIndex", "Include", and for an
// included row outside the "Assignments Editor" source whose link is a list: "LinksTo", in
// "CSV — Duties" "LinksToType", in "Meeting Editor" "LinksToIndex"}]}. linkOptions are the texts of
// the link lists; typeOptions the duty names behind them in "CSV — Duties".
FieldMappingJson BuildDutyFieldMapping(const std::vector<MappingGridRow>& rows, int mode,
                                       const std::vector<CString>& linkOptions,
                                       const std::vector<DutyTypeOption>& typeOptions);

// Indented text; files add a byte-order mark.
QByteArray EmitFieldMapping(const FieldMappingJson& mapping);
// Parses a mapping file (a byte-order mark allowed); false for anything that is not a JSON object.
bool ParseFieldMapping(const QByteArray& bytes, FieldMappingJson& mapping);

// Members read leniently: a missing or mistyped flag is false, a missing text empty, a missing
// number the default.
bool JsonFlag(const FieldMappingJson& object, const char* key);
CString JsonText(const FieldMappingJson& object, const char* key);
int JsonInt(const FieldMappingJson& object, const char* key, int defaultValue);

// --- Reading a mapping back -----------------------------------------------------------------------

struct MidweekFieldRecord
{
    bool isObject = true;
    CString field;
    int fieldIndex = -1;
    bool include = false;
    CString meeting;
    int meetingIndex = -1;
    CString linksTo;
    int linksToIndex = -1;
};
// The "FieldMapping" array; false when it is missing or not an array.
bool ReadMidweekFieldMapping(const FieldMappingJson& mapping, std::vector<MidweekFieldRecord>& records);

struct MidweekDutyMapping
{
    bool videoInclude = false;
    CString video;
    bool audioInclude = false;
    CString audio;
    bool zoomInclude = false;
    CString zoom;
};
MidweekDutyMapping ReadMidweekDutyMapping(const FieldMappingJson& mapping);

// What Load Mappings does to one grid row: nothing (no record names it), include it with these
// links, or exclude it.
struct MappingRowUpdate
{
    bool found = false;
    bool include = false;
    CString meeting;
    CString linksTo;
    bool setLinksTo = false;
};
// Midweek field-mapping grid: the first record whose "Field" is the row's field (case-sensitive).
MappingRowUpdate FindMidweekRowUpdate(const FieldMappingJson& mapping, const CString& field);
// Duty rota grid: the first record whose "Column" is the row's field; the link is
// "LinksToType: LinksTo" in "CSV — Duties", "LinksTo" elsewhere, none in "Assignments Editor".
MappingRowUpdate FindDutyRowUpdate(const FieldMappingJson& mapping, const CString& field, int mode);
// Midweek duties grid row 1-3 (Host, Co-host, Zoom Attendant).
MappingRowUpdate FindMidweekDutyRowUpdate(const FieldMappingJson& mapping, int row);

// Position of the text in the list, case ignored; -1 when absent.
int FindTextNoCase(const std::vector<CString>& list, const CString& text);
