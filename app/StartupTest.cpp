/*
 * Times a program start from the command line, reports each stage on stderr and ends the process
 * with a code that tells how it went. FromArguments starts the clock and picks the target, Begin
 * sets up the guards against questions and hangs, and Watch follows the main window from its first
 * paint. From there the run ends at once, opens an editor and perhaps waits for its page, walks
 * through the editors measuring memory, or prepares the browser engine. The steps hand over
 * through zero-delay timers and polling, so the program's own event loop keeps running throughout.
 * A start that fails before its window exists goes through NotStarted instead.
 */
#include "app/StartupTest.h"

#include "app/core/MainWindowRules.h"
#include "platform/os/ChildProcesses.h"
#include "platform/os/WindowMessages.h"
#include "platform/profile/RegistryStore.h"
#include "preview/EdgeWebBrowser.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "ui/MessageRouting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

QElapsedTimer& SinceStart()
{
    // Started by FromArguments, which main() calls first thing.
    static QElapsedTimer timer;
    return timer;
}

void Report(const char* what)
{
    std::fprintf(stderr, "startup-test: %s after %lld ms\n", what, static_cast<long long>(SinceStart().elapsed()));
}

// Leaves without destructors or exit handlers, so it also works from the deadline thread while the
// main thread hangs. _Exit need not flush the C streams, hence the explicit flushes before it.
[[noreturn]] void End(int code = 0)
{
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(code);
}

// Set by the watcher once the main window has been shown; the deadline names the step it missed.
std::atomic<bool> g_mainWindowShown{false};

// The editors a run opens.
bool IsEditor(const QObject* widget)
{
    // Compares class names through Qt's meta-objects, so the editors' headers are not needed here.
    // Renaming either class would make this false without any compile error.
    return widget->inherits("CChristianLifeMinistryEditorDlg") || widget->inherits("CCreateReportDlg");
}

bool IsPageTarget(CStartupTest::Target target)
{
    // These targets go on until the editor's web page has loaded and report times counted from the
    // command; MidweekEditor stops at the editor's first paint.
    return target == CStartupTest::Target::MidweekPage || target == CStartupTest::Target::MidweekPagePointer ||
           target == CStartupTest::Target::RotaPage;
}

// What a window that waits for an answer says: its title and its texts, on one line.
QByteArray DescribeQuestion(QWidget* window)
{
    QStringList texts;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        texts << box->text() << box->informativeText();
    } else {
        for (QLabel* label : window->findChildren<QLabel*>())
            texts << label->text();
    }
    // Empty texts go first, so that a box without informative text leaves no stray separator
    // behind its message.
    texts.removeAll(QString());
    QString said = QStringLiteral("\"%1\"").arg(window->windowTitle());
    if (!texts.isEmpty())
        said += QStringLiteral(": ") + texts.join(QStringLiteral(" / ")).simplified();
    // Cut after 400 characters; with the three dots a long question takes 403.
    if (said.size() > 400)
        said = said.left(400) + QStringLiteral("...");
    return said.toUtf8();
}

// Ends the run when a modal window other than the midweek editor stays up: nobody is there to
// answer it. A window that closes by itself within a moment (a progress window) is let be.
class QuestionWatcher : public QObject
{
public:
    QuestionWatcher() : QObject(QCoreApplication::instance())
    {
        // A filter on the application sees the events of all objects in the main thread, so
        // dialogs need not be known beforehand.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Editors are exempt because the run opens them itself, and progress windows because they
        // close without an answer.
        if (!widget->isWindow() || widget->windowModality() == Qt::NonModal || IsEditor(widget) ||
            widget->inherits("QProgressDialog"))
            return false;
        // The window may be deleted during the grace period; the QPointer then turns null and the
        // timer finds nothing to do.
        QPointer<QWidget> window(widget);
        QTimer::singleShot(kGraceMs, this, [window] {
            if (!window || !window->isVisible())
                return;
            std::fprintf(stderr, "startup-test: stopped after %lld ms: a window waits for an answer: %s\n",
                         static_cast<long long>(SinceStart().elapsed()), DescribeQuestion(window).constData());
            // The timer fires inside the modal window's own event loop, so the run can end
            // although exec() has not returned.
            End(CStartupTest::kStoppedAtQuestion);
        });
        // The event is only observed: returning true would keep the window from handling its own
        // show event.
        return false;
    }

private:
    static constexpr int kGraceMs = 300;
};

