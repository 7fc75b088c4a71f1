/*
 * Turns message-box requests into CTaskDialog boxes, and error codes into texts for them. Once
 * InstallTaskDialogMessageBoxes has run, AfxMessageBox requests reach DoTaskDialogMessageBox,
 * which splits the MB_ type into icon, buttons and default button and returns the id of the button
 * pressed. Fatal file errors take another path: ShowFatalFileError composes the content with
 * FormatSystemMessage and hands it to ShowTaskDialogMessage, which adds the footer. Both paths ask
 * GetTaskDialogWidth for the width, which measures the primary screen anew for each box.
 */
#include "ui/MessageBoxes.h"

#include "platform/afx/MessageBox.h"
#include "services/ProductSettings.h"
#include "ui/DialogTemplate.h"
#include "ui/TaskDialog.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QThread>

#include <cerrno>
#include <cstring>

namespace {

constexpr UINT kAppTitleStringId = 57344;
constexpr UINT kSupportFooterStringId = 751;
constexpr UINT kFatalFileErrorTwoFiles = 752;
constexpr UINT kFatalFileErrorOneFile = 753;
constexpr int kTaskMessageOptions = TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS;

int TaskMainIconFromType(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return TD_ERROR_ICON;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONWARNING: return TD_WARNING_ICON;
    case MB_ICONINFORMATION: return TD_INFORMATION_ICON;
    default: return TD_NO_ICON;
    }
}

// The common buttons of a message-box type and the button ids in their order.
int TaskButtonsFromType(UINT type, std::vector<int>& order)
{
    // The ids must stand in the sequence that the MB_DEFBUTTON values count, since
    // DoTaskDialogMessageBox uses the default number as an index into them.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        order = {IDOK, IDCANCEL};
        return TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
    case MB_YESNOCANCEL:
        order = {IDYES, IDNO, IDCANCEL};
        return TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON;
    case MB_YESNO:
        order = {IDYES, IDNO};
        return TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
    case MB_RETRYCANCEL:
        order = {IDRETRY, IDCANCEL};
        return TDCBF_RETRY_BUTTON | TDCBF_CANCEL_BUTTON;
    default:
        order = {IDOK};
        return TDCBF_OK_BUTTON;
    }
}

}  // namespace

CString GetSupportEmailAddress() { return GetProductSetting(ProductSetting::SupportEmail); }

int ComputeTaskDialogWidth(int screenPixels, int screenMillimetres, int baseUnitX)
{
    const int byShare = static_cast<int>(static_cast<double>(screenPixels) * 0.3);
    int pixels = byShare;
    // A screen that reports 0 mm is measured by its share alone, which also avoids a division by
    // zero.
    if (screenMillimetres > 0) {
        const int byLength = static_cast<int>(static_cast<double>(screenPixels) / screenMillimetres * 150.0);
        pixels = std::min(byShare, byLength);
    }
    // Four horizontal dialog units make one base unit. For 1920 pixels over 510 mm the share is
    // 576 and 150 mm is 564 pixels, so 564 wins; with a base unit of 8 that gives 282 dialog
    // units.
    return MulDiv(pixels, 4, baseUnitX);
}

int GetTaskDialogWidth()
{
    // Without a screen these figures stand: 30 percent of 1024 gives 307 pixels, and 0 mm leaves
    // out the length limit.
    int pixels = 1024;
    int millimetres = 0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        pixels = screen->geometry().width();
        millimetres = static_cast<int>(screen->physicalSize().width());
    }
    return ComputeTaskDialogWidth(pixels, millimetres, TaskDialogBaseUnits().x);
}

