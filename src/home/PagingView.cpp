#include "home/PagingView.h"

#include "home/PageModel.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtMath>
#include <cmath>

namespace {

// Draws a page smaller about its centre and/or transparent. Only pages that are not at
// rest in front carry one: the front page is painted directly.
class PageLookEffect : public QGraphicsEffect
{
public:
    explicit PageLookEffect(QObject *parent) : QGraphicsEffect(parent) {}

    void setLook(qreal scale, qreal opacity)
    {
        if (qFuzzyCompare(scale, m_scale) && qFuzzyCompare(1 + opacity, 1 + m_opacity))
            return;
        m_scale = scale;
        m_opacity = opacity;
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        // A waiting page is not drawn at all; it is there only to hold its images.
        if (m_opacity <= 0 || m_scale <= 0)
            return;
        QPoint offset;
        // The page as it draws itself, taken once and kept by the effect until the page
        // changes, so a slide only scales a picture.
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
        const QPointF centre = bounds.center();
        painter->save();
        painter->setOpacity(painter->opacity() * m_opacity);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre);
        painter->scale(m_scale, m_scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_scale = 1;
    qreal m_opacity = 1;
};

constexpr qreal kFlickSpeed = 700; // pixels per second: a quick flick turns a page early
constexpr int kWheelPauseMs = 160; // a pause this long ends a touchpad swipe

} // namespace

PagingView::PagingView(PageModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_model, &PageModel::moved, this, &PagingView::onModelMoved);

    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toReal();
        layoutPages();
    });
    connect(&m_slide, &QVariantAnimation::finished, this, [this] {
        m_offset = 0;
        m_settlingFromDrag = false;
        layoutPages();
    });

    m_wheelIdle.setSingleShot(true);
    m_wheelIdle.setInterval(kWheelPauseMs);
    connect(&m_wheelIdle, &QTimer::timeout, this, [this] {
        const bool settleBack = m_wheelActive && !m_wheelSpent;
        m_wheelActive = false;
        m_wheelSpent = false;
        m_wheelTravel = 0;
        if (settleBack) {
            m_settlingFromDrag = true;
            slideTo(m_offset, kSnapMs, QEasingCurve::OutCubic);
        }
    });
}

void PagingView::setPages(const QList<QWidget *> &pages)
{
    qDeleteAll(m_pages);
    m_pages = pages;
    m_looks = QList<PageLook>(m_pages.size());
    for (QWidget *page : std::as_const(m_pages)) {
        page->setParent(this);
        page->hide();
        // A drag that starts on a button of a page still drags the pages.
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
            button->installEventFilter(this);
    }
    m_offset = 0;
    m_model->setCount(int(m_pages.size()));
    layoutPages();
}

void PagingView::singlePagination(qreal ratio, Sensitivity sensitivity)
{
    m_ratio = qBound<qreal>(0, ratio, 1);
    m_sensitivity = sensitivity;
}

void PagingView::setInteractiveScale(qreal scale)
{
    m_scale = qBound<qreal>(0, scale, 1);
    layoutPages();
}

void PagingView::setLooping(bool looping)
{
    m_looping = looping;
    m_model->setLooping(looping);
    layoutPages();
}

void PagingView::setItemSpacing(qreal spacing)
{
    m_spacing = qMax<qreal>(0, spacing);
    layoutPages();
}

qreal PagingView::threshold() const
{
    switch (m_sensitivity) {
    case Sensitivity::High:
        return 0.25;
    case Sensitivity::Medium:
        return 0.5;
    case Sensitivity::Low:
        return 0.75;
    }
    return 0.5;
}

PagingView::PageLook PagingView::lookOf(int page) const
{
    return m_looks.value(page);
}

qreal PagingView::stride() const
{
    return qMax<qreal>(1, width() + m_spacing);
}

qreal PagingView::mirror() const
{
    return layoutDirection() == Qt::RightToLeft ? -1 : 1;
}

int PagingView::pageOf(int slot) const
{
    const int n = int(m_pages.size());
    if (n == 0)
        return -1;
    const int index = m_model->index() + slot;
    if (m_looping)
        return ((index % n) + n) % n;
    return (index >= 0 && index < n) ? index : -1;
}

