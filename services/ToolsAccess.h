#pragma once
// The one way the program talks to the tools library. Every operation takes the application's
// library pointer (CHalvornApp::m_pToolsLibrary): without a library it gives its neutral result and
// touches nothing; a failed HRESULT from the library raises _com_error; out lists are replaced.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <map>
#include <vector>

// The library behind a pointer for direct calls; a null pointer raises _com_error(E_POINTER).
ToolsLib::IToolsLibrary& ToolsInstance(const IToolsLibraryPtr& library);

// --- Publishers ------------------------------------------------------------------------------------

// One publisher as the pickers and group screens see it, keyed by name in their maps.
struct PublisherSummary
{
    CString m_strName;
    CString m_strNotes; // filled by ToolsGetPickerRecords only
    int m_nGender = 0;
    int m_nServingAs = 0;
    int m_nAppointedAs = 0;
    int m_nHoldsPrayer = 0; // assignment bit 2048: 1 or 0
    int m_nFieldServiceGroup = 0;
    // Left empty here; the student picker fills them for its own display.
    CStringArray m_arrFirstList;
    CStringArray m_arrSecondList;
};
using PublisherSummaryMap = std::map<CString, PublisherSummary>;

void ToolsAddPublisher(IToolsLibraryPtr& library, const CString& name, const CString& notes, int gender,
                       int appointedAs, int servingAs, bool holdsPrayer, bool availableMidweek,
                       bool availableWeekend);
bool ToolsRefreshPublishers(IToolsLibraryPtr& library);
void ToolsGetPublisherNames(IToolsLibraryPtr& library, CStringArray& names, int ignored, int display,
                            const CString& filter, int group);
bool ToolsFindPublisher(IToolsLibraryPtr& library, const CString& name, ToolsLib::PublisherPtr& publisher);
bool ToolsDeletePublisher(IToolsLibraryPtr& library, const CString& name);
bool ToolsPublisherExists(IToolsLibraryPtr& library, const CString& name);
int ToolsGetPublisherDatabaseVersion(IToolsLibraryPtr& library);
// A deleted schedule type: the publishers' exclusions in it are dropped and the database saved.
void ToolsRemoveScheduleType(IToolsLibraryPtr& library, int scheduleType);
void ToolsGetPickerRecords(IToolsLibraryPtr& library, int assignmentBit, const COleDateTime& week,
                           bool foreignGroupActive, PublisherSummaryMap& records);
void ToolsGetFieldServiceGroups(IToolsLibraryPtr& library, PublisherSummaryMap& records);
int ToolsGetFieldServiceGroupCount(IToolsLibraryPtr& library);
bool ToolsRemoveFromGroups(IToolsLibraryPtr& library, const CString& name);
bool ToolsRenameInGroups(IToolsLibraryPtr& library, const CString& oldName, const CString& newName);

// Reads the three files of older releases (notes, unavailable dates, default assignments) into the
// publisher database and saves it.
void ToolsImportLegacyPublisherFile(IToolsLibraryPtr& library, const CString& notesPath, const CString& datesPath,
                                    const CString& defaultsPath);
// The library bit of an old assignment number and the number of an old scope text.
int LegacyAssignmentBit(int number);
int LegacyScope(const CString& text);

// --- Assignment histories --------------------------------------------------------------------------

inline constexpr const char16_t* kDeletedPublisherName = u"\u00ACDELETED\u00AC";

bool ToolsRenameInHistory(IToolsLibraryPtr& library, const CString& path, const CString& oldName,
                          const CString& newName);
bool ToolsGetPublisherHistory(IToolsLibraryPtr& library, const CString& name, const COleDateTime& from,
                              const CString& path, std::vector<ToolsLib::HistoryItemPtr>& items);
bool ToolsGetWeekHistory(IToolsLibraryPtr& library, const COleDateTime& week, const CString& path,
                         std::vector<ToolsLib::WeekHistoryItemPtr>& items);
// The midweek meetings (every role) and the discussion-with-video names the history file holds
// after the week (the midweek editor passes its schedule's last week); empty without a library.
bool ToolsGetWeekHistoryAfter(IToolsLibraryPtr& library, const COleDateTime& week, const CString& path,
                              std::vector<ToolsLib::WeekHistoryItemPtr>& items);
bool ToolsGetMidweekHistory(IToolsLibraryPtr& library, const COleDateTime& week, const CString& path,
                            std::vector<ToolsLib::MidweekHistoryItemPtr>& items);
// The weekend meetings the history file holds after the week (the midweek editor passes its
// schedule's last week); empty without a library.
bool ToolsGetWeekendHistory(IToolsLibraryPtr& library, const COleDateTime& week, const CString& path,
                            std::vector<ToolsLib::WeekendHistoryItemPtr>& items);
