#pragma once
// IToolsLibrary: the tools library as the program sees it. Every method answers an HRESULT; a
// failure (a damaged file, a write that did not happen, a bad argument) is a negative HRESULT and
// its reason is written to the library's log. Flags and results come back through the out
// arguments; out lists are replaced, never appended to.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/WinError.h"
#include "toolslib/ToolsObjects.h"

#include <memory>
#include <vector>

namespace ToolsLib {

// Assignment bits of a publisher (the publisher records and the pickers share them).
inline constexpr int kAssignBibleReading = 0x1;
inline constexpr int kAssignStudent = 0x10;
inline constexpr int kAssignAssistant = 0x20;
inline constexpr int kAssignTreasures = 0x100;
inline constexpr int kAssignNumbered = 0x400;
inline constexpr int kAssignPrayer = 0x800; // bit 2048 of the summaries
// Publisher databases before version 3 had one student assignment (bit 7); it became the three
// student parts of the Bible reading, the discussion and the talk.
inline constexpr unsigned kAssignLegacyStudent = 0x80;
inline constexpr unsigned kAssignStudentParts = 0x40000 | 0x80000 | 0x100000;

// Where publishers are listed from (the display choice of the publishers screen).
enum PublisherDisplay { DisplayEveryone = 0, DisplayCongregation = 1, DisplayForeignGroup = 2 };

// One part of a meeting in the assignment history: who holds it, its label in the history and
// the names-for-date bits it carries (0 for parts no such bit names: student parts, the Bible
// reading, counsellors, the public talk).
struct MeetingPartHolder
{
    CString name;
    CString label;
    int bits = 0;
};

// What the assignment history says of a week: whether it holds the week at all, whether each of
// its meetings is held, and the date of its weekend meeting (invalid when it gives none).
struct HistoryWeekMeetings
{
    bool known = false;
    bool midweek = false;
    bool weekend = false;
    COleDateTime weekendDate;
};

class IToolsLibrary
{
public:
    virtual ~IToolsLibrary() = default;

    // --- Set-up ---------------------------------------------------------------------------------
    virtual HRESULT SetLogFile(const CString& path) = 0;
    virtual CString GetLogFile() const = 0;
    // Loads the database; a missing file gives an empty database that the first save creates.
    virtual HRESULT OpenPublisherDatabase(const CString& path) = 0;
    virtual HRESULT OpenCongregationDatabase(const CString& path) = 0;
    virtual HRESULT ShutDown() = 0;

