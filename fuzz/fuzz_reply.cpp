// A service reply through the whole road: the envelope rules and status (Http::interpret),
// deciphering with the test key the client reads from its settings, the JSON text, and
// toModel for each record family the screens decode.
//
// Input: byte 0 picks the record family, byte 1 the way the reply came (below), the rest
// is the body as the service sent it.
#include "FuzzSupport.h"

#include "app/Consts.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "models/CollectionModels.h"
#include "models/DetailModels.h"
#include "models/FilterStudioModels.h"
#include "models/HomeModels.h"
#include "models/PageModels.h"
#include "models/PlayModels.h"
#include "models/RankSearchModels.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ReplyCipher.h"
#include "net/ToModel.h"
#include "pages/ListPaging.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <iterator>

namespace {

// The session the fuzzed requests carry; no log line may ever hold it whole.
const QString kSession = QStringLiteral("fuzz-session-7f3a9c21e4b86d05");
const QString kAddress = QStringLiteral("http://127.0.0.1:9/tvapi/Index/getTabData?id=1&token=") + kSession;

bool hasItems(const CommonList &page)
{
    return !page.data.isEmpty();
}
template <typename T> bool hasItems(const Paginate<T> &page)
{
    return page.data && !page.data->isEmpty();
}

// A page of a paged list (ranking, filter, search, studio, history, comments) through the
// lists' paging rule, as the pages apply it: as the reply to a first page, then as the reply
// to the page asked for after it. The next page asked for is after the one the list stands at
// (a number there is, never one wrapped round); a reply that did not advance is not
// followed by another ask at once.
template <typename Page> void pagedList(const QString &text)
{
    const auto page = toModel<Page>(text);
    if (!page)
        return;
    ListPaging paging;
    auto ticket = std::optional(paging.start());
    for (int reply = 0; reply < 2 && ticket; ++reply) {
        FUZZ_CHECK(paging.accept(*ticket));
        paging.arrived(*ticket, page->currentPage);
        if (!hasItems(*page))
            paging.setHasMore(false);
        FUZZ_CHECK(paging.page() >= 0);
        const bool advanced = !ticket->following || paging.page() > ticket->pageBefore;
        ticket = paging.hasMore() ? paging.next() : std::nullopt;
        if (!advanced)
            FUZZ_CHECK(!ticket);
        if (ticket)
            FUZZ_CHECK(ticket->asked >= 1 && ticket->asked > ticket->pageBefore);
    }
}

template <typename T> void record(const QString &text)
{
    (void)toModel<T>(text);
}

template <typename T> void list(const QString &text)
{
    (void)toModelList<T>(text);
}

using Family = void (*)(const QString &text);
const Family kFamilies[] = {
    record<UserData>,
    record<QrCodeItem>,
    pagedList<CommonList>,
    list<TabItem>,
    list<SearchInfo>,
    list<HomeItem>,
    record<UrlInfoModel>,
    record<StudioDetailModel>,
    record<PriceListModel>,
    pagedList<Paginate<SearchResultItem>>,
    pagedList<Paginate<RankListItem>>,
    pagedList<Paginate<FilterMovieList>>,
    pagedList<Paginate<CommentItem>>,
    record<FilterData>,
    record<DetailItem>,
    record<ToplamDetail>,
};
constexpr size_t kFamilyCount = std::size(kFamilies);

// Byte 1: bit 0 POST (else GET); bits 1-3 the status (0-4: 200, 5: 401, 6: 503, 7: no
// answer); bit 4 the target enciphers the body's "data" itself, as the service would, so
// the deciphered road is reached with meaningful text; bit 5 the request carried the
// session that is current (else one from before).
struct Way
{
    Http::Method method;
    std::optional<int> status;
    bool encipher;
    bool currentSession;
};

Way wayOf(uint8_t b)
{
    static const std::optional<int> statuses[] = {200, 200, 200, 200, 200, 401, 503, std::nullopt};
    return Way{(b & 1) ? Http::Method::Post : Http::Method::Get, statuses[(b >> 1) & 7], (b & 0x10) != 0,
               (b & 0x20) != 0};
}

bool hasSurrogates(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

// The body with its "data" enciphered; the plain data text goes to plainData.
QByteArray enciphered(const QByteArray &body, QString *plainData)
{
    QJsonObject reply;
    if (classifyJson(body, &reply) != JsonParse::Object)
        return body;
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!data.isObject() && !data.isArray())
        return body;
    *plainData = toJsonText(data);
    reply.insert(QStringLiteral("data"), encodeJiamiData(*plainData, ServiceSettings::current().replyKey));
    reply.insert(QStringLiteral("isJiami"), 1);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The texts a screen hands to toModel: the reply's "data", and the lists and objects one
// level inside it (pages keep their rows under a member).
QStringList dataTexts(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    QStringList texts;
    if (data.isObject() || data.isArray())
        texts.append(toJsonText(data));
    if (data.isObject()) {
        const QJsonObject object = data.toObject();
        int taken = 0;
        for (auto it = object.begin(); it != object.end() && taken < 8; ++it) {
            if (it.value().isObject() || it.value().isArray()) {
                texts.append(toJsonText(it.value()));
                ++taken;
            }
        }
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareProcess();
    new QCoreApplication(FuzzSupport::appArgc(), FuzzSupport::appArgv()); // lives as long as the process
    TestSupport::resetAppState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const Family family = kFamilies[data[0] % kFamilyCount];
    const Way way = wayOf(data[1]);
    QByteArray body = FuzzSupport::bytes(data + 2, size - 2);
    QString plainData;
    if (way.encipher)
        body = enciphered(body, &plainData);

    Consts::token = kSession;
    const QString sentToken = way.currentSession ? kSession : QStringLiteral("fuzz-session-before");
    LogCapture log;
    const Http::Reply reply = Http::interpret(way.method, way.status, body, kAddress, sentToken);

    // The envelope rules.
    if (!way.status || *way.status == 401 || *way.status >= 500)
        FUZZ_CHECK(!reply);
    QJsonObject parsed;
    const JsonParse shape = classifyJson(body, &parsed);
    if (reply) {
        FUZZ_CHECK(shape == JsonParse::Object);
        if (way.method == Http::Method::Get) {
            const auto code = Http::integerOf(parsed.value(QStringLiteral("code")));
            FUZZ_CHECK(code && *code != 401);
            FUZZ_CHECK(Http::integerOf(parsed.value(QStringLiteral("isJiami"))).has_value());
        }
        // What was enciphered deciphers to the same data.
        if (!plainData.isEmpty() && !hasSurrogates(plainData) && way.method == Http::Method::Get)
            FUZZ_CHECK(reply->value(QStringLiteral("data")).toObject() == jsonTextToDict(plainData));
    }
    // Only a 401 for the current session signs out, and no log line holds a credential.
    const bool refused = way.status == 401 || (way.method == Http::Method::Get && shape == JsonParse::Object &&
                                               Http::integerOf(parsed.value(QStringLiteral("code"))) == 401);
    if (!refused || !way.currentSession)
        FUZZ_CHECK(Consts::token == kSession);
    for (const QString &line : log.lines()) {
        FUZZ_CHECK(!line.contains(kSession));
        FUZZ_CHECK(!line.contains(ServiceSettings::current().replyKey));
    }

    if (reply) {
        for (const QString &text : dataTexts(*reply))
            family(text);
    }
    return 0;
}
