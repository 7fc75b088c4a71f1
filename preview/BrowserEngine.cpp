#include "preview/BrowserEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <cerrno>

// Qt's own (exported, undocumented) hooks for the context every OpenGL context shares with; the
// engine wants it set up before it starts.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

extern "C" {
using CreateBrowserEngineFunction = IBrowserEngine* (*)();
}

namespace {

// What the application would have done at its start with Qt::AA_ShareOpenGLContexts (too late to
// set now), done only now: the shared context and the OpenGL driver with it cost their memory once a
// report is near.
void ShareGraphicsContexts()
{
    if (qt_gl_global_share_context() != nullptr)
        return;
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Kept when it cannot be made (no OpenGL offscreen), as the application keeps its own: the
    // engine then draws in software.
    context->create();
    qt_gl_set_global_share_context(context);
}

}  // namespace

bool BrowserViewsUseOpenGL()
{
    ShareGraphicsContexts();
    return qt_gl_global_share_context()->isValid();
}

namespace {

IBrowserEngine* g_pEngine = nullptr;
unsigned g_nFailure = 0;

// Where Qt looks for the engine's helper program: the path the environment names, else Qt's
// folder of helper programs or the program's own folder.
bool BrowserHelperProgramExists()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("QtWebEngineProcess.exe");
#else
    const QString name = QStringLiteral("QtWebEngineProcess");
#endif
    const QString named = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!named.isEmpty())
        return QFileInfo::exists(named);
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath), QCoreApplication::applicationDirPath()}) {
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            return true;
    }
    return false;
}

}  // namespace

IBrowserEngine* GetOpenedBrowserEngine() { return g_pEngine; }

unsigned GetBrowserEngineFailure() { return g_nFailure; }

IBrowserEngine* GetBrowserEngine()
{
    static bool tried = false;
    if (tried)
        return g_pEngine;
    tried = true;
    if (!BrowserHelperProgramExists()) {
        qWarning("the browser engine's helper program QtWebEngineProcess cannot be found");
        g_nFailure = kBrowserEngineNotFound;
        return nullptr;
    }
    ShareGraphicsContexts();
    // Beside the program in the build tree and once installed: bin/ and lib/halvorn/.
    const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(
        QStringLiteral("../lib/halvorn/halvorn_browser"));
    // Never unloaded: the engine's threads live to the end of the process.
    auto* library = new QLibrary(path);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        const QString reason = library->errorString();
        qWarning("the browser engine cannot be loaded: %s", qPrintable(reason));
        // The loader names a missing module, or a missing library it needs, by the system's text.
        g_nFailure = reason.contains(qt_error_string(ENOENT)) ? kBrowserEngineNotFound : kBrowserEngineFailed;
        return nullptr;
    }
    const auto create = reinterpret_cast<CreateBrowserEngineFunction>(library->resolve("HalvornCreateBrowserEngine"));
    if (create == nullptr) {
        qWarning("the browser engine cannot be loaded: %s", qPrintable(library->errorString()));
        g_nFailure = kBrowserEngineFailed;
        return nullptr;
    }
    g_pEngine = create();
    return g_pEngine;
}
