/*
 * Turns the rows of a mapping grid into JSON and back, and decides when a mapping is complete and
 * which dialog actions are enabled. The Build functions copy rows into ordered JSON,
 * EmitFieldMapping turns that into bytes, ParseFieldMapping reads bytes back, and the Read and
 * Find functions pick out the records for the importers or for a single grid row. Reading goes
 * through JsonFlag, JsonText and JsonInt, so a damaged member yields a default instead of an
 * exception. Nothing is remembered between calls, but the key names a Build function writes must
 * stay the same as those its reader looks up.
 */
#include "midweek/import/core/FieldMapping.h"

namespace {

std::string Utf8(const CString& text)
{
    return text.ToUtf8().toStdString();
}

// The result points into the given object, so it holds only while that object lives unchanged.
// Null stands both for a missing key and for a value that is no object.
const FieldMappingJson* Member(const FieldMappingJson& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Null unless "FieldMapping" is there and is an array, which lets the readers loop over the result
// without a further type check.
const FieldMappingJson* Records(const FieldMappingJson& mapping)
{
    const FieldMappingJson* records = Member(mapping, "FieldMapping");
    return records && records->is_array() ? records : nullptr;
}

}  // namespace

int FindTextNoCase(const std::vector<CString>& list, const CString& text)
{
    // The first match wins, so of two entries that differ only in case the earlier position is
    // returned.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].CompareNoCase(text) == 0)
            return static_cast<int>(i);
    return -1;
}

bool UsesDutiesGrid(bool fromMidweekEditor, int mode)
{
    return !fromMidweekEditor || mode == kImportCsvDuties;
}

bool IsFieldMappingComplete(const std::vector<MappingGridRow>& rows, bool fromMidweekEditor, int mode)
{
    if (rows.empty())
        return false;
    bool anyIncluded = false;
    // Excluded rows cannot make a mapping incomplete, but they do not count towards it either:
    // three rows that are all excluded give false through anyIncluded.
    for (const MappingGridRow& row : rows) {
        if (!row.included)
            continue;
        anyIncluded = true;
        if (row.linksTo.IsEmpty())
            return false;
        if (fromMidweekEditor && mode == kImportCsv && row.meeting.IsEmpty())
            return false;
    }
    return anyIncluded;
}

ImportEnables GetImportEnables(const ImportEnableInput& in)
{
    ImportEnables e;
    // Set ahead of the editor split because the choice of a CSV file depends on the mode alone.
    e.selectCsv = in.mode == kImportCsvDuties || in.mode == kImportCsvMidweek || in.mode == kImportCsv;
    if (in.fromMidweekEditor) {
        // Each branch has to set the other four flags, since ok and checkButtons start as true and
        // an omitted one would stay enabled.
        switch (in.mode) {
        case kImportCsv:
            e.ok = in.complete;
            e.checkButtons = e.loadMappings = in.fieldMappingHasRows;
            e.saveMappings = in.fieldMappingHasRows && in.complete;
            break;
        case kImportCsvDuties:
            e.ok = in.complete;
            e.checkButtons = in.dutiesHasRows;
            e.loadMappings = true;
            e.saveMappings = in.complete;
            break;
        // The remaining sources need no complete mapping to run, so ok stays on; completeness only
        // decides whether the mapping can be saved.
        default:
            e.ok = e.checkButtons = true;
            e.loadMappings = in.fieldMappingHasRows;
            e.saveMappings = in.fieldMappingHasRows && in.complete;
            break;
        }
        return e;
    }
    e.checkButtons = in.dutiesHasRows;
    switch (in.mode) {
    case kImportAssignmentsEditor:
        e.ok = true;
        e.loadMappings = e.saveMappings = in.dutiesHasRows;
        break;
    case kImportCsvDuties:
    case kImportCsv:
        e.ok = in.complete;
        // The rows alone are not enough here, the CSV must be loaded too. With rows, a complete
        // mapping and no file, ok is on while load and save are both off.
        e.loadMappings = in.dutiesHasRows && in.csvLoaded;
        e.saveMappings = e.loadMappings && in.complete;
        break;
    default:
        e.ok = in.complete;
        e.loadMappings = in.dutiesHasRows;
        e.saveMappings = in.dutiesHasRows && in.complete;
        break;
    }
    return e;
}

FieldMappingJson BuildMidweekFieldMapping(const std::vector<MappingGridRow>& rows,
                                          const std::vector<CString>& meetingTexts,
                                          const std::vector<CString>& midweekLinks,
                                          const std::vector<CString>& weekendLinks)
{
    FieldMappingJson records = FieldMappingJson::array();
    int index = 0;
    for (const MappingGridRow& row : rows) {
        FieldMappingJson record = FieldMappingJson::object();
        record["Field"] = Utf8(row.field);
        // Counts excluded rows as well, so the index is the row's place in the grid: the third row
        // gets 2 even when the first two are excluded.
        record["FieldIndex"] = index++;
        record["IncludeField"] = row.included;
        if (row.included) {
            // Looked up even when the meeting cell is no list, because the choice of the link list
            // below depends on it.
            const int meetingIndex = FindTextNoCase(meetingTexts, row.meeting);
            if (row.meetingIsList) {
                record["Meeting"] = Utf8(row.meeting);
                record["MeetingIndex"] = meetingIndex;
            }
            if (row.linksToIsList) {
                record["LinksTo"] = Utf8(row.linksTo);
                // Position 0 of meetingTexts selects the midweek links; every other result,
                // including -1 for an unknown meeting, selects the weekend links.
                record["LinksToIndex"] = FindTextNoCase(meetingIndex == 0 ? midweekLinks : weekendLinks, row.linksTo);
            }
        }
        records.push_back(std::move(record));
    }
    FieldMappingJson mapping = FieldMappingJson::object();
    mapping["FieldMapping"] = std::move(records);
    return mapping;
}

FieldMappingJson BuildMidweekDutyMapping(const std::vector<MappingGridRow>& rows)
{
    FieldMappingJson mapping = FieldMappingJson::object();
    // The order of these pairs ties them to the grid rows, and FindMidweekDutyRowUpdate repeats
    // it; the two tables have to change together.
    const std::pair<const char*, const char*> keys[] = {
        {"VideoInclude", "Video"}, {"AudioInclude", "Audio"}, {"ZoomInclude", "Zoom"}};
    for (std::size_t n = 0; n < 3; ++n) {
        // A row that does not exist counts as excluded, so all three flags are written. One
        // included row gives VideoInclude true with its name, and AudioInclude and ZoomInclude
        // false.
        const bool include = n < rows.size() && rows[n].included;
        mapping[keys[n].first] = include;
        if (include)
            mapping[keys[n].second] = Utf8(rows[n].linksTo);
    }
    return mapping;
}

bool DutyTypeOption::operator<(const DutyTypeOption& other) const
{
    // Different cells can give the same text: type "A" with name "B: C" and type "A: B" with name
    // "C" both read "A: B: C". The type then breaks the tie, so that only equal options compare as
    // equivalent.
    const int byText = Text().Compare(other.Text());
    if (byText != 0)
        return byText < 0;
    return type.Compare(other.type) < 0;
}

FieldMappingJson BuildDutyFieldMapping(const std::vector<MappingGridRow>& rows, int mode,
                                       const std::vector<CString>& linkOptions,
                                       const std::vector<DutyTypeOption>& typeOptions)
{
    FieldMappingJson records = FieldMappingJson::array();
    for (const MappingGridRow& row : rows) {
        FieldMappingJson record = FieldMappingJson::object();
        record["Column"] = Utf8(row.field);
        // Taken from the row rather than counted, unlike the midweek form's FieldIndex.
        record["ColumnIndex"] = row.columnIndex;
        record["Include"] = row.included;
        if (row.included && mode != kImportAssignmentsEditor && row.linksToIsList) {
            if (mode == kImportCsvDuties) {
                // The chosen option's own two cells, not its text cut at a ": ".
                DutyTypeOption chosen;
                // The position found among the texts is used to index typeOptions, so both lists
                // must be in the same order. Without a match, or past the end, chosen stays empty
                // and both keys are written as empty strings.
                const int position = FindTextNoCase(linkOptions, row.linksTo);
                if (position >= 0 && static_cast<std::size_t>(position) < typeOptions.size())
                    chosen = typeOptions[static_cast<std::size_t>(position)];
                record["LinksTo"] = Utf8(chosen.typeName);
                record["LinksToType"] = Utf8(chosen.type);
            } else {
                record["LinksTo"] = Utf8(row.linksTo);
                if (mode == kImportMeetingEditor)
                    record["LinksToIndex"] = FindTextNoCase(linkOptions, row.linksTo);
            }
        }
        records.push_back(std::move(record));
    }
    FieldMappingJson mapping = FieldMappingJson::object();
    mapping["FieldMapping"] = std::move(records);
    return mapping;
}

QByteArray EmitFieldMapping(const FieldMappingJson& mapping)
{
    // Indents by two, leaves non-ASCII characters unescaped, and replaces invalid UTF-8 where the
    // default handler would throw.
    const std::string text = mapping.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

bool ParseFieldMapping(const QByteArray& input, FieldMappingJson& mapping)
{
    // A copy, because removing the byte-order mark changes the bytes and the JSON parser should
    // start at the text itself.
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test rejects. The caller's mapping is assigned only after that test, so a failed load leaves
    // it as it was.
    FieldMappingJson parsed = FieldMappingJson::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return false;
    mapping = std::move(parsed);
    return true;
}

bool JsonFlag(const FieldMappingJson& object, const char* key)
{
    const FieldMappingJson* value = Member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

CString JsonText(const FieldMappingJson& object, const char* key)
{
    const FieldMappingJson* value = Member(object, key);
    if (!value || !value->is_string())
        return CString();
    return CString::FromUtf8(QByteArray::fromStdString(value->get<std::string>()));
}

int JsonInt(const FieldMappingJson& object, const char* key, int defaultValue)
{
    const FieldMappingJson* value = Member(object, key);
    // Only whole JSON numbers pass: 3.0 is a floating-point value and "3" a string, and both give
    // the default.
    if (!value || !value->is_number_integer())
        return defaultValue;
    // Read as 64 bits so that the range can be tested before narrowing: 3000000000 fits here,
    // exceeds INT_MAX and becomes the default instead of a wrapped number.
    const auto number = value->get<std::int64_t>();
    // Values no int can hold are not positions of anything.
    if (number < INT_MIN || number > INT_MAX)
        return defaultValue;
    return static_cast<int>(number);
}

bool ReadMidweekFieldMapping(const FieldMappingJson& mapping, std::vector<MidweekFieldRecord>& records)
{
    // Emptied before the check, so the caller's old records are gone even when the result is
    // false.
    records.clear();
    const FieldMappingJson* array = Records(mapping);
    if (!array)
        return false;
    for (const FieldMappingJson& item : *array) {
        MidweekFieldRecord record;
        // An item that is no object still adds a record with isObject false, which keeps the
        // positions in records equal to those in the array.
        record.isObject = item.is_object();
        if (record.isObject) {
            record.field = JsonText(item, "Field");
            record.fieldIndex = JsonInt(item, "FieldIndex", -1);
            record.include = JsonFlag(item, "IncludeField");
            record.meeting = JsonText(item, "Meeting");
            record.meetingIndex = JsonInt(item, "MeetingIndex", -1);
            record.linksTo = JsonText(item, "LinksTo");
            record.linksToIndex = JsonInt(item, "LinksToIndex", -1);
        }
        records.push_back(std::move(record));
    }
    return true;
}

// The names are read whatever their flags say, so a caller has to test the flag before using a
// name.
MidweekDutyMapping ReadMidweekDutyMapping(const FieldMappingJson& mapping)
{
    MidweekDutyMapping duties;
    duties.videoInclude = JsonFlag(mapping, "VideoInclude");
    duties.video = JsonText(mapping, "Video");
    duties.audioInclude = JsonFlag(mapping, "AudioInclude");
    duties.audio = JsonText(mapping, "Audio");
    duties.zoomInclude = JsonFlag(mapping, "ZoomInclude");
    duties.zoom = JsonText(mapping, "Zoom");
    return duties;
}

MappingRowUpdate FindMidweekRowUpdate(const FieldMappingJson& mapping, const CString& field)
{
    MappingRowUpdate update;
    const FieldMappingJson* array = Records(mapping);
    if (!array)
        return update;
    for (const FieldMappingJson& item : *array) {
        if (!item.is_object() || JsonText(item, "Field").Compare(field) != 0)
            continue;
        // An excluded record still counts as found, with empty links and setLinksTo false; that is
        // how a caller tells "exclude the row" from "leave it alone".
        update.found = true;
        update.include = JsonFlag(item, "IncludeField");
        if (update.include) {
            update.meeting = JsonText(item, "Meeting");
            update.linksTo = JsonText(item, "LinksTo");
            update.setLinksTo = true;
        }
        break;
    }
    return update;
}

MappingRowUpdate FindDutyRowUpdate(const FieldMappingJson& mapping, const CString& field, int mode)
{
    MappingRowUpdate update;
    const FieldMappingJson* array = Records(mapping);
    if (!array)
        return update;
    for (const FieldMappingJson& item : *array) {
        if (!item.is_object() || JsonText(item, "Column").Compare(field) != 0)
            continue;
        update.found = true;
        update.include = JsonFlag(item, "Include");
        if (update.include && mode != kImportAssignmentsEditor) {
            // Joined by DutyTypeOption::Text, the same form the options are compared by: "Sound"
            // and "Desk" become "Sound: Desk".
            update.linksTo = mode == kImportCsvDuties
                                 ? DutyTypeOption{JsonText(item, "LinksToType"), JsonText(item, "LinksTo")}.Text()
                                 : JsonText(item, "LinksTo");
            update.setLinksTo = true;
        }
        break;
    }
    return update;
}

MappingRowUpdate FindMidweekDutyRowUpdate(const FieldMappingJson& mapping, int row)
{
    static const std::pair<const char*, const char*> keys[] = {
        {"VideoInclude", "Video"}, {"AudioInclude", "Audio"}, {"ZoomInclude", "Zoom"}};
    MappingRowUpdate update;
    // Rows count from 1 here while the table starts at 0, so row 1 reads the first pair; any other
    // row comes back as not found.
    if (row < 1 || row > 3)
        return update;
    // Set without looking into the mapping: a missing flag reads as false, so the row is excluded
    // and not left untouched.
    update.found = true;
    update.include = JsonFlag(mapping, keys[row - 1].first);
    if (update.include) {
        update.linksTo = JsonText(mapping, keys[row - 1].second);
        update.setLinksTo = true;
    }
    return update;
}
