/*
 * Runs three dialogs: a tabbed about box, its two pages, and a modal system information window
 * opened from it. The about page fills its version and links at once, while the credits text is
 * loaded the first time its tab is selected. The system information dialog first gathers what
 * needs the GUI thread, then hands its fact store to a worker thread. A timer polls for the
 * worker's end and only then builds the grid from that store. Closing or destroying the dialog
 * waits for the worker, because it writes into a member of the dialog.
 */
#include "app/AboutDlg.h"

#include "app/AppShell.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/SettingsTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ProductSettings.h"
#include "services/ProgramVersion.h"
#include "services/SettingsRecords.h"
#include "ui/DarkModeMFCLinkCtrl.h"
#include "ui/MessageRouting.h"
#include "ui/TabCtrlComplex.h"
#include "ui/UiTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace DarkModeTools;

namespace {

CString Str(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

// --- About page ------------------------------------------------------------------------------------

CAboutPage::CAboutPage() : CDarkModeDialogEx(IDD_ABOUT_PAGE)
{
    // The cast is needed because Format takes variable arguments and must receive a character
    // pointer, not a string object. The temporary lives until the call has returned.
    m_strVersion.Format(6581, static_cast<LPCTSTR>(GetProgramVersion()));
}

BOOL CAboutPage::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    SetDlgItemText(IDC_ABOUT_VERSION, m_strVersion);
    if (auto* icon = GetDlgItemAs<QLabel>(IDC_ABOUT_ICON)) {
        // The 32 by 32 is in dialog units, so the icon grows with the dialog's font instead of
        // staying at a fixed pixel size.
        icon->setPixmap(ProgramIcon().pixmap(MapDialogRect(QRect(0, 0, 32, 32)).size()));
        icon->setCursor(Qt::PointingHandCursor);
    }
    struct LinkSetting
    {
        int id;
        ProductSetting setting;
        bool mail;
    };
    int shownLinks = 0;
    for (const LinkSetting& l : {LinkSetting{IDC_ABOUT_MAIL, ProductSetting::SupportEmail, true},
                                 LinkSetting{IDC_ABOUT_WEB, ProductSetting::WebPage, false},
                                 LinkSetting{IDC_ABOUT_TRACKER, ProductSetting::IssueTracker, false},
                                 LinkSetting{IDC_ABOUT_VIDEOS, ProductSetting::VideoChannel, false}}) {
        auto* link = GetDlgItemAs<CDarkModeMFCLinkCtrl>(l.id);
        const CString address = GetProductSetting(l.setting);
        if (!link)
            continue;
        if (address.IsEmpty()) {
            // An address the packager left unset hides its link and its label.
            link->hide();
            // Labels have no tie to their link except position: one whose top edge equals the
            // link's belongs to its row. Moving either by a single pixel in the template would
            // leave the label visible.
            for (QObject* child : GetClientArea()->children()) {
                auto* label = qobject_cast<QLabel*>(child);
                if (label && label->geometry().top() == link->geometry().top() && static_cast<QWidget*>(label) != static_cast<QWidget*>(link))
                    label->hide();
            }
            continue;
        }
        ++shownLinks;
        link->SetURL(l.mail ? CString(u"mailto:") + address : address);
        // The video link keeps the caption from its template; the others show their address.
        // Escaping keeps an ampersand in an address from being taken as a keyboard mnemonic.
        if (l.id != IDC_ABOUT_VIDEOS)
            link->SetWindowText(EscapeMnemonics(address));
    }
    // No address at all: no empty "Links" box either.
    if (shownLinks == 0) {
        for (QGroupBox* box : GetClientArea()->findChildren<QGroupBox*>())
            box->hide();
    }
    return TRUE;
}

namespace {
// The icon is a label: its click is caught by a filter.
bool AboutIconClicked(QObject* watched, QEvent* event, QWidget* icon)
{
    return watched == icon && event->type() == QEvent::MouseButtonRelease;
}
}  // namespace

// --- Credits page ----------------------------------------------------------------------------------

CCreditsPage::CCreditsPage() : CDarkModeDialogEx(IDD_CREDITS_PAGE) {}

void CCreditsPage::InitialiseWebPreview2()
{
    // A repeated call replaces the browser; on the first call the pointer is null and the delete
    // does nothing.
    delete m_pBrowser;
    QWidget* frame = GetDlgItem(IDC_CREDITS_FRAME);
    m_pBrowser = new QTextBrowser(GetClientArea());
    m_pBrowser->setObjectName(QStringLiteral("credits"));
    // With this off, a click on a link cannot make the browser load the target in place of the
    // credits.
    m_pBrowser->setOpenLinks(false);
    m_pBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    m_pBrowser->setGeometry(frame ? frame->geometry() : GetClientArea()->rect());
    QFile file((GetCommonAppDataFolder() + u"credits.html").ToQString());
    // When the file cannot be opened the page stays blank. The browser exists all the same, so
    // selecting the tab again does not retry.
    if (file.open(QIODevice::ReadOnly))
        m_pBrowser->setHtml(QString::fromUtf8(file.readAll()));
    // Qt does not show a child added to an already visible parent by itself, and this usually runs
    // after the dialog is on screen.
    m_pBrowser->show();
}

// --- About box -------------------------------------------------------------------------------------

CAboutDlg::CAboutDlg(QWidget* parent) : CDarkModeDialogEx(IDD_ABOUTBOX, parent) {}

BOOL CAboutDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    QWidget* frame = GetDlgItem(IDC_ABOUT_TAB_FRAME);
    auto* tabs = new TabCtrlComplex(GetClientArea());
    m_pTabs = tabs;
    SetControlId(tabs, IDC_ABOUT_TABS);
    // The frame in the template only marks the place: the tab control takes its rectangle, then
    // the frame is hidden.
    tabs->setGeometry(frame->geometry());
    frame->hide();
    m_aboutPage.CreateAsChild(tabs);
    m_creditsPage.CreateAsChild(tabs);
    tabs->addTab(&m_aboutPage, Str(7303).ToQString());
    tabs->addTab(&m_creditsPage, Str(7304).ToQString());
    tabs->InstallStyle(*this);
    tabs->show();
    // Index 1 is the credits page because it is added second; reordering the addTab calls means
    // changing this test. GetBrowser is null until the first load, which keeps later selections
    // from loading again.
    QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && !m_creditsPage.GetBrowser())
            m_creditsPage.InitialiseWebPreview2();
    });
    if (QWidget* icon = m_aboutPage.GetDlgItem(IDC_ABOUT_ICON)) {
        struct Filter : QObject
        {
            QWidget* icon;
            // Being a child of the icon, the filter is deleted together with it and needs no other
            // owner.
            explicit Filter(QWidget* i) : QObject(i), icon(i) {}
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (AboutIconClicked(watched, event, icon)) {
                    const COleDateTime now = GetClock().Now();
                    CString text;
                    // An invalid clock reading puts -1 in the text in place of a year.
                    text.Format(6582, now.GetStatus() == COleDateTime::valid ? now.GetYear() : -1);
                    AfxMessageBox(text.ToQString(), MB_OK | MB_ICONINFORMATION);
                    // True ends the event here, so the label itself does not see the release.
                    return true;
                }
                return false;
            }
        };
        icon->installEventFilter(new Filter(icon));
    }
    m_messageMap.OnCommand(IDC_ABOUT_SYSTEM_INFO, [this] {
        CSystemInfoPage info(this);
        info.DoModal();
    });
    return TRUE;
}

