#pragma once
// Check For Update: the question, the program's change log, and after Yes the download of the
// setup on a worker thread with a progress bar, a time-left line and cancel. The download counts
// only when its SHA-256 equals the digest the update server published; otherwise it is deleted.
#include "ui/ResizingDialog.h"

#include <atomic>
#include <thread>

class QLabel;
class CWebBrowser;
class QProgressBar;
class QPushButton;

class CCheckForUpdateDlg : public CResizingDialog
{
public:
    CCheckForUpdateDlg(QWidget* parent, const CString& serverBase, const QString& expectedSha256);
    ~CCheckForUpdateDlg() override;

    void SetPrompt(const CString& prompt) { m_strPrompt = prompt; }
    // "<data folder>AutoUpdate/HalvornSetup.exe".
    CString GetTargetPath() const;
    bool IsIdle() const { return m_bIdle; }
    CString GetErrorText() const { return m_strError; }
    // Where the setup comes from (tests point it at a local server).
    void SetDownloadAddress(const CString& address) { m_strAddress = address; }
    // The browser that shows the change log; null until the log has come.
    CWebBrowser* GetChangeLogBrowser() const { return m_pBrowser; }

    void OnYes();
    void OnNo();

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void OnProgress(qint64 received, qint64 total);
    void OnFinished(bool ok, bool cancelled, const QString& error);
    void JoinWorker();
    void ShowChangeLog(const QString& file);

    bool m_bIdle = true;
    CString m_strPrompt;
    CString m_strServerBase;
    CString m_strAddress;
    QString m_strExpectedSha256;
    QWidget* m_pChangeLogPlace = nullptr;
    CWebBrowser* m_pBrowser = nullptr;
    QString m_strChangeLogFile;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pTimeLeft = nullptr;
    std::thread m_worker;
    std::thread m_changeLogWorker;
    std::atomic<bool> m_cancel{false};
    int m_nLastPercent = -1;
    qint64 m_nStartTick = 0;
    qint64 m_nLastTick = 0;
    CString m_strError;
};
