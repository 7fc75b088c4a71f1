/*
 * Turns a duty rota into a versioned binary stream and back. A load works on a copy of the
 * caller's rota, which replaces the original only after the whole stream was read; a save first
 * applies the reader's limits and then writes through an atomic store. The stream carries no field
 * tags, so reader and writer must handle the items in the same order, and version thresholds tell
 * the reader what an older file lacks. The writer knows the current layout only. The heading row
 * is read first because it tells which columns hold the dates and the row kinds.
 */
#include "rota/editor/core/TmblFile.h"

#include "rota/editor/core/RotaColumns.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Arrays.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/Clock.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"
#include "services/AssignmentTypeList.h"
#include "services/WeekHelpers.h"

#include <gsl/narrow>

#include <climits>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Versions from which an item is in the file.
constexpr DWORD kTitleVersion = 14;           // report title, custom date format
constexpr DWORD kReportModeVersion = 15;      // report mode, attendant lists and counts
constexpr DWORD kMergedRowsVersion = 16;
constexpr DWORD kHighlightSelectedVersion = 110;
constexpr DWORD kNotesVersion = 120;
constexpr DWORD kNameListsVersion = 200;      // name lists and assignment types
constexpr DWORD kTypeMeetingsVersion = 213;   // IncludeWT / IncludeTMS of a type
constexpr DWORD kBrotherExclusionsVersion = 301;
constexpr DWORD kOldColumnInfoVersion = 305;
constexpr DWORD kExcludedCellsVersion = 307;
constexpr DWORD kReadOnlyVersion = 900;
constexpr DWORD kOldColumnFlagsVersion = 940;
constexpr DWORD kLocationsVersion = 1411;
constexpr DWORD kOldColumnCountVersion = 1600;
constexpr DWORD kDropDownVersion = 170902;
// Locations are a separate map in versions 1411 to 171802, and event records start at 171804. A
// file of version 171803 has neither, so its events are built from the rows with an unknown
// location.
constexpr DWORD kLastLocationsVersion = 171802;
constexpr DWORD kSpecialEventsVersion = 171804;
constexpr DWORD kBuiltInTypesVersion = 180900;
constexpr DWORD kColumnInfoVersion = 220600;
constexpr DWORD kSyncColumnsVersion = 220900;
constexpr DWORD kCleaningVersion = 240000;
// The version assumed for a file that does not start with the signature; items that came in with
// 14 or later are then taken as absent.
constexpr DWORD kUnsignedVersion = 13;

// The text is put after "cannot be opened:" or "was not saved:" and a full stop is added, so it
// starts in lower case and has no stop of its own.
[[noreturn]] void Damaged(const char16_t* what) { throw CTmblFormatError(CString(what)); }

// Every meeting row needs its date and its kind. The date is read and written as the first
// column's (the reader and the saver both), so a heading row that names another column for the
// dates could be opened but never saved.
void CheckRowColumns(const CDutyRota& rota)
{
    if (rota.FindColumn(AssignDate) < 0 || rota.FindColumn(AssignSound1) < 0)
        Damaged(u"it has no column that holds the dates or the kinds of the rows");
    if (rota.FindColumn(AssignDate) != 0)
        Damaged(u"its dates are not in the first column");
}

DWORD ReadDword(CArchive& ar)
{
    UINT value = 0;
    ar >> value;
    return value;
}

// "load-int" and "int" items: a stored value above INT_MAX does not fit.
int ReadInt(CArchive& ar) { return gsl::narrow<int>(ReadDword(ar)); }

int ReadRanged(CArchive& ar, int low, int high, const char16_t* what)
{
    // Both limits are allowed values. A stored value above INT_MAX fails earlier, in ReadInt, with
    // a narrowing error instead of this message.
    const int value = ReadInt(ar);
    if (value < low || value > high)
        Damaged(what);
    return value;
}

// The string array form (a count, then the texts), read and written in place: the rota has
// thousands of option lists.
void ReadStrings(CArchive& ar, std::vector<CString>& out)
{
    // The count is checked against the bytes left; every text takes one byte at least.
    const DWORD_PTR count = ar.ReadCount();
    out.clear();
    out.resize(static_cast<size_t>(count));
    for (CString& text : out)
        ar >> text;
}

void WriteStrings(CArchive& ar, const std::vector<CString>& in)
{
    ar.WriteCount(static_cast<DWORD_PTR>(in.size()));
    for (const CString& text : in)
        ar << text;
}

