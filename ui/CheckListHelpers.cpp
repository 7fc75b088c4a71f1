#include "ui/CheckListHelpers.h"

#include "ui/DarkModeCheckListBox.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

void CheckAllItems(DarkModeTools::CDarkModeCheckListBox& list, int checkState)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        list.SetCheck(i, checkState);
    }
}

void SetupMenuButton(QPushButton& button, QMenu& menu, bool handCursor, bool drawFocus)
{
    const QList<QAction*> actions = menu.actions();
    QMenu* first = actions.isEmpty() ? nullptr : actions.front()->menu();
    button.setMenu(first);
    button.setFlat(false);
    const QSize content = button.sizeHint();
    if (content.width() > button.width()) {
        button.resize(content.width(), button.height());
    }
    if (handCursor) {
        button.setCursor(Qt::PointingHandCursor);
    }
    button.setProperty("drawFocus", drawFocus);
    if (!drawFocus) {
        button.setFocusPolicy(Qt::TabFocus);
    }
}
