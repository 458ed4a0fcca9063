/*
 * Lays out a one-line row of facts from its trailing edge. The optional rating icon comes first,
 * then the duration at its full text width, then the categories in whatever width is left.
 * sizeHint asks for every part's full width, while minimumSizeHint allows a width of zero, so only
 * the categories give way when space is short. Placement runs again on each resize and whenever
 * the icon's image reports a new aspect.
 */
#include "detail/TitleFactsRow.h"

#include "widgets/DetailStyle.h"
#include "widgets/FittedImage.h"
#include "widgets/Fonts.h"
#include "widgets/OneLineLabel.h"
#include "widgets/SizeRule.h"

#include <QFontMetricsF>
#include <QResizeEvent>
#include <QtMath>

namespace {
// The whole text's width: whole-pixel metrics can come out a little short, and the label
// would then cut its last letters.
int naturalWidth(const OneLineLabel *label)
{
    return qCeil(QFontMetricsF(label->font()).horizontalAdvance(label->text())) + 1;
}
} // namespace

TitleFactsRow::TitleFactsRow(const QString &categories, const QString &duration,
                             const std::optional<QString> &ratingIcon, qreal textSize, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_categories =
        new OneLineLabel(categories, UgFont(textSize), DetailStyle::gray(), Qt::AlignTrailing, 0, this);
    m_duration =
        new OneLineLabel(duration, UgFont(textSize), DetailStyle::gray(), Qt::AlignTrailing, 0, this);
    if (ratingIcon) {
        m_icon = new RatingIcon(*ratingIcon, this);
        // The icon's hinted width can change once its image knows its aspect, so the children are
        // placed again.
        connect(m_icon->image(), &FittedImage::aspectChanged, this, &TitleFactsRow::placeChildren);
    }
}

QSize TitleFactsRow::sizeHint() const
{
    int h = qMax(m_categories->sizeHint().height(), m_duration->sizeHint().height());
    int w = naturalWidth(m_categories) + Metrics::defaultSpacing + naturalWidth(m_duration);
    if (m_icon) {
        h = qMax(h, m_icon->sizeHint().height());
        w += Metrics::defaultSpacing + m_icon->sizeHint().width();
    }
    return {w, h};
}

QSize TitleFactsRow::minimumSizeHint() const
{
    // A zero minimum width lets the row be squeezed; placeChildren then narrows the categories
    // instead of the duration or icon.
    return {0, sizeHint().height()};
}

void TitleFactsRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void TitleFactsRow::placeChildren()
{
    // Laid out from the trailing end; mirrored for a right-to-left row.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto place = [this, rtl](QWidget *w, int fromTrailing, int width, int shift) {
        const int h = w->sizeHint().height();
        // Each child keeps its hinted height and is centred vertically in the row.
        const int y = (height() - h) / 2;
        // For example, a row 300 wide with fromTrailing 0, width 50 and shift 10 gives x = 240; in
        // right-to-left it mirrors to 300 - 240 - 50 = 10.
        int x = this->width() - fromTrailing - width - shift;
        if (rtl)
            x = this->width() - x - width;
        w->setGeometry(x, y, width, h);
    };
    int used = 0;
    if (m_icon) {
        const int w = m_icon->sizeHint().width();
        place(m_icon, used, w, 0);
        // used grows by each placed part plus one spacing, so the next part starts further toward
        // the leading side.
        used += w + Metrics::defaultSpacing;
    }
    const int durationW = naturalWidth(m_duration);
    place(m_duration, used, durationW, kDurationShift);
    used += durationW + Metrics::defaultSpacing;
    // The categories take what is left, down to nothing, cut with an ellipsis.
    const int categoriesW = qMax(0, qMin(naturalWidth(m_categories), width() - used - kCategoriesShift));
    // With used = icon + duration + two spacings, the categories get at most width() - used - 40;
    // when that is negative they get 0 and are not shown.
    place(m_categories, used, categoriesW, kCategoriesShift);
}