// The pointer comes to rest on the main window's button that opens the midweek editor, as a user's
// would before the click.
void RestPointerOnEditorButton(QWidget* mainWindow)
{
    for (QAbstractButton* button : mainWindow->findChildren<QAbstractButton*>()) {
        if (GetControlId(button) != IDC_MAIN_CREATE_MEETING)
            continue;
        // The middle of the button in its own coordinates: a button of 80 by 24 gives (40, 12).
        // The real pointer is not moved.
        const QPointF inside(button->width() / 2.0, button->height() / 2.0);
        QEnterEvent enter(inside, inside, button->mapToGlobal(inside));
        // Delivered synchronously, so whatever the button does on entry has been triggered when
        // this returns.
        QCoreApplication::sendEvent(button, &enter);
        return;
    }
    std::fprintf(stderr, "startup-test: the main window has no button for the midweek editor\n");
}

// --- the memory walk -------------------------------------------------------------------------------

void ReportMemory(const char* step)
{
    const ProcessMemory own = ReadProcessMemory(QStringLiteral("self"));
    ProcessMemory others;
    int processes = 0;
    int pages = 0;
    for (const ChildProcess& child : ChildProcesses()) {
        const ProcessMemory memory = ReadProcessMemory(child.pid);
        others.residentKb += memory.residentKb;
        // Resident sizes count a shared page once in each process, so adding them up overstates
        // the total. Proportional sizes split such a page among its users, which is why the
        // "together" figure is built from these.
        others.proportionalKb += memory.proportionalKb;
        ++processes;
        // A process at depth 2 or deeper counts as a page process; one at depth 1 raises just the
        // total number of children.
        pages += child.depth >= 2 ? 1 : 0;
    }
    // Sizes are divided by 1024 as integers, so fractions are dropped: 2047 KiB prints as 1 MiB.
    // The combined figure is divided after adding and can exceed the sum of the printed parts by
    // one.
    std::fprintf(stderr,
                 "startup-test: memory, %s: program %lld MiB resident (%lld own, %lld of files; %lld proportional); "
                 "%d child processes (%d page processes) %lld MiB resident (%lld proportional); together %lld MiB "
                 "proportional; after %lld ms\n",
                 step, own.residentKb / 1024, own.anonymousKb / 1024, own.fileKb / 1024, own.proportionalKb / 1024,
                 processes, pages, others.residentKb / 1024, others.proportionalKb / 1024,
                 (own.proportionalKb + others.proportionalKb) / 1024, static_cast<long long>(SinceStart().elapsed()));
}

// Opens and closes the editors one after another, a step at each turn of a quick timer; each step
// says when it is done.
class MemoryWalk : public QObject
{
public:
    // Only queues the steps; nothing runs until the timer started at the end first fires. The
    // order of the calls is the order of the walk, and its last step ends the process.
    explicit MemoryWalk(QWidget* mainWindow) : QObject(mainWindow), m_pMainWindow(mainWindow)
    {
        Do([] { ReportMemory("main window shown"); });
        Pause(CStartupTest::kSettleMs);
        Do([] { ReportMemory("main window alone, a while later"); });
        Editor(MainCmd::CreateMeetingSchedule, "midweek editor");
        Editor(MainCmd::CreateAssignmentsSchedule, "duty rota editor");
        EngineClosed();
        Do([] { ReportMemory("every editor closed, engine profile closed"); });
        Editor(MainCmd::CreateMeetingSchedule, "midweek editor again");
        EngineClosed();
        Do([] { ReportMemory("midweek editor closed again, engine profile closed"); });
        // A pointer that rests on the editor's button without the click.
        Do([this] { RestPointerOnEditorButton(m_pMainWindow); });
        // Giving up after 20 seconds does not stop the walk, so the report below can also follow
        // an engine that was not prepared; the line on stderr tells the two apart.
        WaitUntil("the prepared page", [] { return CWebBrowser::IsEnginePrepared(); }, 20000);
        Pause(1000);
        Do([] { ReportMemory("pointer rested on the midweek editor's button, engine prepared"); });
        EngineClosed();
        Do([] { ReportMemory("no click came, engine profile closed"); });
        Do([] { End(); });
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Run(); });
        timer->start(20);
    }

