#pragma once

#include <functional>

class QListWidget;
class QObject;

// Calls `notify` once each time what a list shows as chosen settles on a new row. Qt moves the current
// row and the selection in two steps (a mouse press moves the current row first, a key moves the
// selection first), so reacting to either signal alone reads a half-moved list.
void ConnectListSelChange(QListWidget* list, QObject* context, std::function<void()> notify);
