/*
 * Builds a Qt dialog from a dialog template and lets the program address its controls by numeric
 * id. DoModal, Create and CreateAsChild share one order: CreateWindowFromTemplate makes the
 * controls, CallOnInitDialog fills them, and OnDestroy runs when the dialog is closed. Signals
 * from the controls become pairs of id and notification code that go through RouteControlCommand
 * to the message map, with OnCommand answering OK, Cancel and Help where the map does not. The DDX
 * functions at the end run inside UpdateData, which sets their direction and turns a failed check
 * into a FALSE result.
 */
#include "ui/DarkModeDialogEx.h"
#include "ui/DropDownKeys.h"

#include "ui/UiTexts.h"

#include "platform/afx/MessageBox.h"
#include "services/Helpers.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeMFCLinkCtrl.h"
#include "ui/DarkModeTools.h"
#include "ui/ListSelChange.h"
#include "ui/WindowStacking.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {
constexpr int kMinVisibleComboItems = 30;

// The template's rectangles were made for the system's dialog font; the fonts here are often wider.
// A one-line text that does not fit its control gets a slightly smaller font (down to 80 %) rather
// than being cut.
void FitTextToControl(QWidget* w)
{
    // The look's style sheet (padding, borders) takes effect on polish.
    w->ensurePolished();
    // Both stay unset for a kind that is not measured; the later test for an empty text or no room
    // then leaves the font alone.
    QString text;
    int room = 0;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // A wrapping label can use further lines, and the tags of rich text would be measured as
        // if they were drawn.
        if (label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            return;
        text = label->text();
        room = label->contentsRect().width();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = button->text();
        QStyleOptionButton option;
        option.initFrom(button);
        if (qobject_cast<QCheckBox*>(w))
            room = w->width() - w->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, w)
                   - w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, w);
        else if (qobject_cast<QRadioButton*>(w))
            room = w->width() - w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, w)
                   - w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, w);
        else if (qobject_cast<QPushButton*>(w) && button->icon().isNull()) {
            // What the style (and a look's style sheet) adds around a wide text: frame and padding.
            option.text = text;
            // The style is asked about a text far wider than a usual button, so that a minimum
            // button width does not hide what it adds. If it answers 1024 for 1000, frame and
            // padding take 24 pixels and the rest of the button's width is room.
            const int wide = 1000;
            room = w->width()
                - (w->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(wide, w->fontMetrics().height()), w).width() - wide);
        }
        else
            return;
    } else {
        return;
    }
    // A doubled ampersand is drawn as one character, so it becomes a one-character placeholder
    // before the single mnemonic marks are dropped. The changed text is only measured; the control
    // keeps its own.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    // A text with line breaks would be measured as one long line, so it is left as it is.
    if (text.isEmpty() || text.contains(u'\n') || room <= 0)
        return;
    QFont font = w->font();
    const qreal base = font.pointSizeF();
    // The point size is not positive when the font was set in pixels, and then there is nothing to
    // step down from.
    if (base <= 0 || QFontMetrics(font).horizontalAdvance(text) <= room)
        return;
    // From 9 points the sizes tried are 8.75, 8.5 and so on to 7.25, since 7.0 lies below the
    // limit of 7.2. If none fits, the last one tried is still applied.
    for (qreal size = base - 0.25; size >= base * 0.8; size -= 0.25) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
    }
    w->setFont(font);
}
}  // namespace

namespace DarkModeTools {

namespace {

// The dialog whose base initialisation is filling its controls.
const CDarkModeDialogEx*& FillingOnInit()
{
    // One pointer serves the whole program. OnInitDialog sets and clears it through the reference,
    // and RouteControlCommand compares it with its own dialog.
    static const CDarkModeDialogEx* dialog = nullptr;
    return dialog;
}

// One handler is shared by all dialogs. It is empty until SetHelpTopicHandler sets it, so OnHelp
// and CanRouteCommand test it first.
std::function<void(const CString&)>& HelpTopicHandler()
{
    static std::function<void(const CString&)> handler;
    return handler;
}

// The template's area; tells the dialog when its size changes.
class DialogClientArea final : public QWidget
{
public:
    explicit DialogClientArea(QWidget* parent) : QWidget(parent) {}
    // Set by the dialog's constructor and may be empty, hence the test before the call.
    std::function<void(const QSize&)> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResize) {
            onResize(event->size());
        }
    }
};

// A static text's "&x" marks a mnemonic; "&&" is a literal ampersand.
bool HasMnemonic(const QString& text)
{
    // The loop stops one short of the end, so a single ampersand at the very end does not count as
    // a mnemonic.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (text.at(i + 1) != QLatin1Char('&')) {
                return true;
            }
            // Steps over the second half of a pair. Without this, the "&B" inside "A&&B" would be
            // taken for a mnemonic.
            ++i;
        }
    }
    return false;
}

// Gives the text as it reads without its marks: "Fish && &Chips" becomes "Fish & Chips". A lone
// ampersand at the end is dropped.
QString StripMnemonics(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            out += text.at(i + 1);
            ++i;
        } else if (text.at(i) != QLatin1Char('&')) {
            out += text.at(i);
        }
    }
    return out;
}

// Decides from the template's kind, not from the widget, whether a label's mnemonic may lead to a
// control. A kind that is not listed counts as taking the focus, so a new static kind has to be
// added here.
bool TakesFocus(DlgCtrl kind)
{
    switch (kind) {
    case DlgCtrl::LText:
    case DlgCtrl::RText:
    case DlgCtrl::CText:
    case DlgCtrl::GroupBox:
    case DlgCtrl::Picture:
    case DlgCtrl::Frame:
    case DlgCtrl::EtchedHorz:
    case DlgCtrl::EtchedVert:
        return false;
    default:
        return true;
    }
}

