/*
 * Brings three kinds of CSV data into the ticked weeks of a schedule: files with a user-defined
 * field mapping, a fixed five-column assignment list, and a list of duties. Each import reads a
 * table that LoadImportCsv has filled, turns row dates into a Monday or a day key, and finds the
 * ticked week that belongs to it. The assignment list works in two steps, first gathering lines by
 * week and then writing them, while the other two write as they go through rows or weeks. All of
 * them hand a week to the report before writing to it and log problems there, so one bad line does
 * not end the run.
 */
#include "midweek/import/core/CsvImports.h"

#include "midweek/editor/core/FieldAccessors.h"
#include "platform/kit/CsvReader.h"
#include "services/WeekHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

// The user's locale decides the order of day and month, so 03/04/2024 may be 3 April or 4 March.
// On failure the caller's date is left as it was.
bool ParseCsvDate(const CString& text, COleDateTime& date)
{
    COleDateTime parsed;
    if (!parsed.ParseDateTime(text, VAR_DATEVALUEONLY, LOCALE_USER_DEFAULT) || !IsValidDate(parsed))
        return false;
    date = parsed;
    return true;
}

// Returns the rows with a readable date, oldest first. The callback gets the file's line number
// for each of the others, while the result keeps the table's row index, which is what Cell
// expects. All callbacks have run before the caller sees the first row.
std::vector<DatedCsvRow> CsvRowsByDate(const CCsvTable& table, int dateColumn,
                                       const std::function<void(int line)>& unreadable)
{
    std::vector<DatedCsvRow> rows;
    rows.reserve(static_cast<std::size_t>(table.RowCount()));
    for (int r = 0; r < table.RowCount(); ++r) {
        DatedCsvRow dated{r, COleDateTime()};
        if (ParseCsvDate(CString(table.Cell(r, dateColumn)), dated.date))
            rows.push_back(dated);
        else
            unreadable(table.Row(r).line);
    }
    // The sort must be stable: rows of the same date stay in file order, so when two of them set
    // the same field the later line wins.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DatedCsvRow& a, const DatedCsvRow& b) { return a.date.m_dt < b.date.m_dt; });
    return rows;
}

namespace {

using DatedRow = DatedCsvRow;

std::vector<DatedRow> RowsByDate(const CCsvTable& table, int dateColumn, const std::function<void(int line)>& unreadable)
{
    return CsvRowsByDate(table, dateColumn, unreadable);
}

// Dates are doubles counted in days, and arithmetic on them can leave tiny rounding differences.
// Anything under half a second (0.5 of the 86400 seconds in a day) counts as equal.
bool SameInstant(const COleDateTime& a, const COleDateTime& b)
{
    return std::fabs(a.m_dt - b.m_dt) < 0.5 / 86400.0;
}

CString FormatLine(const char16_t* format, int line)
{
    CString text;
    text.Format(format, line);
    return text;
}

// Selects the lookup a weekend text must pass before it is written; None writes it unchecked.
enum class WeekendCheck { Publisher, Congregation, Speaker, None };

struct WeekendTextField
{
    WeekTextSetter setter;
    WeekendCheck check;
};

// Built once, on the first call, by pairing each weekend text setter with its check. Indexes 9, 10
// and 19 are the exceptions, so a setter added under a new index is checked as a publisher unless
// it gets a branch here.
const std::map<int, WeekendTextField>& WeekendTextFields()
{
    static const std::map<int, WeekendTextField> fields = [] {
        std::map<int, WeekendTextField> table;
        for (const auto& [index, setter] : GetWeekendTextSetters()) {
            WeekendCheck check = WeekendCheck::Publisher;
            if (index == 9)
                check = WeekendCheck::Congregation;
            else if (index == 10)
                check = WeekendCheck::Speaker;
            else if (index == 19)
                check = WeekendCheck::None;
            table[index] = WeekendTextField{setter, check};
        }
        return table;
    }();
    return fields;
}

// Among the weekend number links this one is handled as a talk number; the others are handled as
// songs.
constexpr int kTalkNumberLink = 11;

}  // namespace

// Reads an optional sign and the digits after leading spaces, and ignores whatever follows: "12a"
// gives 12 and " -5" gives -5. Text without a digit in that place, such as "+" or "a12", returns
// false and leaves value alone.
bool ParseLeadingInt(const CString& text, int& value)
{
    const QString s = text.ToQString();
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    qint64 number = 0;
    qsizetype digits = 0;
    while (i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) {
        // Numbers beyond an int are no song or talk: keep reading the digits, clamped.
        number = std::min<qint64>(number * 10 + (s[i].unicode() - '0'), qint64(INT_MAX) + 1);
        ++i;
        ++digits;
    }
    if (digits == 0)
        return false;
    // The cap while reading is one above INT_MAX so that -2147483648 still comes out exactly. A
    // positive 99999999999 is held at 2147483648 and then clamped to 2147483647.
    number = negative ? -number : number;
    value = static_cast<int>(std::clamp<qint64>(number, INT_MIN, INT_MAX));
    return true;
}

