// The fake service as a program, for the demo: serves the demo catalogue on loopback.
#include "DevServer.h"
#include "LoginCatalogue.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Posters are drawn with QPainter text, which needs a GUI application (offscreen).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake of the video service for the demo"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption keyOption(QStringLiteral("reply-key"), QStringLiteral("Key to encipher replies with."),
                                 QStringLiteral("key"));
    QCommandLineOption encipherOption(QStringLiteral("encipher"), QStringLiteral("Encipher every reply."));
    QCommandLineOption plainOption(QStringLiteral("plain"), QStringLiteral("Encipher no reply."));
    QCommandLineOption demoLoginOption(
        QStringLiteral("demo-login"),
        QStringLiteral("Confirm each sign-in QR code a few seconds after it is shown, and print each SMS code sent."));
    parser.addOptions({portOption, keyOption, encipherOption, plainOption, demoLoginOption});
    parser.process(app);

    DevServer server;
    server.setReplyKey(parser.value(keyOption));
    // By default some replies come enciphered, as the real service sends them.
    if (parser.isSet(encipherOption))
        server.setCipher(DevServer::Cipher::All);
    else if (parser.isSet(plainOption))
        server.setCipher(DevServer::Cipher::Plain);
    if (parser.isSet(demoLoginOption)) {
        LoginCatalogue *login = LoginCatalogue::of(server);
        login->setAutoConfirmMs(6000);
        login->setPrintSmsCodes(true);
    }
    const quint16 port = server.listen(quint16(parser.value(portOption).toUInt()));
    if (port == 0) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    QTextStream(stdout) << "listening on " << server.baseUrl() << Qt::endl;
    return app.exec();
}