// Accepts only digits once the surrounding blanks are trimmed, with one leading sign if isSigned
// is set. On failure it returns false and leaves value as it was, so "", "-" and "12a" change
// nothing.
bool ParseDialogInt(const QString& raw, bool isSigned, long long& value)
{
    const QString text = raw.trimmed();
    if (text.isEmpty()) {
        return false;
    }
    qsizetype i = 0;
    bool negative = false;
    if (isSigned && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i >= text.size()) {
        return false;
    }
    long long v = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
        v = v * 10 + (c.unicode() - u'0');
        // Checked after each digit, so v never gets near the limit of long long, however long the
        // text is. The bound is on the size without its sign; a caller that needs an int has to
        // narrow the range itself.
        if (v > 0xFFFFFFFFLL) {
            return false;
        }
    }
    value = negative ? -v : v;
    return true;
}

}  // namespace

// A control's place together with the size its host had at that moment. New places are worked out
// from this pair and not from the last place, so rounding does not add up over many resizes.
struct CDarkModeDialogEx::LayoutItem
{
    // Becomes null when the control is deleted, and AdjustDynamicLayout then skips the entry.
    QPointer<QWidget> widget;
    QRect initial;
    QSize host;
    LayoutRule rule;
};

// The radio buttons of one run of the template. The ids are in template order, and DDX_Radio uses
// a button's position in that order as its value.
struct CDarkModeDialogEx::RadioGroup
{
    QButtonGroup* group = nullptr;
    std::vector<int> ids;
};

// Makes only the empty client area and its layout; the controls wait for CreateWindowFromTemplate.
// Since the client is a widget of its own, a menu bar can be put above it without moving the
// controls, whose coordinates are relative to the client.
CDarkModeDialogEx::CDarkModeDialogEx(UINT templateId, QWidget* parent) : QDialog(parent), m_nTemplateId(templateId)
{
    auto* client = new DialogClientArea(this);
    client->setObjectName(QStringLiteral("DialogClientArea"));
    client->onResize = [this](const QSize& size) { HandleClientResize(size); };
    m_pClient = client;
    m_pFrameLayout = new QGridLayout(this);
    m_pFrameLayout->setContentsMargins(0, 0, 0, 0);
    m_pFrameLayout->setSpacing(0);
    m_pFrameLayout->addWidget(m_pClient, 0, 0);
    m_pFrameLayout->setRowStretch(0, 1);
    m_pFrameLayout->setColumnStretch(0, 1);
}

// Works on a copy, and because m_pTemplate is already set, CreateWindowFromTemplate does not look
// the id up.
CDarkModeDialogEx::CDarkModeDialogEx(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDarkModeDialogEx(dialogTemplate.id, parent)
{
    m_ownTemplate = std::make_unique<DialogTemplate>(dialogTemplate);
    m_pTemplate = m_ownTemplate.get();
}

// The idle handler that Create registers captures this, so it must not outlive the dialog when
// DestroyWindow was not called.
CDarkModeDialogEx::~CDarkModeDialogEx()
{
    UnregisterIdleHandler(this);
}

void CDarkModeDialogEx::SetHelpTopicHandler(std::function<void(const CString& topic)> handler)
{
    HelpTopicHandler() = std::move(handler);
}

// Has an effect only before the controls are made. It also drops a template given to the
// constructor, so the next creation looks up the new id.
void CDarkModeDialogEx::SetTemplateId(UINT templateId)
{
    if (m_bCreated) {
        return;
    }
    m_nTemplateId = templateId;
    m_ownTemplate.reset();
    m_pTemplate = nullptr;
}

// Returns true at once when the controls exist, which lets a closed dialog be opened again with
// the same widgets. Returns false if no template is found for the id. The font has to be settled
// before the base units, and those before any control is placed.
bool CDarkModeDialogEx::CreateWindowFromTemplate()
{
    if (m_bCreated) {
        return true;
    }
    if (m_pTemplate == nullptr) {
        m_pTemplate = FindDialogTemplate(m_nTemplateId);
    }
    if (m_pTemplate == nullptr) {
        return false;
    }
    const DialogTemplate& t = *m_pTemplate;
    if (t.style & DlgFrame::Child) {
        setWindowFlags(Qt::Widget);
    } else {
        // CustomizeWindowHint switches off Qt's default title bar buttons, so that only those the
        // template asks for are added.
        Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if ((t.style & DlgFrame::NoSysMenu) == 0) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        }
        if (t.style & DlgFrame::MinimizeBox) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if (t.style & DlgFrame::MaximizeBox) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
        setWindowFlags(flags);
    }
    // The dialog font before the look: a style sheet set first keeps the application's font for
    // the controls, which then no longer fit the template's rectangles.
    const QFont font = ResolveDialogFont(t.fontName, t.pointSize);
    setFont(font);
    ApplyLookToWindow(this, m_bDarkMode, m_crBackgroundBrush);
    m_pClient->setPalette(palette());
    if (t.style & DlgFrame::Child) {
        setAutoFillBackground(true);
    }
    setWindowTitle(TranslateDialogCaption(t.id, QString::fromUtf8(t.caption ? t.caption : "")));
    // Dialog units depend on the font, so these come from the same font the controls inherit.
    // MapDialogRect uses them from here on.
    m_baseUnits = ComputeDialogBaseUnits(font);
    m_initialClientSize = MapDialogSize(t.cx, t.cy, m_baseUnits);
    m_pClient->resize(m_initialClientSize);
    resize(m_initialClientSize);
    CreateTemplateControls();
    m_bCreated = true;
    return true;
}

// Turns one template entry into a widget. With a null result, CreateTemplateControls leaves the
// entry out and goes on.
QWidget* CDarkModeDialogEx::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    return CreateDialogControl(control, parent);
}

