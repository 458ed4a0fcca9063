// The fake service's player side, reached over loopback through the client's own HTTP
// code: the qualities and play-address endpoints with their key-token check, the history
// of what was played, the signed progress reports recorded in order with the heartbeat
// interval tests choose.
#include "Catalogue.h"
#include "PlayService.h"
#include "app/Consts.h"
#include "app/DictExt.h"
#include "app/ServiceSettings.h"
#include "app/StringExt.h"
#include "models/PlayModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

constexpr int kFilm = 1001;    // a free film
constexpr int kSeries = DemoTitles::kSeries45;

// Runs the given send with a local context object and a callback that stores the reply and raises
// a flag, then spins the event loop until the flag is set.
Http::Reply wait(const std::function<void(QObject *, Http::Callback)> &send)
{
    bool done = false;
    Http::Reply reply;
    QObject context;
    send(&context, [&](const Http::Reply &r) {
        reply = r;
        done = true;
    });
    // qWaitFor keeps processing events while it polls, which is what lets the loopback reply
    // arrive; after 15 seconds it gives up with a warning.
    if (!QTest::qWaitFor([&done] { return done; }, 15000))
        qWarning("no answer");
    // With no answer this returns a default-constructed Reply, which each test's QVERIFY(reply)
    // then catches.
    return reply;
}

Http::Reply get(const QString &path)
{
    return wait([&](QObject *context, Http::Callback callback) { Http::get(path, context, std::move(callback)); });
}

// SignParams entries are copied into the form list in the order the container iterates them.
Http::Reply post(const QString &url, const SignParams &params)
{
    Http::Params form;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        form.append({it.key(), it.value()});
    return wait([&](QObject *context, Http::Callback callback) { Http::post(url, form, context, std::move(callback)); });
}

// The key is inserted into the query exactly as given; the fixed-token row of keyTokenRefused
// checks that its '+', '/' and '=' still reach the service and are accepted.
Http::Reply playAddress(int id, int set, const QString &key)
{
    return get(QStringLiteral("/api/MovieController/getUrlV2?movie_id=%1&set_index=%2&quality=1080P&key=%3"
                              "&http_method=https")
                   .arg(id)
                   .arg(set)
                   .arg(key));
}

// A progress report for episode 2 of kSeries with nine entries. curSec is cast to qint64, so the
// default 12.7 is sent as 12, which progressReportsRecordedInOrder expects to see recorded.
SignParams report(int action, double currentTime = 12.7)
{
    return SignParams{{QStringLiteral("terminal"), qint64(4)},
                      {QStringLiteral("movieId"), qint64(kSeries)},
                      {QStringLiteral("setIndex"), qint64(2)},
                      {QStringLiteral("curSec"), qint64(currentTime)},
                      {QStringLiteral("action"), qint64(action)},
                      {QStringLiteral("userId"), qint64(880012)},
                      {QStringLiteral("movieType"), qint64(2)},
                      {QStringLiteral("duration"), qint64(2700)},
                      {QStringLiteral("resolution"), QStringLiteral("1080p")}};
}

// A key token whose entries are changed after signing, made the way the client makes one.
QString tamperedToken(const std::function<void(SignParams &)> &change)
{
    // Signed first, then given an iv, then changed, so the signature and iv describe the entries
    // as they were before the change.
    SignParams params{{QStringLiteral("terminal"), QStringLiteral("mac-tv")},
                      {QStringLiteral("version"), qint64(2002)},
                      {QStringLiteral("user"), qint64(880012)},
                      {QStringLiteral("mid"), qint64(kFilm)}};
    params = signUrlParams(params);
    // The iv is the MD5 of the signed entries as sorted JSON. Changing any entry afterwards, or
    // replacing the iv itself, leaves the two out of step. Passing true to base64Encode selects
    // the alphabet the service accepts; the "standard alphabet" row passes false and is refused.
    params.insert(QStringLiteral("iv"), base64Encode(true, md5(sortedJsonString(params))));
    change(params);
    return base64Encode(true, sortedJsonString(params));
}

// Swaps the key token key in the settings only long enough to sign one token, then restores it, so
// the service and later rows keep checking against the kept key.
QString withServiceKey(const QString &key, qint64 mid)
{
    ServiceSettings settings = ServiceSettings::current();
    const QString kept = settings.keyTokenKey;
    settings.keyTokenKey = key;
    ServiceSettings::set(settings);
    const QString token = urlKeyToken(880012, mid);
    settings.keyTokenKey = kept;
    ServiceSettings::set(settings);
    return token;
}

