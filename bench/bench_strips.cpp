// The strips and panels that show one button per item, against a service that sends very
// many items: a filter row of 50,000 tags, 5,000 membership prices, a studio of 5,000 tabs
// and a series of 5,000 episodes in the player's episodes panel. For each, the longest time
// the event loop stood still (the longest gap between turns of a 1 ms timer): while the
// reply arrives and the page draws it, while the strip is scrolled to its end and back,
// and while the choice in it changes. Goal: well under 100 ms each. The fake service runs
// on a thread of its own and every reply is made before the clock starts, so the stalls
// are the client's. Beside the first figure: how long the client's reading of that reply
// alone takes (the envelope, its JSON text and the record, as every page reads a reply),
// which no page can draw sooner than. Under each, the same page with the demo's own
// few items, as the floor.
//
//   bench_strips [tags] [prices] [tabs] [episodes]     (all four without arguments)
#include "BenchSupport.h"
#include "Catalogue.h"
#include "FilterCatalogue.h"
#include "ServerThread.h"
#include "StudioCatalogue.h"
#include "VipCatalogue.h"
#include "account/VipPage.h"
#include "app/Application.h"
#include "app/Binding.h"
#include "app/Consts.h"
#include "browse/FilterPage.h"
#include "browse/FilterTagButton.h"
#include "browse/StudioDetailView.h"
#include "models/FilterStudioModels.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "player/PlayerPage.h"
#include "player/PlayerPanel.h"
#include "web/WebPlayerBridge.h"
#include "widgets/LazyColumn.h"
#include "widgets/PlaintButton.h"
#include "widgets/VisibleArea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>

using namespace BenchSupport;

namespace {

constexpr int kTags = 50000;
constexpr int kPrices = 5000;
constexpr int kTabs = 5000;
constexpr int kEpisodes = 5000;
constexpr int kScrollSteps = 40;
constexpr int kWaitMs = 120000;
const QSize kWindow(1920, 1080);

// The longest the event loop stood still while it lived: the longest gap between two
// turns of a 1 ms timer, or the time since the last turn if that is longer.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_since.restart()); });
        m_since.start();
        m_timer.start();
    }
    qint64 longestMs() const { return qMax(m_longest, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// The longest the event loop stands still while act runs, the page settles and is drawn;
// none when it does not settle within kWaitMs.
std::optional<qint64> stallWhile(QWidget &page, const std::function<void()> &act,
                                 const std::function<bool()> &settled = [] { return true; })
{
    StallMeter meter;
    act();
    if (!waitFor(settled, kWaitMs))
        return std::nullopt;
    page.repaint();
    return meter.longestMs();
}

struct Stalls
{
    qint64 arrive = -1;
    qint64 scroll = -1;
    qint64 choose = -1;
    qint64 reading = -1; // the reply read alone, as the page reads it; -1 without a reply
    qint64 bytes = 0;
};

void print(const char *what, const Stalls &s)
{
    std::printf("%-26s longest stall %6lld ms as it arrives and is drawn, %6lld ms scrolling to the end and "
                "back, %6lld ms as the choice changes",
                what, qlonglong(s.arrive), qlonglong(s.scroll), qlonglong(s.choose));
    if (s.reading >= 0)
        std::printf(" (reading the %.1f MB reply alone: %lld ms)", double(s.bytes) / 1e6, qlonglong(s.reading));
    std::printf("\n");
    std::fflush(stdout);
}

// The reply's bytes are made here, before any clock starts; the server only sends them.
QByteArray serve(ServerThread &server, const QString &path, const QJsonObject &data)
{
    QByteArray body;
    server.withServer([&](DevServer &fake) {
        body = fake.envelope(1, data);
        fake.script(path, DevServer::Answer{200, body});
    });
    return body;
}

// How long the client's reading of body takes, as a page reads it: the envelope, then the
// "data" object through its JSON text into the record T. The best of three.
template <typename T> qint64 readingMs(const QByteArray &body)
{
    qint64 best = -1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Http::Reply reply = Http::interpret(Http::Method::Get, 200, body, QStringLiteral("/bench"), QString());
        const auto record = reply ? toModel<T>(dictToJsonText(reply->value(QStringLiteral("data")).toObject()))
                                  : std::nullopt;
        const qint64 ms = timer.elapsed();
        if (!record)
            return -1;
        best = best < 0 ? ms : qMin(best, ms);
    }
    return best;
}

// Scrolls bar to its end and back in kScrollSteps steps each way, with a turn of the event
// loop after each step, as someone dragging along the strip does.
void scrollThrough(QScrollBar *bar)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= kScrollSteps; ++i) {
            const int step = pass == 0 ? i : kScrollSteps - i;
            bar->setValue(int(qint64(bar->maximum()) * step / kScrollSteps));
            QCoreApplication::processEvents();
        }
    }
}

template <typename T> bool anyDrawn(const QList<T *> &buttons)
{
    for (T *button : buttons) {
        if (button && !visibleArea(button).isEmpty())
            return true;
    }
    return false;
}

template <typename T> T *firstBuilt(const QList<T *> &buttons)
{
    for (T *button : buttons) {
        if (button)
            return button;
    }
    return nullptr;
}

