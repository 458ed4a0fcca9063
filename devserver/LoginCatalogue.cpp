/*
 * Runs sign-in for the fake service. In the QR flow, get_qrcode opens a session keyed by a random
 * hex id, and checkQrLogin reports its state until a test or a timer confirms or refuses it. In
 * the SMS flow, sendSms stores a six-digit code per number and smsLogin consumes it. The file also
 * serves a PNG for each QR code and three HTML agreement pages. Both sign-in flows end in signIn,
 * which registers the user under its token with the server. The catalogue is a named child of the
 * server, which is how of finds it again.
 */
#include "LoginCatalogue.h"

#include "Catalogue.h"
#include "VipCatalogue.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <qrencode.h>


namespace {

// A QR image path is this prefix, the session's serial and ".png". qrCode builds these paths and
// qrImage parses them back.
const QString kQrImagePrefix = QStringLiteral("/qrlogin/");

bool isMobile(const QString &text)
{
    // Only 11 ASCII digits with a leading 1 pass. A 10-digit number fails, and so does one
    // starting with 2.
    if (text.size() != 11 || !text.startsWith(QLatin1Char('1')))
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString maskedMobile(const QString &mobile)
{
    // Keeps the first three and last four characters, so an 11-digit number becomes 3 digits,
    // "****" and 4 digits.
    return mobile.left(3) + QStringLiteral("****") + mobile.right(4);
}

QString randomHex(int bytes)
{
    QString out;
    for (int i = 0; i < bytes; ++i)
        out += QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(256), 2, 16, QLatin1Char('0'));
    return out;
}

DevServer::Answer page(const QString &title, const QStringList &paragraphs)
{
    // The title fills both %1 markers, for the window title and the heading. Paragraphs are
    // appended as they stand.
    QString html = QStringLiteral("<!doctype html><html lang=\"ug\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
                                  "<title>%1</title><style>body{font-family:'UKIJ Ekran',sans-serif;"
                                  "margin:32px;color:#222;line-height:1.7}h1{font-size:28px}"
                                  "p{font-size:20px}</style></head><body><h1>%1</h1>")
                       .arg(title);
    for (const QString &p : paragraphs)
        html += QStringLiteral("<p>%1</p>").arg(p);
    html += QStringLiteral("</body></html>");
    DevServer::Answer answer;
    answer.body = html.toUtf8();
    answer.contentType = "text/html; charset=utf-8";
    return answer;
}

// The QR image of a session: black modules on white with a four-module quiet zone,
// ten pixels a module.
QByteArray qrPng(const QString &text)
{
    // Version 0 lets the library pick the smallest version that fits, at medium error correction,
    // 8-bit mode, case-sensitive. A null result gives an empty body.
    QRcode *code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    const int quiet = 4;
    const int scale = 10;
    // E.g. a 25-module code gives (25 + 8) × 10 = 330 pixels a side.
    const int side = (code->width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1) // the other bits say what kind of module
                painter.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
        }
    }
    // The painter has to finish before the image is saved. The code struct comes from the C
    // library and is released with its own free call.
    painter.end();
    QRcode_free(code);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

LoginCatalogue::LoginCatalogue(DevServer &server) : QObject(&server), m_server(server)
{
    // of looks the catalogue up by this name among the server's direct children.
    setObjectName(QStringLiteral("LoginCatalogue"));
}