// Only sets the session token; no request is made.
void signIn(const QString &token)
{
    Consts::token = token;
}

} // namespace

class TestPlayService : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and before every data row, so each row gets a
    // fresh fake service with no history, reports or request log from earlier rows.
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        m_server->setCipher(DevServer::Cipher::Plain);
    }
    // The server is destroyed after each row, so no state carries over to the next.
    void cleanup() { m_server.reset(); }

    void qualities_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QJsonValue>("V");
        QTest::addColumn<int>("sourceType");
        // In the V column, Undefined means the key is absent: QJsonObject::value returns Undefined
        // for a missing key, so the later comparison checks for absence.
        QTest::newRow("free film") << kFilm << 1 << "1080P" << "1080P" << QJsonValue(QJsonValue::Undefined) << 1;
        // The lower-case "4k" that is asked for comes back as the canonical "4K", and an empty
        // quality falls back to 1080P.
        QTest::newRow("free episode, 4K asked") << kSeries << 2 << "4k" << "4K" << QJsonValue(QJsonValue::Undefined) << 1;
        QTest::newRow("members-only episode") << kSeries << 6 << "720P" << "720P" << QJsonValue(false) << 1;
        QTest::newRow("unknown quality") << kSeries << 1 << "" << "1080P" << QJsonValue(QJsonValue::Undefined) << 1;
        QTest::newRow("play-auth title") << PlayService::kPlayAuthTitle << 1 << "1080P" << "1080P"
                                         << QJsonValue(QJsonValue::Undefined) << 2;
    }
    void qualities()
    {
        QFETCH(int, id);
        QFETCH(int, set);
        QFETCH(QString, asked);
        QFETCH(QString, current);
        QFETCH(QJsonValue, V);
        QFETCH(int, sourceType);
        // The media length set here appears as each quality's sourceDuration.
        PlayService::of(*m_server).setMediaSeconds(9);
        const Http::Reply reply =
            get(QStringLiteral("/tvapi/MovieController/getUrlInfoV2?id=%1&set_id=%2&quality=%3").arg(id).arg(set).arg(asked));
        QVERIFY(reply);
        QCOMPARE(reply->value(QStringLiteral("code")).toInt(), 1);
        const QJsonObject data = reply->value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("V")), V);
        // The client's own strict record takes it.
        const auto model = toModel<UrlInfoModel>(dictToJsonText(data));
        QVERIFY(model);
        QCOMPARE(model->current.quality, current);
        QCOMPARE(model->sourceType, sourceType);
        QStringList codes;
        for (const Current &q : model->urlInfo) {
            codes.append(q.quality);
            QCOMPARE(q.sourceDuration, qint64(9));
            // 4K is the only quality that requires membership.
            QCOMPARE(q.requireVip, q.quality == QLatin1String("4K") ? 1 : 0);
            QVERIFY(!q.name.isEmpty());
        }
        // The qualities always come in the order 4K, 1080P, 720P, whatever was asked for.
        QCOMPARE(codes, (QStringList{"4K", "1080P", "720P"}));
        // currentIndex must point at the entry that equals current.
        QCOMPARE(model->urlInfo.at(model->currentIndex), model->current);
    }

    void qualitiesOfUnknownEpisodes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("unknown title") << "id=99999&set_id=1";
        QTest::newRow("episode beyond the last") << "id=1002&set_id=999";
        QTest::newRow("episode 0") << "id=1002&set_id=0";
        QTest::newRow("no numbers") << "id=x&set_id=";
    }
    // A refusal still returns a reply; only its code differs from 1.
    void qualitiesOfUnknownEpisodes()
    {
        QFETCH(QString, query);
        const Http::Reply reply = get(QStringLiteral("/tvapi/MovieController/getUrlInfoV2?") + query);
        QVERIFY(reply);
        QVERIFY(reply->value(QStringLiteral("code")).toInt() != 1);
    }

    void playAddressOfAGoodToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("allowed");
        // Only the member may play 4k; a guest and a signed-out caller get the same two qualities.
        QTest::newRow("member") << Catalogue::kMemberToken << QStringList{"4k", "1080p", "720p"};
        QTest::newRow("not a member") << Catalogue::kGuestToken << QStringList{"1080p", "720p"};
        QTest::newRow("signed out") << QString() << QStringList{"1080p", "720p"};
    }
    void playAddressOfAGoodToken()
    {
        QFETCH(QString, token);
        QFETCH(QStringList, allowed);
        signIn(token);
        PlayService::of(*m_server).setMediaSeconds(4);
        // The key carries user 880012 for both the member and the guest, so the difference in
        // allowed qualities must come from the signed-in session token. A signed-out caller uses
        // user 0.
        const Http::Reply reply = playAddress(kSeries, 3, urlKeyToken(token.isEmpty() ? 0 : 880012, kSeries));
        QVERIFY(reply);
        QCOMPARE(reply->value(QStringLiteral("code")).toInt(), 1);
        const QJsonObject data = reply->value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("type")).toInt(), 1);
        // The address names the title and set (1002-3) and carries the media seconds (4) and the
        // quality that was served.
        QCOMPARE(data.value(QStringLiteral("url")).toString(),
                 m_server->baseUrl() + QStringLiteral("/static_/media/1002-3.mp4?seconds=4&quality=1080p"));
        QCOMPARE(getStringArray(data, QStringLiteral("can_play_quality")), allowed);
    }

    // What a signed-in user is given to play goes to the front of that user's history,
    // once; nobody else's history changes, and a refused key adds nothing.
    void playedTitlesLeadTheHistory()
    {
        // Signs in as the given token and reads the first 100 entries of the recent list. With no
        // reply it returns an empty list.
        const auto history = [](const QString &token) {
            signIn(token);
            const Http::Reply reply =
                get(QStringLiteral("/tvapi/UserMovieControl/recentListMoreV2?limit=100&page=1&type=-1"));
            QList<qint64> ids;
            if (!reply)
                return ids;
            for (const QJsonValue &v : reply->value(QStringLiteral("data")).toObject().value("data").toArray())
                ids.append(v.toObject().value(QStringLiteral("movie_id")).toInteger());
            return ids;
        };
        const auto play = [](const QString &token, int id) {
            signIn(token);
            // The key always names user 880347, so whose history grows follows the session token.
            // The member's unchanged list at the end checks this.
            const Http::Reply reply = playAddress(id, 1, urlKeyToken(880347, id));
            return reply && reply->value(QStringLiteral("code")).toInt() == 1;
        };
        const QList<qint64> memberBefore = history(Catalogue::kMemberToken);
        const QList<qint64> guestBefore = history(Catalogue::kGuestToken);
        // The guest needs an existing history so that an already watched title can be replayed.
        QVERIFY(!guestBefore.isEmpty());
        // Two titles the guest has not watched yet, and one watched before.
        QList<int> fresh;
        for (const DemoTitle &t : DemoTitles::all()) {
            // Takes the first two titles in catalogue order that have toplam unset and are not yet
            // in the guest's history.
            if (!t.toplam && !guestBefore.contains(t.id) && fresh.size() < 2)
                fresh.append(t.id);
        }
        QCOMPARE(fresh.size(), 2);
        const int one = fresh.at(0);
        const int other = fresh.at(1);
        const int watched = int(guestBefore.last());

        QVERIFY(play(Catalogue::kGuestToken, one));
        // For example, a history of [a, b, c] becomes [one, a, b, c] after playing one.
        QCOMPARE(history(Catalogue::kGuestToken), QList<qint64>{one} + guestBefore);
        QVERIFY(play(Catalogue::kGuestToken, other));
        QVERIFY(play(Catalogue::kGuestToken, one));
        QVERIFY(play(Catalogue::kGuestToken, watched));
        // Traced: after one it is [one, G], after other [other, one, G], after one again [one,
        // other, G], and after watched [watched, one, other, G without watched]. Each title is
        // listed once.
        QList<qint64> expected{watched, one, other};
        for (qint64 id : guestBefore) {
            if (id != watched)
                expected.append(id);
        }
        QCOMPARE(history(Catalogue::kGuestToken), expected);
        // A refused key plays nothing.
        signIn(Catalogue::kGuestToken);
        // An unreadable key is answered with code 403 and leaves both histories as they were.
        const Http::Reply refused = playAddress(other, 1, QStringLiteral("not-a-key"));
        QVERIFY(refused);
        QCOMPARE(refused->value(QStringLiteral("code")).toInt(), 403);
        QCOMPARE(history(Catalogue::kGuestToken), expected);
        QCOMPARE(history(Catalogue::kMemberToken), memberBefore);
    }

    void playAuthTitle()
    {
        // A play-auth title answers with type 2 and no direct url, only a keyToken and a
        // PlayAuthToken.
        const Http::Reply reply = playAddress(PlayService::kPlayAuthTitle, 2, urlKeyToken(0, PlayService::kPlayAuthTitle));
        QVERIFY(reply);
        const QJsonObject data = reply->value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("type")).toInt(), 2);
        QVERIFY(!data.contains(QStringLiteral("url")));
        QVERIFY(!data.value(QStringLiteral("keyToken")).toString().isEmpty());
        // PlayAuthToken is decoded with QByteArray's default standard Base64 and read as JSON
        // naming the title, the set and the media length.
        const QJsonObject clip = QJsonDocument::fromJson(
                                     QByteArray::fromBase64(data.value(QStringLiteral("PlayAuthToken")).toString().toLatin1()))
                                     .object();
        QCOMPARE(clip.value(QStringLiteral("mid")).toInt(), PlayService::kPlayAuthTitle);
        QCOMPARE(clip.value(QStringLiteral("set")).toInt(), 2);
        // Nothing in this test sets the media seconds, so this is the fresh server's default
        // value.
        QCOMPARE(clip.value(QStringLiteral("seconds")).toInt(), PlayService::of(*m_server).mediaSeconds());
    }

    void keyTokenRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        // Made at a fixed clock: it holds "+", "/" and "=", which must survive the query.
        QTest::newRow("fixed token with + / =")
            << "tnPieIWPMEO6Opu0FpNoSEPhroO6OaKvLdPIVdX7KRWXA/MCKfFGwX7eS/7zCRsTeYT8ZfWBNX7aLd7TCX+vZshXHLOlOd+"
               "hMEO6DZQvDovoe0sfwoO6OdFoDpKdDpJ8NmFpDdCdNpXvFmabMRKpMpX0FmOnNdFpOovorUCnwVsxNVvoGoPzNVDzrINoSEP/"
               "qV+sX9KiwBQoGpT9FpXvDRQvDRQlOfCmMBOoGpu8DRQbDovordCne0scwoO6DpQvDf/="
            << true;
        QTest::newRow("fresh token") << urlKeyToken(880012, 1002) << true;
        // A valid token for another title is refused, so a token only opens the title it names.
        QTest::newRow("for another title") << urlKeyToken(880012, kFilm) << false;
        // A token of the right shape but signed with a key other than the service's must fail the
        // signature check.
        QTest::newRow("signed with another key") << withServiceKey(QStringLiteral("00000000000000000000000000000000"), 1002)
                                                 << false;
        QTest::newRow("user changed after signing")
            << tamperedToken([](SignParams &p) { p.insert(QStringLiteral("user"), qint64(1)); }) << false;
        QTest::newRow("iv changed") << tamperedToken([](SignParams &p) {
            p.insert(QStringLiteral("iv"), base64Encode(true, md5(QStringLiteral("other"))));
        }) << false;
        // Unsigned JSON in the standard alphabet is refused, as are text that is not Base64 and an
        // empty key.
        QTest::newRow("standard alphabet") << base64Encode(false, QStringLiteral("{\"mid\":1002}")) << false;
        QTest::newRow("not Base64") << "***" << false;
        QTest::newRow("empty") << "" << false;
    }
    void keyTokenRefused()
    {
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        const Http::Reply reply = playAddress(1002, 1, key);
        QVERIFY(reply);
        // Acceptance means both code 1 and a data object; a refusal has neither.
        QCOMPARE(reply->value(QStringLiteral("code")).toInt() == 1, accepted);
        QCOMPARE(reply->value(QStringLiteral("data")).isObject(), accepted);
    }

    void progressReportsRecordedInOrder()
    {
        PlayService &service = PlayService::of(*m_server);
        // Progress reports go to their own base address, which is separate from the play
        // endpoints.
        const QString url = ServiceSettings::current().progressBase + QStringLiteral("/api/v1/playing/");
        // Action codes, repeats included, are recorded in the order they were sent.
        for (int action : {1, 2, 2, 3, 2, 5, 4}) {
            const Http::Reply reply = post(url, signPlayingParams(report(action)));
            QVERIFY(reply);
            QCOMPARE(reply->value(QStringLiteral("code")).toInt(), 1);
        }
        QCOMPARE(service.actions(), (QList<int>{1, 2, 2, 3, 2, 5, 4}));
        // Seven posts give seven logged requests, so each accepted report is recorded once.
        QCOMPARE(m_server->requestsTo(QStringLiteral("/api/v1/playing/")).size(), 7);
        const QHash<QString, QString> first = service.reports().constFirst();
        QCOMPARE(first.value(QStringLiteral("curSec")), QStringLiteral("12"));
        QCOMPARE(first.value(QStringLiteral("appId")), QStringLiteral("65010405"));
        // The nine entries from report become twelve after signing, which adds appId and sign
        // among its entries.
        QCOMPARE(first.size(), 12);
    }

    void progressReportRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("value changed after signing") << "curSec";
        QTest::newRow("no sign") << "sign";
        QTest::newRow("other app") << "appId";
        QTest::newRow("another secret") << "secret";
        QTest::newRow("signed without resolution") << "resolution";
        QTest::newRow("signed with an unknown action") << "action";
        QTest::newRow("signed with a fractional second") << "fraction";
    }
    void progressReportRefused()
    {
        QFETCH(QString, change);
        PlayService &service = PlayService::of(*m_server);
        // The service's secret changes while the client keeps signing with its own, so the
        // signature no longer matches.
        if (change == QLatin1String("secret"))
            service.setProgressSecret(QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));
        SignParams entries = report(2);
        // resolution, action and fraction alter the entries before signing, so the signature is
        // valid but the content is refused: a missing resolution, the unknown action 9, or a
        // curSec that is not a whole number.
        if (change == QLatin1String("resolution"))
            entries.remove(change);
        else if (change == QLatin1String("action"))
            entries.insert(change, qint64(9));
        else if (change == QLatin1String("fraction"))
            entries.insert(QStringLiteral("curSec"), QStringLiteral("12.7"));
        SignParams params = signPlayingParams(entries);
        // curSec, sign and appId alter the signed parameters afterwards, breaking the signature or
        // naming another app.
        if (change == QLatin1String("curSec"))
            params.insert(change, qint64(999));
        else if (change == QLatin1String("sign"))
            params.remove(change);
        else if (change == QLatin1String("appId"))
            params.insert(change, QStringLiteral("8666"));
        const Http::Reply reply =
            post(ServiceSettings::current().progressBase + QStringLiteral("/api/v1/playing/"), params);
        QVERIFY(reply);
        // A refused report gets code 0 and no heartbeat interval.
        QCOMPARE(reply->value(QStringLiteral("code")).toInt(), 0);
        QVERIFY(!reply->contains(QStringLiteral("interval")));
        QVERIFY(service.reports().isEmpty());
        // The report is not recorded, yet the request is still logged. The count is 1 because each
        // row starts with a fresh server.
        QCOMPARE(m_server->requestsTo(QStringLiteral("/api/v1/playing/")).size(), 1);
    }

    void progressInterval_data()
    {
        QTest::addColumn<QJsonValue>("interval");
        // The interval is echoed back exactly as set: a fraction, text, zero, or absent when
        // Undefined.
        QTest::newRow("30") << QJsonValue(30);
        QTest::newRow("7.5") << QJsonValue(7.5);
        QTest::newRow("text") << QJsonValue(QStringLiteral("30"));
        QTest::newRow("zero") << QJsonValue(0);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    }
    void progressInterval()
    {
        QFETCH(QJsonValue, interval);
        PlayService::of(*m_server).setInterval(interval);
        const Http::Reply reply = post(ServiceSettings::current().progressBase + QStringLiteral("/api/v1/playing/"),
                                       signPlayingParams(report(2)));
        QVERIFY(reply);
        QCOMPARE(reply->value(QStringLiteral("interval")), interval);
    }

private:
    // Replaced by init for each row and released by cleanup.
    std::unique_ptr<DevServer> m_server;
};

QTEST_MAIN(TestPlayService)
#include "tst_playservice.moc"
