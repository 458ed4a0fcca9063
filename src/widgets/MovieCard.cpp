#include "widgets/MovieCard.h"

#include "app/Consts.h"
#include "app/StringExt.h"
#include "widgets/ApplyIf.h"
#include "widgets/Fonts.h"
#include "widgets/MyImageView.h"
#include "widgets/NameBand.h"
#include "widgets/OneLineLabel.h"
#include "widgets/Shadow.h"
#include "widgets/SizeRule.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>
#include <cmath>

namespace {

constexpr qreal kBottomNameRadius = 16;

// A width as the image host is asked for it: a whole number keeps its ".0" (300.0).
QString widthText(qreal width)
{
    if (std::isfinite(width) && width == std::floor(width) && std::fabs(width) < 1e15)
        return QString::number(width, 'f', 1);
    return QString::number(width, 'g', QLocale::FloatingPointShortest);
}

} // namespace

MovieCard::MovieCard(const Item &item, bool nameIsBottom, Qt::Alignment labelAlignment, ContentMode imageMode,
                     const QSizeF &size, qreal textSize, QWidget *parent)
    : QWidget(parent), m_item(item), m_nameIsBottom(nameIsBottom), m_labelAlignment(labelAlignment),
      m_imageMode(imageMode), m_size(size), m_textSize(textSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(nameIsBottom ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_poster = new MyImageView(posterUrl(item.src1, size.width()), size, imageMode, true, this);

    // The shadow follows the poster's pixels: none before the image is in, fading with it.
    connect(m_poster, &MyImageView::imageShown, this, qOverload<>(&QWidget::update));
    connect(m_poster, &MyImageView::disappeared, this, qOverload<>(&QWidget::update));
    connect(&m_poster->fade(), &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));

    if (!nameIsBottom)
        m_band =
            new NameBand(item.name, UgFont(textSize), overlayNameAlignment(Consts::lang), sizeRule(16), this);

    applyIf(this, !item.labels.isEmpty(), [this, size](MovieCard *card) {
        const qreal side = badgeSide(size);
        m_badge = new MyImageView(Consts::fullUrl(Consts::getLabel(m_item.labels)), QSizeF(side, side),
                                  ContentMode::Fit, true, card);
    });

    if (nameIsBottom) {
        m_name = new OneLineLabel(item.name, UgFont(textSize), Qt::white, labelAlignment, sizeRule(16), this);
        m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    layoutChildren();
}

QString MovieCard::posterUrl(const QString &src1, qreal width)
{
    return appendParams(QStringLiteral("w=") + widthText(width), Consts::fullUrl(src1));
}

qreal MovieCard::badgeSide(const QSizeF &size)
{
    return qMin(size.width(), size.height()) / 3;
}

Qt::Alignment MovieCard::overlayNameAlignment(const QString &lang)
{
    return lang == QLatin1String("ug") ? Qt::AlignTrailing : Qt::AlignLeading;
}

qreal MovieCard::cornerRadius() const
{
    return m_nameIsBottom ? kBottomNameRadius : sizeRule(16);
}

QRect MovieCard::imageRect() const
{
    const int w = m_poster->width();
    const int h = m_poster->height();
    if (m_nameIsBottom)
        return QRect((width() - w) / 2, 0, w, h);
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QPainterPath MovieCard::roundedImagePath() const
{
    QPainterPath path;
    const qreal r = cornerRadius();
    path.addRoundedRect(QRectF(imageRect()), r, r);
    return path;
}

QSize MovieCard::sizeHint() const
{
    const int w = m_poster->width();
    const int h = m_poster->height();
    if (!m_nameIsBottom)
        return {w, h};
    return {w, h + kNameSpacing + m_name->hintHeight()};
}

void MovieCard::resizeEvent(QResizeEvent *event)
{
    layoutChildren();
    QWidget::resizeEvent(event);
}

void MovieCard::layoutChildren()
{
    const QRect image = imageRect();
    const QPainterPath rounded = roundedImagePath();
    m_poster->move(image.topLeft());
    m_poster->setClipPath(rounded.translated(-image.topLeft()));

    if (m_band) {
        const int h = qMin(image.height(), m_band->preferredHeight());
        const QRect area(image.left(), image.bottom() + 1 - h, image.width(), h);
        m_band->setGeometry(area);
        m_band->setClipPath(rounded.translated(-area.topLeft()));
        m_band->raise();
    }
    if (m_badge) {
        // Top-trailing: the reading direction decides which top corner that is.
        const int side = m_badge->width();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QPoint at(rtl ? image.left() : image.right() + 1 - side, image.top());
        m_badge->move(at);
        m_badge->setClipPath(rounded.translated(-at));
        m_badge->raise();
    }
    if (m_name) {
        const int y = image.bottom() + 1 + kNameSpacing;
        m_name->setGeometry(0, y, width(), m_name->hintHeight());
    }
}

void MovieCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutChildren();
    QWidget::changeEvent(event);
}

QRectF MovieCard::shadowArea() const
{
    const QRectF drawn = m_poster->imageRect();
    if (drawn.isEmpty() || m_poster->opacity() <= 0)
        return {};
    return drawn.translated(m_poster->pos());
}

void MovieCard::setCastsShadow(bool casts)
{
    m_castsShadow = casts;
    update();
}

void MovieCard::paintEvent(QPaintEvent *)
{
    // The shadow of what the poster draws. With the name below, it falls on the card;
    // with the name over the image it shows only where a fitted image leaves room, unless
    // the card's holder draws it with room around the card.
    const QRectF area = shadowArea();
    if (!m_castsShadow || area.isEmpty())
        return;
    QPainter painter(this);
    painter.setOpacity(m_poster->opacity());
    Shadow::drawCardShadow(painter, area, cornerRadius(), coveredArea());
}

QRectF MovieCard::coveredArea() const
{
    return m_poster->opaqueArea().translated(m_poster->pos()).intersected(QRectF(rect()));
}
