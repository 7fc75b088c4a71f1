// Relvion: waits for Halvorn to close and starts it again.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Relvion"));
    return 0;
}
