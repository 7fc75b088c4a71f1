#pragma once
// A combo box that shows the full text of an item (or a text of its own per item) as a tool tip
// when the mouse rests on an item of the open list or on the closed box, that can mark items as not
// selectable, and that can place its open list right-aligned or centred under the box.
#include "ui/ComboBox.h"

#include <map>
#include <vector>

class CTTComboBox : public CComboBox
{
public:
    explicit CTTComboBox(QWidget* parent = nullptr);
    ~CTTComboBox() override;

    // 0 = the list starts at the box's left edge, 1 = right-aligned, 2 = centred (only matters when
    // the list is wider than the box).
    int m_nDropAlignment = 0;
    bool m_bTipsEnabled = true;

    // A null text removes the item's own tip.
    void SetItemTip(UINT index, LPCTSTR text);
    bool GetItemTip(UINT index, CString& text) const;
    // Items that cannot be chosen: clicks on them do nothing, the wheel and the keys pass over them.
    void AddNotSelectable(UINT index);
    bool IsSelectable(int index) const;
    const std::vector<UINT>& GetNotSelectable() const { return m_notSelectable; }

    // The tip of an item of the list whose row is `width` pixels wide: its own tip, or its text when
    // that does not fit; false when no tip shows.
    bool GetListTip(int index, int width, CString& text) const;
    // The tip of the closed box: the selection's own tip, or the box's text when it does not fit the
    // text area; false when no tip shows.
    bool GetBoxTip(CString& text) const;
    // Where the open list's left edge goes relative to the box's, for a list of that width.
    int DropOffset(int listWidth) const;

    // Empties the box and fills it with the lessons of the Love People series (mode 4; item data
    // point << 16 | lesson) or the 20 study points (mode 3; item data the number) after an empty
    // first item with item data 0. selection: the low byte the lesson and the high byte the point
    // (mode 4), or the study point (mode 3).
    void FillLovePeopleLessons(WORD selection, int mode);

    void showPopup() override;
    void hidePopup() override;

    // How long a tip stays up.
    static constexpr int TipTimeoutMs = 9000;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ShowListTip(const QPoint& viewportPos);
    void HideTip();

    std::map<UINT, CString> m_tips;
    std::vector<UINT> m_notSelectable;
    int m_nCurrentItem = -1;
};
