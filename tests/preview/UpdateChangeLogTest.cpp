// The change log of the update dialog, fetched from the update server and shown in the browser host
// from its local copy.
#include "WebTestSupport.h"

#include "app/CheckForUpdateDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/BackupUpdateTemplates.h"
#include "services/DataFolders.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Plays the update server with a small Python process, opens the update dialog against it and
// follows the change log from the served file to the browser. The address the browser ends on must
// be a local file under the app data folder, and the served sentence must be found both in that
// file and in the rendered page. The browser's rectangle is then compared with its pane's, before
// and after the dialog grows, and the file must be gone once the dialog is.
TEST(UpdateChangeLog, ShownInTheBrowserFromItsLocalCopy)
{
    ServicesTestEnvironment env;
    const QString log = env.Root() + QStringLiteral("/changelog.xml");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
        log, "<?xml version=\"1.0\"?><ChangeLog><Entry>Weeks to include on every tab</Entry></ChangeLog>"));
    // Port 0 lets the system pick a free port, which the script prints as its first line for the
    // test to read. A request for another path gets a 404, so the change log is served only at the
    // path the test expects.
    const char* script = R"(
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        if self.path != '/changelog/hlvn-changelog.xml':
            self.send_error(404); return
        body = open(sys.argv[1], 'rb').read()
        self.send_response(200)
        self.send_header('Content-Type', 'text/xml')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)";
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(script), log});
    ASSERT_TRUE(server.waitForReadyRead(test_support::kWaitLimitMs));
    // Output that is not a number makes toInt give 0, and the next check then stops the test.
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);

    // Declared outside the block because the path is still needed once the dialog is destroyed.
    QString localCopy;
    {
        CCheckForUpdateDlg dialog(nullptr, CString(QStringLiteral("http://127.0.0.1:%1/").arg(port)), QString(64, u'0'));
        dialog.Create(nullptr);
        dialog.show();
        // An idle browser may be one that has not begun to load, so the address must be filled in
        // as well.
        ASSERT_TRUE(WaitFor([&dialog] {
            CWebBrowser* browser = dialog.GetChangeLogBrowser();
            return browser && browser->HasView() && !browser->IsNavigating() && !browser->GetLocationURL().IsEmpty();
        }));
        const QUrl shown(dialog.GetChangeLogBrowser()->GetLocationURL().ToQString());
        EXPECT_TRUE(shown.isLocalFile()) << shown.toString().toStdString();
        localCopy = shown.toLocalFile();
        EXPECT_TRUE(localCopy.startsWith(GetAppDataFolder().ToQString())) << "in the user's own folder, not the shared temp";
        QFile copy(localCopy);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_TRUE(copy.readAll().contains("Weeks to include on every tab"));
        QString text;
        bool done = false;
        // The page's text arrives later through this callback, so it is compared only after the
        // event loop has let done become true.
        dialog.GetChangeLogBrowser()->GetView()->page()->toPlainText([&](const QString& t) {
            text = t;
            done = true;
        });
        ASSERT_TRUE(WaitFor([&done] { return done; }));
        EXPECT_TRUE(text.contains(QStringLiteral("Weeks to include on every tab"))) << text.toStdString();

        // The browser fills the change-log pane, and follows it when the dialog grows.
        QWidget* place = dialog.GetDlgItem(IDC_UPDATE_BROWSER);
        ASSERT_NE(place, nullptr);
        CWebBrowser* browser = dialog.GetChangeLogBrowser();
        // Maps a widget's rectangle to the dialog's coordinates, so that two widgets with
        // different parents can be compared.
        const auto inDialog = [&dialog](QWidget* widget) {
            return QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
        };
        EXPECT_TRUE(browser->isVisible());
        EXPECT_TRUE(browser->GetView()->isVisible());
        EXPECT_GT(place->width(), 100);
        EXPECT_GT(place->height(), 50);
        EXPECT_TRUE(WaitFor([&] { return inDialog(browser) == inDialog(place); }))
            << "browser " << browser->width() << "x" << browser->height() << " in a pane of " << place->width() << "x"
            << place->height();
        EXPECT_EQ(browser->GetView()->size(), browser->size());
        // The old size is kept because the layout may follow the resize in a later turn of the
        // event loop; without waiting for a change, the old rectangles, which still match, would
        // pass.
        const QSize before = place->size();
        dialog.resize(dialog.size() + QSize(160, 120));
        ASSERT_TRUE(WaitFor([&] { return place->size() != before; }));
        EXPECT_TRUE(WaitFor([&] { return inDialog(browser) == inDialog(place) && browser->GetView()->size() == place->size(); }))
            << "browser " << browser->width() << "x" << browser->height() << " in a pane of " << place->width() << "x"
            << place->height();
        dialog.OnNo();
    }
    EXPECT_FALSE(QFile::exists(localCopy)) << "the copy goes with the dialog";
    server.kill();
    server.waitForFinished(3000);
}

}  // namespace
