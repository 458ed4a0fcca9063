// The fake's stand-in web player page in a real web view, offscreen, with a minimal
// stand-in for the app's message bridge: it answers play and playUrl with the media
// events in the right order, honours every runAction, shrugs off bad input and draws a
// picture that moves.
#include "PlayService.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// One message the page posted through the bridge: its action name and the object parsed from its
// "event" text, which is an empty object when that text is not a JSON object.
struct Message
{
    QString action;
    QJsonObject fields;
};

// A JSON text as a script string literal.
QString literal(const QJsonObject &object)
{
    // The compact JSON text is made the only element of a JSON array and serialised. Cutting the
    // brackets off both ends leaves a quoted, escaped string literal: {"w":1} becomes "{\"w\":1}".
    // The page is therefore handed a string to parse, not a script object.
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

class TestStandInPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        // The profile is a child of the test object, so it outlives the view and page that
        // cleanupTestCase destroys first.
        m_profile = new QWebEngineProfile(this); // off the record
        QWebEngineScript shim;
        shim.setName(QStringLiteral("shim"));
        // The shim is injected at document creation in the main world, so
        // window.webkit.messageHandlers.AppModel exists before the page's own scripts run. Every
        // posted message is queued in window.__posted until take() drains it.
        shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
        shim.setWorldId(QWebEngineScript::MainWorld);
        shim.setSourceCode(QStringLiteral(
            "window.__posted = [];"
            "window.webkit = {messageHandlers: {AppModel: {postMessage: function (m) { window.__posted.push(m); }}}};"));
        m_profile->scripts()->insert(shim);
        m_view = std::make_unique<QWebEngineView>();
        // The page is a child of the view, so resetting m_view destroys the page as well.
        m_view->setPage(new QWebEnginePage(m_profile, m_view.get()));
        m_view->resize(640, 360);
        m_view->show();
        bool loaded = false;
        connect(m_view.get(), &QWebEngineView::loadFinished, this, [&loaded](bool ok) { loaded = ok; });
        m_view->load(QUrl(m_server->baseUrl() + QStringLiteral("/static_/html/volcPlay.html")));
        // loaded becomes true only on a successful load, so a failed load times out here after 60
        // s and fails the whole case.
        QVERIFY(QTest::qWaitFor([&] { return loaded; }, 60000));
    }
    void cleanupTestCase()
    {
        m_view.reset();
        m_server.reset();
    }
    void init()
    {
        // Any clip a previous test left running is destroyed first, and take() then discards
        // whatever that destruction posted, so each test starts from an empty queue.
        run(QStringLiteral("runAction('{\"action\":\"destroy\",\"value\":\"\"}')"));
        take();
    }

    void playsToTheEnd_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QJsonObject>("args");
        // The address asks for a 2 second clip, and its key holds '+', '/' and '=' so the URL must
        // pass through unaltered.
        QTest::newRow("address") << "playUrl"
                                 << QJsonObject{{"w", 640}, {"h", 360}, {"start_time", 0},
                                                {"url", "http://127.0.0.1:1/static_/media/1002-3.mp4?seconds=2&"
                                                        "quality=1080p&key=a+b/c="}};
        // The token is the base64 of the compact JSON {"mid":1009,"set":2,"seconds":2}, which also
        // describes a 2 second clip.
        const QByteArray token = QJsonDocument(QJsonObject{{"mid", 1009}, {"set", 2}, {"seconds", 2}})
                                     .toJson(QJsonDocument::Compact)
                                     .toBase64();
        QTest::newRow("play-auth token") << "play"
                                         << QJsonObject{{"w", 640}, {"h", 360}, {"start_time", 0},
                                                        {"keyToken", "a3QtMTAwOS0y"},
                                                        {"playAuthToken", QString::fromLatin1(token)}};
    }
    void playsToTheEnd()
    {
        QFETCH(QString, call);
        QFETCH(QJsonObject, args);
        // This builds, for example, playUrl("{\"h\":360,...}"), a call with one string argument.
        run(call + QLatin1Char('(') + literal(args) + QLatin1Char(')'));
        QList<Message> seen;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Each poll drains the queue into seen, so nothing is lost between polls; the wait
                // ends once the newest message is "ended".
                seen += take();
                return !seen.isEmpty() && seen.constLast().action == QLatin1String("ended");
            },
            20000));
        QCOMPARE(seen.at(0).action, QStringLiteral("player_create_finish"));
        QCOMPARE(seen.at(1).action, QStringLiteral("waiting"));
        QCOMPARE(seen.at(2).action, QStringLiteral("durationchange"));
        QCOMPARE(seen.at(2).fields.value("duration").toDouble(), 2.0);
        QCOMPARE(seen.at(2).fields.value("currentTime").toDouble(), 0.0);
        QCOMPARE(seen.at(3).action, QStringLiteral("playing"));
        // Then only time updates, moving forward, the last at the very end.
        double last = 0;
        // Indices 0 to 3 are the fixed start, and the last entry is "ended", so only the messages
        // between them are checked.
        for (qsizetype i = 4; i + 1 < seen.size(); ++i) {
            QCOMPARE(seen.at(i).action, QStringLiteral("timeupdate"));
            const double t = seen.at(i).fields.value("currentTime").toDouble();
            QVERIFY(t >= last);
            QCOMPARE(seen.at(i).fields.value("duration").toDouble(), 2.0);
            last = t;
        }
        // With four fixed messages and "ended" at the end, at least 7 means at least two time
        // updates came in between.
        QVERIFY(seen.size() >= 7);
        QCOMPARE(last, 2.0);
        // A 400 ms wait gives any late message time to arrive before the queue is checked as
        // empty.
        QTest::qWait(400);
        QVERIFY(take().isEmpty()); // nothing after the end
    }

    void honoursEveryAction()
    {
        // A 60 s clip starting at 5 s stays playing through all the steps below.
        run(QStringLiteral("playUrl(%1)").arg(literal(QJsonObject{
            {"w", 640}, {"h", 360}, {"start_time", 5}, {"url", "http://h/m.mp4?seconds=60"}})));
        QList<Message> seen;
        QVERIFY(QTest::qWaitFor([&] { return (seen += take()).size() >= 5; }, 10000));
        // Index 2 is durationchange, and its currentTime shows the start_time of 5.
        QCOMPARE(seen.at(2).fields.value("currentTime").toDouble(), 5.0);

        // Each step names the action sent, its value, the first non-tick message expected back,
        // and the fields that message must carry. The "speed_change" value is the text "1.5", yet
        // the reply must hold the number 1.5.
        struct Step
        {
            QString action;
            QJsonValue value;
            QString expected;
            QJsonObject fields;
        };
        const QList<Step> steps{
            {"speed_change", "1.5", "ratechange", QJsonObject{{"playbackRate", 1.5}}},
            {"mute", 1, "mute", QJsonObject{{"is_mute", true}}},
            {"mute", 0, "mute", QJsonObject{{"is_mute", false}}},
            {"pause", "", "pause", {}},
            {"play", "", "playing", {}},
            {"seek", 40.5, "seeking", {}},
        };
        for (const Step &step : steps) {
            // Draining the queue first means only replies to this step's action are looked at.
            take();
            runAction(step.action, step.value);
            // The clock's own "timeupdate" ticks may come first on a busy machine.
            QList<Message> got;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             for (const Message &m : take())
                                 if (m.action != QLatin1String("timeupdate"))
                                     got += m;
                             return !got.isEmpty();
                         },
                         10000),
                     qPrintable(step.action));
            QCOMPARE(got.constFirst().action, step.expected);
            // Only the listed fields are compared; pause, play and seek give an empty object, so
            // only the action name is checked for them.
            for (auto it = step.fields.begin(); it != step.fields.end(); ++it)
                QCOMPARE(got.constFirst().fields.value(it.key()), it.value());
        }
        // The seek lands where it was asked and playing goes on from there, 1.5 times as fast.
        QList<Message> after;
        // The first wait may collect only ticks posted before the seek landed. Once those are
        // dropped, the second wait refills the list to four, so it starts with "seeked".
        QVERIFY(QTest::qWaitFor([&] { return (after += take()).size() >= 4; }, 10000));
        while (!after.isEmpty() && after.constFirst().action == QLatin1String("timeupdate"))
            after.removeFirst(); // ticks from before the seek landed
        QVERIFY(QTest::qWaitFor([&] { return (after += take()).size() >= 4; }, 10000));
        QCOMPARE(after.at(0).action, QStringLiteral("seeked"));
        QCOMPARE(after.at(1).action, QStringLiteral("timeupdate"));
        QCOMPARE(after.at(1).fields.value("currentTime").toDouble(), 40.5);
        QVERIFY(after.constLast().fields.value("currentTime").toDouble() > 40.5);

        // A pause stops the clock; destroy ends the clip without a word.
        runAction(QStringLiteral("pause"), QString());
        // Ticks already in flight when the pause took effect arrive within 300 ms and are drained.
        // The next 400 ms must then bring nothing.
        QTest::qWait(300);
        take();
        QTest::qWait(400);
        QVERIFY(take().isEmpty());
        // Here destroy carries the number 0; init sends it with an empty string.
        runAction(QStringLiteral("destroy"), 0);
        QTest::qWait(400);
        QVERIFY(take().isEmpty());
    }

    void badInputPostsNothing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("not JSON") << "runAction('seek')";
        QTest::newRow("a list") << "playUrl('[1,2]')";
        QTest::newRow("unknown action") << "runAction('{\"action\":\"explode\",\"value\":1}')";
        // toString is a name every script object inherits, so it must not be taken for an action.
        QTest::newRow("inherited name") << "runAction('{\"action\":\"toString\",\"value\":1}')";
        QTest::newRow("no url") << "playUrl('{\"w\":1,\"h\":1}')";
        // Nothing is loaded because init destroyed the clip.
        QTest::newRow("nothing loaded") << "runAction('{\"action\":\"mute\",\"value\":1}')";
        QTest::newRow("no argument") << "play()";
    }
    void badInputPostsNothing()
    {
        QFETCH(QString, script);
        // The comma expression gives 'ok' only if the call before it returns normally. A thrown
        // error would give a different result and fail the compare, so each row also checks that
        // bad input raises no error.
        QCOMPARE(run(script + QStringLiteral(", 'ok'")), QVariant(QStringLiteral("ok")));
        QTest::qWait(200);
        QVERIFY(take().isEmpty());
    }

    void pictureMoves()
    {
        run(QStringLiteral("playUrl(%1)").arg(literal(
            QJsonObject{{"w", 640}, {"h", 360}, {"start_time", 0}, {"url", "http://h/1002-3.mp4?seconds=60"}})));
        QTest::qWait(1200);
        const QImage first = m_view->grab().toImage();
        QTest::qWait(600);
        const QImage second = m_view->grab().toImage();
        first.save(TestSupport::outputDir() + QStringLiteral("/standin-page.png"));
        QVERIFY(!first.isNull());
        // The first grab is saved to the output folder for a look by hand. The two grabs, 600 ms
        // apart, must differ.
        QVERIFY(first != second);
        // The progress bar along the bottom edge has begun to fill in green.
        const QColor bar = first.pixelColor(2, first.height() - 2);
        // The pixel at (2, height - 2) lies on the bar. On failure the message shows the colour's
        // name.
        QVERIFY2(bar.green() > 150 && bar.red() < 90 && bar.blue() < 90, qPrintable(bar.name()));
    }