void ReadDwords(CArchive& ar, std::vector<DWORD>& out)
{
    // Uses the array class's own stored form, which WriteDwords shares. It is not interchangeable
    // with the plain DWORD count of ReadVector, so each list must keep its pair of functions.
    CDWordArray values;
    values.Serialize(ar);
    out.clear();
    out.reserve(static_cast<size_t>(values.GetSize()));
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        out.push_back(values[i]);
}

void WriteDwords(CArchive& ar, const std::vector<DWORD>& in)
{
    CDWordArray values;
    for (DWORD value : in)
        values.Add(value);
    values.Serialize(ar);
}

// A DWORD count, then that many DWORDs.
std::vector<int> ReadVector(CArchive& ar)
{
    const DWORD count = ReadDword(ar);
    // Checked before the reserve, so that a damaged count is refused by the bytes left in the file
    // and not by running out of memory.
    ar.EnsureAvailable(count, 4);
    std::vector<int> values;
    values.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        // The save writes these back unsigned from an int: a larger value could never be saved.
        const DWORD value = ReadDword(ar);
        if (value > static_cast<DWORD>(INT_MAX))
            Damaged(u"a column list holds a value out of range");
        values.push_back(static_cast<int>(value));
    }
    return values;
}

void WriteVector(CArchive& ar, const std::vector<int>& values)
{
    ar << gsl::narrow<UINT>(values.size());
    // A negative value throws here instead of being stored as a huge unsigned number that
    // ReadVector would refuse.
    for (int value : values)
        ar << gsl::narrow<UINT>(value);
}

void WriteCount(CArchive& ar, size_t count) { ar << gsl::narrow<UINT>(count); }

// Members that the save writes unchanged ("load-int").
void WriteRaw(CArchive& ar, int value) { ar << static_cast<UINT>(value); }

// Items that the version lacks keep the defaults of a fresh record; the caller clears the type
// list before it resizes it, so no older values show through.
void ReadAssignmentType(CArchive& ar, DWORD version, DutyRotaAssignmentType& type)
{
    type.nId = ReadInt(ar);
    type.bExcluded = ReadInt(ar);
    ar >> type.strDescription >> type.strHeading;
    if (version >= kTypeMeetingsVersion) {
        type.bIncludeWT = ReadInt(ar);
        type.bIncludeTMS = ReadInt(ar);
    }
    if (version >= kBuiltInTypesVersion) {
        type.bBuiltIn = ReadInt(ar);
        type.nBuiltInIndex = ReadInt(ar);
    }
    ReadStrings(ar, type.arrCandidates1);
    ReadStrings(ar, type.arrCandidates2);
    ReadStrings(ar, type.arrBrotherNames);
}

// Must follow the order of ReadAssignmentType. It has no version tests because WriteTmblArchive
// stamps the current version on the file.
void WriteAssignmentType(CArchive& ar, const DutyRotaAssignmentType& type)
{
    ar << gsl::narrow<UINT>(type.nId) << gsl::narrow<UINT>(type.bExcluded);
    ar << type.strDescription << type.strHeading;
    ar << gsl::narrow<UINT>(type.bIncludeWT) << gsl::narrow<UINT>(type.bIncludeTMS);
    ar << gsl::narrow<UINT>(type.bBuiltIn) << gsl::narrow<UINT>(type.nBuiltInIndex);
    WriteStrings(ar, type.arrCandidates1);
    WriteStrings(ar, type.arrCandidates2);
    WriteStrings(ar, type.arrBrotherNames);
}

// The form of the keys in the location map of older files, so a change here would make those
// lookups miss.
CString DateText(const COleDateTime& date) { return date.Format(u"%Y-%m-%d"); }

}  // namespace

