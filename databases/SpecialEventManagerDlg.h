#pragma once
// "Special Events": the list of all events by date, the selected event's details, and adding,
// copying, deleting and applying changes. Every add, copy, delete and apply is saved at once.
#include "databases/SpecialEventFormDlg.h"
#include "ui/CloseRequestAware.h"
#include "ui/MultilineToolTipCtrl.h"

#include <array>
#include <vector>

class QListWidget;

class CSpecialEventManagerDlg : public CSpecialEventFormDlg, public CCloseRequestAware
{
    Q_OBJECT

public:
    explicit CSpecialEventManagerDlg(QWidget* parent = nullptr);

    BOOL m_bModified = FALSE;
    int m_iPrevSelection = 0;

    // The list's date keys, in list order (tests and the look test read them).
    std::vector<int> ListKeys() const;
    // The program ends on a close request: the event's edits are applied, as Yes to the close box's
    // question does, and the window closes as that close does.
    bool KeepUnsavedWorkAside() override;
    // The summaries on "Videoconferencing", "Bethel Speaker Service Talk" and "Memorial".
    const CMultilineToolTipCtrl& GetToolTip(std::size_t index) const { return m_aToolTips.at(index); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnIntervalEdited() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* List() const;
    int InsertListEntry(const SpecialEventInfo& event);
    void LoadSelectedEvent();
    // The database's event of a list row; false for no row or an event no longer stored.
    bool GetListedEvent(int row, SpecialEventInfo& event) const;
    void UpdateControls();
    void RebuildToolTips();
    void MarkModified();
    void ShowClose();

    void OnSelectionChanged();
    void OnAddEvent();
    void OnApplyChanges();
    void OnCancelChanges();
    void OnCopyEvent();
    void OnDeleteEvent();

    bool m_bLoading = false;
    std::array<CMultilineToolTipCtrl, 3> m_aToolTips;
};