// On false the reason is already in the report and the run is marked as stopped; the caller must
// not go on to import the table.
bool LoadImportCsv(const CString& path, CCsvTable& table, ImportReport& report)
{
    if (table.LoadFile(path.ToQString()))
        return true;
    report.AddError(CString(table.LastError()));
    report.m_bStopped = true;
    return false;
}

// Works row by row in date order and writes each included field whose value passes its check. A
// missing date link or mapping array stops the import before any week is touched; a bad value only
// costs its own field.
void ImportMappedCsv(const CCsvTable& table, const FieldMappingJson& mapping, const ImportWeekList& weeks,
                     const ImportServices& services, ImportReport& report)
{
    std::vector<MidweekFieldRecord> records;
    const bool hasArray = ReadMidweekFieldMapping(mapping, records);
    // Link index 0 is the date. The include flag is not looked at here, so the date column is
    // found even when its row is not included.
    const auto dateRecord = std::find_if(records.begin(), records.end(),
                                         [](const MidweekFieldRecord& r) { return r.isObject && r.linksToIndex == 0; });
    if (dateRecord == records.end()) {
        report.AddError(CString(u"Unable to determine which Field is linked to the Date property"));
        report.m_bStopped = true;
        return;
    }
    if (!hasArray) {
        report.AddError(CString(u"Unable to find the FieldMapping array in the JSON data"));
        report.m_bStopped = true;
        return;
    }
    const CString dateField = dateRecord->field;
    const std::vector<DatedRow> rows = RowsByDate(table, dateRecord->fieldIndex, [&](int line) {
        CString text;
        text.Format(u"#%d Unable to parse the [%s] date field.", line, dateField.GetString());
        report.AddError(text);
    });

    const auto& midweekSetters = GetMidweekNameSetters();
    const auto& weekendNumbers = GetWeekendNumberSetters();
    // Rows come in ascending order, so the search can resume at the last matched week instead of
    // the beginning. This relies on the weeks being in date order too; an earlier week placed
    // after a later one would be missed.
    int searchStart = 0;
    for (const DatedRow& dated : rows) {
        const COleDateTime monday = GetMondayOfWeek(dated.date);
        int matched = -1;
        // The row's date is moved to its Monday, but WeekDate is compared as it stands, so it has
        // to hold the Monday. A row for Wednesday 8 May 2024 looks for a week dated 6 May.
        for (int i = searchStart; i < weeks.Count(); ++i) {
            const CChristianLifeMinistryEntry* week = weeks.TickedWeek(i);
            if (week && SameInstant(week->WeekDate, monday)) {
                matched = i;
                break;
            }
        }
        // Rows outside the ticked weeks are normal in a longer file and are passed over without a
        // log entry.
        if (matched < 0)
            continue;
        CChristianLifeMinistryEntry& week = *weeks.weeks[static_cast<std::size_t>(matched)];
        // The report must receive the week here, while it still has its old content and before any
        // setter runs.
        report.BeforeChange(matched, week);
        const int line = table.Row(dated.row).line;

        // Speaker and talk checks need values from other columns of the same row. These are filled
        // as the records are walked, so the congregation must come before the speaker in the
        // mapping, and both before the talk number; otherwise the check gets an empty text. They
        // are kept even if their own check fails.
        CString rowCongregation;
        CString rowSpeaker;
        for (const MidweekFieldRecord& record : records) {
            if (!record.isObject || !record.include || record.linksToIndex == 0)
                continue;
            const CString value(table.Cell(dated.row, record.fieldIndex));
            CString error(u"Unable to locate in database");
            bool failed = false;
            const int link = record.linksToIndex;
            if (record.meetingIndex == 0) {
                const auto setter = midweekSetters.find(link);
                if (setter == midweekSetters.end() || !services.publisherExists(value))
                    failed = true;
                else
                    setter->second(week, value);
            } else {
                if (link == 9)
                    rowCongregation = value;
                else if (link == 10)
                    rowSpeaker = value;
                // Text links are tried before number links. A link found in neither map, or an
                // empty value for a number, fails with the default error text.
                const auto text = WeekendTextFields().find(link);
                const auto number = weekendNumbers.find(link);
                if (text != WeekendTextFields().end()) {
                    bool known = true;
                    switch (text->second.check) {
                    case WeekendCheck::Publisher: known = services.publisherExists(value); break;
                    case WeekendCheck::Congregation: known = services.congregationExists(value); break;
                    case WeekendCheck::Speaker: known = services.speakerExists(rowCongregation, value); break;
                    case WeekendCheck::None: break;
                    }
                    if (known)
                        text->second.setter(week, value);
                    else
                        failed = true;
                } else if (number == weekendNumbers.end() || value.IsEmpty()) {
                    failed = true;
                } else if (link != kTalkNumberLink) {
                    // With a songCount of 150, the values 1 and 150 are accepted while 0 and 151
                    // are refused.
                    int song = 0;
                    // Song numbers run from 1 to the songs the editor offers.
                    if (!ParseLeadingInt(value, song) || song < 1 || song > services.songCount) {
                        error = CString(u"Invalid song number");
                        failed = true;
                    } else {
                        number->second(week, song);
                    }
                } else {
                    int talk = 0;
                    CString title;
                    // The title lookup is optional: without it any number from 1 up counts as
                    // listed, and the week's theme is left as it is. The talkAssigned service has
                    // no such test and must be set.
                    const bool listed = ParseLeadingInt(value, talk) && talk >= 1 &&
                                        (!services.talkTitle || services.talkTitle(talk, title));
                    if (!listed) {
                        error = CString(u"Invalid talk number");
                        failed = true;
                    } else if (!services.talkAssigned(rowCongregation, rowSpeaker, talk)) {
                        error = CString(u"Talk number not assigned to speaker in database");
                        failed = true;
                    } else {
                        // Number and theme are written together so that the week does not show a
                        // new talk under the old title.
                        number->second(week, talk);
                        if (services.talkTitle)
                            week.PublicTalkInfo.PublicTalkTheme = title;
                    }
                }
            }
            // The field keeps its previous value and gets its own log line. Fields of the row
            // already written stay, and the remaining ones are still tried.
            if (failed) {
                CString text;
                text.Format(u"#%d LinksTo: [%s] Value: [%s] %s.", line, record.linksTo.GetString(), value.GetString(),
                            error.GetString());
                report.AddError(text);
            }
        }
        // Not matched + 1, because the next row may fall in the same week, for instance its
        // weekend meeting.
        searchStart = matched;
    }
}

