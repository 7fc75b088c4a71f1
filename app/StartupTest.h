#pragma once
// A test option of the program for timing its start-up from outside: "--startup-test" sets the
// splash's minimum time aside and ends the program as soon as the main window has been painted;
// "--startup-test=midweek" then opens the midweek editor on a new schedule and ends once that has
// been painted. "--startup-test=midweek-page" and "--startup-test=rota-page" time the first report
// of a program that has been up for a while: kSettleMs after the main window's paint the midweek
// editor is opened on a new schedule (or the duty rota editor on a new rota, then its preview tab),
// and the run ends once its browser shows the page, saying how long after the command;
// "--startup-test=midweek-page-pointer" is the same for a mouse user: the pointer rests on the
// editor's button kPointerBeforeClickMs before the command. Each step's
// time since start-up goes to standard error. The program ends at once, without its shutdown: the
// figures are those of the start.
//
// A timed start must never wait for somebody: a window that asks something (a message box, a task
// dialog, any other modal window but the midweek and duty rota editors) ends the run with exit
// code 2, and a start that has not reached its target within kDeadlineMs ends with exit code 3,
// each saying why on standard error.
//
// "--startup-test=memory" measures what the browser engine keeps: once the main window has settled,
// it opens the midweek editor on a new schedule and then the duty rota editor on a new rota (its
// preview tab), each until its page is shown, closes each as Escape would, waits for the engine to
// close its profile, and opens the midweek editor once more. At every step it prints the resident
// memory of the program and of its child processes (the engine's own) on standard error; at last
// the pointer rests on the midweek editor's button, and the walk waits for the prepared engine and
// for it to close again when no click comes.
//
// "--startup-test=engine-prepared" rests the pointer on that button once the main window has been
// painted and says when the browser engine has its page prepared; then the program runs on until
// it is asked to close, and ends through its ordinary shutdown.
//
// A start that ends before its main window (another copy of the program holds the profile, or the
// start failed) ends with exit code 4.
class QWidget;

class CStartupTest
{
public:
    enum class Target
    {
        None,
        MainWindow,
        MidweekEditor,
        MidweekPage,
        MidweekPagePointer,
        RotaPage,
        EditorsMemory,
        EnginePrepared
    };

    static constexpr int kDeadlineMs = 60000;
    // The memory walk opens three editors and waits for the engine after each.
    static constexpr int kMemoryDeadlineMs = 240000;
    // How long the program has been up (after its main window's paint) when a page target's
    // command comes.
    static constexpr int kSettleMs = 3000;
    // How long a mouse user's pointer rests on a button before the click.
    static constexpr int kPointerBeforeClickMs = 500;
    static constexpr int kStoppedAtQuestion = 2;
    static constexpr int kMissedDeadline = 3;
    static constexpr int kNotStarted = 4;

    // The option among the program's arguments (None without it, or with an unknown value); called
    // first thing in main(), where the times start.
    static Target FromArguments(int argc, char** argv);

    // Called once the application object exists: from here on a question ends the run, and the
    // deadline runs. Does nothing for None.
    static void Begin(Target target);

    // The start ended before the main window: says so, and gives the exit code (the program's own
    // for None).
    static int NotStarted(Target target, bool handedOver, int exitCode);

    // Watches the main window, just shown, and says how many values the profile holds; does nothing
    // for None.
    static void Watch(Target target, QWidget* mainWindow);
};
