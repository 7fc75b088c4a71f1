/*
 * Turns dialog template entries into Qt widgets and converts font-based dialog units to pixels.
 * ComputeDialogBaseUnits measures a font, such as one from ResolveDialogFont, and its result
 * scales the rectangles and sizes of the mapping functions. CreateDialogControl builds the widget
 * for one entry but does not place it or give it an id, and ApplyLayoutRule moves and stretches a
 * rectangle as its host grows. The mapping and layout arithmetic goes through MulDiv, so it rounds
 * in one way. No state is kept between calls.
 */
#include "ui/DialogTemplate.h"

#include "ui/ComboBox.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DarkModeEditBrowseCtrl.h"
#include "ui/DarkModeMFCLinkCtrl.h"
#include "ui/SortedLists.h"
#include "ui/TabCtrlComplex.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

// Computes number * numerator / denominator in 64 bits, rounded to the nearest integer with halves
// away from zero: 5 * 2 / 4 gives (10 + 2) / 4 = 3, and -5 * 2 / 4 gives -3. A zero denominator or
// a result outside int returns -1, which a caller cannot tell from a real -1.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t absProduct = product < 0 ? -product : product;
    // Widened before the sign change, because the lowest int has no positive counterpart in int.
    const std::int64_t absDenominator = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
    // Half the denominator is added to absolute values, since integer division cuts toward zero
    // and would round negative results differently.
    std::int64_t result = (absProduct + absDenominator / 2) / absDenominator;
    if (negative) {
        result = -result;
    }
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return -1;
    }
    return static_cast<int>(result);
}

DialogBaseUnits ComputeDialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits base;
    // The string holds 52 letters, so width / 26 is twice the average letter width, and adding 1
    // before halving rounds it up. A width of 390 gives 15, then 16 / 2 = 8.
    base.x = (width / 26 + 1) / 2;
    base.y = metrics.height();
    return base;
}

// Horizontal units are quarters of base.x and vertical units are eighths of base.y. Both edges are
// converted and then subtracted, so controls that touch in the template also touch in pixels. The
// pixel width therefore depends on the position: with base.x 7, one unit starting at 1 spans
// pixels 2 to 4, while one starting at 2 spans 4 to 5.
QRect MapDialogRect(const QRect& dialogUnits, const DialogBaseUnits& base)
{
    const int left = MulDiv(dialogUnits.left(), base.x, 4);
    const int top = MulDiv(dialogUnits.top(), base.y, 8);
    // Uses left plus width because QRect::right() is one less than that.
    const int right = MulDiv(dialogUnits.left() + dialogUnits.width(), base.x, 4);
    const int bottom = MulDiv(dialogUnits.top() + dialogUnits.height(), base.y, 8);
    return QRect(left, top, right - left, bottom - top);
}

// Rounds the size by itself, so it can differ by a pixel from the size MapDialogRect gives the
// same extent at some position.
QSize MapDialogSize(int cx, int cy, const DialogBaseUnits& base)
{
    return QSize(MulDiv(cx, base.x, 4), MulDiv(cy, base.y, 8));
}

// The inverse of the horizontal mapping, up to rounding; a base.x of 0 gives -1.
int PixelsToDialogUnitsX(int pixels, const DialogBaseUnits& base)
{
    return MulDiv(pixels, 4, base.x);
}

// The listed Windows dialog faces stand for the platform's own font, so they keep the
// application's family; another name replaces it. A null name becomes the empty string, which is
// in the list. A point size of 0 or less keeps the application's size.
QFont ResolveDialogFont(const char* fontName, int pointSize)
{
    const QString name = QString::fromUtf8(fontName ? fontName : "");
    static const char* const windowsDialogFaces[] = {"MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif",
                                                     "Microsoft Sans Serif", "Segoe UI", "Tahoma", ""};
    QFont font = QApplication::font();
    bool known = false;
    for (const char* face : windowsDialogFaces) {
        if (name.compare(QString::fromLatin1(face), Qt::CaseInsensitive) == 0) {
            known = true;
            break;
        }
    }
    if (!known) {
        font.setFamily(name);
    }
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    return font;
}

// The rule's values are percentages of the host's growth since the initial layout. With a host 50
// pixels wider, moveX 100 shifts the control by 50 and sizeX 50 widens it by 25. The result is
// worked out from the initial rectangle and not the current one, so rounding does not build up
// over repeated resizing.
QRect ApplyLayoutRule(const QRect& initial, const QSize& initialHost, const QSize& currentHost, const LayoutRule& rule)
{
    // A host smaller than at the start counts as no growth, so controls do not shrink below their
    // initial size or move back past their initial place.
    const int dx = std::max(0, currentHost.width() - initialHost.width());
    const int dy = std::max(0, currentHost.height() - initialHost.height());
    QRect r = initial;
    r.moveLeft(initial.left() + MulDiv(dx, rule.moveX, 100));
    r.moveTop(initial.top() + MulDiv(dy, rule.moveY, 100));
    r.setWidth(initial.width() + MulDiv(dx, rule.sizeX, 100));
    r.setHeight(initial.height() + MulDiv(dy, rule.sizeY, 100));
    return r;
}

