/*
 * Adds tool tips, items that cannot be chosen and an adjustable drop-down position to the combo
 * box. Tips and blocked items are stored by item index, so they belong to positions, not texts.
 * The event filter on the list's viewport shows tips while the mouse moves and swallows clicks on
 * blocked rows, while event() handles the tip of the closed box. FillLovePeopleLessons fills the
 * list with numbers and uses the same tips for the titles.
 */
#include "ui/TTComboBox.h"

#include "services/HalvornApp.h"
#include "services/StudyPoints.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Items that cannot be chosen still look like the others.
class TTComboDelegate final : public QStyledItemDelegate
{
public:
    explicit TTComboDelegate(CTTComboBox* box) : QStyledItemDelegate(box), m_pBox(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (m_pBox->isEnabled()) {
            // The view passes blocked items as disabled because of their flags; setting the state
            // and colour group again keeps them from being greyed. In a disabled box they stay
            // grey.
            opt.state |= QStyle::State_Enabled;
            opt.palette.setCurrentColorGroup(QPalette::Active);
        }
        if (!m_pBox->IsSelectable(index.row())) {
            // A blocked row gets no highlight, which would suggest that it can be chosen.
            opt.state &= ~QStyle::State_Selected;
        }
        QStyledItemDelegate::paint(painter, opt, QModelIndex(index));
    }

private:
    CTTComboBox* m_pBox;
};

}  // namespace

CTTComboBox::CTTComboBox(QWidget* parent) : CComboBox(parent)
{
    setItemDelegate(new TTComboDelegate(this));
    // Without tracking, the viewport gets move events only while a button is down, and no tip
    // would appear on hovering.
    view()->setMouseTracking(true);
    view()->viewport()->installEventFilter(this);
    view()->setTextElideMode(Qt::ElideRight);
}

CTTComboBox::~CTTComboBox()
{
    // The tool tip is shared by the whole application and could otherwise outlast the box.
    HideTip();
}

void CTTComboBox::SetItemTip(UINT index, LPCTSTR text)
{
    if (text == nullptr) {
        m_tips.erase(index);
        return;
    }
    m_tips[index] = CString(text);
}

bool CTTComboBox::GetItemTip(UINT index, CString& text) const
{
    const auto it = m_tips.find(index);
    if (it == m_tips.end()) {
        return false;
    }
    text = it->second;
    return true;
}

void CTTComboBox::AddNotSelectable(UINT index)
{
    m_notSelectable.push_back(index);
    // The flags sit on the item itself, so the item has to exist already; for an index not yet
    // filled only the stored number remains.
    if (auto* standard = qobject_cast<QStandardItemModel*>(model())) {
        if (QStandardItem* item = standard->item(static_cast<int>(index))) {
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        }
    }
}

bool CTTComboBox::IsSelectable(int index) const
{
    return std::find(m_notSelectable.begin(), m_notSelectable.end(), static_cast<UINT>(index)) == m_notSelectable.end();
}

bool CTTComboBox::GetListTip(int index, int width, CString& text) const
{
    if (index < 0 || index >= count()) {
        return false;
    }
    // A tip set for the item always wins. Otherwise the item's own text serves, but only when it
    // is wider than the row and so cut off; text is filled even when the answer is false.
    if (GetItemTip(static_cast<UINT>(index), text)) {
        return true;
    }
    text = CString(itemText(index));
    return QFontMetrics(view()->font()).horizontalAdvance(text.ToQString()) > width;
}

bool CTTComboBox::GetBoxTip(CString& text) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect button = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // The room for the text: the box less 2 pixels on each side and the width of the arrow button.
    QRect area = rect().adjusted(2, 2, -2, -2);
    area.setRight(area.right() - button.width());
    const int selected = currentIndex();
    if (selected >= 0 && GetItemTip(static_cast<UINT>(selected), text)) {
        return true;
    }
    text = CString(currentText());
    return !text.IsEmpty() && fontMetrics().horizontalAdvance(text.ToQString()) > area.width();
}

int CTTComboBox::DropOffset(int listWidth) const
{
    // How far the list moves sideways when it is wider than the box. A list of 260 under a box of
    // 200 moves by -60 for alignment 1 (right edges meet), by -30 for 2 (centred) and not at all
    // otherwise.
    const int extra = listWidth - width();
    if (extra <= 0) {
        return 0;
    }
    switch (m_nDropAlignment) {
    case 1: return -extra;
    case 2: return -(extra / 2);
    default: return 0;
    }
}

void CTTComboBox::showPopup()
{
    // The base class places the popup, so it has to run before the shift. The check against
    // window() keeps the dialog itself from being moved.
    CComboBox::showPopup();
    QWidget* popup = view()->window();
    if (popup != nullptr && popup != window()) {
        const int offset = DropOffset(popup->width());
        if (offset != 0) {
            popup->move(popup->x() + offset, popup->y());
        }
    }
}

void CTTComboBox::hidePopup()
{
    HideTip();
    CComboBox::hidePopup();
}

void CTTComboBox::HideTip()
{
    // Forgetting the row lets the same item show its tip again on the next hover.
    m_nCurrentItem = -1;
    QToolTip::hideText();
}

