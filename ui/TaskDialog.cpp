/*
 * Shows a modal message box with texts, radio buttons, command buttons, a check box, expandable
 * details and a footer, and returns the id of the button that ended it. A CTaskDialog holds the
 * settings; Run makes a TaskDialogWindowBuilder from them, whose constructor builds the widgets
 * once, so the settings must be in place before DoModal. While the window is up, its signals write
 * the radio and check box state back into the CTaskDialog, and Press ends it. Since texts wrap,
 * widgets report a height for a width, and FitHeight fixes the size of the dialog from that.
 */
#include "ui/TaskDialog.h"

#include "platform/afx/MessageBox.h"
#include "ui/DarkModeTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

// The desktop's light separator and the dark one the darkening of the dark look makes of it.
constexpr COLORREF kTaskLightSeparator = 0xDFDFDF;
constexpr COLORREF kTaskLightMainInstruction = 0x993300;  // RGB(0, 51, 153)

// Adds the same amount to red, green and blue and stops at 255. With 150, RGB(0, 51, 153) becomes
// RGB(150, 201, 255), because 303 is over the limit.
COLORREF RaiseEachChannel(COLORREF c, int by)
{
    auto up = [by](int v) { return static_cast<BYTE>(std::min(255, v + by)); };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

// Adds 90 to each channel; from 166 up the sum would pass 255, so the channel is set to 255.
// RGB(0, 51, 153) gives RGB(90, 141, 243).
COLORREF LightenForDark(COLORREF c)
{
    auto up = [](int v) { return static_cast<BYTE>(v < 166 ? v + 90 : 255); };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

// delta is a share of the full channel range, and the cast drops its fraction: -0.78 * 255 is
// -198.9, cut to -198, so a channel of 223 becomes 25. Clamping before the cast to BYTE keeps a
// result outside 0 to 255 from wrapping round.
COLORREF ShiftBrightness(COLORREF c, double delta)
{
    auto shift = [delta](int v) {
        const int r = v + static_cast<int>(delta * 255.0);
        return static_cast<BYTE>(std::clamp(r, 0, 255));
    };
    return RGB(shift(GetRValue(c)), shift(GetGValue(c)), shift(GetBValue(c)));
}

// A number that is not listed gives a null QIcon, which Build takes as "no icon" and then makes no
// label for it.
QIcon StandardTaskIcon(int icon)
{
    QStyle* style = QApplication::style();
    switch (icon) {
    case TD_WARNING_ICON: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case TD_ERROR_ICON: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case TD_INFORMATION_ICON: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case TD_SHIELD_ICON: return style->standardIcon(QStyle::SP_VistaShield);
    case IDI_QUESTION: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    default: return QIcon();
    }
}

// One row ties a bit of the button mask to the id the dialog returns and to an untranslated text;
// Build translates the text when it makes the button, so the language of that moment counts.
struct CommonButton
{
    int flag;
    int id;
    const char* text;
};

// Common buttons in the order the desktop shows them; the texts are Qt's own, so that its
// translations apply.
const CommonButton kTaskCommonButtons[] = {
    {TDCBF_OK_BUTTON, IDOK, QT_TRANSLATE_NOOP("QPlatformTheme", "OK")},
    {TDCBF_YES_BUTTON, IDYES, QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes")},
    {TDCBF_NO_BUTTON, IDNO, QT_TRANSLATE_NOOP("QPlatformTheme", "&No")},
    {TDCBF_RETRY_BUTTON, IDRETRY, QT_TRANSLATE_NOOP("QPlatformTheme", "Retry")},
    {TDCBF_CANCEL_BUTTON, IDCANCEL, QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel")},
    {TDCBF_CLOSE_BUTTON, IDCLOSE, QT_TRANSLATE_NOOP("QPlatformTheme", "Close")},
};

QWidget* MakeTaskPanel(QWidget* parent, const QString& name, COLORREF colour)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // A plain child widget does not paint the Window colour of its palette unless it is told to
    // fill its background.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, DarkModeTools::ToQColor(colour));
    panel->setPalette(p);
    return panel;
}

// With links the text turns into rich text through TaskDialogTextToHtml, which escapes everything
// but its links. Without them it is shown as plain text, so markup in it appears as typed.
QLabel* MakeTaskLabel(QWidget* parent, const QString& name, const QString& text, bool links, COLORREF colour,
                      COLORREF linkColour)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, DarkModeTools::ToQColor(colour));
    p.setColor(QPalette::Link, DarkModeTools::ToQColor(linkColour));
    label->setPalette(p);
    if (links) {
        label->setTextFormat(Qt::RichText);
        label->setText(TaskDialogTextToHtml(text));
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // QLabel emits linkActivated only while it does not open links itself; the connections to
        // OnHyperlinkClick in Build depend on that.
        label->setOpenExternalLinks(false);
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    }
    return label;
}

// The height of the text wrapped into that width, and the widest word (what no width can go below).
int WrappedTextHeight(const QFontMetrics& metrics, const QString& text, int width)
{
    if (text.isEmpty())
        return 0;
    // The huge height lets the text grow downwards freely. The width is raised to at least 1,
    // because a narrow widget can leave zero or negative room beside its icon or indicator.
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), INT_MAX / 2), Qt::TextWordWrap | Qt::TextShowMnemonic, text)
        .height();
}

