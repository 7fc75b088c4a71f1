// The midweek editor's view side: its menu pictures, the status bar with the zoom, page-break and
// slips-per-page selectors, stepping through the weeks with the week's reminder, the small command
// handlers, the form's helpers and the option toggles of its menu.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"

#include "midweek/dialogs/ChristianLifeMinistryRemindersDlg.h"
#include "midweek/editor/core/WeekReminders.h"
#include "midweek/editor/MidweekEditorReports.h"
#include "midweek/reports/core/PreviewTabs.h"
#include "midweek/reports/core/SlipSettings.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "preview/core/BrowserCommands.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/ScriptBuilderDlg.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/Languages.h"
#include "services/ProcessRunner.h"
#include "services/ProductSettings.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeBase.h"
#include "ui/DarkModeTools.h"
#include "ui/EditEx.h"
#include "ui/EditTextDlg.h"
#include "ui/MenuBitmaps.h"
#include "ui/PersistentWaitCursor.h"
#include "ui/SeparatorComboBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <gsl/narrow>

#include <algorithm>
#include <climits>

namespace {

// Shows the tool tip of the status bar pane under the mouse.
class StatusPaneTips : public QObject
{
public:
    // The bar is the parent, so the filter is deleted together with it. The map of tips is
    // borrowed, not copied: it must outlive the filter, and a text changed in it later shows at
    // the next hover.
    StatusPaneTips(DarkModeTools::CDarkModeStatusBar* bar, const std::map<int, CString>* tips)
        : QObject(bar), m_bar(bar), m_tips(tips)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_bar || event->type() != QEvent::ToolTip)
            return false;
        const QPoint pos = static_cast<QHelpEvent*>(event)->pos();
        for (const auto& [pane, tip] : *m_tips) {
            // The event's position and the pane rectangles are both relative to the bar, so they
            // compare directly. A pane with an empty tip is passed over like one that has none.
            if (m_bar->GetItemRect(pane).contains(pos) && !tip.IsEmpty()) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip.ToQString(), m_bar);
                return true;
            }
        }
        // Over a pane without a tip, the tip of the pane the mouse came from is taken away.
        // Returning true also keeps the event from the bar's own handling.
        QToolTip::hideText();
        event->ignore();
        return true;
    }

private:
    DarkModeTools::CDarkModeStatusBar* m_bar;
    const std::map<int, CString>* m_tips;
};


constexpr UINT STRING_CLOSE_UNSAVED = 54;
constexpr UINT STRING_REMINDER_EXISTS = 160;
constexpr UINT STRING_ZOOM = 162;
constexpr UINT STRING_FOREIGN_GROUP = 1185;
constexpr UINT STRING_SLIPS_PER_PAGE = 5154;
constexpr UINT STRING_UPDATING = 144;
// Pane numbers are positions in the list handed to CreateStatusBar: week 0, zoom 1, page breaks 2,
// slips 3, group 4, calendar 5. Reordering that list means changing these two constants and the
// plain numbers used with SetPaneText and GetItemRect.
constexpr int kGroupPane = 4;
constexpr int kCalendarPane = 5;
constexpr UINT STRING_PAGE_BREAKS = 5155;
constexpr UINT STRING_CALENDAR_TO_USE = 5162;
constexpr UINT STRING_REOPEN_EDITOR = 6636;
constexpr UINT STRING_APP_TITLE = 57344;
constexpr UINT STRING_REMINDERS_KEPT_ASIDE = 46420;
constexpr UINT STRING_REMINDERS_UNUSABLE = 46421;

constexpr UINT ID_STATUS_WEEK = 33604, ID_STATUS_ZOOM = 33612, ID_STATUS_PAGE_BREAKS = 33613,
               ID_STATUS_SLIPS = 33614, ID_STATUS_GROUP = 33606, ID_STATUS_CALENDAR = 32781;
constexpr int IDC_PAGE_BREAK_SELECTOR = 7016, IDC_SLIPS_SELECTOR = 7017, IDC_ZOOM_SELECTOR = 7018;
constexpr UINT ID_REMINDERS = 35015, ID_OPEN_FILE_LOCATION = 32786, ID_VALIDATE_EXPORT = 34490,
               ID_RESET_WEEKEND_TIME = 34493, ID_VIEW_HTML_SOURCE = 33026, ID_ADD_TIME = 35385,
               ID_NEXT_WEEKS_STUDENTS = 35386, ID_FIELD_MINISTRY = 33095, ID_SAMPLE_CUSTOM = 7150,
               ID_SAMPLE_WORKBOOK = 7151, ID_SCRIPT_BUILDER = 32772, ID_COPY = 57634, ID_SELECT_ALL = 57642;
// Indexed by the position in the page-break selector, so the order must match the items that
// CreateStatusBar adds from texts 5156 to 5160.
constexpr UINT kPageBreakCommands[] = {32898, 32899, 32900, 32835, 32901};
// The order is shared by three places: preset n belongs to command ID_MWB_ZOOM_400 + n and to item
// n + 1 of the zoom box. For example 150 is preset 5, command ID_MWB_ZOOM_400 + 5 and item 6.
constexpr int kZoomPresets[] = {400, 300, 250, 200, 175, 150, 125, 100, 75, 50};
constexpr int RESULT_GROUP_CHANGED = 4123;


// Both hooks are shared by all editors of the process. While one is empty, the real dialog or the
// real desktop is used.
std::function<INT_PTR(CEditTextDlg&)> g_runTextDialog;
std::function<void(const QString&, bool)> g_desktopOpener;

INT_PTR RunTextDialog(CEditTextDlg& dialog)
{
    return g_runTextDialog ? g_runTextDialog(dialog) : dialog.DoModal();
}

// The file manager shows the folder with the file selected where the desktop offers it; else the
// folder opens.
void OpenOnDesktop(const QString& url, bool selectFile)
{
    if (g_desktopOpener) {
        g_desktopOpener(url, selectFile);
        return;
    }
    if (selectFile) {
        const QString service = QStringLiteral("org.freedesktop.FileManager1");
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
            QDBusInterface manager(service, QStringLiteral("/org/freedesktop/FileManager1"), service, bus);
            // The call waits for the file manager's reply. An error reply falls through to opening
            // the folder, so a registered service that cannot show the item still leads somewhere.
            const QDBusMessage reply = manager.call(QStringLiteral("ShowItems"), QStringList{url}, QString());
            if (reply.type() != QDBusMessage::ErrorMessage)
                return;
        }
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(QUrl(url).toLocalFile()).absolutePath()));
        return;
    }
    QDesktopServices::openUrl(QUrl(url));
}

