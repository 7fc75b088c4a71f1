#pragma once
// The help window: one window of the program's own browser that shows the offline help pages. Each
// Help button or F1 brings it forward on the asked page; it stays open beside the other windows.
// Asked for from a modal window, it belongs to that window while it shows: it takes clicks and keys
// although the modal window blocks the rest, and stays in front of it. Closing it returns to the
// window where the help was asked for (a window beside the modal one, too), else to its owner.
#include <QPointer>
#include <QUrl>
#include <QWidget>

class CWebBrowser;

class CHelpViewer : public QWidget
{
public:
    // Shows the page (a file address of the offline help, its anchor kept) in the help window,
    // making the window when there is none.
    static void ShowPage(const QUrl& page);
    // The open help window, if any.
    static CHelpViewer* Instance();

    // The page asked for last.
    QUrl PageAsked() const { return m_page; }
    CWebBrowser* GetBrowser() const { return m_pBrowser; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CHelpViewer();
    void Navigate(const QUrl& page);
    void SetOwner(QWidget* owner);

    CWebBrowser* m_pBrowser = nullptr;
    QPointer<QWidget> m_pOwner;
    // The window that was active when the help was asked for last.
    QPointer<QWidget> m_pAskedFrom;
    QUrl m_page;
    bool m_bReady = false;
};