// Text wraps between words, so the widest word sets the least width. The "&" marks are taken out
// before measuring, as they show as an underline and take no room.
int WidestWord(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString& word : QString(text).remove(QLatin1Char('&')).split(space, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Line breaks in the text are kept, so this is the width of the longest line, at which nothing
// needs to wrap further.
int OneLineWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : QString(text).remove(QLatin1Char('&')).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A radio button or check box whose text wraps under its own width: a choice is read whole at any
// length, and the dialog grows in height instead of cutting it.
template <class Base>
class CWrappingChoice final : public Base
{
    // Chooses at compile time between the check box and the radio button versions of the policy,
    // the metrics and the drawn mark.
    static constexpr bool kCheck = std::is_same_v<Base, QCheckBox>;

public:
    CWrappingChoice(const QString& text, QWidget* parent) : Base(text, parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, kCheck ? QSizePolicy::CheckBox : QSizePolicy::RadioButton);
        // Tells layouts that a narrower row needs more height; without it the row would get the
        // height of the hint and a wrapped text would be cut.
        policy.setHeightForWidth(true);
        this->setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The taller of mark and text decides. The 2 is one pixel above and one below, the same
        // inset paintEvent gives the text.
        return std::max(Indicator().height(), WrappedTextHeight(this->fontMetrics(), this->text(), width - TextLeft())) + 2;
    }
    QSize sizeHint() const override
    {
        // The 2 spare pixels cover the one paintEvent leaves free at the right, so a text shown at
        // its hinted width stays unwrapped.
        const int width = TextLeft() + OneLineWidth(this->fontMetrics(), this->text()) + 2;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override
    {
        // The height belongs to this narrowest width, so the minimum is as tall as the text gets
        // when wrapped most.
        const int width = TextLeft() + WidestWord(this->fontMetrics(), this->text()) + 2;
        return {width, heightForWidth(width)};
    }

protected:
    // The whole rectangle answers to a click, so the wrapped lines and the space beside them work
    // like the mark.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        // The copy loses its text and icon because the style should draw just the mark; the text
        // follows by hand so that it can wrap.
        QStyleOptionButton indicator = option;
        indicator.text.clear();
        indicator.icon = QIcon();
        // Beside the first line, not the middle of a long text.
        const QSize size = Indicator();
        // Centres the mark on the first line: a font height of 15 and a mark of 13 give (15 - 13)
        // / 2 + 1 = 2. A mark taller than the line starts at 1, level with the text.
        indicator.rect = QRect(0, std::max(0, (this->fontMetrics().height() - size.height()) / 2) + 1, size.width(), size.height());
        painter.drawPrimitive(kCheck ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton, indicator);
        const QRect text(TextLeft(), 1, this->width() - TextLeft() - 1, this->height() - 2);
        painter.drawItemText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, option.palette,
                             this->isEnabled(), this->text(), QPalette::WindowText);
        if (this->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The frame follows the wrapped text rather than the widget, one pixel wider on each
            // side, and is clipped so that it stays inside the widget.
            focus.rect = this->fontMetrics()
                             .boundingRect(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, this->text())
                             .adjusted(-1, 0, 1, 0)
                             .intersected(this->rect());
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    // Asks the widget's style for the size on each call, so a change of style or of scale is
    // followed without stored values.
    QSize Indicator() const
    {
        QStyleOptionButton option;
        option.initFrom(this);
        const QStyle* style = this->style();
        return kCheck ? QSize(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
                              style->pixelMetric(QStyle::PM_IndicatorHeight, &option, this))
                      : QSize(style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this),
                              style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this));
    }
    // Measuring and painting both take the left edge of the text from here, so a change moves the
    // two together.
    int TextLeft() const
    {
        QStyleOptionButton option;
        option.initFrom(this);
        return Indicator().width()
            + this->style()->pixelMetric(kCheck ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, &option, this);
    }
};

