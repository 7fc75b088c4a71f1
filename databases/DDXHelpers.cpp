/*
 * Moves a value between a control and a member in the direction given by m_bSaveAndValidate. A
 * control that is missing or of the wrong type leaves both sides as they are.
 */
#include "databases/DDXHelpers.h"

#include "ui/DarkModeDialogEx.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

void DDX_CheckBool(CDataExchange* pDX, int id, bool& value)
{
    QWidget* control = pDX->PrepareCtrl(id);
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button)
        return;
    if (pDX->m_bSaveAndValidate) {
        // A partly checked box saves as true and loads back as fully checked, so the third state
        // does not survive a round trip.
        auto* check = qobject_cast<QCheckBox*>(button);
        value = check ? check->checkState() != Qt::Unchecked : button->isChecked();
    } else {
        if (auto* check = qobject_cast<QCheckBox*>(button))
            check->setCheckState(value ? Qt::Checked : Qt::Unchecked);
        else
            button->setChecked(value);
    }
}

void DDX_CBIndexWord(CDataExchange* pDX, int id, WORD& value)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        const int index = combo->currentIndex();
        value = index < 0 || index > 0xFFFF ? WORD(0xFFFF) : static_cast<WORD>(index);
    } else {
        // An index past the end clears the selection: with 3 entries, 2 picks the last and 3 picks
        // none. The next save then stores 0xFFFF in place of the old index.
        combo->setCurrentIndex(value == 0xFFFF || value >= combo->count() ? -1 : value);
    }
}
