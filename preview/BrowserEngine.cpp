#include "preview/BrowserEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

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

}  // namespace

IBrowserEngine* GetOpenedBrowserEngine() { return g_pEngine; }

IBrowserEngine* GetBrowserEngine()
{
    static bool tried = false;
    if (tried)
        return g_pEngine;
    tried = true;
    ShareGraphicsContexts();
    // Beside the program in the build tree and once installed: bin/ and lib/halvorn/.
    const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(
        QStringLiteral("../lib/halvorn/halvorn_browser"));
    // Never unloaded: the engine's threads live to the end of the process.
    auto* library = new QLibrary(path);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    const auto create = reinterpret_cast<CreateBrowserEngineFunction>(library->resolve("HalvornCreateBrowserEngine"));
    if (create == nullptr) {
        qWarning("the browser engine cannot be loaded: %s", qPrintable(library->errorString()));
        return nullptr;
    }
    g_pEngine = create();
    return g_pEngine;
}