// A command link whose caption and note both wrap (the desktop's own keeps the caption on one line).
class CWrappingCommandLink final : public QCommandLinkButton
{
    static constexpr int kLeft = 7;
    static constexpr int kTop = 8;
    static constexpr int kRight = 6;
    static constexpr int kBottom = 8;
    static constexpr int kIconGap = 6;
    static constexpr int kNoteGap = 3;

public:
    CWrappingCommandLink(const QString& caption, const QString& note, QWidget* parent)
        : QCommandLinkButton(caption, note, parent)
    {
    }
    bool hasHeightForWidth() const override { return true; }
    // The icon and the texts stand side by side, so the taller one counts. With a caption of 18
    // pixels, a note of 30 and an icon of 20, 18 + 3 + 30 = 51 wins and the result is 8 + 51 + 8 =
    // 67.
    int heightForWidth(int width) const override
    {
        const int room = width - TextLeft() - kRight;
        int lines = WrappedTextHeight(QFontMetrics(CaptionFont()), text(), room);
        if (!description().isEmpty())
            lines += kNoteGap + WrappedTextHeight(fontMetrics(), description(), room);
        return kTop + std::max(lines, icon().isNull() ? 0 : iconSize().height()) + kBottom;
    }
    QSize sizeHint() const override
    {
        // Caption and note are each measured in the font they are painted with; the bold caption
        // would come out too narrow in the normal one.
        const int width = TextLeft() + std::max(OneLineWidth(QFontMetrics(CaptionFont()), text()),
                                                OneLineWidth(fontMetrics(), description())) + kRight;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override
    {
        // Neither the caption nor the note may have a word wider than the room, so the wider of
        // their widest words decides.
        const int width = TextLeft() + std::max(WidestWord(QFontMetrics(CaptionFont()), text()),
                                                WidestWord(fontMetrics(), description())) + kRight;
        return {width, heightForWidth(width)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style is left to draw the background and frame alone. With text or icon still in the
        // option it would draw them too, under the wrapped ones painted below.
        option.features |= QStyleOptionButton::CommandLinkButton;
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
        // While the button is held down, icon and texts move one pixel right and down together.
        const int shift = isDown() ? 1 : 0;
        if (!icon().isNull())
            painter.drawPixmap(kLeft + shift, kTop + shift,
                               icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled));
        const int room = width() - TextLeft() - kRight;
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
        painter.setFont(CaptionFont());
        const int captionHeight = WrappedTextHeight(QFontMetrics(CaptionFont()), text(), room);
        painter.drawItemText(QRect(TextLeft() + shift, kTop + shift, room, captionHeight), flags, palette(), isEnabled(),
                             text(), QPalette::ButtonText);
        if (!description().isEmpty()) {
            painter.setFont(font());
            // Must add up the same way as heightForWidth. With a caption of 18 pixels the note
            // starts at 8 + 18 + 3 = 29, and in a button 67 high it gets 67 - 29 - 8 = 30.
            const int top = kTop + captionHeight + kNoteGap;
            painter.drawItemText(QRect(TextLeft() + shift, top + shift, room, height() - top - kBottom), flags, palette(),
                                 isEnabled(), description(), QPalette::ButtonText);
        }
    }

private:
    QFont CaptionFont() const
    {
        QFont caption = font();
        caption.setBold(true);
        return caption;
    }
    // An icon 20 pixels wide puts the text at 7 + 20 + 6 = 33; without an icon it starts at 7.
    int TextLeft() const { return kLeft + (icon().isNull() ? 0 : iconSize().width() + kIconGap); }
};

}  // namespace

// The window of one task dialog while it is shown.
class TaskDialogWindowBuilder final : public QDialog
{
public:
    // The default values of the members are set before this body runs, so what Build stores in
    // them stays.
    TaskDialogWindowBuilder(CTaskDialog& owner, QWidget* parent) : QDialog(parent), m_owner(owner) { Build(); }

    int m_nDefaultId = 0;
    bool m_bCancellable = false;
    bool m_bOnlyOk = false;

protected:
    // Escape and the window's close button both end up here. A cancellable dialog returns
    // IDCANCEL, one with nothing but OK returns IDOK, and otherwise nothing happens and the dialog
    // stays open until a button is pressed.
    void reject() override
    {
        if (m_bCancellable) {
            done(IDCANCEL);
        } else if (m_bOnlyOk) {
            done(IDOK);
        }
    }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    // The width asked for (or the content's), never wider than the screen; the texts wrap into it
    // and the dialog takes the height they need.
    void FitHeight()
    {
        // Brings the layout up to date after the details were shown or hidden, before its sizes
        // are read.
        layout()->activate();
        int width = m_nFixedWidth > 0 ? m_nFixedWidth : layout()->totalSizeHint().width();
        // Leaves kScreenMargin free on both sides: an available width of 1920 allows 1888.
        if (const QScreen* shown = screen())
            width = std::min(width, shown->availableGeometry().width() - 2 * kScreenMargin);
        // Applied last, so the least width the contents need wins over both the width asked for
        // and the screen limit.
        width = std::max(width, layout()->totalMinimumSize().width());
        const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : -1;
        // Fixing the size keeps the user from resizing; a later call replaces the fixed size,
        // which is how the dialog grows and shrinks with the details.
        setFixedSize(width, h > 0 ? h : layout()->totalSizeHint().height());
    }
    static constexpr int kScreenMargin = 16;
    void Press(int id, bool command)
    {
        // The hook is asked before anything is recorded, so a refusal leaves the dialog open and
        // the selection unchanged. Common buttons come with command false: they close at once and
        // leave m_nSelectedCommand at the 0 set by Run.
        if (command && !m_owner.OnCommandControlClick(id)) {
            return;
        }
        if (command) {
            m_owner.m_nSelectedCommand = id;
        }
        // The id given here becomes the result of exec, and so of DoModal.
        done(id);
    }

    CTaskDialog& m_owner;
    int m_nFixedWidth = 0;
};

