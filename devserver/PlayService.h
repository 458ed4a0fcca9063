#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include "DemoTitles.h"

class DevServer;

// The fake's player side: the play-address endpoints, the play-progress endpoint and the
// stand-in web player page. Holds what they share: the secrets the client signs with,
// the heartbeat interval and clip length tests choose, and the progress reports that
// passed the signature check, in the order they came.
class PlayService : public QObject
{
    Q_OBJECT
public:
    // A title whose episodes come as a play-auth token rather than an address.
    static constexpr int kPlayAuthTitle = DemoTitles::kSeries9;

    // The one PlayService of a server, made on first use and owned by it.
    static PlayService &of(DevServer &server);
    // Routes the player's endpoints on the server.
    static void install(DevServer &server);

    void setProgressSecret(const QString &secret) { m_progressSecret = secret; }
    const QString &progressSecret() const { return m_progressSecret; }
    void setKeyTokenKey(const QString &key) { m_keyTokenKey = key; }
    const QString &keyTokenKey() const { return m_keyTokenKey; }
    void setKeyTokenAlphabet(const QString &alphabet) { m_keyTokenAlphabet = alphabet; }
    const QString &keyTokenAlphabet() const { return m_keyTokenAlphabet; }

    // The "interval" of every progress reply; an undefined value leaves the key out.
    void setInterval(const QJsonValue &interval) { m_interval = interval; }
    const QJsonValue &interval() const { return m_interval; }
    // How long the stand-in media of every episode lasts, in seconds.
    void setMediaSeconds(int seconds) { m_mediaSeconds = qMax(1, seconds); }
    int mediaSeconds() const { return m_mediaSeconds; }

    // Accepted progress reports (their form fields) and their "action" codes, in order.
    const QList<QHash<QString, QString>> &reports() const { return m_reports; }
    QList<int> actions() const;
    void recordReport(const QHash<QString, QString> &form) { m_reports.append(form); }
    void clearReports() { m_reports.clear(); }

private:
    explicit PlayService(DevServer &server);

    QString m_progressSecret;
    QString m_keyTokenKey;
    QString m_keyTokenAlphabet;
    QJsonValue m_interval = 30;
    int m_mediaSeconds = 6;
    QList<QHash<QString, QString>> m_reports;
};
