#pragma once
// The publisher record as the publishers window sees it: the assignment kinds with their keys, the
// exclusion codes, the Filter menu, the form values and the steps that store a form in the tools
// library, rename a publisher through the histories and delete one.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <map>
#include <vector>

class CWinAppProfile;
class _com_error;

// The built-in assignment kinds, one bit each; 1024 marks the custom kinds.
enum PublisherAssignmentFlag : int {
    PAF_Attendant = 0x1,
    PAF_CBSConductor = 0x2,
    PAF_CBSReader = 0x4,
    PAF_MidweekChairman = 0x8,
    PAF_Microphone = 0x10,
    PAF_Platform = 0x20,
    PAF_MidweekPrayer = 0x40,
    PAF_Sound = 0x100,
    PAF_Custom = 0x400,
    PAF_Demonstrations = 0x800,
    PAF_Assistant = 0x1000,
    PAF_Host = 0x2000,
    PAF_CoHost = 0x4000,
    PAF_Treasures = 0x8000,
    PAF_Gems = 0x10000,
    PAF_Living = 0x20000,
    PAF_StudentBibleReading = 0x40000,
    PAF_StudentDiscussion = 0x80000,
    PAF_StudentTalk = 0x100000,
    PAF_ZoomAttendant = 0x200000,
    PAF_AuxiliaryCounsellor = 0x400000,
    PAF_WeekendChairman = 0x800000,
    PAF_Interpreter = 0x1000000,
    PAF_WatchtowerConductor = 0x2000000,
    PAF_WatchtowerReader = 0x4000000,
    PAF_WeekendPrayer = 0x8000000,
    PAF_BibleVersesReader = 0x10000000,
};

// One kind of assignment: a built-in flag with custom -1, or PAF_Custom with the custom number.
struct AssignmentKey
{
    int flag = 0;
    int custom = -1;
    bool operator==(const AssignmentKey&) const = default;
};

// The meetings a publisher is excluded from for one kind.
enum ExcludeFrom : int { ExcludeFromNone = 0, ExcludeFromAllMeetings = 1, ExcludeFromMidweek = 2, ExcludeFromWeekend = 4 };
// Combo index 0..3 <-> code 0, 1, 2, 4; an unknown code is index 0, an unknown index code 0.
int ExcludeFromCode(int index);
int ExcludeFromIndex(int code);
// The four labels in index order (string table).
CStringArray LoadExcludeFromLabels();
// The code of a label of that list; 0 for a text that is none of them.
int ExcludeFromCodeOfText(const CStringArray& labels, const CString& text);

struct BuiltInAssignmentKind
{
    int flag;
    UINT stringId;
};
// The 26 built-in kinds in the order the grid's rows are built.
const std::vector<BuiltInAssignmentKind>& BuiltInAssignmentKinds();

struct AssignmentRow
{
    AssignmentKey key;
    CString label;
};
// The custom assignment types of the profile ("NumCustomAssignments", "Brothers Custom%d" >
// "Description"); deleted ones are left out and the others keep their numbers.
std::vector<AssignmentRow> LoadCustomAssignmentKinds(CWinAppProfile& profile);
// The grid's rows in build order: the built-in kinds, then the custom kinds.
std::vector<AssignmentRow> BuildAssignmentRows(CWinAppProfile& profile);

// The nine items of the Filter menu (Brother, Sister; the four serving states; the three
// appointments). None checked passes everyone; otherwise a publisher passes when any checked
// item matches.
struct PublisherFilter
{
    bool brother = false;
    bool sister = false;
    bool serving[4] = {false, false, false, false};
    bool appointed[3] = {false, false, false};

    bool IsEmpty() const;
    bool Passes(int gender, int servingAs, int appointment) const;
    void Clear() { *this = PublisherFilter(); }
};

// The form of the publishers window.
struct PublisherAssignmentValue
{
    AssignmentKey key;
    bool held = false;
    int exclude = ExcludeFromNone;
};