// The bitmaps of the menu: by command, or by the pop-up that holds a command.
struct MenuPicture
{
    UINT command;
    WORD bitmap;
    // True puts the picture on the entry that opens the pop-up. Such an entry is found through a
    // command inside it, which is why 35428 is listed twice: once for its pop-up and once for
    // itself.
    bool popupOfCommand;
};
constexpr MenuPicture kMenuPictures[] = {
    {32832, 20225, false}, {35428, 20248, true},  {35428, 20229, false}, {35429, 20240, false},
    {35417, 20241, false}, {35448, 20229, true},  {35014, 20281, false}, {33601, 20265, false},
    {57603, 20268, false}, {32829, 20269, false}, {57609, 20261, false}, {35003, 20214, false},
    {35072, 20216, false}, {32893, 20213, false}, {32888, 20272, false}, {7082, 20264, false},
    {34635, 20230, false}, {57634, 20221, false}, {57642, 20271, false}, {35061, 20247, false},
    {57636, 20227, false}, {35377, 20251, false}, {35423, 20226, false}, {35015, 20256, false},
    {32887, 20266, false}, {32845, 20273, false}, {32844, 20274, false}, {35017, 20283, true},
    {35027, 20284, false}, {35028, 20285, false}, {35070, 20215, false}, {32885, 20222, false},
    {32898, 20257, true},  {35114, 20242, true},  {32772, 20270, false}, {32778, 20235, false},
};

// "Notes and Images" in the menu of the button beside the circuit overseer's talk.
constexpr WORD kTalkNotesPicture = 20252;

// Searches the bar's menus at any depth and returns the first match. Entries that open a sub-menu
// are skipped. The owner may be null, and it is written just on success, so callers set it to null
// beforehand.
QAction* FindCommandAction(QMenuBar* bar, UINT command, QMenu** owner)
{
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (!action->menu() && GetCommandId(action) == command) {
                if (owner)
                    *owner = menu;
                return action;
            }
        }
    }
    return nullptr;
}

// Gives the zoom box item for a percentage: 125 is preset 6 and so item 7, while 110 is no preset
// and gives item 0, the free value at the top.
int ZoomItemOf(int percent)
{
    for (int n = 0; n < 10; ++n)
        if (kZoomPresets[n] == percent)
            return n + 1;
    return 0;
}

CString ZoomText(int percent)
{
    CString text;
    text.Format(STRING_ZOOM, static_cast<long>(percent));
    return text;
}

}  // namespace

void CChristianLifeMinistryEditorDlg::SetTextDialogRunner(std::function<INT_PTR(CEditTextDlg&)> runner)
{
    g_runTextDialog = std::move(runner);
}

void CChristianLifeMinistryEditorDlg::SetDesktopOpener(std::function<void(const QString&, bool)> opener)
{
    g_desktopOpener = std::move(opener);
}

// ---------------------------------------------------------------------------------------------------
// Commands

void CChristianLifeMinistryEditorDlg::AddViewCommands(CMessageMap& map)
{
    map.OnCommand(IDC_MWE_PREVIOUS_WEEK, [this] { OnPreviousWeek(); });
    map.OnCommand(IDC_MWE_NEXT_WEEK, [this] { OnNextWeek(); });
    map.OnCommand(ID_REMINDERS, [this] { OnReminders(); });
    // InitViewSide posts this message number, so AddViewCommands has to run before it; otherwise
    // the first reminder would be posted under a number not yet registered.
    m_nPopupReminderMessage = RegisterWindowMessage(u"UWM_POPUP_REMINDER");
    map.OnMessage(m_nPopupReminderMessage, [this](WPARAM, LPARAM) {
        OnShowWeekReminder();
        return LRESULT(0);
    });

    // The zoom goes to the preview first; the menu, the status bar and the page follow it.
    map.OnCommandRange(ID_MWB_ZOOM_400, ID_MWB_ZOOM_CUSTOM, [this](UINT id) {
        if (m_pPreviewPane)
            m_pPreviewPane->OnZoomCommand(id);
    });
    map.OnMessage(RegisterWindowMessage(u"UWM_HTMLVIEW_CHANGE_ZOOM"), [this](WPARAM wParam, LPARAM) {
        // The value travels in an unsigned WPARAM, so it is made signed first and then narrowed,
        // which throws if it does not fit an int. Passing false sends the zoom on to the pane
        // rather than just showing it.
        UpdateZoomMenu(gsl::narrow<int>(static_cast<qint64>(wParam)), false);
        return LRESULT(0);
    });
    map.OnControl(CBN_SELCHANGE, IDC_ZOOM_SELECTOR, [this] { OnZoomSelector(); });
    map.OnControl(CBN_SELCHANGE, IDC_PAGE_BREAK_SELECTOR, [this] { OnPageBreakSelector(); });
    map.OnControl(CBN_SELCHANGE, IDC_SLIPS_SELECTOR, [this] { OnSlipsPerPageSelector(); });
    map.OnCommand(ID_OPEN_FILE_LOCATION, [this] { OnOpenFileLocation(); });
    // The command number of a group's menu item is itself the value stored as the group's
    // language, so the handler needs no table.
    map.OnCommandRange(GROUP_COMMAND_NONE, 35168, [this](UINT id) { OnForeignLanguageGroup(id); });

    map.OnCommand(ID_RESET_WEEKEND_TIME, [this] { OnResetWeekendMeetingTime(); });
    map.OnCommand(ID_MWE_QUIET_SAVE, [this] { OnQuickSave(); });
    map.OnCommand(ID_MWE_HELP, [] { ShowHelpTopic(CString(u"mwb-editor.html")); });
    // The editor posts the message to itself; the handlers registered just below then pass it on
    // to the preview pane.
    map.OnCommand(ID_VIEW_HTML_SOURCE, [this] { PostMessage(this, GetViewHtmlMessage()); });
    // The source views of the preview, asked of the editor, are the preview's.
    for (UINT message : {GetViewCssMessage(), GetViewXslMessage(), GetViewXmlMessage(), GetViewHtmlMessage()}) {
        map.OnMessage(message, [this, message](WPARAM wParam, LPARAM lParam) {
            return m_pPreviewPane ? SendMessage(m_pPreviewPane, message, wParam, lParam) : LRESULT(0);
        });
    }
    // The pane and its browser are looked up at each command, not captured here, so a preview that
    // is absent or replaced later does no harm.
    for (UINT id : {ID_COPY, ID_SELECT_ALL}) {
        map.OnCommand(id, [this, id] {
            CWebBrowser* browser = m_pPreviewPane ? m_pPreviewPane->GetBrowser() : nullptr;
            if (browser && id == ID_COPY)
                browser->CopySelection();
            else if (browser)
                browser->SelectAll();
        });
    }
    for (UINT id : {ID_MWE_SCROLLBARS, ID_ADD_TIME, ID_NEXT_WEEKS_STUDENTS, ID_FIELD_MINISTRY})
        map.OnCommand(id, [this, id] { OnToggleOption(id); });
    // The support site's pages, as the packager set them; without one its item is disabled.
    for (const auto& [id, setting] : {std::pair{ID_SAMPLE_CUSTOM, ProductSetting::SampleScriptsCustom},
                                      std::pair{ID_SAMPLE_WORKBOOK, ProductSetting::SampleScriptsWorkbook}}) {
        // The init-capture makes a copy of the structured binding for the handler to keep. The
        // address is read at each click, so it is not fixed at registration.
        map.OnCommand(id, [setting = setting] {
            const CString address = GetProductSetting(setting);
            if (!address.IsEmpty())
                OpenOnDesktop(address.ToQString(), false);
        });
        map.OnUpdateCommandUI(id, [setting = setting](CCmdUI* ui) { ui->Enable(!GetProductSetting(setting).IsEmpty()); });
    }
    map.OnCommand(ID_SCRIPT_BUILDER, [this] { OnScriptBuilder(); });

    // The form.
    map.OnCommand(IDC_MWE_LIVING_PART1, [this] { OnLivingPartClicked(0); });
    map.OnCommand(IDC_MWE_LIVING_PART2, [this] { OnLivingPartClicked(1); });
    map.OnCommand(IDC_MWE_LIVING_PART3, [this] { OnLivingPartClicked(2); });
    map.OnControl(EN_CHANGE, IDC_MWE_MATERIAL0, [this] { OnStudentMaterialChanged(); });
    map.OnCommand(IDC_MWE_CUSTOM_SONG_MIDDLE, [this] { OnFreeSongText(true); });
    map.OnCommand(IDC_MWE_CUSTOM_SONG_END, [this] { OnFreeSongText(false); });
    map.OnCommand(IDC_MWE_LINK_CHAIRMAN_PRAYER, [this] { OnLinkChairmanPrayer(); });
}

