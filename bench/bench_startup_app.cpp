// The app started as main.cpp starts it, reporting to bench_startup when the first feed
// page is drawn with every poster in sight: the home screen at its place after sliding
// in, and each remote image in sight painted with its picture. With "--pages n" it then
// loads n feed pages and reports its resident memory, the decoded bytes of the images on
// screen and whether the web engine or a GL driver was loaded.
#include "StartupProbe.h"
#include "app/HeapPolicy.h"
#include "app/MainView.h"
#include "app/TovrinForMacApp.h"
#include "home/HomeView.h"
#include "home/TabChildView.h"
#include "shell/AppStart.h"
#include "widgets/ImageLoader.h"
#include "widgets/MyImageView.h"
#include "widgets/Transitions.h"

#include <QApplication>
#include <QEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <memory>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif


namespace {

class FirstPageWatch : public QObject
{
public:
    FirstPageWatch(TovrinForMacApp &app, std::function<void(HomeView *)> then) : m_app(app), m_then(std::move(then))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->inherits("LangSelectView"))
            StartupProbe::report("gateclosed");
        if (event->type() == QEvent::Paint && !m_done) {
            if (!m_windowPainted) {
                m_windowPainted = true;
                StartupProbe::report("window");
            }
            auto *view = qobject_cast<MyImageView *>(watched);
            if (view && view->hasImage() && view->opacity() > 0) {
                if (m_drawn.isEmpty())
                    StartupProbe::report("firstposter");
                if (!m_drawn.contains(view))
                    m_lastPosterNs = StartupProbe::nowNs();
                m_drawn.insert(view);
                QTimer::singleShot(0, this, [this] { check(); }); // after the frame is out
            }
        }
        return false;
    }

private:
    // Done at the first frame after every image in sight is in: a view behind the banner
    // in front is in the window's area but never painted, so painting each is not asked.
    void check()
    {
        auto *home = qobject_cast<HomeView *>(m_app.mainView()->home());
        if (m_done || !home || Transitions::isAnimating(home) || home->tabChildView()->tabData().isEmpty())
            return;
        QStringList urls;
        int drawn = 0;
        for (MyImageView *view : home->findChildren<MyImageView *>()) {
            if (!view->isOnScreen() || !MyImageView::wantsRequest(view->url()))
                continue;
            if (!view->hasImage()) {
                if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
                    std::fprintf(stderr, "waiting for %s\n", qPrintable(view->url()));
                return;
            }
            drawn += m_drawn.contains(view);
            urls << view->url();
        }
        if (urls.isEmpty())
            return;
        if (!m_allIn) {
            m_allIn = true; // the next frame shows them
            return;
        }
        m_done = true;
        qApp->removeEventFilter(this);
        StartupProbe::reportAt("lastposter", m_lastPosterNs);
        StartupProbe::report("done", QString::number(urls.size()));
        StartupProbe::report("painted", QString::number(drawn));
        for (const QString &url : std::as_const(urls))
            StartupProbe::report("image", url);
        m_then(home);
    }

    TovrinForMacApp &m_app;
    std::function<void(HomeView *)> m_then;
    QSet<const QObject *> m_drawn;
    bool m_done = false;
    bool m_allIn = false;
    bool m_windowPainted = false;
    qint64 m_lastPosterNs = 0;
};

// Marks on the way to the first page: the gate closed and the home screen made, its
// first page of rows in, its slide-in ended.
void reportMilestones(TovrinForMacApp &app)
{
    QObject::connect(app.mainView(), &MainView::homeShown, app.mainView(), [&app] {
        StartupProbe::report("home");
        auto *home = qobject_cast<HomeView *>(app.mainView()->home());
        if (!home)
            return;
        auto reported = std::make_shared<bool>(false);
        QObject::connect(home->tabChildView(), &TabChildView::feedChanged, home, [reported] {
            if (!std::exchange(*reported, true))
                StartupProbe::report("feed");
        });
        for (QPropertyAnimation *slide : home->findChildren<QPropertyAnimation *>())
            QObject::connect(slide, &QAbstractAnimation::finished, [] { StartupProbe::report("slid"); });
    });
}

void loadPages(HomeView *home, int pages)
{
    TabChildView *feed = home->tabChildView();
    QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
    auto *poll = new QTimer(home);
    poll->start(50);
    QObject::connect(poll, &QTimer::timeout, home, [=] {
        if (feed->page() < pages && !feed->noMoreData()) {
            bar->setValue(bar->value() + feed->feedScrollArea()->viewport()->height() / 2);
            return;
        }
        poll->stop();
        // Past the image-memory purge's 1.5 s, as a person reading the page would be.
        QTimer::singleShot(2500, home, [=] {
            qint64 decoded = 0;
            qint64 framed = 0; // the same posters' pictures, at their frames' sizes
            for (MyImageView *view : home->findChildren<MyImageView *>()) {
                if (view->isOnScreen() && view->hasImage()) {
                    decoded += qint64(view->imageSize().width()) * view->imageSize().height() * 4;
                    const qreal dpr = view->devicePixelRatioF();
                    framed += qint64(qRound(view->width() * dpr)) * qRound(view->height() * dpr) * 4;
                }
            }
            StartupProbe::report("framed", QString::number(framed / 1024));
            StartupProbe::report("pages", QString::number(feed->page()));
            StartupProbe::report("rss", QString::number(StartupProbe::residentKb()));
            StartupProbe::report("decoded", QString::number(decoded / 1024));
            StartupProbe::report("cached", QString::number(ImageLoader::shared().memoryBytes() / 1024));
            StartupProbe::report("pictures", QString::number(ImageLoader::shared().pictureBytes() / 1024));
#if defined(__GLIBC__)
            // Where the allocator's memory is: blocks in use, blocks free but kept in its
            // arenas, and blocks mapped on their own (all arenas together).
            const struct mallinfo2 heap = mallinfo2();
            StartupProbe::report("heap", QStringLiteral("%1 %2 %3")
                                             .arg(heap.uordblks / 1024)
                                             .arg(heap.fordblks / 1024)
                                             .arg(heap.hblkhd / 1024));
#endif
            StartupProbe::report("webengine", QString::number(StartupProbe::mapped("WebEngine")));
            StartupProbe::report("gl", QString::number(StartupProbe::mapped("mesa") || StartupProbe::mapped("LLVM")));
            qApp->quit();
        });
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // As main.cpp does.
    HeapPolicy::configure();
    QApplication qapp(argc, argv);
    const std::unique_ptr<TovrinForMacApp> app = startApp();

    reportMilestones(*app);
    const int pagesAt = qapp.arguments().indexOf(QStringLiteral("--pages"));
    const int pages = pagesAt > 0 ? qapp.arguments().value(pagesAt + 1).toInt() : 0;
    FirstPageWatch watch(*app, [pages](HomeView *home) {
        StartupProbe::report("gl", QString::number(StartupProbe::mapped("mesa") || StartupProbe::mapped("LLVM")));
        if (pages > 0)
            loadPages(home, pages);
        else
            qApp->quit();
    });
    return qapp.exec();
}