struct PublisherForm
{
    CString name;
    CString notes;
    int gender = 0;
    int servingAs = 1;
    int appointedAs = 0;
    bool congregation = true;
    bool foreignGroup = false;
    bool groupOverseer = false;
    bool groupAssistant = false;
    int fieldServiceGroup = 0;
    bool midweek = true;
    bool weekend = true;
    std::vector<PublisherAssignmentValue> assignments;
    // Unavailable days of the shown date list, keyed yyyymmdd.
    std::map<int, COleDateTime> unavailable;
};

// The days the date list shows: from today to 365 days later (366 keys, yyyymmdd).
std::vector<int> AvailabilityDateKeys(const COleDateTime& today);
// The format of the date list's texts: the general settings' custom date format while that option
// is on, else empty (the short date).
CString AvailabilityDateFormat();
// The stored unavailable days inside [firstKey, lastKey], one entry per day (midnight).
void ReadUnavailableDays(const std::vector<ToolsLib::DateRange>& stored, int firstKey, int lastKey,
                         std::map<int, COleDateTime>& days);
// The ranges to store: the stored ones outside [firstKey, lastKey] (which the list does not show)
// and the given days, consecutive days as one range.
std::vector<ToolsLib::DateRange> MergeUnavailableDays(const std::vector<ToolsLib::DateRange>& stored,
                                                      const std::map<int, COleDateTime>& days, int firstKey,
                                                      int lastKey);

// Reads a stored publisher into the form (assignments for the given rows and schedule type; only
// the unavailable days inside [firstKey, lastKey] go into the map).
void ReadPublisherForm(const ToolsLib::Publisher& publisher, const std::vector<AssignmentRow>& rows, int scheduleType,
                       int firstKey, int lastKey, PublisherForm& form);
// Writes the form into the publisher. Stored unavailable days outside [firstKey, lastKey] have no
// item in the date list and are kept; inside it the form's days replace them.
void WritePublisherForm(ToolsLib::Publisher& publisher, const PublisherForm& form, int scheduleType, int firstKey,
                        int lastKey);

// The two assignment histories a rename or delete reaches.
struct PublisherHistoryFiles
{
    CString congregation;  // AssignHistory.XML
    CString foreignGroup;  // ForeignAssignHistory.XML
};
PublisherHistoryFiles DefaultPublisherHistoryFiles();

enum class PublisherApplyOutcome { Stored, EmptyName, Duplicate, NotFound, SaveFailed };
struct PublisherApplyResult
{
    PublisherApplyOutcome outcome = PublisherApplyOutcome::Stored;
    bool renamed = false;
    // SaveFailed: why. Stored: a warning when a history or group could not follow the rename.
    CString error;
};

struct PublisherApplyRequest
{
    PublisherForm form;
    bool adding = false;
    CString selectedName;      // the stored name of the publisher shown (not adding)
    CStringArray listedNames;  // the names the list shows
    int scheduleType = 0;
    int firstKey = 0;
    int lastKey = 0;
    PublisherHistoryFiles histories;
};

// Apply Changes: checks the name, adds or finds the publisher, writes the form, saves the
// database, and carries a rename into the histories and groups. A name held by a publisher the
// list does not show is refused too. A failed save keeps the old file and rolls the library
// back to it, so the form can be applied again.
PublisherApplyResult ApplyPublisherChanges(IToolsLibraryPtr& library, const PublisherApplyRequest& request);

enum class PublisherDeleteOutcome { Deleted, NotDeleted, SaveFailed };
struct PublisherDeleteResult
{
    PublisherDeleteOutcome outcome = PublisherDeleteOutcome::Deleted;
    CString error;
};
// Delete: removes the publisher and its group places, marks the name deleted in both histories
// and saves the database.
PublisherDeleteResult DeletePublisherEverywhere(IToolsLibraryPtr& library, const CString& name,
                                                const PublisherHistoryFiles& histories);

// The reason of the library's last failure, for a message; the log file when it has no text.
CString ToolsLibraryFailureText(const IToolsLibraryPtr& library);
// Forgets that reason, so that a failure of the calls that follow is not told with an older one.
void ToolsClearLastError(const IToolsLibraryPtr& library);
// A failed library call's message: the error's text and that reason below it.
CString ToolsLibraryErrorText(const _com_error& error, const IToolsLibraryPtr& library);