// The order matters: the status bar is made before it is connected to the preview, and the
// connection comes before the pane's zoom callback. The message posted at the end runs when the
// event loop gets to it, after this set-up has finished.
void CChristianLifeMinistryEditorDlg::InitViewSide()
{
    m_strHelpTopic = CString(u"mwb-editor.html");
    SetMenuBitmaps();
    CreateStatusBar();
    ConnectStatusBarToPreview();
    if (m_pPreviewPane) {
        // The status bar carries the zoom box of the editor: the pane's own stays hidden.
        if (QWidget* paneZoom = m_pPreviewPane->GetDlgItem(7286))
            paneZoom->hide();
        // The callback is stored in the pane, so it holds a guarded pointer that turns null with
        // the editor. It passes true because the pane already has the zoom; with false the value
        // would go back to the pane instead of being shown.
        QPointer<CChristianLifeMinistryEditorDlg> self(this);
        m_pPreviewPane->m_onZoomShown = [self](int percent) {
            if (self)
                self->UpdateZoomMenu(percent, true);
        };
    }
    UpdateMenuCheckStates(true);
    if (QWidget* link = GetDlgItem(IDC_MWE_LINK_CHAIRMAN_PRAYER)) {
        const bool dark = IsDarkModeObject();
        const UINT png = m_bLinkChairmanPrayer ? (dark ? 25048 : 25013) : (dark ? 25047 : 25012);
        if (auto* button = qobject_cast<QPushButton*>(link)) {
            button->setText(QString());
            button->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(png))));
        }
    }
    // The first week's reminder once the window shows.
    PostMessage(this, m_nPopupReminderMessage);
}

// ---------------------------------------------------------------------------------------------------
// Menu pictures

void CChristianLifeMinistryEditorDlg::SetMenuBitmaps()
{
    QMenuBar* bar = GetMenu();
    if (!bar)
        return;
    // The map is emptied first, so pictures from an earlier run do not stay under keys that no
    // longer fit the menu.
    m_mapMenuBitmaps.clear();
    const QList<QAction*> topLevel = bar->actions();
    for (const MenuPicture& picture : kMenuPictures) {
        QMenu* owner = nullptr;
        // A command missing from this menu is passed over, so the table may list more commands
        // than the bar holds.
        if (!FindCommandAction(bar, picture.command, &owner))
            continue;
        if (!picture.popupOfCommand) {
            SetMenuItemBitmap(m_mapMenuBitmaps, owner, picture.command, picture.bitmap, false, false);
            continue;
        }
        // The pop-up's key: its place in the top-level menu and that menu's place in the bar.
        QMenu* parentMenu = qobject_cast<QMenu*>(owner->parent());
        // A pop-up whose parent is not a menu, such as one hanging straight from the bar, has no
        // entry in a parent menu to carry the picture.
        if (!parentMenu)
            continue;
        const int position = static_cast<int>(parentMenu->actions().indexOf(owner->menuAction()));
        int top = 0;
        // Finds which top-level menu holds the pop-up. A pop-up nested deeper is not found: the
        // count runs to the end of the list and the check below skips it.
        while (top < topLevel.size() && topLevel.at(top)->menu() != parentMenu)
            ++top;
        if (position < 0 || top >= topLevel.size())
            continue;
        // The place in the menu fills the high word and the menu's place in the bar the low word.
        // Entry 3 of top-level menu 1 gets 3 * 65536 + 1 = 196609.
        SetMenuItemBitmap(m_mapMenuBitmaps, parentMenu, static_cast<UINT>(position) * 65536 + static_cast<UINT>(top),
                          picture.bitmap, true, false);
    }
    // The service talk's button makes its menu each time it opens; the picture is made once here.
    QImage notes = LoadBitmapResource(kTalkNotesPicture);
    ApplyMenuBackgroundToBitmap(notes);
    m_mapMenuBitmaps[ID_MWE_NOTES_IMAGES] = notes;
}

// ---------------------------------------------------------------------------------------------------
// Status bar and zoom

