/*
 * Offers the caller's captions in a combo box and hands back the chosen index. The caller must
 * fill m_captions and m_nSelected before the dialog initialises, because the list is built once.
 * The index is written back only after the user confirms.
 */
#include "midweek/editor/ChristianLifeMinistryDateRange.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekEditorTemplates.h"

#include <QComboBox>

CChristianLifeMinistryDateRange::CChristianLifeMinistryDateRange(QWidget* parent)
    : CDarkModeDialogEx(IDD_MIDWEEK_DATE_RANGE, parent)
{
    SetHelpTopic(u"mwb-editor-edit-menu.html#DATE_RANGE");
}

BOOL CChristianLifeMinistryDateRange::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_MWE_DATE_RANGE_END)) {
        for (const CString& caption : m_captions)
            combo->addItem(caption.ToQString());
        // An index outside the list clears the selection, since Qt selects the first entry when an
        // empty combo is filled.
        combo->setCurrentIndex(m_nSelected >= 0 && m_nSelected < combo->count() ? m_nSelected : -1);
        combo->setMaxVisibleItems(20);
    }
    return TRUE;
}

void CChristianLifeMinistryDateRange::OnOK()
{
    CString question;
    question.LoadString(98);
    // Any answer but Yes skips the base OnOK, so the dialog stays open.
    if (AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_MWE_DATE_RANGE_END))
        m_nSelected = combo->currentIndex();
    CDarkModeDialogEx::OnOK();
}

#include "moc_ChristianLifeMinistryDateRange.cpp"
