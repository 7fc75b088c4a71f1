#pragma once
// The window-free side of the student picker: the people offered for one assignment with their
// history, the filters kept per picker kind in the profile, the rows the grid shows (texts, item
// data, colours, images), their order, the suggestions and the copy text.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/os/WindowMessages.h"
#include "services/HistoryLookupLines.h"
#include "toolslib/IToolsLibrary.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

struct StudentHistoryLine;

// Picker kinds.
inline constexpr int PickerTypeBibleReading = 0;
inline constexpr int PickerTypeStudent = 1;
inline constexpr int PickerTypeAssistant = 2;
inline constexpr int PickerTypeDemonstration = 3;

inline constexpr int kPickerColumnCount = 7;

struct PickerHistoryItem
{
    COleDateTime Date;
    CString Text;
    // Student place: 0 Bible reading, 1, 3, 5, 7 students, 2, 4, 6, 8 assistants.
    int Kind = 0;
    int NextStudy = 0;
    int Study = 0;
};

struct PickerRecord
{
    CString Name;
    CString Notes;
    int Gender = 0;           // 0 brother, 1 sister
    int PublisherStatus = 0;  // 0 unbaptised, 1 publisher, 2 regular pioneer, 3 other
    int Appointment = 0;      // 0 none, 1 ministerial servant, 2 elder
    bool CanDemonstrate = false;
    int GroupId = 0;
    // On or before the week date, in the order handed in (oldest first), and after it.
    std::vector<PickerHistoryItem> HistoryUpTo;
    std::vector<PickerHistoryItem> HistoryAfter;
};

// The record's history up to the meeting, as the history lookup lists it.
std::vector<HistoryLookupRecordEntry> LookupRecordEntries(const PickerRecord& record);
using PickerRecordMap = std::map<CString, PickerRecord>;

// The publisher assignment bit the picker asks the tools library for.
int PickerAssignmentBit(int type, int slot);
// The people offered for the bit in the week (replacing the fields of names already present).
void GetPickerRecords(IToolsLibraryPtr& library, int assignmentBit, const COleDateTime& meetingDate,
                      bool foreignGroupActive, PickerRecordMap& records);
// Appends each line of a known name to its record's history: after the week when a week date is
// given, both dates are valid and the line is later; up to the week otherwise.
void AddPickerHistoryLines(PickerRecordMap& records, const std::vector<const StudentHistoryLine*>& lines,
                           const std::optional<COleDateTime>& weekDate);

// A history text is a talk: the translated "Talk" method (collated, any case) or a text that begins
// with the translated talk history labels.
bool IsTalkAssignment(const CString& text);

// The filter boxes of one picker kind, kept in "RORORavovu\Filter…".
struct PickerFilters
{
    int Brother = 1, Sister = 0, Elder = 1, Servant = 1, NotAppointed = 1;
    int BibleReading = 1, Student = 1, Assistant = 1, Demonstration = 0;
    int Pioneer = 0, Publisher = 0, Unbaptised = 0;
    bool Other = false;
    int SortColumn = 0;
    int SortAscending = 1;

    static CString Section(int type);
    // Reads the stored boxes and applies the rules of the kind and slot.
    void Load(int type, int slot);
    void Save(int type) const;

    // What a click on a box leads to (after the boxes were read).
    void OnBrotherChanged();
    void OnSisterChanged();
    void OnElderOrServantChanged();
    void OnBibleReadingChanged(int type);
    void OnStudentOrAssistantChanged(int type);
};

// What the picker knows of its assignment.
struct PickerContext
{
    int type = PickerTypeStudent;
    int slot = 1;
    // The week record's Monday and the schedule's last Monday; unset without a week record.
    std::optional<COleDateTime> weekDate;
    COleDateTime scheduleLastMonday;
    // Names already assigned in the week: 0 Bible reading, 1 student, 2 assistant.
    std::map<CString, int> assignedNames;
    // The later-history question (name, schedule's last Monday); none means no later history.
    std::function<bool(const CString& name, const COleDateTime& from)> hasLaterHistory;
    bool darkMode = false;
};

std::array<CString, kPickerColumnCount> PickerColumnHeaders(int slot);
std::array<bool, kPickerColumnCount> PickerHiddenColumns(const PickerContext& context);

// Palette-relative colours of the Part; the high byte is dropped when a colour is used.
inline constexpr DWORD kPickerColourBibleReading = 0x02FFCC66;
inline constexpr DWORD kPickerColourStudent = 0x0266FFFF;
inline constexpr DWORD kPickerColourAssistant = 0x0266FF66;
inline constexpr DWORD kPickerColourUnsuitable = 0x020000FF;
// The plain RGB of a COLORREF without its palette byte: (r, g, b).
inline constexpr DWORD StripPaletteByte(DWORD colour) { return colour & 0x00FFFFFF; }

struct PickerCell
{
    CString text;
    LPARAM data = 0;
};

struct PickerRow
{
    const PickerRecord* record = nullptr;
    std::array<PickerCell, kPickerColumnCount> cells;
    // Background of all cells (0 = the grid's own), and black text on it in the dark look.
    DWORD background = 0;
    bool blackText = false;
    // The next study point does not suit the slot.
    bool nextStudyUnsuitable = false;
    int lookupImage = 0;  // 0 none, 1 eye, 2 eye with plus
    bool lookupBold = false;
};

// Whether a record passes the filters (groupId: the chosen group, none for all groups).
bool PickerRecordPasses(const PickerRecord& record, const PickerFilters& filters, const PickerContext& context,
                        const CString& nameFilter, const CString& notesFilter, std::optional<int> groupId);
// The rows of the records that pass, in map order (not yet sorted).
std::vector<PickerRow> BuildPickerRows(const PickerRecordMap& records, const PickerFilters& filters,
                                       const PickerContext& context, const CString& nameFilter,
                                       const CString& notesFilter, std::optional<int> groupId);
PickerRow BuildPickerRow(const PickerRecord& record, const PickerContext& context);
bool IsNextStudyUnsuitable(int slot, int nextStudy);
// Column 0 by collation, the others by item data; stable.
void SortPickerRows(std::vector<PickerRow>& rows, int column, bool ascending);
// Header and rows, columns 0 to 5, tab-separated, CR LF after each row.
CString PickerCopyText(const std::array<CString, kPickerColumnCount>& headers, const std::vector<PickerRow>& rows);

// The whole history shown by the Lookup column: up to the week, then (not for demonstrations) after
// the week and what the tools library keeps from the schedule's last Monday on.
std::vector<PickerHistoryItem> PickerFullHistory(const PickerRecord& record, int type,
                                                 const std::vector<ToolsLib::HistoryItemPtr>& libraryItems);

// The Suggest button: people not yet assigned in the week, never used in the role first, then by
// their last use, oldest first.
class CPickerSuggestions
{
public:
    void Clear();
    bool IsEmpty() const { return m_order.empty(); }
    void Build(const std::vector<PickerRow>& rows);
    // Each returns the name now current (empty when there are none).
    CString Next();
    CString Previous();
    CString First();
    CString Last();

private:
    std::vector<CString> m_order;
    int m_nCurrent = -1;
};
