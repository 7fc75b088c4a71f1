/*
 * Shows six memo texts in six edit controls with consecutive ids, Notes at offset 0 and Memo 1 to
 * Memo 5 at offsets 1 to 5. SetTexts and GetTexts copy by that offset, so both arrays keep the
 * same order. A user's typing reaches the owner through m_onModified, while m_bLoading holds the
 * call back during a fill by SetTexts.
 */
#include "databases/MemoInfoPage.h"

#include "databases/core/DatabaseOptions.h"
#include "resources/dialogs/CongregationManagerTemplates.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

CMemoInfoPage::CMemoInfoPage() : CDarkModeDialogEx(MemoPageDialogTemplate(), nullptr)
{
    for (int i = 0; i < 6; ++i)
        m_messageMap.OnControl(EN_CHANGE, static_cast<UINT>(IDC_MEMO_NOTES + i), [this] {
            if (!m_bLoading && m_onModified)
                m_onModified();
        });
}

BOOL CMemoInfoPage::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // Memo 1 to Memo 5, then Notes.
    CStringArray labels;
    GetMemoLabels(m_strLabelPrefix, labels);
    // The labels are ordered differently from the edits: labels[5] captions Notes, the edit at
    // offset 0.
    for (int i = 0; i < 6 && i < labels.GetSize(); ++i)
        SetDlgItemText(i < 5 ? IDC_MEMO_CAPTION1 + i : IDC_MEMO_NOTES_CAPTION, labels[i]);
    return TRUE;
}

void CMemoInfoPage::SetTexts(const MemoTexts& texts)
{
    m_bLoading = true;
    for (int i = 0; i < 6; ++i)
        SetDlgItemText(IDC_MEMO_NOTES + i, texts[static_cast<size_t>(i)]);
    m_bLoading = false;
}

MemoTexts CMemoInfoPage::GetTexts() const
{
    MemoTexts texts;
    for (int i = 0; i < 6; ++i)
        texts[static_cast<size_t>(i)] = GetDlgItemText(IDC_MEMO_NOTES + i);
    return texts;
}

void CMemoInfoPage::SetReadOnly(bool readOnly)
{
    // Notes is a multi-line edit of another class, hence its own cast.
    if (auto* notes = GetDlgItemAs<QPlainTextEdit>(IDC_MEMO_NOTES))
        notes->setReadOnly(readOnly);
    for (int i = 1; i < 6; ++i)
        if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_MEMO_NOTES + i))
            edit->setReadOnly(readOnly);
}
