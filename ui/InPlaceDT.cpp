/*
 * Carries one date edit over a grid cell, from the starting date to the key and text handed to the
 * owner. The constructor seeds the picker, and the event handlers decide which keys or focus moves
 * close it. Each way out runs through EndEdit, where m_bEnded lets only the first call store a
 * result, so a focus loss that follows a closing key changes nothing.
 */
#include "ui/InPlaceDT.h"

#include "services/WeekHelpers.h"
#include "ui/GridModel.h"

#include <QApplication>
#include <QKeyEvent>

#include <climits>

CInPlaceDT::CInPlaceDT(QWidget* parent, int row, int col, const CString& text, LPARAM key, int useFormat,
                       const CString& format, UINT firstChar)
    : CDarkModeDateTimeCtrl(parent),
      m_nRow(row),
      m_nCol(col),
      m_nUseFormat(useFormat),
      m_strFormat(format),
      m_bStartedByMouse(firstChar == VK_LBUTTON)
{
    // The up-down form: the cell is too small for a drop-down calendar.
    setCalendarPopup(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    COleDateTime date;
    if (text.IsEmpty()) {
        date = COleDateTime::GetCurrentTime();
    } else {
        // A data word outside the int range goes in as -1 instead of being cut down: 4294967297
        // would otherwise become key 1. A key that yields no valid date falls back to now.
        KeyToDate(key >= INT_MIN && key <= INT_MAX ? static_cast<int>(key) : -1, date);
        if (date.GetStatus() != COleDateTime::valid) {
            date = COleDateTime::GetCurrentTime();
        }
    }
    SetTime(date);
    m_dtInitial = date;
    if (parent != nullptr) {
        setFont(parent->font());
    }
    setFocus();
}

void CInPlaceDT::EndEdit()
{
    if (m_bEnded) {
        return;
    }
    // Set before the callback, so a focus loss caused by the owner closing the editor is not
    // reported again.
    m_bEnded = true;
    COleDateTime date;
    GetTime(date);
    m_nResultKey = DateToKey(date);
    // The text is made from the key, not from the picker, so the two results agree.
    m_strResult = FormatGridDate(m_nResultKey, m_nUseFormat, m_strFormat);
    if (m_onEndEdit) {
        m_onEndEdit(this);
    }
}

void CInPlaceDT::FinishWithKey(UINT key)
{
    // Stored before EndEdit because the callback may read it; an edit ended by focus loss leaves
    // it at 0.
    m_nLastKey = key;
    EndEdit();
}

bool CInPlaceDT::event(QEvent* event)
{
    // TAB would move the focus (or the picker's field) before keyPressEvent sees it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // A mouse start ends on its first TAB, a keyboard start on its second. Shift+TAB
            // counts the same and is also reported as VK_TAB.
            if (!m_bStartedByMouse && !m_bTabPassed) {
                // The first TAB of a keyboard start moves on inside the picker.
                m_bTabPassed = true;
                return CDarkModeDateTimeCtrl::event(event);
            }
            FinishWithKey(VK_TAB);
            return true;
        }
    }
    return CDarkModeDateTimeCtrl::event(event);
}

void CInPlaceDT::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // EndEdit reads the picker, so the starting date must be back in it first.
        SetTime(m_dtInitial);
        FinishWithKey(VK_ESCAPE);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FinishWithKey(VK_RETURN);
        return;
    default:
        break;
    }
    // Without Ctrl these keys stay with the picker, which uses them to change the date.
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        UINT code = 0;
        switch (event->key()) {
        case Qt::Key_PageUp: code = VK_PRIOR; break;
        case Qt::Key_PageDown: code = VK_NEXT; break;
        case Qt::Key_Left: code = VK_LEFT; break;
        case Qt::Key_Up: code = VK_UP; break;
        case Qt::Key_Right: code = VK_RIGHT; break;
        case Qt::Key_Down: code = VK_DOWN; break;
        default: break;
        }
        if (code != 0) {
            FinishWithKey(code);
            return;
        }
    }
    CDarkModeDateTimeCtrl::keyPressEvent(event);
}

void CInPlaceDT::focusOutEvent(QFocusEvent* event)
{
    CDarkModeDateTimeCtrl::focusOutEvent(event);
    // A focus that stays inside the picker (its up-down buttons) is no end of editing.
    QWidget* now = QApplication::focusWidget();
    // No focus widget at all also ends the edit.
    if (now != nullptr && (now == this || isAncestorOf(now))) {
        return;
    }
    EndEdit();
}