private:
    // Steps return whether they are finished. A plain action is finished after one call, so the
    // wrapper returns true.
    void Do(std::function<void()> action)
    {
        m_steps.push_back([action = std::move(action)] {
            action();
            return true;
        });
    }

    void WaitUntil(const char* what, std::function<bool()> condition, int timeoutMs)
    {
        // Called again at each turn until the condition holds or the time is up. The clock starts
        // at the step's first call, not when it is queued; otherwise the time spent in earlier
        // steps would count. A timeout is reported and then treated as finished.
        m_steps.push_back([this, what, condition = std::move(condition), timeoutMs] {
            if (!m_step.isValid())
                m_step.start();
            if (condition())
                return true;
            if (m_step.elapsed() < timeoutMs)
                return false;
            std::fprintf(stderr, "startup-test: memory: gave up waiting for %s after %d ms\n", what, timeoutMs);
            return true;
        });
    }

    void Pause(int ms)
    {
        m_steps.push_back([this, ms] {
            if (!m_step.isValid())
                m_step.start();
            // Returns at once rather than sleeping, so the program goes on working during the
            // pause. With turns 20 ms apart, the pause ends at the first turn at or after the
            // given time.
            return m_step.elapsed() >= ms;
        });
    }

    QWidget* ShownEditor() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (IsEditor(widget) && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    void Editor(UINT command, const char* name)
    {
        const bool rota = command == MainCmd::CreateAssignmentsSchedule;
        // The command has to run outside the step: a modal editor opened within it would keep
        // m_bRunning set, and no later step could run while the editor is open.
        Do([this, command] { PostCommand(m_pMainWindow, command); });
        WaitUntil("the editor", [this, rota] {
            // Looked up anew at each turn. The turn that finds the editor also finishes the step,
            // so the preview tab is chosen once.
            m_pEditor = ShownEditor();
            if (m_pEditor && rota) {
                // The preview tab chosen as a click on it would.
                for (auto* tabs : m_pEditor->findChildren<QTabWidget*>()) {
                    if (GetControlId(tabs) == IDC_REPORT_TABS && tabs->count() > 1)
                        tabs->setCurrentIndex(1);
                }
            }
            return m_pEditor != nullptr;
        }, 30000);
        WaitUntil("the page", [this] {
            CWebBrowser* browser = m_pEditor ? m_pEditor->findChild<CWebBrowser*>() : nullptr;
            // A view that has not begun to load is not navigating either; the address must be
            // non-empty to tell it from a loaded page. If no editor was found, this waits its full
            // 30 seconds, so an editor that does not open costs about a minute before the walk
            // moves on.
            return browser != nullptr && browser->HasView() && !browser->IsNavigating() && !browser->GetLocationURL().IsEmpty();
        }, 30000);
        Pause(1000);
        // Captures the pointer, not the text, and runs long after the constructor has returned:
        // callers must pass string literals or other text that lives as long.
        Do([name] { ReportMemory((std::string(name) + ", page shown").c_str()); });
        Do([this] {
            // Closes the editor as Cancel would; this is what lets its modal loop return.
            if (auto* dialog = qobject_cast<QDialog*>(m_pEditor.data()))
                dialog->reject();
        });
        // The pointer turns null when the editor is destroyed, not when it is merely hidden, so
        // the next report does not count a closed but still living dialog.
        WaitUntil("the editor to go", [this] { return m_pEditor.isNull(); }, 30000);
        Do([name] { ReportMemory((std::string(name) + " closed, at once").c_str()); });
    }

    void EngineClosed()
    {
        WaitUntil("the engine's profile to close", [] {
            // Both must hold: page processes can still be counted after the profile object has
            // gone, and they would distort the next memory report.
            return !CWebBrowser::IsEngineProfileOpen() && CountEnginePageProcesses() == 0;
        }, 30000);
        Pause(1000);
    }

    void Run()
    {
        // A step may run a nested event loop (an editor is modal): the next turn must not start
        // another step meanwhile.
        if (m_bRunning)
            return;
        m_bRunning = true;
        // Finished steps follow each other within one turn; the first unfinished one stops the
        // loop and stays in front for the next turn. It is removed after its call, because the
        // function being executed lives in the queue.
        while (!m_steps.empty() && m_steps.front()()) {
            m_steps.pop_front();
            // Lets the next pause or wait start its own clock. Without this it would inherit the
            // elapsed time of the step before and could end at once.
            m_step.invalidate();
        }
        m_bRunning = false;
    }

    QPointer<QWidget> m_pMainWindow;
    QPointer<QWidget> m_pEditor;
    std::deque<std::function<bool()>> m_steps;
    // Valid just while a pause or a wait is under way.
    QElapsedTimer m_step;
    bool m_bRunning = false;
};

