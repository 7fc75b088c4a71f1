/*
 * Runs one HTTP download on a worker thread while a modal dialog shows its progress. exec starts
 * the thread and then the event loop; the worker queues its reports to the dialog's thread, where
 * OnProgress displays them and OnFinished stores the result and ends the dialog. Cancelling only
 * raises the atomic flag handed to the transfer, so the dialog stays open until the worker reports
 * back.
 */
#include "ui/HttpDownloadDlg.h"

#include "platform/afx/MessageBox.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

CHTTPDownloadDlg::CHTTPDownloadDlg(const QString& address, const QString& targetPath, QWidget* parent)
    : QDialog(parent), m_strAddress(address), m_strTarget(targetPath), m_pStatus(new QLabel(this)),
      m_pProgress(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Downloading %1").arg(QFileInfo(targetPath).fileName()));
    auto* layout = new QVBoxLayout(this);
    auto* from = new QLabel(QUrl(address).host(), this);
    layout->addWidget(from);
    layout->addWidget(m_pProgress);
    layout->addWidget(m_pStatus);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // An equal minimum and maximum turns the bar into a busy indicator until OnProgress gets a
    // total size.
    m_pProgress->setRange(0, 0);
    m_pStatus->setText(QStringLiteral("Connecting\u2026"));
    resize(420, sizeHint().height());
}

CHTTPDownloadDlg::~CHTTPDownloadDlg()
{
    // Destroying a joinable std::thread terminates the program, so the transfer is asked to stop
    // and then waited for.
    m_cancel = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

int CHTTPDownloadDlg::exec()
{
    m_bRunning = true;
    QPointer<CHTTPDownloadDlg> self(this);
    m_worker = std::thread([this, self] {
        const HttpDownloadResult result = HttpDownloadToFile(
            m_strAddress, m_strTarget,
            [this, self](qint64 received, qint64 total) {
                QMetaObject::invokeMethod(this, [this, received, total] { OnProgress(received, total); },
                                          Qt::QueuedConnection);
            },
            &m_cancel, m_limits);
        QMetaObject::invokeMethod(
            this, [this, result] { OnFinished(result.ok, result.cancelled, result.error); }, Qt::QueuedConnection);
    });
    const int code = QDialog::exec();
    // OnFinished is queued as the worker's last step, so after it this wait is short.
    if (m_worker.joinable()) {
        m_worker.join();
    }
    return code;
}

void CHTTPDownloadDlg::OnProgress(qint64 received, qint64 total)
{
    const QLocale locale;
    if (total > 0) {
        m_pProgress->setRange(0, 1000);
        // Scaled to thousandths so byte counts beyond int still fit the bar: 500 of 2000 bytes
        // gives 250.
        m_pProgress->setValue(static_cast<int>(received * 1000 / total));
        m_pStatus->setText(QStringLiteral("%1 of %2").arg(locale.formattedDataSize(received), locale.formattedDataSize(total)));
    } else if (received > 0) {
        m_pStatus->setText(locale.formattedDataSize(received));
    }
}

void CHTTPDownloadDlg::OnFinished(bool ok, bool cancelled, const QString& error)
{
    m_bRunning = false;
    m_bCancelled = cancelled;
    m_strError = error;
    if (ok) {
        QDialog::accept();
        return;
    }
    if (!cancelled && m_bShowErrors) {
        AfxMessageBox(error, MB_ICONERROR);
    }
    // The qualified call bypasses the override below and ends the dialog directly.
    QDialog::reject();
}

void CHTTPDownloadDlg::reject()
{
    if (m_bRunning) {
        // The worker ends the dialog once the transfer has stopped and its file is gone.
        m_cancel = true;
        m_pStatus->setText(QStringLiteral("Cancelling\u2026"));
        return;
    }
    QDialog::reject();
}

#include "moc_HttpDownloadDlg.cpp"