void CChristianLifeMinistryEditorDlg::CreateStatusBar()
{
    m_pStatusBar = new DarkModeTools::CDarkModeStatusBar;
    // The last two panes are as wide as their translated text plus 20 pixels, so a longer language
    // does not cut them off.
    const QFontMetrics metrics(m_pStatusBar->font());
    const CString group = LoadText(STRING_FOREIGN_GROUP);
    const CString calendar = LoadText(STRING_CALENDAR_TO_USE);
    DarkModeTools::CreateStatusBar(this, m_pStatusBar,
                                   {{ID_STATUS_WEEK, SBPS_NORMAL, 150},
                                    {ID_STATUS_ZOOM, SBPS_NORMAL, 145},
                                    {ID_STATUS_PAGE_BREAKS, SBPS_NORMAL, 220},
                                    {ID_STATUS_SLIPS, SBPS_NORMAL, 200},
                                    {ID_STATUS_GROUP, SBPS_NORMAL, metrics.horizontalAdvance(group.ToQString()) + 20},
                                    {ID_STATUS_CALENDAR, SBPS_STRETCH, metrics.horizontalAdvance(calendar.ToQString()) + 20}});
    // Below the form rather than over it: the window's frame holds it under the template area.
    RemoveDynamicLayoutItem(m_pStatusBar);
    GetFrameLayout()->addWidget(m_pStatusBar, 2, 0, 1, 2);
    PlaceStatusBar(false);
    // The window grows by the height of the bar, so the form above keeps its room. PlaceStatusBar
    // has fixed that height just before, which makes the value usable here.
    resize(width(), height() + m_pStatusBar->height());

    const bool dark = m_pStatusBar->IsDarkModeObject();
    m_cbZoom = new CSeparatorComboBox(m_pStatusBar);
    m_cbPageBreaks = new CComboBox(m_pStatusBar);
    m_cbSlipsPerPage = new CComboBox(m_pStatusBar);
    const std::pair<QComboBox*, int> combos[] = {
        {m_cbZoom, IDC_ZOOM_SELECTOR}, {m_cbPageBreaks, IDC_PAGE_BREAK_SELECTOR}, {m_cbSlipsPerPage, IDC_SLIPS_SELECTOR}};
    for (const auto& [combo, id] : combos) {
        SetControlId(combo, id);
        combo->setFont(m_pStatusBar->font());
        if (dark)
            DarkModeTools::ApplyDarkThemeToControl(combo);
        // The activated signal comes from a pick by the user and not from setCurrentIndex, so
        // filling and selecting below starts no command. The pick is sent on as CBN_SELCHANGE to
        // the handlers registered in AddViewCommands.
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, id = id] {
            m_messageMap.DispatchControl(CBN_SELCHANGE, static_cast<UINT>(id));
        });
    }
    // Zoom: the tab's own value above a line, then the presets.
    const int saved = m_pPreviewPane ? GetZoomFactor(m_pPreviewPane->GetCurrentTab()) : 100;
    m_cbZoom->addItem(ZoomText(saved).ToQString());
    for (int percent : kZoomPresets)
        m_cbZoom->addItem(ZoomText(percent).ToQString());
    m_cbZoom->AddSeparator(0);
    if (dark)
        m_cbZoom->m_crPen = 0xF5F5F5;
    int selected = 0;
    // The last match wins. A saved 100 matches item 0 and then item 8, so the preset is selected;
    // a saved 110 matches item 0 alone and stays there.
    for (int n = 0; n < m_cbZoom->count(); ++n)
        if ((n == 0 ? saved : kZoomPresets[n - 1]) == saved)
            selected = n;
    m_cbZoom->setCurrentIndex(selected);

    for (UINT text = 5156; text <= 5160; ++text) {
        CString item;
        item.Format(STRING_PAGE_BREAKS, LoadText(text));
        m_cbPageBreaks->addItem(item.ToQString());
    }
    // A mode outside 0 to 4 selects the first entry instead of leaving the box without a
    // selection.
    m_cbPageBreaks->setCurrentIndex(m_nPageBreakMode >= 0 && m_nPageBreakMode < 5 ? m_nPageBreakMode : 0);
    for (int n = 1; n <= 4; ++n) {
        CString item;
        item.Format(STRING_SLIPS_PER_PAGE, n);
        m_cbSlipsPerPage->addItem(item.ToQString());
    }
    const CChristianLifeMinistryEditorSettings settings;
    // The setting counts slips from 1 and the list from 0, so 3 slips select index 2. A stored 0
    // or 9 is held to the ends, index 0 or 3.
    m_cbSlipsPerPage->setCurrentIndex(std::clamp(settings.GetSlipsPerPage() - 1, 0, 3));

    CString slips;
    slips.Format(STRING_SLIPS_PER_PAGE, m_cbSlipsPerPage->currentIndex() + 1);
    m_pStatusBar->SetPaneText(3, slips);
    m_pStatusBar->SetPaneText(4, group + CString(u"          "));
    m_pStatusBar->SetPaneText(5, calendar + CString(u"          "));
    // The week pane has no icon: its entry is a filler that keeps the array in step with the pane
    // numbers, and the loop starts at 1.
    const UINT icons[] = {0, 7281, 7282, 7283, 7293, 7284};
    for (int pane = 1; pane < 6; ++pane)
        m_pStatusBar->SetPaneIcon(pane, LoadPngBitmap(icons[pane]).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation), false);
    // The group's tip is the text of the menu item whose command equals the stored language,
    // without the ampersand that marks its access key. If no item matches, the pane has no tip.
    for (QAction* action : m_pGroupMenu ? m_pGroupMenu->actions() : QList<QAction*>())
        if (static_cast<int>(GetCommandId(action)) == GetForeignGroupLanguage())
            m_statusTips[kGroupPane] = CString(action->text().remove(QLatin1Char('&')));
    // Qt runs the filter installed last first, so the editor's own filter sees the bar's events
    // before the tool tip filter does.
    m_pStatusBar->installEventFilter(new StatusPaneTips(m_pStatusBar, &m_statusTips));
    m_pStatusBar->installEventFilter(this);
    MoveStatusBarCombos();
    ShowWeekCaptionInStatusBar();
    m_pStatusBar->show();
}

void CChristianLifeMinistryEditorDlg::ConnectStatusBarToPreview()
{
    if (!m_pPreviewPane)
        return;
    // The reports write into this status bar; the pane may outlive the editor's own part.
    QPointer<CChristianLifeMinistryEditorDlg> self(this);
    // This is a reference, so the three callbacks below land in the pane's own structure. A copy
    // would leave the reports without a status bar to write to.
    MidweekReportsStatusBar& bar = m_pPreviewPane->m_statusBar;
    bar.showSlipsPerPage = [self](const CString& text) {
        if (self)
            self->ShowSlipsPerPage(text);
    };
    bar.showProgress = [self](int percent) {
        if (self)
            self->ShowCalendarProgress(percent);
    };
    bar.setCalendarTip = [self](const CString& text) {
        if (self)
            self->ShowCalendarText(text);
    };
    UpdateMidweekCalendarStatusText(*this);
}

