/*
 * Carries the monthly workbook data through its stations: it fills schedule weeks from the parsed
 * document, prunes old weeks, packs the data file for submission, unpacks an update archive into
 * the data folder and reports a download to a statistics server. Most steps are independent
 * functions that give their outcome as a return value or result struct, with an error text where
 * the user needs one. The download count is the part with shared state: a single StatsRequests
 * object holds the worker threads, their end flags and a common stop flag. Requests are started,
 * counted and finished under its mutex, while the workers themselves touch only the atomics.
 */
#include "midweek/editor/core/WorkbookData.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <curl/curl.h>
#include <tinyxml2.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// Writes first and last only when it returns true; otherwise the caller's values stay untouched.
// With five weeks and index 2 selected, the answers give 0 to 4 for all weeks, 2 to 2 for the
// selected week and 2 to 4 for the selected and later ones.
bool WorkbookWeekRangeOf(int answer, int selectedIndex, int weekCount, int& first, int& last)
{
    if (weekCount <= 0)
        return false;
    switch (answer) {
    case ID_WORKBOOK_ALL_WEEKS:
        first = 0;
        last = weekCount - 1;
        return true;
    case ID_WORKBOOK_SELECTED_WEEK:
    case ID_WORKBOOK_SELECTED_AND_LATER:
        // The selection matters only to these two answers, so "all weeks" works without one.
        if (selectedIndex < 0 || selectedIndex >= weekCount)
            return false;
        first = selectedIndex;
        last = answer == ID_WORKBOOK_SELECTED_WEEK ? selectedIndex : weekCount - 1;
        return true;
    default:
        return false;
    }
}

int ReadWorkbookDataVersion(const tinyxml2::XMLElement& root)
{
    int version = kWorkbookDefaultDataVersion;
    // The default is set again on failure, so the result does not depend on what the query leaves
    // in the variable. A "Version" of "abc" gives 1600, just like a missing one.
    if (root.QueryIntAttribute("Version", &version) != tinyxml2::XML_SUCCESS)
        version = kWorkbookDefaultDataVersion;
    return version;
}

WorkbookApplyResult ApplyWorkbookData(const tinyxml2::XMLDocument& document,
                                      const std::vector<CChristianLifeMinistryEntry*>& weeks, int first, int last)
{
    WorkbookApplyResult result;
    // Both ends are clamped to the list: with three weeks, a range of -1 to 9 becomes 0 to 2. An
    // empty list makes this -1, so the loop does not run and the result reports no failure.
    const int end = std::min(last, static_cast<int>(weeks.size()) - 1);
    for (int index = std::max(first, 0); index <= end; ++index) {
        CChristianLifeMinistryEntry* week = weeks[static_cast<size_t>(index)];
        if (week == nullptr)
            continue;
        try {
            week->ReadWorkbookXml(document);
            // Counted after the read has returned, so neither a week that throws nor a null entry
            // is included.
            ++result.weeksRead;
        } catch (const CChristianLifeMinistryEntryException& error) {
            // Left empty rather than half read.
            COleDateTime date = week->WeekDate;
            // The date and both times are copied out first, so that the reset is not fed from
            // members of the record it is resetting.
            COleDateTime midweek = week->MidweekMeetingTime;
            COleDateTime weekend = week->WeekendMeetingTime;
            week->InitialiseWeek(date, midweek, weekend, true);
            result.failedIndex = index;
            result.message = error.m_strMessage;
            // Stopping here keeps failedIndex and message about one week, and leaves the later
            // weeks unread.
            break;
        }
    }
    return result;
}

void RemoveOldWorkbookWeeks(tinyxml2::XMLDocument& document, const COleDateTime& now)
{
    tinyxml2::XMLElement* root = document.FirstChildElement("MeetingWorkBook");
    // Without a valid current time there is no cut-off to compare with, so nothing is removed.
    if (root == nullptr || now.GetStatus() != COleDateTime::valid)
        return;
    // From 1 March 2025 this goes back to 1 March 2024. The time of day of now is carried along,
    // so at noon the cut-off is noon of that day.
    const COleDateTime cutOff = now - COleDateTimeSpan(365, 0, 0, 0);
    for (tinyxml2::XMLElement* week = root->FirstChildElement(); week != nullptr;) {
        // The sibling is fetched before the deletion, because DeleteChild frees the element
        // together with its link to the next one.
        tinyxml2::XMLElement* next = week->NextSiblingElement();
        const COleDateTime date = WeekKeyToDate(week->Name());
        // A week dated exactly at the cut-off stays. The status test comes first so that elements
        // whose names are no dates are kept rather than compared.
        if (date.GetStatus() == COleDateTime::valid && date < cutOff)
            root->DeleteChild(week);
        week = next;
    }
}

