/*
 * Collects pages, builds one window around them and runs it as a modal dialog. BuildWindow() makes
 * the navigation, one empty holder per page and the buttons; ShowPage() then creates a page inside
 * its holder the first time it is needed. Tab bar, navigation list, holders and m_pages share one
 * index, and m_nActive is the index of the shown page, or -1 before the first. Leaving a page, OK
 * and Apply ask the active page's OnKillActive() first and stop when it refuses. Pages, look,
 * icons and flags have to be set before the first DoModal() or SetActivePage().
 */
#include "ui/DarkModePropertySheet.h"

#include "platform/afx/MessageBox.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeTools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>

#include <algorithm>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace DarkModeTools {

namespace {

constexpr UINT kSheetCaptionStringId = 1729;

}  // namespace

// ---- page -------------------------------------------------------------------------------------

CDarkModeMFCPropertyPage::CDarkModeMFCPropertyPage(UINT templateId) : CDarkModeDialogEx(templateId, nullptr)
{
    m_crBackgroundBrush = DarkerBackgroundColour;
}

CDarkModeMFCPropertyPage::CDarkModeMFCPropertyPage(const DialogTemplate& dialogTemplate)
    : CDarkModeDialogEx(dialogTemplate, nullptr)
{
    m_crBackgroundBrush = DarkerBackgroundColour;
}

BOOL CDarkModeMFCPropertyPage::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (m_bDarkMode) {
        const auto bars = GetClientArea()->findChildren<QProgressBar*>(QString(), Qt::FindDirectChildrenOnly);
        for (QProgressBar* bar : bars) {
            QPalette p = bar->palette();
            p.setColor(QPalette::Base, ToQColor(DarkControlBackgroundColour));
            p.setColor(QPalette::Window, ToQColor(DarkControlBackgroundColour));
            p.setColor(QPalette::Highlight, ToQColor(DarkProgressBarColour));
            bar->setPalette(p);
        }
    }
    return TRUE;
}

BOOL CDarkModeMFCPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CDarkModeMFCPropertyPage::OnKillActive()
{
    // Takes the values from the controls into the page's variables; a FALSE result stops the page
    // switch, OK or Apply that asked.
    return UpdateData(TRUE);
}

void CDarkModeMFCPropertyPage::OnOK() {}

void CDarkModeMFCPropertyPage::OnCancel() {}

BOOL CDarkModeMFCPropertyPage::OnApply()
{
    // A page that stores its values in an overridden OnOK() gets Apply without more code. An
    // override of OnApply() that does not come here has to clear the modified flag itself, or the
    // Apply button stays enabled.
    OnOK();
    m_bModified = false;
    return TRUE;
}

void CDarkModeMFCPropertyPage::SetModified(BOOL changed)
{
    m_bModified = changed != FALSE;
    if (m_pSheet != nullptr) {
        // The sheet looks at all its pages again, so clearing the flag of one page leaves Apply
        // enabled while another is still modified.
        m_pSheet->PageChanged();
    }
}

CString CDarkModeMFCPropertyPage::GetCaption() const
{
    // Reads the template rather than the window, because BuildWindow() needs the names before the
    // pages are created. A page without a template of its own is looked up by its id; when that
    // fails too, the caption is empty.
    if (const DialogTemplate* t = GetTemplate()) {
        return CString::FromUtf8(t->caption ? t->caption : "");
    }
    if (const DialogTemplate* t = FindDialogTemplate(GetTemplateId())) {
        return CString::FromUtf8(t->caption ? t->caption : "");
    }
    return CString();
}

// ---- sheet ------------------------------------------------------------------------------------

CDarkModeMFCPropertySheet::CDarkModeMFCPropertySheet() : QDialog(nullptr), CDarkModeBase(true)
{
    m_strCaption.LoadString(kSheetCaptionStringId);
}

CDarkModeMFCPropertySheet::CDarkModeMFCPropertySheet(const CString& caption, QWidget* parent)
    : QDialog(parent), CDarkModeBase(true), m_strCaption(caption)
{
}

CDarkModeMFCPropertySheet::~CDarkModeMFCPropertySheet()
{
    // The pages belong to their owner (usually members of a derived sheet), not to the sheet's window.
    for (CDarkModeMFCPropertyPage* page : m_pages) {
        // A shown page is a child of its holder, and Qt deletes children with their parent, so it
        // is detached first. Members of a derived sheet are destroyed before this destructor runs;
        // their guarded pointers then read null.
        if (page != nullptr && page->parentWidget() != nullptr) {
            page->setParent(nullptr);
        }
    }
}

