#pragma once
// A window that belongs to another stays above it, as Windows keeps an owned window above its owner.
// A window manager raises a modal window above its own windows when it is clicked or activated, and
// raises it with each dialog it opens: the owned window comes back above it each time, right below
// that dialog while one is open.
class QWidget;

// From now on, for as long as both exist; once per window (a second call does nothing).
void KeepAboveOwner(QWidget& window, QWidget& owner);

// Asks the window manager to stack one top-level window right below another. True when the request
// went to it; false where the platform needs none (or no window manager can take it).
bool StackDirectlyBelow(QWidget* window, QWidget* sibling);

// Asks the window manager to keep a top-level window above every other window (on) or to stack it
// as usual again (off). False where the platform needs none (or no window manager can take it).
bool KeepAboveOtherWindows(QWidget* window, bool on);
