/*
 * Runs a modeless find dialog and the owner-side object that does the searching. The dialog only
 * gathers and checks criteria, then posts a registered message to its parent window.
 * CDatabaseFindOwner filters that window's events: a find message copies the dialog's criteria
 * into a new request, a find-next message continues the stored one. Matches go to the target, and
 * misses appear in the dialog's status bar. On closing, the dialog sends a last message so that
 * the owner can drop its pointer and delete it later.
 */
#include "databases/DatabaseFindDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/os/WindowMessages.h"
#include "preview/PreviewDialogs.h"
#include "resources/dialogs/DatabaseFindTemplates.h"
#include "services/AppMessages.h"
#include "ui/AcceleratorTable.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeDateTimeCtrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

// Registration by name gives the application object's ids, also where a test has none.
UINT FindMessage(int index)
{
    return RegisterWindowMessage(GetRegisteredMessageString(index));
}
// Without an open dialog a miss passes silently, with neither text nor beep.
void ShowFindNotFound(CMyFindDialog* findDialog, const CString& message)
{
    if (!findDialog)
        return;
    findDialog->SetStatusText(message);
    QApplication::beep();
}

}  // namespace

// The dialog sends these ids and CDatabaseFindOwner::eventFilter compares against them, so both
// sides must get them from here.
UINT UwmFind() { return FindMessage(24); }
UINT UwmFindNext() { return FindMessage(25); }
UINT UwmPopupClosed() { return FindMessage(26); }

// --- The dialog ------------------------------------------------------------------------------------

CMyFindDialog::CMyFindDialog(QWidget* parent) : CDarkModeDialogEx(IDD_DATABASE_FIND, parent)
{
    // Text match 1 is "Any Part of Field", the second entry of the list that OnInitDialog fills.
    m_criteria.m_nNumber = 1;
    m_criteria.m_date = COleDateTime::GetCurrentTime();
    m_criteria.m_nTextMatch = 1;
    SetHelpTopic(u"hlvn-database-find.html");
    m_messageMap.OnCommand(IDC_DBFIND_NEXT, [this] { OnFindNext(); });
    m_messageMap.OnCommand(IDC_DBFIND_CLOSE, [this] { OnCancel(); });
    m_messageMap.OnCommand(IDC_DBFIND_HELP, [this] { OnHelp(); });
    for (int radio : {IDC_DBFIND_TEXT_RADIO, IDC_DBFIND_NUMBER_RADIO, IDC_DBFIND_DATE_RADIO})
        m_messageMap.OnCommand(radio, [this] { OnRadio(); });
    m_messageMap.OnControl(EN_CHANGE, IDC_DBFIND_TEXT, [this] { SetCriteriaChanged(); });
    m_messageMap.OnControl(EN_CHANGE, IDC_DBFIND_NUMBER, [this] { SetCriteriaChanged(); });
    for (int combo : {IDC_DBFIND_TEXT_MATCH, IDC_DBFIND_DATE_MATCH, IDC_DBFIND_NUMBER_MATCH})
        m_messageMap.OnControl(CBN_SELCHANGE, combo, [this] { SetCriteriaChanged(); });
}