// --- System information ----------------------------------------------------------------------------

CSystemInfoPage::CSystemInfoPage(QWidget* parent) : CDarkModeDialogEx(IDD_SYSTEM_INFO, parent) {}

CSystemInfoPage::~CSystemInfoPage()
{
    // The worker is still set here if the dialog ends before OnTimer has collected it. Qt aborts
    // when a running QThread is deleted, so the wait must come first.
    if (m_pWorker) {
        m_pWorker->wait();
        delete m_pWorker;
    }
}

// Stays true until OnTimer has collected the worker, so it can still be true for a moment after
// the thread has ended.
bool CSystemInfoPage::IsGathering() const { return m_pWorker != nullptr; }

BOOL CSystemInfoPage::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    QWidget* holder = GetDlgItem(IDC_SYSINFO_GRID);
    m_pGrid = new QTreeWidget(holder);
    m_pGrid->setObjectName(QStringLiteral("facts"));
    m_pGrid->setColumnCount(2);
    m_pGrid->setHeaderHidden(true);
    m_pGrid->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_pGrid->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pGrid);
    holder->hide();
    if (auto* bar = GetDlgItemAs<QProgressBar>(IDC_SYSINFO_PROGRESS)) {
        bar->setRange(0, 4);
        bar->setValue(0);
        bar->show();
    }

    // What needs the window or may show a message is taken here; the rest on the worker.
    std::map<CString, CString> graphics;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        CString monitor;
        // The refresh rate is cut, not rounded: 59.94 shows as 59.
        monitor.Format(u"%d x %d x %d hertz (%d bpp)", screen->size().width(), screen->size().height(),
                       static_cast<int>(screen->refreshRate()), screen->depth());
        graphics[CString(u"Monitor")] = monitor;
    }
    graphics[CString(u"Display Adapter")] = CString(QGuiApplication::platformName());
    AddFactGroup(m_facts, CString(u"Graphics"), graphics);
    COleDateTime latest;
    CString message;
    // Must start as true: without a workbook file no check runs, and this value makes latestText
    // take message 4069 instead of formatting an unset date.
    bool noNewer = true;
    CString path;
    GetWorkbookDataFiles(path);
    if (QFile::exists(path.ToQString()))
        CheckForNewWorkbookData(this, latest, message, noNewer);
    else
        message.LoadString(4069);
    const CString latestText = noNewer ? message : latest.Format(VAR_DATEVALUEONLY);
    CString scheduleType;
    TheApp().GetActiveScheduleTypeDescription(scheduleType);

    QProgressBar* bar = GetDlgItemAs<QProgressBar>(IDC_SYSINFO_PROGRESS);
    // The two texts are captured by value, so the thread owns its copies. The facts are reached
    // through this and have no lock; OnTimer reads them only after the thread has finished.
    m_pWorker = QThread::create([this, latestText, scheduleType, bar] {
        CollectComputerFacts(m_facts);
        // Widgets may be touched only on the GUI thread, so the step to 2 of 4 is queued there.
        // With the bar as context object, Qt drops the call if the bar is destroyed first.
        if (bar)
            QMetaObject::invokeMethod(bar, [bar] { bar->setValue(2); }, Qt::QueuedConnection);
        CollectApplicationFacts(m_facts, [latestText] { return latestText; }, scheduleType);
    });
    m_pWorker->start();
    // Polling on the GUI thread lets OnTimer work on widgets directly; the grid follows the
    // worker's end by about a tenth of a second.
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(100);
    QObject::connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_pTimer->start();
    m_messageMap.OnCommand(IDC_SYSINFO_COPY, [this] { OnCopy(); });
    return TRUE;
}

