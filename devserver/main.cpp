// The fake service as a program, for the demo: serves the demo catalogue on loopback.
#include "DevServer.h"
#include "PlayService.h"
#include "VipCatalogue.h"
#include "LoginCatalogue.h"
#include "HomeFeed.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Posters are drawn with QPainter text, which needs a GUI application (offscreen).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the platform variable is set, because the platform plugin is chosen when the
    // application object is built.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake of the video service for the demo"));
    parser.addHelpOption();
    // With the default 0 the system picks a free port; the one actually bound shows in the printed
    // base URL.
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    // Like the other text options below, this is passed to its service as given, or empty when the
    // option is absent.
    QCommandLineOption keyOption(QStringLiteral("reply-key"), QStringLiteral("Key to encipher replies with."),
                                 QStringLiteral("key"));
    QCommandLineOption progressSecretOption(QStringLiteral("progress-secret"),
                                            QStringLiteral("Secret play-progress reports are signed with."),
                                            QStringLiteral("secret"));
    QCommandLineOption keyTokenKeyOption(QStringLiteral("key-token-key"),
                                         QStringLiteral("Key play-address key tokens are signed with."),
                                         QStringLiteral("key"));
    QCommandLineOption alphabetOption(QStringLiteral("key-token-alphabet"),
                                      QStringLiteral("The key token's own Base64 alphabet."),
                                      QStringLiteral("alphabet"));
    // Read with toInt, so text that is not a number becomes 0 seconds.
    QCommandLineOption mediaSecondsOption(QStringLiteral("media-seconds"),
                                          QStringLiteral("Length of every stand-in episode, in seconds."),
                                          QStringLiteral("seconds"), QStringLiteral("45"));
    QCommandLineOption intervalOption(QStringLiteral("progress-interval"),
                                      QStringLiteral("Heartbeat interval the progress replies ask for, in seconds."),
                                      QStringLiteral("seconds"), QStringLiteral("30"));
    // If both --encipher and --plain are given, --encipher wins because it is tested first. With
    // neither, the server's own cipher mode stays.
    QCommandLineOption encipherOption(QStringLiteral("encipher"), QStringLiteral("Encipher every reply."));
    QCommandLineOption plainOption(QStringLiteral("plain"), QStringLiteral("Encipher no reply."));
    // Given in seconds and turned into milliseconds below; 0 leaves auto-pay off.
    QCommandLineOption autoPayOption(QStringLiteral("auto-pay"),
                                     QStringLiteral("Pay every membership order by itself after this many seconds."),
                                     QStringLiteral("seconds"), QStringLiteral("0"));
    parser.addOptions({portOption, keyOption, progressSecretOption, keyTokenKeyOption, alphabetOption,
                       mediaSecondsOption, intervalOption, encipherOption, plainOption});
    parser.addOption(autoPayOption);
    QCommandLineOption demoLoginOption(
        QStringLiteral("demo-login"),
        QStringLiteral("Confirm each sign-in QR code 20 s after it is shown, and print each SMS code sent."));
    parser.addOption(demoLoginOption);
    QCommandLineOption rowsOption(QStringLiteral("rows-per-page"),
                                  QStringLiteral("Rows on every feed page (0: the demo's own)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption tilesOption(QStringLiteral("tiles-per-row"),
                                   QStringLiteral("Tiles in every poster row (0: the demo's own)."),
                                   QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption pagesOption(QStringLiteral("pages"),
                                   QStringLiteral("Feed pages in every category (0: the demo's own)."),
                                   QStringLiteral("n"), QStringLiteral("0"));
    parser.addOptions({rowsOption, tilesOption, pagesOption});
    // process prints help or the error and exits for --help or an unknown option, so the code
    // below runs only with parsed options.
    parser.process(app);

    DevServer server;
    server.setReplyKey(parser.value(keyOption));
    // Returns a reference, so the play service is configured without a null check.
    PlayService &play = PlayService::of(server);
    play.setProgressSecret(parser.value(progressSecretOption));
    play.setKeyTokenKey(parser.value(keyTokenKeyOption));
    play.setKeyTokenAlphabet(parser.value(alphabetOption));
    play.setMediaSeconds(parser.value(mediaSecondsOption).toInt());
    play.setInterval(parser.value(intervalOption).toDouble());
    // By default some replies come enciphered, as the real service sends them.
    if (parser.isSet(encipherOption))
        server.setCipher(DevServer::Cipher::All);
    else if (parser.isSet(plainOption))
        server.setCipher(DevServer::Cipher::Plain);
    // Applied only when a catalogue is installed on the server. Multiplying by 1000 turns
    // --auto-pay 5 into 5000 ms.
    if (VipCatalogue *vip = VipCatalogue::of(server))
        vip->setAutoPayMs(parser.value(autoPayOption).toInt() * 1000);
    if (parser.isSet(demoLoginOption)) {
        LoginCatalogue *login = LoginCatalogue::of(server);
        // Long enough to try the SMS sign-in by hand before the QR code signs in instead.
        login->setAutoConfirmMs(20000);
        login->setPrintSmsCodes(true);
    }
    // The shape is set only if at least one of the three numbers is positive. Fields left at 0 go
    // to setShape as 0, which the option help calls the demo's own value.
    const HomeFeed::Shape shape{parser.value(rowsOption).toInt(), parser.value(tilesOption).toInt(),
                                parser.value(pagesOption).toInt()};
    if (shape.rowsPerPage > 0 || shape.tilesPerRow > 0 || shape.pages > 0)
        HomeFeed::setShape(server, shape);
    // listen answers with the bound port, or 0 when binding failed, which ends the program with
    // status 1.
    const quint16 port = server.listen(quint16(parser.value(portOption).toUInt()));
    if (port == 0) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    // Qt::endl flushes, so a process reading this output learns the address as soon as the server
    // listens.
    QTextStream(stdout) << "listening on " << server.baseUrl() << Qt::endl;
    // Serves requests from Qt's event loop; every route runs on this thread.
    return app.exec();
}