namespace {

Qt::Alignment StaticAlignment(DlgCtrl kind, unsigned style)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (kind == DlgCtrl::RText) {
        horizontal = Qt::AlignRight;
    } else if (kind == DlgCtrl::CText) {
        horizontal = Qt::AlignHCenter;
    }
    return horizontal | ((style & DlgStyle::CenterImage) ? Qt::AlignVCenter : Qt::AlignTop);
}

void ApplyButtonTextSide(QAbstractButton* button, unsigned style)
{
    if (style & DlgStyle::LeftText) {
        // Right-to-left layout puts the check or radio mark on the right of its text.
        button->setLayoutDirection(Qt::RightToLeft);
    }
}

}  // namespace

void InitDialogMultilineEdit(QPlainTextEdit& edit, const DialogControlTemplate& control)
{
    const unsigned style = control.style;
    edit.setPlainText(QString::fromUtf8(control.caption ? control.caption : ""));
    edit.setReadOnly((style & DlgStyle::ReadOnly) != 0);
    // Horizontal scrolling and wrapping exclude each other: with HScroll long lines run on,
    // without it they wrap at the widget's width.
    edit.setLineWrapMode((style & DlgStyle::HScroll) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit.setVerticalScrollBarPolicy((style & DlgStyle::VScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy((style & DlgStyle::HScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Otherwise Tab would insert a tab character and keyboard users could not leave the field with
    // it.
    edit.setTabChangesFocus(true);
}

void InitDialogLinkControl(DarkModeTools::CDarkModeMFCLinkCtrl& link, const DialogControlTemplate& control)
{
    link.SetWindowText(CString(QString::fromUtf8(control.caption ? control.caption : "")));
    link.SetAlwaysUnderline((control.style & DlgStyle::AlwaysUnderline) != 0);
    link.SetMultiline((control.style & DlgStyle::Multiline) != 0);
}

// Returns a widget owned by the parent, or null for a kind that no case handles. Style bits are
// read per kind, so a bit that a case does not test has no effect there; NoTabStop is the
// exception and is applied to all kinds at the end.
QWidget* CreateDialogControl(const DialogControlTemplate& control, QWidget* parent)
{
    const QString caption = QString::fromUtf8(control.caption ? control.caption : "");
    const unsigned style = control.style;
    QWidget* widget = nullptr;

    switch (control.kind) {
    case DlgCtrl::PushButton:
    case DlgCtrl::DefPushButton:
    case DlgCtrl::MenuButton: {
        auto* button = new QPushButton(caption, parent);
        // Lets Enter press the button that has the focus; the DefPushButton kind is the one Enter
        // presses at first.
        button->setAutoDefault(true);
        if (control.kind == DlgCtrl::DefPushButton) {
            button->setDefault(true);
        }
        widget = button;
        break;
    }
    case DlgCtrl::CheckBox:
    case DlgCtrl::ThreeState: {
        auto* box = new QCheckBox(caption, parent);
        box->setTristate(control.kind == DlgCtrl::ThreeState);
        ApplyButtonTextSide(box, style);
        widget = box;
        break;
    }
    case DlgCtrl::RadioButton: {
        auto* radio = new QRadioButton(caption, parent);
        // The dialog groups its radio buttons by the template's groups.
        radio->setAutoExclusive(false);
        ApplyButtonTextSide(radio, style);
        widget = radio;
        break;
    }
    case DlgCtrl::GroupBox:
        widget = new QGroupBox(caption, parent);
        break;
    case DlgCtrl::LText:
    case DlgCtrl::RText:
    case DlgCtrl::CText: {
        auto* label = new QLabel(parent);
        // Keeps a caption that contains markup characters from being shown as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
        label->setAlignment(StaticAlignment(control.kind, style));
        label->setWordWrap((style & DlgStyle::NoWrap) == 0);
        if (style & DlgStyle::Border) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
        widget = label;
        break;
    }
    case DlgCtrl::Edit: {
        if (style & DlgStyle::Multiline) {
            auto* edit = new QPlainTextEdit(parent);
            InitDialogMultilineEdit(*edit, control);
            widget = edit;
        } else {
            auto* edit = new QLineEdit(caption, parent);
            edit->setReadOnly((style & DlgStyle::ReadOnly) != 0);
            if (style & DlgStyle::Password) {
                edit->setEchoMode(QLineEdit::Password);
            }
            if (style & DlgStyle::Number) {
                // The pattern also accepts an empty field. The validator limits typing, not text
                // set by the program, and the edit owns it.
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            }
            if (style & DlgStyle::Uppercase) {
                // textEdited fires for user input only, so the setText below does not call this
                // handler again, and text set by the program keeps its case.
                QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
                    const QString upper = text.toUpper();
                    if (upper != text) {
                        // setText moves the cursor to the end, which would disturb typing in the
                        // middle of the text.
                        const int cursor = edit->cursorPosition();
                        edit->setText(upper);
                        edit->setCursorPosition(cursor);
                    }
                });
            }
            widget = edit;
        }
        break;
    }
    case DlgCtrl::ComboBox:
    case DlgCtrl::ComboBoxEdit: {
        auto* combo = new CComboBox(parent);
        combo->setEditable(control.kind == DlgCtrl::ComboBoxEdit);
        combo->SetSorted((style & DlgStyle::Sort) != 0);
        widget = combo;
        break;
    }
    case DlgCtrl::ListBox: {
        auto* list = new QListWidget(parent);
        if (style & DlgStyle::Sort) {
            SetListBoxSorted(*list);
        }
        // MultipleSel wins when both bits are set; with neither, the list keeps Qt's single
        // selection.
        if (style & DlgStyle::MultipleSel) {
            list->setSelectionMode(QAbstractItemView::MultiSelection);
        } else if (style & DlgStyle::ExtendedSel) {
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
        widget = list;
        break;
    }
    case DlgCtrl::CheckListBox: {
        auto* list = new DarkModeTools::CDarkModeCheckListBox(parent);
        if (style & DlgStyle::Sort) {
            SetListBoxSorted(*list);
        }
        widget = list;
        break;
    }
    case DlgCtrl::ListView: {
        // A flat table: without root decoration no space is lost to expand marks, and the focus
        // covers the whole row. Uniform heights let Qt skip measuring each row, so rows must not
        // differ in height.
        auto* view = new QTreeWidget(parent);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setAllColumnsShowFocus(true);
        view->setHeaderHidden((style & DlgStyle::NoHeader) != 0);
        if (style & DlgStyle::ExtendedSel) {
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
        widget = view;
        break;
    }
    case DlgCtrl::TreeView: {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(true);
        widget = tree;
        break;
    }
    case DlgCtrl::DateTimePicker:
        widget = new DarkModeTools::CDarkModeDateTimeCtrl(parent);
        break;
    case DlgCtrl::MonthCalendar: {
        auto* calendar = new QCalendarWidget(parent);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setGridVisible(false);
        widget = calendar;
        break;
    }
    case DlgCtrl::Progress: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        bar->setOrientation((style & DlgStyle::Vertical) ? Qt::Vertical : Qt::Horizontal);
        widget = bar;
        break;
    }
    case DlgCtrl::Slider:
        widget = new QSlider((style & DlgStyle::Vertical) ? Qt::Vertical : Qt::Horizontal, parent);
        break;
    case DlgCtrl::Spin:
        widget = new QSpinBox(parent);
        break;
    case DlgCtrl::Picture: {
        // Starts empty; the caption is not used, so the image has to be set by the caller.
        auto* picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignCenter);
        widget = picture;
        break;
    }
    case DlgCtrl::Frame:
    case DlgCtrl::EtchedHorz:
    case DlgCtrl::EtchedVert: {
        auto* frame = new QFrame(parent);
        if (control.kind == DlgCtrl::EtchedHorz) {
            frame->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        } else if (control.kind == DlgCtrl::EtchedVert) {
            frame->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        } else {
            frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        }
        widget = frame;
        break;
    }
    case DlgCtrl::Tab:
        widget = new DarkModeTools::TabCtrlComplex(parent);
        break;
    case DlgCtrl::Link: {
        auto* link = new DarkModeTools::CDarkModeMFCLinkCtrl(parent);
        InitDialogLinkControl(*link, control);
        widget = link;
        break;
    }
    case DlgCtrl::EditBrowse: {
        auto* edit = new DarkModeTools::CDarkModeEditBrowseCtrl(parent);
        edit->setText(caption);
        edit->setReadOnly((style & DlgStyle::ReadOnly) != 0);
        widget = edit;
        break;
    }
    case DlgCtrl::Custom:
        // An empty widget that ignores the caption.
        widget = new QWidget(parent);
        break;
    }

    if (widget != nullptr && (style & DlgStyle::NoTabStop) != 0) {
        // Tab skips the control, but a click can still give it the focus.
        widget->setFocusPolicy(Qt::ClickFocus);
    }
    return widget;
}