void CDarkModeMFCPropertySheet::AddPage(CDarkModeMFCPropertyPage* page)
{
    if (page == nullptr) {
        return;
    }
    page->m_pSheet = this;
    m_pages.push_back(page);
}

CDarkModeMFCPropertyPage* CDarkModeMFCPropertySheet::GetPage(int index) const
{
    // Also null for a page that has been destroyed, and for index -1, so GetActivePage() is null
    // until a page is shown.
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].data() : nullptr;
}

void CDarkModeMFCPropertySheet::SetLook(PropSheetLook look, int navigationWidth)
{
    m_look = look;
    m_nNavigationWidth = navigationWidth;
}

void CDarkModeMFCPropertySheet::SetIconsList(const std::vector<QIcon>& icons)
{
    m_icons.clear();
    for (const QIcon& icon : icons) {
        m_icons.emplace_back(FullSizePixmap(icon, 32));
    }
}

void CDarkModeMFCPropertySheet::SetIconsList(const QImage& strip, int iconSize)
{
    m_icons.clear();
    if (strip.isNull() || iconSize <= 0) {
        return;
    }
    // A remainder narrower than an icon is dropped: a strip 100 pixels wide with size 32 gives
    // icons at 0, 32 and 64. A strip lower than the icon size gives icons of the strip's height.
    for (int x = 0; x + iconSize <= strip.width(); x += iconSize) {
        m_icons.emplace_back(QPixmap::fromImage(strip.copy(x, 0, iconSize, std::min(iconSize, strip.height()))));
    }
}

