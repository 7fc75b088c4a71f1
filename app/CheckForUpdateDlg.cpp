/*
 * Asks whether to fetch a new setup, shows the change log beside the question, and downloads and
 * verifies the setup after Yes. Two worker threads do the transfers and post their results to the
 * window thread, which alone touches the controls. OnYes starts the setup worker, OnProgress
 * follows it, and OnFinished joins it and ends the dialog, with IDOK only for a file whose digest
 * matched. Both workers watch m_cancel, and they must be joined before the dialog goes because
 * they use its members.
 */
#include "app/CheckForUpdateDlg.h"

#include "app/core/UpdateRules.h"
#include "platform/afx/MessageBox.h"
#include "platform/kit/HttpDownload.h"
#include "preview/EdgeWebBrowser.h"
#include "resources/dialogs/BackupUpdateTemplates.h"
#include "services/DataFolders.h"
#include "ui/DarkModeTools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>

CCheckForUpdateDlg::CCheckForUpdateDlg(QWidget* parent, const CString& serverBase, const QString& expectedSha256)
    : CResizingDialog(u"ChangeLog", CheckForUpdateDialogTemplate(), parent),
      m_strServerBase(serverBase),
      m_strAddress(MakeSetupAddress(serverBase)),
      m_strExpectedSha256(expectedSha256)
{
    m_messageMap.OnCommand(IDOK, [this] { OnYes(); });
    m_messageMap.OnCommand(IDCANCEL, [this] { OnNo(); });
}

CCheckForUpdateDlg::~CCheckForUpdateDlg()
{
    // The flag is raised before joining; otherwise the join would wait until a running transfer
    // ended by itself.
    m_cancel = true;
    JoinWorker();
    if (!m_strChangeLogFile.isEmpty())
        QFile::remove(m_strChangeLogFile);
}

void CCheckForUpdateDlg::JoinWorker()
{
    // Blocks the calling thread until both workers are done. The workers only queue their calls to
    // the window and do not wait for them, so joining from the window thread cannot lock up. The
    // joinable tests allow repeated calls, as from OnDestroy and then the destructor.
    if (m_worker.joinable())
        m_worker.join();
    if (m_changeLogWorker.joinable())
        m_changeLogWorker.join();
}

CString CCheckForUpdateDlg::GetTargetPath() const
{
    return GetAppDataFolder() + u"AutoUpdate/HalvornSetup.exe";
}

QWidget* CCheckForUpdateDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_UPDATE_BROWSER) {
        // The browser comes into this place once the change log is here.
        m_pChangeLogPlace = new QWidget(parent);
        // The layout without margins is what lets the browser, added later by ShowChangeLog, fill
        // the whole pane.
        auto* layout = new QVBoxLayout(m_pChangeLogPlace);
        layout->setContentsMargins(0, 0, 0, 0);
        return m_pChangeLogPlace;
    }
    return CResizingDialog::CreateControl(control, parent);
}

void CCheckForUpdateDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_UPDATE_PROMPT, m_strPrompt);
}

BOOL CCheckForUpdateDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    if (auto* icon = GetDlgItemAs<QLabel>(IDC_UPDATE_ICON))
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    if (auto* prompt = GetDlgItemAs<QLabel>(IDC_UPDATE_PROMPT))
        prompt->setWordWrap(true);
    m_pProgress = GetDlgItemAs<QProgressBar>(IDC_UPDATE_PROGRESS);
    m_pTimeLeft = GetDlgItemAs<QLabel>(IDC_UPDATE_TIME_LEFT);
    if (m_pProgress && DarkModeTools::IsDarkMode())
        m_pProgress->setStyleSheet(QStringLiteral("QProgressBar{background:#333333}QProgressBar::chunk{background:#007ACC}"));
    m_strError.Empty();
    m_nLastPercent = -1;

    // The change log comes in beside the question; a failure leaves the pane empty. The browser
    // host shows only local pages, so the log is fetched first and shown from its local copy.
    if (m_pChangeLogPlace && !m_strServerBase.IsEmpty()) {
        const QString address = MakeChangeLogAddress(m_strServerBase).ToQString();
        const CString folder = GetAppDataFolder();
        QDir().mkpath(folder.ToQString());
        const QString file = MakeTempFilePathIn(folder, u"CHG", u"xml").ToQString();
        QPointer<CCheckForUpdateDlg> self(this);
        m_changeLogWorker = std::thread([this, self, address, file] {
            const HttpDownloadResult result = HttpDownloadToFile(address, file, {}, &m_cancel, kChangeLogDownload);
            // Runs on the window thread. On success ShowChangeLog takes over the temporary file,
            // which the destructor deletes later; after a failed download it is deleted here.
            QMetaObject::invokeMethod(this, [self, file, ok = result.ok] {
                if (self && ok)
                    self->ShowChangeLog(file);
                else
                    QFile::remove(file);
            }, Qt::QueuedConnection);
        });
    }
    return TRUE;
}

void CCheckForUpdateDlg::ShowChangeLog(const QString& file)
{
    m_strChangeLogFile = file;
    delete m_pBrowser;
    m_pBrowser = new CWebBrowser();
    // In the change-log pane, whose layout keeps it at the pane's size as the dialog is resized.
    m_pChangeLogPlace->layout()->addWidget(m_pBrowser);
    QPointer<CCheckForUpdateDlg> self(this);
    // The browser is ready only some time later, so navigation waits for the callback. By then the
    // dialog or the browser may be gone, hence the test of both.
    m_pBrowser->CreateAsync(m_pChangeLogPlace->rect(), this, [self, file] {
        if (!self || !self->m_pBrowser)
            return;
        self->m_pBrowser->DisableContextMenu();
        self->m_pBrowser->Navigate(CString(file), {});
    });
}