namespace {

CString WithoutXmlExtension(const CString& fileName)
{
    CString name = fileName;
    // The length test keeps Right and Left within the name. The case does not matter:
    // "MWBData_DEU.xml" and "MWBData_DEU.XML" both become "MWBData_DEU".
    if (name.GetLength() >= 4 && name.Right(4).CompareNoCase(u".XML") == 0)
        name = name.Left(name.GetLength() - 4);
    return name;
}

}  // namespace

CString WorkbookSubmissionArchiveName(const CString& dataFileName, const COleDateTime& firstWeek,
                                      const COleDateTime& lastWeek)
{
    return WithoutXmlExtension(dataFileName) + u"_" + firstWeek.Format(u"%Y-%m-%d") + u"_" + lastWeek.Format(u"%Y-%m-%d")
           + u".ZIP";
}

CString WorkbookSubmissionSubject(const CString& dataFileName, const COleDateTime& firstWeek, bool keepExtension)
{
    CString subject;
    const CString name = keepExtension ? dataFileName : WithoutXmlExtension(dataFileName);
    // Format takes variable arguments, so the strings are passed as plain character pointers. The
    // temporary date text lives until the call is over.
    subject.Format(u"[MWB Data] %s : %s", static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(firstWeek.Format(u"%m-%Y")));
    return subject;
}

CString WorkbookSubmissionBody() { return CString(u"Please find attached the latest monthly workbook data."); }

bool WriteWorkbookSubmissionArchive(const CString& dataFile, const CString& archivePath, CString& error)
{
    QFile file(dataFile.ToQString());
    if (!file.open(QIODevice::ReadOnly)) {
        error = CString(QStringLiteral("%1: %2").arg(dataFile.ToQString(), file.errorString()));
        return false;
    }
    const QByteArray data = file.readAll();
    // Only the file name goes into the archive, without the folder it was read from.
    const QByteArray entryName = QFileInfo(file).fileName().toUtf8();

    zip_error_t zerror;
    zip_error_init(&zerror);
    // The archive is built in memory: this source starts empty and libzip writes the finished zip
    // into it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zerror);
    auto fail = [&](const QString& reason) {
        error = CString(QStringLiteral("The archive %1 could not be made: %2").arg(archivePath.ToQString(), reason));
        return false;
    };
    if (buffer == nullptr)
        return fail(QString::fromUtf8(zip_error_strerror(&zerror)));
    // Opening the archive hands one reference to libzip, which zip_close releases. The extra
    // reference taken here keeps the buffer alive so that its bytes can be read back afterwards;
    // the unique_ptr below gives it up.
    zip_source_keep(buffer);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(buffer, &zip_source_free);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &zerror);
    if (archive == nullptr)
        return fail(QString::fromUtf8(zip_error_strerror(&zerror)));
    // The last argument 0 means libzip neither copies nor frees the bytes. It reads them in
    // zip_close, so data has to live until then.
    zip_source_t* entry = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    const QByteArray comment = "Monthly Workbook Data";
    if (entry == nullptr || zip_file_add(archive, entryName.constData(), entry, ZIP_FL_ENC_UTF_8) < 0
        || zip_set_archive_comment(archive, comment.constData(), static_cast<zip_uint16_t>(comment.size())) < 0) {
        if (entry)
            zip_source_free(entry);
        // The text belongs to the archive, so it is copied before zip_discard frees it.
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(reason);
    }
    // The compressing and writing happen here, so this is where most libzip errors of that work
    // show. A failed close leaves the archive open, and it must be discarded.
    if (zip_close(archive) < 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(reason);
    }
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        // Seeking to the end and asking for the position gives the size of the finished zip; the
        // second seek goes back for reading.
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(static_cast<qsizetype>(size));
            // A short read empties the array, so a partial archive ends in the error below instead
            // of on disk.
            if (zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size)) != size)
                bytes.clear();
        }
        zip_source_close(buffer);
    }
    // Empty stands for each way the reading back can fail: the source did not open, it had no
    // size, or it gave fewer bytes than expected.
    if (bytes.isEmpty())
        return fail(QStringLiteral("the archive could not be read back"));
    CFileException fileError;
    if (!WriteFileAtomically(archivePath, bytes, &fileError))
        return fail(fileError.ErrorText());
    return true;
}