namespace {

// The letter a "&" underlines in a button's text, in lower case; none for "&&" (a "&" shown as such).
QChar UnderlinedLetter(const QString& text)
{
    // Stops one short of the end, so a "&" as the last character marks nothing. In "Save && &Quit"
    // the pair at 5 and 6 is skipped as a whole and the "&" at 8 gives "q".
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

}  // namespace

// The desktop's message box answers to the underlined letter of a button without Alt: nothing in
// it takes typed text, so a plain letter can mean nothing else. Where several buttons share the
// letter it goes from one to the next without pressing any.
void TaskDialogWindowBuilder::keyPressEvent(QKeyEvent* event)
{
    // Shift and the number pad do not change the meaning of a letter or digit; with Ctrl, Alt or
    // Meta held, the key goes to QDialog instead.
    const Qt::KeyboardModifiers held = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString typed = event->text();
    if (held == Qt::NoModifier && typed.size() == 1 && typed.at(0).isLetterOrNumber()) {
        std::vector<QAbstractButton*> marked;
        // The search also covers radio buttons, the check box, the expander and command links. A
        // button without a mark yields a null character, which cannot equal a typed letter or
        // digit.
        for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->isEnabled() && UnderlinedLetter(button->text()) == typed.at(0).toLower())
                marked.push_back(button);
        }
        if (marked.size() == 1) {
            // Focus moves first, so that it rests on the button if the dialog stays open after the
            // click.
            marked.front()->setFocus(Qt::ShortcutFocusReason);
            marked.front()->click();
            event->accept();
            return;
        }
        if (marked.size() > 1) {
            // With three matches, focus on the second moves to the third, and from the third back
            // to the first. If the focus is elsewhere, the first gets it.
            const auto at = std::find(marked.begin(), marked.end(), focusWidget());
            QAbstractButton* next = (at == marked.end() || at + 1 == marked.end()) ? marked.front() : *(at + 1);
            next->setFocus(Qt::ShortcutFocusReason);
            event->accept();
            return;
        }
    }
    // Other keys keep their normal meaning in a dialog, such as Escape for reject and Enter for
    // the default button.
    QDialog::keyPressEvent(event);
}