QWidget* CMyFindDialog::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.kind == DlgCtrl::Spin)
        return new CSpinButtonCtrl(parent);
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CMyFindDialog::OnInitDialog()
{
    static const char* const textModes[] = {"Whole Field", "Any Part of Field", "Start of Field"};
    static const char* const dateModes[] = {"Exact Date", "Before Date", "After Date"};
    static const char* const numberModes[] = {"Must Be", "Must Not Be", "Must Be Less Than", "Must Be, or Be Less Than",
                                              "Must Be More Than", "Must Be, or Be More Than", "Must Be Multiple Of"};
    // The position of each string is the value stored in the criteria, so reordering a list
    // changes what a search means. The count check keeps a list that already has entries from
    // being filled twice.
    auto fill = [this](int id, auto& items) {
        if (auto* combo = GetDlgItemAs<QComboBox>(id); combo && combo->count() == 0) {
            for (const char* item : items)
                combo->addItem(QString::fromUtf8(item));
        }
    };
    fill(IDC_DBFIND_TEXT_MATCH, textModes);
    fill(IDC_DBFIND_DATE_MATCH, dateModes);
    fill(IDC_DBFIND_NUMBER_MATCH, numberModes);

    CDarkModeDialogEx::OnInitDialog();
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_DBFIND_NUMBER_SPIN)) {
        spin->SetBuddy(GetDlgItemAs<QLineEdit>(IDC_DBFIND_NUMBER));
        spin->SetRange32(FIND_NUMBER_MIN, FIND_NUMBER_MAX);
    }
    if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_DBFIND_DATE)) {
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
        // The date picker reports edits through a Qt signal, unlike the other fields, which use
        // the message map.
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this] { SetCriteriaChanged(); });
    }

    QWidget* focus = nullptr;
    // Enables the radio button of each kind the source can search, and starts with the first
    // allowed kind in the order text, number, date. With text off and the other two on, the number
    // call has first true and sets FIND_NUMBER; the date call has first false and changes nothing.
    // If no kind is allowed, focus stays null.
    auto offer = [&](int radio, int control, bool allowed, int what, bool first) {
        if (QWidget* button = GetDlgItem(radio))
            button->setEnabled(allowed);
        if (allowed && first) {
            focus = GetDlgItem(control);
            m_criteria.m_nFindWhat = what;
        }
    };
    offer(IDC_DBFIND_TEXT_RADIO, IDC_DBFIND_TEXT, m_bAllowTextSearch, FIND_TEXT, true);
    offer(IDC_DBFIND_NUMBER_RADIO, IDC_DBFIND_NUMBER, m_bAllowNumberSearch, FIND_NUMBER, !m_bAllowTextSearch);
    offer(IDC_DBFIND_DATE_RADIO, IDC_DBFIND_DATE, m_bAllowDateSearch, FIND_DATE,
          !m_bAllowTextSearch && !m_bAllowNumberSearch);

    // The starting kind chosen above must be in m_criteria before this load, which checks the
    // matching radio button.
    UpdateData(FALSE);
    UpdateControls();
    // The three match lists share one place, that of the text list; UpdateControls shows just the
    // one for the current kind.
    if (QWidget* textMatch = GetDlgItem(IDC_DBFIND_TEXT_MATCH)) {
        for (int id : {IDC_DBFIND_DATE_MATCH, IDC_DBFIND_NUMBER_MATCH}) {
            if (QWidget* combo = GetDlgItem(id))
                combo->setGeometry(textMatch->geometry());
        }
    }

    m_pStatusBar = new DarkModeTools::CDarkModeStatusBar;
    DarkModeTools::CreateStatusBar(this, m_pStatusBar, {{0, SBPS_STRETCH, 100}});

    // Filling the controls is no edit of the request.
    m_bCriteriaChanged = false;
    if (focus)
        focus->setFocus();
    // FALSE tells the framework that the focus has been set here and must not be moved to the
    // first control.
    return FALSE;
}

void CMyFindDialog::ApplySizeConstraints()
{
    // The base sizes the dialog first, so the extra height is added to its result. Until
    // OnInitDialog has created the status bar, nothing is added.
    CDarkModeDialogEx::ApplySizeConstraints();
    if (!m_pStatusBar)
        return;
    // The window grows below the template by the status bar and a scroll bar's width.
    setFixedSize(width(), height() + m_pStatusBar->sizeHint().height() + SM_CXVSCROLL_PIXELS);
    PlaceStatusBar();
}

void CMyFindDialog::OnSize(UINT type, int cx, int cy)
{
    CDarkModeDialogEx::OnSize(type, cx, cy);
    PlaceStatusBar();
}

void CMyFindDialog::PlaceStatusBar()
{
    QWidget* client = GetClientArea();
    if (!m_pStatusBar || !client)
        return;
    // Keeps the bar across the full width at the bottom edge of the client area. It returns early
    // when called before the bar exists.
    const int barHeight = m_pStatusBar->sizeHint().height();
    m_pStatusBar->setGeometry(0, client->height() - barHeight, client->width(), barHeight);
}

