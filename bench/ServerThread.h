#pragma once

#include "DevServer.h"

#include <QObject>
#include <QThread>
#include <functional>

// The fake service, made, scripted and read on a thread of its own, so that what a
// benchmark times is the client's work, not the server's.
class ServerThread
{
public:
    // setup runs on the server's thread before it listens.
    explicit ServerThread(const std::function<void(DevServer &)> &setup = {})
    {
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
        run([this, &setup] {
            m_server = new DevServer;
            if (setup)
                setup(*m_server);
            m_base = m_server->listen() ? m_server->baseUrl() : QString();
        });
    }
    ~ServerThread()
    {
        run([this] {
            delete m_server;
            m_server = nullptr;
        });
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    // Runs f on the server's thread and waits for it.
    template <typename F>
    void run(F &&f)
    {
        QMetaObject::invokeMethod(&m_anchor, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }
    // Runs f with the server on the server's thread and waits for it.
    template <typename F>
    void withServer(F &&f)
    {
        run([this, &f] { f(*m_server); });
    }
    int requestCount()
    {
        int count = 0;
        run([this, &count] { count = int(m_server->requests().size()); });
        return count;
    }
    // Empty when the server could not listen.
    const QString &base() const { return m_base; }

private:
    QThread m_thread;
    QObject m_anchor;
    DevServer *m_server = nullptr;
    QString m_base;
};
