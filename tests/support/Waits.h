#pragma once
// Waiting in a test for something that happens on its own (a window, a child process, a file): with a
// deadline, and a failure that names what was waited for, never a fixed pause and never a hang.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <functional>

namespace test_support {

// How long a test waits for what takes a moment on an idle machine. Generous, so that a loaded
// two-core machine and the sanitized build never fail for slowness; well inside a batch's time limit,
// so that what never comes fails its own test instead of the whole batch being killed.
inline constexpr int kWaitLimitMs = 60000;

// Runs the event loop until `done` holds. Past the deadline the result is a failure that says what
// was awaited: ASSERT_TRUE(WaitUntil(..., "the preview to show the week")).
[[nodiscard]] inline ::testing::AssertionResult WaitUntil(const std::function<bool()>& done, const QString& what,
                                                         int timeoutMs = kWaitLimitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop for a condition that changes without an event of this thread.
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return ::testing::AssertionFailure() << "waited " << timeoutMs / 1000.0 << " s for " << what.toStdString();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return ::testing::AssertionSuccess();
}

// The test that is running now (null between tests): a watch set up for one test ends with it.
inline const ::testing::TestInfo* CurrentTest()
{
    return ::testing::UnitTest::GetInstance()->current_test_info();
}

} // namespace test_support
