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

#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QtMath>
#include <cmath>

namespace {

constexpr qreal kBottomNameRadius = 16;

// A card that is only the face of another button reads as the plain widget it was; one
// that is a button itself gets the button's interface, which Qt gives by default.
QAccessibleInterface *faceInterface(const QString &className, QObject *object)
{
    if (className != QLatin1String("MovieCard"))
        return nullptr;
    auto *card = static_cast<MovieCard *>(object);
    if (card->focusPolicy() != Qt::NoFocus)
        return nullptr;
    return new QAccessibleWidget(card, QAccessible::Client);
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(faceInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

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
    : QAbstractButton(parent), m_item(item), m_nameIsBottom(nameIsBottom), m_labelAlignment(labelAlignment),
      m_imageMode(imageMode), m_size(size), m_textSize(textSize)
{
    installAccessibleFactory();
    // The face of another button until its holder makes it a button of its own.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(nameIsBottom ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_poster = new MyImageView(posterUrl(item.src1, size.width()), size, imageMode, true, this);
    // A tap anywhere on the card is the card's.
    m_poster->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The shadow follows the poster's pixels: none before the image is in, fading with it.
    connect(m_poster, &MyImageView::imageShown, this, &MovieCard::posterChanged);
    connect(m_poster, &MyImageView::disappeared, this, &MovieCard::posterChanged);
    connect(&m_poster->fade(), &QVariantAnimation::valueChanged, this, &MovieCard::posterChanged);

    if (!nameIsBottom) // NameBand takes no mouse events itself
        m_band =
            new NameBand(item.name, UgFont(textSize), overlayNameAlignment(Consts::lang), sizeRule(16), this);

    applyIf(this, !item.labels.isEmpty(), [this, size](MovieCard *card) {
        const qreal side = badgeSide(size);
        m_badge = new MyImageView(Consts::fullUrl(Consts::getLabel(m_item.labels)), QSizeF(side, side),
                                  ContentMode::Fit, true, card);
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    });

    if (nameIsBottom) {
        m_nameText = OneLineLabel::oneLine(item.name);
        m_nameFont = UgFont(textSize);
        m_namePadding = sizeRule(16);
    }
    // The children are placed by the first resize event, which every widget gets before it
    // is first shown or rendered: placing them here as well would only be done again.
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
    return {w, h + kNameSpacing + nameHeight()};
}

QFont MovieCard::nameFont() const
{
    // Resolved against the card's own font, as a child label's would be.
    return QFont(m_nameFont.resolve(font()), this);
}

int MovieCard::nameHeight() const
{
    // The font's line height and the padding: cheap, unlike the width, which shapes the text.
    if (m_nameHeight < 0)
        m_nameHeight = qCeil(Fonts::lineHeight(nameFont()) + 2 * m_namePadding);
    return m_nameHeight;
}

QRect MovieCard::nameRect() const
{
    if (!m_nameIsBottom)
        return {};
    return QRect(0, imageRect().bottom() + 1 + kNameSpacing, width(), nameHeight());
}

QRectF MovieCard::nameTextRect() const
{
    return QRectF(nameRect()).adjusted(m_namePadding, m_namePadding, -m_namePadding, -m_namePadding);
}

QString MovieCard::shownName() const
{
    if (!m_nameIsBottom)
        return {};
    return QFontMetrics(nameFont()).elidedText(m_nameText, Qt::ElideRight, qMax(0, qFloor(nameTextRect().width())));
}

void MovieCard::posterChanged()
{
    if (m_castsShadow)
        update();
    emit shadowChanged();
}

void MovieCard::resizeEvent(QResizeEvent *event)
{
    layoutChildren();
    QAbstractButton::resizeEvent(event);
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
}

void MovieCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutChildren();
    if (event->type() == QEvent::FontChange && m_nameIsBottom) {
        m_nameHeight = -1;
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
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
    const QRectF area = m_castsShadow ? shadowArea() : QRectF();
    if (area.isEmpty() && !m_nameIsBottom)
        return;
    QPainter painter(this);
    if (!area.isEmpty()) {
        painter.save();
        painter.setOpacity(m_poster->opacity());
        Shadow::drawCardShadow(painter, area, cornerRadius(), coveredArea());
        painter.restore();
    }
    if (m_nameIsBottom) {
        // Over the shadow, in white, on one line inside its padding.
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(m_nameFont);
        painter.setPen(Qt::white);
        OneLineLabel::drawLine(painter, nameTextRect(), m_nameText, m_labelAlignment, layoutDirection());
    }
}

QRectF MovieCard::coveredArea() const
{
    return m_poster->opaqueArea().translated(m_poster->pos()).intersected(QRectF(rect()));
}
