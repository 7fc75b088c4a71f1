#pragma once
// One week of the midweek meeting with the same week's weekend meeting: the record that the
// schedule document and the transfer file store, and that the editor shows week by week.
#include "events/BethelSpeakerServiceTalkInfo.h"
#include "midweek/data/DemoInfo.h"
#include "events/MemorialInfo.h"
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/Arrays.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "services/PublisherRenames.h"

#include <functional>
#include <map>
#include <vector>

// Saturday or Sunday; false for an invalid date.
bool IsWeekendDay(const COleDateTime& date);

struct SpecialEventInfo;
struct TransferOptions;
struct HistoryWeekRecord;

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

// One field-service meeting arrangement of a day.
struct MinistryMeetingArrangement
{
    int Arrangement = 0;
    CString Conductor;
    CString Location;
    CString LocationMap;
    COleDateTime Time;

    bool operator==(const MinistryMeetingArrangement&) const = default;
};

// A data-reading error of a week, with its finished message.
class CChristianLifeMinistryEntryException : public CException
{
public:
    explicit CChristianLifeMinistryEntryException(CString message) : m_strMessage(std::move(message)) {}
    QString ErrorText() const override { return m_strMessage.ToQString(); }
    CString m_strMessage;
};

using MinistryMeetingMap = std::map<int, std::vector<MinistryMeetingArrangement>>;

// The largest number of arrangements of one day (0 for an empty map).
int MaxMeetingsPerDay(const MinistryMeetingMap& days);
// Sets "Duplicate" on the element when the name holds two roles or more; false without a mark.
bool MarkDuplicateName(tinyxml2::XMLElement* element, const std::map<CString, int>& names, const CString& name);

class CChristianLifeMinistryEntry;
// Gives a renamed publisher the new name in every assignment of the week (whole names only); true
// when anything changed.
bool RenamePersonInWeek(CChristianLifeMinistryEntry& week, const CString& oldName, const CString& newName);
// The same for the weekend meeting's roles alone.
bool RenamePersonInWeekend(PublicTalkInfo& info, const CString& oldName, const CString& newName);
// The renames recorded since a schedule file was written, in the order they were made, applied to
// its weeks as they are read. A rename is followed only while its old name is nobody's (a publisher
// who took the name since is someone else); true when any name changed.
bool FollowRecordedRenames(const std::vector<CChristianLifeMinistryEntry*>& weeks,
                           const std::vector<PublisherRename>& renames,
                           const std::function<bool(const CString&)>& isPublisher);
// The "DemoInfo" element of a living item.
void WriteDemoInfoXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const CDemoInfo& demos);

// The counsel text of a slip for a study point word in its numbering scheme. The slip settings
// install their own formats; the default uses theirs as shipped ("#%c", "#%l-#%p").
using SlipCounselFormatter = CString (*)(WORD number, int scheme);
// Returns the previous formatter; nullptr restores the default.
SlipCounselFormatter SetSlipCounselFormatter(SlipCounselFormatter formatter);

class CChristianLifeMinistryEntry : public CObject
{
    DECLARE_SERIAL(CChristianLifeMinistryEntry)
public:
    // The class tag's schema; older files carry their version there instead.
    static constexpr UINT ArchiveSchema = 7294;
    // The version every store writes.
    static constexpr UINT CurrentVersion = 25010000;

    // Array sizes every record keeps.
    static constexpr int SongCount = 3;
    static constexpr int PrayerCount = 2;
    static constexpr int NameCount = 10;
    static constexpr int ClassCount = 3;
    static constexpr int ItemCount = 7;
    static constexpr int TimeCount = 13;
    static constexpr int TalkTypeCount = 5;
    static constexpr int TalkKindCount = 4;
    static constexpr int StudentSlotCount = 9;
    static constexpr int StudyPointSlotCount = 5;

    explicit CChristianLifeMinistryEntry(bool bCreateDemoItems = false);
    ~CChristianLifeMinistryEntry() override;
    CChristianLifeMinistryEntry(const CChristianLifeMinistryEntry&) = delete;
    CChristianLifeMinistryEntry& operator=(const CChristianLifeMinistryEntry&) = delete;