// Waits for the first paint of the watched window, then lets the paint reach the screen (the
// next turn of the event loop) before the next step.
class PaintWatcher : public QObject
{
public:
    PaintWatcher(CStartupTest::Target target, QWidget* mainWindow)
        : QObject(mainWindow), m_target(target), m_pMainWindow(mainWindow)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_bEditorRequested && !m_bFirstAgain && watched->isWidgetType() &&
            IsEditor(watched)) {
            // The editor set up watchers of its own paint (its report's engine opens after it):
            // this one goes first again, so the run ends before that work starts.
            m_bFirstAgain = true;
            // Qt asks the filter installed last first, so taking this one out and putting it back
            // moves it ahead of the editor's. m_bFirstAgain keeps this to a single time.
            QCoreApplication::instance()->removeEventFilter(this);
            QCoreApplication::instance()->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        // A paint may arrive at a child widget; window() leads to the top-level window it belongs
        // to.
        auto* widget = static_cast<QWidget*>(watched)->window();
        if (!m_bMainPainted && widget == m_pMainWindow) {
            m_bMainPainted = true;
            QTimer::singleShot(0, this, [this] { MainWindowShown(); });
        } else if (m_bEditorRequested && !m_pEditor && widget != m_pMainWindow && IsEditor(widget)) {
            m_pEditor = widget;
            QTimer::singleShot(0, this, [this] { EditorShown(); });
        }
        return false;
    }