QScrollArea *scrollAreaOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

// Each run: the page with count items (none: the demo's own few).
std::optional<Stalls> runTags(ServerThread &server, int count)
{
    QJsonObject options = FilterCatalogue::filterData();
    QJsonArray rows = options.value(QStringLiteral("filter_data")).toArray();
    QJsonArray many = rows.at(0).toArray();
    const QJsonObject sample = many.at(1).toObject();
    for (int i = many.size(); i < count; ++i) {
        QJsonObject tag = sample;
        tag.insert(QStringLiteral("id"), 100 + i);
        // Long names, so the reply is about as large as the one that froze the window.
        tag.insert(QStringLiteral("name"), QStringLiteral("ھەرىكەتلىك فىلىملەر ۋە تىياتىرلار توپلىمى %1").arg(i));
        many.append(tag);
    }
    rows.replace(0, many);
    options.insert(QStringLiteral("filter_data"), rows);
    const QByteArray body = serve(server, QStringLiteral("/tvapi/MovieController/getFIlterData"), options);

    Stalls stalls;
    stalls.bytes = body.size();
    stalls.reading = readingMs<FilterData>(body);
    bool show = true;
    StallMeter meter; // from before the page is made
    FilterPage page(Binding<bool>::to(show), true, [](const PlayerData &) {});
    page.resize(kWindow);
    page.show();
    auto settled = [&page] {
        const auto tags = page.tagButtons();
        return !tags.isEmpty() && anyDrawn(tags.constFirst()) && page.list() && !page.loading();
    };
    if (!waitFor(settled, kWaitMs))
        return std::nullopt;
    page.repaint();
    stalls.arrive = meter.longestMs();

    QScrollArea *row = scrollAreaOf(firstBuilt(page.tagButtons().constFirst()));
    stalls.scroll = *stallWhile(page, [row] { scrollThrough(row->horizontalScrollBar()); });
    const auto choose = stallWhile(page, [&] { page.selectTag(0, int(many.size() / 2)); }, settled);
    if (!choose)
        return std::nullopt;
    stalls.choose = *choose;
    return stalls;
}

std::optional<Stalls> runPrices(ServerThread &server, int count)
{
    QJsonObject prices;
    server.withServer([&prices](DevServer &fake) { prices = VipCatalogue::of(fake)->priceListData(); });
    const QJsonArray once = prices.value(QStringLiteral("price_list")).toArray();
    QJsonArray many = once;
    for (int i = many.size(); i < count; ++i) {
        QJsonObject price = once.at(i % once.size()).toObject();
        price.insert(QStringLiteral("text"), QStringLiteral("%1 كۈنلۈك ئەزالىق").arg(i + 1));
        many.append(price);
    }
    prices.insert(QStringLiteral("price_list"), many);
    prices.insert(QStringLiteral("default_tab"), 1); // the one-time prices
    const QByteArray body = serve(server, QStringLiteral("/tvapi/index/vipPriceListV2"), prices);
    const QString userJson = dictToJsonText(Catalogue::guestUser());
    Application::keepUser(*toModel<UserData>(userJson), userJson);
    VipPage::setPollInterval(3600 * 1000); // no payment checks while it is measured

    Stalls stalls;
    stalls.bytes = body.size();
    stalls.reading = readingMs<PriceListModel>(body);
    bool show = true;
    StallMeter meter; // from before the page is made
    VipPage page(Binding<bool>::to(show));
    page.resize(kWindow);
    page.show();
    auto settled = [&page] { return anyDrawn(page.priceButtons()) && !page.qrMaking() && !page.loading(); };
    if (!waitFor(settled, kWaitMs))
        return std::nullopt;
    page.repaint();
    stalls.arrive = meter.longestMs();

    stalls.scroll = *stallWhile(page, [&page] { scrollThrough(page.scrollArea()->verticalScrollBar()); });
    const auto choose = stallWhile(page, [&] { page.selectPrice(int(many.size() / 2)); }, settled);
    if (!choose)
        return std::nullopt;
    stalls.choose = *choose;
    return stalls;
}