// Null while no calendar update is running, as the bar is made at the first percentage and deleted
// at the end.
QProgressBar* CChristianLifeMinistryEditorDlg::GetCalendarProgressBar() const { return m_pProgress.data(); }

// Uses find because the index operator would add an empty entry, which a const method cannot do.
// An unknown pane gives an empty text.
CString CChristianLifeMinistryEditorDlg::GetStatusPaneTip(int pane) const
{
    const auto found = m_statusTips.find(pane);
    return found == m_statusTips.end() ? CString() : found->second;
}

// The text given here goes into the pane as it is, but the list takes its position from the stored
// setting and not from that text, so the setting must be saved before this is called.
void CChristianLifeMinistryEditorDlg::ShowSlipsPerPage(const CString& text)
{
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(3, text);
    // The slip settings stored the number: the list shows it too.
    if (m_cbSlipsPerPage) {
        const QSignalBlocker block(m_cbSlipsPerPage);
        m_cbSlipsPerPage->setCurrentIndex(std::clamp(CChristianLifeMinistryEditorSettings().GetSlipsPerPage() - 1, 0, 3));
    }
}

// The text is both the pane's caption and its tool tip. The tip is kept even while there is no
// status bar, since the map exists without one.
void CChristianLifeMinistryEditorDlg::ShowCalendarText(const CString& text)
{
    m_statusTips[kCalendarPane] = text;
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(kCalendarPane, text);
}

// A negative percentage ends the display; other values are held to 0 to 100, so 120 shows as 100.
// The bar lies over the week pane and the percentage takes the place of the zoom box in the next
// pane.
void CChristianLifeMinistryEditorDlg::ShowCalendarProgress(int percent)
{
    if (!m_pStatusBar)
        return;
    if (percent < 0) {
        // The update has ended: the zoom box comes back in place of the percentage.
        delete m_pProgress.data();
        // From here on m_pProgress reads as null: the next update makes a new bar, and
        // MoveStatusBarCombos shows the zoom box again.
        m_pStatusBar->SetPaneText(1, CString());
        if (m_cbZoom)
            m_cbZoom->show();
        // Repaint draws at once instead of waiting for the event loop, which matters while a long
        // update keeps that loop busy.
        m_pStatusBar->repaint();
        return;
    }
    if (!m_pProgress) {
        m_pProgress = new QProgressBar(m_pStatusBar);
        m_pProgress->setRange(0, 100);
        m_pProgress->setTextVisible(false);
        if (m_pStatusBar->IsDarkModeObject())
            m_pProgress->setStyleSheet(QStringLiteral("QProgressBar { background: #333333; border: none; }"
                                                      "QProgressBar::chunk { background: #007ACC; }"));
    }
    if (m_cbZoom)
        m_cbZoom->hide();
    m_pProgress->setValue(std::clamp(percent, 0, 100));
    CString text;
    text.Format(STRING_UPDATING, std::clamp(percent, 0, 100));
    m_pStatusBar->SetPaneText(1, text);
    // Gives a newly made bar its place before it is shown, so it does not appear in a corner
    // first.
    MoveStatusBarCombos();
    m_pProgress->show();
    m_pStatusBar->repaint();
}

// Lays the progress bar and the three boxes over their panes, so it has to run again when the pane
// rectangles change. Boxes that do not exist yet are skipped, as CreateStatusBar gets here through
// PlaceStatusBar before it makes them.
void CChristianLifeMinistryEditorDlg::MoveStatusBarCombos()
{
    if (!m_pStatusBar)
        return;
    if (m_pProgress) {
        const QRect first = m_pStatusBar->GetItemRect(0);
        // The bar stays a little inside the pane. For a pane 150 wide its width is 150 * 98 / 100
        // - 2 = 145, and a very low pane still gives it a height of 4.
        m_pProgress->setGeometry(first.x() + 2, first.y() + 3, first.width() * 98 / 100 - 2, std::max(4, first.height() - 6));
    }
    const std::pair<QComboBox*, int> combos[] = {{m_cbZoom, 1}, {m_cbPageBreaks, 2}, {m_cbSlipsPerPage, 3}};
    for (const auto& [combo, pane] : combos) {
        if (!combo)
            continue;
        // The 20 pixels left free at the start show the pane's icon, which is scaled to fit 16 by
        // 16.
        const QRect rect = m_pStatusBar->GetItemRect(pane).adjusted(20, 0, 0, 0);
        combo->setGeometry(rect.x(), rect.y(), rect.width(), std::min(rect.height(), combo->sizeHint().height()));
        // The zoom box stays hidden while an update runs, because its pane then shows the
        // percentage. Without this test, moving the boxes during an update would bring it back.
        combo->setVisible(combo != m_cbZoom || !m_pProgress);
    }
}

void CChristianLifeMinistryEditorDlg::PlaceStatusBar(bool redraw)
{
    if (!m_pStatusBar)
        return;
    // The height is fixed before the boxes are moved, since they take their rectangles from the
    // panes of the resized bar.
    m_pStatusBar->setFixedHeight(m_pStatusBar->sizeHint().height() + 4);
    MoveStatusBarCombos();
    if (redraw)
        m_pStatusBar->repaint();
}

void CChristianLifeMinistryEditorDlg::ShowWeekCaptionInStatusBar()
{
    const ScheduleWeekItem* item = m_schedule.GetItem(m_schedule.m_nCurrentWeek);
    // With no current week there is no item, and the pane keeps its last text.
    if (m_pStatusBar && item)
        m_pStatusBar->SetPaneText(0, item->Caption);
}

// With false the value goes to the pane and comes back through m_onZoomShown with true; that
// second call does the showing. For 100 it ticks the eighth preset and selects item 8; for 110 it
// ticks none and selects item 0, which then reads 110.
void CChristianLifeMinistryEditorDlg::UpdateZoomMenu(int percent, bool doNotSave)
{
    // The pane keeps the tab's zoom and calls back here to show it.
    if (!doNotSave && m_pPreviewPane) {
        m_pPreviewPane->UpdateZoomMenu(percent, false);
        return;
    }
    const CString text = ZoomText(percent);
    QMenuBar* bar = GetMenu();
    if (!bar)
        return;
    QMenu* zoomMenu = nullptr;
    for (int n = 0; n < 10; ++n) {
        QMenu* owner = nullptr;
        if (QAction* action = FindCommandAction(bar, ID_MWB_ZOOM_400 + static_cast<UINT>(n), &owner)) {
            action->setCheckable(true);
            action->setChecked(kZoomPresets[n] == percent);
            zoomMenu = owner;
        }
    }
    if (m_cbZoom) {
        // Signals are held back while the box follows the zoom, so a change made by code does not
        // look like a new choice.
        const QSignalBlocker block(m_cbZoom);
        // Item 0 takes the current value even when a preset is selected below it, so the top line
        // of the box and the menu title agree.
        m_cbZoom->setItemText(0, text.ToQString());
        m_cbZoom->setCurrentIndex(ZoomItemOf(percent));
    }
    if (zoomMenu)
        zoomMenu->setTitle(text.ToQString());
}

