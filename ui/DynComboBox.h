#pragma once
// A combo box that remembers what the user typed: its entries are loaded from and saved to the
// profile, and the Delete key removes the highlighted entry of the open list.
#include "ui/ComboBox.h"

// The message a box posts to its parent after the user deleted an entry: wParam is the box
// (a QWidget*), lParam the index of the deleted entry.
UINT GetDynComboItemDeletedMessage();

class CDynComboBox : public CComboBox
{
public:
    explicit CDynComboBox(QWidget* parent = nullptr);

    // Empties the list and reads "Num<key>" entries "<key>0", "<key>1", ... (empty ones skipped).
    void LoadEntries(const CString& key, const CString& section);
    // Writes the items, then the typed text when it is new, then the count; returns the count.
    int SaveEntries(const CString& key, const CString& section);

    // What the parent passes on when a sibling box deleted an entry; only with follow-deletions set
    // and from another box.
    void OnItemDeleted(const QWidget* sender, LPARAM index);
    bool m_bFollowDeletions = false;

    // Deletes the highlighted entry of the open list as the Delete key does; false when the list is
    // closed or has no highlighted entry.
    bool DeleteHighlightedEntry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
};
