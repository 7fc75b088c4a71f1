#pragma once
// The texts of dialog templates and menus in the program language. The tables hold English; the
// active language pack may replace any of them under a key of the template and control, or of the
// menu and command:
//   "D<template>"             the dialog's caption
//   "D<template>.<control>"   a control with its own id
//   "D<template>#<n>"         the n-th control (from 0) of the template, for controls without an id
//   "M<menu>.<command>"       a menu item
//   "M<menu>#<n>"             the n-th item (from 0) of the menu, for pop-ups and items without an id
//   "P<command>"              the plain-words prompt of a command (status bar and tool tip)
//   "T<command>"              the name a tool-bar button of the command gives in its tool tip
//   "P<menu>#<n>"             the prompt of the n-th item of the menu, for pop-ups
// A text the pack lacks stays English.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "resources/dialogs/DialogTemplateTypes.h"

#include <QString>

#include <vector>

class QMenu;
class QMenuBar;
class QAction;

// A text of the user's, of the databases or of a file (a name, a file name, an address) as a control
// that takes "&" for the mark of a key (button, link, group box, tab, menu item, label with a buddy)
// must be given it, so that it shows as typed: every "&" doubled.
QString EscapeMnemonics(const QString& text);
CString EscapeMnemonics(const CString& text);

QString TranslateDialogCaption(UINT templateId, const QString& english);
QString TranslateDialogControlText(UINT templateId, const DialogControlTemplate& control, int index,
                                   const QString& english);
QString TranslateMenuText(UINT menuId, UINT commandId, int index, const QString& english);

// What a command does, in plain words: the language pack's text, else the built-in English one;
// empty when neither has one.
QString CommandPromptText(UINT commandId);
// The name of a command's tool-bar button; empty when the tables have none (the menu item's caption
// then names it).
QString CommandTipText(UINT commandId);
// Gives a menu item or tool-bar button its command's prompt as status-bar text and tool tip.
void SetCommandPrompt(QAction* action);
void SetActionPrompt(QAction* action, const QString& prompt);
// The tool tip of a tool-bar button: the name of its command and, below, what it does.
void SetToolBarButtonPrompt(QAction* action, const QString& name);
// Every pop-up of the bar that has no prompt of its own gets one that names what it holds, and
// every menu shows its items' tool tips.
void CompleteMenuPrompts(QMenuBar* bar);

// Builds a menu tree from a menu table (items with depth, id and UTF-8 text as in the program's menu
// tables; a popup has id 0 and the items below it one level deeper; a separator has no text; "\t"
// separates the shown shortcut). Every text goes through TranslateMenuText; makeAction creates the
// item of a command (owned by the menu it is given).
struct MenuBuildItem
{
    int depth = 0;
    UINT id = 0;
    const char* text = nullptr;
};
using MenuActionFactory = QAction* (*)(QMenu* menu, UINT id, const QString& text, void* context);
void BuildMenuTree(QMenuBar* bar, QMenu* root, UINT menuId, const std::vector<MenuBuildItem>& items,
                   MenuActionFactory makeAction = nullptr, void* context = nullptr);

template <typename Item>
std::vector<MenuBuildItem> ToMenuBuildItems(const std::vector<Item>& items)
{
    std::vector<MenuBuildItem> out;
    out.reserve(items.size());
    for (const Item& item : items) {
        out.push_back(MenuBuildItem{item.depth, item.id, item.text});
    }
    return out;
}