void CDarkModeMFCPropertySheet::BuildWindow()
{
    if (m_bBuilt) {
        return;
    }
    m_bBuilt = true;
    ApplyLookToWindow(this, m_bDarkMode, DarkerBackgroundColour);
    setWindowTitle(m_strCaption.ToQString());
    setFont(ResolveDialogFont("MS Shell Dlg", 8));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(7, 7, 7, 7);
    outer->setSpacing(7);
    auto* body = new QHBoxLayout();
    body->setSpacing(7);
    outer->addLayout(body, 1);
    m_pStack = new QStackedWidget(this);

    const QString selected = QStringLiteral("background-color: %1; color: %2;")
                                 .arg(StyleColour(m_bDarkMode ? DarkActiveTabColour : GetSysColor(COLOR_HIGHLIGHT)),
                                      StyleColour(0xFFFFFF));
    if (m_look == PropSheetLook_OutlookBar) {
        m_pNavigation = new QListWidget(this);
        m_pNavigation->setObjectName(QStringLiteral("PropertySheetNavigation"));
        m_pNavigation->setViewMode(QListView::IconMode);
        m_pNavigation->setFlow(QListView::TopToBottom);
        m_pNavigation->setMovement(QListView::Static);
        m_pNavigation->setWrapping(false);
        m_pNavigation->setIconSize(QSize(32, 32));
        // Wide enough for the longest page name ("Monthly Workbook"), which would be cut otherwise.
        const QFontMetrics metrics(m_pNavigation->font());
        // With the default width of 100, a name 95 pixels wide raises it to 95 + 28 = 123, and the
        // entries below then get 123 - 12 = 111.
        for (int i = 0; i < GetPageCount(); ++i)
            m_nNavigationWidth = std::max(m_nNavigationWidth, metrics.horizontalAdvance(GetPage(i)->GetCaption().ToQString()) + 28);
        m_pNavigation->setFixedWidth(m_nNavigationWidth);
        m_pNavigation->setSpacing(4);
        m_pNavigation->setStyleSheet(QStringLiteral("QListWidget::item:selected { %1 }").arg(selected));
        for (int i = 0; i < GetPageCount(); ++i) {
            auto* entry = new QListWidgetItem(GetPage(i)->GetCaption().ToQString(), m_pNavigation);
            if (static_cast<std::size_t>(i) < m_icons.size()) {
                entry->setIcon(m_icons[static_cast<std::size_t>(i)]);
            }
            entry->setTextAlignment(Qt::AlignHCenter);
            entry->setSizeHint(QSize(m_nNavigationWidth - 12, 56));
        }
        connect(m_pNavigation, &QListWidget::currentRowChanged, this, [this](int row) { ShowPage(row); });
        body->addWidget(m_pNavigation);
        body->addWidget(m_pStack, 1);
    } else {
        auto* column = new QVBoxLayout();
        column->setSpacing(0);
        m_pTabBar = new QTabBar(this);
        m_pTabBar->setObjectName(QStringLiteral("PropertySheetTabs"));
        m_pTabBar->setExpanding(false);
        m_pTabBar->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 10px; } QTabBar::tab:selected { %1 }")
                                     .arg(selected));
        for (int i = 0; i < GetPageCount(); ++i) {
            m_pTabBar->addTab(GetPage(i)->GetCaption().ToQString());
        }
        // Connected after the tabs are in: the first addTab() makes that tab current and emits the
        // signal, which would call ShowPage(0) while the stack is still empty.
        connect(m_pTabBar, &QTabBar::currentChanged, this, [this](int index) { ShowPage(index); });
        column->addWidget(m_pTabBar);
        column->addWidget(m_pStack, 1);
        body->addLayout(column, 1);
    }

    // A place for every page; each page's window is made when it is first shown.
    QSize largest;
    // Holders go in page order, since ShowPage() finds them by page index. The stack gets the
    // greatest width and the greatest height of the templates: 300x200 and 250x260 give 300x260,
    // so there is room for a larger page before it is first shown.
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* holder = new QWidget(m_pStack);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        m_pStack->addWidget(holder);
        if (const DialogTemplate* t = GetPage(i)->GetTemplate() ? GetPage(i)->GetTemplate()
                                                                : FindDialogTemplate(GetPage(i)->GetTemplateId())) {
            const QSize size = MapDialogSize(t->cx, t->cy, ComputeDialogBaseUnits(ResolveDialogFont(t->fontName, t->pointSize)));
            largest = largest.expandedTo(size);
        }
    }
    m_pStack->setMinimumSize(largest);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto addButton = [this, buttons](const QString& text, int id) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QStringLiteral("PropertySheetButton_%1").arg(id));
        button->setMinimumWidth(75);
        buttons->addWidget(button);
        return button;
    };
    QPushButton* ok = addButton(QCoreApplication::translate("QPlatformTheme", "OK"), IDOK);
    ok->setDefault(true);
    QPushButton* cancel = addButton(QCoreApplication::translate("QPlatformTheme", "Cancel"), IDCANCEL);
    if ((m_dwSheetFlags & PSH_NOAPPLYNOW) == 0) {
        m_pApply = addButton(QCoreApplication::translate("QPlatformTheme", "Apply"), 0x3021);
        m_pApply->setEnabled(false);
        connect(m_pApply, &QPushButton::clicked, this, [this] { OnApplyPressed(); });
    }
    QPushButton* help = addButton(QCoreApplication::translate("QPlatformTheme", "Help"), IDHELP);
    connect(ok, &QPushButton::clicked, this, [this] { OnOkPressed(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancelPressed(); });
    connect(help, &QPushButton::clicked, this, [this] { OnHelpPressed(); });
    outer->addLayout(buttons);
}

void CDarkModeMFCPropertySheet::ShowPage(int index)
{
    // Setting the tab or row further down sends the change signal back into this method; the flag
    // ends that inner call at once. A press on the page already shown does nothing.
    if (m_bSwitching || index < 0 || index >= GetPageCount() || index == m_nActive) {
        return;
    }
    m_bSwitching = true;
    const int previous = m_nActive;
    bool allowed = true;
    if (CDarkModeMFCPropertyPage* current = GetPage(previous)) {
        allowed = current->OnKillActive() != FALSE;
    }
    if (allowed) {
        CDarkModeMFCPropertyPage* page = GetPage(index);
        if (page == nullptr) {
            m_bSwitching = false;
            return;
        }
        // The controls come into being here, so code that needs them must test IsWindowCreated(),
        // as OK, Cancel and Apply do.
        if (!page->IsWindowCreated()) {
            QWidget* holder = m_pStack->widget(index);
            page->CreateAsChild(holder);
            holder->layout()->addWidget(page);
        }
        if (page->OnSetActive() != FALSE) {
            // Moves on only after both pages have agreed. If page 0 is active, tab 2 is clicked
            // and either refuses, m_nActive stays 0 and the code below puts the mark back on tab
            // 0.
            m_nActive = index;
            m_pStack->setCurrentIndex(index);
            page->show();
        } else {
            allowed = false;
        }
    }
    // The navigation shows the page that is active, whatever was clicked.
    if (m_pTabBar != nullptr) {
        m_pTabBar->setCurrentIndex(m_nActive);
    }
    if (m_pNavigation != nullptr) {
        m_pNavigation->setCurrentRow(m_nActive);
        // A refused switch came from a press whose selection lands after this returns: mark again then.
        if (!allowed) {
            // The list is the context object, so the call is dropped if the list is gone by then.
            // It reads m_nActive when it runs, and the ShowPage() it may cause returns because
            // that index is already active.
            QMetaObject::invokeMethod(
                m_pNavigation, [navigation = m_pNavigation, this] { navigation->setCurrentRow(m_nActive); },
                Qt::QueuedConnection);
        }
    }
    m_bSwitching = false;
}

