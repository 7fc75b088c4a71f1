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
    QString error;  // for the user; empty on success
};

// progress(received, total) is called from the downloading thread; total is 0 while unknown.
// Setting *cancel stops the transfer.
HttpDownloadResult HttpDownloadToFile(const QString& address, const QString& targetPath,
                                      const std::function<void(qint64 received, qint64 total)>& progress,
                                      const std::atomic<bool>* cancel);