void ReadTmblArchive(CArchive& ar, CDutyRota& rota, const TmblLoadContext& context)
{
    rota.m_arrAssignmentTypes.clear();

    CString first;
    // The first text is either the signature or, in the oldest files, the report title itself.
    ar >> first;
    DWORD v = kUnsignedVersion;
    if (first == TMBL_SIGNATURE) {
        v = ReadDword(ar);
        // A newer layout may hold items this reader does not know, and without tags it could not
        // step over them.
        if (v > TMBL_FILE_VERSION)
            Damaged(u"it was saved by a newer version of the program");
    } else {
        rota.m_strReportTitle = first;
    }

    rota.m_nReportMode = 0;
    if (v >= kReportModeVersion)
        rota.m_nReportMode = ReadRanged(ar, 0, 1, u"its report mode is not known");
    if (v >= kTitleVersion)
        ar >> rota.m_strReportTitle;

    ReadStrings(ar, rota.m_arrHeadings);
    ReadStrings(ar, rota.m_arrSoundCandidates1);
    ReadStrings(ar, rota.m_arrSoundCandidates2);
    ReadStrings(ar, rota.m_arrPlatformCandidates1);
    ReadStrings(ar, rota.m_arrPlatformCandidates2);
    ReadStrings(ar, rota.m_arrMicrophoneCandidates1);
    ReadStrings(ar, rota.m_arrMicrophoneCandidates2);
    // The rota passed in may already be filled, so lists that the version lacks are emptied
    // explicitly.
    rota.m_arrAttendantCandidates1.clear();
    rota.m_arrAttendantCandidates2.clear();
    if (v >= kReportModeVersion) {
        ReadStrings(ar, rota.m_arrAttendantCandidates1);
        ReadStrings(ar, rota.m_arrAttendantCandidates2);
    }
    rota.m_arrCleaningCandidates1.clear();
    rota.m_arrCleaningCandidates2.clear();
    if (v >= kCleaningVersion) {
        ReadStrings(ar, rota.m_arrCleaningCandidates1);
        ReadStrings(ar, rota.m_arrCleaningCandidates2);
    }

    if (v >= kNameListsVersion) {
        ReadStrings(ar, rota.m_arrSoundNames);
        ReadStrings(ar, rota.m_arrPlatformNames);
        ReadStrings(ar, rota.m_arrMicrophoneNames);
        ReadStrings(ar, rota.m_arrAttendantNames);
    }
    // These names stand between the other name lists and the assignment types in the stream, which
    // is why the test for version 200 is made twice. Joining the two blocks would read the items
    // out of order.
    if (v >= kCleaningVersion)
        ReadStrings(ar, rota.m_arrCleaningNames);
    if (v >= kNameListsVersion) {
        const int count = ReadInt(ar);
        // A record takes 13 bytes at least.
        ar.EnsureAvailable(static_cast<ULONGLONG>(count), 13);
        rota.m_arrAssignmentTypes.resize(static_cast<size_t>(count));
        for (DutyRotaAssignmentType& type : rota.m_arrAssignmentTypes)
            ReadAssignmentType(ar, v, type);
    }

    // The fixed texts are written as they were shown; they are shown again in today's language.
    {
        const int count = ReadInt(ar);
        ar.EnsureAvailable(static_cast<ULONGLONG>(count), 1);
        std::vector<CString> items(static_cast<size_t>(count));
        for (CString& item : items)
            ar >> item;
        // Older lists lack the third fixed text. None, All, A, B becomes None, All, Selected, A,
        // B, so names start at index 3 for the code below. The min keeps the insertion inside a
        // list with fewer than two items.
        if (v < kHighlightSelectedVersion)
            items.insert(items.begin() + std::min<size_t>(2, items.size()), context.selectedText);
        const CString fixed[3] = {context.noneText, context.allText, context.selectedText};
        // Stops at the end of a list shorter than three, which then gets no added items.
        for (size_t i = 0; i < 3 && i < items.size(); ++i)
            items[i] = fixed[i];
        rota.m_arrHighlightItems = items;
        // The names are what follows the three fixed texts: five items give two names, three or
        // fewer give none.
        rota.m_arrAllNames.assign(items.size() > 3 ? items.begin() + 3 : items.end(), items.end());
    }

    rota.m_bExcludePlatformColumn = ReadInt(ar);
    rota.m_bExcludePlatformMikeColumn = ReadInt(ar);
    // Files before version 15 know no attendants, so the duty is switched off and the column count
    // below is 0.
    rota.m_bNoAttendants = v >= kReportModeVersion ? ReadInt(ar) : 1;
    rota.m_nNumMikeUsers = ReadRanged(ar, 0, 6, u"its number of microphone columns is out of range");
    rota.m_nNumSoundUsers = v >= kUnsignedVersion ? ReadRanged(ar, 0, 4, u"its number of sound columns is out of range") : 1;
    rota.m_nNumAttendantUsers =
        v >= kReportModeVersion ? ReadRanged(ar, 0, 4, u"its number of attendant columns is out of range") : 0;
    rota.m_nWeekendMeetingDay = ReadRanged(ar, 0, 7, u"its weekend meeting day is out of range");
    rota.m_nMidweekMeetingDay = ReadRanged(ar, 0, 7, u"its midweek meeting day is out of range");

    const int rows = ReadInt(ar);
    const int columns = ReadInt(ar);
    // The count includes the heading row but not the notes row, which the file keeps apart. The
    // limit is one below RotaMaxRows to leave room for adding that row later.
    if (rows < 1 || rows > RotaMaxRows - 1 || columns < 2 || columns > RotaMaxColumns)
        Damaged(u"its number of rows or columns is out of range");
    rota.m_bUseCustomDate = 0;
    if (v >= kTitleVersion) {
        rota.m_bUseCustomDate = ReadInt(ar);
        ar >> rota.m_strCustomDateFormat;
    }
    rota.m_bNotesRow = false;
    CString notesText;
    if (v >= kNotesVersion) {
        // The text follows the flag even when the flag is 0, so it has to be read in both cases to
        // stay in step.
        rota.m_bNotesRow = ReadInt(ar) != 0;
        ar >> notesText;
    }
    // Every cell takes its text's length byte and its data, most also the flags; every data row its
    // date: a count the file cannot hold is refused before the grid is made.
    const ULONGLONG cellBytes = 5 + (v >= kDropDownVersion ? 4 : 0) + (v >= kReadOnlyVersion ? 4 : 0);
    // In the current layout a cell takes at least 5 + 4 + 4 = 13 bytes, so 100 rows of 10 columns
    // need 13000 bytes still to come.
    ar.EnsureAvailable(static_cast<ULONGLONG>(rows) * static_cast<ULONGLONG>(columns), cellBytes);
    ar.EnsureAvailable(static_cast<ULONGLONG>(rows - 1), 12);

    // Shrinking to nothing first drops the old cells, so that no text, list or read-only mark of
    // the previous schedule lives on in the new grid.
    rota.SetRowCount(0);
    rota.SetColumnCount(0);
    rota.m_mapAssignmentColumn.clear();
    rota.SetColumnCount(columns);
    rota.SetRowCount(rows);
    for (int c = 0; c < columns; ++c)
        rota.SetColumnHidden(c, false);

    int kindColumn = -1;
    for (int r = 0; r < rows; ++r) {
        // The heading cells' data are the assignment ids of the columns, so the map can be built
        // only when row 0 is complete. The data rows need it at once to know their kind column.
        if (r == 1) {
            rota.BuildAssignmentColumnMap();
            CheckRowColumns(rota);
            kindColumn = rota.FindColumn(AssignSound1);
        }
        for (int c = 0; c < columns; ++c) {
            CString text;
            ar >> text;
            bool dropDown = false;
            std::vector<CString> options;
            if (v >= kDropDownVersion) {
                // The option list is in the stream only after a 1; reading it for another value
                // would shift what follows.
                dropDown = ReadDword(ar) == 1;
                if (dropDown)
                    ReadStrings(ar, options);
            }
            const DWORD data = ReadDword(ar);
            rota.SetItemData(r, c, data);
            if (r == 0) {
                // An id above INT_MAX throws here rather than turning negative and passing as a
                // built-in column.
                const int id = gsl::narrow<int>(data);
                if (id < AssignCustomBase) {
                    // The cell shows the heading without its alignment mark; the heading list keeps it.
                    const bool listed = id >= 0 && id < static_cast<int>(rota.m_arrHeadings.size());
                    rota.SetColumnHeading(
                        c, listed ? MakeHeading(HeadingAlignmentMark(rota.m_arrHeadings[static_cast<size_t>(id)]), text)
                                  : text);
                } else {
                    // A custom column takes its heading from the type list, not from the text
                    // saved in the cell, so a type must exist for its id.
                    const DutyRotaAssignmentType* type = AssignmentTypeOf(rota, id);
                    if (!type)
                        Damaged(u"a column has no assignment type");
                    rota.SetColumnHeading(c, type->strHeading);
                }
            }
            // Heading cells carry this flag too, so it is read before row 0 is left.
            const int readOnly = v >= kReadOnlyVersion ? ReadInt(ar) : 0;
            if (r == 0)
                continue;
            // In this column the cell's data is the kind of the row. Both kinds of special event
            // row get a locked date cell.
            if (c == kindColumn) {
                const int kind = gsl::narrow<int>(data);
                if (kind == RowSpecialEvent || kind == RowSpecialEventMeeting)
                    rota.Cell(r, 0).state |= RotaCellReadOnly;
            }
            // The date follows the flag in the first column of data rows only. The cell's saved
            // text, options and flag are not used, as the row is set from the date itself.
            if (c == 0) {
                COleDateTime date;
                ar >> date;
                if (!IsCalendarDate(date))
                    Damaged(u"a meeting has no valid date");
                rota.SetRowDate(r, date);
                // The period runs from the first data row to the last; with a single meeting both
                // dates are the same.
                if (r == 1)
                    rota.m_dtStart = rota.GetRowDate(r);
                if (r == rows - 1)
                    rota.m_dtEnd = rota.GetRowDate(r);
                continue;
            }
            if (readOnly != 0) {
                // A cell nobody can take keeps the name it was saved with, and its drop-down for
                // when it is taken again.
                DutyRotaCell& cell = rota.Cell(r, c);
                cell.text = text;
                cell.combo = dropDown;
                cell.options = std::move(options);
                cell.state |= RotaCellReadOnly;
            } else if (dropDown || v < kDropDownVersion) {
                // Files from before the drop-down flag do not tell which cells had one, so their
                // cells that are not read-only become drop-downs with an empty option list.
                rota.SetCellCombo(r, c, std::move(options), text);
            } else {
                rota.Cell(r, c).text = text;
            }
            if (v < kDropDownVersion && c >= AssignCustomBase && rota.GetRowKind(r) != RowSpecialEvent
                && c - AssignCustomBase >= static_cast<int>(rota.m_arrAssignmentTypes.size()))
                Damaged(u"a column has no assignment type");
        }
    }
    // With a heading row alone the loop never gets to row 1, so the map and the column check are
    // made up for here.
    if (rows == 1) {
        rota.BuildAssignmentColumnMap();
        CheckRowColumns(rota);
    }

    if (v >= kMergedRowsVersion) {
        std::vector<DWORD> merged;
        ReadDwords(ar, merged);
        for (DWORD row : merged) {
            // Compared as unsigned before the cast, so a huge value cannot slip through as a
            // negative row. Row 0 is refused because the heading cannot be an event.
            if (row < 1 || row >= static_cast<DWORD>(rows))
                Damaged(u"a merged row lies outside the schedule");
            const int r = static_cast<int>(row);
            // The kind comes from the row's kind column and the text from column 1, both already
            // filled by the loop above. That is why the merges are applied only after the cells
            // are in.
            rota.MergeSpecialEventRow(r, static_cast<int>(rota.GetItemData(r, rota.ColumnOf(AssignSound1))),
                                      rota.GetItemText(r, 1));
        }
    }

    CMapStringToString locations;
    if (v >= kLocationsVersion && v <= kLastLocationsVersion)
        locations.Serialize(ar);

    // Emptied in both cases, since the map is then filled either from records or from the rows.
    rota.m_mapSpecialEvents.clear();
    const COleDateTime now = GetClock().Now();
    if (v >= kSpecialEventsVersion) {
        const DWORD count = ReadDword(ar);
        // A date key and the smallest record.
        ar.EnsureAvailable(count, 50);
        for (DWORD i = 0; i < count; ++i) {
            const DWORD key = ReadDword(ar);
            CSpecialEvent event;
            // These values are set before Serialize, so they last only where it leaves a member
            // alone.
            event.m_bAllDay = TRUE;
            event.m_bSetReminder = TRUE;
            event.m_dtStart = now;
            event.m_dtFinish = now;
            event.m_nVersion = static_cast<int>(TMBL_FILE_VERSION);
            event.m_nReminderInterval = 1;
            event.m_nReminderUnit = 1;
            event.Serialize(ar);
            rota.m_mapSpecialEvents[static_cast<int>(key)] = event;
        }
    } else {
        for (int r = 1; r < rows; ++r) {
            // Only the kind that replaces the meeting gets a record here, not
            // RowSpecialEventMeeting.
            if (rota.GetRowKind(r) != RowSpecialEvent)
                continue;
            // Older files have no stored key, so the data of the row's date cell serves as one.
            const int key = gsl::narrow<int>(rota.GetItemData(r, 0));
            CSpecialEvent event;
            event.m_bAllDay = TRUE;
            event.m_bSetReminder = context.googleSetReminder;
            event.m_dtStart = now;
            event.m_dtFinish = now;
            event.m_strDescription = rota.GetItemText(r, 1);
            CString location;
            // The location is looked up by the row's date. For versions without the map it is
            // empty, and the fixed text is used.
            event.m_strLocation =
                locations.Lookup(DateText(rota.GetRowDate(r)), location) ? location : CString(u"Unknown Location");
            event.m_nVersion = static_cast<int>(TMBL_FILE_VERSION);
            event.m_nReminderInterval = context.googleReminderInterval;
            event.m_nReminderUnit = context.googleReminderUnit;
            rota.m_mapSpecialEvents[key] = event;
        }
    }

    // The user's notes come back as they were saved. The row goes in before the cell lists are
    // read: adding it moves every key on or below it, and the lists are stored as they stood.
    if (rota.m_bNotesRow) {
        // The grid holds only the rows the file counted, so the flag goes back to off and
        // AddNotesRow starts from a rota without that row.
        rota.m_bNotesRow = false;
        rota.AddNotesRow(notesText);
    }

    rota.m_mapBrotherExclusions.clear();
    if (v >= kBrotherExclusionsVersion) {
        const DWORD count = ReadDword(ar);
        ar.EnsureAvailable(count, 4);
        for (DWORD i = 0; i < count; ++i) {
            // Each entry starts with a mark. For a value other than 1 nothing more is read, which
            // is why only 4 bytes per entry were required above.
            if (ReadDword(ar) != 1)
                continue;
            CString name;
            BrotherExclusionRecord record;
            ar >> name;
            ReadDwords(ar, record.m_arrExcluded);
            ReadDwords(ar, record.m_arrIncluded);
            rota.m_mapBrotherExclusions[name] = std::move(record);
        }
    }

    // All four lists are emptied first, because an older file may fill only some of them or none.
    rota.m_vecSortedColumns.clear();
    rota.m_vecPrintColumns.clear();
    rota.m_vecAssignStates.clear();
    rota.m_vecSyncColumns.clear();
    if (v >= kColumnInfoVersion) {
        // The four lists look alike in the stream, so only their order tells them apart; it must
        // match the end of WriteTmblArchive.
        rota.m_vecSortedColumns = ReadVector(ar);
        rota.m_vecPrintColumns = ReadVector(ar);
        rota.m_vecAssignStates = ReadVector(ar);
        if (v >= kSyncColumnsVersion)
            rota.m_vecSyncColumns = ReadVector(ar);
    } else if (v >= kOldColumnInfoVersion) {
        std::vector<int> entries = ReadVector(ar);
        if (v < kOldColumnFlagsVersion) {
            // Keeps the low 16 bits and sets the high word to 2: 0x10005 becomes 0x20005.
            for (int& entry : entries)
                entry = (entry & 0xFFFF) | 0x20000;
        }
        if (v < kOldColumnCountVersion) {
            // The size is taken before the list grows, so ten entries get 10 and 11 added, each
            // with the high word 2.
            const int n = static_cast<int>(entries.size());
            entries.push_back((n & 0xFFFF) | 0x20000);
            entries.push_back(((n + 1) & 0xFFFF) | 0x20000);
        }
        std::vector<DWORD> combined;
        // ReadVector let nothing above INT_MAX through, so the cast keeps the values as they are.
        for (int entry : entries)
            combined.push_back(static_cast<DWORD>(entry));
        ConvertOldColumnInfo(rota, combined);
    }

    rota.m_arrExclusions.clear();
    if (v >= kExcludedCellsVersion) {
        ReadDwords(ar, rota.m_arrExclusions);
        for (DWORD key : rota.m_arrExclusions) {
            // The high part of a key is an assignment id, not a column position, so it goes
            // through the column map to find the cell.
            const int col = rota.FindColumn(KeyHigh(key));
            const int row = KeyRow(key);
            if (col < 0)
                Damaged(u"an excluded cell has no column");
            // Measured against the rota's present row count, which includes a notes row added
            // above, and not against the count from the file.
            if (row >= rota.GetRowCount())
                Damaged(u"an excluded cell lies outside the schedule");
            rota.Cell(row, col).state |= RotaCellReadOnly;
        }
    }

    // Runs last, when the grid, the notes row and the exclusion map are all in place.
    ApplyBrotherExclusions(rota, rota.m_mapBrotherExclusions);
    // Filling the rota is not an edit, so a schedule just opened counts as unchanged.
    rota.ClearModified();
}

