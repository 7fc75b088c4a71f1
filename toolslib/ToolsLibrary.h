#pragma once
// CToolsLibrary: the program's tools library. Databases are XML files (tinyxml2) saved through the
// atomic writer; a file that cannot be read is reported (HRESULT and log) and the database is then
// locked against saving, so a damaged file is never replaced by an empty one.
#include "toolslib/IToolsLibrary.h"

#include <QHash>

#include <map>
#include <set>
#include <memory>
#include <tuple>

namespace ToolsLib {

// Reads one of the program's assignment history files into look-up tables, once per file version.
class CHistoryIndex;

class CToolsLibrary : public IToolsLibrary
{
public:
    CToolsLibrary();
    ~CToolsLibrary() override;
    CToolsLibrary(const CToolsLibrary&) = delete;
    CToolsLibrary& operator=(const CToolsLibrary&) = delete;

    // Where the per-user key of the protected texts lives (default: "Halvorn/keys/HLVN_UserKey.bin"
    // in the per-user config folder, outside the data folder that backups copy).
    void SetKeyFilePath(const CString& path) { m_strKeyPath = path; }
    // What one style-sheet transformation may take before it is stopped: a report page comes
    // from a style sheet anyone may have sent, and a preview must not hang the program.
    struct TransformLimits
    {
        int maxTemplateDepth = 1000;
        int maxVariables = 15000;
        qint64 milliseconds = 5000;
        qint64 maxOutputBytes = 64 * 1024 * 1024;
    };
    void SetTransformLimits(const TransformLimits& limits) { m_transformLimits = limits; }
    const TransformLimits& GetTransformLimits() const { return m_transformLimits; }
    // The reason of the last failure (also written to the log).
    CString GetLastErrorText() const { return m_strLastError; }
    // Before a series of calls whose failure is told with that reason.
    void ClearLastErrorText() { m_strLastError.Empty(); }
    // Set when the publisher database was written by a newer version: why it is not saved.
    CString GetPublisherDatabaseReadOnlyText() const { return m_strPublishersReadOnly; }

    HRESULT SetLogFile(const CString& path) override;
    CString GetLogFile() const override { return m_strLogPath; }
    HRESULT OpenPublisherDatabase(const CString& path) override;
    HRESULT OpenCongregationDatabase(const CString& path) override;
    HRESULT ShutDown() override;

    HRESULT SavePublisherDatabase(bool* saved) override;
    HRESULT RefreshPublishers(bool* ok) override;
    HRESULT AddPublisher(const CString& name, const CString& notes, int gender, int appointed, int servingAs,
                         bool holdsPrayer, bool midweek, bool weekend, bool* added) override;
    HRESULT DeletePublisher(const CString& name) override;
    HRESULT GetPublisherNames(CStringArray& names, int display, const CString& filter, int group) override;
    HRESULT FindPublisher(const CString& name, PublisherPtr& publisher, bool* found) override;
    HRESULT PublisherExists(const CString& name, bool* exists) override;
    HRESULT GetPublisherDatabaseVersion(int* version) override;
    HRESULT RemoveCustomAssignmentType(int index) override;
    HRESULT SetHighestCustomAssignment(int highest, bool* ok) override;
    HRESULT RemoveScheduleType(int scheduleType) override;
    HRESULT SetPublisherDatabaseVersion(int version, bool* ok) override;
    HRESULT UpgradePublisherDatabase(bool automatic, bool* ok) override;
    int GetHighestCustomAssignment() const { return m_nHighestCustomAssignment; }
    // The publishers who hold the bit and are available for its meeting on that week's meeting day.
    // week is the week's Monday (the local congregation's meeting day of that week is meant) or the
    // meeting's own date.
    HRESULT GetPickerRecords(int assignmentBit, DATE week, std::vector<PublisherPtr>& publishers) override;
    static bool IsWeekendMeetingAssignment(int assignmentBit);
    COleDateTime GetMeetingDayOfWeek(const COleDateTime& week, bool weekend) const;
    HRESULT GetPublishersWithAssignment(int assignmentBit, bool foreignGroup, bool sorted, CStringArray& names) override;
    HRESULT GetAssignmentCandidates(int typeNumber, CStringArray& first, CStringArray& second, int reserved,
                                    bool sorted) override;
    HRESULT GetDutyNamesForDate(DATE date, int dutyFlag, int customNumber, int scheduleType, int meetingKind,
                                CStringArray& names) override;
    HRESULT GetCleaningNames(CStringArray& names) override;
    HRESULT ExportPublisherNames(const CString& path, bool* exported) override;
    HRESULT RenamePublisherReferences(const CString& oldName, const CString& newName, bool* renamed) override;
    HRESULT BeginLegacyImport(bool* ok) override;
    HRESULT ImportLegacyNotes(const CString& name, const CString& notes) override;
    HRESULT ImportLegacyDates(const CString& name, const std::vector<DATE>& dates) override;