QStringList WorkbookGmailArguments(const CString& logFile, const CString& sender, const CString& subject,
                                   const CString& body, const CString& archivePath)
{
    return {QStringLiteral("gmail"), QStringLiteral("--log"), logFile.ToQString(),   QStringLiteral("-f"),
            sender.ToQString(),     QStringLiteral("-s"),    subject.ToQString(),   QStringLiteral("-b"),
            body.ToQString(),       QStringLiteral("-a"),    archivePath.ToQString(), QStringLiteral("-m"),
            QStringLiteral("Normal")};
}

// --- The update archive ---------------------------------------------------------------------------

CString WorkbookDataUpdateAddress(const CString& updateServer)
{
    if (updateServer.IsEmpty())
        return CString();
    QString base = updateServer.ToQString();
    // Removing every trailing slash lets the join add exactly one, however the server was entered.
    while (base.endsWith(u'/'))
        base.chop(1);
    return CString(base + QStringLiteral("/mwbdata/MWBDataUpdate.zip"));
}

CString WorkbookDataUpdateArchivePath(const CString& dataFolder)
{
    CString folder = dataFolder;
    // An empty folder gets no slash, which keeps the result a relative path instead of one at the
    // root.
    if (!folder.IsEmpty() && folder.Right(1) != u"/")
        folder += u"/";
    return folder + u"AutoUpdate/MWBDataUpdate.zip";
}

