/*
 * Connects the general find dialog with the congregation window: it supplies the rows to search
 * and brings a match into view. The find source reads the window's list through two functions at
 * the time of the call, so it follows the list as it changes. ShowFindMatch first selects the
 * congregation of the match, then the tab page, speaker or talk, and last lets the find dialog
 * place itself by the control it reached. Because selecting a congregation refreshes the form,
 * that order has to stay.
 */
#include "databases/CongregationFind.h"

#include "databases/CongregationDlg.h"
#include "databases/MemoInfoPage.h"
#include "resources/dialogs/CongregationManagerTemplates.h"
#include "services/HalvornApp.h"
#include "ui/TabCtrlComplex.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// The row of the congregation the form shows: the current row counts only when it is chosen.
int ShownRow(const CCongregationDlg& window)
{
    // With no chosen item the result is -1, which differs from every valid record, so
    // ShowFindMatch then always selects the congregation first.
    const QListWidgetItem* item = window.ChosenCongregationItem();
    return item ? item->listWidget()->row(item) : -1;
}

IToolsLibraryPtr& FindLibrary()
{
    // The function returns a reference, so an empty static pointer stands in when there is no app
    // object.
    static IToolsLibraryPtr none;
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_pToolsLibrary : none;
}

QListWidget* FindList(const CCongregationDlg& window, int id)
{
    return window.GetDlgItemAs<QListWidget>(id);
}

// Focuses the edit and selects its whole text.
QWidget* FocusAll(QWidget* control)
{
    if (!control)
        return nullptr;
    control->setFocus();
    // Selecting the text needs the concrete widget type; a control of another kind, or a combo
    // without an edit, only gets the focus.
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        text->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    return control;
}

}  // namespace

// The functions capture this and use m_window when they are called. They are valid only while this
// object exists, and the window must have its list control before a search starts.
CCongregationFind::CCongregationFind(CCongregationDlg& window)
    : m_window(window),
      m_source(
          FindLibrary(), [this] { return FindList(m_window, IDC_CONG_LIST)->count(); },
          [this](int i) {
              QListWidget* list = FindList(m_window, IDC_CONG_LIST);
              // A row outside the list gives an empty name, so a record that has gone since the
              // search began is harmless here.
              return i >= 0 && i < list->count() ? CString(list->item(i)->text()) : CString();
          })
{
}

int CCongregationFind::GetFindSelectedRecord() const
{
    return ShownRow(m_window);
}

void CCongregationFind::ShowFindMatch(const FindMatch& match, CMyFindDialog* findDialog)
{
    QListWidget* list = FindList(m_window, IDC_CONG_LIST);
    if (match.m_nRecord < 0 || match.m_nRecord >= list->count())
        return;
    const CString name(list->item(match.m_nRecord)->text());
    // A match in the congregation already on show skips this block, so it can be displayed even
    // while there are unapplied changes.
    if (match.m_nRecord != ShownRow(m_window)) {
        // The list is locked while a congregation has unapplied changes: they are not thrown away.
        if (m_window.IsModified()) {
            QApplication::beep();
            return;
        }
        m_window.SelectCongregation(name);
    }
    auto* tab = m_window.findChild<DarkModeTools::TabCtrlComplex*>();
    // Turns to the tab page before looking up the edit, since a widget on a hidden page could not
    // take the focus visibly. The edits of a page have consecutive ids from IDC_MEMO_NOTES.
    const auto onPage = [&](int page, int edit) -> QWidget* {
        if (tab)
            tab->setCurrentIndex(page);
        CMemoInfoPage* memo = m_window.GetMemoPage(page);
        return memo ? memo->GetDlgItem(IDC_MEMO_NOTES + edit) : nullptr;
    };
    QWidget* control = nullptr;
    int item = -1;
    if (match.m_nFindWhat == FIND_DATE) {
        control = m_window.GetDlgItem(IDC_CONG_LAST_INVITED);
        if (control)
            control->setFocus();
    } else if (match.m_nFindWhat == FIND_TEXT && match.m_nField < CONGREGATION_FIND_SPEAKERS) {
        // Field numbers map to controls: 0 is the name and 7 the talk coordinator, 1 to 6 are
        // edits 0 to 5 of page 0, and 8 onwards are the edits of page 1. Field 3 becomes edit 2 of
        // page 0, field 9 edit 1 of page 1.
        if (match.m_nField == 0)
            control = FocusAll(m_window.GetDlgItem(IDC_CONG_NAME));
        else if (match.m_nField == 7)
            control = FocusAll(m_window.GetDlgItem(IDC_CONG_TALK_COORDINATOR));
        else if (match.m_nField <= 6)
            control = FocusAll(onPage(0, match.m_nField - 1));
        else
            control = FocusAll(onPage(1, match.m_nField - 8));
    } else {
        CStringArray speakers;
        m_source.GetSpeakerNames(match.m_nRecord, speakers);
        if (match.m_nSubItem < 0 || match.m_nSubItem >= speakers.GetSize())
            return;
        // The match counts speakers in the order of the find source, so the window is given the
        // name and not the index.
        m_window.SelectSpeaker(speakers[match.m_nSubItem]);
        QListWidget* speakerList = FindList(m_window, IDC_CONG_SPEAKERS);
        if (match.m_nFindWhat == FIND_NUMBER) {
            QListWidget* talks = FindList(m_window, IDC_CONG_TALKS);
            if (match.m_nNumberIndex >= 0 && match.m_nNumberIndex < talks->count())
                talks->setCurrentRow(match.m_nNumberIndex);
            control = talks;
            item = match.m_nNumberIndex;
        } else if (match.m_nSubField <= 0) {
            control = speakerList;
            // The row in the speaker list is looked up by its exact text for the same reason; -1
            // tells that it was not found.
            const QList<QListWidgetItem*> found = speakerList->findItems(speakers[match.m_nSubItem].ToQString(), Qt::MatchExactly);
            item = found.isEmpty() ? -1 : speakerList->row(found.front());
        } else {
            // Sub-field 0 is the speaker's name, so the edits of page 2 start at 1: sub-field 2 is
            // edit 1.
            control = FocusAll(onPage(2, match.m_nSubField - 1));
        }
    }
    PositionFindDialog(findDialog, control, item);
}
