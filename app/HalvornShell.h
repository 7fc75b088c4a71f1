#pragma once
// The program's life from start-up to shutdown: single instance and hand-over, splash, language,
// data folder and default files, the tools library and its databases, the main window, and the
// shutdown that lets the tools library close its files.
#include "platform/afx/String.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CHalvornApp;
class CSplashDlg;


struct ShellOptions
{
    // The splash stays at least this long (from its creation) over the start-up work.
    int splashMinimumMs = 3000;
    // Makes the main window; the program's main window (CHalvornDlg) when unset.
    std::function<QWidget*()> createMainWindow;
};

class CHalvornShell
{
public:
    enum class Outcome { NotStarted, Running, HandedOver, Failed };

    explicit CHalvornShell(CHalvornApp& app, ShellOptions options = {});
    ~CHalvornShell();
    CHalvornShell(const CHalvornShell&) = delete;
    CHalvornShell& operator=(const CHalvornShell&) = delete;

    // Every start-up step up to the main window shown. Running when it is; HandedOver when another
    // instance took the file; Failed after the failing step's message.
    Outcome Start();
    // Runs the main window until it closes.
    void Run();
    // Start and Run; false in every case, as the program's start-up always ends.
    bool InitInstance();
    // Shuts the tools library down and removes what start-up left (the splash when still there).
    int ExitInstance();

    Outcome GetOutcome() const { return m_outcome; }
    QWidget* GetMainWindow() const { return m_pMainWindow; }
    CSplashDlg* GetSplash() const;
    // Milliseconds the splash was up when it was removed (0 when there was none).
    qint64 GetSplashShownMs() const { return m_nSplashShownMs; }

    // The per-user single-instance name and the folder of its lock.
    static QString InstanceName();
    static QString InstanceLockFolder();

private:
    bool HandOverToRunningInstance();
    bool OpenToolsLibrary();
    void RemoveSplash();
    bool ReceiveHandOver(const CString& path);
    void BringForward();

    CHalvornApp& m_app;
    ShellOptions m_options;
    Outcome m_outcome = Outcome::NotStarted;
    QElapsedTimer m_splashTimer;
    qint64 m_nSplashShownMs = 0;
    QPointer<QWidget> m_pMainWindow;
};
