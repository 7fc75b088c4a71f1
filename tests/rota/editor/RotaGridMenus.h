#pragma once
// The duty rota grid's context menu as a user works it: a right click on a cell, then a click on an
// item of the menu that opens.
#include "ui/GridCtrl.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QTimer>

namespace rota_test {

// A right click on the cell, and the item of the context menu that opens chosen with the mouse. The
// menu runs its own loop: the item is chosen from a timer. False when the menu did not offer it.
inline bool ChooseFromCellMenu(CGridCtrl* grid, int row, int col, const QString& item)
{
    bool chosen = false;
    QTimer chooser;
    chooser.setInterval(20);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        chooser.stop();
        for (QAction* action : menu->actions()) {
            if (action->text() == item && action->isEnabled()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    chooser.start();
    grid->EnsureVisible(row, col);
    const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &rightClick);
    return chosen;
}

}  // namespace rota_test
