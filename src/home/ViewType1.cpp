/*
 * Draws a looping banner carousel row: one BannerPage per ChildItem inside a PagingView driven by
 * a PageModel, which PageDots also reads and the two chevron buttons step. The row is a quarter as
 * tall as it is wide, and setFeedSize rebuilds the pages at a new width. An OnScreenTracker
 * callback starts the auto-advance timer while the row is on screen and stops it otherwise. Ticks
 * and chevrons both move the PageModel, and setTimer can swap the timer while keeping its running
 * state.
 */
#include "home/ViewType1.h"

#include "app/Consts.h"
#include "home/PageModel.h"
#include "home/PagingView.h"
#include "widgets/Fonts.h"
#include "widgets/Icons.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/OutlineCapsuleModifier.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/Shadow.h"
#include "widgets/SizeRule.h"
#include "widgets/SymbolView.h"
#include "widgets/TextDirection.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

namespace {

constexpr qreal kCornerRadius = 16;
constexpr qreal kPillTextSize = 20;
constexpr qreal kPillPaddingX = 20;
constexpr qreal kPillPaddingY = 8;
// Extra space added under the text, on top of the vertical padding, in the pill's height.
constexpr qreal kPillPaddingBottom = 3;
constexpr qreal kPillSpacing = 8; // between the word and the symbol
constexpr qreal kPillLift = 40;   // from the banner's bottom edge
constexpr qreal kPillShadowBlur = 20;
constexpr qreal kPillShadowOffsetY = 10;
// A plain dot is kDotSide square; the current one is kDotCurrentWidth wide at the same height.
constexpr qreal kDotSide = 8;
constexpr qreal kDotCurrentWidth = 20;
constexpr qreal kDotSpacing = 8;
constexpr qreal kDotsLift = 15;
const QColor kSystemBlue(0x0a, 0x84, 0xff);

const QString &playText()
{
    // Built once and shared by the pill's sizing, drawing and accessible name.
    static const QString text = QStringLiteral("قويىمەن");
    return text;
}

// The row's timer on the event loop; it keeps its rhythm while the feed scrolls.
class LoopTimer : public ViewType1::Timer
{
public:
    LoopTimer()
    {
        // The timer itself is the connection's context, so the connection ends with the LoopTimer.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (m_tick)
                m_tick();
        });
    }
    void start(int intervalMs, std::function<void()> tick) override
    {
        // Each start replaces the previous tick and begins a fresh full period.
        m_timer.stop();
        m_tick = std::move(tick);
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

// The "play" pill: the word and the play symbol on a frosted capsule with a faint
// shaded outline.
class PillLabel : public QWidget
{
public:
    explicit PillLabel(QWidget *parent = nullptr) : QWidget(parent), m_font(UgFont(kPillTextSize))
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(m_font);
        const qreal symbol = Icons::side(kPillTextSize);
        // Padding on both sides plus text, gap and symbol: with text 60 wide and a symbol side of
        // 24, that is 40 + 60 + 8 + 24 = 132.
        const qreal w = kPillPaddingX * 2 + metrics.horizontalAdvance(playText()) + kPillSpacing + symbol;
        const qreal h = kPillPaddingY * 2 + kPillPaddingBottom + qMax(metrics.height(), symbol);
        return {qCeil(w), qCeil(h)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF area(rect());
        // Stands in for the platform's thin material: a dark veil over the banner.
        painter.fillPath(OutlineCapsuleModifier::capsule(area), QColor(24, 24, 28, 140));

        const QFontMetricsF metrics(m_font);
        const qreal symbol = Icons::side(kPillTextSize);
        const qreal textWidth = metrics.horizontalAdvance(playText());
        const QRectF content = area.adjusted(kPillPaddingX, kPillPaddingY, -kPillPaddingX,
                                             -(kPillPaddingY + kPillPaddingBottom));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The word first in reading order, then the symbol.
        QRectF textRect(content.left(), content.top(), textWidth, content.height());
        QRectF symbolRect(content.right() - symbol, content.center().y() - symbol / 2, symbol, symbol);
        // Right to left, the text moves to the right end and the symbol to the left, so the word
        // still comes first in reading order.
        if (rtl) {
            textRect.moveRight(content.right());
            symbolRect.moveLeft(content.left());
        }
        painter.setFont(m_font);
        painter.setPen(Qt::white);
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | TextDirection::flag(playText()),
                         playText());
        Icons::draw(painter, QStringLiteral("play.circle"), symbolRect, kPillTextSize, Qt::white);

        // The outline is painted last, over the fill, text and symbol.
        OutlineCapsuleModifier::paint(painter, area, 1, layoutDirection());
    }

private:
    QFont m_font;
};

