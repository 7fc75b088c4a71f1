#pragma once
// The congregation manager's record of one congregation, read from and written to the tools
// library, with the rules of applying, deleting and moving that the window only calls.
#include "databases/core/PublisherRecord.h"
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <array>

// --- Meeting days and times ------------------------------------------------------------------------
// Meeting times carry only a time of day: their date part is 30 December 1899. Meeting days are
// indexes 0 Sunday to 6 Saturday (COleDateTime::GetDayOfWeek counts 1 Sunday to 7 Saturday).

COleDateTime MeetingTime(int hour, int minute);
// The time of day of any date-time as a meeting time; a value that is not valid gives the fallback.
COleDateTime ToMeetingTime(const COleDateTime& value, const COleDateTime& fallback);
// The meeting day index of a date; -1 for a date that is not valid.
int MeetingDayOfDate(const COleDateTime& date);
// A stored day index, or the fallback when it is not 0 to 6.
int CheckedMeetingDay(int day, int fallback);

// --- Time changes ----------------------------------------------------------------------------------

// The shown congregation's meeting time changes: a current time valid from a date and two to five
// later changes, each a number of months after the one before.
struct MeetingTimeChanges
{
    MeetingTimeChanges(); // defaults; valid from 1 January of the current year

    int m_nNoChanges = 1;
    COleDateTime m_dtCurrentMeetingTime;
    COleDateTime m_dtValidFrom;
    int m_nNumberIndex = 0;              // changes in use minus 2
    std::array<int, 5> m_nMonthsIndex{}; // months minus 1
    std::array<COleDateTime, 5> m_dtNewMeetingTime;
};

// The changes in use: 0 with "no changes", else number index + 2.
int TimeChangesInUse(const MeetingTimeChanges& changes);
// Whether row 1 to 5 of the time changes dialog can be edited.
bool IsTimeChangeRowEnabled(const MeetingTimeChanges& changes, int row);
// The library's record: with "no changes" the valid-from date becomes 1 January of the current
// year and the current time the weekend time; otherwise its changes (at most five) are read.
void ReadMeetingTimeChanges(const ToolsLib::TimeChanges& stored, const COleDateTime& weekendTime,
                            MeetingTimeChanges& changes);
// Writes the record; the rows in use are written whether or not "no changes" is ticked.
void WriteMeetingTimeChanges(const MeetingTimeChanges& changes, ToolsLib::TimeChanges& stored);

// --- The form --------------------------------------------------------------------------------------

// Notes, then Memo 1 to Memo 5: the edits 1393 to 1398 of a memo page.
using MemoTexts = std::array<CString, 6>;
void ReadMemoTexts(const ToolsLib::Memos& memos, MemoTexts& texts);
void WriteMemoTexts(const MemoTexts& texts, ToolsLib::Memos& memos);

struct CongregationForm
{
    CongregationForm();

    bool local = false;
    CString name;
    CString talkCoordinator;
    COleDateTime lastInvited;
    int midweekDay = 4;
    COleDateTime midweekTime;
    int weekendDay = 0;
    COleDateTime weekendTime;
    CString link;
    CString locationMap;
    MemoTexts congregationMemos;
    MemoTexts coordinatorMemos;
    MeetingTimeChanges timeChanges;
};

// The form of a new congregation: everything empty, 19:00 and 10:00, last invited now; the days
// and the time changes keep what was last shown.
void ClearCongregationForm(CongregationForm& form);
void ReadCongregationForm(const ToolsLib::Congregation& congregation, CongregationForm& form);
void WriteCongregationForm(const CongregationForm& form, ToolsLib::Congregation& congregation);

// --- Applying and the other changes ----------------------------------------------------------------

enum class CongregationApplyOutcome { Stored, EmptyName, Duplicate, AddFailed, NotFound, SaveFailed };

struct CongregationApplyResult
{
    CongregationApplyOutcome outcome = CongregationApplyOutcome::Stored;
    bool added = false;
    bool renamed = false;
    // The rename stands, but a history file could not follow it.
    bool historyFailed = false;
};

// Adds (adding, or when the loaded congregation no longer exists) or renames and then writes the
// form and saves the database. A rename also replaces the old name in both assignment histories
// (whole element texts of "PublicTalkCongregation" and "Congregation"). Raises _com_error.
CongregationApplyResult ApplyCongregation(IToolsLibraryPtr& library, const CongregationForm& form,
                                          const CString& loadedName, bool adding,
                                          const PublisherHistoryFiles& histories);

// Saves the congregation database: false (the reason in the library's log) when it was not saved,
// also when the library refuses, as it does over a file it could not read.
bool TrySaveCongregationDatabase(IToolsLibraryPtr& library);
// Each of these saves the database at once: false when nothing was saved.
bool DeleteCongregationAndSave(IToolsLibraryPtr& library, const CString& name);
bool DeleteSpeakerAndSave(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker);

enum class SpeakerMoveOutcome { Moved, NameTaken, NotFound, SaveFailed };
// Moves the speaker with all its data to the target congregation, unless one of that name is there.
SpeakerMoveOutcome MoveSpeakerToCongregation(IToolsLibraryPtr& library, const CString& speaker,
                                             const CString& from, const CString& to);

// --- Control states of the manager -----------------------------------------------------------------

struct CongregationManagerStates
{
    bool applyAndCancel = false;    // "Apply Changes", "Cancel Changes"
    bool congregationList = false;  // the list and congregation "Add"
    bool congregationDelete = false;
    bool speakerList = false;       // the speaker list and speaker "Add"
    bool speakerCommands = false;   // talk numbers, speaker "Edit", "Delete", "Change Congregation"
    bool local = false;
};
// modified, a congregation selected, a speaker selected; the "Local" box is open on the local
// congregation, or on any while there is none.
CongregationManagerStates GetCongregationManagerStates(bool modified, bool congregationSelected,
                                                       bool speakerSelected, bool shownIsLocal,
                                                       const CString& localCongregation);

// The window title with or without the trailing "*" of unapplied changes.
CString MarkTitleModified(const CString& title, bool modified);