    HRESULT GetFieldServiceGroups(std::vector<PublisherPtr>& publishers) override;
    HRESULT GetFieldServiceGroupCount(int* count) override;
    HRESULT GetFieldServiceGroupAt(int index, int* id, CString& name) override;
    HRESULT AddFieldServiceGroup(const CString& name, int* id) override;
    HRESULT RenameFieldServiceGroup(int id, const CString& name, bool* renamed) override;
    HRESULT DeleteFieldServiceGroup(int id, bool* deleted) override;
    HRESULT RemoveFromGroups(const CString& name, bool* removed) override;
    HRESULT RenameInGroups(const CString& oldName, const CString& newName, bool* renamed) override;
    HRESULT ClearFieldMinistryArrangements() override;
    HRESULT AddFieldMinistryArrangement(int day, int number, const CString& conductor, const CString& location,
                                        const CString& link, DATE time) override;
    HRESULT GetFieldMinistryArrangementCount(int day, int* count) override;
    HRESULT GetFieldMinistryArrangement(int day, int index, FieldMinistryArrangementPtr& arrangement) override;

    HRESULT RenameInHistory(const CString& path, const CString& oldName, const CString& newName,
                            bool* renamed) override;
    HRESULT GetPublisherHistory(const CString& name, DATE from, const CString& path,
                                std::vector<HistoryItemPtr>& items) override;
    HRESULT GetWeekHistory(DATE week, const CString& path, std::vector<WeekHistoryItemPtr>& items) override;
    HRESULT GetWeekHistoryAfter(DATE week, const CString& path, std::vector<WeekHistoryItemPtr>& items) override;
    HRESULT GetMidweekHistory(DATE week, const CString& path, std::vector<MidweekHistoryItemPtr>& items) override;
    HRESULT GetWeekendHistory(DATE week, const CString& path, std::vector<WeekendHistoryItemPtr>& items) override;
    HRESULT UpdateHistoryNames(const CString& path, const std::vector<CString>& elementNames,
                               const CString& oldText, const CString& newText, int* count) override;
    HRESULT RenameSpeakerInHistory(const CString& path, const CString& congregation, const CString& oldName,
                                   const CString& newName, int* count) override;
    HRESULT GetHistoryYear(const CString& path, int* year) override;
    HRESULT GetNamesForDate(DATE date, const CString& path, int assignmentBits, CStringArray& names) override;
    HRESULT GetNamesForDateAlt(DATE date, const CString& path, int assignmentBits, CStringArray& names) override;
    HRESULT GetMeetingPartsForDate(DATE date, const CString& path, bool weekend, int assignmentBits,
                                   std::vector<MeetingPartHolder>& parts) override;
    HRESULT GetHistoryWeekMeetings(DATE date, const CString& path, HistoryWeekMeetings& week) override;