void WriteTmblArchive(CArchive& ar, const CDutyRota& rota)
{
    // From here on the order is that of ReadTmblArchive for the current version. A new item needs
    // a raised version, a threshold constant and a matching read at the same place.
    ar << CString(TMBL_SIGNATURE);
    ar << static_cast<UINT>(TMBL_FILE_VERSION);
    WriteRaw(ar, rota.m_nReportMode);
    ar << rota.m_strReportTitle;
    WriteStrings(ar, rota.m_arrHeadings);
    WriteStrings(ar, rota.m_arrSoundCandidates1);
    WriteStrings(ar, rota.m_arrSoundCandidates2);
    WriteStrings(ar, rota.m_arrPlatformCandidates1);
    WriteStrings(ar, rota.m_arrPlatformCandidates2);
    WriteStrings(ar, rota.m_arrMicrophoneCandidates1);
    WriteStrings(ar, rota.m_arrMicrophoneCandidates2);
    WriteStrings(ar, rota.m_arrAttendantCandidates1);
    WriteStrings(ar, rota.m_arrAttendantCandidates2);
    WriteStrings(ar, rota.m_arrCleaningCandidates1);
    WriteStrings(ar, rota.m_arrCleaningCandidates2);
    WriteStrings(ar, rota.m_arrSoundNames);
    WriteStrings(ar, rota.m_arrPlatformNames);
    WriteStrings(ar, rota.m_arrMicrophoneNames);
    WriteStrings(ar, rota.m_arrAttendantNames);
    WriteStrings(ar, rota.m_arrCleaningNames);
    WriteCount(ar, rota.m_arrAssignmentTypes.size());
    for (const DutyRotaAssignmentType& type : rota.m_arrAssignmentTypes)
        WriteAssignmentType(ar, type);
    // The fixed texts go out along with the names; the reader replaces the first three by
    // position, so their order must stay.
    WriteCount(ar, rota.m_arrHighlightItems.size());
    for (const CString& item : rota.m_arrHighlightItems)
        ar << item;
    WriteRaw(ar, rota.m_bExcludePlatformColumn);
    WriteRaw(ar, rota.m_bExcludePlatformMikeColumn);
    WriteRaw(ar, rota.m_bNoAttendants);
    WriteRaw(ar, rota.m_nNumMikeUsers);
    WriteRaw(ar, rota.m_nNumSoundUsers);
    WriteRaw(ar, rota.m_nNumAttendantUsers);
    WriteRaw(ar, rota.m_nWeekendMeetingDay);
    WriteRaw(ar, rota.m_nMidweekMeetingDay);

    const bool notes = rota.m_bNotesRow && rota.GetRowCount() > 1;
    // The notes row is stored as a flag and a text, not as a grid row: a grid of 20 rows with
    // notes is written as 19. The cell loop below uses the same count.
    const int rows = rota.GetRowCount() - (notes ? 1 : 0);
    const int columns = rota.GetColumnCount();
    ar << gsl::narrow<UINT>(rows) << gsl::narrow<UINT>(columns);
    WriteRaw(ar, rota.m_bUseCustomDate);
    ar << rota.m_strCustomDateFormat;
    ar << static_cast<UINT>(notes ? 1 : 0);
    // The reader expects a text here in any case; without notes the signature fills the place and
    // is not used.
    ar << (notes ? rota.GetNotesText() : CString(TMBL_SIGNATURE));

    // Collected while the cells are written but stored after them, because the reader needs the
    // finished grid before it can merge.
    std::vector<DWORD> merged;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const DutyRotaCell& cell = rota.Cell(r, c);
            ar << cell.text;
            ar << static_cast<UINT>(cell.combo ? 1 : 0);
            if (cell.combo)
                WriteStrings(ar, cell.options);
            ar << static_cast<UINT>(cell.data);
            // Only the read-only bit of the state is saved; other bits are dropped.
            ar << static_cast<UINT>((cell.state & RotaCellReadOnly) ? 1 : 0);
            // Same condition as in the reader: a date only in column 0 and not in the heading row.
            if (c == 0 && r >= 1)
                ar << rota.GetRowDate(r);
        }
        if (r >= 1 && rota.HeadsEventMerge(r))
            merged.push_back(static_cast<DWORD>(r));
    }
    WriteDwords(ar, merged);

    WriteCount(ar, rota.m_mapSpecialEvents.size());
    for (const auto& [key, event] : rota.m_mapSpecialEvents) {
        ar << static_cast<UINT>(key);
        // The rota is const here, so Serialize works on a copy of the record.
        CSpecialEvent record = event;
        record.Serialize(ar);
    }

    WriteCount(ar, rota.m_mapBrotherExclusions.size());
    for (const auto& [name, record] : rota.m_mapBrotherExclusions) {
        // The mark that the reader wants before it takes a name and its two lists.
        ar << static_cast<UINT>(1);
        ar << name;
        WriteDwords(ar, record.m_arrExcluded);
        WriteDwords(ar, record.m_arrIncluded);
    }

    WriteVector(ar, rota.m_vecSortedColumns);
    WriteVector(ar, rota.m_vecPrintColumns);
    WriteVector(ar, rota.m_vecAssignStates);
    WriteVector(ar, rota.m_vecSyncColumns);
    WriteDwords(ar, rota.m_arrExclusions);
}

