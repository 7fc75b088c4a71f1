/*
 * Builds a 640 by 400 window whose central widget is a centred label with the program's name.
 */
#include "app/PlaceholderMainWindow.h"

#include <QLabel>

CPlaceholderMainWindow::CPlaceholderMainWindow()
{
    setObjectName(QStringLiteral("PlaceholderMainWindow"));
    setWindowTitle(QStringLiteral("Halvorn"));
    auto* label = new QLabel(QStringLiteral("Halvorn"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(640, 400);
}
