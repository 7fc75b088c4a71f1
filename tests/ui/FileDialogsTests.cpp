#include "ui/FileDialogs.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/StringTable.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

TEST(FileDialogFilters, PairsBecomeNameFiltersWithThePatternsShownOnce)
{
    EXPECT_EQ(MfcFilterToNameFilters(u"Zivivuv Eziruziz Transfer (*.MWT)|*.MWT||"),
              QStringList{QStringLiteral("Zivivuv Eziruziz Transfer (*.MWT)")});
    EXPECT_EQ(MfcFilterToNameFilters(u"Pictures|*.png;*.jpg|All Files (*.*)|*.*||"),
              (QStringList{QStringLiteral("Pictures (*.png *.jpg)"), QStringLiteral("All Files (*.*)")}));
    // Brackets that are not the patterns, or other patterns: the real ones follow.
    EXPECT_EQ(MfcFilterToNameFilters(u"Pictures (PNG, JPG)|*.png;*.jpg|Schedules (*.MWB)|*.MWB;*.MWT||"),
              (QStringList{QStringLiteral("Pictures (PNG, JPG) (*.png *.jpg)"),
                           QStringLiteral("Schedules (*.MWB) (*.MWB *.MWT)")}));
    EXPECT_EQ(MfcFilterToNameFilters(u"Images (*.png *.JPG)|*.PNG;*.jpg|Pictures (*.png;*.jpg)|*.png;*.jpg||"),
              (QStringList{QStringLiteral("Images (*.png *.JPG)"), QStringLiteral("Pictures (*.png;*.jpg) (*.png *.jpg)")}));
    EXPECT_TRUE(MfcFilterToNameFilters(u"").isEmpty());
}

class FileDialogPromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strings.SetAt(6, QStringLiteral("Zivivuv Eziruziz Transfer (*.MWT)|*.MWT|Backups (*.ZIP)|*.ZIP||"));
        m_strings.SetAt(29, QStringLiteral("Choose a Backup"));
        AfxSetResourceStrings(&m_strings);
    }
    void TearDown() override { AfxSetResourceStrings(nullptr); }

    // Runs the action on the dialog as soon as it is shown.
    static void WhenDialogShows(std::function<void(QFileDialog*)> action)
    {
        QTimer::singleShot(0, [action] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    action(dialog);
                    return;
                }
            }
            WhenDialogShows(action);
        });
    }

    CStringTable m_strings;
    QTemporaryDir m_dir;
};

TEST_F(FileDialogPromptTest, CancelLeavesPathAndIndex)
{
    CString path(u"/nowhere/keep.MWT");
    int index = 2;
    QString title;
    WhenDialogShows([&title](QFileDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    EXPECT_EQ(PromptForFileName(nullptr, false, 29, 6, u"MWT", path, &index), IDCANCEL);
    EXPECT_EQ(path, CString(u"/nowhere/keep.MWT"));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(title, QStringLiteral("Choose a Backup"));
}

TEST_F(FileDialogPromptTest, SaveGivesTheChosenPathAndFilter)
{
    CString path(m_dir.path() + QStringLiteral("/Schedule"));
    int index = 2;
    QString selectedFilter;
    WhenDialogShows([&selectedFilter](QFileDialog* d) {
        selectedFilter = d->selectedNameFilter();
        d->selectNameFilter(d->nameFilters().at(0));
        QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
    });
    ASSERT_EQ(PromptForSaveFileName(nullptr, 0, 6, u"MWT", path, &index), IDOK);
    EXPECT_EQ(selectedFilter, QStringLiteral("Backups (*.ZIP)"));  // the index went in
    EXPECT_EQ(index, 1);
    EXPECT_EQ(path, CString(m_dir.path() + QStringLiteral("/Schedule.MWT")));  // default extension
}

TEST_F(FileDialogPromptTest, OpenStartsWithUntitled)
{
    CString path(u"/ignored/by/open.ZIP");
    QString startName;
    WhenDialogShows([&startName](QFileDialog* d) {
        if (auto* edit = d->findChild<QLineEdit*>())
            startName = edit->text();
        d->reject();
    });
    EXPECT_EQ(PromptForOpenFileName(nullptr, 0, 6, u"ZIP", path), IDCANCEL);
    EXPECT_EQ(startName, QStringLiteral("Untitled.ZIP"));
}

// Ends the test program when the window's thread has not come back within the time: a thread
// stuck in a read cannot be woken, and the batch must not wait for ever.
class WindowThreadWatch
{
public:
    WindowThreadWatch(int seconds, const char* what)
        : m_thread([this, seconds, what] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; })) {
                  std::fprintf(stderr, "FAILED: the window's thread did not answer within %d s: %s\n", seconds, what);
                  std::fflush(stderr);
                  std::_Exit(3);
              }
          })
    {
    }
    ~WindowThreadWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// "/proc/km" typed into a Save box's name: the completer lists /proc/kmsg, whose read waits for
// the kernel's next message. The box goes on answering (its kind and icon come from the name),
// and once it is closed no pop-up of it keeps the pointer or the keyboard.
TEST_F(FileDialogPromptTest, APathThatBlocksWhenReadDoesNotHoldTheBox)
{
    if (!QFileInfo(QStringLiteral("/proc/kmsg")).isFile())
        GTEST_SKIP() << "this system has no /proc/kmsg";
    // Files of every name, as a box for any file shows them.
    m_strings.SetAt(7, QStringLiteral("All Files|*||"));
    CString path(m_dir.path() + QStringLiteral("/Schedule"));
    bool listed = false;
    bool answered = false;
    WhenDialogShows([&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("/proc/"));
        QCompleter* completer = name->completer();
        ASSERT_NE(completer, nullptr);
        const auto lists = [completer] {
            for (int row = 0; completer->setCurrentRow(row); ++row) {
                if (completer->currentCompletion().endsWith(QStringLiteral("kmsg")))
                    return true;
            }
            return false;
        };
        // Each turn of the loop takes what the model's worker found, as the box takes it.
        for (int turn = 0; turn < 2000 && !listed; ++turn) {
            QTest::qWait(10);
            listed = completer->popup()->isVisible() && lists();
        }
        QTest::keyClicks(completer->popup()->isVisible() ? static_cast<QWidget*>(completer->popup()) : name, QStringLiteral("km"));
        listed = false;
        for (int turn = 0; turn < 2000 && !listed; ++turn) {
            QTest::qWait(10);
            listed = completer->popup()->isVisible() && completer->completionCount() <= 3 && lists();
        }
        // The list as it shows: every row's icon and kind asked for.
        completer->popup()->grab();
        QTimer::singleShot(0, dialog, [&answered] { answered = true; });
        for (int turn = 0; turn < 500 && !answered; ++turn)
            QTest::qWait(10);
        QTest::keyClick(completer->popup(), Qt::Key_Escape);
        dialog->reject();
    });
    {
        WindowThreadWatch watch(60, "a Save box with /proc/km typed");
        EXPECT_EQ(PromptForSaveFileName(nullptr, 0, 7, u"MWT", path, nullptr), IDCANCEL);
    }
    EXPECT_TRUE(listed) << "the completer listed /proc/kmsg";
    EXPECT_TRUE(answered);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

}  // namespace
