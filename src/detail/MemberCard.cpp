/*
 * Builds a collection member's card: a poster at the top, a part-number disc over its
 * bottom-leading corner, the name in at most two lines, and a centred status row. The constructor
 * creates the children and resizes the card to its hint; resizeEvent then places every child, so
 * positions exist only after a resize. cardHeight is static and equal for every member, which is
 * what MemberSection passes to setCount before any card exists.
 */
#include "detail/MemberCard.h"

#include "detail/DetailPoster.h"
#include "widgets/Colors.h"
#include "widgets/DetailStyle.h"
#include "widgets/Fonts.h"
#include "widgets/LineLimitedText.h"
#include "widgets/MovieCard.h"
#include "widgets/PlainLabel.h"
#include "widgets/SizeRule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QtMath>

namespace {

// The status labels and statusHeight share this font, so the measured row height matches what is
// drawn.
QFont statusFont()
{
    return UgFont(22);
}

// The part number on a dark disc, the disc as wide as the padded number's shorter side.
class PartNumber : public QWidget
{
public:
    PartNumber(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFont(SanFont(26));
        const QFontMetrics fm(font());
        // Sized once from the font metrics plus padding on each side; the disc is never placed by
        // a layout.
        resize(fm.horizontalAdvance(m_text) + 2 * MemberCard::kPartPadding,
               fm.height() + 2 * MemberCard::kPartPadding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // A 60% opaque black.
        painter.setBrush(QColor(0, 0, 0, qRound(0.6 * 255)));
        // With a number measuring 16 × 30, the widget is 44 × 58 and the disc 44 across, centred
        // vertically.
        const qreal d = qMin(width(), height());
        painter.drawEllipse(QRectF((width() - d) / 2, (height() - d) / 2, d, d));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

MemberCard::MemberCard(const Child &item, QWidget *parent) : QWidget(parent), m_item(item)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_poster = new DetailPoster(MovieCard::posterUrl(item.vPos, kWidth), QSizeF(kWidth, kPosterHeight),
                                DetailImages::badgeUrl(item.labels), kPosterHeight * 0.25, this);
    setAccessibleName(item.name);
    m_part = new PartNumber(QString::number(item.collectionSort), this);

    m_name = new LineLimitedText(item.name, UgFont(26), Qt::white, 2, 10, Qt::AlignHCenter | Qt::AlignVCenter,
                                 this);

    m_status = new QWidget(this);
    auto *status = new QHBoxLayout(m_status);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(Metrics::defaultSpacing);
    status->addStretch(1);
    const QColor white = DetailStyle::withAlpha(Qt::white, 0.8);
    // When every episode is out, one label reads the count with the finished suffix; otherwise
    // three labels repeat the header's "cur-suffix / max" pattern at 0.8 opacity.
    if (item.curSet == item.maxSet) {
        status->addWidget(plainLabel(QString::number(item.curSet) + QStringLiteral(" قىسىم تامام"),
                                     statusFont(), white, m_status));
    } else {
        status->addWidget(plainLabel(QString::number(item.curSet) + QStringLiteral("-قىسىم"), statusFont(),
                                     DetailStyle::withAlpha(namedColor(QStringLiteral("blue")), 0.8),
                                     m_status));
        status->addWidget(plainLabel(QStringLiteral("/"), statusFont(), white, m_status));
        status->addWidget(plainLabel(QString::number(item.maxSet), statusFont(), white, m_status));
    }
    // Stretches on both sides centre the labels in the row.
    status->addStretch(1);
    // Triggers resizeEvent, so the children are placed even before any layout sizes the card.
    resize(sizeHint());
}

int MemberCard::statusHeight()
{
    return QFontMetrics(statusFont()).height();
}

int MemberCard::cardHeight()
{
    const int s = Metrics::defaultSpacing;
    // Summed top to bottom: with a spacing of 10 and a status font 30 high, 450 + 10 + 12 + 90 +
    // 10 + 30 + 10 = 612.
    return kPosterHeight + s + kNameTopPadding + kNameHeight + s + statusHeight() + kStatusBottomPadding;
}

QList<QLabel *> MemberCard::statusTexts() const
{
    // Only direct children, in creation order, which is layout order; the stretches are not
    // widgets.
    return m_status->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

QSize MemberCard::sizeHint() const
{
    return {kWidth, cardHeight()};
}

void MemberCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int s = Metrics::defaultSpacing;
    m_poster->move(0, 0);
    // Bottom-leading corner of the poster, 10 in from the leading edge.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In right-to-left layouts the leading edge is the right one, so the disc's right edge sits 10
    // in from the card's right.
    const int partX = rtl ? width() - kPartLeadingPadding - m_part->width() : kPartLeadingPadding;
    // The disc's bottom edge is flush with the poster's bottom.
    m_part->move(partX, kPosterHeight - m_part->height());
    // Keeps the disc stacked above the poster.
    m_part->raise();
    const int nameTop = kPosterHeight + s + kNameTopPadding;
    m_name->setGeometry(0, nameTop, width(), kNameHeight);
    // One spacing below the name box, whatever the name's actual line count.
    m_status->setGeometry(0, nameTop + kNameHeight + s, width(), statusHeight());
}