    // --- Publishers ------------------------------------------------------------------------------
    virtual HRESULT SavePublisherDatabase(bool* saved) = 0;
    // Reads the publisher file again (changes made since the last save are dropped).
    virtual HRESULT RefreshPublishers(bool* ok) = 0;
    virtual HRESULT AddPublisher(const CString& name, const CString& notes, int gender, int appointed,
                                 int servingAs, bool holdsPrayer, bool midweek, bool weekend, bool* added) = 0;
    virtual HRESULT DeletePublisher(const CString& name) = 0;
    virtual HRESULT GetPublisherNames(CStringArray& names, int display, const CString& filter, int group) = 0;
    virtual HRESULT FindPublisher(const CString& name, PublisherPtr& publisher, bool* found) = 0;
    virtual HRESULT PublisherExists(const CString& name, bool* exists) = 0;
    virtual HRESULT GetPublisherDatabaseVersion(int* version) = 0;
    // Start-up carry-over of settings older releases kept in the profile: a deleted custom
    // assignment type loses its entries, the highest custom type index and the version are recorded.
    virtual HRESULT RemoveCustomAssignmentType(int index) = 0;
    virtual HRESULT SetHighestCustomAssignment(int highest, bool* ok) = 0;
    virtual HRESULT SetPublisherDatabaseVersion(int version, bool* ok) = 0;
    // A deleted schedule type: every publisher's exclusions in it go (a later new type takes the
    // number and must start without them). The caller saves.
    virtual HRESULT RemoveScheduleType(int scheduleType) = 0;
    // Brings a database from before version 3 to version 3 and saves it: the old student
    // assignment is dropped, and with automatic set every publisher who held it is given the three
    // student parts. A database of version 3 or later is left alone.
    virtual HRESULT UpgradePublisherDatabase(bool automatic, bool* ok) = 0;
    // Publishers who may take the assignment bit and are available in the week of the date.
    virtual HRESULT GetPickerRecords(int assignmentBit, DATE week, std::vector<PublisherPtr>& publishers) = 0;
    // Publishers of the congregation (or the foreign-language group) who may take the bit.
    virtual HRESULT GetPublishersWithAssignment(int assignmentBit, bool foreignGroup, bool sorted, CStringArray& names) = 0;
    virtual HRESULT GetAssignmentCandidates(int typeNumber, CStringArray& first, CStringArray& second,
                                            int reserved, bool sorted) = 0;
    // The duty rota's choices: publishers of the congregation who hold the duty (a flag; the custom
    // flag 1024 with the type's number, else -1) and may take it at the meeting of that date
    // (meeting kind 1 midweek, 2 weekend, 0 any) in the schedule type: not away that day, available
    // for that meeting, not excluded from the duty there. Sorted by name.
    virtual HRESULT GetDutyNamesForDate(DATE date, int dutyFlag, int customNumber, int scheduleType, int meetingKind,
                                        CStringArray& names) = 0;
    // The names for cleaning, without a date: every publisher of the congregation, sorted.
    virtual HRESULT GetCleaningNames(CStringArray& names) = 0;
    virtual HRESULT ExportPublisherNames(const CString& path, bool* exported) = 0;
    // Replaces a publisher's name in the groups and arrangements (the histories are separate files).
    virtual HRESULT RenamePublisherReferences(const CString& oldName, const CString& newName, bool* renamed) = 0;

    // Legacy import: start, then notes and unavailable dates per publisher.
    virtual HRESULT BeginLegacyImport(bool* ok) = 0;
    virtual HRESULT ImportLegacyNotes(const CString& name, const CString& notes) = 0;
    virtual HRESULT ImportLegacyDates(const CString& name, const std::vector<DATE>& dates) = 0;

    // --- Field-service groups and field ministry -------------------------------------------------
    virtual HRESULT GetFieldServiceGroups(std::vector<PublisherPtr>& publishers) = 0;
    virtual HRESULT GetFieldServiceGroupCount(int* count) = 0;
    virtual HRESULT GetFieldServiceGroupAt(int index, int* id, CString& name) = 0;
    virtual HRESULT AddFieldServiceGroup(const CString& name, int* id) = 0;
    virtual HRESULT RenameFieldServiceGroup(int id, const CString& name, bool* renamed) = 0;
    virtual HRESULT DeleteFieldServiceGroup(int id, bool* deleted) = 0;
    virtual HRESULT RemoveFromGroups(const CString& name, bool* removed) = 0;
    virtual HRESULT RenameInGroups(const CString& oldName, const CString& newName, bool* renamed) = 0;
    virtual HRESULT ClearFieldMinistryArrangements() = 0;
    virtual HRESULT AddFieldMinistryArrangement(int day, int number, const CString& conductor, const CString& location,
                                        const CString& link, DATE time) = 0;
    virtual HRESULT GetFieldMinistryArrangementCount(int day, int* count) = 0;
    virtual HRESULT GetFieldMinistryArrangement(int day, int index, FieldMinistryArrangementPtr& arrangement) = 0;

