#pragma once
// Two helpers of many dialogs: ticking or clearing every entry of a check list, and turning a push
// button into a drop-down button with a menu.
class QMenu;
class QPushButton;

namespace DarkModeTools {
class CDarkModeCheckListBox;
}

// 0 clears, 1 ticks every entry; an empty list is left alone.
void CheckAllItems(DarkModeTools::CDarkModeCheckListBox& list, int checkState);

// Gives the button the first drop-down of the menu (the menu belongs to the caller and must live as
// long as the button; a menu whose first item is not a drop-down gives no menu). A button narrower
// than its content grows to fit it; a wider one keeps its size. With defaultClick the menu opens
// only from the arrow at the button's right end, and a click on its face is the button's own
// command, which its window takes as the menu's first item.
void SetupMenuButton(QPushButton& button, QMenu& menu, bool handCursor, bool drawFocus, bool defaultClick = false);