namespace {

CString ExceptionText(const CException& e)
{
    CString text;
    e.GetErrorMessage(text);
    return text;
}

}  // namespace

bool LoadTmblFile(const CString& path, CDutyRota& rota, const TmblLoadContext& context, CString& errorMessage)
{
    errorMessage.Empty();
    CFile file;
    CFileException fileError;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fileError)) {
        errorMessage = ExceptionText(fileError);
        return false;
    }
    // Reading into a copy leaves the caller's rota whole when the file fails halfway. The copy
    // also supplies the values of items that an older file does not hold, such as the name lists
    // before version 200.
    CDutyRota loaded = rota;
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_strFileName = path;
        ar.SetAllowObjectReferences(false);
        ReadTmblArchive(ar, loaded, context);
        // Closed before the rota is replaced, so an error at this point still counts as a failed
        // load.
        ar.Close();
        file.Close();
        rota = std::move(loaded);
        return true;
    } catch (const CException& e) {
        errorMessage = ExceptionText(e);
    } catch (const CTmblFormatError& e) {
        errorMessage.Format(u"%s cannot be opened: %s.", path.GetString(), e.What().GetString());
    } catch (const gsl::narrowing_error&) {
        // Thrown by the checked conversions, for example when a stored count or id is above
        // INT_MAX.
        errorMessage.Format(u"%s cannot be opened: a value is out of range.", path.GetString());
    } catch (const std::out_of_range&) {
        errorMessage.Format(u"%s cannot be opened: it names a column the schedule does not have.", path.GetString());
    } catch (const std::bad_alloc&) {
        // A request for more memory than there is gets treated as a sign of a damaged file.
        errorMessage.Format(u"%s has an invalid format.", path.GetString());
    } catch (const std::length_error&) {
        errorMessage.Format(u"%s has an invalid format.", path.GetString());
    }
    return false;
}