void CMyFindDialog::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    // The radio group's index is stored directly as the kind, so the order of the buttons must
    // agree with the FIND_ constants.
    DDX_Radio(pDX, IDC_DBFIND_TEXT_RADIO, m_criteria.m_nFindWhat);
    DDX_Text(pDX, IDC_DBFIND_TEXT, m_criteria.m_strText);
    if (pDX->m_bSaveAndValidate) {
        // Anything but digits reads as 0 and is refused by Find Next with its own message.
        BOOL translated = FALSE;
        // The number is read unsigned and anything too large becomes FIND_NUMBER_MAX + 1.
        // OnFindNext can then refuse it by range; a plain cast of 4000000000 to int would turn
        // negative instead.
        const UINT number = GetDlgItemInt(IDC_DBFIND_NUMBER, &translated, FALSE);
        if (!translated)
            m_criteria.m_nNumber = 0;
        else
            m_criteria.m_nNumber = number > static_cast<UINT>(FIND_NUMBER_MAX) ? FIND_NUMBER_MAX + 1 : static_cast<int>(number);
    } else {
        SetDlgItemInt(IDC_DBFIND_NUMBER, static_cast<UINT>(std::max(m_criteria.m_nNumber, 0)), FALSE);
    }
    if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_DBFIND_DATE)) {
        if (pDX->m_bSaveAndValidate)
            picker->GetTime(m_criteria.m_date);
        else
            picker->SetTime(m_criteria.m_date);
    }
    DDX_CBIndex(pDX, IDC_DBFIND_TEXT_MATCH, m_criteria.m_nTextMatch);
    DDX_CBIndex(pDX, IDC_DBFIND_DATE_MATCH, m_criteria.m_nDateMatch);
    DDX_CBIndex(pDX, IDC_DBFIND_NUMBER_MATCH, m_criteria.m_nNumberMatch);
}

void CMyFindDialog::UpdateControls()
{
    const int what = m_criteria.m_nFindWhat;
    // The input fields stay visible and are only disabled, while the match lists are hidden
    // because they lie on top of each other.
    auto set = [this](int id, bool on, bool visibility) {
        if (QWidget* control = GetDlgItem(id)) {
            if (visibility)
                control->setVisible(on);
            else
                control->setEnabled(on);
        }
    };
    set(IDC_DBFIND_TEXT, what == FIND_TEXT, false);
    set(IDC_DBFIND_NUMBER, what == FIND_NUMBER, false);
    set(IDC_DBFIND_NUMBER_SPIN, what == FIND_NUMBER, false);
    set(IDC_DBFIND_DATE, what == FIND_DATE, false);
    set(IDC_DBFIND_TEXT_MATCH, what == FIND_TEXT, true);
    set(IDC_DBFIND_NUMBER_MATCH, what == FIND_NUMBER, true);
    set(IDC_DBFIND_DATE_MATCH, what == FIND_DATE, true);
}

void CMyFindDialog::OnRadio()
{
    // Reads the new radio choice into m_criteria before UpdateControls uses it. A change of kind
    // also counts as an edit, so the next search starts afresh.
    UpdateData(TRUE);
    UpdateControls();
    SetCriteriaChanged();
}

void CMyFindDialog::SetCriteriaChanged()
{
    m_bCriteriaChanged = true;
}

void CMyFindDialog::SetStatusText(const CString& text)
{
    if (!m_pStatusBar)
        return;
    // The text is set both as the pane text, which GetStatusText returns, and as the owner-drawn
    // text.
    m_pStatusBar->SetPaneText(0, text);
    m_pStatusBar->SetOwnerDrawPaneText(0, text);
    m_pStatusBar->update();
}

CString CMyFindDialog::GetStatusText() const
{
    return m_pStatusBar ? m_pStatusBar->GetPaneText(0) : CString();
}

void CMyFindDialog::RejectRequest(UINT stringId)
{
    QApplication::beep();
    SetStatusText(LoadText(stringId));
}

// Clears the old message, reads the controls and checks only the kind in use, so an empty text
// does not block a date search. A refused request posts nothing and leaves m_bCriteriaChanged as
// it was, so a corrected entry still starts a new search.
void CMyFindDialog::OnFindNext()
{
    SetStatusText(CString());
    UpdateData(TRUE);
    if (m_criteria.m_nFindWhat == FIND_TEXT && m_criteria.m_strText.IsEmpty()) {
        RejectRequest(7263);
        return;
    }
    if (m_criteria.m_nFindWhat == FIND_NUMBER
        && (m_criteria.m_nNumber < FIND_NUMBER_MIN || m_criteria.m_nNumber > FIND_NUMBER_MAX)) {
        RejectRequest(7264);
        return;
    }
    if (m_criteria.m_nFindWhat == FIND_DATE && m_criteria.m_date.GetStatus() != COleDateTime::valid) {
        RejectRequest(7265);
        return;
    }
    if (m_bNotifyOwner) {
        // The first click after an edit posts UwmFind, and further clicks without edits post
        // UwmFindNext. The flag must be read before it is cleared. Posting lets this handler
        // return before the search runs.
        PostMessage(parentWidget(), m_bCriteriaChanged ? UwmFind() : UwmFindNext());
        m_bCriteriaChanged = false;
    }
}

