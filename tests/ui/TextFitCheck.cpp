#include "ui/TextFitCheck.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

QString Plain(QString text)
{
    // A mnemonic's ampersand takes no room; a doubled one shows one.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

QString Name(const QWidget* widget, const QString& text)
{
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(widget->metaObject()->className()), text.left(60));
}

// The widest line of the text.
int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    int width = 0;
    for (const QString& line : text.split(u'\n'))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

void CheckLabel(QLabel* label, QStringList& faults)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // Rich text is measured only where it wraps: there the words and lines are what it needs.
    if ((rich && !label->wordWrap()) || (!rich && Qt::mightBeRichText(label->text())))
        return;
    QString text = Plain(label->text());
    if (rich) {
        QTextDocument document;
        document.setHtml(label->text());
        text = document.toPlainText();
    }
    const QRect room = label->contentsRect();
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(room.width() + label->width() - label->contentsRect().width());
        // Wrapped text may not need every line the control offers, but must have the lines it needs;
        // a single word wider than the control is cut as well.
        int widestWord = 0;
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
        if (needed > label->height() + 1 || widestWord > room.width())
            faults << QStringLiteral("%1 needs %2 px high, has %3").arg(Name(label, text)).arg(needed).arg(label->height());
        return;
    }
    const int width = TextWidth(metrics, text);
    const int lines = static_cast<int>(text.count(u'\n')) + 1;
    if (width > room.width() + 1)
        faults << QStringLiteral("%1 needs %2 px, has %3").arg(Name(label, text)).arg(width).arg(room.width());
    else if (metrics.height() * lines > room.height() + 2)
        faults << QStringLiteral("%1 needs %2 px high, has %3").arg(Name(label, text)).arg(metrics.height() * lines).arg(room.height());
}

void CheckButton(QAbstractButton* button, QStringList& faults)
{
    if (button->text().isEmpty())
        return;
    const QString text = Plain(button->text());
    // A button whose text wraps needs the height its width gives it, and no less than its minimum
    // width (its widest word).
    if (button->hasHeightForWidth()) {
        const int minimum = button->minimumSizeHint().width();
        const int needed = button->heightForWidth(button->width());
        if (minimum > button->width() + 1)
            faults << QStringLiteral("%1 needs %2 px, has %3").arg(Name(button, text)).arg(minimum).arg(button->width());
        else if (needed > button->height() + 1)
            faults << QStringLiteral("%1 needs %2 px high, has %3").arg(Name(button, text)).arg(needed).arg(button->height());
        return;
    }
    const QFontMetrics metrics(button->font());
    int needed = TextWidth(metrics, text);
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        needed += button->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, &option, button)
            + button->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, &option, button);
    } else if (qobject_cast<QPushButton*>(button)) {
        // The frame and padding as the style (and a look's style sheet) adds them to a wide text.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const int wide = 1000;
        needed += button->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(wide, metrics.height()), button).width() - wide;
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
    } else {
        return;
    }
    const int lines = static_cast<int>(text.count(u'\n')) + 1;
    if (needed > button->width() + 1)
        faults << QStringLiteral("%1 needs %2 px, has %3").arg(Name(button, text)).arg(needed).arg(button->width());
    else if (metrics.height() * lines > button->height() + 2)
        faults << QStringLiteral("%1 needs %2 px high, has %3").arg(Name(button, text)).arg(metrics.height() * lines).arg(button->height());
}

void CheckGroupBox(QGroupBox* box, QStringList& faults)
{
    if (box->title().isEmpty())
        return;
    const QString text = Plain(box->title());
    const int needed = QFontMetrics(box->font()).horizontalAdvance(text) + 16;
    if (needed > box->width())
        faults << QStringLiteral("%1 needs %2 px, has %3").arg(Name(box, text)).arg(needed).arg(box->width());
}

void CheckTabBar(QTabBar* bar, QStringList& faults)
{
    if (!bar->isVisible())
        return;
    int total = 0;
    for (int i = 0; i < bar->count(); ++i) {
        // The bar's own sizes elide the text; what the text needs unelided:
        const QString text = Plain(bar->tabText(i));
        const int needed = QFontMetrics(bar->font()).horizontalAdvance(text) + 12;
        total += bar->tabRect(i).width();
        if (bar->tabRect(i).width() < needed)
            faults << QStringLiteral("tab '%1' needs %2 px, has %3").arg(text).arg(needed).arg(bar->tabRect(i).width());
    }
    if (total > bar->width() + 1 && bar->count() > 0)
        faults << QStringLiteral("tabs of '%1' need %2 px, the bar has %3").arg(Plain(bar->tabText(0))).arg(total).arg(bar->width());
}

void CheckHeader(QHeaderView* header, QStringList& faults)
{
    if (!header->isVisible() || header->model() == nullptr)
        return;
    const QFontMetrics metrics(header->font());
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text = header->model()->headerData(i, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const int needed = metrics.horizontalAdvance(text) + 8;
        const int has = header->orientation() == Qt::Horizontal ? header->sectionSize(i) : header->width();
        if (has < needed)
            faults << QStringLiteral("heading '%1' needs %2 px, has %3").arg(text).arg(needed).arg(has);
    }
}

