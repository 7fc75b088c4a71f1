// Halvorn: start-up of the program.
#include "services/DataFolders.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvorn"));
    QApplication::setOrganizationName(QStringLiteral("Halvorn"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    SecureUserFolders();

    // Stands in until the main window of the shell is built.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Halvorn"));
    auto* label = new QLabel(QStringLiteral("Halvorn"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(640, 400);
    window.show();
    return QApplication::exec();
}
