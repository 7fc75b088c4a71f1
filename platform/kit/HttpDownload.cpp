/*
 * Downloads one address with libcurl into a CAtomicFile and turns each kind of failure into a
 * message for the user. HttpDownloadToFile checks the address, opens the file, sets up the
 * transfer and blocks until it ends. Meanwhile libcurl calls WriteBody with the data and Progress
 * for reporting and cancelling, both sharing one Transfer on the caller's stack. Afterwards the
 * transfer's figures are read, and the file is aborted or closed depending on the outcome.
 */
#include "platform/kit/HttpDownload.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/String.h"

#include <QLocale>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace {

// Carries the settings into the callbacks and their findings back: tooLarge and writeError record
// why WriteBody stopped, which libcurl's own code does not tell.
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
    // Counted before writing, so the block that crosses the limit is not written. With a limit of
    // 65536, exactly 65536 bytes pass and one more stops the transfer.
    transfer->written += static_cast<qint64>(bytes);
    if (transfer->maxBytes > 0 && transfer->written > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // stops the transfer
    }
    // The exception is caught here because it must not pass through libcurl's C code; its text is
    // kept for the final message.
    try {
        transfer->file->Write(data, static_cast<UINT>(bytes));
    } catch (CFileException& error) {
        transfer->writeError = error.ErrorText();
        return 0;  // stops the transfer
    }
    return bytes;
}

// The kit's messages: the string of the step that failed, with the reason (or the status) for %1.
constexpr UINT kDownloadFailed = 1455;
constexpr UINT kConnectFailed = 1456;
constexpr UINT kNoValidResponse = 1457;
constexpr UINT kBadStatus = 1458;
constexpr UINT kTransferFailed = 1459;
constexpr UINT kOpenFileFailed = 1475;

QString KitMessage(UINT id, const QString& detail)
{
    CString text;
    text.FormatMessage(LoadText(id), CString(detail));
    return text.ToQString();
}

// Which step a failed transfer stopped in: before the server was reached (name, connection,
// encryption), before it gave a valid answer, or while the answer came.
UINT FailedStep(CURL* curl, CURLcode code)
{
    // These codes name the connection step by themselves. Others, such as a timeout, can occur at
    // any stage and are placed by how far the transfer had come.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return kConnectFailed;
    default: break;
    }
    curl_off_t ready = 0;  // the connection and its encryption stood by then
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &ready);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // A timeout before the connection stood leaves ready at 0 and counts as a failed connection.
    // With the connection up but no status yet it is a missing answer, and with status 200 a
    // broken transfer.
    if (ready == 0)
        return kConnectFailed;
    return status == 0 ? kNoValidResponse : kTransferFailed;
}

int Progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    // A nonzero return makes libcurl end with CURLE_ABORTED_BY_CALLBACK, which is how the caller
    // recognises a cancel. The flag may be null.
    if (transfer->cancel && transfer->cancel->load()) {
        return 1;
    }
    // Calling an empty std::function would throw, so it is tested first. The callback itself must
    // not throw either, as libcurl's C code lies between it and the caller.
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
    // libcurl's global set-up must be complete before a handle is used; call_once makes downloads
    // starting together on several threads wait for it.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpDownloadResult result;
    const QUrl url(address, QUrl::StrictMode);
    // Other schemes, such as file or ftp, are refused here, before the target file is opened.
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        result.error = KitMessage(kDownloadFailed, QString::fromUtf8(curl_easy_strerror(CURLE_URL_MALFORMAT)));
        return result;
    }
    CAtomicFile file;
    CFileException openError;
    // Opened before the transfer starts, so a target that cannot be written is reported without
    // any network traffic.
    if (!file.Open(CString(targetPath), CFile::modeCreate | CFile::modeWrite, &openError)) {
        result.error = KitMessage(kOpenFileFailed, openError.ErrorText());
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = KitMessage(kDownloadFailed, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
        return result;
    }
    Transfer transfer;
    transfer.file = &file;
    transfer.progress = &progress;
    transfer.cancel = cancel;
    transfer.maxBytes = limits.maxBytes;
    // Must live until curl_easy_perform returns. It starts empty, so an untouched buffer can be
    // told from a detailed message further down.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray encoded = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The first address may be http, but a redirect is followed only to https.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Makes a status of 400 or above fail the transfer, so that a server's error page is not saved
    // as the requested file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which is needed when transfers run on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Connecting gets at most 30 seconds of the total: a limit of 3600 gives 30, a limit of 5
    // gives 5.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::clamp(limits.maxSeconds, 1, 30)));
    // A stalled transfer (under 64 bytes/s for 60 s) ends as a failure, and a trickle that stays
    // above that ends at the total time.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 64L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    if (limits.maxSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.maxSeconds));
    // Refuses a stated length above the limit; WriteBody does its own counting for bodies whose
    // length is not known beforehand.
    if (limits.maxBytes > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress reporting is off by default in libcurl, and without this line Progress would not be
    // called, so cancelling would not work either.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(curl);
    // Stays -1 when the server states no length. All these figures, and those FailedStep asks for,
    // must be read before curl_easy_cleanup destroys the handle.
    curl_off_t expected = -1;
    curl_off_t received = 0;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const UINT step = code == CURLE_OK ? kTransferFailed : FailedStep(curl, code);
    curl_easy_cleanup(curl);

    if (code != CURLE_OK) {
        file.Abort();
        // A stop by WriteBody ends with a different code, so a full disk or an exceeded limit is
        // not taken for a cancel.
        result.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
        if (result.cancelled) {
            result.error = QStringLiteral("The download was cancelled.");
        } else if (code == CURLE_HTTP_RETURNED_ERROR) {
            result.error = KitMessage(kBadStatus, QString::number(static_cast<unsigned long>(status)));
        } else {
            const QLocale locale;
            // The most specific reason wins. The size limit comes first because a stop by
            // WriteBody otherwise shows up as a plain write error; libcurl's own text is the last
            // resort, with the detailed buffer preferred to the general wording of the code.
            const QString reason = transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED
                                       ? QStringLiteral("The download is larger than the %1 it may have.")
                                             .arg(locale.formattedDataSize(limits.maxBytes))
                                   : code == CURLE_OPERATION_TIMEDOUT
                                       ? QStringLiteral("The download did not finish within %1 seconds.").arg(limits.maxSeconds)
                                   : !transfer.writeError.isEmpty() ? transfer.writeError
                                   : QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
            // A write error arises while the body is coming in, so it is reported as a failed
            // transfer whatever step was worked out.
            result.error = KitMessage(transfer.writeError.isEmpty() ? step : kTransferFailed, reason);
        }
        return result;
    }
    // Compared only when a length was stated: 900 bytes received of 1000 is a failure even if
    // libcurl reported success.
    if (expected >= 0 && received != expected) {
        file.Abort();
        result.error = KitMessage(kTransferFailed, QStringLiteral("The download was cut short."));
        return result;
    }
    // Closing can still fail, so ok is set after it has returned; until then the result stays a
    // failure.
    try {
        file.Close();
    } catch (CFileException& error) {
        result.error = KitMessage(kTransferFailed, error.ErrorText());
        return result;
    }
    result.ok = true;
    return result;
}