    HRESULT OpenDutyHistory(const CString& path) override;
    HRESULT ReadDutyHistory(bool* ok) override;
    HRESULT UpdateDutyHistory(DATE date, const CString& weekKey, int scheduleType, int rowKind,
                              const std::vector<int>& types, const std::vector<int>& kinds,
                              const CStringArray& names, bool* ok) override;
    HRESULT SaveDutyHistory(bool* ok) override;
    HRESULT RemoveDutyAssignmentType(int typeNumber, bool* ok) override;
    HRESULT RenameInDutyHistory(const CString& oldName, const CString& newName, bool* ok) override;
    HRESULT UpgradeDutyHistory(bool* ok) override;
    HRESULT GetDutyHistory(DATE date, int scheduleType, int typeNumber, int kind, bool includeDate,
                           std::vector<DutyHistoryRecordPtr>& records) override;
    HRESULT ClearDutyHistoryRange(DATE from, DATE to, int scheduleType) override;

    HRESULT SaveCongregationDatabase(bool* saved) override;
    HRESULT AddCongregation(const CString& name, CongregationPtr& congregation, bool* added) override;
    HRESULT GetCongregationNames(CStringArray& names) override;
    HRESULT CongregationExists(const CString& name, bool* exists) override;
    HRESULT GetCongregation(const CString& name, CongregationPtr& congregation) override;
    HRESULT DeleteCongregation(const CString& name, bool* deleted) override;
    HRESULT RenameCongregation(const CString& oldName, const CString& newName, bool* renamed) override;
    HRESULT DeleteSpeaker(const CString& congregation, const CString& speaker) override;
    HRESULT GetSpeaker(const CString& congregation, const CString& speaker, SpeakerPtr& object) override;
    HRESULT AddSpeaker(const CString& congregation, const CString& speaker, SpeakerPtr& object,
                       bool* added) override;
    HRESULT SpeakerExists(const CString& congregation, const CString& speaker, bool* exists) override;
    HRESULT RenameSpeaker(const CString& congregation, const CString& oldName, const CString& newName) override;
    HRESULT RenameCongregationSpeaker(const CString& congregation, const CString& oldName, const CString& newName,
                                      bool* renamed) override;
    HRESULT GetLocalCongregationName(CString& name) override;
    HRESULT GetSpeakerTalk(const CString& speaker, int number, const CString& congregation,
                           TalkInfoPtr& talk) override;
    HRESULT SpeakerHasTalk(const CString& speaker, int number, bool* has) override;
    HRESULT ExportCongregations(const CString& path, const std::vector<CString>& names, bool* exported) override;
    HRESULT ImportCongregationsFromXml(const CString& path, int* imported, bool* ok) override;
    HRESULT GetMeetingTimeOnDate(const CString& congregation, DATE date, bool weekend, DATE* time) override;
    HRESULT GetLocallyAvailableTalks(std::vector<int>& numbers) override;

    HRESULT OpenPublicTalkFiles(const CString& titlesPath, const CString& infoPath, const CString& historyPath,
                                const CString& language) override;
    HRESULT GetTalkSpeakers(int number, CStringArray& speakers) override;
    HRESULT GetTalkHistory(const CString& historyPath, int number, CStringArray& lines) override;
    HRESULT UpdateTalkInformation(const CString& infoPath, int number, const CString& language, bool excluded,
                                  DATE excludedFrom, const CString& note, int timesHeard, DATE lastHeard) override;
    const CString& GetPublicTalkTitlesPath() const { return m_strTalkTitlesPath; }
    const CString& GetPublicTalkLanguage() const { return m_strTalkLanguage; }

    HRESULT TransformXml(const CString& xmlPath, const CString& xslPath, const CString& htmlPath,
                         bool* ok) override;
    // The transformation alone: the page in memory (empty and ok false on failure, logged).
    HRESULT TransformXmlToPage(const CString& xmlPath, const CString& xslPath, QByteArray& page, bool* ok);
    HRESULT GetStyleSheetCssFiles(const CString& xslPath, CStringArray& files) override;
    HRESULT CryptText(const CString& text, CString& result, bool encrypt, bool* ok) override;
    HRESULT GetTalksDatabasePassword(const CString& text, CString& result, bool reserved, bool* ok) override;

