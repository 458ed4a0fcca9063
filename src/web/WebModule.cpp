#include "web/WebModule.h"

#include "web/WebPlayerBridge.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's own hooks for the context every GL context of the process shares with.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {
using NewPlayer = WebPlayerBridge *(*)(QObject *parent);
using NewLicenseView = QWidget *(*)(const Binding<bool> *show, int index, const QStringList *urls, QWidget *parent);

struct Entries
{
    bool tried = false;
    NewPlayer newPlayer = nullptr;
    NewLicenseView newLicenseView = nullptr;
};

Entries &entries()
{
    static Entries loaded;
    return loaded;
}

// A player page without an engine: it stays black and never reports a load.
class NoWebPlayer : public WebPlayerBridge
{
public:
    using WebPlayerBridge::WebPlayerBridge;

protected:
    void evaluate(const QString &) override {}
    void startLoad(const QUrl &) override {}
};

// The engine will not start without a global context for its views to share with, though
// they draw in software (WebModuleEntry). Made here, before its first view; without GL
// (offscreen) the context is not created. Qt::AA_ShareOpenGLContexts is not set: it only
// counts before the application exists, and the engine's views share no GL now.
void shareGlContexts()
{
    if (qt_gl_global_share_context())
        return; // the process made one as it started
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

QStringList WebModule::candidates()
{
    // Whoever can put a file at a path tried here runs code with the token and keys: only
    // the program's own installation is searched, never the build tree it was made in nor
    // the system's library path.
    const QString name = QStringLiteral("libtovrin_web.so");
    const QString program = QCoreApplication::applicationDirPath();
    QStringList paths{program + QLatin1Char('/') + name};
    // The installation's library folder belongs to the installed program only: a copy
    // elsewhere may not match the library there, which calls into the program.
    const QString installed = QFileInfo(QStringLiteral(TOVRIN_INSTALL_BINDIR)).canonicalFilePath();
    if (!installed.isEmpty() && QFileInfo(program).canonicalFilePath() == installed)
        paths << QStringLiteral(TOVRIN_INSTALL_WEB_MODULE_DIR) + QLatin1Char('/') + name;
    return paths;
}

bool WebModule::load()
{
    Entries &loaded = entries();
    if (loaded.tried)
        return loaded.newPlayer && loaded.newLicenseView;
    loaded.tried = true;
    shareGlContexts();
    QString errors;
    for (const QString &path : candidates()) {
        QLibrary library(path);
        if (!library.load()) {
            errors += QLatin1Char('\n') + library.errorString();
            continue;
        }
        // Never unloaded: its views and the engine live until the process ends.
        loaded.newPlayer = reinterpret_cast<NewPlayer>(library.resolve("tovrinNewWebPlayer"));
        loaded.newLicenseView = reinterpret_cast<NewLicenseView>(library.resolve("tovrinNewLicenseView"));
        if (loaded.newPlayer && loaded.newLicenseView)
            return true;
        errors += QLatin1Char('\n') + path + QStringLiteral(": entry points missing");
    }
    qWarning("The web engine library could not be loaded; web pages will stay empty:%s", qPrintable(errors));
    return false;
}

WebPlayerBridge *WebModule::newPlayer(QObject *parent)
{
    if (load())
        return entries().newPlayer(parent);
    return new NoWebPlayer(parent);
}

QWidget *WebModule::newLicenseView(const Binding<bool> &show, int index, const QStringList &urls, QWidget *parent)
{
    if (load())
        return entries().newLicenseView(&show, index, &urls, parent);
    return nullptr;
}