bool ToolsUpdateHistoryNames(IToolsLibraryPtr& library, const CString& path, const std::vector<CString>& elementNames,
                             const CString& oldText, const CString& newText);

// A line of the assignment history viewer.
struct HistoryLine
{
    COleDateTime m_date;
    int m_nPartType = 0;
    CString m_strFirst;
    CString m_strSecond;
};
// Newest first; false unless both dates are valid.
bool HistoryLineIsNewer(const HistoryLine& a, const HistoryLine& b);
void FormatPartLabel(const HistoryLine& line, CString& label);

// --- Duty history ----------------------------------------------------------------------------------

bool ToolsOpenDutyHistory(IToolsLibraryPtr& library, const CString& path);
bool ToolsReadDutyHistory(IToolsLibraryPtr& library);
bool ToolsSaveDutyHistory(IToolsLibraryPtr& library);
bool ToolsUpgradeDutyHistory(IToolsLibraryPtr& library);
bool ToolsRemoveDutyAssignmentType(IToolsLibraryPtr& library, int typeNumber);
bool ToolsUpdateDutyHistory(IToolsLibraryPtr& library, const COleDateTime& meetingDate, const CString& weekKey,
                            int scheduleType, int rowKind, const CUIntArray& typeNumbers, const CUIntArray& kindNumbers,
                            CStringArray& names);
bool ToolsGetDutyHistory(IToolsLibraryPtr& library, const COleDateTime& date, int scheduleType, int a, int b, bool flag,
                         std::vector<ToolsLib::DutyHistoryRecordPtr>& records);
void ToolsGetNamesForDate(IToolsLibraryPtr& library, const COleDateTime& date, const CString& path, int assignment,
                          CStringArray& names);
void ToolsGetNamesForDateAlt(IToolsLibraryPtr& library, const COleDateTime& date, const CString& path, int assignment,
                             CStringArray& names);
void ToolsGetAssignmentCandidates(IToolsLibraryPtr& library, int typeNumber, CStringArray& first, CStringArray& second);

// --- Congregations and speakers --------------------------------------------------------------------

CString ToolsGetLocalCongregationName(IToolsLibraryPtr& library);
void ToolsGetCongregationNames(IToolsLibraryPtr& library, CStringArray& names);
bool ToolsCongregationExists(IToolsLibraryPtr& library, const CString& name);
bool ToolsAddCongregation(IToolsLibraryPtr& library, const CString& name, ToolsLib::CongregationPtr& congregation);
bool ToolsSaveCongregationDatabase(IToolsLibraryPtr& library);
bool ToolsSpeakerExists(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker);
bool ToolsAddSpeaker(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker,
                     ToolsLib::SpeakerPtr& object);
void ToolsGetSpeaker(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker,
                     ToolsLib::SpeakerPtr& object);
void ToolsDeleteSpeaker(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker);
void ToolsRenameSpeaker(IToolsLibraryPtr& library, const CString& congregation, const CString& oldName,
                        const CString& newName);
void ToolsGetSpeakerNames(IToolsLibraryPtr& library, const CString& congregation, CStringArray& names);
int ToolsGetSpeakerCount(IToolsLibraryPtr& library, const CString& congregation);
void ToolsGetMeetingTimes(IToolsLibraryPtr& library, COleDateTime& midweek, COleDateTime& weekend);
void ToolsGetMeetingDays(IToolsLibraryPtr& library, int& midweekDay, int& weekendDay);
bool ToolsSpeakerHasTalk(IToolsLibraryPtr& library, int number, const CString& name);
void ToolsGetSpeakerTalk(IToolsLibraryPtr& library, int number, const CString& firstName, const CString& secondName,
                         ToolsLib::TalkInfoPtr& talk);
int ToolsGetHistoryYear(IToolsLibraryPtr& library, const CString& path);
bool ToolsExportCongregations(IToolsLibraryPtr& library, const CString& path, const std::vector<CString>& names);

// --- Reports and protected texts -------------------------------------------------------------------

bool ToolsTransformXml(IToolsLibraryPtr& library, const CString& xmlPath, const CString& xslPath,
                       const CString& htmlPath);
// succeeded (when given) tells a failure (no library, a tampered or foreign text) from an empty
// clear text: both answer "".
CString ToolsCryptText(IToolsLibraryPtr& library, const CString& text, bool encrypt, bool* succeeded = nullptr);
CString ToolsGetTalksDatabasePassword(IToolsLibraryPtr& library, const CString& text);
