#include "ui/UiTexts.h"

#include "platform/afx/StringTable.h"
#include "ui/MessageRouting.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

QString LookupUiText(const QString& key, const QString& english)
{
    QString text;
    const CStringTable* table = AfxGetResourceStrings();
    if (table != nullptr && table->LookupKey(key, text)) {
        return text;
    }
    return english;
}

}  // namespace

QString TranslateDialogCaption(UINT templateId, const QString& english)
{
    return LookupUiText(QStringLiteral("D%1").arg(templateId), english);
}

QString TranslateDialogControlText(UINT templateId, const DialogControlTemplate& control, int index,
                                   const QString& english)
{
    // Ids of statics repeat; those are found by their place in the template.
    const QString key = control.id > 0 ? QStringLiteral("D%1.%2").arg(templateId).arg(control.id)
                                       : QStringLiteral("D%1#%2").arg(templateId).arg(index);
    return LookupUiText(key, english);
}

QString TranslateMenuText(UINT menuId, UINT commandId, int index, const QString& english)
{
    const QString key = commandId != 0 ? QStringLiteral("M%1.%2").arg(menuId).arg(commandId)
                                       : QStringLiteral("M%1#%2").arg(menuId).arg(index);
    return LookupUiText(key, english);
}

void BuildMenuTree(QMenuBar* bar, QMenu* root, UINT menuId, const std::vector<MenuBuildItem>& items,
                   MenuActionFactory makeAction, void* context)
{
    std::vector<QMenu*> stack;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const MenuBuildItem& item = items[index];
        stack.resize(static_cast<std::size_t>(std::max(0, item.depth)));
        QMenu* parentMenu = stack.empty() ? root : stack.back();
        if (item.text == nullptr) {
            if (parentMenu != nullptr) {
                parentMenu->addSeparator();
            }
            continue;
        }
        const QString text = TranslateMenuText(menuId, item.id, static_cast<int>(index), QString::fromUtf8(item.text));
        const QString caption = text.section(QLatin1Char('\t'), 0, 0);
        if (item.id == 0) {
            QMenu* menu = parentMenu != nullptr ? parentMenu->addMenu(caption)
                                                : (bar != nullptr ? bar->addMenu(caption) : nullptr);
            if (menu == nullptr) {
                continue;
            }
            stack.push_back(menu);
            continue;
        }
        if (parentMenu == nullptr) {
            continue;
        }
        QAction* action = makeAction != nullptr ? makeAction(parentMenu, item.id, caption, context) : nullptr;
        if (action == nullptr) {
            action = CreateCommandAction(CString(caption), item.id, parentMenu);
        }
        const QString keys = text.section(QLatin1Char('\t'), 1);
        if (!keys.isEmpty()) {
            action->setShortcut(QKeySequence(keys));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        parentMenu->addAction(action);
    }
}