// A soft shadow under something drawn above it (the pill); it takes no clicks.
class ShadowLayer : public QWidget
{
public:
    explicit ShadowLayer(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Casts the shadow of a capsule of rect (in parent coordinates).
    void castFor(const QRect &rect)
    {
        const int m = Shadow::margin(kPillShadowBlur);
        m_size = rect.size();
        // Grown by the blur margin on every side and moved down by the offset: a 132x40 pill at
        // (100, 200) with margin m gives a layer at (100 - m, 210 - m), sized 132 + 2m by 40 + 2m.
        setGeometry(rect.adjusted(-m, -m + int(kPillShadowOffsetY), m, m + int(kPillShadowOffsetY)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_size.isEmpty())
            return;
        QPainter painter(this);
        // Half the shorter side as the radius makes a capsule of the pill's size.
        const qreal radius = qMin(m_size.width(), m_size.height()) / 2.0;
        painter.drawPixmap(0, 0, Shadow::roundedRect(QSizeF(m_size), radius, kPillShadowBlur, Qt::black));
    }

private:
    QSize m_size;
};

// One banner: its image (filled, rounded), the label badge in the top-trailing corner
// and the play pill near the bottom.
class BannerPage : public QWidget
{
public:
    BannerPage(const ChildItem &banner, qreal w, qreal h, const std::function<void()> &play,
               QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        m_image =
            new MyImageView(ViewType1::bannerUrl(banner, w), QSizeF(w, h), ContentMode::Fill, true, this);
        // The badge exists only when the label maps to a non-empty string; it is a square a fifth
        // of the banner's height.
        const QString badge = Consts::getLabel(banner.labels.value_or(QString()));
        if (!badge.isEmpty()) {
            m_badge =
                new MyImageView(Consts::fullUrl(badge), QSizeF(h / 5, h / 5), ContentMode::Fit, true, this);
            m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // Image and badge ignore the mouse, so presses reach the pager underneath and clicks act
        // only through the pill.
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_shadow = new ShadowLayer(this);
        m_pill = new PlaintButton(new PillLabel, this);
        m_pill->setAccessibleName(playText());
        QObject::connect(m_pill, &QAbstractButton::clicked, m_pill, play);
        layoutChildren();
    }

    MyImageView *image() const { return m_image; }
    MyImageView *badge() const { return m_badge; }
    PlaintButton *pill() const { return m_pill; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        layoutChildren();
    }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange)
            layoutChildren();
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        // Where the image is still on its way, a faint card keeps the banner's shape.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(RoundedCorners::path(QRectF(rect()), kCornerRadius), QColor(255, 255, 255, 14));
    }

private:
    void layoutChildren()
    {
        const QRect area = rect();
        const QPainterPath rounded = RoundedCorners::path(QRectF(area), kCornerRadius);
        // Centered in the page; the clip path is moved into the image's own coordinates so its
        // corners follow the page's rounded rectangle.
        const QPoint imageAt((area.width() - m_image->width()) / 2, (area.height() - m_image->height()) / 2);
        m_image->move(imageAt);
        m_image->setClipPath(rounded.translated(-imageAt));
        if (m_badge) {
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            // The top-trailing corner: x 0 when right to left, otherwise flush with the right
            // edge.
            const QPoint at(rtl ? 0 : area.width() - m_badge->width(), 0);
            m_badge->move(at);
            m_badge->setClipPath(rounded.translated(-at));
            m_badge->raise();
        }
        const QSize pill = m_pill->sizeHint();
        // Centered and kPillLift above the bottom: in a 400x100 page a 132x40 pill lands at (134,
        // 20).
        const QRect pillRect((area.width() - pill.width()) / 2,
                             area.height() - qRound(kPillLift) - pill.height(), pill.width(), pill.height());
        m_pill->setGeometry(pillRect);
        m_shadow->castFor(pillRect);
        // Shadow above the image, pill above the shadow.
        m_shadow->raise();
        m_pill->raise();
    }

    MyImageView *m_image = nullptr;
    MyImageView *m_badge = nullptr;
    ShadowLayer *m_shadow = nullptr;
    PlaintButton *m_pill = nullptr;
};

// One capsule per banner; the current one long and blue.
class PageDots : public QWidget
{
public:
    explicit PageDots(PageModel *model, QWidget *parent) : QWidget(parent), m_model(model)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        QObject::connect(model, &PageModel::indexChanged, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override
    {
        const int n = m_model->count();
        if (n <= 0)
            return {0, 0};
        // One long capsule plus n - 1 dots each followed by spacing: five banners give 20 + 4 × 16
        // = 84 by 8; no banners give an empty size.
        return {qCeil(kDotCurrentWidth + (n - 1) * (kDotSide + kDotSpacing)), qCeil(kDotSide)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        qreal x = 0;
        for (int i = 0; i < m_model->count(); ++i) {
            const bool current = i == m_model->index();
            const qreal w = current ? kDotCurrentWidth : kDotSide;
            QRectF dot(x, 0, w, kDotSide);
            // Right to left, each dot's right edge goes to width - x, mirroring the order.
            if (rtl)
                dot.moveRight(width() - x);
            painter.setBrush(current ? kSystemBlue : QColor(Qt::white));
            painter.drawRoundedRect(dot, kDotSide / 2, kDotSide / 2);
            x += w + kDotSpacing;
        }
    }

private:
    PageModel *m_model;
};

SymbolView *chevron(qreal symbolSize, qreal padding, QWidget *parent)
{
    auto *view = new SymbolView(QStringLiteral("chevron.left"), symbolSize,
                                QColor(255, 255, 255, qRound(0.8 * 255)), parent);
    // A half-transparent dark circle behind the symbol, padded by padding; the symbol's name is
    // later set by updateChevronSymbols.
    view->setCircle(QColor(0, 0, 0, qRound(0.5 * 255)), padding);
    return view;
}

} // namespace

// The height is a quarter of the feed width, so a 1200-wide feed gives 1200x300; a row without
// data gets an empty list and no pages.
ViewType1::ViewType1(const HomeItem &row, const QSizeF &feedSize, OpenDetail openDetail, QWidget *parent)
    : QWidget(parent), m_dataList(row.data.value_or(QList<ChildItem>())), m_size(feedSize),
      m_w(feedSize.width()), m_h(0.25 * feedSize.width()), m_openDetail(std::move(openDetail)),
      m_timer(std::make_unique<LoopTimer>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_page = new PageModel(this);
    m_pager = new PagingView(m_page, this);
    m_pager->singlePagination(0.25, PagingView::Sensitivity::High);
    m_pager->setInteractiveScale(0.8);
    m_pager->setLooping(true);
    m_pager->setItemSpacing(5);
    buildPages();

    m_dots = new PageDots(m_page, this);

    const qreal symbolSize = sizeRule(40);
    const qreal padding = sizeRule(20);
    m_previousSymbol = chevron(symbolSize, padding, nullptr);
    m_nextSymbol = chevron(symbolSize, padding, nullptr);
    m_previous = new PlaintButton(m_previousSymbol, this);
    m_next = new PlaintButton(m_nextSymbol, this);
    m_previous->setFocusPolicy(Qt::NoFocus);
    m_next->setFocusPolicy(Qt::NoFocus);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { onChevron(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { onChevron(+1); });
    // The chevron directions are set before layoutOverlay places the buttons.
    updateChevronSymbols();
    layoutOverlay();

    OnScreenTracker::instance().watch(this, [this](bool onScreen) { onScreenChanged(onScreen); });
}

ViewType1::~ViewType1()
{
    // Unwatched first, so the tracker cannot call onScreenChanged on a row being destroyed.
    OnScreenTracker::instance().unwatch(this);
    if (m_timer)
        m_timer->stop();
}

PlayerData ViewType1::bannerPlayerData(const ChildItem &banner)
{
    // is_toplam is true only when the field is present and equal to 1.
    return detailHandOff(banner.id, banner.isToplam && *banner.isToplam == 1);
}

QString ViewType1::bannerUrl(const ChildItem &banner, qreal width)
{
    // Same rule as a poster: the host's size step above the drawn width.
    return MovieCard::posterUrl(banner.src1.value_or(QString()), width);
}

void ViewType1::buildPages()
{
    QList<QWidget *> pages;
    pages.reserve(m_dataList.size());
    for (const ChildItem &banner : std::as_const(m_dataList)) {
        // Each play handler captures its banner by value; pages are built at the current m_w by
        // m_h and replace the pager's previous pages.
        pages.append(new BannerPage(banner, m_w, m_h, [this, banner] {
            if (m_openDetail)
                m_openDetail(bannerPlayerData(banner));
        }));
    }
    m_pager->setPages(pages);
}

PlaintButton *ViewType1::playButton(int page) const
{
    // dynamic_cast makes the accessor return null for any page that is not a BannerPage.
    auto *banner = dynamic_cast<BannerPage *>(m_pager->pageAt(page));
    return banner ? banner->pill() : nullptr;
}

MyImageView *ViewType1::bannerImage(int page) const
{
    auto *banner = dynamic_cast<BannerPage *>(m_pager->pageAt(page));
    return banner ? banner->image() : nullptr;
}

MyImageView *ViewType1::badgeImage(int page) const
{
    auto *banner = dynamic_cast<BannerPage *>(m_pager->pageAt(page));
    return banner ? banner->badge() : nullptr;
}

bool ViewType1::isTimerRunning() const
{
    return m_timer && m_timer->isActive();
}

QSize ViewType1::sizeHint() const
{
    return {qRound(m_w), qRound(m_h)};
}

void ViewType1::setFeedSize(const QSizeF &size)
{
    // Any change, even of height alone, rebuilds every page, though the banner's size depends only
    // on width.
    if (size == m_size)
        return;
    m_size = size;
    m_w = size.width();
    m_h = 0.25 * size.width();
    buildPages();
    layoutOverlay();
    updateGeometry();
}

void ViewType1::setTimer(std::unique_ptr<Timer> timer)
{
    // The running state is carried over: if the old timer was active, the new one starts with a
    // fresh period.
    const bool running = isTimerRunning();
    if (m_timer)
        m_timer->stop();
    m_timer = std::move(timer);
    if (running)
        restartTimer();
}

void ViewType1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutOverlay();
}

void ViewType1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        updateChevronSymbols();
        layoutOverlay();
    }
    QWidget::changeEvent(event);
}

