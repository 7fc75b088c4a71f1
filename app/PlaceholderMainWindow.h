#pragma once
// Stands in for the main window until it is built: an empty window with the program's title that
// the shell shows at the end of start-up and whose closing ends the program.
#include <QMainWindow>

class CPlaceholderMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    CPlaceholderMainWindow();
};
