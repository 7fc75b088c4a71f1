#pragma once
// The in-place date editor of a grid's date cells: a date picker over the cell that ends editing on
// RETURN, ESC (putting the starting date back), Ctrl with an arrow or page key, the second TAB of
// a keyboard start, or when the focus moves elsewhere.
#include "platform/afx/OleDateTime.h"
#include "platform/os/WindowMessages.h"
#include "ui/DarkModeDateTimeCtrl.h"

#include <functional>

// The key codes that end editing, as the end-of-edit notice reports them.
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_LBUTTON = 0x01;

class CInPlaceDT : public DarkModeTools::CDarkModeDateTimeCtrl
{
public:
    // text: the cell's text (empty: start at now); key: the cell's data word; firstChar: VK_LBUTTON
    // when a mouse click started the editing.
    CInPlaceDT(QWidget* parent, int row, int col, const CString& text, LPARAM key, int useFormat,
               const CString& format, UINT firstChar);

    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nCol; }
    UINT GetLastKey() const { return m_nLastKey; }
    const COleDateTime& GetInitialDate() const { return m_dtInitial; }
    bool IsStartedByMouse() const { return m_bStartedByMouse; }
    bool IsEnded() const { return m_bEnded; }

    // Ends editing once: the result text and key are fixed and the owner is told.
    void EndEdit();
    CString GetResultText() const { return m_strResult; }
    int GetResultKey() const { return m_nResultKey; }

    // Told once when editing ends.
    std::function<void(CInPlaceDT*)> m_onEndEdit;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void FinishWithKey(UINT key);

    int m_nRow;
    int m_nCol;
    int m_nUseFormat;
    CString m_strFormat;
    COleDateTime m_dtInitial;
    UINT m_nLastKey = 0;
    bool m_bStartedByMouse;
    bool m_bTabPassed = false;
    bool m_bEnded = false;
    CString m_strResult;
    int m_nResultKey = 0;
};
