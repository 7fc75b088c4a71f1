#pragma once
// A progress bar inside pane 0 of a status bar, right of a message text, for long operations of a
// window. Destroying it puts the pane's text back.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QProgressBar>
#include <QPointer>
#include <QRect>

class CStatusBar;

// The bar's rectangle in a pane: right of the message and a gap of four spaces, `sizePercent` of
// the width that remains, a tenth of the height off at top and bottom.
QRect ProgressBarRect(const QRect& pane, int messageWidth, int spaceWidth, bool hasMessage, int sizePercent);

class CProgressBar : public QProgressBar
{
public:
    CProgressBar();
    ~CProgressBar() override;

    // On the given bar or the one of the active main window; FALSE when there is none.
    bool Create(const CString& message, int sizePercent = 100, int maxValue = 100, CStatusBar* bar = nullptr);
    CStatusBar* GetStatusBar();
    void Resize();

    void SetPos(int pos) { setValue(pos); }
    void StepIt() { setValue(std::min(maximum(), value() + 1)); }
    void SetText(const CString& message);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nSize = 100;
    int m_nPane = 0;
    CString m_strMessage;
    CString m_strPrevText;
    QRect m_rcPrevious;
    QPointer<CStatusBar> m_pStatusBar;
    bool m_bCreated = false;
};
