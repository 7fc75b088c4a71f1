#pragma once
// Whether a window's menu items and tool-bar buttons say in plain words what they do: each has a
// status-bar prompt and a tool tip that is more than its own name.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

namespace prompt_checks {

inline QString Caption(const QAction* action)
{
    QString text = action->text().section(u'\t', 0, 0);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text.trimmed();
}

inline void CollectMenu(const QMenu* menu, const QString& path, QStringList& missing)
{
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString name = path + QStringLiteral(" > ") + Caption(action);
        const QString tip = action->toolTip();
        if (action->statusTip().isEmpty() || tip.isEmpty() || tip == Caption(action))
            missing << QStringLiteral("%1 [%2]").arg(name, action->data().toString());
        if (action->menu())
            CollectMenu(action->menu(), name, missing);
    }
}

// "Menu > Item" (or "tool bar > Item") for each item without a prompt or a tool tip of its own.
inline QStringList ItemsWithoutPrompt(const QWidget* window)
{
    QStringList missing;
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (bar->window() != window)
            continue;
        for (const QAction* top : bar->actions()) {
            if (top->menu() && top->isVisible())
                CollectMenu(top->menu(), Caption(top), missing);
        }
    }
    for (const QToolBar* toolBar : window->findChildren<QToolBar*>()) {
        if (toolBar->window() != window)
            continue;
        for (const QAction* action : toolBar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            if (action->statusTip().isEmpty() || !action->toolTip().contains(action->statusTip()))
                missing << QStringLiteral("tool bar > %1 (%2)").arg(action->toolTip()).arg(action->data().toString());
        }
    }
    return missing;
}

}  // namespace prompt_checks
