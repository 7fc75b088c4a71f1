#pragma once
// Dark variants of the library controls and common dialogs: check list box, date-time picker,
// edit-browse control, link control, colour and font dialogs. Each behaves like its base in light
// mode.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "ui/DarkModeBase.h"
#include "ui/DarkModeTools.h"

#include <QColorDialog>
#include <QDateTimeEdit>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <functional>

class QAction;

namespace DarkModeTools {

// A list box whose items carry check boxes.
class CDarkModeCheckListBox : public QListWidget, public CDarkModeBase
{
public:
    explicit CDarkModeCheckListBox(QWidget* parent = nullptr);

    int AddString(const CString& text);
    int InsertString(int index, const CString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    CString GetText(int index) const;
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int index, int check);
    int GetCheck(int index) const;
    void Enable(int index, BOOL enabled = TRUE);
    BOOL IsEnabled(int index) const;
    void SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int GetCurSel() const;
    int SetCurSel(int index);

    // Called after the user changed an item's check box (CLBN_CHKCHANGE), with its index.
    std::function<void(int)> m_onCheckChange;

    // The colours an item is drawn with in dark mode: {text, back}.
    struct ItemColours
    {
        COLORREF text;
        COLORREF back;
    };
    static ItemColours DarkItemColours(bool enabled, bool selected);
};

// A date-time picker whose drop-down month calendar follows dark mode.
class CDarkModeDateTimeCtrl : public QDateTimeEdit, public CDarkModeBase
{
public:
    explicit CDarkModeDateTimeCtrl(QWidget* parent = nullptr);

    void SetTime(const COleDateTime& time);
    // GDT_VALID (0) with a value.
    DWORD GetTime(COleDateTime& time) const;
    // A Windows format picture ("dd/MM/yyyy", "h:mm tt").
    void SetFormat(const CString& picture);
};

// Converts a Windows date-time picture into Qt's form (the letters mostly agree; "tt" is AM/PM).
QString WindowsPictureToQtFormat(const QString& picture);

// An edit control with a browse button for a folder or a file.
class CDarkModeEditBrowseCtrl : public QLineEdit
{
public:
    enum BrowseMode { BrowseMode_None, BrowseMode_Default, BrowseMode_File, BrowseMode_Folder };

    explicit CDarkModeEditBrowseCtrl(QWidget* parent = nullptr);

    // Created by code rather than from a template: the text is read-only, only the button changes it.
    BOOL Create(const QRect& rect, QWidget* parent, UINT id);

    void EnableBrowseButton(BOOL enable = TRUE, const CString& buttonText = CString(u"..."));
    void EnableFileBrowseButton(const CString& defaultExt = CString(), const CString& filter = CString());
    void EnableFolderBrowseButton();
    BrowseMode GetMode() const { return m_mode; }
    void SetBrowseButtonImage(const QIcon& icon);

    virtual void OnBrowse();
    // After the browse button put a new path into the control.
    std::function<void()> m_onAfterUpdate;
    // The folder picker; replaceable so that the browse step can be driven without a window.
    std::function<QString(QWidget* parent, const QString& initialFolder)> m_folderPicker;

private:
    void UpdateButton();

    BrowseMode m_mode = BrowseMode_None;
    CString m_defaultExt;
    CString m_filter;
    CString m_buttonText;
    QIcon m_icon;
    QAction* m_pButton = nullptr;
};

// A link control: the text in the accent colour, the hot colour and an underline under the mouse.
class CDarkModeMFCLinkCtrl : public QWidget, public CDarkModeBase
{
public:
    explicit CDarkModeMFCLinkCtrl(QWidget* parent = nullptr);

    void SetWindowText(const CString& text);
    CString GetWindowText() const { return m_strText; }
    void SetURL(const CString& url) { m_strURL = url; }
    CString GetURL() const { return m_strURL; }
    void SetTooltip(const CString& tip);
    void SetAlwaysUnderline(bool on) { m_bAlwaysUnderlineText = on; update(); }
    void SetMultiline(bool on) { m_bMultilineText = on; update(); }
    bool IsHot() const { return m_bHover; }
    // Own text colours (normal, under the mouse, after a click) instead of the look's link colours.
    void SetLinkColours(COLORREF normal, COLORREF hover, COLORREF visited);
    bool HasLinkColours() const { return m_bOwnColours; }
    // The colour the text is drawn with now.
    COLORREF GetCurrentTextColour() const;
    bool IsVisited() const { return m_bVisited; }
    // Horizontal placement of a single-line text (left by default).
    void SetTextAlignment(Qt::Alignment horizontal);
    Qt::Alignment GetTextAlignment() const { return m_alignment; }

    // Runs on a click; without it the address is opened in the user's browser.
    std::function<void()> m_onClicked;

    static COLORREF TextColour(bool hot) { return hot ? LinkHotColour : DarkAccentTextColour; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Activate();

    CString m_strText;
    CString m_strURL;
    bool m_bAlwaysUnderlineText = false;
    bool m_bMultilineText = false;
    bool m_bHover = false;
    bool m_bVisited = false;
    bool m_bOwnColours = false;
    COLORREF m_clrNormal = 0;
    COLORREF m_clrHover = 0;
    COLORREF m_clrVisited = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

// The colour picker, in the look of the run.
class CDarkModeColorDialog : public QColorDialog, public CDarkModeBase
{
public:
    explicit CDarkModeColorDialog(COLORREF initial = 0, DWORD flags = 0, QWidget* parent = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const;
};

// The font picker, in the look of the run.
class CDarkModeFontDialog : public QFontDialog, public CDarkModeBase
{
public:
    explicit CDarkModeFontDialog(const QFont* initial = nullptr, QWidget* parent = nullptr);
    INT_PTR DoModal();
    QFont GetChosenFont() const { return currentFont(); }
    CString GetFaceName() const;
    // Tenths of a point, as the font picker reports it.
    int GetSize() const;
    BOOL IsBold() const;
    BOOL IsItalic() const;
};

}  // namespace DarkModeTools