void LoginCatalogue::install(DevServer &server)
{
    // Parented to the server, so the route lambdas can hold a raw pointer for as long as the
    // server lives.
    auto *catalogue = new LoginCatalogue(server);
    server.handle(QStringLiteral("/tvapi/loginController/get_qrcode"),
                  [catalogue](const DevServer::Request &r) { return catalogue->qrCode(r); });
    server.handle(QStringLiteral("/tvapi/loginController/checkQrLogin"),
                  [catalogue](const DevServer::Request &r) { return catalogue->checkQrLogin(r); });
    server.handle(QStringLiteral("/api/login/sendSms"),
                  [catalogue](const DevServer::Request &r) { return catalogue->sendSms(r); });
    server.handle(QStringLiteral("/api/Login/smsLogin"),
                  [catalogue](const DevServer::Request &r) { return catalogue->smsLogin(r); });
    server.handlePrefix(kQrImagePrefix, [catalogue](const DevServer::Request &r) { return catalogue->qrImage(r); });

    // The page routes take agreementPaths by position, so reordering that list swaps which text
    // each path serves.
    const QStringList &paths = agreementPaths();
    server.handle(paths.at(0), [](const DevServer::Request &) {
        return page(QStringLiteral("ئابونتلار كېلىشىمى"),
                    {QStringLiteral("بۇ كېلىشىم سىز بىلەن مۇلازىمەت ئوتتۇرىسىدىكى ئىشلىتىش شەرتلىرىنى بەلگىلەيدۇ."),
                     QStringLiteral("ھېساباتىڭىزنى ئۆزىڭىز ساقلايسىز، باشقىلارغا بەرمەڭ.")});
    });
    server.handle(paths.at(1), [](const DevServer::Request &) {
        return page(QStringLiteral("مەخپىيەتلىك كېلىشىمى"),
                    {QStringLiteral("تېلېفون نومۇرىڭىز پەقەت كىرىش ئۈچۈنلا ئىشلىتىلىدۇ."),
                     QStringLiteral("كۆرۈش خاتىرىڭىز باشقىلار بىلەن ئورتاقلاشتۇرۇلمايدۇ.")});
    });
    server.handle(paths.at(2), [](const DevServer::Request &) {
        return page(QStringLiteral("پۇل تۆلەش كېلىشىمى"),
                    {QStringLiteral("ئەزالىق ھەققى تۆلەنگەندىن كېيىن دەرھال كۈچكە ئىگە بولىدۇ."),
                     QStringLiteral("ئاپتوماتىك يېڭىلاشنى خالىغان ۋاقىتتا توختىتالايسىز.")});
    });
}

LoginCatalogue *LoginCatalogue::of(const DevServer &server)
{
    // Null when install has not run on this server.
    return server.findChild<LoginCatalogue *>(QStringLiteral("LoginCatalogue"), Qt::FindDirectChildrenOnly);
}

const QStringList &LoginCatalogue::agreementPaths()
{
    static const QStringList paths{QStringLiteral("/static/html/wap/4_agreement_ug.html"),
                                   QStringLiteral("/static/html/wap/4_privacy_ug.html"),
                                   QStringLiteral("/static/html/wap/4_payment_ug.html")};
    return paths;
}

QJsonObject LoginCatalogue::signedInUser(const QString &mobile)
{
    // Without a number the guest record comes back unchanged. With one, it gains the masked
    // "mobile" and the full "phone".
    QJsonObject user = Catalogue::guestUser();
    if (!mobile.isEmpty()) {
        user.insert(QStringLiteral("mobile"), maskedMobile(mobile));
        user.insert(QStringLiteral("phone"), mobile);
    }
    return user;
}

bool LoginCatalogue::confirm(const QString &id, const QJsonObject &user)
{
    // Only an open session can change. An unknown id, or one already signed in or replaced, gives
    // false. The state is simply overwritten, so a refused session can still be confirmed later.
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end())
        return false;
    found->state = Scan::Confirmed;
    found->user = user;
    return true;
}

bool LoginCatalogue::refuse(const QString &id)
{
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end())
        return false;
    found->state = Scan::Unregistered;
    return true;
}

DevServer::Answer LoginCatalogue::qrCode(const DevServer::Request &request)
{
    // A replaced code can no longer be scanned.
    m_sessions.remove(request.query.queryItemValue(QStringLiteral("old_uniq_id")));
    const QString id = randomHex(16);
    Session session;
    // Serials count up from 1 for the catalogue's whole life, so an image path never reuses a
    // number. qrImage accepts any serial up to the latest.
    session.serial = ++m_serial;
    m_sessions.insert(id, session);
    m_lastSession = id;
    // The timer is bound to this object. If the session has been replaced or used by then, confirm
    // just gives false.
    if (m_autoConfirmMs > 0)
        QTimer::singleShot(m_autoConfirmMs, this, [this, id] { confirm(id); });
    const QString image = m_server.baseUrl() + kQrImagePrefix + QString::number(session.serial) + QStringLiteral(".png");
    return m_server.ok(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("img_url"), image}});
}