private:
    void MainWindowShown()
    {
        Report("main window shown");
        // Set on the main thread and read on the deadline thread, hence atomic.
        g_mainWindowShown = true;
        if (m_target == CStartupTest::Target::MainWindow || !m_pMainWindow)
            End();
        if (m_target == CStartupTest::Target::EditorsMemory) {
            // The walk posts its own commands and leaves m_bEditorRequested false, so this watcher
            // ignores the editors it opens.
            new MemoryWalk(m_pMainWindow);
            return;
        }
        if (m_target == CStartupTest::Target::EnginePrepared) {
            RestPointerOnEditorButton(m_pMainWindow);
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [poll] {
                if (!CWebBrowser::IsEnginePrepared())
                    return;
                // The run does not end here: the program stays up until it is closed. The deadline
                // thread is still counting and ends the process if that takes too long.
                poll->stop();
                Report("browser engine prepared");
                std::fflush(stderr);
            });
            poll->start(20);
            return;
        }
        if (!IsPageTarget(m_target)) {
            // MidweekEditor goes straight on, without the settling time that the page targets get
            // and without starting m_command.
            RequestEditor();
            return;
        }
        // Both timers are set in the same turn, so the pointer arrives kPointerBeforeClickMs
        // before the command. This needs kSettleMs to be at least that long.
        if (m_target == CStartupTest::Target::MidweekPagePointer) {
            // The pointer comes to the button a moment before the click, as a user's does.
            QTimer::singleShot(CStartupTest::kSettleMs - CStartupTest::kPointerBeforeClickMs, this, [this] {
                Report("pointer rests on the button");
                RestPointerOnEditorButton(m_pMainWindow);
            });
        }
        QTimer::singleShot(CStartupTest::kSettleMs, this, [this] {
            // Started after the settling time, so the times "after the command" leave the wait
            // out.
            m_command.start();
            Report("command");
            RequestEditor();
        });
    }

    void RequestEditor()
    {
        // Set before the command goes out, since eventFilter ignores an editor's show and paint
        // events until then.
        m_bEditorRequested = true;
        PostCommand(m_pMainWindow, m_target == CStartupTest::Target::RotaPage ? MainCmd::CreateAssignmentsSchedule
                                                                              : MainCmd::CreateMeetingSchedule);
    }

    void EditorShown()
    {
        // Must come before ReportSinceCommand: for this target m_command was not started and has
        // no elapsed time to report.
        if (m_target == CStartupTest::Target::MidweekEditor) {
            Report("midweek editor shown");
            End();
        }
        ReportSinceCommand(m_target == CStartupTest::Target::RotaPage ? "duty rota editor shown" : "midweek editor shown");
        if (m_target == CStartupTest::Target::RotaPage) {
            // The preview tab chosen as a click on it would.
            for (auto* tabs : m_pEditor->findChildren<QTabWidget*>()) {
                if (GetControlId(tabs) == IDC_REPORT_TABS && tabs->count() > 1) {
                    // Started before the switch, because handlers of the tab change run inside
                    // setCurrentIndex and their time belongs to the measurement.
                    m_previewTab.start();
                    tabs->setCurrentIndex(1);
                }
            }
        }
        // The page is looked for at every turn of the event loop: a timer is far cheaper than the
        // page's load, and signals of the browser belong to its host.
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this] {
            CWebBrowser* browser = m_pEditor ? m_pEditor->findChild<CWebBrowser*>() : nullptr;
            if (browser == nullptr || !browser->HasView() || browser->IsNavigating() || browser->GetLocationURL().IsEmpty())
                return;
            ReportSinceCommand("page shown");
            // Valid for the duty rota when a preview tab was found and chosen; otherwise the extra
            // line is left out.
            if (m_previewTab.isValid())
                std::fprintf(stderr, "startup-test: page shown %lld ms after the preview tab was chosen\n",
                             static_cast<long long>(m_previewTab.elapsed()));
            End();
        });
        poll->start(0);
    }

    void ReportSinceCommand(const char* what)
    {
        std::fprintf(stderr, "startup-test: %s after %lld ms, %lld ms after the command\n", what,
                     static_cast<long long>(SinceStart().elapsed()), static_cast<long long>(m_command.elapsed()));
    }

    CStartupTest::Target m_target;
    QPointer<QWidget> m_pMainWindow;
    QPointer<QWidget> m_pEditor;
    QElapsedTimer m_command;
    QElapsedTimer m_previewTab;
    bool m_bMainPainted = false;
    bool m_bEditorRequested = false;
    bool m_bFirstAgain = false;
};

}  // namespace

