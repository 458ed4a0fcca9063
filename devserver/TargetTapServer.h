#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <memory>

class QTcpSocket;

// The fake service's listening socket. It notes each request's target exactly as it was
// sent, which QHttpServer loses when the target begins with "//": it reads "//tvapi/x" as
// a host "tvapi" and a path "/x", while the service reads it as the path "/tvapi/x".
// It only looks at the bytes; QHttpServer still reads and answers every request.
class TargetTapServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit TargetTapServer(QObject *parent = nullptr);
    ~TargetTapServer() override;

    // Call once QHttpServer is bound to this server, so the tap learns what it has read.
    void followServerReads();
    // The target of the request now being answered on socket, as sent ("//tvapi/x?a=1");
    // empty when unknown.
    QByteArray takeTarget(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Tap;
    void hookNewSockets();

    QHash<QTcpSocket *, std::shared_ptr<Tap>> m_taps;
    QList<QTcpSocket *> m_unhooked;
};