// Turns the owner's settings into widgets from top to bottom and sizes the dialog at the end.
// Default values are settled before signals are connected, so that preselecting a radio button or
// the check box does not look like a choice by the user.
void TaskDialogWindowBuilder::Build()
{
    CTaskDialog& o = m_owner;
    const bool dark = o.m_bDarkMode;
    const CTaskDialog::Colours colours = CTaskDialog::LookColours(dark);
    const bool links = (o.m_nOptions & TDF_ENABLE_HYPERLINKS) != 0;

    DarkModeTools::ApplyLookToWindow(this, dark);
    // Names the wanted window parts one by one: title, system menu and close button, but no
    // minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    setObjectName(QStringLiteral("TaskDialog"));
    setWindowTitle(o.m_strTitle.IsEmpty() ? QCoreApplication::applicationName() : o.m_strTitle.ToQString());
    setFont(ResolveDialogFont("Segoe UI", 9));
    // Appends to the sheet the window already has, since setStyleSheet replaces the whole sheet.
    setStyleSheet(styleSheet()
                  + QStringLiteral("QCommandLinkButton { background: transparent; border: 1px solid transparent;"
                                   " color: %1; text-align: left; }"
                                   "QCommandLinkButton:hover { background-color: %2; border-color: %3; }"
                                   "QCommandLinkButton:pressed { background-color: %3; }"
                                   "QCommandLinkButton:default { border: 1px solid transparent; }")
                        .arg(DarkModeTools::StyleColour(colours.commandLink),
                             DarkModeTools::StyleColour(dark ? DarkModeTools::DarkButtonHotColour : 0xFBF1E5),
                             DarkModeTools::StyleColour(dark ? DarkModeTools::DarkButtonPressedColour : 0xF7E4CC)));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Primary panel: icon, instruction, content, details, radio buttons and command links.
    QWidget* primary = MakeTaskPanel(this, QStringLiteral("TaskDialogPrimaryPanel"), colours.primaryPanel);
    auto* primaryRow = new QHBoxLayout(primary);
    primaryRow->setContentsMargins(10, 10, 10, 10);
    primaryRow->setSpacing(10);
    // An icon given as a QIcon goes before one given by number; if both yield nothing, the text
    // column takes the full width.
    const QIcon mainIcon = !o.m_mainIcon.isNull() ? o.m_mainIcon : StandardTaskIcon(o.m_nMainIcon);
    if (!mainIcon.isNull()) {
        auto* icon = new QLabel(primary);
        icon->setObjectName(QStringLiteral("TaskDialogMainIcon"));
        icon->setPixmap(mainIcon.pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        primaryRow->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* column = new QVBoxLayout();
    column->setSpacing(8);
    primaryRow->addLayout(column, 1);

    if (!o.m_strMainInstruction.IsEmpty()) {
        QLabel* instruction = MakeTaskLabel(primary, QStringLiteral("TaskDialogMainInstruction"),
                                            o.m_strMainInstruction.ToQString(), false, colours.mainInstruction,
                                            colours.link);
        QFont f = font();
        // Makes the instruction a third larger than the dialog font: 9 points become 12.
        f.setPointSizeF(f.pointSizeF() * 4.0 / 3.0);
        instruction->setFont(f);
        column->addWidget(instruction);
    }
    if (!o.m_strContent.IsEmpty()) {
        QLabel* content = MakeTaskLabel(primary, QStringLiteral("TaskDialogContent"), o.m_strContent.ToQString(),
                                        links, colours.text, colours.link);
        connect(content, &QLabel::linkActivated, this, [this](const QString& href) { m_owner.OnHyperlinkClick(CString(href)); });
        column->addWidget(content);
    }

    const bool hasExpansion = !o.m_strExpanded.IsEmpty();
    // The details label goes either into the column here or into the footer further down, so there
    // is one at most.
    const bool expandInFooter = (o.m_nOptions & TDF_EXPAND_FOOTER_AREA) != 0;
    QLabel* expanded = nullptr;
    if (hasExpansion && !expandInFooter) {
        expanded = MakeTaskLabel(primary, QStringLiteral("TaskDialogExpandedInformation"), o.m_strExpanded.ToQString(),
                                 links, colours.text, colours.link);
        connect(expanded, &QLabel::linkActivated, this, [this](const QString& href) { m_owner.OnHyperlinkClick(CString(href)); });
        column->addWidget(expanded);
    }

    if (!o.m_radios.empty()) {
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        int checkedId = 0;
        // The first radio button is preselected unless m_nDefaultRadio names another: with ids 10,
        // 11 and 12, a default of 12 picks 12 and a default of 99 falls back to 10. With
        // TDF_NO_DEFAULT_RADIO_BUTTON checkedId stays 0.
        if ((o.m_nOptions & TDF_NO_DEFAULT_RADIO_BUTTON) == 0) {
            checkedId = o.m_radios.front().id;
            for (const CTaskDialog::Control& radio : o.m_radios) {
                if (radio.id == o.m_nDefaultRadio) {
                    checkedId = radio.id;
                }
            }
        }
        for (const CTaskDialog::Control& radio : o.m_radios) {
            auto* button = new CWrappingChoice<QRadioButton>(radio.caption.ToQString(), primary);
            button->setObjectName(QStringLiteral("TaskDialogRadio_%1").arg(radio.id));
            button->setEnabled(radio.enabled);
            group->addButton(button, radio.id);
            button->setChecked(radio.id == checkedId);
            column->addWidget(button);
            const int id = radio.id;
            // Connected after setChecked, so the preselection does not call OnRadioButtonClick.
            // The signal also comes from the button being switched off, hence the test of "on".
            connect(button, &QRadioButton::toggled, this, [this, id](bool on) {
                if (on) {
                    m_owner.m_nSelectedRadio = id;
                    m_owner.OnRadioButtonClick(id);
                }
            });
        }
        // Records the preselected id directly, so the result is right even if the user touches no
        // radio button.
        o.m_nSelectedRadio = checkedId;
    }

    const bool commandLinks = (o.m_nOptions & (TDF_USE_COMMAND_LINKS | TDF_USE_COMMAND_LINKS_NO_ICON)) != 0;
    std::vector<QPushButton*> rowButtons;
    QPushButton* defaultButton = nullptr;
    int firstId = 0;
    for (const CTaskDialog::Control& command : o.m_commands) {
        const QString text = command.caption.ToQString();
        // The first line is the caption and the rest the note: "Save\nKeeps a copy" is split at 4
        // into "Save" and "Keeps a copy". A plain push button shows the first line alone.
        const qsizetype newline = text.indexOf(QLatin1Char('\n'));
        QPushButton* button = nullptr;
        if (commandLinks) {
            auto* link = new CWrappingCommandLink(newline < 0 ? text : text.left(newline),
                                                  newline < 0 ? QString() : text.mid(newline + 1), primary);
            if (o.m_nOptions & TDF_USE_COMMAND_LINKS_NO_ICON) {
                link->setIcon(QIcon());
            }
            QPalette p = link->palette();
            // CWrappingCommandLink paints its texts in the ButtonText colour of its palette, so
            // the link colour has to be set there.
            p.setColor(QPalette::ButtonText, DarkModeTools::ToQColor(colours.commandLink));
            link->setPalette(p);
            column->addWidget(link);
            button = link;
        } else {
            // Made without a parent, because the panel it belongs to does not exist yet; the loop
            // over rowButtons hands it over.
            button = new QPushButton(newline < 0 ? text : text.left(newline));
            rowButtons.push_back(button);
        }
        button->setObjectName(QStringLiteral("TaskDialogButton_%1").arg(command.id));
        button->setEnabled(command.enabled);
        button->setAutoDefault(true);
        const int id = command.id;
        connect(button, &QPushButton::clicked, this, [this, id] { Press(id, true); });
        // The first button is the default until one with the id m_nDefaultCommand comes along:
        // with commands 100 and 101 and a default of 101, button 100 is taken first and then
        // replaced. The common buttons below continue with the same firstId and defaultButton.
        if (firstId == 0) {
            firstId = id;
        }
        if (id == o.m_nDefaultCommand) {
            defaultButton = button;
        }
        if (defaultButton == nullptr && id == firstId) {
            defaultButton = button;
        }
    }
    column->addStretch(1);
    outer->addWidget(primary);

    // Secondary panel: expander, verification check box and the common buttons.
    int commonButtons = o.m_nCommonButtons;
    // Without this a dialog given neither commands nor common buttons would have nothing to close
    // it with.
    if (commonButtons == 0 && o.m_commands.empty()) {
        commonButtons = TDCBF_OK_BUTTON;
    }
    m_bCancellable = (commonButtons & TDCBF_CANCEL_BUTTON) != 0 || (o.m_nOptions & TDF_ALLOW_DIALOG_CANCELLATION) != 0;
    // True for OK as the sole button, including the one just added; reject then answers IDOK. A
    // command or a second common button makes it false.
    m_bOnlyOk = commonButtons == TDCBF_OK_BUTTON && o.m_commands.empty();

    QWidget* secondary = MakeTaskPanel(this, QStringLiteral("TaskDialogSecondaryPanel"), colours.secondaryPanel);
    auto* secondaryColumn = new QVBoxLayout(secondary);
    secondaryColumn->setContentsMargins(10, 8, 10, 8);
    secondaryColumn->setSpacing(6);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(6);
    secondaryColumn->addLayout(buttonRow);

    QLabel* footerExpanded = nullptr;
    QToolButton* expando = nullptr;
    if (hasExpansion) {
        expando = new QToolButton(secondary);
        expando->setObjectName(QStringLiteral("TaskDialogExpando"));
        expando->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        expando->setAutoRaise(true);
        expando->setCheckable(true);
        QPalette p = expando->palette();
        p.setColor(QPalette::ButtonText, DarkModeTools::ToQColor(colours.text));
        expando->setPalette(p);
        buttonRow->addWidget(expando);
    }
    // The stretch keeps the expander at the left and pushes the buttons to the right.
    buttonRow->addStretch(1);
    for (QPushButton* button : rowButtons) {
        button->setParent(secondary);
        buttonRow->addWidget(button);
    }
    for (const CommonButton& common : kTaskCommonButtons) {
        if ((commonButtons & common.flag) == 0) {
            continue;
        }
        auto* button = new QPushButton(QCoreApplication::translate("QPlatformTheme", common.text), secondary);
        button->setObjectName(QStringLiteral("TaskDialogButton_%1").arg(common.id));
        // A bit in m_nDisabledButtons greys out the button but does not add one that
        // m_nCommonButtons lacks.
        button->setEnabled((o.m_nDisabledButtons & common.flag) == 0);
        button->setAutoDefault(true);
        button->setMinimumWidth(75);
        const int id = common.id;
        // Passing false skips OnCommandControlClick, so a common button closes the dialog without
        // asking.
        connect(button, &QPushButton::clicked, this, [this, id] { Press(id, false); });
        buttonRow->addWidget(button);
        if (firstId == 0) {
            firstId = id;
        }
        if (id == o.m_nDefaultCommand || (defaultButton == nullptr && id == firstId)) {
            defaultButton = button;
        }
    }
    if (defaultButton != nullptr) {
        // Enter presses this button, and it also has the focus at the start, so the space bar does
        // the same.
        defaultButton->setDefault(true);
        defaultButton->setFocus();
    }

    if (!o.m_strVerification.IsEmpty()) {
        auto* verification = new CWrappingChoice<QCheckBox>(o.m_strVerification.ToQString(), secondary);
        verification->setObjectName(QStringLiteral("TaskDialogVerification"));
        verification->setChecked(o.m_bVerificationChecked);
        // The state goes to the owner on each change, because the check box is gone by the time
        // DoModal returns.
        connect(verification, &QCheckBox::toggled, this, [this](bool on) { m_owner.m_bVerificationChecked = on; });
        secondaryColumn->addWidget(verification);
    }
    outer->addWidget(secondary);

    // Footer: its icon and text (with links), and the details when they open there.
    const QIcon footerIcon = !o.m_footerIcon.isNull() ? o.m_footerIcon : StandardTaskIcon(o.m_nFooterIcon);
    // The footer is also needed without a footer text when the details open in it.
    if (!o.m_strFooter.IsEmpty() || (hasExpansion && expandInFooter)) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("TaskDialogFooterSeparator"));
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette lp = line->palette();
        lp.setColor(QPalette::Window, DarkModeTools::ToQColor(colours.separator));
        line->setPalette(lp);
        outer->addWidget(line);

        QWidget* footer = MakeTaskPanel(this, QStringLiteral("TaskDialogFooterPanel"), colours.secondaryPanel);
        auto* footerColumn = new QVBoxLayout(footer);
        footerColumn->setContentsMargins(10, 8, 10, 8);
        if (!o.m_strFooter.IsEmpty()) {
            auto* footerRow = new QHBoxLayout();
            footerRow->setSpacing(6);
            if (!footerIcon.isNull()) {
                auto* icon = new QLabel(footer);
                icon->setObjectName(QStringLiteral("TaskDialogFooterIcon"));
                icon->setPixmap(footerIcon.pixmap(16, 16));
                footerRow->addWidget(icon, 0, Qt::AlignTop);
            }
            QLabel* text = MakeTaskLabel(footer, QStringLiteral("TaskDialogFooter"), o.m_strFooter.ToQString(), links,
                                         colours.text, colours.link);
            connect(text, &QLabel::linkActivated, this, [this](const QString& href) { m_owner.OnHyperlinkClick(CString(href)); });
            footerRow->addWidget(text, 1);
            footerColumn->addLayout(footerRow);
        }
        if (hasExpansion && expandInFooter) {
            footerExpanded = MakeTaskLabel(footer, QStringLiteral("TaskDialogExpandedInformation"),
                                           o.m_strExpanded.ToQString(), links, colours.text, colours.link);
            connect(footerExpanded, &QLabel::linkActivated, this,
                    [this](const QString& href) { m_owner.OnHyperlinkClick(CString(href)); });
            footerColumn->addWidget(footerExpanded);
        }
        outer->addWidget(footer);
    }

    if (o.m_nWidth > 0) {
        // A horizontal dialog unit is a quarter of the base unit: 200 units at a base of 7 pixels
        // give 350. This has to be set before the expander code, which may already call FitHeight.
        m_nFixedWidth = MulDiv(o.m_nWidth, TaskDialogBaseUnits().x, 4);
    }

    if (expando != nullptr) {
        // The expander exists only when there are details, and those were put into the column or
        // the footer, so one of the two labels is set.
        QLabel* details = expanded != nullptr ? expanded : footerExpanded;
        const QString collapsed = o.m_strCollapsedLabel.IsEmpty() ? QCoreApplication::translate("CTaskDialog", "See details")
                                                                  : o.m_strCollapsedLabel.ToQString();
        const QString open = o.m_strExpandedLabel.IsEmpty() ? QCoreApplication::translate("CTaskDialog", "Hide details")
                                                            : o.m_strExpandedLabel.ToQString();
        // Copies the pointers and both texts, since the local variables of Build are gone when the
        // user clicks. FitHeight comes last so that it measures with the details already shown or
        // hidden.
        auto apply = [this, expando, details, collapsed, open](bool on) {
            expando->setText(on ? open : collapsed);
            expando->setArrowType(on ? Qt::UpArrow : Qt::DownArrow);
            details->setVisible(on);
            FitHeight();
        };
        connect(expando, &QToolButton::toggled, this, apply);
        const bool initially = (o.m_nOptions & TDF_EXPANDED_BY_DEFAULT) != 0;
        // Switching on runs apply through the signal, but switching to the "off" it already has
        // emits nothing. The three lines after it therefore set the text, arrow and visibility for
        // both cases.
        expando->setChecked(initially);
        expando->setText(initially ? open : collapsed);
        expando->setArrowType(initially ? Qt::UpArrow : Qt::DownArrow);
        details->setVisible(initially);
    }
    // Sizes the dialog also when there is no expander, or when it starts closed and apply has not
    // run.
    FitHeight();
}

