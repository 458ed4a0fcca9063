// The web views come from a library loaded with the first of them: a program that has
// made none carries no web engine, and the first one made works as if it had been linked.
// Only the sheet's inline accessors are used here: this test links no web library.
#include "app/Binding.h"
#include "support/TestSupport.h"
#include "web/LicenseView.h"
#include "web/WebModule.h"
#include "web/WebPlayerBridge.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QWidget>
#include <cstdio>

namespace {
// Run with this argument, the test only loads the library and says on its output whether
// it found it ("found") or not ("not found").
constexpr char kLoadOnly[] = "--load-web-module-only";

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("WebEngine");
}
} // namespace

class TestWebModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // the engine reads it when it starts; tests run as root
        TestSupport::resetAppState();
    }

    // One ordered road: nothing before the first view, then both kinds of view, taken in by
    // a window that was on screen before them.
    void noEngineUntilTheFirstWebView()
    {
        QVERIFY(!webEngineMapped());
        QWidget window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPointer<QWindow> handle = window.windowHandle();
        const WId id = window.winId();

        // The player reports load states only for its own origin: the fake service's.
        const std::unique_ptr<DevServer> server = TestSupport::startFakeService();
        std::unique_ptr<WebPlayerBridge> player(WebModule::newPlayer());
        QVERIFY(webEngineMapped());
        QVERIFY(player->view()); // the engine's, not the empty stand-in
        QVERIFY(player->view()->inherits("QWebEngineView"));
        // In the window as the player page lays it, with a page in it: the window is not made
        // again for it (a black window for a moment, and a new top-level window).
        player->view()->setParent(&window);
        player->view()->setGeometry(window.rect());
        player->view()->show();
        QSignalSpy loaded(player.get(), &WebPlayerBridge::loadState);
        player->load(server->baseUrl() + QStringLiteral("/static_/html/volcPlay.html"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.contains(QList<QVariant>{1}), 60000);
        QTest::qWait(100);
        QVERIFY(handle);
        QCOMPARE(window.windowHandle(), handle.data());
        QCOMPARE(window.winId(), id);
        delete player->view();

        bool shown = true;
        QPointer<QWidget> sheet = WebModule::newLicenseView(
            Binding<bool>([&] { return shown; }, [&](bool v) { shown = v; }), 0, {}, &window);
        QVERIFY(sheet);
        QVERIFY(sheet->inherits("LicenseView"));
        sheet->setGeometry(window.rect());
        sheet->show(); // the window is on screen already
        QCoreApplication::processEvents();
        // Drawn: the tab column on the leading side, the white page area beside it.
        const auto *license = static_cast<LicenseView *>(sheet.data());
        const QRect column(license->tabColumn()->mapTo(&window, QPoint(0, 0)), license->tabColumn()->size());
        QCOMPARE(column.left(), 0);
        QVERIFY(column.width() > 0 && column.width() <= LicenseView::kColumnMaxWidth);
        const QWidget *white = license->whiteArea();
        const QPoint inWhite = white->mapTo(&window, QPoint(white->width() / 2, 2));
        QVERIFY(inWhite.x() > column.right());
        const QImage drawn = window.grab().toImage();
        QCOMPARE(drawn.pixelColor(inWhite), QColor(Qt::white));
    }

    // The library runs with the token and keys: a program that is not the installed one
    // (this test, a copied program) takes it from beside itself and from nowhere else,
    // not the build tree it was made in, not the system's library path. (The library it
    // loaded above is the link beside it.)
    void theLibraryComesOnlyFromBesideTheProgram()
    {
        QCOMPARE(WebModule::candidates(),
                 QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/libtovrin_web.so")});
    }

    // A copy of a program in another folder (this test, run with kLoadOnly) has web views
    // only when the library is beside it: the one of the tree it was built in is not taken.
    void aCopiedProgramTakesOnlyTheLibraryBesideIt_data()
    {
        QTest::addColumn<bool>("besideIt");
        QTest::newRow("nothing beside the copy") << false;
        QTest::newRow("the library beside the copy") << true;
    }
    void aCopiedProgramTakesOnlyTheLibraryBesideIt()
    {
        QFETCH(bool, besideIt);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString copy = folder.filePath(QStringLiteral("copied-program"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/libtovrin_web.so");
        if (besideIt)
            QVERIFY(QFile::link(QFileInfo(library).canonicalFilePath(), folder.filePath("libtovrin_web.so")));
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(copy, {QString::fromLatin1(kLoadOnly)});
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.readAllStandardOutput().trimmed(),
                 besideIt ? QByteArray("found") : QByteArray("not found"));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], kLoadOnly) == 0) {
        std::fputs(WebModule::load() ? "found\n" : "not found\n", stdout);
        return 0;
    }
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWebModule test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_webmodule.moc"
