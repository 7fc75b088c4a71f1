// The window-free rules of the browser host: addresses, keys and the context menu's layout.
#include "preview/core/BrowserCommands.h"
#include "preview/core/BrowserUrls.h"
#include "preview/core/ContextMenuLayout.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <Qt>

namespace {

TEST(BrowserUrls, NormaliseUrl)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"https://example.org/a b", u"https://example.org/a b"},  // has "://": unchanged
        {u"file:///tmp/EXP1A2F.HTML", u"file:///tmp/EXP1A2F.HTML"},
        {u"C:\\Temp\\EXP1.HTML", u"file:///C:/Temp/EXP1.HTML"},
        {u"/home/o'neil/Halvorn/EXP1A2F.HTML#W20250106", u"file:///home/o'neil/Halvorn/EXP1A2F.HTML#W20250106"},
        {u"/data/my report.html", u"file:///data/my%20report.html"},
        {u"/data/50%.html", u"file:///data/50%25.html"},
        {u"example.org", u"http://example.org"},
        {u"x", u"http://x"},
        {u"", u"http://"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseUrl(c.in), CString(c.out)) << QString::fromUtf16(c.in).toStdString();
}

// The folders and the link really exist on disk, because the rule depends on where a path leads
// and not just on its text. The files named in the cases are never created, so the answer must not
// require that the target exists.
TEST(BrowserUrls, PreviewPagesReadOnlyInsideTheirFolders)
{
    QTemporaryDir root;
    const QString data = root.path() + QStringLiteral("/data");
    const QString temp = root.path() + QStringLiteral("/temp");
    QDir(root.path()).mkpath(QStringLiteral("data/sub"));
    QDir(root.path()).mkpath(QStringLiteral("temp"));
    QDir(root.path()).mkpath(QStringLiteral("secret"));
    // The link lies inside data but leads to its sibling secret. By text, data/escape/key starts
    // with an allowed folder; only resolving the link shows that it ends outside.
    QFile::link(root.path() + QStringLiteral("/secret"), data + QStringLiteral("/escape"));
    const QStringList folders{data, temp};

    struct Case
    {
        QUrl url;
        bool allowed;
    };
    // An allowed folder covers itself and its subfolders. With data + "x/file" the path reads
    // ".../datax/file", which a plain prefix comparison without a separator would let through. A
    // file URL with a host is refused, as are http, https, ftp and qrc, whereas data: and
    // about:blank pass although they belong to no folder.
    const Case cases[] = {
        {QUrl::fromLocalFile(data + QStringLiteral("/EXP1234.HTML")), true},
        {QUrl::fromLocalFile(data + QStringLiteral("/sub/Workbook.css")), true},
        {QUrl::fromLocalFile(temp + QStringLiteral("/x.png")), true},
        {QUrl::fromLocalFile(data), true},
        {QUrl::fromLocalFile(data + QStringLiteral("/../secret/key")), false},
        {QUrl::fromLocalFile(data + QStringLiteral("/escape/key")), false},  // a link out of the folder
        {QUrl::fromLocalFile(data + QStringLiteral("x/file")), false},       // a sibling with the same start
        {QUrl::fromLocalFile(QStringLiteral("/etc/passwd")), false},
        {QUrl(QStringLiteral("file://server/share/a.html")), false},
        {QUrl(QStringLiteral("https://example.org/")), false},
        {QUrl(QStringLiteral("http://127.0.0.1:8080/")), false},
        {QUrl(QStringLiteral("ftp://example.org/")), false},
        {QUrl(QStringLiteral("data:text/css,body{}")), true},
        {QUrl(QStringLiteral("about:blank")), true},
        {QUrl(QStringLiteral("qrc:/x")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPreviewUrlAllowed(c.url, folders), c.allowed) << c.url.toString().toStdString();
    // An empty folder list permits no local file, so a caller without folders gets a refusal
    // rather than free access.
    EXPECT_FALSE(IsPreviewUrlAllowed(QUrl::fromLocalFile(data + QStringLiteral("/a.html")), {}));
}

// The result is all the text behind the second dot, later dots included: 102.0.5005.177 gives
// 5005.177. With fewer than two dots, or nothing after the second, it is empty.
TEST(BrowserUrls, VersionAfterSecondDot)
{
    EXPECT_EQ(VersionAfterSecondDot(u"102.0.5005.177"), CString(u"5005.177"));
    EXPECT_EQ(VersionAfterSecondDot(u"1.2.3"), CString(u"3"));
    EXPECT_EQ(VersionAfterSecondDot(u"1.2."), CString(u""));
    EXPECT_TRUE(VersionAfterSecondDot(u"102.0").IsEmpty());
    EXPECT_TRUE(VersionAfterSecondDot(u"102").IsEmpty());
}

// The returned command and the handled flag say different things. Handled with command 0 swallows
// the key without doing anything, while not handled leaves the key to the page or the browser.
TEST(BrowserKeys, TheKeyTable)
{
    struct Case
    {
        int key;
        bool ctrl, shift, alt;
        int host;
        UINT command;
        bool handled;
    };
    // Modifiers must match exactly, and the host can change the outcome. F6 downloads the schedule
    // in the midweek host but gives 0 in the duty rota; Ctrl+Shift+O does the reverse, giving the
    // columns command only in the duty rota. Shift+F6 is a separate entry from plain F6.
    const Case cases[] = {
        {Qt::Key_F1, false, false, false, BrowserHostDutyRota, ID_BROWSER_HELP, true},
        {Qt::Key_F5, false, false, false, BrowserHostDatabaseReport, ID_BROWSER_REFRESH, true},
        {Qt::Key_F6, false, false, false, BrowserHostMidweek, ID_BROWSER_DOWNLOAD_SCHEDULE, true},
        {Qt::Key_F6, false, false, false, BrowserHostDutyRota, 0, true},  // swallowed in the duty rota
        {Qt::Key_F7, false, false, false, BrowserHostMidweek, ID_BROWSER_F7_COMMAND, true},
        {Qt::Key_D, true, true, false, BrowserHostMidweek, ID_BROWSER_DUTY_ASSIGNMENTS, true},
        {Qt::Key_I, true, true, false, BrowserHostMidweek, ID_BROWSER_TRANSFER, true},
        {Qt::Key_O, true, true, false, BrowserHostDutyRota, ID_BROWSER_COLUMNS, true},
        {Qt::Key_O, true, true, false, BrowserHostMidweek, 0, true},
        {Qt::Key_T, true, true, false, BrowserHostMidweek, ID_BROWSER_MEETING_TIMES, true},
        {Qt::Key_J, true, false, false, BrowserHostMidweek, 0, true},
        {Qt::Key_J, true, false, false, BrowserHostDutyRota, 0, true},
        {Qt::Key_P, true, false, false, BrowserHostDutyRota, ID_BROWSER_PRINT, true},
        {Qt::Key_P, true, false, false, BrowserHostMidweek, ID_BROWSER_PRINT, true},
        {Qt::Key_S, true, false, false, BrowserHostDatabaseReport, ID_BROWSER_SAVE, true},
        {Qt::Key_F6, false, true, false, BrowserHostMidweek, ID_BROWSER_IMPORT_WORKBOOK_FILE, true},
        {Qt::Key_F6, false, true, false, BrowserHostDutyRota, 0, true},
        {Qt::Key_F6, true, true, false, BrowserHostMidweek, 0, false},   // Ctrl+Shift names no F6
        {Qt::Key_F1, false, false, true, BrowserHostMidweek, 0, false},  // Alt in use
        {Qt::Key_P, true, false, true, BrowserHostMidweek, 0, false},
        {Qt::Key_P, false, false, false, BrowserHostMidweek, 0, false},  // plain P is the page's
        {Qt::Key_D, true, false, false, BrowserHostMidweek, 0, false},
        {Qt::Key_F, true, false, false, BrowserHostMidweek, 0, false},   // find is the browser's own
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of the expected value, so a call that forgets to write
        // it fails the check below.
        bool handled = !c.handled;
        EXPECT_EQ(GetAcceleratorKeyCommand(c.key, c.ctrl, c.shift, c.alt, c.host, handled), c.command)
            << std::hex << c.key << " host " << c.host;
        EXPECT_EQ(handled, c.handled) << std::hex << c.key << " host " << c.host;
    }
}

// Builds a menu as the browser would report it. A "-" becomes a separator without a name, and
// every entry keeps its position, so the indices expected below can be counted straight from the
// list of names.
std::vector<ContextMenuEntry> Entries(std::initializer_list<const char*> names)
{
    std::vector<ContextMenuEntry> entries;
    for (const char* name : names) {
        if (QByteArray(name) == "-")
            entries.push_back({QString(), true});
        else
            entries.push_back({QString::fromLatin1(name), false});
    }
    return entries;
}

TEST(BrowserContextMenu, RemovalByTarget)
{
    // The indices refer to the list as passed in, so whoever deletes one by one must start from
    // the highest. Here back, forward, reload, saveAs, print and the separator at 6 go. The
    // separator at 3 stays, as do selectAll, the separator at 8 and inspect.
    const auto page = Entries({"back", "forward", "reload", "-", "saveAs", "print", "-", "selectAll", "-", "inspect"});
    EXPECT_EQ(ContextMenuItemsToRemove(ContextMenuTarget::Page, page), (std::vector<int>{0, 1, 2, 4, 5, 6}));
    // Only copy at 0 and the separator at 4 survive. The separator at 1 goes together with the two
    // entries after it.
    const auto text = Entries({"copy", "-", "copyLinkToHighlight", "share", "-", "print"});
    EXPECT_EQ(ContextMenuItemsToRemove(ContextMenuTarget::SelectedText, text), (std::vector<int>{1, 2, 3, 5}));
    const auto image = Entries({"saveImageAs", "copyImage", "copyImageLocation", "-", "share"});
    EXPECT_EQ(ContextMenuItemsToRemove(ContextMenuTarget::Image, image), (std::vector<int>{2, 3, 4}));
    // The target matters as much as the names: the same page list loses nothing under Other. A
    // page menu with none of the removable names also keeps its separator.
    EXPECT_TRUE(ContextMenuItemsToRemove(ContextMenuTarget::Other, page).empty());
    EXPECT_TRUE(ContextMenuItemsToRemove(ContextMenuTarget::Page, Entries({"copy", "-"})).empty());
}

// Turns a layout into one string, so that a single comparison checks both the order and the number
// of slots. Runtime slots appear as d plus their index, such as d0. There is no default branch, so
// a new kind must be added here or it will not show in the string.
QString Describe(const std::vector<ContextMenuSlot>& layout)
{
    QStringList parts;
    for (const ContextMenuSlot& slot : layout) {
        switch (slot.kind) {
        case ContextMenuSlot::Runtime: parts << QStringLiteral("d%1").arg(slot.runtimeIndex); break;
        case ContextMenuSlot::Refresh: parts << QStringLiteral("Refresh"); break;
        case ContextMenuSlot::Export: parts << QStringLiteral("Export"); break;
        case ContextMenuSlot::Print: parts << QStringLiteral("Print"); break;
        case ContextMenuSlot::Separator: parts << QStringLiteral("-"); break;
        case ContextMenuSlot::View: parts << QStringLiteral("View"); break;
        case ContextMenuSlot::OpenFileLocation: parts << QStringLiteral("Open"); break;
        case ContextMenuSlot::Find: parts << QStringLiteral("Find"); break;
        }
    }
    return parts.join(u' ');
}

TEST(BrowserContextMenu, PageMenuOrder)
{
    // The first runtime item follows Refresh, the last two follow Find, and whatever lies between
    // goes after Print. With five items that gives d0, then d1 d2, then d3 d4.
    EXPECT_EQ(Describe(LayOutPageContextMenu(5)),
              QStringLiteral("Refresh d0 Export Print d1 d2 - View - Open - Find d3 d4"));
    EXPECT_EQ(Describe(LayOutPageContextMenu(3)), QStringLiteral("Refresh d0 Export Print - View - Open - Find d1 d2"));
    // Short menus: the lower items follow Print.
    EXPECT_EQ(Describe(LayOutPageContextMenu(2)), QStringLiteral("Refresh d0 Export Print - View - Open - Find d1"));
    // With one item, it takes the place after Refresh and nothing follows Find. With none, the
    // fixed entries and separators still appear in full.
    EXPECT_EQ(Describe(LayOutPageContextMenu(1)), QStringLiteral("Refresh d0 Export Print - View - Open - Find"));
    EXPECT_EQ(Describe(LayOutPageContextMenu(0)), QStringLiteral("Refresh Export Print - View - Open - Find"));
}

TEST(BrowserContextMenu, ExportItemsByHost)
{
    using E = ExportMenuItem;
    // The closing separator belongs to the list for every host checked here. Html, Pdf and
    // PdfSettings are common to all three; the midweek host adds two S89 entries after Pdf, and
    // the duty rota puts Csv first.
    EXPECT_EQ(ExportSubmenuItems(BrowserHostMidweek),
              (std::vector<E>{E::Html, E::Pdf, E::S89x1, E::S89x4, E::Separator, E::PdfSettings, E::Separator}));
    EXPECT_EQ(ExportSubmenuItems(BrowserHostDutyRota),
              (std::vector<E>{E::Csv, E::Html, E::Pdf, E::Separator, E::PdfSettings, E::Separator}));
    EXPECT_EQ(ExportSubmenuItems(BrowserHostDatabaseReport),
              (std::vector<E>{E::Html, E::Pdf, E::Separator, E::PdfSettings, E::Separator}));
}

}  // namespace
