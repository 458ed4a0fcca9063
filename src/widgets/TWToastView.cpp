/*
 * Shows a timed toast over its parent. The first show starts an 800 ms fade of m_fadeIn from 0 to
 * 1 and schedules the hide after duration seconds; the hide stops the fade, blanks the paint, and
 * kRemoveDelayMs later sets the bound flag to false. An event filter keeps the view as large as
 * its parent, and the capsule is sized to the wrapped text each time it is painted. Delayed steps
 * go through Delay, whose scheduler tests can replace.
 */
#include "widgets/TWToastView.h"

#include "app/Delay.h"
#include "widgets/Fonts.h"
#include "widgets/SizeRule.h"
#include "widgets/TextDirection.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kPadH = 36;
constexpr qreal kPadV = 16;
constexpr qreal kMinTextWidth = 80;

QFont toastFont()
{
    return systemFont(18, QFont::Bold);
}
} // namespace

TWToastView::TWToastView(Binding<bool> isShow, const QString &info, qreal duration, QWidget *parent)
    : QWidget(parent), m_isShow(std::move(isShow)), m_info(info), m_duration(duration)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(toastFont());
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setDuration(kFadeInMs);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fadeIn = v.toReal();
        update();
    });
    // Without a parent the view keeps its own geometry and follows no resize.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    raise();
}

void TWToastView::setScheduler(Scheduler s)
{
    Delay::setScheduler(std::move(s));
}

void TWToastView::schedule(int delayMs, QObject *context, std::function<void()> run)
{
    Delay::run(delayMs, context, std::move(run));
}

void TWToastView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing it again after a hide neither fades in again nor schedules a second timer.
    if (m_appeared)
        return;
    m_appeared = true;
    m_fade.start();
    // Tied to this view: when the owner removes the toast early, nothing runs later
    // (and a newer toast's flag is never cleared by an older one's timer).
    schedule(qRound(m_duration * 1000), this, [this] { setShowAnimation(false); });
}

void TWToastView::setShowAnimation(bool visible)
{
    // A second call with the same value schedules nothing more, so the flag is cleared once.
    if (m_isShowAnimation == visible)
        return;
    m_isShowAnimation = visible;
    m_fade.stop();
    update();
    schedule(kRemoveDelayMs, this, [this] { m_isShow.set(false); });
}

QRectF TWToastView::capsuleRect() const
{
    const QFontMetricsF fm(font());
    const qreal margin = Metrics::defaultPadding;
    // The text may wrap at the view's width less both margins and both paddings, but never below
    // 80: at 1920 wide that is 1920 − 24 − 72 = 1824.
    const qreal maxText = qMax<qreal>(kMinTextWidth, width() - 2 * margin - 2 * kPadH);
    const QRectF bounds =
        fm.boundingRect(QRectF(0, 0, maxText, 1e6), Qt::TextWordWrap | Qt::AlignCenter, m_info);
    // A short message still gets an 80-wide text area, so the capsule is at least 80 + 72 = 152
    // wide.
    const qreal textW = qMax(kMinTextWidth, bounds.width());
    const QSizeF capsule(textW + 2 * kPadH, bounds.height() + 2 * kPadV);
    // The capsule's bottom sits 12 + 80 = 92 above the view's bottom, centred across.
    const qreal bottom = height() - margin - kLiftFromBottom;
    return QRectF((width() - capsule.width()) / 2, bottom - capsule.height(), capsule.width(),
                  capsule.height());
}

bool TWToastView::eventFilter(QObject *watched, QEvent *event)
{
    // raise puts the toast back above any sibling that came on top since.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void TWToastView::paintEvent(QPaintEvent *)
{
    if (!m_isShowAnimation)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_fadeIn);
    const QRectF capsule = capsuleRect();
    // A radius of half the height makes both ends semicircles.
    const qreal radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setPen(Qt::black);
    // The text box is the capsule less its padding, the same box capsuleRect measured the text in;
    // the text keeps its own direction.
    painter.drawText(capsule.adjusted(kPadH, kPadV, -kPadH, -kPadV),
                     Qt::AlignCenter | Qt::TextWordWrap | TextDirection::flag(m_info), m_info);
}
