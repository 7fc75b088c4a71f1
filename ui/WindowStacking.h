#pragma once
// Asks the window manager to stack one top-level window right below another. Windows keeps a window
// owned by another above its owner by itself; a window manager that raises a modal dialog together
// with the chain of windows it belongs to can leave another window of the same owner behind them.
class QWidget;

// True when the request went to the window manager; false where the platform needs none (or no
// window manager can take it).
bool StackDirectlyBelow(QWidget* window, QWidget* sibling);