// The dark or light look is read here, once, so a change of mode between construction and DoModal
// does not reach this dialog.
CTaskDialog::CTaskDialog(const CString& content, const CString& mainInstruction, const CString& title,
                         int commonButtons, int options, const CString& footer)
    : m_strTitle(title),
      m_strMainInstruction(mainInstruction),
      m_strContent(content),
      m_strFooter(footer),
      m_nCommonButtons(commonButtons),
      m_nOptions(options),
      m_bDarkMode(DarkModeTools::IsDarkMode())
{
    m_bVerificationChecked = (options & TDF_VERIFICATION_FLAG_CHECKED) != 0;
}

CTaskDialog::~CTaskDialog() = default;

// Drops an icon set earlier as a QIcon, because Build prefers that one and the number would have
// no effect.
void CTaskDialog::SetMainIcon(int icon)
{
    m_nMainIcon = icon;
    m_mainIcon = QIcon();
}

// Leaves the number alone: a null QIcon given here brings the icon chosen by number back.
void CTaskDialog::SetMainIcon(const QIcon& icon)
{
    m_mainIcon = icon;
}

// The same rule as for the main icon: the QIcon has to go for the number to count.
void CTaskDialog::SetFooterIcon(int icon)
{
    m_nFooterIcon = icon;
    m_footerIcon = QIcon();
}