// --- Assignment list --------------------------------------------------------------------------------

namespace {

// Tells the kinds that are held separately for each class from those a week has once. The
// comparison is exact, including upper and lower case.
bool IsClassKind(const CString& kind)
{
    static const char16_t* const kinds[] = {u"AuxiliaryCounselor", u"BibleReading",    u"Apply1",
                                            u"Apply2",             u"Apply3",          u"Apply4",
                                            u"Apply1Assistant",    u"Apply2Assistant", u"Apply3Assistant",
                                            u"Apply4Assistant"};
    return std::any_of(std::begin(kinds), std::end(kinds), [&](const char16_t* k) { return kind == CString(k); });
}

// The name a week's map gives a kind, or an empty text: a ticked role that the file leaves out for
// a week it mentions is cleared, so a file is the whole of those weeks. Roles the user does not
// want replaced are the ones left unticked.
CString Given(const std::map<CString, CString>& map, const char16_t* kind)
{
    const auto it = map.find(CString(kind));
    return it != map.end() ? it->second : CString();
}

// A class the file names nobody in keeps its students.
void ApplyStudentItems(const std::map<CString, CString>& map, int c, CChristianLifeMinistryEntry& week)
{
    week.SetBibleReadingStudentName(c, Given(map, u"BibleReading"));
    // The first two student items give way to the teaching parts the week has.
    static const char16_t* const students[] = {u"Apply1", u"Apply2", u"Apply3", u"Apply4"};
    // With TeachingIncluded set, Apply1 belongs to the teaching part that ApplyAssignmentListWeeks
    // fills under role 8, so student 1 is not written here. Teaching2Included does the same for
    // Apply2.
    for (int item = 1; item <= 4; ++item) {
        if ((item == 1 && week.TeachingIncluded) || (item == 2 && week.Teaching2Included))
            continue;
        week.SetStudentName(c, item, Given(map, students[item - 1]));
    }
    static const char16_t* const assistants[] = {u"Apply1Assistant", u"Apply2Assistant", u"Apply3Assistant",
                                                 u"Apply4Assistant"};
    // Assistants have no such exception: all four are written, and one the file leaves out becomes
    // empty.
    for (int item = 1; item <= 4; ++item)
        week.SetAssistantName(c, item, Given(map, assistants[item - 1]));
}

}  // namespace