namespace {

// What the reader refuses is never written: the atomic save would put it in place of the only copy.
void CheckTmblWritable(const CDutyRota& rota)
{
    // The limits below repeat those in ReadTmblArchive, both ends included. Change them in both
    // places, or a saved file could not be opened again.
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    if (!within(rota.m_nReportMode, 0, 1))
        Damaged(u"its report mode is not known");
    if (!within(rota.m_nNumMikeUsers, 0, 6) || !within(rota.m_nNumSoundUsers, 0, 4)
        || !within(rota.m_nNumAttendantUsers, 0, 4))
        Damaged(u"its number of columns of one kind is out of range");
    if (!within(rota.m_nWeekendMeetingDay, 0, 7) || !within(rota.m_nMidweekMeetingDay, 0, 7))
        Damaged(u"its meeting day is out of range");
    // The same count that WriteTmblArchive stores, so the limit applies to what goes into the
    // file. It also keeps the date check below away from the notes row, which has no meeting.
    const int rows = rota.GetRowCount() - (rota.m_bNotesRow && rota.GetRowCount() > 1 ? 1 : 0);
    if (rows < 1 || rows > RotaMaxRows - 1 || rota.GetColumnCount() < 2 || rota.GetColumnCount() > RotaMaxColumns)
        Damaged(u"its number of rows or columns is out of range");
    CheckRowColumns(rota);
    for (int r = 1; r < rows; ++r) {
        if (!IsCalendarDate(rota.GetRowDate(r)))
            Damaged(u"a meeting has no valid date");
    }
}

}  // namespace

bool SaveTmblFile(const CString& path, CDutyRota& rota, CString& errorMessage)
{
    try {
        // Done before the store is started, so a refused rota leaves the existing file untouched.
        CheckTmblWritable(rota);
    } catch (const CTmblFormatError& e) {
        errorMessage.Format(u"%s was not saved: %s.", path.GetString(), e.What().GetString());
        return false;
    }
    if (!StoreArchiveAtomically(path, [&rota](CArchive& ar) { WriteTmblArchive(ar, rota); }, errorMessage))
        return false;
    // Reached only after a successful store; after a failure the rota stays marked as modified.
    rota.ClearModified();
    return true;
}
