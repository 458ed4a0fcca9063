#pragma once

#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QObject;

// Every request of the program to the service. Both operations return at once; the
// callback runs later on the GUI thread (never inside get or post) with the reply object,
// or with nothing for any failure (the failure's log line is its only trace). When
// context is destroyed first the request is aborted and the callback never runs.
// Redirects are followed only to the same scheme, host and port: the request carries the
// sign-in token, which no other host may see.
class Http
{
public:
    using Reply = std::optional<QJsonObject>;
    using Callback = std::function<void(const Reply &reply)>;
    // Form parameters in the order they are sent.
    using Params = QList<std::pair<QString, QVariant>>;

    enum class Method
    {
        Get,
        Post
    };

    static void get(const QString &url, QObject *context, Callback callback);
    // As get, for a path whose query values the caller has percent-encoded whole (text a
    // person typed, which may hold "&", "=", "+", "#" or "%"): its escapes are kept as they
    // stand rather than encoded a second time, so each value reaches the service intact.
    static void getEncoded(const QString &url, QObject *context, Callback callback);
    static void post(const QString &url, const Params &params, QObject *context, Callback callback);

    // The address text for url: the API base in front of a relative path, then
    // percent-encoded with the query-allowed character set.
    static QString addressFor(const QString &url);
    static QString percentEncodeForQuery(const QString &text);
    // The address text for getEncoded: as addressFor, but "%" escapes pass unchanged.
    static QString encodedAddressFor(const QString &url);
    // One query value for getEncoded, percent-encoded whole (UTF-8; only letters, digits
    // and "-._~" stay as they are): a text from the service or a person stays one value
    // whatever "&", "=", "+", "#" or "%" it holds.
    static QString queryValue(const QString &value);
    // The request as it is sent (headers in their fixed order, the time-out); absent
    // when the address is not a valid URL.
    static std::optional<QNetworkRequest> buildRequest(const QString &url);
    // The POST body: name=value pairs joined by "&", each name and value percent-encoded
    // whole (UTF-8; only letters, digits and "-._~" stay as they are).
    static QByteArray formBody(const Params &params);

    // The reply rules, apart from the network: status is absent for a transport error.
    // sentToken is the token the request carried: a 401 signs out only the session that
    // sent it, never one that came after it or is still being restored.
    static Reply interpret(Method method, std::optional<int> status, const QByteArray &body,
                           const QString &address, const QString &sentToken);

    // A whole number read from a reply member: absent for anything else, a fraction or a
    // number outside the 64-bit range included.
    static std::optional<qint64> integerOf(const QJsonValue &value);

    // Reply bodies larger than this count as no reply. 32 MB: far above any page of the
    // service (a long feed page is a few MB), low enough that a broken or hostile server
    // cannot fill the memory; the image loader caps at the same size.
    static constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;
    // The cap in force; tests lower it to check the cut-off without a huge body.
    static qint64 maxReplyBytes();
    static void setMaxReplyBytes(qint64 bytes);

    // A request that receives nothing for this long fails. 60 s: the service's slowest
    // pages answer in seconds; tests lower it to see a silent service without waiting.
    static constexpr int kTimeoutMs = 60 * 1000;
    static int timeoutMs();
    static void setTimeoutMs(int ms);

    // A request not over this long after it was asked for fails, however steadily its
    // reply trickles in: the time-out above starts again with every byte, so a server
    // sending one byte a minute would hold it for ever. 120 s: twice the time-out, and a
    // long feed page of a few MB comes in well under it even at 1 Mbit/s. Tests lower it.
    static constexpr int kDeadlineMs = 120 * 1000;
    static int deadlineMs();
    static void setDeadlineMs(int ms);

    // The manager every request goes through: an HttpAccessManager, whose HTTP replies
    // read a reply head within a bound and keep each host's connections apart.
    static QNetworkAccessManager &manager();

    // Requests sent and not yet over: each counts from the moment it goes out until it
    // finishes, fails or is aborted (its page closed first included). A request refused
    // before sending never counts. Image downloads are the image loader's own.
    static int liveRequests();

    // A reply whose "code" is 1: what every caller counts as success.
    static bool isSuccess(const QJsonObject &reply);
    // The "data" object of a success reply; absent for no reply, another code, or data
    // that is not an object.
    static std::optional<QJsonObject> successData(const Reply &reply);

private:
    static QString encodeForQuery(const QString &text, bool keepEscapes);
    static std::optional<QNetworkRequest> requestFor(const QString &address);
    static void send(Method method, const QString &address, const QByteArray &body, QObject *context,
                     Callback callback);
};