    // --- Assignment histories (the program's own history files) ----------------------------------
    virtual HRESULT RenameInHistory(const CString& path, const CString& oldName, const CString& newName,
                                    bool* renamed) = 0;
    virtual HRESULT GetPublisherHistory(const CString& name, DATE from, const CString& path,
                                        std::vector<HistoryItemPtr>& items) = 0;
    virtual HRESULT GetWeekHistory(DATE week, const CString& path, std::vector<WeekHistoryItemPtr>& items) = 0;
    // Who held each midweek role in the weeks after the week of the date, in date order.
    virtual HRESULT GetWeekHistoryAfter(DATE week, const CString& path, std::vector<WeekHistoryItemPtr>& items) = 0;
    // The discussion-with-video names of the weeks after the week of the date, in date order.
    virtual HRESULT GetMidweekHistory(DATE week, const CString& path, std::vector<MidweekHistoryItemPtr>& items) = 0;
    // The weekend meetings of the weeks after the week of the date, in date order.
    virtual HRESULT GetWeekendHistory(DATE week, const CString& path, std::vector<WeekendHistoryItemPtr>& items) = 0;
    // Elements of the given names whose whole text is oldText get newText; count = elements changed.
    virtual HRESULT UpdateHistoryNames(const CString& path, const std::vector<CString>& elementNames,
                                       const CString& oldText, const CString& newText, int* count) = 0;
    // The speaker's talks for that congregation and, for the local congregation, its away talks;
    // count = names changed, -1 when the file could not be changed.
    virtual HRESULT RenameSpeakerInHistory(const CString& path, const CString& congregation, const CString& oldName,
                                   const CString& newName, int* count) = 0;
    virtual HRESULT GetHistoryYear(const CString& path, int* year) = 0;
    // Names holding one of the midweek (Alt: weekend) assignment bits in the week of the date.
    virtual HRESULT GetNamesForDate(DATE date, const CString& path, int assignmentBits, CStringArray& names) = 0;
    virtual HRESULT GetNamesForDateAlt(DATE date, const CString& path, int assignmentBits, CStringArray& names) = 0;
    // Every part of the midweek (weekend) meeting in the week of the date that either carries one
    // of the bits or carries none, in the history's order.
    virtual HRESULT GetMeetingPartsForDate(DATE date, const CString& path, bool weekend, int assignmentBits,
                                           std::vector<MeetingPartHolder>& parts) = 0;
    virtual HRESULT GetHistoryWeekMeetings(DATE date, const CString& path, HistoryWeekMeetings& week) = 0;

    // --- Duty history ---------------------------------------------------------------------------
    virtual HRESULT OpenDutyHistory(const CString& path) = 0;
    virtual HRESULT ReadDutyHistory(bool* ok) = 0;
    virtual HRESULT UpdateDutyHistory(DATE date, const CString& weekKey, int scheduleType, int rowKind,
                                      const std::vector<int>& types, const std::vector<int>& kinds,
                                      const CStringArray& names, bool* ok) = 0;
    virtual HRESULT SaveDutyHistory(bool* ok) = 0;
    // Drops the entries of a deleted custom duty type (index type 2).
    // Gives every duty of the person the new name (whole names, case kept) and saves the file when
    // any changed; ok is false when an opened history could not be read or saved.
    virtual HRESULT RenameInDutyHistory(const CString& oldName, const CString& newName, bool* ok) = 0;
    virtual HRESULT RemoveDutyAssignmentType(int typeNumber, bool* ok) = 0;
    virtual HRESULT UpgradeDutyHistory(bool* ok) = 0;
    // Records of one duty (type a, kind b) of the schedule type: before the date (flag false) or
    // up to and including it (flag true), newest first.
    virtual HRESULT GetDutyHistory(DATE date, int scheduleType, int typeNumber, int kind, bool includeDate,
                                   std::vector<DutyHistoryRecordPtr>& records) = 0;
    virtual HRESULT ClearDutyHistoryRange(DATE from, DATE to, int scheduleType) = 0;

