#pragma once
// An edit control for texts that end up in HTML reports: Ctrl+B and Ctrl+I wrap the selection in
// bold or italic tags, Ctrl+F in a font-colour tag of a colour the user picks.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QPlainTextEdit>

#include <functional>

class QLineEdit;
class QObject;

// The HTML name of a colour ("Aqua" for RGB(0, 255, 255)), empty when it has none. The first name
// of a shared value wins.
CString HtmlColourName(COLORREF colour);
// The colour of an HTML name (case ignored); false when the name is unknown.
bool HtmlColourFromName(const CString& name, COLORREF& colour);
// "<font color=\"Aqua\">", or with the "#RRGGBB" value for an unnamed colour.
CString FontColourOpenTag(COLORREF colour);

// The one-line edit that the keys typed into a control act on: the control itself, or the edit part
// of an editable combo box (the box has the keyboard focus and hands its keys on to the edit part,
// past any event filter of that part); null for any other control.
QLineEdit* LineEditOfControl(QObject* control);
// Puts "<tag>" before and "</tag>" after the selection of a one-line edit and selects the result;
// false, with nothing changed, when nothing is selected.
bool WrapLineEditSelection(QLineEdit* edit, const CString& tag);
// A one-line edit drops its selection when another control takes the keyboard, as a button does
// when it is clicked. From this call on the edit keeps where its selection ended (its caret when
// nothing was selected) as the keyboard left it, for the buttons that put text in there.
void KeepLineEditSelectionEnd(QLineEdit* edit);
// Puts text into the edit at the end of its selection: the live one while the edit has the
// keyboard, else the one it had when the keyboard left it (KeepLineEditSelectionEnd). Nothing
// selected is replaced; the place moves on past the text put in.
void InsertAtLineEditSelectionEnd(QLineEdit* edit, const CString& text);

class CEditEx : public QPlainTextEdit
{
public:
    explicit CEditEx(QWidget* parent = nullptr);

    // Wraps the selection (nothing without one) in one undoable step and selects the result.
    void WrapSelection(const CString& openTag, const CString& closeTag);

    // The colour prompt of Ctrl+F; replaceable so it can be driven without a window.
    std::function<bool(QWidget* parent, COLORREF& colour)> m_colourPicker;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
