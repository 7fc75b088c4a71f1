/*
 * Declares the dialogs so that callers can open them and look at their state through read-only
 * getters. The Qt classes are only forward declared, since the header holds nothing but pointers
 * to them.
 */
#pragma once
// The about box (product line, version, links; the acknowledgments shown on first selection) and
// the system information dialog that gathers its facts on a worker thread.
#include "app/core/SystemInfo.h"
#include "ui/DarkModeDialogEx.h"

#include <memory>

class QTabWidget;
class QTextBrowser;
class QThread;
class QTimer;
class QTreeWidget;

class CAboutPage : public DarkModeTools::CDarkModeDialogEx
{
public:
    CAboutPage();
    CString m_strVersion;

protected:
    BOOL OnInitDialog() override;
};

class CCreditsPage : public DarkModeTools::CDarkModeDialogEx
{
public:
    CCreditsPage();
    void InitialiseWebPreview2();
    // Null until InitialiseWebPreview2 has run; the about box uses this to load the credits once.
    QTextBrowser* GetBrowser() const { return m_pBrowser; }

private:
    QTextBrowser* m_pBrowser = nullptr;
};

class CAboutDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    QTabWidget* GetTabs() const { return m_pTabs; }
    // The pages are members, not heap children: they are destroyed before the dialog's base class
    // and leave their Qt parent then, so Qt does not delete them a second time.
    CAboutPage m_aboutPage;
    CCreditsPage m_creditsPage;

protected:
    BOOL OnInitDialog() override;

private:
    QTabWidget* m_pTabs = nullptr;
};

class CSystemInfoPage : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CSystemInfoPage(QWidget* parent = nullptr);
    ~CSystemInfoPage() override;
    const SystemFacts& GetFacts() const { return m_facts; }
    bool IsGathering() const;
    QTreeWidget* GetGrid() const { return m_pGrid; }
    void OnCopy();

protected:
    BOOL OnInitDialog() override;
    void reject() override;

private:
    void OnTimer();

    SystemFacts m_facts;
    // Non-null from the start of gathering until OnTimer or the destructor deletes it.
    QThread* m_pWorker = nullptr;
    QTimer* m_pTimer = nullptr;
    QTreeWidget* m_pGrid = nullptr;
};
