#pragma once
// An open drop-down list takes every key, and Qt then matches only the list's own shortcuts: with a
// list open (one click on a box whose single entry looks like the closed box), Ctrl+P of the window
// did nothing. This lets the window's own keys through: the list closes and the key's command runs.
class QWidget;

// For every combo box of the window that exists now.
void LetWindowKeysThroughDropDowns(QWidget* window);