void ViewType1::updateChevronSymbols()
{
    // Each chevron points out of the row on its own side: "previous" sits on the leading
    // side, which is the right one when reading right to left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_previousSymbol->setSymbol(rtl ? QStringLiteral("chevron.right") : QStringLiteral("chevron.left"));
    m_nextSymbol->setSymbol(rtl ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"));
}

void ViewType1::layoutOverlay()
{
    const QRect area = rect();
    // The pager fills the row; dots and chevrons are placed over it.
    m_pager->setGeometry(area);

    const QSize dots = m_dots->sizeHint();
    m_dots->setGeometry((area.width() - dots.width()) / 2, area.height() - qRound(kDotsLift) - dots.height(),
                        dots.width(), dots.height());

    const QSize button = m_previous->sizeHint();
    const int inset = qRound(sizeRule(20));
    // The chevrons are vertically centered: a 300-high row with 80-high buttons puts them at y
    // 110, inset sizeRule(20) from each side.
    const int y = (area.height() - button.height()) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int leadingX = rtl ? area.width() - inset - button.width() : inset;
    const int trailingX = rtl ? inset : area.width() - inset - button.width();
    m_previous->setGeometry(leadingX, y, button.width(), button.height());
    m_next->setGeometry(trailingX, y, button.width(), button.height());
    // Raised above the pager, which was created before them and would otherwise cover them.
    m_dots->raise();
    m_previous->raise();
    m_next->raise();
}

void ViewType1::onScreenChanged(bool onScreen)
{
    // Recorded so a chevron press while off screen does not restart the timer.
    m_onScreen = onScreen;
    if (onScreen)
        restartTimer();
    else
        stopTimer();
}

void ViewType1::restartTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // Stopped before starting, so a restart always waits a full kIntervalMs before the first tick.
    m_timer->start(kIntervalMs, [this] { onTick(); });
}

void ViewType1::stopTimer()
{
    if (m_timer)
        m_timer->stop();
}

void ViewType1::onTick()
{
    // A banner held under the pointer is not pulled away; the rhythm goes on.
    if (m_pager->isDragging())
        return;
    m_page->next();
}

void ViewType1::onChevron(int step)
{
    // Only the sign of step matters: any positive value goes forward one page, zero or negative
    // back one.
    if (step > 0)
        m_page->next();
    else
        m_page->previous();
    // The next automatic turn comes a full period after the press.
    if (m_onScreen)
        restartTimer();
}
