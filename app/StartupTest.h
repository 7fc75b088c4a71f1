#pragma once
// A test option of the program for timing its start-up from outside: "--startup-test" sets the
// splash's minimum time aside and ends the program as soon as the main window has been painted;
// "--startup-test=midweek" then opens the midweek editor on a new schedule and ends once that has
// been painted. Each step's time since start-up goes to standard error. The program ends at once,
// without its shutdown: the figures are those of the start.
class QWidget;

class CStartupTest
{
public:
    enum class Target { None, MainWindow, MidweekEditor };

    // The option among the program's arguments (None without it, or with an unknown value); called
    // first thing in main(), where the times start.
    static Target FromArguments(int argc, char** argv);

    // Watches the main window, just shown; does nothing for None.
    static void Watch(Target target, QWidget* mainWindow);
};