    void Serialize(CArchive& ar) override;

    void InitialiseWeek(COleDateTime& weekDate, COleDateTime& midweekMeetingTime, COleDateTime& weekendMeetingTime,
                        bool bResetEventsAndNotes);

    // --- Accessors (index errors raise CInvalidArgException) ----------------------------------
    CString GetChairman() const;
    void SetChairman(CString name);
    void SetTreasures1Name(CString name);
    void SetTreasures2Name(CString name);
    void SetLiving1Name(CString name);
    void SetLiving2Name(CString name);
    void SetLiving3Name(CString name);
    void SetCBSConductorName(CString name);
    void SetCBSReaderName(CString name);
    void SetAuxCounsellor1Name(CString name);
    void SetAuxCounsellor2Name(CString name);
    void SetVideoConferenceHostName(CString name);
    void SetVideoConferenceCohostName(CString name);
    void SetZoomAttendantName(CString name);
    CString GetVideoConferenceHost() const;
    CString GetVideoConferenceCohost() const;
    void SetTeachingMainHallName(CString name);
    void SetTeachingAuxClass1Name(CString name);
    void SetTeachingAuxClass2Name(CString name);
    CString GetPrayerOpen() const;
    void SetPrayerOpen(CString name);
    CString GetPrayerClose() const;
    void SetPrayerClose(CString name);
    COleDateTime GetWeekDate() const;

    // Programme item 1-7.
    void SetItem(int nItem, CString name, CString theme, CString method, CString minutes);
    void GetCongregationBibleStudy(CString& conductor, CString& reader, CString& sourceMaterial,
                                   CString& minutes) const;
    void SetCongregationBibleStudy(CString conductor, CString reader, CString sourceMaterial, CString minutes);
    void SetBibleReadingStudent(int nClass, CString name, WORD studyPoint);
    void SetBibleReadingStudentName(int nClass, CString name);
    // Item 1-4 fills the names too; any other item only the study point of that slot.
    void GetStudentItem(int nClass, int nItem, CString& student, CString& assistant, UINT& studyPoint) const;
    void SetStudentItem(int nClass, int nItem, CString student, CString assistant, WORD studyPoint);
    // An item outside 1-4 changes nothing.
    void SetStudentName(int nClass, int nItem, CString name);
    void SetAssistantName(int nClass, int nItem, CString name);
    void SetStudentItemTimes(CString time1, CString time2, CString time3, CString time4);
    void GetStudentItemTimes(CString& time1, CString& time2, CString& time3, CString& time4) const;
    WORD GetLesson(int nSlot) const;
    void SetVideoconferenceInfo(WORD imageWidthPercent, CString imagePath, CString textBefore, CString textAfter,
                                int videoconferenceType);

    // --- Week queries -------------------------------------------------------------------------
    // The names assigned this week; selection null means every group.
    void GetAssignedNames(CStringArray& names, const TransferOptions* pSelection) const;
    // Student name to role: 0 Bible reading, 1 student, 2 assistant (first appearance wins).
    void GetStudentNames(std::map<CString, int>& names, bool bSkipBibleReading) const;
    static bool IsVideoMethod(const CString& method);
    void ApplyLessonsToStudyPoints();
    bool IsMidweekEvent() const;
    void ApplySpecialEvent(const SpecialEventInfo& event);
    void CopyFromEntry(const CChristianLifeMinistryEntry& source, TransferOptions options);

    // --- XML forms ----------------------------------------------------------------------------
    // Readers of required child elements; a missing or malformed one raises
    // CChristianLifeMinistryEntryException naming this week. A null parent does nothing.
    CString ReadTextElement(const tinyxml2::XMLElement* parent, const char* name, bool bHistory) const;
    void ReadIntElement(const tinyxml2::XMLElement* parent, const char* name, int& value) const;
    void ReadBoolElement(const tinyxml2::XMLElement* parent, const char* name, bool& value) const;
    // errorText, when not empty, is a format whose %s takes the element name.
    [[noreturn]] void ThrowWorkbookError(const char* name, const CString& errorText, UINT messageId) const;