void PagingView::layoutPages()
{
    const int n = int(m_pages.size());
    if (n == 0)
        return;
    // Each page takes the nearest of the places around the front one; with few pages and
    // looping one page could stand in two places, and the nearer one wins.
    QList<int> slotOf(n, INT_MIN);
    const int lo = int(std::floor(m_offset)) - 1;
    const int hi = int(std::ceil(m_offset)) + 1;
    for (int slot = lo; slot <= hi; ++slot) {
        const int page = pageOf(slot);
        if (page < 0)
            continue;
        if (slotOf[page] == INT_MIN || std::abs(slot - m_offset) < std::abs(slotOf[page] - m_offset))
            slotOf[page] = slot;
    }

    QWidget *front = nullptr;
    qreal frontDistance = 0;
    const QRect area = rect();
    for (int page = 0; page < n; ++page) {
        QWidget *widget = m_pages[page];
        PageLook &look = m_looks[page];
        if (slotOf[page] == INT_MIN) {
            look = PageLook{};
            if (!widget->isHidden())
                widget->hide();
            applyLook(widget, 1, 1);
            continue;
        }
        const qreal position = slotOf[page] - m_offset;
        const qreal distance = std::abs(position);
        const int dx = qRound(mirror() * position * stride());
        const QRect placed = area.translated(dx, 0);
        look.shown = true;
        look.position = position;
        if (!placed.intersects(area) || distance >= 1) {
            // Out of sight: wait behind the front page, undrawn but with images loaded.
            look.parked = true;
            look.scale = m_scale;
            widget->setGeometry(area);
            applyLook(widget, m_scale, 0);
        } else {
            look.parked = false;
            look.scale = 1 - (1 - m_scale) * qMin<qreal>(distance, 1);
            widget->setGeometry(placed);
            applyLook(widget, look.scale, 1);
        }
        if (widget->isHidden())
            widget->show();
        if (!look.parked && (!front || distance < frontDistance)) {
            front = widget;
            frontDistance = distance;
        }
    }
    // Waiting pages go under the ones in sight, so clicks find the page that is drawn.
    for (int page = 0; page < n; ++page) {
        if (m_looks[page].parked)
            m_pages[page]->lower();
    }
    if (front)
        front->raise();
}

void PagingView::applyLook(QWidget *page, qreal scale, qreal opacity)
{
    auto *effect = dynamic_cast<PageLookEffect *>(page->graphicsEffect());
    if (qFuzzyCompare(scale, 1) && qFuzzyCompare(opacity, 1)) {
        if (effect)
            page->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new PageLookEffect(page);
        page->setGraphicsEffect(effect);
    }
    effect->setLook(scale, opacity);
}

void PagingView::slideTo(qreal from, int durationMs, QEasingCurve curve)
{
    m_slide.stop();
    m_offset = from;
    if (qFuzzyIsNull(from)) {
        m_offset = 0;
        m_settlingFromDrag = false;
        layoutPages();
        return;
    }
    m_slide.setStartValue(from);
    m_slide.setEndValue(0.0);
    m_slide.setDuration(durationMs);
    m_slide.setEasingCurve(curve);
    layoutPages();
    m_slide.start();
}

void PagingView::finishSlide()
{
    if (!isSliding())
        return;
    m_slide.stop();
    m_offset = 0;
    m_settlingFromDrag = false;
    layoutPages();
}

void PagingView::onModelMoved(int, int, int step)
{
    if (step == 0) {
        // A jump: shown at once.
        m_slide.stop();
        m_offset = 0;
        layoutPages();
        return;
    }
    // The front place now belongs to the new page; the pages stay where they are drawn
    // and slide from there.
    if (m_dragging) {
        m_startOffset -= step;
        m_offset -= step;
        layoutPages();
        return;
    }
    const qreal from = m_offset - step;
    if (m_settlingFromDrag)
        slideTo(from, kSnapMs, QEasingCurve::OutCubic);
    else
        slideTo(from, kMoveMs, QEasingCurve::InOutCubic);
}

void PagingView::turn(int step, bool afterDrag)
{
    m_settlingFromDrag = afterDrag;
    const int before = m_model->index();
    if (step > 0)
        m_model->next();
    else
        m_model->previous();
    if (m_model->index() == before) {
        // Nothing to turn to (an end without looping, or a single page): back in place.
        m_settlingFromDrag = true;
        slideTo(m_offset, kSnapMs, QEasingCurve::OutCubic);
    }
}

void PagingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void PagingView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutPages();
    QWidget::changeEvent(event);
}

void PagingView::dropOldSamples()
{
    // The speed at release is measured over the last tenth of a second.
    while (m_samples.size() > 2 && qint64(m_samples.last().ms) - qint64(m_samples.first().ms) > 100)
        m_samples.removeFirst();
}