// Works in passes. The first makes and places the controls; the later ones fit calendars into
// their boxes, give labels their buddies and lower the boxes, for which the other controls must
// already exist.
void CDarkModeDialogEx::CreateTemplateControls()
{
    const DialogTemplate& t = *m_pTemplate;
    // Pairs a widget with its entry. Entries that gave no widget are missing here, so positions in
    // this list can differ from those in the template.
    struct Created
    {
        QWidget* widget;
        const DialogControlTemplate* control;
    };
    std::vector<Created> created;
    created.reserve(t.controls.size());
    int groupRun = 0;
    // Runs are counted from 1, so this matches none and the first radio button opens a group.
    int currentRadioRun = -1;

    for (std::size_t index = 0; index < t.controls.size(); ++index) {
        const DialogControlTemplate& c = t.controls[index];
        // A run starts at the first control and at each one with the Group style. With radio A
        // (Group), radio B, an edit box (Group) and radio C, A and B share run 1 while C falls
        // into run 2 and gets a button group of its own.
        if (index == 0 || (c.style & DlgStyle::Group) != 0) {
            ++groupRun;
        }
        // The control's text in the program language; the table's English otherwise.
        const QString english = QString::fromUtf8(c.caption ? c.caption : "");
        const QString translated = TranslateDialogControlText(t.id, c, static_cast<int>(index), english);
        QWidget* w = nullptr;
        if (translated != english) {
            // The copied entry only points into this buffer, so it has to live until CreateControl
            // has returned.
            const QByteArray utf8 = translated.toUtf8();
            DialogControlTemplate copy = c;
            copy.caption = utf8.constData();
            w = CreateControl(copy, m_pClient);
        } else {
            w = CreateControl(c, m_pClient);
        }
        if (w == nullptr) {
            continue;
        }
        // GetDlgItem searches below the client area and the template's coordinates are relative to
        // it, so a control made elsewhere is moved there.
        if (w->parentWidget() != m_pClient) {
            w->setParent(m_pClient);
        }
        SetControlId(w, c.id);
        QRect r = MapDialogRect(QRect(c.x, c.y, c.cx, c.cy));
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The template's height is the opened list's; the closed box is as tall as its font needs.
            const int closed = combo->sizeHint().height();
            // At least 1, as it is divided by below. With a closed box of 24 pixels and lines of
            // 18, a height of 114 leaves room for 5 lines and the minimum of 30 wins, while 744
            // gives 40.
            const int itemHeight = std::max(1, combo->fontMetrics().height() + 2);
            // As in the system's combo boxes, a template height that leaves no room still opens a list
            // of up to 30 lines rather than one.
            combo->setMaxVisibleItems(std::max(kMinVisibleComboItems, (r.height() - closed) / itemHeight));
            r.setHeight(closed);
        }
        w->setGeometry(r);
        // Has to follow setGeometry, since the room for the text is taken from the control's
        // width.
        FitTextToControl(w);
        if (c.style & DlgStyle::Disabled) {
            w->setEnabled(false);
        }
        w->setVisible((c.style & DlgStyle::Hidden) == 0);
        const LayoutRule rule{c.moveX, c.moveY, c.sizeX, c.sizeY};
        // Controls without a rule are not recorded and keep their place when the dialog is
        // resized.
        if (!rule.IsNone()) {
            m_layoutItems.push_back({QPointer<QWidget>(w), r, m_initialClientSize, rule});
        }
        if (c.kind == DlgCtrl::RadioButton) {
            // A new group is opened for the first radio button of a run. Other controls between
            // two radio buttons do not split the group unless they carry the Group style.
            if (currentRadioRun != groupRun || m_radioGroups.empty()) {
                RadioGroup group;
                group.group = new QButtonGroup(this);
                group.group->setExclusive(true);
                m_radioGroups.push_back(group);
                currentRadioRun = groupRun;
            }
            // The button is filed under its control id, which is how GetRadioGroup finds it again.
            m_radioGroups.back().group->addButton(static_cast<QAbstractButton*>(w), c.id);
            m_radioGroups.back().ids.push_back(c.id);
        }
        // Only the first default button counts; keyPressEvent clicks it on Enter.
        if (c.kind == DlgCtrl::DefPushButton && m_nDefaultButtonId == 0) {
            m_nDefaultButtonId = c.id;
        }
        // Connected after the control is made, so texts set while making it raise no notification.
        ConnectControlNotifications(w, c.id);
        created.push_back({w, &c});
    }

    // A month calendar sizes itself to whole months and stays inside the group box it starts in,
    // even where the template's rectangle reaches past the box.
    for (const Created& calendar : created) {
        if (calendar.control->kind != DlgCtrl::MonthCalendar)
            continue;
        for (const Created& box : created) {
            if (box.control->kind != DlgCtrl::GroupBox)
                continue;
            const QRect area = box.widget->geometry();
            QRect r = calendar.widget->geometry();
            // Only a box that holds the calendar's top left corner but not the whole calendar
            // matters here.
            if (!area.contains(r.topLeft()) || area.contains(r))
                continue;
            // Keeps a margin of four dialog units inside the box. If that is 8 pixels and the box
            // ends at 199, the calendar ends at 191 at the latest.
            r.setBottom(std::min(r.bottom(), area.bottom() - MapDialogRect(QRect(0, 0, 4, 4)).height()));
            r.setRight(std::min(r.right(), area.right() - MapDialogRect(QRect(0, 0, 4, 4)).width()));
            calendar.widget->setGeometry(r);
            // The layout entry must learn the reduced rectangle too, or the next
            // AdjustDynamicLayout would bring back the old one.
            for (LayoutItem& item : m_layoutItems)
                if (item.widget == calendar.widget)
                    item.initial = r;
            break;
        }
    }

    // Mnemonics of static texts move the focus to the next control that takes it.
    for (std::size_t i = 0; i < created.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(created[i].widget);
        if (label == nullptr || !HasMnemonic(label->text())) {
            continue;
        }
        QWidget* buddy = nullptr;
        // Template order decides: the first later control that can take the focus becomes the
        // buddy, even if other static texts lie between.
        for (std::size_t j = i + 1; j < created.size(); ++j) {
            if (TakesFocus(created[j].control->kind)) {
                buddy = created[j].widget;
                break;
            }
        }
        if (buddy != nullptr) {
            label->setBuddy(buddy);
        } else {
            // A label without a buddy would draw its ampersand as a character, so the marks are
            // taken out.
            label->setText(StripMnemonics(label->text()));
        }
    }

    // Group boxes and frames lie beneath the controls drawn inside them.
    for (const Created& c : created) {
        if (c.control->kind == DlgCtrl::GroupBox || c.control->kind == DlgCtrl::Frame) {
            c.widget->lower();
        }
    }
}

