/*
 * Runs the caller's function on a worker thread while a modal dialog spins its own event loop, so
 * the caller waits but windows still repaint. The two threads share one atomic flag, which the
 * dialog sets on Cancel and the work is expected to poll. The thread's finished signal closes the
 * dialog, and only then does the call return.
 */
#include "ui/CancellableWork.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

class CCancellableWorkDlg : public QDialog
{
public:
    CCancellableWorkDlg(QWidget* parent, const QString& title, const QString& text) : QDialog(parent)
    {
        setWindowTitle(title);
        setObjectName(QStringLiteral("CancellableWork"));
        auto* layout = new QVBoxLayout(this);
        m_pText = new QLabel(text, this);
        m_pText->setWordWrap(true);
        layout->addWidget(m_pText);
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 0);
        layout->addWidget(bar);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        resize(std::max(360, sizeHint().width()), sizeHint().height());
    }

    std::atomic<bool> cancel{false};
    bool finished = false;

    // Escape and the title bar's close button arrive here too, so nothing the user does closes the
    // dialog while the worker still holds a reference to its flag.
    void reject() override
    {
        if (finished) {
            QDialog::reject();
            return;
        }
        // The work ends the window once it has stopped.
        cancel = true;
        m_pText->setText(QStringLiteral("Cancelling\u2026"));
        if (auto* button = findChild<QPushButton*>())
            button->setEnabled(false);
    }

private:
    QLabel* m_pText;
};

}  // namespace

void RunCancellableWork(QWidget* parent, const QString& title, const QString& text,
                        const std::function<void(const std::atomic<bool>& cancel)>& work)
{
    CCancellableWorkDlg dialog(parent, title, text);
    std::unique_ptr<QThread> worker(QThread::create([&dialog, &work] { work(dialog.cancel); }));
    // With the dialog as context the lambda is queued to the dialog's thread; work that ends
    // before exec() is still noticed once the loop runs.
    QObject::connect(worker.get(), &QThread::finished, &dialog, [&dialog] {
        dialog.finished = true;
        dialog.accept();
    });
    worker->start();
    dialog.exec();
    worker->wait();
}
