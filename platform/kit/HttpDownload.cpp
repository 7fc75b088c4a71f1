#include "platform/kit/HttpDownload.h"

#include "platform/afx/AtomicFile.h"

#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

struct Transfer
{
    CAtomicFile* file = nullptr;
    const std::function<void(qint64, qint64)>* progress = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    QString writeError;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    try {
        transfer->file->Write(data, static_cast<UINT>(bytes));
    } catch (CFileException& error) {
        transfer->writeError = error.ErrorText();
        return 0;  // stops the transfer
    }
    return bytes;
}

int Progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->cancel && transfer->cancel->load()) {
        return 1;
    }
    if (transfer->progress && *transfer->progress) {
        (*transfer->progress)(static_cast<qint64>(received), static_cast<qint64>(total));
    }
    return 0;
}

}  // namespace

HttpDownloadResult HttpDownloadToFile(const QString& address, const QString& targetPath,
                                      const std::function<void(qint64, qint64)>& progress,
                                      const std::atomic<bool>* cancel)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpDownloadResult result;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        result.error = QStringLiteral("Not a web address: %1").arg(address);
        return result;
    }
    CAtomicFile file;
    CFileException openError;
    if (!file.Open(CString(targetPath), CFile::modeCreate | CFile::modeWrite, &openError)) {
        result.error = openError.ErrorText();
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("The download could not be prepared.");
        return result;
    }
    Transfer transfer{&file, &progress, cancel, QString()};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray encoded = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled transfer (under 1 byte/s for 60 s) ends as a failure instead of waiting for ever.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(curl);
    curl_off_t expected = -1;
    curl_off_t received = 0;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_cleanup(curl);

    if (code != CURLE_OK) {
        file.Abort();
        result.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
        result.error = result.cancelled ? QStringLiteral("The download was cancelled.")
                       : !transfer.writeError.isEmpty() ? transfer.writeError
                       : QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        return result;
    }
    if (expected >= 0 && received != expected) {
        file.Abort();
        result.error = QStringLiteral("The download was cut short.");
        return result;
    }
    try {
        file.Close();
    } catch (CFileException& error) {
        result.error = error.ErrorText();
        return result;
    }
    result.ok = true;
    return result;
}