// Translates Qt signals into Windows notification codes. The first matching type wins, and a kind
// that matches none sends nothing from here.
void CDarkModeDialogEx::ConnectControlNotifications(QWidget* control, int id)
{
    const UINT uid = static_cast<UINT>(id);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // clicked is not sent by setChecked, so CheckDlgButton and the data exchange cause no
        // command.
        connect(button, &QAbstractButton::clicked, this, [this, uid] { RouteControlCommand(uid, BN_CLICKED); });
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        // textChanged also comes when the program sets the text, so a handler for EN_CHANGE runs
        // after SetDlgItemText as well.
        connect(line, &QLineEdit::textChanged, this, [this, uid] { RouteControlCommand(uid, EN_CHANGE); });
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        connect(text, &QPlainTextEdit::textChanged, this, [this, uid] { RouteControlCommand(uid, EN_CHANGE); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // activated comes only from the user's choice, unlike currentIndexChanged, so selecting an
        // item from code sends no CBN_SELCHANGE.
        connect(combo, &QComboBox::activated, this, [this, uid] { RouteControlCommand(uid, CBN_SELCHANGE); });
        connect(combo, &QComboBox::editTextChanged, this, [this, uid] { RouteControlCommand(uid, CBN_EDITCHANGE); });
    } else if (auto* check = dynamic_cast<CDarkModeCheckListBox*>(control)) {
        // Asked for before the general list branch, which would not report a changed check mark.
        check->m_onCheckChange = [this, uid](int) { RouteControlCommand(uid, CLBN_CHKCHANGE); };
        ConnectListSelChange(check, this, [this, uid] { RouteControlCommand(uid, LBN_SELCHANGE); });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        ConnectListSelChange(list, this, [this, uid] { RouteControlCommand(uid, LBN_SELCHANGE); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, uid] { RouteControlCommand(uid, LBN_DBLCLK); });
    }
}

// The common way in for control signals and for WM_COMMAND messages. Clicks go to OnCommand, where
// OK, Cancel and Help have defaults; other codes go only to the message map.
void CDarkModeDialogEx::RouteControlCommand(UINT id, UINT code)
{
    if (FillingOnInit() == this) {
        return;
    }
    if (code == BN_CLICKED) {
        OnCommand(id);
        return;
    }
    m_messageMap.DispatchControl(code, id);
}

// The order matters: OnInitDialog may set a menu, and its height is part of the fixed size worked
// out last. SetMenu leaves the constraints alone until m_bInitialised is set.
void CDarkModeDialogEx::CallOnInitDialog()
{
    OnInitDialog();
    LetWindowKeysThroughDropDowns(this);
    m_bInitialised = true;
    ApplySizeConstraints();
}

BOOL CDarkModeDialogEx::OnInitDialog()
{
    // The controls show what the caller set in the members before the dialog opened. The derived
    // dialog is not set up yet, so the changes this makes reach none of its handlers.
    FillingOnInit() = this;
    // FALSE copies from the variables to the controls. A failed exchange is caught inside
    // UpdateData, so the line that clears the mark is still reached.
    UpdateData(FALSE);
    FillingOnInit() = nullptr;
    if (m_bDarkMode) {
        const auto children = m_pClient->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            ApplyDarkThemeToControl(child);
        }
    }
    SubclassGroupBoxes(m_pClient, m_crBackgroundBrush, m_bDarkMode);
    return TRUE;
}

// Fixes the size of a window whose template is not resizable. A client of 400 by 300 with a menu
// 22 pixels high gives 400 by 322. Child pages are left to their host.
void CDarkModeDialogEx::ApplySizeConstraints()
{
    if (m_pTemplate == nullptr || (m_pTemplate->style & DlgFrame::Child) != 0) {
        return;
    }
    const int menuHeight = m_pMenuBar ? m_pMenuBar->sizeHint().height() : 0;
    if ((m_pTemplate->style & DlgFrame::Resizable) == 0) {
        setFixedSize(m_initialClientSize.width(), m_initialClientSize.height() + menuHeight);
    }
}

// Returns -1 if there is no template, otherwise the value given to done. The dialog object and its
// controls remain, so it can be run again, and OnInitDialog then fills the controls anew.
INT_PTR CDarkModeDialogEx::DoModal()
{
    if (!CreateWindowFromTemplate()) {
        return -1;
    }
    // Cleared before the set-up, so that an EndDialog called from OnInitDialog is noticed below.
    m_bEndRequested = false;
    if (!m_bInitialised || m_bDestroyed) {
        CallOnInitDialog();
    }
    m_bDestroyed = false;
    int result = 0;
    if (m_bEndRequested) {
        // Ended while it was being set up: it goes without ever being shown.
        result = static_cast<int>(m_nModalResult);
    } else {
        m_nModalResult = 0;
        // Registered only while the loop runs; commands are updated on idle as long as the dialog
        // is visible.
        RegisterIdleHandler(this, [this] {
            if (isVisible()) {
                OnKickIdle();
            }
        });
        // Tells DestroyWindow to end the loop and leave the closing steps to this method.
        m_bInModalLoop = true;
        result = exec();
        m_bInModalLoop = false;
        UnregisterIdleHandler(this);
    }
    // Stored before OnDestroy, which can therefore still read the result.
    m_nModalResult = result;
    OnDestroy();
    m_bDestroyed = true;
    return result;
}

