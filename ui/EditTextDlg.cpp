#include "ui/EditTextDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/UiDialogTemplates.h"
#include "services/DateFormats.h"
#include "services/WeekHelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

CEditTextDlg::InsertDateHandler& InsertDateHandlerSlot()
{
    static CEditTextDlg::InsertDateHandler handler;
    return handler;
}

}  // namespace

void CEditTextDlg::SetInsertDateHandler(InsertDateHandler handler) { InsertDateHandlerSlot() = std::move(handler); }

CEditTextDlg::CEditTextDlg(QWidget* parent) : CResizingDialog(CString(u"EditTextDialog"), IDD_EDIT_TEXT, parent)
{
    m_messageMap.OnCommand(IDC_EDIT_TEXT_INSERT_DATE, [this] { OnInsertDate(); });
    m_messageMap.OnCommand(IDC_EDIT_TEXT_DELETE, [this] { OnDelete(); });
}

void CEditTextDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EDIT_TEXT_EDIT, m_strText);
    if (m_bShowWeekChooser) {
        DDX_CBIndex(pDX, IDC_EDIT_TEXT_WEEK, m_nChosenWeekIndex);
    }
}

BOOL CEditTextDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    QWidget* group = GetDlgItem(IDC_EDIT_TEXT_DETAILS);
    QWidget* edit = GetDlgItem(IDC_EDIT_TEXT_EDIT);
    QWidget* insert = GetDlgItem(IDC_EDIT_TEXT_INSERT_DATE);
    QWidget* weekLabel = GetDlgItem(IDC_EDIT_TEXT_WEEK_LABEL);
    auto* week = GetDlgItemAs<QComboBox>(IDC_EDIT_TEXT_WEEK);
    QWidget* note = GetDlgItem(IDC_EDIT_TEXT_NOTE);
    if (group == nullptr || edit == nullptr || insert == nullptr || week == nullptr || note == nullptr) {
        return TRUE;
    }
    const bool hideInsert = m_bHideInsertDate || !InsertDateHandlerSlot();

    // Margins inside the Details box: the template puts the edit at the box's left margin and the
    // week row on its bottom margin.
    const QRect g = group->geometry();
    QRect e = edit->geometry();
    const int mx = std::abs(e.left() - g.left());
    const int my = std::max(4, std::abs(g.bottom() - week->geometry().bottom()));
    e.setWidth(g.right() - e.left() - mx + 1);
    int bottom = g.bottom() - my;  // the lowest line still free inside the box

    if (m_bShowWordWrapNote) {
        const int noteHeight = note->height();
        note->setGeometry(QRect(e.left(), bottom - noteHeight + 1, e.width(), noteHeight));
        note->show();
        bottom = note->geometry().top() - my / 2;
        CString title;
        title.LoadString(57344);
        setWindowTitle(title.ToQString());
    }
    // The row of the week chooser and the Insert Date button.
    int rowTop = bottom + 1;
    if (hideInsert) {
        insert->hide();
    } else {
        QRect b = insert->geometry();
        b.moveBottomRight(QPoint(g.right() - mx, bottom));
        insert->setGeometry(b);
        rowTop = std::min(rowTop, b.top());
    }
    if (m_bShowWeekChooser) {
        QRect w = week->geometry();
        w.moveBottom(bottom);
        week->setGeometry(w);
        if (weekLabel != nullptr) {
            QRect l = weekLabel->geometry();
            l.moveTop(w.top() + (w.height() - l.height()) / 2);
            weekLabel->setGeometry(l);
        }
        rowTop = std::min(rowTop, w.top());
    }
    e.setBottom(rowTop <= bottom ? rowTop - my : bottom);
    edit->setGeometry(e);
    if (m_bShowDelete) {
        if (QWidget* del = GetDlgItem(IDC_EDIT_TEXT_DELETE)) {
            del->show();
        }
    }

    if (m_bShowWeekChooser) {
        if (weekLabel != nullptr) {
            weekLabel->show();
        }
        week->show();
        week->clear();
        COleDateTime day = m_datFirstWeek;
        m_nChosenWeekIndex = 0;
        for (int i = 0; i < 52; ++i) {
            const int key = DateToKey(day);
            week->addItem(FormatDateForLanguage(day, CString(u"%#d %B %Y")).ToQString(), key);
            if (key == m_nChosenWeekKey) {
                m_nChosenWeekIndex = i;
            }
            day += COleDateTimeSpan(7, 0, 0, 0);
        }
    }
    UpdateData(FALSE);

    AddDynamicLayoutItem(insert, LayoutRule{100, 100, 0, 0});
    AddDynamicLayoutItem(note, LayoutRule{0, 100, 100, 0});
    AddDynamicLayoutItem(edit, LayoutRule{0, 0, 100, 100});
    AddDynamicLayoutItem(week, LayoutRule{0, 100, 0, 0});
    if (weekLabel != nullptr) {
        AddDynamicLayoutItem(weekLabel, LayoutRule{0, 100, 0, 0});
    }

    edit->setFocus();
    if (auto* text = qobject_cast<QPlainTextEdit*>(edit)) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(0);
        text->setTextCursor(cursor);
        text->ensureCursorVisible();
    }
    return FALSE;
}

void CEditTextDlg::OnInsertDate()
{
    InsertDateHandler& handler = InsertDateHandlerSlot();
    if (!handler) {
        return;
    }
    CString result;
    if (!handler(this, m_nInsertDateMode, result)) {
        return;
    }
    auto* text = GetDlgItemAs<QPlainTextEdit>(IDC_EDIT_TEXT_EDIT);
    if (text == nullptr) {
        return;
    }
    UpdateData(TRUE);
    const int start = std::min(text->textCursor().selectionStart(), m_strText.GetLength());
    m_strText.Insert(start, result);
    UpdateData(FALSE);
}

void CEditTextDlg::OnOK()
{
    if (!UpdateData(TRUE)) {
        return;
    }
    if (m_bShowWeekChooser) {
        auto* week = GetDlgItemAs<QComboBox>(IDC_EDIT_TEXT_WEEK);
        if (week != nullptr && week->currentIndex() >= 0) {
            m_nChosenWeekKey = week->itemData(week->currentIndex()).toInt();
        }
    }
    EndDialog(IDOK);
}

void CEditTextDlg::OnDelete()
{
    CString question;
    question.LoadString(159);
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        EndDialog(IDC_EDIT_TEXT_DELETE_RESULT);
    }
}

void CEditTextDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    // Every edit shows its start after a resize.
    for (QPlainTextEdit* text : findChildren<QPlainTextEdit*>()) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(0);
        text->setTextCursor(cursor);
        text->ensureCursorVisible();
    }
    for (QLineEdit* line : findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(line->parentWidget()) == nullptr) {
            line->setCursorPosition(0);
        }
    }
}