void CChristianLifeMinistryEditorDlg::OnZoomSelector()
{
    if (!m_cbZoom)
        return;
    const int index = m_cbZoom->currentIndex();
    // Item 0 stands for the tab's own value, and the presets start one place later: item 8 gives
    // ID_MWB_ZOOM_400 + 7, the command for 100. The posted command then takes the same way as a
    // click in the menu.
    const UINT command = index <= 0 ? ID_MWB_ZOOM_CUSTOM : ID_MWB_ZOOM_400 + static_cast<UINT>(index - 1);
    PostCommand(this, command);
}

void CChristianLifeMinistryEditorDlg::OnPageBreakSelector()
{
    const int index = m_cbPageBreaks ? m_cbPageBreaks->currentIndex() : -1;
    // The selector posts the menu's own command, so both ways run the same handler. With no box or
    // no selection the index is -1 and nothing is posted.
    if (index >= 0 && index < 5)
        PostCommand(this, kPageBreakCommands[index]);
}

void CChristianLifeMinistryEditorDlg::OnSlipsPerPageSelector()
{
    const int index = m_cbSlipsPerPage ? m_cbSlipsPerPage->currentIndex() : -1;
    if (index < 0)
        return;
    CString text;
    text.Format(STRING_SLIPS_PER_PAGE, index + 1);
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(3, text);
    // The choice is stored before the preview is rebuilt, so a report that reads the setting
    // during the rebuild finds the new number.
    CChristianLifeMinistryEditorSettings::SaveSlipsPerPage(index);
    if (m_pPreviewPane)
        m_pPreviewPane->UpdatePreviewEx(false);
}

void CChristianLifeMinistryEditorDlg::OnOpenFileLocation()
{
    if (!m_pPreviewPane)
        return;
    const CString xsl = GetCurrentStyleXslPath(GetAppDataFolder(), m_pPreviewPane->GetCurrentTab(),
                                               m_pPreviewPane->m_strStyle);
    const QFileInfo file(xsl.ToQString());
    // If the style's file does not exist the command ends quietly and no folder opens.
    if (file.exists())
        OpenOnDesktop(QUrl::fromLocalFile(file.absoluteFilePath()).toString(), true);
}

void CChristianLifeMinistryEditorDlg::OnForeignLanguageGroup(UINT id)
{
    // The item's tick moved with the click: where the command ends here, the ticks show the group
    // in use again.
    if (IsExternalProgramRunning() ||
        (m_modified.IsAnyModified() &&
         AfxMessageBox(LoadText(STRING_CLOSE_UNSAVED).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)) {
        UpdateMenuCheckStates(false);
        return;
    }
    SetForeignGroupLanguage(static_cast<int>(id));
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->LoadActiveGroupLanguage();
    // The main window opens a fresh editor for the new group.
    m_modified.SetFromMessage(false, false);
    // The modified marks are cleared before this, so a check for unsaved changes on closing does
    // not ask again. The result value tells the opener that the group has changed.
    EndDialog(RESULT_GROUP_CHANGED);
}

// ---------------------------------------------------------------------------------------------------
// Week steps and reminders

void CChristianLifeMinistryEditorDlg::OnPreviousWeek()
{
    // This covers both the first week, 0, and the value -1 when no week is current.
    if (m_schedule.m_nCurrentWeek < 1)
        return;
    OnStepWeek(-1);
}

void CChristianLifeMinistryEditorDlg::OnNextWeek()
{
    // With five weeks the last index is 4, and 4 + 1 reaches the count, so the step is refused.
    if (m_schedule.m_nCurrentWeek + 1 >= m_schedule.GetWeekCount())
        return;
    OnStepWeek(1);
}

// Moves by delta without checking the range, so the callers have to make sure that the target week
// exists.
void CChristianLifeMinistryEditorDlg::OnStepWeek(int delta)
{
    // The form's values go into the week it holds before another one loads.
    const int current = m_schedule.m_nCurrentWeek;
    // The save goes by the current index, so the index points to the week the form shows while the
    // save runs, and the real target is set afterwards.
    m_schedule.m_nCurrentWeek = m_nPreviousWeek;
    UpdateData(TRUE);
    // A value of -1 means that the form holds no week yet, so there is nothing to store.
    if (m_nPreviousWeek != -1)
        SaveWeekFromControls();
    m_schedule.m_nCurrentWeek = current + delta;
    // The flag tells change handlers such as OnStudentMaterialChanged that the controls are being
    // filled by code, so the refill is not taken for typing.
    m_bLoading = true;
    FillNameCombos(false);
    m_bLoading = false;
    if (auto* weeks = GetDlgItemAs<QComboBox>(IDC_MWE_WEEK_LIST))
        weeks->setCurrentIndex(m_schedule.m_nCurrentWeek);
    // The week is loaded after the name lists are refilled, so its names are set in finished lists
    // and not lost to the refill.
    LoadWeekToControls();
    // The names just stored reach the pane, the swaps and auto-assign, as after a pick in the list.
    RebuildAssignmentIndex();
    UpdateMenuCheckStates(false);
    if (m_pPreviewPane) {
        m_pPreviewPane->UpdatePreviewEx(false);
        if (CWebBrowser* browser = m_pPreviewPane->GetBrowser(); browser && browser->HasView())
            browser->Reload();
    }
    // The reminder comes last because its dialog holds up this method until it is closed; by then
    // the form and the preview already show the new week.
    OnShowWeekReminder();
}

// Runs from the message posted at start and after each week step. A week without a reminder passes
// without any window; otherwise the text is shown for editing, and the answer may change, move or
// delete the reminder in the file.
void CChristianLifeMinistryEditorDlg::OnShowWeekReminder()
{
    const CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    const CString path =
        s_strRemindersPath.IsEmpty() ? GetAppDataFolder() + CString(u"Reminders.XML") : s_strRemindersPath;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    CString aside;
    // Ready is the one state that goes on to the reminder. A missing file is normal and ends
    // quietly, while the other two tell the user the path and stop, so the store is not opened on
    // a file that could not be prepared.
    switch (PrepareReminderFile(path, now, &aside)) {
    case ReminderFileState::Missing:
        return;
    case ReminderFileState::Failed: {
        CString text;
        text.Format(STRING_REMINDERS_UNUSABLE, path);
        AfxMessageBox(text.ToQString(), MB_OK | MB_ICONWARNING);
        return;
    }
    case ReminderFileState::KeptAside: {
        CString text;
        text.Format(STRING_REMINDERS_KEPT_ASIDE, path, aside);
        AfxMessageBox(text.ToQString(), MB_OK | MB_ICONWARNING);
        return;
    }
    case ReminderFileState::Ready:
        break;
    }
    try {
        CReminderStore store(path);
        // Reminders are filed under a number made from the week's date, and the same key goes to
        // the dialog as its first choice of week.
        const int key = DateToKey(week->WeekDate);
        if (store.Reminders().find(key) == store.Reminders().end())
            return;
        CEditTextDlg dialog(this);
        dialog.m_bHideInsertDate = true;
        dialog.m_bShowWeekChooser = true;
        const std::vector<COleDateTime> offered = ReminderWeekStarts(now, CReminderStore::DateOfKey(key));
        // The check must come before front() below, which is undefined on an empty vector.
        if (offered.empty())
            return;
        dialog.m_dtWeekStart = offered.front();
        dialog.m_nWeekKey = key;
        dialog.m_bShowDelete = true;
        dialog.m_bTitleAndHint = true;
        dialog.m_strText = ReminderTextForEditing(store.GetReminderText(key));
        const int result = static_cast<int>(RunTextDialog(dialog));
        // The question names the date of the week chosen in the dialog. It is passed along as a
        // function, so it can be asked at the point where another reminder turns out to be in the
        // way.
        const auto confirm = [](int newKey) {
            CString question;
            question.Format(STRING_REMINDER_EXISTS, CReminderStore::DateOfKey(newKey).Format(VAR_DATEVALUEONLY));
            return AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
        };
        // The file is written just when the result reports a change, so closing the dialog without
        // one leaves it untouched.
        if (ApplyReminderPopupResult(store, key, result, dialog.m_nWeekKey, dialog.m_strText, confirm))
            store.Save();
    } catch (const CFileException&) {
        // The store has shown why the file cannot be read or written.
    } catch (const CMemoryException&) {
    }
}

void CChristianLifeMinistryEditorDlg::OnReminders()
{
    CChristianLifeMinistryRemindersDlg::Run(this);
}

// ---------------------------------------------------------------------------------------------------
// Small handlers

void CChristianLifeMinistryEditorDlg::OnResetWeekendMeetingTime()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    // Day 30 December 1899 is zero in OLE dates, so these values hold a time of day alone. The
    // defaults of 19:00 and 10:00 stay in use without an application object; the midweek time is
    // here because the call takes both.
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    if (CHalvornApp* app = AfxGetHalvornApp())
        ToolsGetMeetingTimes(app->m_pToolsLibrary, midweek, weekend);
    week->WeekendMeetingTime = weekend;
    SetModified(true);
}