// Opens the dialog without waiting. It stays registered for idle calls until DestroyWindow or the
// destructor removes it.
BOOL CDarkModeDialogEx::Create(QWidget* parent)
{
    if (parent != nullptr && parent != parentWidget()) {
        // The flags are passed along because setParent with a parent alone would turn the window
        // into an embedded widget.
        setParent(parent, windowFlags());
    }
    if (!CreateWindowFromTemplate()) {
        return FALSE;
    }
    if (!m_bInitialised || m_bDestroyed) {
        CallOnInitDialog();
    }
    m_bDestroyed = false;
    if (isWindow() && parentWidget() != nullptr) {
        KeepAboveOwner(*this, *parentWidget()->window());
    }
    RegisterIdleHandler(this, [this] {
        if (isVisible()) {
            OnKickIdle();
        }
    });
    show();
    return TRUE;
}

// Makes the dialog a page inside parent. Unlike Create, it neither calls show nor registers an
// idle handler.
BOOL CDarkModeDialogEx::CreateAsChild(QWidget* parent)
{
    setParent(parent, Qt::Widget);
    if (!CreateWindowFromTemplate()) {
        return FALSE;
    }
    // Set again because a template without the Child style has just made this a window of its own.
    setWindowFlags(Qt::Widget);
    if (!m_bInitialised || m_bDestroyed) {
        CallOnInitDialog();
    }
    m_bDestroyed = false;
    return TRUE;
}

void CDarkModeDialogEx::EndDialog(int result)
{
    m_nModalResult = result;
    done(result);
}

// Closes the dialog but keeps the object and its widgets. Returns FALSE if it was never created or
// is already closed, so OnDestroy does not run twice for one opening.
BOOL CDarkModeDialogEx::DestroyWindow()
{
    if (!m_bCreated || m_bDestroyed) {
        return FALSE;
    }
    // Only ends the loop; DoModal calls OnDestroy itself once exec has returned.
    if (m_bInModalLoop) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    UnregisterIdleHandler(this);
    OnDestroy();
    m_bDestroyed = true;
    hide();
    return TRUE;
}

// EndDialog and Qt's own closing both pass here, so this is where the request is noted that
// DoModal checks after the set-up.
void CDarkModeDialogEx::done(int result)
{
    m_nModalResult = result;
    m_bEndRequested = true;
    QDialog::done(result);
}

// Does not close anything by itself. As a command, OK first reaches the message map, and the
// dialog stays open until something calls EndDialog.
void CDarkModeDialogEx::accept()
{
    OnCommand(IDOK);
}

// Qt calls this for Escape and for the title bar's close button, so both act as the Cancel
// command.
void CDarkModeDialogEx::reject()
{
    OnCommand(IDCANCEL);
}

// When a check fails, the dialog stays open, with the focus where Fail has put it.
void CDarkModeDialogEx::OnOK()
{
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDarkModeDialogEx::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDarkModeDialogEx::OnHelp()
{
    if (!m_strHelpTopic.IsEmpty() && HelpTopicHandler()) {
        HelpTopicHandler()(m_strHelpTopic);
    }
}

// Does nothing here. HandleClientResize calls it after the controls have moved, with the size of
// the client area and not of the window.
void CDarkModeDialogEx::OnSize(UINT, int, int) {}

void CDarkModeDialogEx::OnDestroy() {}

void CDarkModeDialogEx::DoDataExchange(CDataExchange*) {}

// TRUE reads the controls into the variables, FALSE writes them out. Fail leaves DoDataExchange by
// throwing a pointer to dx, which is still alive in the catch. Variables read before the failing
// one keep their new values.
BOOL CDarkModeDialogEx::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchange*) {
        return FALSE;
    }
    return TRUE;
}

// The message map comes first, so a dialog's own handler for IDOK, IDCANCEL or IDHELP replaces the
// default below. FALSE means that nobody took the command.
BOOL CDarkModeDialogEx::OnCommand(UINT id)
{
    if (m_messageMap.DispatchCommand(id)) {
        return TRUE;
    }
    switch (id) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    case IDHELP:
        OnHelp();
        return TRUE;
    default:
        return FALSE;
    }
}

// Has to be kept in step with OnCommand, as OnKickIdle uses it to tell which commands have a
// taker. Help counts only when there is both a topic and a handler.
bool CDarkModeDialogEx::CanRouteCommand(UINT id) const
{
    return m_messageMap.HasCommandHandler(id) || id == IDOK || id == IDCANCEL
        || (id == IDHELP && !m_strHelpTopic.IsEmpty() && HelpTopicHandler());
}

LRESULT CDarkModeDialogEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CDarkModeDialogEx::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Starts at 0 in case the message map leaves it unset.
    LRESULT result = 0;
    m_messageMap.DispatchMessage(message, wParam, lParam, &result);
    return result;
}

void CDarkModeDialogEx::OnKickIdle()
{
    UpdateDialogControls(this, m_messageMap, false, [this](UINT id) { return CanRouteCommand(id); });
}