std::optional<Stalls> runTabs(ServerThread &server, int count)
{
    constexpr int kStudio = 201;
    QJsonObject detail = *StudioCatalogue::detailData(kStudio, false, false);
    const QJsonArray tabs = detail.value(QStringLiteral("list")).toArray();
    // The demo studio's tabs, then tabs of one title each.
    QJsonArray many = tabs;
    for (int i = many.size(); i < count; ++i) {
        QJsonObject tab = tabs.at(i % tabs.size()).toObject();
        tab.insert(QStringLiteral("title"), QStringLiteral("بۆلۈم %1").arg(i + 1));
        tab.insert(QStringLiteral("type"), i);
        tab.insert(QStringLiteral("movies"), QJsonArray{tab.value(QStringLiteral("movies")).toArray().at(0)});
        many.append(tab);
    }
    detail.insert(QStringLiteral("list"), many);
    const QByteArray body = serve(server, QStringLiteral("/tvapi/Studios/getDetail"), detail);

    Stalls stalls;
    stalls.bytes = body.size();
    stalls.reading = readingMs<StudioDetailModel>(body);
    bool show = true;
    ChildItem tile;
    tile.id = kStudio;
    StallMeter meter; // from before the page is made
    StudioDetailView page(tile, Binding<bool>::to(show));
    page.resize(kWindow);
    page.show();
    // Drawn: its tabs are there and the layouts have had a turn of the event loop after them.
    auto settled = [&page] { return firstBuilt(page.tabButtons()) && page.list() && !page.loading(); };
    if (!waitFor(settled, kWaitMs))
        return std::nullopt;
    QCoreApplication::processEvents();
    page.repaint();
    stalls.arrive = meter.longestMs();

    QScrollArea *strip = scrollAreaOf(firstBuilt(page.tabButtons()));
    stalls.scroll = *stallWhile(page, [strip] { scrollThrough(strip->horizontalScrollBar()); });
    stalls.choose = *stallWhile(page, [&] {
        page.changeTab(page.detailModel()->list.at(many.size() / 2));
        QCoreApplication::processEvents();
    });
    return stalls;
}

// A player page that plays nothing: the episodes panel is the page's own.
class SilentPlayer : public WebPlayerBridge
{
protected:
    void evaluate(const QString &) override {}
    void startLoad(const QUrl &) override {}
};

std::optional<Stalls> runEpisodes(int count)
{
    PlayerData data;
    data.movie_id = 4107;
    data.type = 2;
    data.set_index = count / 2;
    data.duration = 1500;
    for (int i = 1; i <= count; ++i) {
        SetList entry;
        entry.index = i;
        entry.requireVip = i > 2 ? 1 : 0;
        data.set_list.append(entry);
    }
    Consts::V = false;

    Stalls stalls;
    bool show = true;
    PlayerPage page(Binding<bool>::to(show), data, new SilentPlayer);
    page.resize(kWindow);
    page.show();
    QCoreApplication::processEvents();
    auto opened = [&page] { return page.panel() && anyDrawn(page.panel()->rows()); };

    const auto arrive = stallWhile(page, [&page] { page.toggleSetListPanel(); }, opened);
    if (!arrive)
        return std::nullopt;
    stalls.arrive = *arrive;
    stalls.scroll = *stallWhile(page, [&page] { scrollThrough(page.panel()->scrollArea()->verticalScrollBar()); });

    // V lets everyone play (the panel drawn again without the marks), then another episode
    // is chosen and the panel opened on it.
    StallMeter meter;
    Consts::V = true;
    page.toggleSetListPanel();
    page.toggleSetListPanel();
    if (!waitFor(opened, kWaitMs))
        return std::nullopt;
    page.repaint();
    QAbstractButton *cell = nullptr;
    for (QAbstractButton *c : page.panel()->rows()) {
        if (c && !visibleArea(c).isEmpty() && c->objectName() != QString::number(data.set_index))
            cell = c;
    }
    if (!cell)
        return std::nullopt;
    cell->click();
    page.toggleSetListPanel();
    if (!waitFor(opened, kWaitMs))
        return std::nullopt;
    page.repaint();
    stalls.choose = meter.longestMs();
    Consts::V = false;
    return stalls;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    isolate(home);
    QApplication app(argc, argv);
    ServerThread server([](DevServer &fake) { fake.setReplyKey(kReplyKey); });
    if (server.base().isEmpty()) {
        std::printf("the fake service could not listen\n");
        return 1;
    }
    useFakeService(server.base(), kWindow);

    QStringList parts = app.arguments().mid(1);
    if (parts.isEmpty())
        parts = {QStringLiteral("tags"), QStringLiteral("prices"), QStringLiteral("tabs"), QStringLiteral("episodes")};
    bool ok = true;
    for (const QString &part : std::as_const(parts)) {
        // The page with many items, then with the demo's own few (the floor).
        for (const bool many : {true, false}) {
            std::optional<Stalls> stalls;
            QByteArray what;
            if (part == QLatin1String("tags")) {
                what = many ? QByteArray::number(kTags) + " tags in a filter row" : "  the demo's tag rows";
                stalls = runTags(server, many ? kTags : 0);
            } else if (part == QLatin1String("prices")) {
                what = many ? QByteArray::number(kPrices) + " prices" : "  the demo's prices";
                stalls = runPrices(server, many ? kPrices : 0);
            } else if (part == QLatin1String("tabs")) {
                what = many ? QByteArray::number(kTabs) + " studio tabs" : "  the demo studio's tabs";
                stalls = runTabs(server, many ? kTabs : 0);
            } else if (part == QLatin1String("episodes")) {
                what = many ? QByteArray::number(kEpisodes) + " episodes" : "  40 episodes";
                stalls = runEpisodes(many ? kEpisodes : 40);
            } else {
                std::printf("unknown part %s\n", qPrintable(part));
                return 2;
            }
            if (!stalls) {
                std::printf("%s: the page never showed them\n", what.constData());
                ok = false;
                continue;
            }
            print(what.constData(), *stalls);
        }
    }
    return ok ? 0 : 1;
}
