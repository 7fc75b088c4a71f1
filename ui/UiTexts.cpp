/*
 * Finds the texts of dialogs, menus and commands by string keys and builds menus from flat tables.
 * Captions fall back to the English the caller passes, prompts and tool-bar names to the built-in
 * table and then to an empty string. BuildMenuTree creates the menus and gives nested pop-ups
 * their prompts from the tables; CompleteMenuPrompts must run after that, since it composes a
 * prompt only where none is set yet.
 */
#include "ui/UiTexts.h"

#include "platform/afx/StringTable.h"
#include "ui/MessageRouting.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStringList>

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

QString LookupPrompt(const QString& key)
{
    QString text;
    const CStringTable* table = AfxGetResourceStrings();
    if (table != nullptr && table->LookupKey(key, text)) {
        return text;
    }
    // A null active table also differs from the built-in one, so the built-in table is still
    // asked; the test only saves a second lookup in the same table.
    if (table != &CStringTable::BuiltIn() && CStringTable::BuiltIn().LookupKey(key, text)) {
        return text;
    }
    return QString();
}

QString PlainCaption(const QString& text)
{
    QString caption = text.section(QLatin1Char('\t'), 0, 0);
    // The pattern drops an "&" not followed by another, thus the last of each run: "&Save &&
    // Close...\tCtrl+S" is cut at the tab, becomes "Save & Close..." here and leaves as "Save &
    // Close".
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (caption.endsWith(QStringLiteral("..."))) {
        caption.chop(3);
    }
    return caption.trimmed();
}

void CompletePopupPrompts(QMenu* menu)
{
    // QMenu shows no tool tips unless told to.
    menu->setToolTipsVisible(true);
    for (QAction* action : menu->actions()) {
        QMenu* popup = action->menu();
        if (popup == nullptr) {
            continue;
        }
        // Goes down before the check below, so that pop-ups inside one that already has a prompt
        // are completed too.
        CompletePopupPrompts(popup);
        if (!action->statusTip().isEmpty()) {
            continue;
        }
        QStringList names;
        for (QAction* item : popup->actions()) {
            if (!item->isSeparator() && item->isVisible() && !item->text().isEmpty()) {
                names << PlainCaption(item->text());
            }
        }
        if (names.isEmpty()) {
            continue;
        }
        // "Holds: Manage, Import, Options."
        CString prompt;
        prompt.Format(LoadText(9981), CString(names.join(QStringLiteral(", "))).GetString());
        SetActionPrompt(action, prompt.ToQString());
    }
}

}  // namespace

QString CommandPromptText(UINT commandId)
{
    return commandId != 0 ? LookupPrompt(QStringLiteral("P%1").arg(commandId)) : QString();
}

QString CommandTipText(UINT commandId)
{
    return commandId != 0 ? LookupPrompt(QStringLiteral("T%1").arg(commandId)) : QString();
}

void SetActionPrompt(QAction* action, const QString& prompt)
{
    // An empty prompt leaves the texts the action already has; SetToolBarButtonPrompt overwrites
    // them instead.
    if (action == nullptr || prompt.isEmpty()) {
        return;
    }
    action->setStatusTip(prompt);
    action->setToolTip(prompt);
}

void SetCommandPrompt(QAction* action)
{
    if (action != nullptr) {
        SetActionPrompt(action, CommandPromptText(GetCommandId(action)));
    }
}

void SetToolBarButtonPrompt(QAction* action, const QString& name)
{
    if (action == nullptr) {
        return;
    }
    const QString prompt = CommandPromptText(GetCommandId(action));
    const QString title = PlainCaption(name);
    action->setStatusTip(prompt);
    // The line break goes in only between two non-empty parts; with one empty, the sum is just the
    // other.
    action->setToolTip(prompt.isEmpty() || title.isEmpty() ? title + prompt : title + QLatin1Char('\n') + prompt);
}

void CompleteMenuPrompts(QMenuBar* bar)
{
    if (bar == nullptr) {
        return;
    }
    // The bar's own menus get no prompt here, only the pop-ups nested in them.
    for (QAction* top : bar->actions()) {
        if (QMenu* menu = top->menu()) {
            CompletePopupPrompts(menu);
        }
    }
}

QString EscapeMnemonics(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

CString EscapeMnemonics(const CString& text) { return CString(EscapeMnemonics(text.ToQString())); }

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
    // Menu 5 gives "M5.40" for command 40 and "M5#2" for a row without a command at index 2.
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
        // Cuts the stack to the pop-ups that enclose this row: after a pop-up at depth 0 and its
        // items at depth 1, a row at depth 0 empties it. Where a pop-up could not be made,
        // resizing pads with null, and the rows below it are skipped.
        stack.resize(static_cast<std::size_t>(std::max(0, item.depth)));
        QMenu* parentMenu = stack.empty() ? root : stack.back();
        if (item.text == nullptr) {
            if (parentMenu != nullptr) {
                parentMenu->addSeparator();
            }
            continue;
        }
        // The index counts every row of the table, separators and nested items included, so a row
        // put in or taken out shifts the "#" keys of the pop-ups after it.
        const QString text = TranslateMenuText(menuId, item.id, static_cast<int>(index), QString::fromUtf8(item.text));
        const QString caption = text.section(QLatin1Char('\t'), 0, 0);
        if (item.id == 0) {
            QMenu* menu = parentMenu != nullptr ? parentMenu->addMenu(caption)
                                                : (bar != nullptr ? bar->addMenu(caption) : nullptr);
            if (menu == nullptr) {
                continue;
            }
            if (parentMenu != nullptr) {
                SetActionPrompt(menu->menuAction(), LookupPrompt(QStringLiteral("P%1#%2").arg(menuId).arg(index)));
            }
            stack.push_back(menu);
            continue;
        }
        if (parentMenu == nullptr) {
            continue;
        }
        // Without a factory, or when it returns null, the standard command action is made.
        QAction* action = makeAction != nullptr ? makeAction(parentMenu, item.id, caption, context) : nullptr;
        if (action == nullptr) {
            action = CreateCommandAction(CString(caption), item.id, parentMenu);
        }
        // The key only shows beside the item: the window's own accelerators run it. A shortcut on
        // the item as well would claim the same key whenever the menu bar holds the focus (after
        // Escape closes a menu), and Qt would then run neither.
        const QString keys = text.section(QLatin1Char('\t'), 1);
        if (!keys.isEmpty())
            action->setText(caption + QLatin1Char('\t') + keys);
        parentMenu->addAction(action);
    }
}
