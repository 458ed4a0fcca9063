#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <optional>

class QWidget;

// The page side of the player as the player page sees it: script calls into the web
// player page, its load states (0 started, 1 finished, 2 failed after commit) and the
// messages it posts. The protocol lives here; how a script is run and a page loaded is
// the engine's (CustomWebView), so the page's handling can be driven without Chromium.
class WebPlayerBridge : public QObject
{
    Q_OBJECT
public:
    explicit WebPlayerBridge(QObject *parent = nullptr);

    // The widget that shows the page; none for a page without a picture.
    virtual QWidget *view() const { return nullptr; }

    std::optional<QSizeF> size() const { return m_size; }
    const QString &urlString() const { return m_urlString; }
    bool destroyed() const { return m_destroyed; }

    // Keeps (width, height) for the "w"/"h" of later play calls and tells the page the
    // window's content size.
    void sizeChange(double width, double height);
    void load(const QString &url);
    // A play-auth token (its key token goes over in standard Base64) or a direct address;
    // both run after the current event, in call order, and need a size first.
    void play(const QString &playAuthToken, const QString &keyToken, double startTime);
    void playUrl(const QString &url, double startTime);
    void runAction(const QString &action, const QJsonValue &value);
    // Tells the page to stop and cuts the message handler: nothing the page posts later
    // reaches the player.
    void destroy();

    // "name(<JSON text as a string literal>)": the argument is one JSON text handed over
    // as a JavaScript string made by a JSON encoder, so a quote, backslash or line break
    // in a server value can neither end the call early nor run script. None when the
    // object holds a number JSON cannot carry (NaN, infinity).
    static std::optional<QString> scriptCall(const QString &function, const QJsonObject &argument);

signals:
    void loadState(int state);
    void pageMessage(const QJsonObject &message);

protected:
    // text as a JavaScript string literal, written by a JSON encoder: nothing in it can end
    // the literal or run script.
    static QString scriptStringLiteral(const QString &text);

    // The engine's part.
    virtual void evaluate(const QString &script) = 0;
    virtual void startLoad(const QUrl &url) = 0;
    virtual void removeMessageHandler() {}

    // What the engine calls when the page posts a body or a load state changes. A body
    // that is not an object is dropped, and so is everything after destroy.
    void deliverMessage(const QJsonValue &body);
    void deliverLoadState(int state);

private:
    void evaluateLater(const QString &script);

    std::optional<QSizeF> m_size;
    QString m_urlString;
    bool m_destroyed = false;
};
