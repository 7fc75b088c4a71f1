#pragma once
// A tree whose right clicks and selection changes go, as WM_NOTIFY, to a window the owner chooses;
// without one they are consumed.
#include "platform/afx/Types.h"
#include "platform/os/WindowMessages.h"

#include <QPoint>
#include <QPointer>
#include <QTreeWidget>

inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
inline constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-451);

struct NMHDR
{
    QWidget* hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// The list-view activation layout the right click is reported in; ptAction is in screen pixels.
struct NMITEMACTIVATE
{
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    QPoint ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};

struct NMTREEVIEW
{
    NMHDR hdr;
    UINT action = 0;
    QTreeWidgetItem* itemOld = nullptr;
    QTreeWidgetItem* itemNew = nullptr;
    QPoint ptDrag;
};

class CMyTreeCtrl : public QTreeWidget
{
public:
    explicit CMyTreeCtrl(QWidget* parent = nullptr);

    // WM_NOTIFY goes to the target (wParam the control id, lParam the record, valid while it is sent).
    void SetNotifyTarget(QWidget* target) { m_pTarget = target; }
    QWidget* GetNotifyTarget() const { return m_pTarget; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_pTarget;
};