// Gathers the lines by the Monday of their week, so any day of the week will do as the date. If a
// kind occurs twice for the same week and class, the later line replaces the earlier one. No
// schedule week is touched yet.
void ReadAssignmentListCsv(const CCsvTable& table, AssignmentListTable& weeks, ImportReport& report)
{
    for (int r = 0; r < table.RowCount(); ++r) {
        const CsvRow& row = table.Row(r);
        // The count also catches a wrong delimiter, which leaves a line with the wrong number of
        // cells. Such a line is logged, whereas one with an unreadable date is skipped silently.
        if (row.cells.size() != 5) {
            report.AddError(FormatLine(u"#%d The delimiter should be either a comma or a semicolon, and there should "
                                       u"be exactly 5 fields per line: date, name, kind of assignment, an unused field and the "
                                       u"class (1 main hall, 2 or 3 auxiliary classroom).",
                                       row.line));
            continue;
        }
        COleDateTime date;
        if (!ParseCsvDate(CString(row.cells[0]), date))
            continue;
        // The week counts as mentioned even when the line names nobody: its ticked roles are cleared.
        AssignmentListWeek& week = weeks[DateToKey(GetMondayOfWeek(date))];
        const CString name(row.cells[1]);
        if (name.IsEmpty() || name == CString(u"None"))
            continue;
        const CString kind(row.cells[2]);
        if (!IsClassKind(kind)) {
            // The kind is stored without a check; one that ApplyAssignmentListWeeks does not ask
            // for simply has no effect.
            week.general[kind] = name;
            continue;
        }
        const QString classText = row.cells[4];
        // Comparing the text with exactly these three values keeps the index within 0 to 2. Class
        // "2" goes to classes[1], and a line with any other class is dropped without a log entry.
        if (classText == QLatin1String("1") || classText == QLatin1String("2") || classText == QLatin1String("3"))
            week.classes[classText.toInt() - 1][kind] = name;
    }
}

// Writes the gathered names into the ticked weeks, limited to the ticked roles. Ticked weeks the
// list does not mention stay untouched. Names are written as given, with no lookup in the
// database.
void ApplyAssignmentListWeeks(const AssignmentListTable& table, const ImportWeekList& weeks,
                              const std::vector<bool>& roles, ImportReport& report)
{
    // A role beyond the end of the list counts as unticked, so a short or empty list is allowed.
    auto ticked = [&](int role) {
        return static_cast<std::size_t>(role) < roles.size() && roles[static_cast<std::size_t>(role)];
    };
    using E = CChristianLifeMinistryEntry;
    for (int i = 0; i < weeks.Count(); ++i) {
        E* week = weeks.TickedWeek(i);
        if (!week)
            continue;
        const auto found = table.find(DateToKey(GetMondayOfWeek(week->WeekDate)));
        if (found == table.end())
            continue;
        report.BeforeChange(i, *week);
        const AssignmentListWeek& list = found->second;
        auto general = [&](int role, const char16_t* kind, void (E::*setter)(CString)) {
            if (ticked(role))
                (week->*setter)(Given(list.general, kind));
        };
        general(3, u"Chairman", &E::SetChairman);
        // Only the two auxiliary classes have a counsellor here; one listed for class 1 is not
        // used.
        if (ticked(4)) {
            week->SetAuxCounsellor1Name(Given(list.classes[1], u"AuxiliaryCounselor"));
            week->SetAuxCounsellor2Name(Given(list.classes[2], u"AuxiliaryCounselor"));
        }
        general(5, u"OpeningPrayer", &E::SetPrayerOpen);
        general(6, u"TreasuresTalk", &E::SetTreasures1Name);
        general(7, u"Gems", &E::SetTreasures2Name);
        // The file has no kind of its own for the teaching parts. A week with a first teaching
        // part takes its teacher from Apply1, one with a second from Apply2; otherwise those names
        // go to the students under role 9.
        if (ticked(8)) {
            if (week->TeachingIncluded) {
                week->SetTeachingMainHallName(Given(list.classes[0], u"Apply1"));
                week->SetTeachingAuxClass1Name(Given(list.classes[1], u"Apply1"));
                week->SetTeachingAuxClass2Name(Given(list.classes[2], u"Apply1"));
            }
            if (week->Teaching2Included) {
                SetTeaching2MainHallName(*week, Given(list.classes[0], u"Apply2"));
                SetTeaching2AuxClass1Name(*week, Given(list.classes[1], u"Apply2"));
                SetTeaching2AuxClass2Name(*week, Given(list.classes[2], u"Apply2"));
            }
        }
        // A class counts as filled if it has any entry, even just an auxiliary counsellor; its
        // students are then replaced as a whole. An empty class keeps its student names, but for
        // classes 2 and 3 the flag is still turned off.
        if (ticked(9)) {
            for (int c = 0; c < 3; ++c)
                if (!list.classes[c].empty())
                    ApplyStudentItems(list.classes[c], c, *week);
            // The classes the file fills are the classes in use.
            week->AuxClass1 = !list.classes[1].empty();
            week->AuxClass2 = !list.classes[2].empty();
        }
        // Role 10 covers all three parts, so a file that names only Living1 clears the other two.
        general(10, u"Living1", &E::SetLiving1Name);
        general(10, u"Living2", &E::SetLiving2Name);
        general(10, u"Living3", &E::SetLiving3Name);
        general(11, u"CBS", &E::SetCBSConductorName);
        general(12, u"CBSReader", &E::SetCBSReaderName);
        general(13, u"ClosingPrayer", &E::SetPrayerClose);
    }
}