private:
    // runJavaScript answers asynchronously. The callback stores the value and sets done, while
    // qWaitFor spins the event loop for up to 10 s. On timeout only a warning is logged, and an
    // invalid QVariant is returned.
    QVariant run(const QString &script)
    {
        QVariant result;
        bool done = false;
        m_view->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&done] { return done; }, 10000))
            qWarning("script did not finish");
        return result;
    }

    // The page's runAction takes one JSON text holding "action" and "value", so both are packed
    // into an object and passed as a string literal.
    void runAction(const QString &action, const QJsonValue &value)
    {
        run(QStringLiteral("runAction(%1)").arg(literal(QJsonObject{{"action", action}, {"value", value}})));
    }

    // The messages posted since the last call, each with its "event" fields read back.
    QList<Message> take()
    {
        // splice(0) empties the queue and returns what it held within one script run, so no
        // message is read twice or dropped between reading and clearing.
        const QString text = run(QStringLiteral("JSON.stringify(window.__posted.splice(0))")).toString();
        QList<Message> out;
        for (const QJsonValue &item : QJsonDocument::fromJson(text.toUtf8()).array()) {
            const QJsonObject message = item.toObject();
            const QString event = message.value("event").toString();
            out.append({message.value("action").toString(), QJsonDocument::fromJson(event.toUtf8()).object()});
            // A non-text "event" only warns; the message is still kept, with empty fields.
            if (!message.value("event").isString())
                qWarning("event is not a text");
        }
        return out;
    }

    // This is the fake service that serves the page under test.
    std::unique_ptr<DevServer> m_server;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<QWebEngineView> m_view;
};

int main(int argc, char *argv[])
{
    // Qt WebEngine needs this attribute set before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestStandInPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_standinpage.moc"