void CTaskDialog::SetFooterIcon(const QIcon& icon)
{
    m_footerIcon = icon;
}

// An empty expandedInformation means no expander and no details. An empty label is replaced in
// Build by "See details" or "Hide details", translated.
void CTaskDialog::SetExpansionArea(const CString& expandedInformation, const CString& collapsedLabel,
                                   const CString& expandedLabel)
{
    m_strExpanded = expandedInformation;
    m_strCollapsedLabel = collapsedLabel;
    m_strExpandedLabel = expandedLabel;
}

// Replaces both masks as a whole, so buttons disabled by an earlier call are enabled again unless
// named once more.
void CTaskDialog::SetCommonButtons(int buttons, int disabledButtons)
{
    m_nCommonButtons = buttons;
    m_nDisabledButtons = disabledButtons;
}

// The order of the calls is the order on screen, and the first command is the default button
// unless another id is chosen. A line break in the caption separates the note of a command link.
void CTaskDialog::AddCommandControl(int id, const CString& caption, bool enabled)
{
    m_commands.push_back({id, caption, enabled});
}

// The id is what m_nSelectedRadio holds once the button is chosen; the first one added is
// preselected by default.
void CTaskDialog::AddRadioButton(int id, const CString& caption, bool enabled)
{
    m_radios.push_back({id, caption, enabled});
}