// --- Duties ----------------------------------------------------------------------------------------

void ImportDutyCsv(const CCsvTable& table, const FieldMappingJson& mapping, const ImportWeekList& weeks,
                   const ImportServices& services, ImportReport& report)
{
    // Columns are found by their headings, so their order is free. Without dates no row could be
    // tied to a meeting, and the import stops before any week changes.
    const int dateColumn = table.ColumnIndex(QStringLiteral("Date"));
    if (dateColumn < 0) {
        report.AddError(CString(u"The file has no column named [Date]."));
        report.m_bStopped = true;
        return;
    }
    const int typeColumn = table.ColumnIndex(QStringLiteral("TypeName"));
    const int personColumn = table.ColumnIndex(QStringLiteral("Person"));

    // Keyed by the exact day rather than the week, because midweek and weekend duties differ only
    // by date. Rows of one day stay in file order.
    std::map<int, std::vector<int>> rowsByDate;
    for (const DatedRow& dated : RowsByDate(table, dateColumn, [&](int line) {
             report.AddError(FormatLine(u"#%d Unable to parse the [Date] field.", line));
         }))
        rowsByDate[DateToKey(dated.date)].push_back(dated.row);

    const MidweekDutyMapping duties = ReadMidweekDutyMapping(mapping);
    // The order video, audio, zoom must match the setter arrays passed to fill, since the same
    // index picks both the link and the setter.
    const std::pair<bool, CString> links[3] = {
        {duties.videoInclude, duties.video}, {duties.audioInclude, duties.audio}, {duties.zoomInclude, duties.zoom}};

    using E = CChristianLifeMinistryEntry;
    for (int i = 0; i < weeks.Count(); ++i) {
        E* week = weeks.TickedWeek(i);
        if (!week)
            continue;
        // Fills the three duties of one meeting from the rows of its day. A day without rows
        // leaves the existing names in place and does not reach the report.
        auto fill = [&](const COleDateTime& date, const std::array<std::function<void(CString)>, 3>& setters) {
            const auto found = rowsByDate.find(DateToKey(date));
            if (found == rowsByDate.end())
                return;
            report.BeforeChange(i, *week);
            for (int row : found->second) {
                const CString typeName(table.Cell(row, typeColumn));
                // The first included link with the row's type takes the row, so if video and audio
                // share a type only video is filled. When two rows of a day have the same type,
                // the later person replaces the earlier.
                for (int d = 0; d < 3; ++d) {
                    if (links[d].first && links[d].second == typeName) {
                        setters[static_cast<std::size_t>(d)](CString(table.Cell(row, personColumn)));
                        break;
                    }
                }
            }
        };
        // Without the service the week's own date stands in, and only rows dated on that day count
        // as midweek.
        const COleDateTime midweek = services.midweekMeetingDate ? services.midweekMeetingDate(week->WeekDate)
                                                                 : week->WeekDate;
        fill(midweek, {[&](CString v) { week->SetVideoConferenceHostName(v); },
                       [&](CString v) { week->SetVideoConferenceCohostName(v); },
                       [&](CString v) { week->SetZoomAttendantName(v); }});
        // The weekend date comes from the week itself, so a row dated on another day of that
        // weekend is not taken.
        fill(week->PublicTalkInfo.MeetingDate, {[&](CString v) { SetWeekendVideoConferenceHost(*week, v); },
                                                [&](CString v) { SetWeekendVideoConferenceCohost(*week, v); },
                                                [&](CString v) { SetWeekendZoomAttendant(*week, v); }});
    }
}