void CTTComboBox::ShowListTip(const QPoint& viewportPos)
{
    const QModelIndex index = view()->indexAt(viewportPos);
    // Moves within one row stop here, so the tip is not set up again for every mouse event.
    if (!index.isValid() || index.row() == m_nCurrentItem) {
        return;
    }
    m_nCurrentItem = index.row();
    const QRect item = view()->visualRect(index);
    CString text;
    if (!m_bTipsEnabled || !GetListTip(index.row(), item.width(), text)) {
        QToolTip::hideText();
        return;
    }
    const QRect around = item.adjusted(-2, -2, 2, 2);
    QToolTip::showText(view()->viewport()->mapToGlobal(around.topLeft()), text.ToQString(), view()->viewport(), around,
                       TipTimeoutMs);
}

bool CTTComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            ShowListTip(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::Leave:
            HideTip();
            break;
        case QEvent::ToolTip:
            return true;  // the tips above replace the view's own
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const QModelIndex index = view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Both press and release are swallowed, so a click on a blocked row neither selects it
            // nor closes the list.
            if (index.isValid() && !IsSelectable(index.row())) {
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return CComboBox::eventFilter(watched, event);
}

bool CTTComboBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        CString text;
        if (m_bTipsEnabled && GetBoxTip(text)) {
            auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), text.ToQString(), this, rect(), TipTimeoutMs);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    if (event->type() == QEvent::Leave) {
        QToolTip::hideText();
    }
    return CComboBox::event(event);
}

void CTTComboBox::wheelEvent(QWheelEvent* event)
{
    const int before = currentIndex();
    CComboBox::wheelEvent(event);
    int s = currentIndex();
    if (s == before) {
        return;
    }
    // Turning the wheel up gives a positive delta and leads to lower indexes.
    const int step = event->angleDelta().y() > 0 ? -1 : 1;
    for (const UINT blocked : m_notSelectable) {
        if (static_cast<int>(blocked) == s) {
            s += step;
        }
    }
    if (s >= 0 && s < count() && s != currentIndex()) {
        setCurrentIndex(s);
    }
}

void CTTComboBox::FillLovePeopleLessons(WORD selection, int mode)
{
    ResetContent();
    // Tips are stored by index, so old ones would show up on the new items.
    m_tips.clear();
    AddString(CString());
    SetItemData(0, 0);
    if (mode == 4) {
        CHalvornApp* app = AfxGetHalvornApp();
        const int language = app != nullptr ? app->m_nGroupLanguage : 0;
        // Without the application object the text comes from the string resources; a missing one
        // gives the same "<ERROR>" mark that is tested below.
        const auto translated = [app, language](UINT id, const CString& key) {
            if (app != nullptr) {
                return app->GetTranslatedString(language, CString(u"LovePeopleLessons"), id, key);
            }
            CString text;
            return text.LoadString(id) ? text : CString(u"<ERROR>");
        };
        const CString tipFormat = translated(6507, CString(u"IDS_TPL_LOVE_PEOPLE_LESSON_TOOLTIP"));
        // For mode 4 the low byte of the selection is the lesson and the high byte the point:
        // 0x0302 means lesson 2, point 3.
        const int wantLesson = selection & 0xFF;
        const int wantPoint = (selection >> 8) & 0xFF;
        int chosen = -1;
        for (int lesson = 1; lesson <= 12; ++lesson) {
            CString key;
            key.Format(u"IDS_STR_LOVE_PEOPLE_LESSON%d", lesson);
            const CString title = translated(static_cast<UINT>(6507 + lesson), key);
            for (int point = 1; point <= 5; ++point) {
                CString text;
                text.Format(u"%d - %d", lesson, point);
                const int at = InsertString(-1, text);
                // Packed differently from selection, with the point from bit 16 up: lesson 2,
                // point 3 is stored as 0x30002. The two values cannot be compared directly.
                SetItemData(at, (static_cast<DWORD_PTR>(point) << 16) | static_cast<DWORD_PTR>(lesson));
                // Without a title the item keeps its number alone rather than an error mark.
                if (title != CString(u"<ERROR>") && tipFormat != CString(u"<ERROR>")) {
                    CString tip;
                    // A translated format must take its values in this order: number, text,
                    // number.
                    tip.Format(tipFormat, lesson, title, point);
                    SetItemTip(static_cast<UINT>(at), tip);
                }
                if (lesson == wantLesson && point == wantPoint) {
                    chosen = at;
                }
            }
        }
        // Without a match, also for selection 0, the first lesson entry is chosen rather than the
        // empty item.
        SetCurSel(chosen >= 0 ? chosen : 1);
        return;
    }
    for (int n = 1; n <= 20; ++n) {
        CString text;
        text.Format(u"%d", n);
        const int at = InsertString(-1, text);
        SetItemData(at, static_cast<DWORD_PTR>(n));
        const CString title = GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, static_cast<WORD>(n), false);
        if (!title.IsEmpty() && title != CString(u"<ERROR>")) {
            CString tip;
            tip.Format(u"%d - %s", n, title);
            SetItemTip(static_cast<UINT>(at), tip);
        }
        if (n == selection) {
            SetCurSel(at);
        }
    }
    // In this list 0 stands for the empty item at the top.
    if (selection == 0) {
        SetCurSel(0);
    }
}