    // --- Congregations and speakers ---------------------------------------------------------------
    virtual HRESULT SaveCongregationDatabase(bool* saved) = 0;
    virtual HRESULT AddCongregation(const CString& name, CongregationPtr& congregation, bool* added) = 0;
    virtual HRESULT GetCongregationNames(CStringArray& names) = 0;
    virtual HRESULT CongregationExists(const CString& name, bool* exists) = 0;
    virtual HRESULT GetCongregation(const CString& name, CongregationPtr& congregation) = 0;
    virtual HRESULT DeleteCongregation(const CString& name, bool* deleted) = 0;
    virtual HRESULT RenameCongregation(const CString& oldName, const CString& newName, bool* renamed) = 0;
    virtual HRESULT DeleteSpeaker(const CString& congregation, const CString& speaker) = 0;
    virtual HRESULT GetSpeaker(const CString& congregation, const CString& speaker, SpeakerPtr& object) = 0;
    virtual HRESULT AddSpeaker(const CString& congregation, const CString& speaker, SpeakerPtr& object,
                               bool* added) = 0;
    virtual HRESULT SpeakerExists(const CString& congregation, const CString& speaker, bool* exists) = 0;
    virtual HRESULT RenameSpeaker(const CString& congregation, const CString& oldName, const CString& newName) = 0;
    // Renames a speaker of the congregation; refused (false) when the new name is taken.
    virtual HRESULT RenameCongregationSpeaker(const CString& congregation, const CString& oldName, const CString& newName,
                                      bool* renamed) = 0;
    virtual HRESULT GetLocalCongregationName(CString& name) = 0;
    // The talk entry of a speaker (speaker, number, congregation); null when there is none.
    virtual HRESULT GetSpeakerTalk(const CString& speaker, int number, const CString& congregation,
                                   TalkInfoPtr& talk) = 0;
    // Whether a speaker of the local congregation of that name gives the talk.
    virtual HRESULT SpeakerHasTalk(const CString& speaker, int number, bool* has) = 0;
    virtual HRESULT ExportCongregations(const CString& path, const std::vector<CString>& names, bool* exported) = 0;
    // Adds the congregations of an exchange file written by ExportCongregations and saves the
    // database; a name already taken gets a number. ok false (and the reason in the log) when the
    // file cannot be read or the database not saved.
    virtual HRESULT ImportCongregationsFromXml(const CString& path, int* imported, bool* ok) = 0;
    // The congregation's meeting time in force on a date (its time changes applied).
    virtual HRESULT GetMeetingTimeOnDate(const CString& congregation, DATE date, bool weekend, DATE* time) = 0;
    // Talk numbers that some available speaker of the local congregation gives (favourites too),
    // ascending.
    virtual HRESULT GetLocallyAvailableTalks(std::vector<int>& numbers) = 0;

    // --- Public talks ------------------------------------------------------------------------------
    // Start-up: the titles file, the talk information file, the assignment history and the talk
    // language (lower case) in use.
    virtual HRESULT OpenPublicTalkFiles(const CString& titlesPath, const CString& infoPath, const CString& historyPath,
                                        const CString& language) = 0;
    // "Speaker (Congregation)" for every speaker who gives the talk, as a favourite or not.
    virtual HRESULT GetTalkSpeakers(int number, CStringArray& speakers) = 0;
    // One line per delivery of the talk in the history file ("date: speaker (congregation)"),
    // newest first.
    virtual HRESULT GetTalkHistory(const CString& historyPath, int number, CStringArray& lines) = 0;
    // Stores the user's figures of one talk in the talk information file (created when missing).
    virtual HRESULT UpdateTalkInformation(const CString& infoPath, int number, const CString& language, bool excluded,
                                          DATE excludedFrom, const CString& note, int timesHeard, DATE lastHeard) = 0;

    // --- Reports and protected texts ---------------------------------------------------------------
    // Writes the page as a working file (replaced whole, not synced to the disk): a preview page.
    // A copy the user keeps is saved by the caller through the durable writer.
    virtual HRESULT TransformXml(const CString& xmlPath, const CString& xslPath, const CString& htmlPath,
                                 bool* ok) = 0;
    // The CSS files a style sheet links (href of its link elements), as written.
    virtual HRESULT GetStyleSheetCssFiles(const CString& xslPath, CStringArray& files) = 0;
    virtual HRESULT CryptText(const CString& text, CString& result, bool encrypt, bool* ok) = 0;
    virtual HRESULT GetTalksDatabasePassword(const CString& text, CString& result, bool reserved, bool* ok) = 0;
};

} // namespace ToolsLib

// What the application object holds: null until start-up has made the library.
using IToolsLibraryPtr = std::shared_ptr<ToolsLib::IToolsLibrary>;
