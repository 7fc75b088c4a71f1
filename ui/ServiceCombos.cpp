#include "ui/ServiceCombos.h"

#include "platform/afx/Arrays.h"
#include "services/DateFormats.h"
#include "services/WeekHelpers.h"
#include "ui/DarkModeMFCLinkCtrl.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVariant>

#include <array>

namespace ServiceCombosDetail {

// The caption the link had before its first preparation (the dialog's own).
constexpr const char* kOwnCaptionProperty = "halvornOwnCaption";

void AddItems(QComboBox& combo, const CStringArray& items)
{
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        combo.addItem(items[i].ToQString());
}

}  // namespace ServiceCombosDetail

void FillSongCombos(bool newSongBook, int language, QComboBox* opening, QComboBox* middle, QComboBox* closing,
                    bool addEmptyItem)
{
    // Filling does not notify the dialog, as with the list messages of a Windows combo box.
    const std::array<QComboBox*, 3> combos{opening, middle, closing};
    std::array<int, 3> selections{-1, -1, -1};
    for (size_t i = 0; i < combos.size(); ++i) {
        if (combos[i] == nullptr)
            continue;
        const QSignalBlocker blocker(combos[i]);
        selections[i] = combos[i]->currentIndex();
        combos[i]->clear();
    }

    bool anyCombo = false;
    for (QComboBox* combo : combos)
        anyCombo = anyCombo || combo != nullptr;
    CStringArray items;
    if (anyCombo)
        GetSongComboItems(newSongBook, language, addEmptyItem, items);

    for (size_t i = 0; i < combos.size(); ++i) {
        if (combos[i] == nullptr)
            continue;
        const QSignalBlocker blocker(combos[i]);
        ServiceCombosDetail::AddItems(*combos[i], items);
        // An index past the end leaves nothing selected.
        combos[i]->setCurrentIndex(selections[i] < combos[i]->count() ? selections[i] : -1);
    }
}

void FillDateFormatCombo(QComboBox* combo)
{
    if (combo == nullptr)
        return;
    // Filling does not notify the dialog, as with the list messages of a Windows combo box.
    CStringArray items;
    GetDateFormatComboItems(items);
    const QSignalBlocker blocker(combo);
    // Item i must be format i, whatever the list held before.
    combo->clear();
    ServiceCombosDetail::AddItems(*combo, items);
    combo->setCurrentIndex(-1);
}

void SetOnlineDocumentsLink(DarkModeTools::CDarkModeMFCLinkCtrl& link, bool darkMode)
{
    const OnlineDocumentsLinkInfo info = GetOnlineDocumentsLinkInfo();
    // A switch from an Arabic group back to another must not leave the Arabic caption behind.
    QVariant ownCaption = link.property(ServiceCombosDetail::kOwnCaptionProperty);
    if (!ownCaption.isValid()) {
        ownCaption = link.GetWindowText().ToQString();
        link.setProperty(ServiceCombosDetail::kOwnCaptionProperty, ownCaption);
    }
    link.SetWindowText(info.caption.IsEmpty() ? CString(ownCaption.toString()) : info.caption);
    link.SetURL(info.url);
    link.SetTooltip(info.tooltip);
    link.SetTextAlignment(Qt::AlignRight);
    // A link to nowhere is not shown.
    link.setVisible(!info.url.IsEmpty());
    if (darkMode)
        link.SetLinkColours(0xBC9E21, 0x03B7FF, 0xBC9E21);
    link.update();
}