void PagingView::pressAt(const QPointF &global, quint64 time)
{
    m_pressed = true;
    m_dragging = false;
    m_pressGlobal = global;
    m_raw = 0;
    m_samples = {{time, global.x()}};
}

bool PagingView::moveTo(const QPointF &global, quint64 time)
{
    if (!m_pressed)
        return false;
    const QPointF delta = global - m_pressGlobal;
    if (!m_dragging) {
        if (std::abs(delta.x()) < kDragSlop || std::abs(delta.x()) <= std::abs(delta.y()))
            return false;
        m_dragging = true;
        // A drag catches the pages where they are, even in the middle of a slide.
        m_slide.stop();
        m_settlingFromDrag = false;
        m_startOffset = m_offset;
        if (m_pressedButton) {
            // The press is a drag now, not a click of the button under it.
            if (auto *button = qobject_cast<QAbstractButton *>(m_pressedButton.data())) {
                // The button will not see this press end, so end it here: no click,
                // and the pressed look goes.
                button->setDown(false);
                emit button->released();
            }
        }
        emit dragStarted();
    }
    m_samples.append({time, global.x()});
    dropOldSamples();
    pull(-mirror() * delta.x() / stride());
    return true;
}

void PagingView::pull(qreal rawPages)
{
    m_raw = rawPages;
    m_offset = m_startOffset + qBound(-m_ratio, rawPages, m_ratio);
    layoutPages();
}

void PagingView::releaseAt(const QPointF &global, quint64 time)
{
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    m_pressedButton = nullptr;
    if (!wasDragging)
        return;
    m_samples.append({time, global.x()});
    dropOldSamples();
    qreal speed = 0; // pixels per second towards the next page
    const Sample first = m_samples.first();
    const Sample last = m_samples.last();
    const qint64 span = qint64(last.ms) - qint64(first.ms);
    if (span > 0)
        speed = -mirror() * (last.x - first.x) * 1000.0 / qreal(span);
    emit dragFinished();

    int step = 0;
    if (m_raw >= threshold() || (speed > kFlickSpeed && m_raw > 0))
        step = +1;
    else if (m_raw <= -threshold() || (speed < -kFlickSpeed && m_raw < 0))
        step = -1;
    if (step != 0) {
        turn(step, true);
        return;
    }
    m_settlingFromDrag = true;
    slideTo(m_offset, kSnapMs, QEasingCurve::OutCubic);
}

void PagingView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressAt(event->globalPosition(), event->timestamp());
    event->accept();
}

void PagingView::mouseMoveEvent(QMouseEvent *event)
{
    moveTo(event->globalPosition(), event->timestamp());
    event->accept();
}

void PagingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        releaseAt(event->globalPosition(), event->timestamp());
    event->accept();
}

bool PagingView::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        pressAt(mouse->globalPosition(), mouse->timestamp());
        m_pressedButton = button;
        // The button of a page that is not drawn takes no click.
        for (int page = 0; page < m_pages.size(); ++page) {
            if (m_looks[page].parked && m_pages[page]->isAncestorOf(button))
                return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (moveTo(mouse->globalPosition(), mouse->timestamp()))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const bool wasDragging = m_dragging;
        releaseAt(mouse->globalPosition(), mouse->timestamp());
        if (wasDragging)
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PagingView::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    qreal dx = 0;
    qreal dy = 0;
    if (!pixels.isNull()) {
        dx = pixels.x();
        dy = pixels.y();
    } else {
        // A wheel notch (120) turns one page.
        dx = angle.x() / 120.0 * stride() * threshold();
        dy = angle.y() / 120.0 * stride() * threshold();
    }
    // Vertical scrolling belongs to the feed around the pages.
    if (std::abs(dx) <= std::abs(dy) || m_dragging) {
        event->ignore();
        return;
    }
    event->accept();
    m_wheelIdle.start();
    if (m_wheelSpent)
        return; // one page per swipe: the rest of this swipe is spent
    if (!m_wheelActive) {
        m_wheelActive = true;
        m_wheelTravel = 0;
        m_slide.stop();
        m_settlingFromDrag = false;
        m_startOffset = m_offset;
    }
    m_wheelTravel += dx;
    const qreal raw = -mirror() * m_wheelTravel / stride();
    if (std::abs(raw) >= threshold()) {
        m_wheelSpent = true;
        m_offset = m_startOffset + qBound(-m_ratio, raw, m_ratio);
        turn(raw > 0 ? +1 : -1, true);
        return;
    }
    pull(raw);
}