    // Writes a line to the log (never a clear protected text).
    void Log(const CString& line);
    // The publisher database version written by this library.
    static constexpr int kPublisherDatabaseVersion = 5;

private:
    HRESULT Fail(HRESULT hr, const CString& reason);
    HRESULT LoadPublishers(const CString& path);
    HRESULT WritePublishers();
    HRESULT LoadCongregations(const CString& path);
    HRESULT WriteCongregations(const CString& path, const std::vector<CongregationPtr>& which);
    PublisherPtr LookupPublisher(const CString& name) const;
    CongregationPtr LookupCongregation(const CString& name) const;
    void ReindexPublishers();
    void ReindexCongregations();
    // The history index of a file, read again when the file changed on disk. Null on failure
    // (the HRESULT comes back through hr).
    const CHistoryIndex* History(const CString& path, HRESULT& hr);
    // Fails, named in the log, for a history a look-up refuses or reads only in part.
    HRESULT CheckHistoryWhole(const CString& path);
    HRESULT ReplaceInHistoryFile(const CString& path, const std::vector<CString>& elementNames,
                                 const CString& oldText, const CString& newText, int& count);
    HRESULT NamesForDate(DATE date, const CString& path, int bits, bool weekend, CStringArray& names);
    bool LoadKey(QByteArray& key, bool create);

    CString m_strLogPath;
    TransformLimits m_transformLimits;
    CString m_strKeyPath;
    CString m_strLastError;

    CString m_strPublisherPath;
    bool m_bPublishersLocked = false; // the file could not be read: never overwrite it
    CString m_strPublishersReadOnly;  // a newer version's file: read, never written
    int m_nPublisherFileVersion = kPublisherDatabaseVersion;
    int m_nHighestCustomAssignment = -1; // -1: none recorded
    std::vector<PublisherPtr> m_publishers;
    // The publishers in name order for the duty rota's many questions; rebuilt when the list or a
    // name changed.
    const std::vector<const Publisher*>& PublishersByName() const;
    struct NameOrder
    {
        std::vector<const Publisher*> source;
        std::vector<CString> names;
        std::vector<const Publisher*> sorted;
    };
    mutable NameOrder m_nameOrder;
    QHash<QString, PublisherPtr> m_publisherIndex;
    std::vector<FieldServiceGroup> m_groups;
    std::vector<FieldMinistryArrangementPtr> m_arrangements;

    CString m_strTalkTitlesPath;
    CString m_strTalkInfoPath;
    CString m_strTalkHistoryPath;
    CString m_strTalkLanguage;

    CString m_strCongregationPath;
    bool m_bCongregationsLocked = false;
    std::vector<CongregationPtr> m_congregations;
    QHash<QString, CongregationPtr> m_congregationIndex;

    std::map<QString, std::unique_ptr<CHistoryIndex>> m_histories;
    std::set<QString> m_loggedTalkHistory; // entries of the talk history left out, logged once each

    struct DutyEntry
    {
        int type = 0;
        int kind = 0;
        CString name;
    };
    struct DutyMeeting
    {
        COleDateTime date;
        CString weekKey;
        int scheduleType = 0;
        int rowKind = 0;
        std::vector<DutyEntry> duties;
    };
    CString m_strDutyPath;
    bool m_bDutyRead = false;
    bool m_bDutyLocked = false;
    // keyed by (schedule type, date key yyyymmdd, row kind)
    std::map<std::tuple<int, int, int>, DutyMeeting> m_duty;
};

// The library start-up creates (the application object holds it in m_pToolsLibrary).
IToolsLibraryPtr CreateToolsLibrary();

// A report's data and its style sheet read once (the sheet compiled), then transformed into pages:
// TransformXmlToPage reads and transforms once; a benchmark times the two steps apart. Each step
// logs its failure through the library.
class CReportTransform
{
public:
    CReportTransform(CToolsLibrary& library, const CString& xmlPath, const CString& xslPath);
    ~CReportTransform();
    CReportTransform(const CReportTransform&) = delete;
    CReportTransform& operator=(const CReportTransform&) = delete;

    // Both files were read and the sheet compiled.
    bool IsReady() const;
    // The page in memory; false (the page empty) when the reading or the transformation failed.
    bool Apply(QByteArray& page);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace ToolsLib