BOOL CDarkModeMFCPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount()) {
        return FALSE;
    }
    // Lets a caller choose the first page before DoModal(), which then finds m_nActive set and
    // does not go to page 0.
    if (!m_bBuilt) {
        m_nActive = -1;
        BuildWindow();
    }
    ShowPage(index);
    return m_nActive == index ? TRUE : FALSE;
}

BOOL CDarkModeMFCPropertySheet::SetActivePage(CDarkModeMFCPropertyPage* page)
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i) == page) {
            return SetActivePage(i);
        }
    }
    return FALSE;
}

BOOL CDarkModeMFCPropertySheet::OnInitDialog()
{
    if (m_bDarkMode && m_pTabBar != nullptr) {
        m_pTabBar->setPalette(DarkPalette());
    }
    return TRUE;
}

INT_PTR CDarkModeMFCPropertySheet::DoModal()
{
    if (parentWidget() == nullptr) {
        // A modal window comes before the active one. The flags are passed along because
        // setParent() with the owner alone would clear the window type and embed the sheet as a
        // child widget.
        if (QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                              : QApplication::activeWindow()) {
            setParent(owner, windowFlags() | Qt::Dialog);
        }
    }
    BuildWindow();
    if (m_nActive < 0 && GetPageCount() > 0) {
        ShowPage(0);
    }
    // Called once the window is built and the starting page has been tried, so an override can
    // reach the controls. Its result is not used.
    OnInitDialog();
    return exec();
}

void CDarkModeMFCPropertySheet::PageChanged()
{
    if (m_pApply == nullptr) {
        return;
    }
    bool any = false;
    for (const CDarkModeMFCPropertyPage* page : m_pages) {
        any = any || (page != nullptr && page->IsModified());
    }
    m_pApply->setEnabled(any);
}

void CDarkModeMFCPropertySheet::OnOkPressed()
{
    // The other shown pages already passed OnKillActive() when they were left, so asking the
    // active one is enough.
    if (CDarkModeMFCPropertyPage* current = GetActivePage()) {
        if (!current->OnKillActive()) {
            return;
        }
    }
    // Only the pages that were shown store their values.
    for (CDarkModeMFCPropertyPage* page : m_pages) {
        if (page != nullptr && page->IsWindowCreated()) {
            page->OnOK();
        }
    }
    done(IDOK);
}

void CDarkModeMFCPropertySheet::OnCancelPressed()
{
    for (CDarkModeMFCPropertyPage* page : m_pages) {
        if (page != nullptr && page->IsWindowCreated()) {
            page->OnCancel();
        }
    }
    done(IDCANCEL);
}

void CDarkModeMFCPropertySheet::OnApplyPressed()
{
    if (CDarkModeMFCPropertyPage* current = GetActivePage()) {
        if (!current->OnKillActive()) {
            return;
        }
    }
    for (CDarkModeMFCPropertyPage* page : m_pages) {
        // Unlike OK, which calls OnOK() on unmodified pages too.
        if (page != nullptr && page->IsWindowCreated() && page->IsModified()) {
            page->OnApply();
        }
    }
    PageChanged();
}

void CDarkModeMFCPropertySheet::OnHelpPressed()
{
    if (CDarkModeMFCPropertyPage* current = GetActivePage()) {
        current->OnCommand(IDHELP);
    }
}

void CDarkModeMFCPropertySheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        OnHelpPressed();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDarkModeMFCPropertySheet::reject()
{
    // Escape and the window's close button arrive here. Going through OnCancelPressed() tells the
    // pages and makes exec() return IDCANCEL instead of QDialog's own reject code.
    OnCancelPressed();
}

}  // namespace DarkModeTools