DevServer::Answer LoginCatalogue::checkQrLogin(const DevServer::Request &request)
{
    const QString id = request.query.queryItemValue(QStringLiteral("uniq_id"));
    const auto found = m_sessions.constFind(id);
    // An unknown id covers sessions never made, replaced, or already signed in; all three read as
    // expired.
    if (found == m_sessions.cend())
        return m_server.reply(QJsonValue(), false, 0, QStringLiteral("ئىككىلىك كودنىڭ ۋاقتى ئۆتتى"));
    switch (found->state) {
    case Scan::Waiting:
        return m_server.reply(QJsonValue(), false, 0, QStringLiteral("تېخى سىكانىرلانمىدى"));
    case Scan::Unregistered:
        return m_server.reply(QJsonValue(), false, 3, QStringLiteral("تىزىملاتمىغان"));
    case Scan::Confirmed:
        break;
    }
    // Only a confirmed session gets here. Removing it afterwards makes a second poll read as
    // expired.
    const QJsonObject user = signIn(found->user);
    m_sessions.remove(id); // a session signs in once
    return m_server.ok(user);
}

DevServer::Answer LoginCatalogue::sendSms(const DevServer::Request &request)
{
    const QString mobile = request.form().value(QStringLiteral("mobile"));
    // Only a POST with type=login in the query and a well-formed number gets a code. Every refusal
    // gets the same answer.
    if (request.method != "POST" || request.query.queryItemValue(QStringLiteral("type")) != QLatin1String("login") ||
        !isMobile(mobile))
        return m_server.reply(QJsonValue(), false, 0, QStringLiteral("تېلېفون نومۇرى خاتا"));
    // bounded(100000, 1000000) gives 100000..999999, always six digits.
    const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
    // A new code replaces any pending code for the same number.
    m_smsCodes.insert(mobile, code);
    if (m_printSmsCodes)
        QTextStream(stdout) << "SMS code for " << maskedMobile(mobile) << ": " << code << Qt::endl;
    // Success is sent as code 1 with null data, not through ok.
    return m_server.reply(QJsonValue(), false, 1, QStringLiteral("ok"));
}

DevServer::Answer LoginCatalogue::smsLogin(const DevServer::Request &request)
{
    const QHash<QString, QString> form = request.form();
    const QString mobile = form.value(QStringLiteral("mobile"));
    const QString sent = m_smsCodes.value(mobile);
    // An empty stored code means none is pending, which also stops an empty "code" field from
    // matching.
    if (request.method != "POST" || sent.isEmpty() || form.value(QStringLiteral("code")) != sent)
        return m_server.reply(QJsonValue(), false, 0, QStringLiteral("دەلىللەش كودى خاتا"));
    m_smsCodes.remove(mobile); // a code signs in once
    return m_server.ok(signIn(signedInUser(mobile)));
}

QJsonObject LoginCatalogue::signIn(const QJsonObject &record)
{
    // The record passes through VipCatalogue::withKeptMembership before being stored under its own
    // "token". The client gets that merged record.
    const QJsonObject user = VipCatalogue::withKeptMembership(m_server, record);
    m_server.setUser(user.value(QStringLiteral("token")).toString(), user);
    return user;
}

DevServer::Answer LoginCatalogue::qrImage(const DevServer::Request &request) const
{
    QString name = request.path.mid(kQrImagePrefix.size());
    bool ok = false;
    // Only "<digits>.png" parses; anything else leaves ok false. E.g. "/qrlogin/7.png" gives
    // serial 7, while "/qrlogin/7" gets a 404.
    const int serial = name.endsWith(QLatin1String(".png")) ? name.chopped(4).toInt(&ok) : 0;
    DevServer::Answer answer;
    if (!ok || serial < 1 || serial > m_serial) {
        answer.status = 404;
        answer.body = "not found";
        answer.contentType = "text/plain";
        return answer;
    }
    // The picture encodes a scan URL on this server's base URL naming the serial, so every request
    // for the same serial draws the same code.
    answer.body = qrPng(m_server.baseUrl() + QStringLiteral("/qrlogin/scan?serial=") + QString::number(serial));
    answer.contentType = "image/png";
    // A sign-in code is good for one session: nothing should keep it.
    answer.headers = {{"Cache-Control", "no-store"}};
    return answer;
}