bool IsWorkbookDataEntryName(const QString& name)
{
    // The anchors refuse names with a folder in front: "mwbdata_deu.xml" matches,
    // "sub/MWBData_DEU.XML" does not.
    static const QRegularExpression pattern(QStringLiteral("^MWBData_[A-Za-z]{3}\\.XML$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

QString WorkbookDataFileNameOfEntry(const QString& name)
{
    // The match guarantees eight characters of prefix and then three letters, which is what mid(8,
    // 3) relies on. "mwbdata_deu.xml" becomes "MWBData_DEU.XML".
    if (!IsWorkbookDataEntryName(name))
        return QString();
    // "MWBData_" + the upper-case code + ".XML", whatever the archive's spelling.
    return QStringLiteral("MWBData_") + name.mid(8, 3).toUpper() + QStringLiteral(".XML");
}

namespace {

// A name that would put a file outside the folder it is unpacked into.
bool EscapesFolder(const QString& name)
{
    // The colon covers drive prefixes such as "C:", and the empty test also covers a name libzip
    // could not give.
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':'))
        return true;
    // Backslashes count as separators too, so "a\..\b" is split and refused. Parts are compared
    // whole, which lets "a..b" through.
    for (const QString& part : QString(name).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            return true;
    }
    return false;
}

// Empty when the reader takes the bytes as a workbook data file; otherwise its message, naming the
// entry as `shown`.
QString RefusedWorkbookData(const QByteArray& bytes, const QString& shown)
{
    tinyxml2::XMLDocument document;
    CString error;
    if (!ParseXmlBytes(bytes, CString(shown), document, error))
        return error.ToQString();
    if (document.FirstChildElement("MeetingWorkBook") == nullptr) {
        error.Format(1275, static_cast<LPCTSTR>(CString(shown)), u"MeetingWorkBook node missing", -999);
        return error.ToQString();
    }
    return QString();
}

// Discarding closes the archive without writing anything, which suits one opened only for reading.
struct ZipCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

// Works in three passes: check the entries and note the wanted ones, read and stage each of them,
// then close the staged files to put them in place. The order matters, since an early return in
// the first two passes happens before any target is replaced.
WorkbookArchiveResult ExtractWorkbookDataArchive(const QString& archivePath, const QString& dataFolder)
{
    WorkbookArchiveResult result;
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        zip_error_t zerror;
        // There is no archive object to ask after a failed open, so the message is made from the
        // error code.
        zip_error_init_with_code(&zerror, code);
        result.error = QStringLiteral("The workbook data archive %1 cannot be opened: %2")
                           .arg(archivePath, QString::fromUtf8(zip_error_strerror(&zerror)));
        zip_error_fini(&zerror);
        return result;
    }
    result.opened = true;
    if (const QString refused = CheckZipArchiveLimits(archive.get(), kWorkbookArchiveLimits); !refused.isEmpty()) {
        result.error = refused;
        return result;
    }

    // Every name first: one hostile name refuses the whole archive before anything is written.
    struct Wanted
    {
        zip_uint64_t index;
        QString name;
        zip_uint64_t size;
        QString entry;  // as the archive spells it
    };
    std::vector<Wanted> wanted;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const QString name = QString::fromUtf8(zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS));
        // This comes before the test for workbook names, so a bad name refuses the archive even on
        // an entry that would have been left out.
        if (EscapesFolder(name)) {
            result.error = QStringLiteral("The workbook data archive holds an unsafe name: %1").arg(name);
            return result;
        }
        // Written under the name the program opens, so that the update is what it reads next.
        const QString fileName = WorkbookDataFileNameOfEntry(name);
        if (fileName.isEmpty())
            continue;
        // Names are compared in their final spelling: "MWBData_DEU.XML" and "mwbdata_deu.xml" are
        // two entries to the zip but one target file.
        if (std::any_of(wanted.begin(), wanted.end(), [&](const Wanted& item) { return item.name == fileName; })) {
            result.error = QStringLiteral("The workbook data archive holds %1 twice.").arg(fileName);
            return result;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The size may be used only when its valid bit is set. An entry whose size cannot be
        // learned is refused with the same message as one that is too large.
        if (zip_stat_index(archive.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || st.size > static_cast<zip_uint64_t>(kMaxWorkbookDataFileBytes)) {
            result.error = QStringLiteral("The workbook data file %1 in the archive is too large.").arg(name);
            return result;
        }
        wanted.push_back({index, fileName, st.size, name});
    }
    if (wanted.empty()) {
        result.error = QStringLiteral("The workbook data archive holds no workbook data files.");
        return result;
    }

    QString folder = QDir::cleanPath(dataFolder);
    // The files stay open here until every entry has been read. A return before the closing loop
    // destroys them unclosed, and their targets keep the old content.
    std::vector<std::unique_ptr<CAtomicFile>> staged;
    try {
        for (const Wanted& item : wanted) {
            zip_file_t* entry = zip_fopen_index(archive.get(), item.index, 0);
            if (entry == nullptr) {
                result.error = QStringLiteral("%1: %2").arg(item.name, QString::fromUtf8(zip_strerror(archive.get())));
                return result;
            }
            std::unique_ptr<zip_file_t, decltype(&zip_fclose)> closer(entry, &zip_fclose);
            QByteArray bytes;
            // The declared size was checked against the limit in the first pass, which bounds this
            // reservation.
            bytes.reserve(static_cast<qsizetype>(item.size));
            char buffer[65536];
            zip_int64_t read;
            while ((read = zip_fread(entry, buffer, sizeof buffer)) > 0) {
                // An entry may not hold more than it says: the size was checked, not the bytes.
                if (static_cast<zip_uint64_t>(bytes.size()) + static_cast<zip_uint64_t>(read) > item.size) {
                    result.error = QStringLiteral("The workbook data file %1 holds more than it says.").arg(item.name);
                    return result;
                }
                bytes.append(buffer, static_cast<qsizetype>(read));
            }
            // A negative count is a read error, for example a checksum mismatch; a smaller total
            // means the entry ended before its declared size.
            if (read < 0 || static_cast<zip_uint64_t>(bytes.size()) != item.size) {
                result.error = QStringLiteral("The workbook data file %1 cannot be unpacked: %2")
                                   .arg(item.name, read < 0 ? QString::fromUtf8(zip_file_strerror(entry))
                                                            : QStringLiteral("it ends early"));
                return result;
            }
            // Read as the program reads its data file: one it would refuse must not replace one it reads.
            if (const QString refused = RefusedWorkbookData(bytes, archivePath + u'/' + item.entry); !refused.isEmpty()) {
                result.error = refused;
                return result;
            }
            auto file = std::make_unique<CAtomicFile>();
            CFileException error;
            // Open reports a failure through its return value; file exceptions from the calls
            // after it reach the catch below.
            if (!file->Open(CString(folder + u'/' + item.name), CFile::modeCreate | CFile::modeWrite, &error)) {
                result.error = error.ErrorText();
                return result;
            }
            file->Write(bytes.constData(), static_cast<UINT>(bytes.size()));
            staged.push_back(std::move(file));
        }
        // All read: now they replace the old files.
        for (size_t i = 0; i < staged.size(); ++i) {
            staged[i]->Close();
            result.files << wanted[i].name;
        }
    } catch (const CFileException& error) {
        result.error = error.ErrorText();
        return result;
    }
    result.extracted = true;
    return result;
}

// --- The download count ---------------------------------------------------------------------------

CString WorkbookDownloadStatsAddress(const CString& statisticsServer, int groupLanguage, int programLanguage,
                                     bool foreignGroup)
{
    if (statisticsServer.IsEmpty())
        return CString();
    QString base = statisticsServer.ToQString();
    while (base.endsWith(u'/'))
        base.chop(1);
    // Group language 2 and program language 1 with a foreign group give
    // "mwblang=2&guilang=1&flg=1", followed by the data version.
    return CString(base + QStringLiteral("/tools/update-mwb-log.php?mwblang=%1&guilang=%2&flg=%3&version=%4")
                              .arg(groupLanguage)
                              .arg(programLanguage)
                              .arg(foreignGroup ? 1 : 0)
                              .arg(kWorkbookDataVersion));
}

namespace {

// libcurl takes a return value other than the number of bytes offered as a write error, so the
// full amount is reported. Without a callback it would print the answer to standard output.
size_t DropAnswer(char*, size_t size, size_t count, void*) { return size * count; }

int StopWhenAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl abort the transfer, and curl_easy_perform then returns an
    // error.
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// The requests started and not yet joined; each thread sets its flag as it ends.
struct StatsRequests
{
    // Guards the list of threads. The workers never take it, so a thread can be joined while it is
    // held.
    std::mutex mutex;
    std::atomic<bool> stop{false};
    // The flag is shared between this list and its thread, so it lives as long as either needs it.
    std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> running;

    // Joins the threads that have ended (all of them with everything set); the lock is held.
    void Join(bool everything)
    {
        for (auto it = running.begin(); it != running.end();) {
            if (everything || it->second->load()) {
                // With the flag set the thread is at its end and the join hardly waits; with
                // everything set it may wait for a whole request.
                it->first.join();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
    ~StatsRequests()
    {
        // Set before joining so that running transfers break off instead of using up their
        // timeout. The join itself is required, since destroying a thread that is still joinable
        // terminates the program.
        stop = true;
        const std::lock_guard<std::mutex> lock(mutex);
        Join(true);
    }
};

StatsRequests& TheStatsRequests()
{
    // Created on first use and destroyed at program exit, which is when the destructor stops and
    // joins what is left.
    static StatsRequests requests;
    return requests;
}

}  // namespace

void StartWorkbookDownloadStatsRequest(const CString& address, int timeoutSeconds)
{
    if (address.IsEmpty())
        return;
    StatsRequests& requests = TheStatsRequests();
    const std::lock_guard<std::mutex> lock(requests.mutex);
    // Clears away the threads that have ended, so the list does not grow with each request and
    // nothing here waits for a running one.
    requests.Join(false);
    requests.stop = false;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The address, the timeout and the flag are captured by value because this function returns
    // before the thread is done. The reference to requests holds, since its destructor joins the
    // threads first.
    std::thread worker([address, timeoutSeconds, done, &requests] {
        SendWorkbookDownloadStatsRequest(address, timeoutSeconds, &requests.stop);
        *done = true;
    });
    requests.running.emplace_back(std::move(worker), std::move(done));
}

int RunningWorkbookDownloadStatsRequests()
{
    StatsRequests& requests = TheStatsRequests();
    const std::lock_guard<std::mutex> lock(requests.mutex);
    // Ended threads stay in the list until the next join, so the flags are counted rather than the
    // size of the list.
    return static_cast<int>(std::count_if(requests.running.begin(), requests.running.end(),
                                          [](const auto& request) { return !request.second->load(); }));
}

void FinishWorkbookDownloadStatsRequests(bool stop)
{
    StatsRequests& requests = TheStatsRequests();
    // Held during the whole wait: starting or counting requests from another thread blocks until
    // this is finished.
    const std::lock_guard<std::mutex> lock(requests.mutex);
    if (stop)
        requests.stop = true;
    requests.Join(true);
    // Cleared only after the last join. Earlier, a transfer that had not yet looked at the flag
    // would run on; left set, it would stop a later request.
    requests.stop = false;
}

bool SendWorkbookDownloadStatsRequest(const CString& address, int timeoutSeconds, const std::atomic<bool>* stop)
{
    if (address.IsEmpty())
        return false;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return false;
    CURL* c = curl.get();
    const QByteArray url = address.ToQString().toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Restricts libcurl to the two web schemes; an address with another one, such as a file path,
    // fails.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &DropAnswer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds));
    // This covers the whole transfer including the connecting, so the call ends within
    // timeoutSeconds. A value of 0 would mean no limit to libcurl.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    // Keeps libcurl from using signals for its timeouts, which is needed because this runs on
    // worker threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Nothing cached on the way: each download counts.
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    // libcurl does not copy the list, so it has to stay alive until the transfer is over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    if (stop) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &StopWhenAsked);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
        // The progress callback is called only when progress reporting is on, and it is off by
        // default; without this line the stop flag would have no effect.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    // Tells only whether the transfer went through: an answer with an HTTP error status such as
    // 404 still gives true.
    return curl_easy_perform(c) == CURLE_OK;
}
