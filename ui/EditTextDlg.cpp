/*
 * Runs the text dialog whose optional parts are switched on by public members, which the caller
 * sets before the dialog opens. OnInitDialog fills the controls, shows the wanted parts and has
 * LayOutDetails place them. The text travels through DoDataExchange, and OnOK puts the chosen week
 * into m_nWeekKey. Delete ends the dialog with its own code, so the caller can tell it from OK.
 */
#include "ui/EditTextDlg.h"

#include "platform/afx/MessageBox.h"

#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "services/WeekHelpers.h"
#include "ui/FeatureWindows.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT IDS_DELETE_REMINDER = 159;
constexpr UINT IDS_APPLICATION_TITLE = 57344;

}  // namespace

CEditTextDlg::CEditTextDlg(QWidget* parent) : CResizingDialog(u"EditTextDialog", IDD_EDIT_TEXT, parent, false, true)
{
    m_messageMap.OnCommand(IDC_EDIT_TEXT_DELETE, [this] { OnDelete(); });
    m_messageMap.OnCommand(IDC_EDIT_TEXT_INSERT_DATE, [this] { OnInsertDate(); });
}

void CEditTextDlg::OnInsertDate()
{
    CString code;
    if (!RunInsertDateWindow(this, m_nInsertDateMode, code))
        return;
    // The code goes in before the selection; what is selected stays.
    if (auto* edit = GetDlgItemAs<QPlainTextEdit>(IDC_EDIT_TEXT)) {
        // This is a copy that is not handed back to the edit, so moving it leaves the user's
        // selection alone. setPosition drops the copy's own selection, which insertText would
        // otherwise replace.
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(cursor.selectionStart());
        cursor.insertText(code.ToQString());
    }
}

void CEditTextDlg::OnDelete()
{
    if (AfxMessageBox(LoadText(IDS_DELETE_REMINDER).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        EndDialog(IDC_EDIT_TEXT_DELETE);
}

void CEditTextDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    // The exchange itself gives and takes CR LF line breaks.
    DDX_Text(pDX, IDC_EDIT_TEXT, m_strText);
}

BOOL CEditTextDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    UpdateData(FALSE);
    QWidget* edit = GetDlgItem(IDC_EDIT_TEXT);
    if (m_bShowDelete)
        GetDlgItem(IDC_EDIT_TEXT_DELETE)->show();
    if (m_bTitleAndHint) {
        setWindowTitle(LoadText(IDS_APPLICATION_TITLE).ToQString());
        GetDlgItem(IDC_EDIT_TEXT_HINT)->show();
    }
    auto* weeks = GetDlgItemAs<QComboBox>(IDC_EDIT_TEXT_WEEK);
    if (m_bShowWeekChooser && weeks != nullptr) {
        GetDlgItem(IDC_EDIT_TEXT_WEEK_LABEL)->show();
        weeks->show();
        // The first week stays selected when no line has the key m_nWeekKey.
        int selected = 0;
        COleDateTime date = m_dtWeekStart;
        for (int n = 0; n < m_nWeekCount && date.GetStatus() == COleDateTime::valid; ++n) {
            const int key = DateToKey(date);
            // The key is stored as the line's data, and OnOK reads it back from there rather than
            // from the date text.
            weeks->addItem(date.Format(VAR_DATEVALUEONLY).ToQString(), key);
            if (key == m_nWeekKey)
                selected = n;
            // 52 lines therefore run from the start date to 357 days after it.
            date += COleDateTimeSpan(7, 0, 0, 0);
        }
        // With no lines the index is -1, and OnOK then leaves m_nWeekKey unchanged.
        weeks->setCurrentIndex(weeks->count() > 0 ? selected : -1);
    }
    LayOutDetails();
    if (edit != nullptr) {
        if (m_bEnterIsOk)
            edit->installEventFilter(this);
        edit->setFocus();
    }
    // As in MFC, FALSE says that the focus has already been set here.
    return FALSE;
}

