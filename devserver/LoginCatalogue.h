#pragma once

#include "DevServer.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

// Sign-in on the fake service: QR sessions that a test (or the demo, after a while)
// confirms as scanned or answers as "not registered", SMS codes that a test reads back
// (the demo prints them), and the three agreement pages.
class LoginCatalogue : public QObject
{
    Q_OBJECT
public:
    explicit LoginCatalogue(DevServer &server);

    // Puts the routes on server, with one catalogue owned by it.
    static void install(DevServer &server);
    static LoginCatalogue *of(const DevServer &server);

    // The user a QR or SMS sign-in gives unless a test names another: the catalogue's
    // guest (not a member), with the number it signed in with.
    static QJsonObject signedInUser(const QString &mobile = QString());

    // QR sessions, newest last. A confirmed session answers its user (once) and registers
    // the user's token with the server; a refused one answers code 3.
    QString lastSessionId() const { return m_lastSession; }
    bool hasSession(const QString &id) const { return m_sessions.contains(id); }
    bool confirm(const QString &id, const QJsonObject &user = signedInUser());
    bool refuse(const QString &id);
    // Confirms every new session this long after it was made (0: never), as the demo does.
    void setAutoConfirmMs(int ms) { m_autoConfirmMs = ms; }

    // The last code sent to mobile; empty when none is pending.
    QString smsCode(const QString &mobile) const { return m_smsCodes.value(mobile); }
    // Prints each code sent on standard output, for the person running the demo.
    void setPrintSmsCodes(bool on) { m_printSmsCodes = on; }

    static const QStringList &agreementPaths();

private:
    enum class Scan
    {
        Waiting,
        Confirmed,
        Unregistered
    };
    struct Session
    {
        int serial = 0;
        Scan state = Scan::Waiting;
        QJsonObject user;
    };

    DevServer::Answer qrCode(const DevServer::Request &request);
    DevServer::Answer checkQrLogin(const DevServer::Request &request);
    DevServer::Answer sendSms(const DevServer::Request &request);
    DevServer::Answer smsLogin(const DevServer::Request &request);
    // Registers the account a sign-in opens, as the server keeps it, and gives its record.
    QJsonObject signIn(const QJsonObject &record);
    DevServer::Answer qrImage(const DevServer::Request &request) const;

    DevServer &m_server;
    QHash<QString, Session> m_sessions;
    QString m_lastSession;
    int m_serial = 0;
    int m_autoConfirmMs = 0;
    QHash<QString, QString> m_smsCodes;
    bool m_printSmsCodes = false;
};