// Sets the starting state, replacing the one taken from the options in the constructor. The box
// itself appears only when m_strVerification has a text.
void CTaskDialog::SetVerificationCheckbox(bool checked)
{
    m_bVerificationChecked = checked;
}

// Hands the address to the desktop, which picks the program for it. The dialog stays open.
void CTaskDialog::OnHyperlinkClick(const CString& href)
{
    QDesktopServices::openUrl(QUrl(href.ToQString()));
}

// True lets Press record the command and close the dialog; a false would keep it open.
bool CTaskDialog::OnCommandControlClick(int)
{
    return true;
}

void CTaskDialog::OnRadioButtonClick(int) {}

INT_PTR CTaskDialog::DoModal(QWidget* parent)
{
    if (parent == nullptr) {
        // An open modal window goes before the active one, so that a dialog started from another
        // dialog lies on top of it. If there is neither, the dialog has no owner.
        parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    }
    return Run(parent);
}

// Skips the search for an owner that DoModal does for a null parent; the dialog still blocks the
// other windows of the application.
INT_PTR CTaskDialog::DoModalWithoutOwner()
{
    return Run(nullptr);
}

// Each run builds a new window, so the same CTaskDialog can be shown again. The command is reset
// first, so that a run ended by a common button or by closing does not report the one from before.
INT_PTR CTaskDialog::Run(QWidget* owner)
{
    m_nSelectedCommand = 0;
    TaskDialogWindowBuilder window(*this, owner);
    window.setWindowModality(Qt::ApplicationModal);
    // The pointer is valid from here until exec returns. OnInit runs with all widgets built but
    // not yet shown, and the pointer is cleared before the local window is destroyed.
    m_pWindow = &window;
    OnInit();
    const int result = window.exec();
    m_pWindow = nullptr;
    return result;
}

// The values are listed in the order of the fields of Colours, so a new field or another order
// there must be followed in both lists.
CTaskDialog::Colours CTaskDialog::LookColours(bool dark)
{
    if (dark) {
        // The dark look derives three colours from the light ones: the separator becomes RGB(25,
        // 25, 25), the main instruction RGB(150, 201, 255) and the command links RGB(90, 141,
        // 243).
        return {DarkModeTools::DarkControlBackgroundColour,
                DarkModeTools::DarkBackgroundColour,
                ShiftBrightness(kTaskLightSeparator, -0.78),
                RaiseEachChannel(kTaskLightMainInstruction, 150),
                0xFFFFFF,
                LightenForDark(kTaskLightMainInstruction),
                DarkModeTools::DarkAccentTextColour};
    }
    return {GetSysColor(COLOR_WINDOW),     GetSysColor(COLOR_BTNFACE),  kTaskLightSeparator,
            kTaskLightMainInstruction,     GetSysColor(COLOR_WINDOWTEXT), kTaskLightMainInstruction,
            GetSysColor(COLOR_HOTLIGHT)};
}

// Uses the same font as Build gives the window, so a width in dialog units fits the text it is
// meant for.
DialogBaseUnits TaskDialogBaseUnits()
{
    return ComputeDialogBaseUnits(ResolveDialogFont("Segoe UI", 9));
}

// Copies the text piece by piece: what lies between two links is escaped, and each link is written
// anew from its address and caption. A link is recognised only with a single href attribute in
// double quotes; other markup is escaped and shows as typed.
QString TaskDialogTextToHtml(const QString& text)
{
    // The caption is matched as short as possible, so two links in one text do not melt into one,
    // and it may run over a line break.
    static const QRegularExpression linkPattern(
        QStringLiteral("<a\\s+href\\s*=\\s*\"([^\"]*)\"\\s*>(.*?)</a>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    auto plain = [](const QString& part) {
        // Escaping has to come before the line breaks are put in, or the inserted breaks would be
        // escaped as well.
        QString escaped = part.toHtmlEscaped();
        // The pair goes first; replacing the line feed alone would leave its carriage return
        // behind in the text.
        escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        return escaped;
    };
    QString html;
    qsizetype last = 0;
    auto it = linkPattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        html += plain(text.mid(last, match.capturedStart() - last));
        // Both values are filled in by one call, so a "%2" inside an address is not taken for a
        // place to fill. The caption goes through plain, so markup nested in it is shown as text.
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(match.captured(1).toHtmlEscaped(), plain(match.captured(2)));
        last = match.capturedEnd();
    }
    // Adds what follows the last link; without any link, last is still 0 and this is the whole
    // text.
    html += plain(text.mid(last));
    return html;
}