BOOL CMyFindDialog::OnCommand(UINT id)
{
    // Enter or the template's OK id means Find Next here, never closing.
    if (id == IDOK) {
        OnFindNext();
        return TRUE;
    }
    return CDarkModeDialogEx::OnCommand(id);
}

void CMyFindDialog::OnCancel()
{
    // Ends the dialog first and then tells the owner. Closing can also come through closeEvent, so
    // both paths end in NotifyClosed.
    EndDialog(IDC_DBFIND_CLOSE);
    NotifyClosed();
}

void CMyFindDialog::closeEvent(QCloseEvent* event)
{
    CDarkModeDialogEx::closeEvent(event);
    if (event->isAccepted())
        NotifyClosed();
}

// Tells the owner at most once, whichever closing path comes first. The message is sent, not
// posted, so the owner handles it while this dialog's code is still running; the pointer in lParam
// lets it recognise its own dialog.
void CMyFindDialog::NotifyClosed()
{
    if (!m_bNotifyOwner || m_bClosedNotified)
        return;
    m_bClosedNotified = true;
    SendMessage(parentWidget(), UwmPopupClosed(), 0, reinterpret_cast<LPARAM>(this));
}

void CMyFindDialog::keyPressEvent(QKeyEvent* event)
{
    // Plain F3 asks the owner to continue its stored request. It bypasses OnFindNext, so the
    // controls are not read and the changed flag is kept. F3 with a modifier goes to the base
    // class.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        PostMessage(parentWidget(), UwmFindNext());
        event->accept();
        return;
    }
    CDarkModeDialogEx::keyPressEvent(event);
}

// --- Placing and reporting -------------------------------------------------------------------------

