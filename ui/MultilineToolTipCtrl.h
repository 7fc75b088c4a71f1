#pragma once
// Tool tips that keep the line breaks of their texts, and a button with a tip of several lines.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <span>
#include <utility>
#include <vector>

class QFont;

// The icons a tip's title can carry, as the balloons of the desktop offer them.
inline constexpr UINT TTI_NONE = 0;
inline constexpr UINT TTI_INFO = 1;
inline constexpr UINT TTI_WARNING = 2;
inline constexpr UINT TTI_ERROR = 3;

// A tip text split at every run of CR and LF characters.
QStringList SplitTipLines(const QString& text);
// The widest of the lines in that font, in pixels.
int WidestTipLine(const QStringList& lines, const QFont& font);

class CMultilineToolTipCtrl : public QObject
{
public:
    explicit CMultilineToolTipCtrl(QObject* parent = nullptr);

    // TTM_ADDTOOL / TTM_UPDATETIPTEXT: the text is prepared (lines and their width) and shown in
    // lines whatever the control's width rule.
    BOOL AddTool(QWidget* tool, const CString& text);
    void UpdateTipText(const CString& text, QWidget* tool);
    void DelTool(QWidget* tool);
    // The prepared text of a tool (its lines joined by line feeds) and the width remembered for it.
    QString GetPreparedText(QWidget* tool) const;
    int GetToolWidth(QWidget* tool) const;
    int GetMaxTipWidth() const { return m_nMaxWidth; }
    // Shows the tip of a tool at a point (what hovering does).
    void ShowTip(QWidget* tool, const QPoint& globalPos);
    // TTM_SETTITLE: a bold title above every tip of this control (the balloon's "Hint"), after the
    // style's standard icon of that kind (TTI_NONE for none). An icon out of range is refused.
    BOOL SetTitle(UINT icon, const CString& title);
    const CString& GetTitle() const { return m_strTitle; }
    UINT GetTitleIcon() const { return m_nTitleIcon; }
    // TTM_ACTIVATE: an inactive control shows no tips, and the tools show none of their own either.
    void Activate(BOOL active) { m_bActive = active != FALSE; }
    bool IsActive() const { return m_bActive; }
    // What hovering the tool shows: the title with its icon and the prepared lines, as rich text;
    // empty when the control is inactive or has no text for the tool.
    QString GetShownText(QWidget* tool) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool
    {
        QPointer<QWidget> widget;
        QString text;
        int width = 0;
    };
    void Prepare(QWidget* tool, const CString& text);

    QHash<QWidget*, Tool> m_tools;
    int m_nMaxWidth = 0;
    CString m_strTitle;
    UINT m_nTitleIcon = TTI_NONE;
    bool m_bActive = true;
};

// The "Hint" balloons of a window's controls, with the information icon: tip i shows string
// texts[i].second on the control of id texts[i].first (found through findControl), and shows
// nothing while the option is off.
void AddHintToolTips(std::span<CMultilineToolTipCtrl> tips, std::span<const std::pair<int, UINT>> texts,
                     const std::function<QWidget*(int id)>& findControl, bool active);

class CMyMFCButton : public QPushButton
{
public:
    explicit CMyMFCButton(QWidget* parent = nullptr);

    // No lines removes the tip; otherwise the lines joined with CR LF, shown line by line.
    void SetTooltipLines(const std::vector<CString>& lines);
    const CString& GetTooltipText() const { return m_strTip; }
    int GetTooltipMaxWidth() const { return m_nTipWidth; }

private:
    CString m_strTip;
    int m_nTipWidth = 0;
};
