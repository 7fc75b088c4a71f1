#pragma once
// The download kit: one http(s) address into one file. The bytes go to a temporary file beside the
// target, which replaces the target only when the transfer is complete, so a failed, cut or
// cancelled download leaves nothing behind. Blocking: run it off the user-interface thread.
#include <QString>

#include <atomic>
#include <functional>

struct HttpDownloadResult
{
    bool ok = false;
    bool cancelled = false;
    QString error;  // for the user, in the program's words with the reason; empty on success
};

// A server may send slowly for ever or send without end: every download has a total time, and
// one whose size has a known bound a size limit (a larger stated length is refused before the
// body comes, a body without a length is cut off at the limit).
struct HttpDownloadLimits
{
    int maxSeconds = 3600;  // the whole transfer, connecting included
    qint64 maxBytes = 0;    // 0: no limit
};

// What the program fetches, with the bounds of each.
inline constexpr HttpDownloadLimits kVersionFileDownload{60, 64 * 1024};
inline constexpr HttpDownloadLimits kChangeLogDownload{60, 1024 * 1024};
inline constexpr HttpDownloadLimits kHelpArchiveDownload{1800, 256ll * 1024 * 1024};
inline constexpr HttpDownloadLimits kSetupDownload{3600, 1024ll * 1024 * 1024};

// progress(received, total) is called from the downloading thread; total is 0 while unknown.
// Setting *cancel stops the transfer.
HttpDownloadResult HttpDownloadToFile(const QString& address, const QString& targetPath,
                                      const std::function<void(qint64 received, qint64 total)>& progress,
                                      const std::atomic<bool>* cancel, const HttpDownloadLimits& limits = {});