bool CDarkModeDialogEx::event(QEvent* event)
{
    if (CMessageEvent* message = AsMessageEvent(event)) {
        message->m_handled = true;
        if (message->m_message == WM_COMMAND) {
            // The low word is the control's id and the high word its code: 0x030003E8 means
            // control 1000 with code 0x0300, which is EN_CHANGE. A high word of 0 is BN_CLICKED
            // and so becomes a plain command.
            RouteControlCommand(LOWORD(static_cast<DWORD>(message->m_wParam)),
                                HIWORD(static_cast<DWORD>(message->m_wParam)));
            message->m_result = 0;
        } else {
            message->m_result = WindowProc(message->m_message, message->m_wParam, message->m_lParam);
        }
        return true;
    }
    if (event->type() == QEvent::StatusTip) {
        // Taken here even when there is no bar, so the prompt does not travel on to an outer
        // window.
        ShowStatusPrompt(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    if (event->type() == QEvent::WinIdChange && isWindow()) {
        // The window system's window is made anew when the first browser view joins a shown window
        // (its drawing changes): the windows it owns lose their place above it and the keyboard its
        // focus. Both come back once the new window is up.
        const WId id = internalWinId();
        // The id is 0 while no native window exists. Skipping that keeps the last real id, so when
        // the new window arrives it is seen to differ from the old one.
        if (id != 0) {
            // The first id is only remembered. The repair waits for the event loop, and with this
            // as its context it is dropped if the dialog is deleted before then.
            if (m_shownWinId != 0 && id != m_shownWinId)
                QTimer::singleShot(0, this, [this] { KeepOwnedWindowsAbove(); });
            m_shownWinId = id;
        }
    }
    return QDialog::event(event);
}

void CDarkModeDialogEx::KeepOwnedWindowsAbove()
{
    QWindow* own = windowHandle();
    if (own == nullptr || !isVisible())
        return;
    bool ownedActive = false;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Popup is made of several bits, one of which ordinary windows share, so the whole mask is
        // compared. Tool windows and tool tips contain the same bits and are passed over as well.
        if (!child->isWindow() || child->windowHandle() == nullptr || (child->windowType() & Qt::Popup) == Qt::Popup)
            continue;
        child->windowHandle()->setTransientParent(own);
        if (child->isVisible()) {
            child->raise();
            ownedActive = ownedActive || child->isActiveWindow();
        }
    }
    // The old window took the program's keyboard with it: unless another window of the program has
    // it meanwhile, it comes back here.
    QWidget* modal = QApplication::activeModalWidget();
    // The focus is taken only if no window of the program has it or an owned one does, and not
    // while another dialog is modal.
    if ((QApplication::activeWindow() == nullptr || ownedActive) && (modal == nullptr || modal == this))
        activateWindow();
}

void CDarkModeDialogEx::ShowStatusPrompt(const QString& prompt)
{
    // The window's own prompt bar; a child window's bar shows that window's prompts. A bar of
    // panes (the duty rota editor's) keeps its panes while a menu is open.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->window() != this) {
            continue;
        }
        if (auto* bar = dynamic_cast<CDarkModeStatusBar*>(child)) {
            bar->SetPromptText(prompt);
            return;
        }
    }
}

void CDarkModeDialogEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnHelp();
        event->accept();
        return;
    }
    // An ignored key goes on to the parent widget, which is how the outer window gets it.
    if (!isWindow()
        && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // A page or pane inside another window: Escape and Enter are that window's (its Cancel, its
        // default button). Answered here they would only hide the page in its place.
        event->ignore();
        return;
    }
    // The Enter key of the number pad carries the keypad modifier, so that one is masked out;
    // Enter with Ctrl, Alt or Shift is not handled here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A focused push button has taken Enter itself. Otherwise the template's default button
        // answers, and without one Enter still means OK.
        event->accept();
        if (m_nDefaultButtonId != 0) {
            auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(m_nDefaultButtonId));
            // If the default button is disabled or hidden, Enter does nothing: the method returns
            // below without falling back to IDOK.
            if (button != nullptr && button->isEnabled() && button->isVisible()) {
                button->click();
            }
            return;
        }
        OnCommand(IDOK);
        return;
    }
    // For a window, Escape goes this way: QDialog calls reject, which sends IDCANCEL.
    QDialog::keyPressEvent(event);
}

// The layout runs first, so OnSize finds the controls at their new places and can still move them.
void CDarkModeDialogEx::HandleClientResize(const QSize& size)
{
    AdjustDynamicLayout();
    UINT type = SIZE_RESTORED;
    if (isMinimized()) {
        type = SIZE_MINIMIZED;
    } else if (isMaximized()) {
        type = SIZE_MAXIMIZED;
    }
    OnSize(type, size.width(), size.height());
}

QRect CDarkModeDialogEx::MapDialogRect(const QRect& dialogUnits) const
{
    // The qualifier is needed because this method's name hides the free function.
    return ::MapDialogRect(dialogUnits, m_baseUnits);
}

void CDarkModeDialogEx::AddDynamicLayoutItem(QWidget* control, const LayoutRule& rule)
{
    if (control == nullptr) {
        return;
    }
    // Adding a control again replaces its rule; two entries for one control would move it twice on
    // each resize.
    RemoveDynamicLayoutItem(control);
    QRect initial = control->geometry();
    // AdjustDynamicLayout adds the offset back. With an offset of 30 down, a control now at 50 is
    // stored as 20 and placed at 50 again.
    initial.translate(-m_layoutOffset);
    m_layoutItems.push_back({QPointer<QWidget>(control), initial, m_pClient->size(), rule});
}

void CDarkModeDialogEx::RemoveDynamicLayoutItem(QWidget* control)
{
    std::erase_if(m_layoutItems, [control](const LayoutItem& item) { return item.widget == control; });
}

void CDarkModeDialogEx::AdjustDynamicLayout()
{
    const QSize host = m_pClient->size();
    for (const LayoutItem& item : m_layoutItems) {
        if (item.widget.isNull()) {
            continue;
        }
        const QRect r = ApplyLayoutRule(item.initial, item.host, host, item.rule).translated(m_layoutOffset);
        // Controls whose place does not change are left alone, which spares them a needless
        // resize.
        if (item.widget->geometry() != r) {
            item.widget->setGeometry(r);
        }
    }
}

