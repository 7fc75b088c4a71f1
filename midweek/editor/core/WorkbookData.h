#pragma once
// The monthly workbook data without a window: unpacking the downloaded update archive, the data
// version check, filling chosen weeks from the data file, pruning and naming what goes back to the
// maker, and the addresses of the update archive and of the download count.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/kit/HttpDownload.h"
#include "services/ZipArchiveLimits.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

class CChristianLifeMinistryEntry;

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// The newest data version this program reads; a file above it asks for a program update.
inline constexpr int kWorkbookDataVersion = 25010000;
// What a root without a readable "Version" counts as.
inline constexpr int kWorkbookDefaultDataVersion = 1600;

// The answers of the week question and the radio ids of the update question.
inline constexpr int ID_WORKBOOK_ALL_WEEKS = 7019;
inline constexpr int ID_WORKBOOK_SELECTED_WEEK = 7020;
inline constexpr int ID_WORKBOOK_SELECTED_AND_LATER = 7021;
inline constexpr int ID_UPDATE_SOFTWARE_NOW = 4128;
inline constexpr int ID_UPDATE_SOFTWARE_LATER = 4129;
// The editor's result after "Update now": the main window starts its update check.
inline constexpr int IDR_EDITOR_UPDATE_SOFTWARE = 3702;

// The week-list indices an answer of the week question covers; false for Cancel, an unknown
// answer, an empty list or a selection outside it.
bool WorkbookWeekRangeOf(int answer, int selectedIndex, int weekCount, int& first, int& last);

// The "Version" of the root, 1600 when missing or not an integer.
int ReadWorkbookDataVersion(const tinyxml2::XMLElement& root);

struct WorkbookApplyResult
{
    int weeksRead = 0;
    // The week whose element was missing or broken (it was reset to an empty week); -1 when all read.
    int failedIndex = -1;
    CString message;  // the week's error text for the user
};

// Fills weeks[first..last] from the document; null entries are passed over. A week that cannot be
// read is reset in full (its own date and meeting times kept) and ends the run: the weeks before
// it keep their new material, the later ones stay as they were.
WorkbookApplyResult ApplyWorkbookData(const tinyxml2::XMLDocument& document,
                                      const std::vector<CChristianLifeMinistryEntry*>& weeks, int first, int last);

// Removes the root's week elements dated more than 365 days before now; elements whose names give
// no valid date stay.
void RemoveOldWorkbookWeeks(tinyxml2::XMLDocument& document, const COleDateTime& now);

// "MWBData_DEU_2025-01-06_2025-02-24.ZIP" for "MWBData_DEU.XML".
CString WorkbookSubmissionArchiveName(const CString& dataFileName, const COleDateTime& firstWeek,
                                      const COleDateTime& lastWeek);
// "[MWB Data] MWBData_DEU.XML : 01-2025"; without the extension for the tools program's mail.
CString WorkbookSubmissionSubject(const CString& dataFileName, const COleDateTime& firstWeek, bool keepExtension);
CString WorkbookSubmissionBody();
// Writes a zip holding the data file under its own name, with the comment "Monthly Workbook Data",
// through the atomic writer. False with the reason.
bool WriteWorkbookSubmissionArchive(const CString& dataFile, const CString& archivePath, CString& error);
// The tools program's Gmail mode, one argument each (nothing is parsed by a shell).
QStringList WorkbookGmailArguments(const CString& logFile, const CString& sender, const CString& subject,
                                   const CString& body, const CString& archivePath);

// --- The update archive ---------------------------------------------------------------------------
// The archive on the update server (empty when no server is set) and where it is kept.
CString WorkbookDataUpdateAddress(const CString& updateServer);
CString WorkbookDataUpdateArchivePath(const CString& dataFolder);

// A month's archive holds a file per language: a few megabytes each.
inline constexpr HttpDownloadLimits kWorkbookDataDownload{600, 256ll * 1024 * 1024};
inline constexpr ZipArchiveLimits kWorkbookArchiveLimits{1000, 512ull * 1024 * 1024};
inline constexpr qint64 kMaxWorkbookDataFileBytes = 64ll * 1024 * 1024;

// Whether an archive entry is a workbook data file the update takes: "MWBData_" with a three-letter
// code and ".XML" (any case), at the top of the archive.
bool IsWorkbookDataEntryName(const QString& name);
// The file an entry is written to: the name the program opens ("MWBData_" + the code in capitals +
// ".XML"); empty for an entry that is no workbook data file.
QString WorkbookDataFileNameOfEntry(const QString& name);

struct WorkbookArchiveResult
{
    bool opened = false;     // false: not a readable zip
    bool extracted = false;  // every workbook data file is in place
    QString error;           // for the user; empty on success
    QStringList files;       // the names put into the data folder
};

// Unpacks the workbook data files of the archive into the data folder. The archive is checked
// whole first (sizes, count, names: one that would leave the folder refuses the archive); every
// file is read as the program reads its data file (well-formed, within the reader's bounds, a
// "MeetingWorkBook" root) and written beside its target, and all replace their targets only once
// all were read, so a failure (the reader's message for a refused file) leaves the data folder as
// it was. Other entries are left in the archive.
WorkbookArchiveResult ExtractWorkbookDataArchive(const QString& archivePath, const QString& dataFolder);

// --- The download count ---------------------------------------------------------------------------
// The count request: "<server>/tools/update-mwb-log.php?mwblang=..&guilang=..&flg=..&version=25010000";
// empty when no server is set.
CString WorkbookDownloadStatsAddress(const CString& statisticsServer, int groupLanguage, int programLanguage,
                                     bool foreignGroup);
// Sends the request and drops the answer; false when it did not reach the server (or stop was set
// while it ran). Bounded in time.
bool SendWorkbookDownloadStatsRequest(const CString& address, int timeoutSeconds = 15,
                                      const std::atomic<bool>* stop = nullptr);
// Sends the request on a thread of its own and returns at once: the answer and any failure are
// nobody's business but the count's. Requests still running when the program ends are stopped.
void StartWorkbookDownloadStatsRequest(const CString& address, int timeoutSeconds = 15);
// How many started requests have not ended yet.
int RunningWorkbookDownloadStatsRequests();
// Waits until every started request has ended; with stop set they are stopped first.
void FinishWorkbookDownloadStatsRequests(bool stop);
