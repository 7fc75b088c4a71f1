#pragma once
// A report host for the browser tests: a window that records the messages the browser sends it,
// with its own data folder and settings (see ServicesTestEnvironment).
#include "platform/os/WindowMessages.h"
#include "preview/BaseEditor.h"
#include "preview/EdgeWebBrowser.h"
#include "services/ServicesTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <functional>
#include <vector>

// A report window base with nothing of its own, for the editor base's tests.
class TestEditor : public CBaseEditor
{
public:
    explicit TestEditor(QWidget* owner) : CBaseEditor(owner) {}
    void SetMenuBitmaps() override {}
    void UpdateSpecialEventMarkers() override {}
};

class RecordingHost : public QWidget
{
public:
    struct Seen
    {
        UINT message;
        WPARAM wParam;
        CString text;  // the export path
    };
    std::vector<Seen> seen;

protected:
    bool event(QEvent* event) override
    {
        if (CMessageEvent* message = AsMessageEvent(event)) {
            message->m_handled = true;
            Seen entry{message->m_message, message->m_wParam, CString()};
            if (message->m_message == GetExportMessageId() && message->m_lParam != 0)
                entry.text = *reinterpret_cast<const CString*>(message->m_lParam);
            seen.push_back(entry);
            return true;
        }
        return QWidget::event(event);
    }

public:
    static UINT GetExportMessageId();
};

// Runs the event loop until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