void CCheckForUpdateDlg::OnYes()
{
    // A second Yes during a transfer does nothing; assigning to m_worker while it still holds a
    // running thread would end the program.
    if (!m_bIdle)
        return;
    const QString folder = GetAppDataFolder().ToQString() + QStringLiteral("AutoUpdate");
    if (!QDir().mkpath(folder)) {
        EndDialog(IDCANCEL);
        return;
    }
    const CString target = GetTargetPath();
    // A setup file already at the target is not replaced without asking. Any answer but Yes ends
    // the dialog and leaves that file as it is.
    if (QFileInfo::exists(target.ToQString())) {
        CString question;
        question.FormatMessage(LoadText(1474), target);
        if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
            EndDialog(IDCANCEL);
            return;
        }
    }
    // Set before the thread starts, so that from here on OnNo cancels the transfer instead of
    // closing the dialog at once.
    m_bIdle = false;
    m_cancel = false;
    if (m_pProgress)
        m_pProgress->show();
    if (m_pTimeLeft)
        m_pTimeLeft->show();
    if (auto* yes = GetDlgItemAs<QPushButton>(IDOK))
        yes->setEnabled(false);
    const QString address = m_strAddress.ToQString();
    // Every change of the window is posted to it; the worker never touches a control.
    m_worker = std::thread([this, address, path = target.ToQString()] {
        const HttpDownloadResult result = HttpDownloadToFile(
            address, path,
            [this](qint64 received, qint64 total) {
                QMetaObject::invokeMethod(this, [this, received, total] { OnProgress(received, total); }, Qt::QueuedConnection);
            },
            &m_cancel, kSetupDownload);
        QMetaObject::invokeMethod(this, [this, result] { OnFinished(result.ok, result.cancelled, result.error); },
                                  Qt::QueuedConnection);
    });
}

void CCheckForUpdateDlg::OnProgress(qint64 received, qint64 total)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The clock starts with the first report and not with the click on Yes, so time spent
    // connecting does not count in the estimate.
    if (m_nLastPercent == -1 && m_nStartTick == 0)
        m_nStartTick = m_nLastTick = now;
    if (total <= 0)
        return;  // without a length the bar and the line stay as they are
    // For example, 50 of 200 million bytes gives 50,000,000 * 100 / 200,000,000 = 25. The product
    // is formed in 64 bits, as it would not fit in 32. Fractions are cut off, so 100 appears only
    // when all bytes are in.
    const int percent = static_cast<int>(received * 100 / total);
    if (percent != m_nLastPercent && m_pProgress) {
        m_pProgress->setValue(percent);
        m_nLastPercent = percent;
    }
    // The line changes at most about once a second, to keep it readable. With reports 400, 900 and
    // 1300 ms after the first, only the last one updates it, and the next update needs a report
    // later than 2300 ms.
    if (now - m_nLastTick > 1000 && received > 0) {
        m_nLastTick = now;
        const quint64 seconds = SecondsLeft(static_cast<quint64>(now - m_nStartTick), static_cast<quint64>(received),
                                            static_cast<quint64>(total), 0);
        if (m_pTimeLeft)
            m_pTimeLeft->setText(FormatTimeLeft(seconds, static_cast<quint64>(received), static_cast<quint64>(total)).ToQString());
    }
}

void CCheckForUpdateDlg::OnFinished(bool ok, bool cancelled, const QString& error)
{
    // The worker posts this call as its last act, so the join is short. It also leaves m_worker
    // free to take a new thread.
    if (m_worker.joinable())
        m_worker.join();
    m_bIdle = true;
    // The flag is tested as well as the result: No may be pressed after the last byte has arrived
    // but before this call runs, and the answer is still honoured.
    if (cancelled || m_cancel) {
        EndDialog(IDCANCEL);
        return;
    }
    if (!ok) {
        m_strError = CString(error);
        AfxMessageBox(error, MB_OK);
        EndDialog(IDCANCEL);
        return;
    }
    const CString target = GetTargetPath();
    // A missing digest, or one of blanks only, is refused just like a wrong one; only the message
    // differs.
    if (m_strExpectedSha256.trimmed().isEmpty() || !VerifyFileSha256(target, m_strExpectedSha256)) {
        m_strError = LoadText(m_strExpectedSha256.trimmed().isEmpty() ? 9872 : 9871);
        // Deleted before the message appears, so the refused file is not left on disk while the
        // box waits for an answer.
        QFile::remove(target.ToQString());
        AfxMessageBox(m_strError.ToQString(), MB_ICONERROR);
        EndDialog(IDCANCEL);
        return;
    }
    AfxMessageBox(LoadText(71).ToQString(), MB_ICONINFORMATION);
    // IDOK tells the caller that the verified setup now lies at GetTargetPath.
    EndDialog(IDOK);
}

void CCheckForUpdateDlg::OnNo()
{
    if (m_bIdle) {
        EndDialog(IDCANCEL);
        return;
    }
    // Abort the transfer; the dialog ends when the worker reports back.
    m_cancel = true;
    // One press is enough; the greyed button shows that the request was taken while the worker
    // winds down.
    if (auto* no = GetDlgItemAs<QPushButton>(IDCANCEL))
        no->setEnabled(false);
}

void CCheckForUpdateDlg::OnDestroy()
{
    // Stops and joins the workers while the window still exists, before the base class takes it
    // down. This covers closing by ways that do not pass through OnNo.
    m_cancel = true;
    JoinWorker();
    CResizingDialog::OnDestroy();
}
