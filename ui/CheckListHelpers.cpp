/*
 * Sets one check state on a whole list, and turns a push button into a drop-down button in one of
 * two forms. The plain form hands the menu to QPushButton, which opens it itself. The split form
 * leaves the button without a menu and installs an event filter that paints an arrow, opens the
 * menu from it or from the Down key, and lets other events through.
 */
#include "ui/CheckListHelpers.h"

#include "ui/DarkModeCheckListBox.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

namespace {

// The split form of a menu button: the arrow at the right end opens the menu, the face clicks.
class SplitMenuButtonFilter : public QObject
{
public:
    // The button is the parent, so the filter is deleted with it. A null menu is allowed and makes
    // the filter pass every event on.
    SplitMenuButtonFilter(QPushButton& button, QMenu* menu) : QObject(&button), m_button(button), m_menu(menu) {}

    static int ArrowWidth(const QPushButton& button)
    {
        return button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button) + 6;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_button || !m_menu)
            return false;
        // Calling event() directly bypasses the event filters, so this does not recurse. Returning
        // true prevents a second paint that would cover the arrow.
        if (event->type() == QEvent::Paint) {
            // The button draws itself first, then the arrow goes over its right end.
            static_cast<QObject&>(m_button).event(event);
            QPainter painter(&m_button);
            QStyleOption option;
            option.initFrom(&m_button);
            const int arrow = ArrowWidth(m_button);
            // With an ArrowWidth of 18 on a button 100 wide, the arrow is drawn in x 82 to 95 and
            // presses count from x 82 on.
            option.rect = QRect(m_button.width() - arrow, 0, arrow - 4, m_button.height());
            m_button.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &m_button);
            return true;
        }
        // The second press of a quick pair arrives as a double click; unhandled, it would press
        // the button's face.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && m_button.isEnabled()
                && mouse->position().x() >= m_button.width() - ArrowWidth(m_button)) {
                OpenMenu();
                return true;
            }
        }
        // From the keyboard the arrow is the Down key (with or without Alt).
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && m_button.isEnabled()) {
            OpenMenu();
            return true;
        }
        return false;
    }

private:
    void OpenMenu()
    {
        m_button.setDown(true);
        // exec() returns when the menu closes, so the button looks pressed for exactly that long.
        m_menu->exec(m_button.mapToGlobal(QPoint(0, m_button.height())));
        m_button.setDown(false);
    }

    QPushButton& m_button;
    QMenu* m_menu;
};

}  // namespace

void CheckAllItems(DarkModeTools::CDarkModeCheckListBox& list, int checkState)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        list.SetCheck(i, checkState);
    }
}

void SetupMenuButton(QPushButton& button, QMenu& menu, bool handCursor, bool drawFocus, bool defaultClick)
{
    const QList<QAction*> actions = menu.actions();
    QMenu* first = actions.isEmpty() ? nullptr : actions.front()->menu();
    QSize content;
    if (defaultClick) {
        button.setMenu(nullptr);
        button.installEventFilter(new SplitMenuButtonFilter(button, first));
        content = button.sizeHint() + QSize(SplitMenuButtonFilter::ArrowWidth(button), 0);
    } else {
        button.setMenu(first);
        content = button.sizeHint();
    }
    button.setFlat(false);
    if (content.width() > button.width()) {
        button.resize(content.width(), button.height());
    }
    if (handCursor) {
        button.setCursor(Qt::PointingHandCursor);
    }
    button.setProperty("drawFocus", drawFocus);
    if (!drawFocus) {
        // Tab still reaches the button, but a mouse click no longer moves the focus to it.
        button.setFocusPolicy(Qt::TabFocus);
    }
}
