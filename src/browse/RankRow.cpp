#include "browse/RankRow.h"

#include "app/Consts.h"
#include "app/StringExt.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/LineLimitedText.h"
#include "widgets/MyImageView.h"
#include "widgets/OneLineLabel.h"
#include "widgets/PlainLabel.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

const QColor kScoreYellow(255, 214, 10);
const QColor kFaintWhite(255, 255, 255, 102);
constexpr int kNameGap = 36;
constexpr int kDetailGap = 20;
constexpr qreal kLineSpacing = 6;

QFont scoreFont()
{
    return systemFont(46, QFont::DemiBold);
}
QFont detailFont()
{
    return UgElipbeFont(24);
}

int topLineHeight()
{
    return std::max({QFontMetrics(scoreFont()).height(), QFontMetrics(UgFont(26)).height(),
                     QFontMetrics(UgElipbeFont(32)).height()});
}

// The band along a series' poster bottom: episodes out over episodes in all, on a
// gradient that darkens towards the edge so the numbers read on any picture.
class EpisodeBand : public QWidget
{
public:
    EpisodeBand(qint64 curSet, qint64 maxSet, QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 32, 0, 22);
        row->setSpacing(Metrics::defaultSpacing);
        row->addStretch(1);
        row->addWidget(plainLabel(QString::number(curSet) + QStringLiteral("-قىسىم"), UgFont(30),
                                  hexColor(QStringLiteral("#26B5FF")), this));
        row->addWidget(plainLabel(QStringLiteral("/ ") + QString::number(maxSet), systemFont(28), Qt::white, this));
        row->addStretch(1);
    }
    // The card's rounded outline, in the band's coordinates.
    void setClipPath(const QPainterPath &path) { m_clip = path; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_clip.isEmpty())
            painter.setClipPath(m_clip);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, QColor(0, 0, 0, 0));
        fade.setColorAt(1, QColor(0, 0, 0, 255));
        painter.fillRect(rect(), fade);
    }

private:
    QPainterPath m_clip;
};

} // namespace

RankRowMetrics RankRowMetrics::forWidth(double screenWidth)
{
    RankRowMetrics m;
    m.listW = 0.7 * screenWidth;
    m.listH = 0.147 * m.listW;
    m.imgW = m.listH / 0.55;
    return m;
}

QString RankRow::posterUrl(const QString &hPos, double imgW)
{
    if (hPos.isEmpty())
        return {};
    return Consts::fullUrl(
        appendParams(QStringLiteral("w=") + QString::number(imgW, 'g', QLocale::FloatingPointShortest), hPos));
}

QString RankRow::rankText(qsizetype position)
{
    return QString::number(qint64(position) + 1);
}

int RankRow::detailLines(const RankRowMetrics &metrics)
{
    const qreal room = metrics.listH - 2 * kVPad - topLineHeight() - kDetailGap - 2 * Metrics::defaultSpacing;
    const qreal line = QFontMetricsF(detailFont()).height();
    // The lines that fit, counting the spacing between them; one at least, as a text
    // always shows its first line.
    const int fit = int(qFloor((room + kLineSpacing) / (line + kLineSpacing)));
    return qBound(1, fit, 3);
}

RankRow::RankRow(const RankListItem &item, const RankRowMetrics &metrics, QWidget *parent)
    : QWidget(parent), m_item(item), m_metrics(metrics)
{
    setFixedSize(sizeHint());
    m_score = plainLabel(item.score, scoreFont(), kScoreYellow, this);
    m_cats = new OneLineLabel(item.catInfos, UgFont(26), kFaintWhite, Qt::AlignRight | Qt::AlignVCenter, 0, this);
    m_name = new OneLineLabel(item.name, UgElipbeFont(32), Qt::white, Qt::AlignRight | Qt::AlignVCenter, 0, this);
    m_detail = new LineLimitedText(item.detail, detailFont(), kFaintWhite, detailLines(metrics), kLineSpacing,
                                   Qt::AlignTrailing | Qt::AlignVCenter, this);

    const QSizeF posterSize(metrics.imgW, metrics.listH);
    m_poster = new MyImageView(posterUrl(item.hPos, metrics.imgW), posterSize, ContentMode::Fill, true, this);
    if (item.type >= 2)
        m_band = new EpisodeBand(item.curSet, item.maxSet, this);
    if (!item.labels.isEmpty()) {
        const QString badge = Consts::getLabel(item.labels);
        if (!badge.isEmpty()) {
            const qreal side = metrics.listH / 2.2;
            m_badge = new MyImageView(Consts::fullUrl(badge), QSizeF(side, side), ContentMode::Fit, true, this);
        }
    }
    place();
}

QSize RankRow::sizeHint() const
{
    return QSize(qRound(m_metrics.listW), qRound(m_metrics.listH));
}

void RankRow::place()
{
    const int w = width();
    const int h = height();
    const int posterW = qRound(m_metrics.imgW);
    const int posterX = w - posterW;

    // The text column: the part the poster leaves, less its padding; its content centred
    // on it (it may run into the padding on a short card, where the clip cuts it).
    const int colX = kHPad;
    const int colW = qMax(0, posterX - 2 * kHPad);
    const int topH = topLineHeight();
    const int detailH = m_detail->linesHeight(colW);
    const int blockH = topH + 2 * Metrics::defaultSpacing + kDetailGap + detailH;
    const int top = kVPad + ((h - 2 * kVPad) - blockH) / 2;

    // Measured texts get a little room over their advance, so shaping never cuts them.
    constexpr int slack = 4;
    const int scoreW = qMin(m_score->sizeHint().width(), colW);
    m_score->setGeometry(colX, top, scoreW, topH);
    // The name keeps its whole width while it can (at most what the score leaves); the
    // categories take what is left before it and are cut first.
    const int rest = qMax(0, colW - scoreW - Metrics::defaultSpacing);
    const int nameW = qMin(m_name->sizeHint().width() + slack, rest);
    m_name->setGeometry(colX + colW - nameW, top, nameW, topH);
    const int catRoom = qMax(0, rest - nameW - kNameGap);
    const int catW = qMin(m_cats->sizeHint().width() + slack, catRoom);
    m_cats->setGeometry(colX + colW - nameW - kNameGap - catW, top, catW, topH);
    m_detail->setGeometry(colX, top + topH + 2 * Metrics::defaultSpacing + kDetailGap, colW, detailH);

    m_poster->setGeometry(posterX, 0, posterW, h);
    const QPainterPath clip = RoundedCorners::path(QRectF(-posterX, 0, w, h), kRadius);
    m_poster->setClipPath(clip);
    if (m_band) {
        const int bandH = m_band->sizeHint().height();
        m_band->setGeometry(posterX, h - bandH, posterW, bandH);
        static_cast<EpisodeBand *>(m_band)->setClipPath(
            RoundedCorners::path(QRectF(-posterX, bandH - h, w, h), kRadius));
    }
    if (m_badge) {
        const int side = qRound(m_metrics.listH / 2.2);
        m_badge->setGeometry(w - side, 0, side, side);
        m_badge->setClipPath(RoundedCorners::path(QRectF(side - w, 0, w, h), kRadius));
    }
}

void RankRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    place(); // the texts measure with the screen they are shown on
}

void RankRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(RoundedCorners::path(QRectF(rect()), kRadius), hexColor(QStringLiteral("#242424")));
}