// Does nothing on each tick until the worker is done, then runs its remainder once: it stops the
// timer, releases the thread and turns the facts into one bold heading per group with name and
// value rows below.
void CSystemInfoPage::OnTimer()
{
    if (!m_pWorker || !m_pWorker->isFinished())
        return;
    m_pTimer->stop();
    m_pWorker->wait();
    delete m_pWorker;
    m_pWorker = nullptr;
    m_pGrid->clear();
    // Applies the style before the font is read; otherwise the names could be measured in a
    // different font from the one they are drawn in.
    m_pGrid->ensurePolished();
    const QFontMetrics metrics(m_pGrid->font());
    int nameWidth = 0;
    for (const auto& [group, values] : m_facts) {
        auto* top = new QTreeWidgetItem(m_pGrid, {group.ToQString()});
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        // A heading runs across both columns.
        top->setFirstColumnSpanned(true);
        for (const auto& [name, value] : values) {
            new QTreeWidgetItem(top, {name.ToQString(), value.ToQString()});
            nameWidth = std::max(nameWidth, metrics.horizontalAdvance(name.ToQString()));
        }
        top->setExpanded(true);
    }
    GetDlgItem(IDC_SYSINFO_GRID)->show();
    // The names whole (the grid's width is known once it is shown), the values beside them.
    const int width = m_pGrid->viewport()->width() > 50 ? m_pGrid->viewport()->width() : m_pGrid->width();
    // The widest name plus two indents and 12 pixels of room, capped to leave 40 pixels for
    // values, though the cap never falls below 80. With names 150 wide, an indent of 20 and a
    // width of 400, that is min(202, 360) = 202; with a width of 100 it is min(202, 80) = 80.
    m_pGrid->setColumnWidth(0, std::min(nameWidth + 2 * m_pGrid->indentation() + 12, std::max(width - 40, 80)));
    if (auto* bar = GetDlgItemAs<QProgressBar>(IDC_SYSINFO_PROGRESS)) {
        bar->hide();
        bar->setValue(0);
    }
    GetDlgItem(IDC_SYSINFO_COPY)->show();
}

void CSystemInfoPage::reject()
{
    // The worker writes into this page: it must end first (it reads local files only).
    if (m_pWorker)
        m_pWorker->wait();
    // The finished worker is not deleted here; OnTimer or the destructor does that.
    CDarkModeDialogEx::reject();
}

void CSystemInfoPage::OnCopy()
{
    // Copies from the stored facts, not from the grid, so column widths and collapsed groups do
    // not affect the text.
    QGuiApplication::clipboard()->setText(FormatSystemFacts(m_facts).ToQString());
    AfxMessageBox(Str(1725).ToQString(), MB_OK | MB_ICONINFORMATION);
}
