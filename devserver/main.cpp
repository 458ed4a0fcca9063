// The fake service as a program, for the demo: serves the demo catalogue on loopback.
#include "DevServer.h"
#include "HomeFeed.h"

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
    QCommandLineOption rowsOption(QStringLiteral("rows-per-page"),
                                  QStringLiteral("Rows on every feed page (0: the demo's own)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption tilesOption(QStringLiteral("tiles-per-row"),
                                   QStringLiteral("Tiles in every poster row (0: the demo's own)."),
                                   QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption pagesOption(QStringLiteral("pages"),
                                   QStringLiteral("Feed pages in every category (0: the demo's own)."),
                                   QStringLiteral("n"), QStringLiteral("0"));
    parser.addOptions({portOption, keyOption, encipherOption, plainOption, rowsOption, tilesOption, pagesOption});
    parser.process(app);

    DevServer server;
    server.setReplyKey(parser.value(keyOption));
    // By default some replies come enciphered, as the real service sends them.
    if (parser.isSet(encipherOption))
        server.setCipher(DevServer::Cipher::All);
    else if (parser.isSet(plainOption))
        server.setCipher(DevServer::Cipher::Plain);
    const HomeFeed::Shape shape{parser.value(rowsOption).toInt(), parser.value(tilesOption).toInt(),
                                parser.value(pagesOption).toInt()};
    if (shape.rowsPerPage > 0 || shape.tilesPerRow > 0 || shape.pages > 0)
        HomeFeed::setShape(server, shape);
    const quint16 port = server.listen(quint16(parser.value(portOption).toUInt()));
    if (port == 0) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    QTextStream(stdout) << "listening on " << server.baseUrl() << Qt::endl;
    return app.exec();
}