void CChristianLifeMinistryEditorDlg::OnQuickSave()
{
    // A schedule that has no file yet is left alone here, and so is one without changes.
    if (m_strSchedulePath.IsEmpty() || !m_modified.IsAnyModified())
        return;
    SaveSchedule(false, true);
}

// The options are kept in the profile and the menu ticks are refreshed after the write, so the
// ticks show the stored value. What follows differs by option: a notice, a change to the weeks or
// a new preview.
void CChristianLifeMinistryEditorDlg::OnToggleOption(UINT id)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    if (id == ID_MWE_SCROLLBARS) {
        m_bDisplayScrollBars = !m_bDisplayScrollBars;
        app->WriteProfileInt(u"RORORavovu", u"MeetingEditor_DisplayScrollBars", m_bDisplayScrollBars ? 1 : 0);
        UpdateMenuCheckStates(false);
        // The new value is stored, but the open form is not rebuilt, so the user is told to reopen
        // the editor.
        AfxMessageBox(LoadText(STRING_REOPEN_EDITOR).ToQString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (id == ID_ADD_TIME) {
        app->WriteProfileInt(u"Options", u"MWB_AddTimeToConcludingComments", GetAddTimeToConcludingComments() ? 0 : 1);
        UpdateMenuCheckStates(false);
        SetModified(true);
        return;
    }
    if (id == ID_NEXT_WEEKS_STUDENTS) {
        // The stored default is flipped: 0 becomes true and is written as 1, any other value
        // becomes false and is written as 0.
        const bool value = GetIncludeNextWeeksStudentsDefault() == 0;
        app->WriteProfileInt(u"Options", u"MWB_IncludeNextWeeksStudentsDefault", value ? 1 : 0);
        UpdateMenuCheckStates(false);
        // Pending form values are stored before the loop, so the loop has the last word on the
        // flag in the current week too.
        if (m_modified.IsAnyModified()) {
            UpdateData(TRUE);
            SaveWeekFromControls();
        }
        for (int n = 0; n < m_schedule.GetWeekCount(); ++n)
            if (CChristianLifeMinistryEntry* week = m_schedule.GetWeek(n))
                week->IncludeNextWeeksStudents = value;
        SetModified(true);
        return;
    }
    if (id == ID_FIELD_MINISTRY) {
        app->WriteProfileInt(u"Options", u"MWB_FieldMinistryInformationDefault",
                             GetFieldMinistryInformationDefault() ? 0 : 1);
        UpdateMenuCheckStates(false);
        // The form goes into the week before the preview is rebuilt, so text typed but not yet
        // stored appears in it as well.
        UpdateData(TRUE);
        SaveWeekFromControls();
        if (m_pPreviewPane) {
            m_pPreviewPane->UpdatePreviewEx(false);
            if (CWebBrowser* browser = m_pPreviewPane->GetBrowser(); browser && browser->HasView())
                browser->Reload();
        }
    }
}

void CChristianLifeMinistryEditorDlg::OnScriptBuilder()
{
    // The builder is made at the first use and kept, so a later command brings back the same
    // window instead of opening a second one.
    if (!m_pScriptBuilder)
        m_pScriptBuilder = new CScriptBuilderDlg(this);
    m_pScriptBuilder->ShowBuilder();
}

// ---------------------------------------------------------------------------------------------------
// Form helpers

void CChristianLifeMinistryEditorDlg::OnLivingPartClicked(int part)
{
    UpdateData(TRUE);
    UpdateControlStates(true);
    // The parts share fifteen minutes.
    bool* on = m_form.LivingParts;
    if (part == 0) {
        // The first part is always held: a click on its ticked box leaves it ticked.
        on[0] = true;
        // A single part takes the whole time, 15 minutes, and the other two are switched off.
        on[1] = on[2] = false;
        m_form.Living[0].Minutes = u"15";
    } else if (part == 1) {
        on[0] = true;
        on[2] = false;
        // Ticking the second part splits the time 10 + 5 = 15, and the third is switched off above
        // because no time is left for it.
        m_form.Living[0].Minutes = u"10";
        m_form.Living[1].Minutes = u"5";
    } else {
        // A third part needs the first two, so both are switched on and the time is shared 5 + 5 +
        // 5 = 15.
        on[0] = on[1] = true;
        for (WeekFormItem& item : m_form.Living)
            item.Minutes = u"5";
    }
    // The changed ticks and minutes go to the controls first, and StoreFormEdit runs last, so the
    // form and the week end up with the same values.
    UpdateData(FALSE);
    UpdateControlStates(true);
    StoreFormEdit();
}

void CChristianLifeMinistryEditorDlg::OnStudentMaterialChanged()
{
    // Changes made while code fills the form are not the user's and must not be copied or count as
    // an edit.
    if (m_bLoading)
        return;
    UpdateData(TRUE);
    m_form.Materials[1] = m_form.Materials[0];
    m_form.Materials[2] = m_form.Materials[0];
    // Writing the controls back can raise the change notice of the first box again. The flag makes
    // that inner call return at once instead of starting the copying over.
    m_bLoading = true;
    UpdateData(FALSE);
    m_bLoading = false;
    // Typed text: the week takes it when the box is left.
    OnFormEditChange();
}

// One handler serves both songs, and the flag picks the text, the button and the song box
// together. The text is written straight to the week and does not pass through m_form.
void CChristianLifeMinistryEditorDlg::OnFreeSongText(bool middle)
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    CEditTextDlg dialog(this);
    dialog.m_bHideInsertDate = true;
    dialog.m_strText = middle ? week->CustomSongMiddleText : week->CustomSongEndText;
    if (RunTextDialog(dialog) != IDOK)
        return;
    (middle ? week->CustomSongMiddleText : week->CustomSongEndText) = dialog.m_strText;
    if (QWidget* button = GetDlgItem(middle ? IDC_MWE_CUSTOM_SONG_MIDDLE : IDC_MWE_CUSTOM_SONG_END))
        button->setToolTip(dialog.m_strText.ToQString());
    // A free text takes the place of the numbered song, so the song box is disabled while there is
    // one. Saving an empty text enables it again.
    if (QWidget* song = GetDlgItem(middle ? IDC_MWE_SONG_MIDDLE : IDC_MWE_SONG_CLOSE))
        song->setEnabled(dialog.m_strText.IsEmpty());
    SetModified(true);
}

