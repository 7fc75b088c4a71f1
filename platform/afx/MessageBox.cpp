/*
 * Message boxes pass through one replaceable handler kept behind a mutex. AfxMessageBox copies
 * that handler under the lock and then calls the copy. With none installed it logs the text and
 * picks an answer from the type bits alone, so callers get a button id either way.
 */
#include "platform/afx/MessageBox.h"

#include <QtGlobal>

#include <mutex>

namespace {

std::mutex& MessageBoxHandlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A function-local static is built on first use, so it is ready even when other static
// initialisers call in. Callers hold MessageBoxHandlerMutex while they use the reference.
MessageBoxHandler& InstalledMessageBoxHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

}  // namespace

MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(MessageBoxHandlerMutex());
    // The old handler is moved out before the slot is overwritten, both under one lock, so no
    // other thread sees a half-made exchange.
    MessageBoxHandler previous = std::move(InstalledMessageBoxHandler());
    InstalledMessageBoxHandler() = std::move(handler);
    return previous;
}

int AfxMessageBox(const QString& text, UINT type, UINT helpId)
{
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(MessageBoxHandlerMutex());
        handler = InstalledMessageBoxHandler();
    }
    // The handler runs outside the lock: it may show a modal box that itself reports an error.
    if (handler)
        return handler(text, type, helpId);
    qWarning("Message box (type 0x%x): %s", type, qUtf8Printable(text));
    return AfxDefaultMessageBoxAnswer(type);
}

int AfxDefaultMessageBoxAnswer(UINT type)
{
    static const int ok[] = {IDOK};
    static const int okCancel[] = {IDOK, IDCANCEL};
    static const int abortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
    static const int yesNoCancel[] = {IDYES, IDNO, IDCANCEL};
    static const int yesNo[] = {IDYES, IDNO};
    static const int retryCancel[] = {IDRETRY, IDCANCEL};

    const int* buttons = ok;
    std::size_t count = 1;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = okCancel;
        count = 2;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = abortRetryIgnore;
        count = 3;
        break;
    case MB_YESNOCANCEL:
        buttons = yesNoCancel;
        count = 3;
        break;
    case MB_YESNO:
        buttons = yesNo;
        count = 2;
        break;
    case MB_RETRYCANCEL:
        buttons = retryCancel;
        count = 2;
        break;
    default:
        break;
    }
    // The default-button bits become a zero-based index: MB_YESNO | MB_DEFBUTTON2 is 0x104, giving
    // index 1 and IDNO.
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    // A default button beyond the box's buttons falls back to the first, as Windows does.
    return index < count ? buttons[index] : buttons[0];
}