void PositionFindDialog(CMyFindDialog* findDialog, QWidget* control, int item)
{
    if (!findDialog || !control)
        return;
    QRect anchor(control->mapToGlobal(QPoint(0, 0)), control->size());
    // A valid row of a list view becomes the anchor, using its first column. For -1, a row out of
    // range or another kind of control, the whole control stays the anchor.
    if (auto* list = qobject_cast<QAbstractItemView*>(control); list && item != -1 && list->model()
        && item >= 0 && item < list->model()->rowCount(list->rootIndex())) {
        const QRect rect = list->visualRect(list->model()->index(item, 0, list->rootIndex()));
        anchor = QRect(list->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    // The dialog's left edge goes to the middle of the anchor, and its top a fifth of its own
    // height above the anchor's middle. An anchor at left 100, top 300, 40 wide and 20 high with a
    // dialog 250 high gives 120 and 310 - 50 = 260.
    const int left = (anchor.left() + anchor.left() + anchor.width()) / 2;
    const int top = (anchor.top() + anchor.top() + anchor.height()) / 2 - findDialog->frameGeometry().height() / 5;
    findDialog->move(left, top);
    findDialog->show();
}

void ShowFindTextNotFound(CMyFindDialog* findDialog, const CString& text)
{
    CString message;
    message.FormatMessage(7252, text);
    ShowFindNotFound(findDialog, message);
}

// --- The owner side --------------------------------------------------------------------------------

namespace {
// The owner's accelerator table: Find and Find Next.
constexpr UINT kFindCommand = 57636;
constexpr UINT kFindNextCommand = 57640;
}  // namespace

// The owner window is also the QObject parent, so this object is deleted along with it. The target
// is used again on every search and must stay alive as long as searches can run.
CDatabaseFindOwner::CDatabaseFindOwner(QWidget* owner, IFindTarget& target, bool installShortcuts)
    : QObject(owner), m_pOwner(owner), m_target(target)
{
    m_criteria.m_nTextMatch = 1;
    // The dialog and the shortcuts address their messages to the owner window, so without this
    // filter no search would start.
    owner->installEventFilter(this);
    if (installShortcuts) {
        auto* table = new CAcceleratorTable(owner, [this](UINT id) {
            if (id == kFindCommand)
                OnFind();
            else
                OnFindNext();
        });
        table->Add("Ctrl+F", kFindCommand);
        table->Add("F3", kFindNextCommand);
    }
}

CDatabaseFindOwner::~CDatabaseFindOwner()
{
    // Covers the case where the dialog is still open; after a normal close the pointer is null and
    // the delete does nothing.
    delete m_pFindDialog.data();
}

void CDatabaseFindOwner::OnFind()
{
    // One dialog at a time: while one is open, a further Find does nothing.
    if (m_pFindDialog)
        return;
    auto* dialog = new CMyFindDialog(m_pOwner);
    IFindSource& source = m_target.GetFindSource();
    // These flags have to be set before Create, because OnInitDialog derives the enabled buttons
    // and the starting kind from them.
    dialog->m_bAllowTextSearch = source.CanFind(FIND_TEXT);
    dialog->m_bAllowNumberSearch = source.CanFind(FIND_NUMBER);
    dialog->m_bAllowDateSearch = source.CanFind(FIND_DATE);
    dialog->m_bNotifyOwner = true;
    m_pFindDialog = dialog;
    if (!dialog->Create(m_pOwner)) {
        m_pFindDialog = nullptr;
        delete dialog;
        return;
    }
    dialog->show();
}

void CDatabaseFindOwner::OnFindNext()
{
    // Takes the same route as the dialog's own Find Next, so the event filter is the one place
    // where a search is continued.
    PostMessage(m_pOwner, UwmFindNext());
}

void CDatabaseFindOwner::FindNew()
{
    if (!m_pFindDialog)
        return;
    // The request is built in this object's own m_criteria from the dialog's criteria and the
    // record selected in the target. It therefore outlasts the dialog, and F3 still works after
    // closing.
    StartFindRequest(m_criteria, m_pFindDialog->GetCriteria(), m_target.GetFindSelectedRecord());
    m_bHasRequest = true;
    RunSearch();
}

void CDatabaseFindOwner::FindAgain()
{
    // Without a request there is nothing to continue.
    if (m_bHasRequest)
        RunSearch();
}

void CDatabaseFindOwner::RunSearch()
{
    FindMatch match;
    bool found = false;
    try {
        found = FindInRecords(m_target.GetFindSource(), m_criteria, match);
    } catch (const _com_error& e) {
        // A database error is shown and ends the search, so it is not also reported as text that
        // was not found.
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    if (found) {
        m_target.ShowFindMatch(match, m_pFindDialog);
        return;
    }
    switch (m_criteria.m_nFindWhat) {
    case FIND_NUMBER: {
        CString message;
        // The number has its own message; date and text share the one in ShowFindTextNotFound, the
        // date written without its time in the user's format.
        message.FormatMessage(7257, m_criteria.m_nNumber);
        ShowFindNotFound(m_pFindDialog, message);
        break;
    }
    case FIND_DATE:
        ShowFindTextNotFound(m_pFindDialog, m_criteria.m_date.Format(VAR_DATEVALUEONLY, LOCALE_USER_DEFAULT));
        break;
    default:
        ShowFindTextNotFound(m_pFindDialog, m_criteria.m_strText);
        break;
    }
}

bool CDatabaseFindOwner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pOwner) {
        // The three find messages are marked as handled and stop here. Other messages and ordinary
        // events go on to the base filter.
        if (CMessageEvent* message = AsMessageEvent(event)) {
            if (message->m_message == UwmFind()) {
                FindNew();
            } else if (message->m_message == UwmFindNext()) {
                FindAgain();
            } else if (message->m_message == UwmPopupClosed()) {
                // Only our own dialog's notice; the dialog is still on the stack, so it goes later.
                if (m_pFindDialog && message->m_lParam == reinterpret_cast<LPARAM>(m_pFindDialog.data())) {
                    m_pFindDialog->deleteLater();
                    // Clearing the pointer at once lets OnFind open a new dialog even before the
                    // old one is really deleted.
                    m_pFindDialog = nullptr;
                }
            } else {
                return QObject::eventFilter(watched, event);
            }
            message->m_handled = true;
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
