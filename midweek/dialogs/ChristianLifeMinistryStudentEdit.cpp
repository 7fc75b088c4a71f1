/*
 * Fills a read-only name field from a modal picker. A browse first gathers the names already
 * assigned, from the week's data or from the fields of open dialogs depending on the picker type,
 * and hands them over with the history lines. After OK the chosen name goes into the field and
 * messages carrying this field as their handle are posted to its window. The focus handlers keep
 * the highlight, which is a yellow background in light mode and a painted frame in dark mode.
 */
#include "platform/afx/MessageBox.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentEdit.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/DemoPickerDlg.h"
#include "services/HalvornApp.h"
#include "ui/DarkModeTools.h"
#include "ui/MessageRouting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

std::function<INT_PTR(CDemoPickerDlg& picker)> CChristianLifeMinistryStudentEdit::s_runPicker =
    [](CDemoPickerDlg& picker) { return picker.DoModal(); };

namespace {

// Lookup by id works only on a CDarkModeDialogEx; a null window or one of another type gives null.
QWidget* FindControl(QWidget* window, int id)
{
    if (auto* dialog = dynamic_cast<DarkModeTools::CDarkModeDialogEx*>(window)) {
        return dialog->GetDlgItem(id);
    }
    return nullptr;
}

}  // namespace

CChristianLifeMinistryStudentEdit::CChristianLifeMinistryStudentEdit(QWidget* parent)
    : CDarkModeEditBrowseCtrl(parent), m_bDarkMode(DarkModeTools::IsDarkMode())
{
    setReadOnly(true);
}

void CChristianLifeMinistryStudentEdit::CollectAssignedName(QWidget* window, int id, int role)
{
    QWidget* control = FindControl(window, id);
    auto* edit = qobject_cast<QLineEdit*>(control);
    // A control that is missing or is no line edit is null here and is skipped, as is a disabled,
    // hidden or empty field.
    if (edit == nullptr || !edit->isEnabled() || edit->isHidden() || edit->text().isEmpty()) {
        return;
    }
    // First come, first kept.
    m_mapAssignedNames.emplace(CString(edit->text()), role);
}

// Needs m_pWeek, which OnBrowse checks. The order of the calls matters because the first role
// found for a name stays: a name in both 20103 and 20104 keeps role 1.
void CChristianLifeMinistryStudentEdit::BuildAssignedNames()
{
    QWidget* owner = window();
    if (m_nPickerType == 0) {
        m_pWeek->GetStudentNames(m_mapAssignedNames, true);
        for (int id = 20100; id <= 20102; ++id) {
            CollectAssignedName(owner, id, 0);
        }
    } else if (m_nPickerType == 1 || m_nPickerType == 2) {
        m_mapAssignedNames.clear();
        // For these types the field sits in a dialog opened over another window, and 20100 to
        // 20102 are looked up in that parent. Without a parent they are skipped.
        QWidget* editor = owner->parentWidget() != nullptr ? owner->parentWidget()->window() : nullptr;
        for (int id = 20100; id <= 20102; ++id) {
            CollectAssignedName(editor, id, 0);
        }
        // The odd ids are the twelve fields of role 1, and the even ids after them the twelve of
        // role 2.
        for (int id = 20103; id <= 20125; id += 2) {
            CollectAssignedName(owner, id, 1);
        }
        for (int id = 20104; id <= 20126; id += 2) {
            CollectAssignedName(owner, id, 2);
        }
    } else {
        m_pWeek->GetStudentNames(m_mapAssignedNames, false);
    }
}

void CChristianLifeMinistryStudentEdit::OnBrowse()
{
    CDemoPickerDlg picker(window(), m_nPickerType, m_nSlot, m_dtMeeting, m_pWeek);
    // Without a week the map stays as SetAssignedNames or the last browse left it.
    if (m_pWeek != nullptr) {
        BuildAssignedNames();
    }
    picker.m_mapAssignedNames = m_mapAssignedNames;
    if (m_pHistoryLines != nullptr) {
        picker.SetHistoryLines(*m_pHistoryLines);
    }
    if (s_runPicker(picker) != IDOK) {
        return;
    }
    setText(picker.m_strSelectedName.ToQString());
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr) {
        return;
    }
    static const COleDateTime seriesStart(2019, 1, 7, 0, 0, 0);
    // The cast to QWidget* comes first, so that the number holds the address of the QWidget part
    // and can be turned back into a QWidget*.
    const auto handle = reinterpret_cast<WPARAM>(static_cast<QWidget*>(this));
    // A meeting on 6 January 2019, or one without a valid date, posts both messages, the study
    // point first. From 7 January 2019 on only the history message is posted.
    if (m_dtMeeting.GetStatus() != COleDateTime::valid || m_dtMeeting < seriesStart) {
        PostMessage(window(), app->UWM_UPDATE_STUDY_POINT, handle, picker.m_nNextStudyPoint);
    }
    PostMessage(window(), app->UWM_REBUILD_STUDENT_HISTORY, handle, picker.m_nNextStudyPoint);
}

void CChristianLifeMinistryStudentEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // The field is read-only for typing; these keys empty it (the owner sees EN_CHANGE).
        clear();
        event->accept();
        return;
    }
    CDarkModeEditBrowseCtrl::keyPressEvent(event);
}

void CChristianLifeMinistryStudentEdit::ApplyBackground()
{
    // An empty style sheet takes the yellow away and gives the field its normal look back.
    setStyleSheet(m_bYellow ? QStringLiteral("QLineEdit { background: #FFFF00; color: black; }") : QString());
}

void CChristianLifeMinistryStudentEdit::focusInEvent(QFocusEvent* event)
{
    m_bFocused = true;
    // Dark mode leaves the style sheet alone; there paintEvent draws a frame, which the update()
    // below brings up.
    if (!m_bDarkMode) {
        m_bYellow = true;
        ApplyBackground();
    }
    CDarkModeEditBrowseCtrl::focusInEvent(event);
    update();
    if (m_onFocus) {
        m_onFocus();
    }
}

void CChristianLifeMinistryStudentEdit::focusOutEvent(QFocusEvent* event)
{
    m_bFocused = false;
    // Focus that leaves the window (to the picker) keeps the highlight.
    QWidget* next = QApplication::focusWidget();
    // The yellow goes only when another widget of the same window takes the focus. A null widget,
    // as when the application loses the focus, keeps it too.
    if (!m_bDarkMode && next != nullptr && next->window() == window()) {
        m_bYellow = false;
        ApplyBackground();
    }
    CDarkModeEditBrowseCtrl::focusOutEvent(event);
    update();
}

void CChristianLifeMinistryStudentEdit::paintEvent(QPaintEvent* event)
{
    CDarkModeEditBrowseCtrl::paintEvent(event);
    if (m_bDarkMode && m_bFocused) {
        QPainter painter(this);
        painter.setPen(QPen(QColor(255, 255, 0), 2));
        painter.setBrush(Qt::NoBrush);
        // Drawn after the base class so that it lies on top. The inset of 1 keeps the pen of width
        // 2 inside the field.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}
