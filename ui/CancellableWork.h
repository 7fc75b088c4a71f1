#pragma once
// Work that may take long (a server that answers slowly) runs on a worker thread while a small
// modal window with a busy bar and Cancel keeps the program painting and answering. Cancel sets the
// flag the work watches; the window stays until the work has really ended.
#include <QString>

#include <atomic>
#include <functional>

class QWidget;

void RunCancellableWork(QWidget* parent, const QString& title, const QString& text,
                        const std::function<void(const std::atomic<bool>& cancel)>& work);
