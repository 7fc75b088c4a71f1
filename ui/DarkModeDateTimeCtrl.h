#pragma once
// The date-time picker whose drop-down month calendar follows dark mode.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "ui/DarkModeBase.h"

#include <QDateTimeEdit>

namespace DarkModeTools {

class CDarkModeDateTimeCtrl : public QDateTimeEdit, public CDarkModeBase
{
public:
    explicit CDarkModeDateTimeCtrl(QWidget* parent = nullptr);

    void SetTime(const COleDateTime& time);
    // GDT_VALID (0) with a value.
    DWORD GetTime(COleDateTime& time) const;
    // A Windows format picture ("dd/MM/yyyy", "h:mm tt").
    void SetFormat(const CString& picture);
    // The picker of a date that may be "never": a date in 1900 or before (the stores' way of saying
    // never) or an invalid one shows `text` (an empty text: nothing) instead of that date and reads
    // back as it was given.
    void SetNeverText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A click on a part of the text selects that part, so that digits typed next replace it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Drops the calendar down, as a click on its arrow does (F4, Alt+Down).
    void OpenCalendar();
    bool IsSeparatorOfFormat(QChar c) const;

    bool m_bNeverShown = false;
    // The last digit filled its field and the picker moved on to the next by itself: a separator
    // typed now is the user's own step to that field, not one more (01/08/27 is the 8th of January,
    // not the 18th of 2008).
    bool m_bMovedOnByDigit = false;
    COleDateTime m_dtNever;
};

// Converts a Windows date-time picture into Qt's form (the letters mostly agree; "tt" is AM/PM).
QString WindowsPictureToQtFormat(const QString& picture);

}  // namespace DarkModeTools
