#pragma once
// The download kit's progress dialog: one address into one file, with a progress bar and Cancel.
// The transfer runs on a worker thread; the dialog only shows what it reports.
#include "platform/kit/HttpDownload.h"

#include <QDialog>

#include <atomic>
#include <thread>

class QLabel;
class QProgressBar;

class CHTTPDownloadDlg : public QDialog
{
    Q_OBJECT

public:
    CHTTPDownloadDlg(const QString& address, const QString& targetPath, QWidget* parent = nullptr);
    ~CHTTPDownloadDlg() override;

    // Accepted when the file is complete; a failure is shown before the dialog ends.
    int exec() override;
    QString GetError() const { return m_strError; }
    bool WasCancelled() const { return m_bCancelled; }
    // Whether failures are shown in a message box (tests switch it off).
    void SetShowErrors(bool show) { m_bShowErrors = show; }
    // The total time and size the download may take (before exec).
    void SetLimits(const HttpDownloadLimits& limits) { m_limits = limits; }

    void reject() override;

private:
    void OnProgress(qint64 received, qint64 total);
    void OnFinished(bool ok, bool cancelled, const QString& error);

    QString m_strAddress;
    QString m_strTarget;
    QString m_strError;
    bool m_bCancelled = false;
    bool m_bShowErrors = true;
    bool m_bRunning = false;
    HttpDownloadLimits m_limits;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
    QLabel* m_pStatus;
    QProgressBar* m_pProgress;
};