// A control that starts inside a group box of its own parent must end inside it too.
void CheckGroupSpill(QGroupBox* box, QStringList& faults)
{
    QWidget* parent = box->parentWidget();
    if (parent == nullptr || box->title().isEmpty())
        return;
    const QRect area = box->geometry();
    for (QWidget* sibling : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling == box || !sibling->isVisible() || qobject_cast<QGroupBox*>(sibling))
            continue;
        const QRect r = sibling->geometry();
        if (area.contains(r.topLeft()) && !area.contains(r))
            faults << QStringLiteral("%1 spills past the group box '%2' (%3,%4 %5x%6 in %7,%8 %9x%10)")
                          .arg(Name(sibling, sibling->objectName()), Plain(box->title()))
                          .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                          .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    }
}

// Controls that cannot show themselves in less than they ask for.
void CheckMinimumSize(QWidget* widget, QStringList& faults)
{
    if (!qobject_cast<QCalendarWidget*>(widget) && !qobject_cast<QStatusBar*>(widget))
        return;
    const QSize needed = qobject_cast<QStatusBar*>(widget) ? widget->sizeHint() : widget->minimumSizeHint();
    if (widget->height() < needed.height() || (qobject_cast<QCalendarWidget*>(widget) && widget->width() < needed.width()))
        faults << QStringLiteral("%1 needs %2x%3, has %4x%5")
                      .arg(Name(widget, widget->objectName()))
                      .arg(needed.width()).arg(needed.height()).arg(widget->width()).arg(widget->height());
}

// The names in the first column of a tree with more columns (a property grid, a list of facts) are
// shown whole; a heading spanning the columns has the tree's width.
void CheckTreeNames(QTreeWidget* tree, QStringList& faults)
{
    if (!tree->isVisible() || tree->columnCount() < 2)
        return;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            const QString text = child->text(0);
            // An item without a font of its own is drawn in the tree's.
            const QFont font = child->data(0, Qt::FontRole).isValid() ? child->font(0) : tree->font();
            const int needed = QFontMetrics(font).horizontalAdvance(text)
                + tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0)) + 6;
            const int has = child->isFirstColumnSpanned() ? tree->viewport()->width() : tree->columnWidth(0);
            if (!text.isEmpty() && has < needed)
                faults << QStringLiteral("tree item '%1' needs %2 px, has %3").arg(text).arg(needed).arg(has);
            if (text.isEmpty() && !child->text(1).isEmpty())
                faults << QStringLiteral("tree value '%1' has no name").arg(child->text(1));
            walk(child, depth + 1);
        }
    };
    walk(tree->invisibleRootItem(), 0);
}

// The page names of a sheet's icon list are shown whole.
void CheckIconList(QListWidget* list, QStringList& faults)
{
    if (!list->isVisible() || list->viewMode() != QListView::IconMode)
        return;
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        const int needed = metrics.horizontalAdvance(text) + 4;
        const int has = std::min(list->visualItemRect(list->item(i)).width(), list->viewport()->width());
        if (!text.isEmpty() && has < needed)
            faults << QStringLiteral("list item '%1' needs %2 px, has %3").arg(text).arg(needed).arg(has);
    }
}

}  // namespace

QStringList FindCutTexts(QWidget* window)
{
    QStringList faults;
    const QRect inside = window->rect();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow())
            continue;
        // Only what the user can see: a hidden parent hides the control.
        if (auto* label = qobject_cast<QLabel*>(widget))
            CheckLabel(label, faults);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            CheckButton(button, faults);
        else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            CheckGroupBox(box, faults);
            CheckGroupSpill(box, faults);
        }
        else if (auto* bar = qobject_cast<QTabBar*>(widget))
            CheckTabBar(bar, faults);
        else if (auto* header = qobject_cast<QHeaderView*>(widget))
            CheckHeader(header, faults);
        else if (auto* tree = qobject_cast<QTreeWidget*>(widget))
            CheckTreeNames(tree, faults);
        else if (auto* list = qobject_cast<QListWidget*>(widget))
            CheckIconList(list, faults);
        CheckMinimumSize(widget, faults);
        // Controls of the window itself (not the insides of a scrolled or composite control).
        QWidget* parent = widget->parentWidget();
        const bool direct = parent == window || (parent && parent->parentWidget() == window)
            || widget->property("dialogControlId").isValid();
        // A bare place holder is filled by the window's own code (a template's custom control).
        if (direct && widget->metaObject() != &QWidget::staticMetaObject) {
            const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
            if (!inside.contains(placed))
                faults << QStringLiteral("%1 lies outside the window (%2,%3 %4x%5 in %6x%7)")
                              .arg(Name(widget, widget->objectName()))
                              .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
                              .arg(inside.width()).arg(inside.height());
        }
    }
    return faults;
}
