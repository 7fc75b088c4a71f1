/*
 * Loads the note text and the show flag of a schedule type from the profile, lets the user edit
 * both and stores them at different moments. The constructor fills the members, OnInitDialog
 * copies them to the controls and UpdateData(TRUE) brings them back. Only the set-default button
 * writes the text and only OK writes the flag, so after OK an edited text is just in m_strNotes
 * for the caller.
 */
#include "ui/NotesDialog.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/UiDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"

#include <algorithm>

bool NotesDefaultFromLabels(int language)
{
    // The search is linear, so the order is free. 18 is not listed, for example, so the
    // constructor loads string 56 from the resources for it.
    static constexpr int languages[] = {15, 16, 17, 19, 20, 22, 23, 24, 27, 29, 30, 31, 32, 33, 34, 35, 36, 38,
                                        39, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};
    return std::find(std::begin(languages), std::end(languages), language) != std::end(languages);
}

CNotesDialog::CNotesDialog(QWidget* parent) : CDarkModeDialogEx(IDD_SCHEDULE_NOTES, parent)
{
    CHalvornApp& app = TheApp();
    m_strSection = app.GetScheduleTypeSection(CString(u"Options"));
    m_nShowNotes = app.GetProfileInt(m_strSection, u"ShowNotes", 1);
    CString defaultText;
    if (NotesDefaultFromLabels(app.m_nProgramLanguage)) {
        defaultText = GetDutyRotaLabel(CString(u"IDS_STR_DEFAULT_NOTES"), 56);
    } else {
        defaultText.LoadString(56);
    }
    app.ReadProfileStringList(m_strNotes, m_strSection, CString(u"NotesText"), defaultText);
    SetHelpTopic(CString(u"tmbl-editor-context-menu.html#NOTES"));
    m_messageMap.OnCommand(IDC_NOTES_SET_DEFAULT, [this] { OnSetDefault(); });
    m_messageMap.OnControl(EN_CHANGE, IDC_NOTES_TEXT, [this] {
        if (QWidget* button = GetDlgItem(IDC_NOTES_SET_DEFAULT)) {
            button->setEnabled(true);
        }
    });
}

void CNotesDialog::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NOTES_TEXT, m_strNotes);
    DDX_Check(pDX, IDC_NOTES_SHOW, m_nShowNotes);
}

BOOL CNotesDialog::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // Must run before the button is disabled, as filling the edit can raise EN_CHANGE, whose
    // handler enables it.
    UpdateData(FALSE);
    // Filling the edit is no change of the user's.
    if (QWidget* button = GetDlgItem(IDC_NOTES_SET_DEFAULT)) {
        button->setEnabled(false);
    }
    return TRUE;
}

void CNotesDialog::OnSetDefault()
{
    if (!UpdateData(TRUE)) {
        return;
    }
    TheApp().WriteProfileStringList(m_strSection, CString(u"NotesText"), m_strNotes);
    if (QWidget* button = GetDlgItem(IDC_NOTES_SET_DEFAULT)) {
        button->setEnabled(false);
    }
}

void CNotesDialog::OnOK()
{
    // A failed exchange leaves the dialog open with nothing written.
    if (!UpdateData(TRUE)) {
        return;
    }
    TheApp().WriteProfileInt(m_strSection, u"ShowNotes", m_nShowNotes);
    EndDialog(IDOK);
}

#include "moc_NotesDialog.cpp"
