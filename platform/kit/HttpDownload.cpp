#include "platform/kit/HttpDownload.h"

#include "platform/afx/AtomicFile.h"

#include <QLocale>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace {

struct Transfer
{
    CAtomicFile* file = nullptr;
    const std::function<void(qint64, qint64)>* progress = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    qint64 maxBytes = 0;
    qint64 written = 0;
    bool tooLarge = false;
    QString writeError;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer->written += static_cast<qint64>(bytes);
    if (transfer->maxBytes > 0 && transfer->written > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // stops the transfer
    }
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
                                      const std::atomic<bool>* cancel, const HttpDownloadLimits& limits)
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
    Transfer transfer;
    transfer.file = &file;
    transfer.progress = &progress;
    transfer.cancel = cancel;
    transfer.maxBytes = limits.maxBytes;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray encoded = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::clamp(limits.maxSeconds, 1, 30)));
    // A stalled transfer (under 64 bytes/s for 60 s) ends as a failure, and a trickle that stays
    // above that ends at the total time.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 64L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    if (limits.maxSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.maxSeconds));
    if (limits.maxBytes > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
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
        const QLocale locale;
        result.error = result.cancelled ? QStringLiteral("The download was cancelled.")
                       : transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED
                           ? QStringLiteral("The download is larger than the %1 it may have.")
                                 .arg(locale.formattedDataSize(limits.maxBytes))
                       : code == CURLE_OPERATION_TIMEDOUT
                           ? QStringLiteral("The download did not finish within %1 seconds.").arg(limits.maxSeconds)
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