    // The week's element of the workbook data document (root "MeetingWorkBook").
    void WriteWorkbookXml(tinyxml2::XMLDocument& document) const;
    void ReadWorkbookXml(const tinyxml2::XMLDocument& document);

    // The week's element of the assignment history (root "AssignmentHistory").
    void WriteHistoryXml(tinyxml2::XMLDocument& document) const;
    void ReadHistoryXml(const tinyxml2::XMLElement* weekElement, const COleDateTime& weekDate,
                        HistoryWeekRecord& record);
    CString GetHistoryTypeLabel(int nClass, int nItem) const;

    // The week's "Meeting" element of the report document (the plain form).
    void WriteScheduleXml(int nPreviewMode, tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                          const COleDateTime& meetingDate, const CString& dateCaption,
                          const CString& meetingDateCaption, int nBookmark, bool bPageBreak) const;
    // A student (and, for items 1-4, the assistant as name + "A") with the study point.
    void WriteStudyPointXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                            int nIndex, int nClass, int nItem, int nSlot, bool bIncluded) const;
    // Teaching parts, student items and their counsel.
    int GetStudentSectionMinutes() const;
    // Report pieces both report forms share; names counts the roles of each name this week (empty:
    // no duplicate marks).
    void WriteTeachingXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                          const std::map<CString, int>& names, COleDateTime& clock) const;
    void WriteTeaching2Xml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                           const std::map<CString, int>& names, COleDateTime& clock) const;
    void WriteChairmanNotesXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent) const;
    void WriteMinistryMeetingsXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent) const;
    // The sectioned form of the "Meeting" element (templates of the printed schedule).
    void WriteSectionedScheduleXml(int nPreviewMode, tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                   const COleDateTime& meetingDate, const CString& dateCaption,
                                   const CString& meetingDateCaption, int nBookmark, bool bPageBreak) const;
    // Returns the student-section minutes.
    int WriteTfgwSectionXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* meeting,
                            const std::map<CString, int>& names, COleDateTime& clock) const;
    void WriteAyfmSectionXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* meeting,
                             const std::map<CString, int>& names, COleDateTime& clock, int nStudentMinutes,
                             int& nIndex) const;
    void WriteLacSectionXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* meeting,
                            const std::map<CString, int>& names, COleDateTime& clock, int& nIndex) const;
    void WritePublicTalkSectionXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* meeting) const;
    // The week's "Week" element of the calendar document (Outlook or Google form).
    void WriteCalendarXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root, const COleDateTime& meetingDay,
                          bool bOutlook) const;

    // The assignment slips of the week, opening a new "Page" whenever the current one is full.
    // selection: 15 flags (Bible reading and items 1-4 of the main class, class 2, class 3) or null.
    void WriteSlipsXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root, tinyxml2::XMLElement*& page,
                       const CString& date, int& nSlipCount, int nSlipsPerPage, const std::vector<bool>* selection,
                       bool bIncludeStudents, bool bIncludePrayerOpen, bool bIncludePrayerClose,
                       bool bIncludeReader) const;
    void WriteStudentSlipXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root,
                             tinyxml2::XMLElement*& page, const CString& date, int nScheme, const CString& assignment,
                             const CString& student, const CString& assistant, int nItemPosition, WORD studyPoint,
                             int nClass, int& nSlipCount, int nSlipsPerPage, int nItemCount, int nPartNumber) const;
    // How many roles each name holds this week (an empty name counts 0).
    void CountWeekNames(std::map<CString, int>& names) const;
    static void WriteMinistryMeetingDays(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                         const COleDateTime& weekDate,
                                         const std::map<int, std::vector<MinistryMeetingArrangement>>& days);

    // --- Fields -------------------------------------------------------------------------------
    COleDateTime WeekDate;
    COleDateTime MidweekMeetingTime;
    // Song number minus one: [0] opening, [1] middle, [2] closing.
    CWordArray Songs;
    bool NoMeeting = false;
    bool CircuitVisit = false;
    bool CircuitVisitGroup = false;
    bool CustomSongEnd = false;
    bool CustomSongMiddle = false;
    bool FirstWeekOfMonth = false;
    bool IncludeNextWeeksStudents = false;
    // Living items minus one.
    WORD LivingItemCountIndex = 0;
    CStringArray Prayers;
    CStringArray Names;
    CStringArray TeachingNames;
    CStringArray Teaching2Names;
    CStringArray Themes;
    CStringArray Methods;
    CStringArray Times;
    CStringArray StudentTalkTypes;
    // 2 talk, 4 sample video, else an ordinary assignment.
    CWordArray StudentTalkKinds;
    CStringArray StudentMaterials;
    CStringArray Students[ClassCount];
    CWordArray StudyPoints[ClassCount];
    int StudyPointSchemes[StudyPointSlotCount] = {1, 1, 1, 1, 1};
    CString SpecialEventTitle;
    CString OpeningComments;
    CString ClosingComments;
    CString Treasures1Comments;
    CString Treasures2Comments;
    CString Living1Comments;
    CString Living2Comments;
    CString Living3Comments;
    std::vector<CString> OpeningAnnouncements;
    std::vector<CString> ClosingAnnouncements;
    CString WeeklyBibleReading;
    CString CongregationBibleStudySourceMaterial;
    CString CustomSongEndText;
    CString CustomSongMiddleText;
    CWordArray Lessons;
    CString SpecialEventLocation;
    COleDateTime SpecialEventDate;
    bool SpecialEvent = false;
    CDemoInfo Living1Demos;
    CDemoInfo Living2Demos;
    bool AuxClass1 = false;
    bool AuxClass2 = false;
    ::PublicTalkInfo PublicTalkInfo;
    CString AuxCounsellor1;
    CString AuxCounsellor2;
    CString ReviewQuestion;
    bool Locked = false;
    COleDateTime WeekendMeetingTime;
    bool EventAllDay = false;
    bool Memorial = false;
    COleDateTime EventStartTime;
    COleDateTime EventFinishTime;
    bool SetReminder = false;
    int ReminderUnit = 0;
    int ReminderInterval = 0;
    UINT Version = CurrentVersion;
    // Runtime only: the last week of the schedule shown in the editor.
    COleDateTime ScheduleLastWeek;
    bool ChairmanHandleSampleVideoAux1 = true;
    bool ChairmanHandleSampleVideoAux2 = true;
    // Runtime only: merged in from a referenced schedule, read-only.
    bool Referenced = false;
    WORD ReadingAndTeachingItem = 0;
    bool StudentItemIncluded[4] = {false, false, false, false};
    CString VideoConferenceHost;
    CString VideoConferenceCohost;
    CString ZoomAttendant;
    CString TextBeforeImage;
    CString TextAfterImage;
    CString ImagePath;
    WORD ImageWidthPercent = 80;
    bool VideoconferenceEvent = false;
    int VideoconferenceType = 0;
    bool TeachingIncluded = false;
    // 0 before the student items, 1 after.
    int TeachingPosition = 0;
    CString DiscussionVideoTheme;
    CString SourceMaterial;
    CString Time;
    bool Teaching2Included = false;
    CString Teaching2DiscussionVideoTheme;
    CString Teaching2SourceMaterial;
    CString Teaching2Time;
    bool BethelSpeakerServiceTalk = false;
    ::BethelSpeakerServiceTalkInfo BethelSpeakerServiceTalkInfo;
    ::MemorialInfo MemorialInfo;
    CString SpeakerNotes;
    CString SpeakerNotesImages;
    bool MinistryMeetingsIncluded = false;
    std::map<int, std::vector<MinistryMeetingArrangement>> MinistryMeetings;

private:
    void StoreTo(CArchive& ar);
    void LoadFrom(CArchive& ar);
    void StoreWeekend(CArchive& ar);
    void LoadWeekend(CArchive& ar);
    // Brings every array to its fixed size after loading.
    void EnforceArraySizes();
};