// Needs all six controls and otherwise leaves the template's layout as it is. The margins are
// measured on controls that are moved further down, so this is meant to run once, on the untouched
// template positions.
void CEditTextDlg::LayOutDetails()
{
    QWidget* group = GetDlgItem(IDC_EDIT_TEXT_DETAILS);
    QWidget* edit = GetDlgItem(IDC_EDIT_TEXT);
    QWidget* button = GetDlgItem(IDC_EDIT_TEXT_INSERT_DATE);
    QWidget* note = GetDlgItem(IDC_EDIT_TEXT_HINT);
    QWidget* label = GetDlgItem(IDC_EDIT_TEXT_WEEK_LABEL);
    QWidget* weeks = GetDlgItem(IDC_EDIT_TEXT_WEEK);
    if (!group || !edit || !button || !note || !label || !weeks)
        return;
    // The margins inside the box are the template's: the text's from the box's left edge, the week
    // row's from its bottom edge.
    const QRect box = group->geometry();
    // QRect::right() and bottom() lie one pixel inside the edge, so the edges are added up by
    // hand.
    const int boxRight = box.x() + box.width();
    const int boxBottom = box.y() + box.height();
    const int mx = std::abs(edit->x() - box.x());
    const int my = std::abs(boxBottom - (weeks->y() + weeks->height()));
    // Stacked from the bottom: Insert Date in the corner, the note, the week row, then the text.
    int bottom = boxBottom - my;
    // bottom is the lowest line still free, and parts that are not shown leave it alone. With the
    // box ending at 200, a margin of 10 and a button 20 high, the button starts at 170 and bottom
    // is 160. A note 30 high then starts at 130 and leaves 125, and a week row 20 high starts at
    // 105 and leaves 95 for the end of the text.
    if (m_bHideInsertDate) {
        button->hide();
    } else {
        button->move(boxRight - mx - button->width(), boxBottom - my - button->height());
        bottom = button->y() - my;
        AddDynamicLayoutItem(button, LayoutRule{100, 100, 0, 0});
    }
    if (m_bTitleAndHint) {
        note->setGeometry(edit->x(), bottom - note->height(), boxRight - mx - edit->x(), note->height());
        bottom = note->y() - my / 2;
        AddDynamicLayoutItem(note, LayoutRule{0, 100, 100, 0});
    }
    if (m_bShowWeekChooser) {
        weeks->move(weeks->x(), bottom - weeks->height());
        // Centres the label on the week box: 16 pixels beside 24 start 4 lower.
        label->move(label->x(), weeks->y() + (weeks->height() - label->height()) / 2);
        bottom = weeks->y() - my;
        AddDynamicLayoutItem(weeks, LayoutRule{0, 100, 0, 0});
        AddDynamicLayoutItem(label, LayoutRule{0, 100, 0, 0});
    }
    // The text takes whatever height is left, but at least one pixel when the rows below use up
    // the space.
    edit->setGeometry(edit->x(), edit->y(), boxRight - mx - edit->x(), std::max(1, bottom - edit->y()));
    AddDynamicLayoutItem(edit, LayoutRule{0, 0, 100, 100});
}

bool CEditTextDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bEnterIsOk && watched == GetDlgItem(IDC_EDIT_TEXT) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the keypad carries the keypad modifier, which is ignored here. With Shift, Ctrl
        // or Alt the key passes on to the edit.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            OnCommand(IDOK);
            return true;
        }
    }
    return CResizingDialog::eventFilter(watched, event);
}

void CEditTextDlg::OnOK()
{
    // Taken over before the base class handles OK. Without the chooser the caller's key stays.
    if (m_bShowWeekChooser) {
        auto* weeks = GetDlgItemAs<QComboBox>(IDC_EDIT_TEXT_WEEK);
        if (weeks != nullptr && weeks->currentIndex() >= 0)
            m_nWeekKey = weeks->currentData().toInt();
    }
    CResizingDialog::OnOK();
}

#include "moc_EditTextDlg.cpp"