int DoTaskDialogMessageBox(const QString& prompt, UINT type, UINT helpId)
{
    // Windows belong to the user-interface thread: a box asked for elsewhere is shown there, and
    // the asking thread waits for the answer.
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() != app->thread()) {
        int answer = AfxDefaultMessageBoxAnswer(type);
        // The lambda may refer to this stack frame because the blocking call returns only after it
        // has run. The user-interface thread must be free to process events: if it is itself
        // waiting for the asking thread, neither goes on.
        QMetaObject::invokeMethod(
            app, [&answer, &prompt, type, helpId] { answer = DoTaskDialogMessageBox(prompt, type, helpId); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    std::vector<int> order;
    const int buttons = TaskButtonsFromType(type, order);
    CTaskDialog dialog(CString(prompt), CString(), LoadText(kAppTitleStringId), buttons, kTaskMessageOptions);
    dialog.SetDialogWidth(GetTaskDialogWidth());
    dialog.SetMainIcon(TaskMainIconFromType(type));
    // The caller's default button is kept, so Enter never chooses what the caller did not mean.
    const std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    // MB_DEFBUTTON2 is 0x100 and gives index 1, which for MB_YESNO is IDNO. An index beyond the
    // type's buttons, as MB_DEFBUTTON3 with two buttons, sets no default here.
    if (defaultIndex < order.size()) {
        dialog.SetDefaultCommandControl(order[defaultIndex]);
    }
    return static_cast<int>(dialog.DoModal());
}

void ShowUnownedMessageBox(const CString& text, const CString& caption, UINT type)
{
    CTaskDialog dialog(text, CString(), caption, TDCBF_OK_BUTTON, kTaskMessageOptions);
    dialog.SetDialogWidth(GetTaskDialogWidth());
    // Only the icon bits of type count here.
    dialog.SetMainIcon(TaskMainIconFromType(type));
    dialog.DoModalWithoutOwner();
}

void InstallTaskDialogMessageBoxes()
{
    AfxSetMessageBoxHandler(&DoTaskDialogMessageBox);
}

void ShowTaskDialogMessage(UINT mainInstructionId, const CString& content, int mainIcon, const CString& collapsedLabel,
                           const CString& expandedLabel, const CString& expandedInformation)
{
    // The invitation to write to the maker only when the packager named an address.
    CString footer;
    const CString support = GetSupportEmailAddress();
    if (!support.IsEmpty()) {
        footer.Format(LoadText(kSupportFooterStringId), support, support);
    }
    CTaskDialog dialog(content, LoadText(mainInstructionId), LoadText(kAppTitleStringId), TDCBF_OK_BUTTON,
                       kTaskMessageOptions, footer);
    dialog.SetMainIcon(mainIcon);
    if (!expandedInformation.IsEmpty()) {
        dialog.SetExpansionArea(expandedInformation, collapsedLabel, expandedLabel);
    }
    if (!footer.IsEmpty()) {
        dialog.SetFooterIcon(TD_INFORMATION_ICON);
    }
    dialog.SetDialogWidth(GetTaskDialogWidth());
    dialog.DoModal();
}

void ShowFatalFileError(DWORD errorCode, UINT mainInstructionId, const CString& sourceFile, const CString& targetFile)
{
    CString error = FormatSystemMessage(errorCode);
    // Drops the line break that FormatSystemMessage appends but keeps the full stop, so the text
    // fits inside the content.
    error.TrimRight();
    CString content;
    if (!sourceFile.IsEmpty() && !targetFile.IsEmpty()) {
        content.Format(LoadText(kFatalFileErrorTwoFiles), error, sourceFile, targetFile);
    } else {
        content.Format(LoadText(kFatalFileErrorOneFile), error, sourceFile);
    }
    ShowTaskDialogMessage(mainInstructionId, content, TD_ERROR_ICON);
}

void ShowLastErrorMessage()
{
    // Read before anything else, because the calls that build and show the message may change
    // errno themselves.
    const int code = errno;
    AfxMessageBox(FormatSystemMessage(static_cast<DWORD>(code)).ToQString(), MB_ICONERROR);
}

CString FormatSystemMessage(DWORD errorCode)
{
    const int code = static_cast<int>(errorCode);
    const char* text = std::strerror(code);
    if (text == nullptr) {
        return CString();
    }
    // Copied at once, since a later strerror call may overwrite the buffer.
    const QString message = QString::fromLocal8Bit(text);
    // The C library names codes it does not know "Unknown error N".
    if (message.startsWith(QLatin1String("Unknown error"))) {
        return CString();
    }
    return CString(message + QStringLiteral(".\r\n"));
}
