#include "ui/EditTextDlg.h"

#include "platform/afx/MessageBox.h"

#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "services/WeekHelpers.h"
#include "ui/FeatureWindows.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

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
    if (m_bHideInsertDate)
        GetDlgItem(IDC_EDIT_TEXT_INSERT_DATE)->hide();
    if (m_bShowDelete)
        GetDlgItem(IDC_EDIT_TEXT_DELETE)->show();
    if (m_bTitleAndHint) {
        setWindowTitle(LoadText(IDS_APPLICATION_TITLE).ToQString());
        GetDlgItem(IDC_EDIT_TEXT_HINT)->show();
    }
    if (m_bShowWeekChooser) {
        GetDlgItem(IDC_EDIT_TEXT_WEEK_LABEL)->show();
        auto* weeks = GetDlgItemAs<QComboBox>(IDC_EDIT_TEXT_WEEK);
        weeks->show();
        int selected = 0;
        COleDateTime date = m_dtWeekStart;
        for (int n = 0; n < m_nWeekCount && date.GetStatus() == COleDateTime::valid; ++n) {
            const int key = DateToKey(date);
            weeks->addItem(date.Format(VAR_DATEVALUEONLY).ToQString(), key);
            if (key == m_nWeekKey)
                selected = n;
            date += COleDateTimeSpan(7, 0, 0, 0);
        }
        weeks->setCurrentIndex(weeks->count() > 0 ? selected : -1);
    } else if (edit != nullptr) {
        // Without the chooser the text takes its place.
        QRect area = edit->geometry();
        area.setTop(GetDlgItem(IDC_EDIT_TEXT_WEEK)->geometry().top());
        edit->setGeometry(area);
        AddDynamicLayoutItem(edit, LayoutRule{0, 0, 100, 100});
    }
    if (edit != nullptr) {
        if (m_bEnterIsOk)
            edit->installEventFilter(this);
        edit->setFocus();
    }
    return FALSE;
}

bool CEditTextDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bEnterIsOk && watched == GetDlgItem(IDC_EDIT_TEXT) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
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
    if (m_bShowWeekChooser) {
        auto* weeks = GetDlgItemAs<QComboBox>(IDC_EDIT_TEXT_WEEK);
        if (weeks != nullptr && weeks->currentIndex() >= 0)
            m_nWeekKey = weeks->currentData().toInt();
    }
    CResizingDialog::OnOK();
}

#include "moc_EditTextDlg.cpp"