// Turning the link on copies the chairman into the opening prayer at once. Turning it off leaves
// the name in place and frees nothing but the link itself.
void CChristianLifeMinistryEditorDlg::OnLinkChairmanPrayer()
{
    m_bLinkChairmanPrayer = !m_bLinkChairmanPrayer;
    const bool dark = IsDarkModeObject();
    if (auto* button = GetDlgItemAs<QPushButton>(IDC_MWE_LINK_CHAIRMAN_PRAYER)) {
        const UINT png = m_bLinkChairmanPrayer ? (dark ? 25048 : 25013) : (dark ? 25047 : 25012);
        button->setText(QString());
        button->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(png))));
    }
    UpdateControlStates(true);
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        app->WriteProfileInt(u"RORORavovu", u"LinkChairmanPrayer", m_bLinkChairmanPrayer ? 1 : 0);
        // Without a preview pane this is false, so 0 is written for the second setting.
        const bool currentWeek = m_pPreviewPane && m_pPreviewPane->m_bPreviewCurrentWeek;
        app->WriteProfileInt(u"RORORavovu", u"PreviewCurrentWeek", currentWeek ? 1 : 0);
    }
    if (m_bLinkChairmanPrayer) {
        UpdateData(TRUE);
        // The form has been read just before, so the comparison uses what is on screen. Equal
        // names cause no store.
        if (m_form.PrayerOpen != m_form.Chairman) {
            m_form.PrayerOpen = m_form.Chairman;
            UpdateData(FALSE);
            StoreFormEdit();
        }
    }
}

// Returns 1 when the key belongs to one of the listed fields, even if nothing was wrapped, and 0
// when it should go on to others. HandleViewKey relies on this to decide whether to take the key.
int CChristianLifeMinistryEditorDlg::WrapSelectionInTag(QWidget* focus, const CString& tag)
{
    // The focus is on a note or theme combo box itself (its edit part takes the keys from it), or
    // on one of the two edits.
    static const int targets[] = {IDC_MWE_NOTE, IDC_MWE_LIVING1_THEME, IDC_MWE_LIVING2_THEME, IDC_MWE_TALK_THEME,
                                  IDC_MWE_CBS_SOURCE};
    QLineEdit* edit = LineEditOfControl(focus);
    if (edit == nullptr)
        return 0;
    auto* box = qobject_cast<QComboBox*>(edit->parentWidget());
    // The listed numbers belong to the outer controls. When the edit is the inner part of a combo
    // box, the box is compared instead; a plain edit stands for itself.
    QWidget* control = box != nullptr && box->lineEdit() == edit ? static_cast<QWidget*>(box) : edit;
    if (std::none_of(std::begin(targets), std::end(targets), [&](int id) { return GetDlgItem(id) == control; }))
        return 0;
    // The week counts as modified just when the text really changed, for example not when there
    // was nothing to wrap.
    if (WrapLineEditSelection(edit, tag))
        SetModified(true);
    return 1;
}

void CChristianLifeMinistryEditorDlg::OnColourSchemeChanged()
{
    // The preview's context menu takes the new look.
    CWebBrowser* browser = m_pPreviewPane ? m_pPreviewPane->GetBrowser() : nullptr;
    if (browser && browser->HasView())
        browser->AddContextMenuRequestedHandler(true);
}

bool CChristianLifeMinistryEditorDlg::HandleViewKey(QKeyEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier || (event->key() != Qt::Key_B && event->key() != Qt::Key_I))
        return false;
    // False leaves the event unaccepted, so outside the listed fields the key keeps its usual
    // handling.
    if (!WrapSelectionInTag(QApplication::focusWidget(), CString(event->key() == Qt::Key_B ? u"b" : u"i")))
        return false;
    event->accept();
    return true;
}
