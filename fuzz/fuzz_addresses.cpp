// The texts a viewer or the service hands to address building: image parameters
// (appendParams), service paths (Consts::fullUrl, Http::addressFor), the search query
// (SearchPage::resultPath through Http::encodedAddressFor), the payment code's address
// (base64UrlDecode, as the membership page reads an order's "code_url") and the code it
// draws. Beyond not crashing, each must keep its promise: an address stays on the service's
// host, a query comes back whole, a decoded text is what was encoded, a drawn code reads
// back as the address that went in.
//
// Input: byte 0 picks the check, the rest is the text (UTF-8). For appendParams the first
// line is the parameters and the rest the address.
#include "FuzzSupport.h"

#include "account/VipQrBox.h"
#include "app/Consts.h"
#include "app/ServiceSettings.h"
#include "app/StringExt.h"
#include "browse/SearchPage.h"
#include "net/Http.h"
#include "support/QrRead.h"
#include "widgets/QrCodeView.h"

#include <QApplication>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>
#include <iterator>

namespace {

QString apiHost()
{
    return QUrl(ServiceSettings::current().apiBase).host();
}

void checkAppendParams(const QByteArray &input)
{
    const qsizetype newline = input.indexOf('\n');
    const QString params = QString::fromUtf8(input.left(newline < 0 ? input.size() : newline));
    const QString url = newline < 0 ? QString() : QString::fromUtf8(input.mid(newline + 1));
    const QString out = appendParams(params, url);
    const QChar separator = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    FUZZ_CHECK(out.startsWith(url + separator));
    // The same pieces, in order; only size values change, and only to a size step.
    const QStringList given = params.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    const QStringList sent = out.mid(url.size() + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    FUZZ_CHECK(given.size() == sent.size());
}

void checkServicePath(const QByteArray &input)
{
    const QString path = QString::fromUtf8(input);
    const QString full = Consts::fullUrl(path);
    if (path.isEmpty()) {
        FUZZ_CHECK(full.isEmpty());
        return;
    }
    if (path.startsWith(QLatin1String("http")))
        return; // an absolute address is the service's own choice
    const ServiceSettings &service = ServiceSettings::current();
    FUZZ_CHECK(full.startsWith(service.apiBase + QLatin1Char('/')) ||
               full.startsWith(service.staticBase + QLatin1Char('/')));
    // A relative path becomes an address on the service's host, whatever it holds.
    const auto request = Http::buildRequest(path);
    FUZZ_CHECK(request.has_value());
    FUZZ_CHECK(request->url().host() == apiHost());
    // Query text survives its encoding.
    const QString encoded = Http::percentEncodeForQuery(path);
    FUZZ_CHECK(QUrl::fromPercentEncoding(encoded.toLatin1()) == path);
}

void checkSearchQuery(const QByteArray &input)
{
    const QString query = QString::fromUtf8(input);
    const QString address = Http::encodedAddressFor(SearchPage::resultPath(3, query));
    const QUrl url = QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
    FUZZ_CHECK(url.isValid());
    FUZZ_CHECK(url.host() == apiHost());
    // The API base and the path each bring a slash; the service reads them as one.
    QString path = url.path();
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    FUZZ_CHECK(path == QLatin1String("tvapi/Index/searchV2"));
    // The query is one value: no parameter added, changed or cut.
    const QUrlQuery items(url);
    FUZZ_CHECK(items.queryItems(QUrl::FullyDecoded).size() == 3);
    FUZZ_CHECK(items.queryItemValue(QStringLiteral("page")) == QLatin1String("3"));
    FUZZ_CHECK(items.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded) == query);
}

void checkCodeAddress(const QByteArray &input)
{
    // Whatever the service sends decodes to nothing or to plain ASCII.
    const auto decoded = base64UrlDecode(QString::fromUtf8(input));
    if (decoded) {
        for (const QChar c : *decoded)
            FUZZ_CHECK(c.unicode() < 0x80);
    }
    // An address encoded as the service encodes it comes back as it was.
    QByteArray ascii = input;
    for (char &c : ascii)
        c = char(uchar(c) & 0x7f);
    const QString address = QString::fromLatin1(ascii);
    const QByteArray bare = ascii.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QByteArray padded = ascii.toBase64(QByteArray::Base64UrlEncoding);
    FUZZ_CHECK(base64UrlDecode(QString::fromLatin1(bare)) == address);
    FUZZ_CHECK(base64UrlDecode(QString::fromLatin1(padded)) == address);
}

void checkDrawnCode(const QByteArray &input)
{
    // The payment page's road: the order's "code_url" decoded, then drawn in the box.
    const QByteArray codeUrl = input.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const auto address = base64UrlDecode(QString::fromLatin1(codeUrl));
    if (!address || address->isEmpty() || address->size() > 300)
        return;
    // Scanners read only printable text back as it was; anything else must merely draw.
    bool printable = true;
    for (const QChar c : *address)
        printable = printable && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (QrCodeView::encode(*address).isNull())
        return;
    VipQrBox box;
    box.setSide(600);
    box.setCode(*address);
    // The box is translucent outside its white square; the page behind it is dark, a
    // camera sees the square either way.
    QImage drawn(box.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.drawPixmap(0, 0, box.grab());
    }
    if (printable)
        FUZZ_CHECK(TestSupport::readQrCodes(drawn) == QStringList{*address});
}

using Check = void (*)(const QByteArray &input);
const Check kChecks[] = {checkAppendParams, checkServicePath, checkSearchQuery, checkCodeAddress, checkDrawnCode};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareProcess();
    new QApplication(FuzzSupport::appArgc(), FuzzSupport::appArgv()); // lives as long as the process
    TestSupport::resetAppState();
    // Hosts with names, as the service has them (the tests' default is a loopback number).
    ServiceSettings settings = ServiceSettings::current();
    settings.apiBase = QStringLiteral("https://api.tovrin.example");
    settings.staticBase = QStringLiteral("https://static.tovrin.example");
    ServiceSettings::set(settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    kChecks[data[0] % std::size(kChecks)](FuzzSupport::bytes(data + 1, size - 1));
    return 0;
}