// Replaces the menu bar and takes over the new one as a child; null only removes the old one.
void CDarkModeDialogEx::SetMenu(QMenuBar* menu)
{
    if (menu == m_pMenuBar) {
        return;
    }
    const int oldHeight = m_pMenuBar ? m_pMenuBar->sizeHint().height() : 0;
    if (m_pMenuBar != nullptr) {
        // Deleted later, because the call may come from a command of that very menu.
        m_pMenuBar->deleteLater();
    }
    m_pMenuBar = menu;
    int newHeight = 0;
    if (menu != nullptr) {
        menu->setParent(this);
        if (m_bDarkMode) {
            ApplyDarkMenuBar(menu);
        }
        connect(menu, &QMenuBar::triggered, this, [this](QAction* action) {
            // An action without a command id gives 0 and is ignored here.
            const UINT id = GetCommandId(action);
            if (id != 0) {
                OnCommand(id);
            }
        });
        CompleteMenuPrompts(menu);
        newHeight = menu->sizeHint().height();
    }
    m_pFrameLayout->setMenuBar(menu);
    // Before the dialog is shown, its height changes by the difference between the menus, so the
    // client keeps its size: 300 without a menu becomes 322 with one of 22. The constraints come
    // first, because the old fixed size would stop the resize.
    if (m_bCreated && !isVisible()) {
        if (m_bInitialised) {
            ApplySizeConstraints();
        }
        resize(width(), height() - oldHeight + newHeight);
    }
}

// Returns the first widget below the client area with this id, at any depth, or null. Static texts
// may share IDC_STATIC, so that id never means the dialog itself.
QWidget* CDarkModeDialogEx::GetDlgItem(int id) const
{
    if (GetControlId(this) == id && id != IDC_STATIC) {
        return const_cast<CDarkModeDialogEx*>(this);
    }
    const auto widgets = m_pClient->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (GetControlId(w) == id) {
            return w;
        }
    }
    return nullptr;
}

// Reads the text in the way that suits the control's type. A missing control gives an empty
// string, the same as an empty control.
CString CDarkModeDialogEx::GetDlgItemText(int id) const
{
    QWidget* w = GetDlgItem(id);
    if (w == nullptr) {
        return CString();
    }
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        return CString(line->text());
    }
    // A multi-line box breaks its lines with bare LFs; the records hold CR LF.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        return WithCrLf(CString(plain->toPlainText()));
    }
    if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        return WithCrLf(CString(rich->toPlainText()));
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return CString(combo->currentText());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return CString(button->text());
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return CString(label->text());
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return CString(box->title());
    }
    // Gives the text as displayed, so a spin box's prefix and suffix are part of it; date-time
    // pickers are covered here too.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        return CString(spin->text());
    }
    if (auto* link = dynamic_cast<CDarkModeMFCLinkCtrl*>(w)) {
        return link->GetWindowText();
    }
    return CString(w->windowTitle());
}

void CDarkModeDialogEx::SetDlgItemText(int id, const CString& text)
{
    QWidget* w = GetDlgItem(id);
    if (w == nullptr) {
        return;
    }
    const QString& t = text.ToQString();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(t);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        // The box keeps its lines apart with bare LFs, whatever form the record holds.
        plain->setPlainText(ReplaceLineBreaks(text, CString(u"\n")).ToQString());
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->setPlainText(ReplaceLineBreaks(text, CString(u"\n")).ToQString());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable()) {
            combo->setEditText(t);
        } else {
            // The comparison ignores case. If no item matches, the index is -1 and the box shows
            // no selection.
            combo->setCurrentIndex(combo->findText(t, Qt::MatchFixedString));
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(t);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(t);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setTitle(t);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        // A text that is not a number counts as 0, and the box then moves the value into its own
        // range.
        spin->setValue(t.toInt());
    } else if (auto* link = dynamic_cast<CDarkModeMFCLinkCtrl*>(w)) {
        link->SetWindowText(text);
    } else {
        w->setWindowTitle(t);
    }
}

// Returns 0 both for a zero and for a failure; only translated tells them apart. A signed -5 comes
// back as 4294967291 and is -5 again once the caller casts it to int.
UINT CDarkModeDialogEx::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    long long value = 0;
    const bool ok = GetDlgItem(id) != nullptr && ParseDialogInt(GetDlgItemText(id).ToQString(), isSigned != FALSE, value);
    if (translated != nullptr) {
        *translated = ok ? TRUE : FALSE;
    }
    return ok ? static_cast<UINT>(value) : 0;
}

void CDarkModeDialogEx::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    // The same bits give "-1" when signed and "4294967295" when not.
    SetDlgItemText(id, CString(isSigned ? QString::number(static_cast<int>(value)) : QString::number(value)));
}

void CDarkModeDialogEx::CheckDlgButton(int id, UINT check)
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    if (button == nullptr) {
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        // The third state is set only on a box that allows it; a two-state box is unchecked
        // instead.
        box->setCheckState(check == BST_CHECKED ? Qt::Checked
                           : check == BST_INDETERMINATE && box->isTristate() ? Qt::PartiallyChecked
                                                                             : Qt::Unchecked);
        return;
    }
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    // An exclusive group does not let its checked button be unchecked, so it is made non-exclusive
    // for the moment of the change.
    if (exclusive && check == BST_UNCHECKED) {
        group->setExclusive(false);
    }
    // A push button cannot hold a checked state until it is made checkable.
    button->setCheckable(true);
    button->setChecked(check != BST_UNCHECKED);
    if (exclusive && check == BST_UNCHECKED) {
        group->setExclusive(true);
    }
}

UINT CDarkModeDialogEx::IsDlgButtonChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    if (button == nullptr) {
        return BST_UNCHECKED;
    }
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        switch (box->checkState()) {
        case Qt::Checked: return BST_CHECKED;
        case Qt::PartiallyChecked: return BST_INDETERMINATE;
        case Qt::Unchecked: return BST_UNCHECKED;
        }
    }
    return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Checks one button and clears the others from firstId to lastId, both included. Ids without a