CStartupTest::Target CStartupTest::FromArguments(int argc, char** argv)
{
    // Started for an ordinary run too, before the arguments are looked at, so the times include
    // everything main() does afterwards.
    SinceStart().start();
    // Arguments must match in full and the first match decides. An unknown value such as
    // "--startup-test=other" gives None, and the program starts normally.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-test") == 0)
            return Target::MainWindow;
        if (std::strcmp(argv[i], "--startup-test=midweek") == 0)
            return Target::MidweekEditor;
        if (std::strcmp(argv[i], "--startup-test=midweek-page") == 0)
            return Target::MidweekPage;
        if (std::strcmp(argv[i], "--startup-test=midweek-page-pointer") == 0)
            return Target::MidweekPagePointer;
        if (std::strcmp(argv[i], "--startup-test=rota-page") == 0)
            return Target::RotaPage;
        if (std::strcmp(argv[i], "--startup-test=memory") == 0)
            return Target::EditorsMemory;
        if (std::strcmp(argv[i], "--startup-test=engine-prepared") == 0)
            return Target::EnginePrepared;
    }
    return Target::None;
}

void CStartupTest::Begin(Target target)
{
    if (target == Target::None)
        return;
    // Takes the application object as its parent, so the QApplication must exist before Begin is
    // called.
    new QuestionWatcher;
    // On a thread of its own: it must also end a start that hangs without returning to its loop.
    const char* step = target == Target::MidweekEditor ? "midweek editor"
        : IsPageTarget(target)                         ? "page"
        : target == Target::EditorsMemory              ? "last step of the memory walk"
        : target == Target::EnginePrepared             ? "shutdown"
                                                       : "main window";
    const int deadline = target == Target::EditorsMemory ? kMemoryDeadlineMs : kDeadlineMs;
    // The deadline counts from this call, while the reported times count from FromArguments. The
    // thread is detached because nobody waits for it; it copies the number and a pointer to a
    // literal, so it needs nothing from this function's frame.
    std::thread([step, deadline] {
        std::this_thread::sleep_for(std::chrono::milliseconds(deadline));
        // Until the main window has been shown that is the step named, whatever the target;
        // afterwards it is the target's own.
        std::fprintf(stderr, "startup-test: stopped: the %s was not shown within %d ms\n",
                     g_mainWindowShown ? step : "main window", deadline);
        End(kMissedDeadline);
    }).detach();
}

int CStartupTest::NotStarted(Target target, bool handedOver, int exitCode)
{
    // An ordinary start keeps its exit code. In a test run kNotStarted replaces it, and the caller
    // has to return it, as the process is not ended here.
    if (target == Target::None)
        return exitCode;
    std::fprintf(stderr, "startup-test: stopped after %lld ms: %s\n", static_cast<long long>(SinceStart().elapsed()),
                 handedOver ? "another copy of the program runs on this profile" : "the start failed");
    std::fflush(stderr);
    return kNotStarted;
}

namespace {

int CountProfileValues(const CRegistryStore& store, const QString& key)
{
    QList<CRegistryValueInfo> values;
    store.EnumValues(key, values);
    int count = static_cast<int>(values.size());
    QStringList subKeys;
    store.EnumSubKeys(key, subKeys);
    // Counts the whole tree below the key: 3 values of its own and two subkeys with 2 and 4 make
    // 9.
    for (const QString& name : subKeys)
        count += CountProfileValues(store, key + u'\\' + name);
    return count;
}

}  // namespace

void CStartupTest::Watch(Target target, QWidget* mainWindow)
{
    // Without a window nothing is watched, but the guards set up by Begin stay active.
    if (target == Target::None || !mainWindow)
        return;
    // What this start found kept by the runs before it (a fresh home holds little).
    std::fprintf(stderr, "startup-test: the profile holds %d values\n",
                 CountProfileValues(AfxGetUserRegistry(), QStringLiteral("Software\\Halvorn\\Halvorn")));
    // Owned by the main window and deleted with it. It reacts to the first paint after this call,
    // so it has to be in place before the window is shown for the reported time to be that of the
    // first paint.
    new PaintWatcher(target, mainWindow);
}
