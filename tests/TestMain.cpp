// The one main of every test executable.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef HALVORN_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform warns about things it cannot do; those lines only hide real output.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtInfoMsg || type == QtDebugMsg) {
        if (message.contains(QLatin1String("This plugin does not support"))
            || message.contains(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))
            || message.contains(QLatin1String("propagateSizeHints"))) {
            return;
        }
    }
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The window-manager tests ask for the X server; without one they skip (offscreen) instead of
    // failing to start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("LANG")) {
        qputenv("LANG", "C.UTF-8");
    }
    // WebEngine refuses to run as root without this; it is set for tests only, never in the program.
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
#endif

    // Every run gets its own data, settings and runtime folders, so tests never see the user's files
    // and parallel test processes never share one.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/halvorn-test-XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder for the test run\n");
        return 2;
    }
    const QString base = root.path();
    for (const char* sub : {"data", "config", "runtime", "cache", "home"}) {
        QDir(base).mkpath(QString::fromLatin1(sub));
    }
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("HALVORN_TEST_ROOT", base.toLocal8Bit());

    g_previousHandler = qInstallMessageHandler(FilterMessages);

    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Halvorn"));
    TestApplication::setOrganizationName(QStringLiteral("Halvorn"));
    return RUN_ALL_TESTS();
}