// button are skipped, and a checkId outside the range clears them all.
void CDarkModeDialogEx::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        if (button == nullptr) {
            continue;
        }
        QButtonGroup* group = button->group();
        const bool exclusive = group && group->exclusive();
        if (exclusive) {
            group->setExclusive(false);
        }
        button->setChecked(id == checkId);
        if (exclusive) {
            group->setExclusive(true);
        }
    }
}

// Returns the first checked id in the range, or 0 if none is checked.
int CDarkModeDialogEx::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        if (button != nullptr && button->isChecked()) {
            return id;
        }
    }
    return 0;
}

// firstId must be the id that opens the group; an id from its middle gives an empty list.
std::vector<QWidget*> CDarkModeDialogEx::GetRadioGroup(int firstId) const
{
    std::vector<QWidget*> buttons;
    for (const RadioGroup& group : m_radioGroups) {
        if (!group.ids.empty() && group.ids.front() == firstId) {
            for (const int id : group.ids) {
                buttons.push_back(group.group->button(id));
            }
            break;
        }
    }
    return buttons;
}

}  // namespace DarkModeTools

// ---- data exchange ---------------------------------------------------------------------------

QWidget* CDataExchange::PrepareCtrl(int id)
{
    // Remembered so that Fail knows which control to go back to; a DDX function has to call this
    // before it checks its value.
    m_idLastControl = id;
    return m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
}

// Does not return. It puts the focus on the control last prepared, selects the text of an edit
// line so that typing replaces it, and throws its own address for UpdateData to catch.
void CDataExchange::Fail()
{
    if (m_pDlgWnd != nullptr) {
        if (QWidget* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            control->setFocus();
            if (auto* line = qobject_cast<QLineEdit*>(control)) {
                line->selectAll();
            }
        }
    }
    throw this;
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        value = pDX->m_pDlgWnd->GetDlgItemText(id);
    } else {
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
    }
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        // The parser lets sizes up to 4294967295 through, so the range of int is checked here:
        // 3000000000 is refused with the same message as a word.
        if (!DarkModeTools::ParseDialogInt(pDX->m_pDlgWnd->GetDlgItemText(id).ToQString(), true, parsed)
            || parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max()) {
            AfxMessageBox(QStringLiteral("Please enter an integer."), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        // Reached only after a successful check, since Fail throws; a refused text leaves the
        // variable unchanged.
        value = static_cast<int>(parsed);
    } else {
        pDX->m_pDlgWnd->SetDlgItemText(id, CString(QString::number(value)));
    }
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        // The parser's own bound is the largest UINT, so no further range check is needed. Signs
        // are refused, even "+5", while 0 is accepted.
        if (!DarkModeTools::ParseDialogInt(pDX->m_pDlgWnd->GetDlgItemText(id).ToQString(), false, parsed)) {
            AfxMessageBox(QStringLiteral("Please enter a positive integer."), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = static_cast<UINT>(parsed);
    } else {
        pDX->m_pDlgWnd->SetDlgItemText(id, CString(QString::number(value)));
    }
}

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        bool ok = false;
        const double parsed = pDX->m_pDlgWnd->GetDlgItemText(id).ToQString().trimmed().toDouble(&ok);
        if (!ok) {
            AfxMessageBox(QStringLiteral("Please enter a number."), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = parsed;
    } else {
        // Fifteen significant digits hide the rounding of binary fractions: the sum of 0.1 and 0.2
        // is shown as 0.3.
        pDX->m_pDlgWnd->SetDlgItemText(id, CString(QString::number(value, 'g', 15)));
    }
}

// The variable holds 0 for unchecked, 1 for checked and 2 for the undetermined state.
void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(id));
    } else {
        pDX->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
    }
}

// The value is a position in the group, not an id: with buttons 1001, 1002 and 1003 and the second
// one checked it is 1. With none checked, or no group that starts at firstId, it is -1.
void DDX_Radio(CDataExchange* pDX, int firstId, int& value)
{
    pDX->PrepareCtrl(firstId);
    const std::vector<QWidget*> group = pDX->m_pDlgWnd->GetRadioGroup(firstId);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i) {
            auto* button = qobject_cast<QAbstractButton*>(group[i]);
            if (button != nullptr && button->isChecked()) {
                value = static_cast<int>(i);
                break;
            }
        }
    } else {
        // Each button is set in turn, so a value such as -1 that fits none clears the whole group.
        // CheckDlgButton takes care of the group's exclusiveness.
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (auto* button = qobject_cast<QAbstractButton*>(group[i])) {
                pDX->m_pDlgWnd->CheckDlgButton(GetControlId(button),
                                               static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
            }
        }
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (combo == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        index = combo->currentIndex();
    } else {
        // An index outside the list clears the selection instead of being passed on.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (combo == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = CString(combo->currentText());
    } else {
        // The first item that begins with the text is selected; an editable box shows the text itself.
        const int found = combo->findText(value.ToQString(), Qt::MatchStartsWith);
        // Without a match, a box that cannot be edited keeps its present selection.
        if (found >= 0) {
            combo->setCurrentIndex(found);
        }
        if (combo->isEditable()) {
            combo->setEditText(value.ToQString());
        }
    }
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index)
{
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(id));
    if (list == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        // This is -1 when no row is current, and writing -1 back clears the current row.
        index = list->currentRow();
    } else {
        list->setCurrentRow(index);
    }
}

void DDX_LBString(CDataExchange* pDX, int id, CString& value)
{
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(id));
    if (list == nullptr) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        const QListWidgetItem* current = list->currentItem();
        value = current ? CString(current->text()) : CString();
    } else {
        for (int row = 0; row < list->count(); ++row) {
            // The first row that begins with the text wins, without regard to case. If there is
            // none, the list keeps its current row.
            if (list->item(row)->text().startsWith(value.ToQString(), Qt::CaseInsensitive)) {
                list->setCurrentRow(row);
                return;
            }
        }
    }
}

#include "moc_DarkModeDialogEx.cpp"
