/*
 * Lays out a comment list by hand inside a fixed-height widget. Every item's top and height are
 * measured up front at the current width, but CommentRow widgets exist only near the visible part
 * and are deleted once far away. One footer sits below the rows: the loading row while more pages
 * exist, which raises loadingRowAppeared, or else the end line. Moves, shows and direction changes
 * queue a zero-delay single update that merges repeats within one event-loop turn.
 */
#include "detail/CommentListBody.h"

#include "detail/CommentRow.h"
#include "widgets/BusyIndicator.h"
#include "widgets/FeedParts.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/VisibleArea.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

CommentListBody::CommentListBody(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);

    m_loadingRow = new QWidget(this);
    auto *loading = new QHBoxLayout(m_loadingRow);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->addWidget(feedFooterText(QStringLiteral("يۈكلىنىۋاتىدۇ..."), m_loadingRow), 0, Qt::AlignVCenter);
    auto *busy = new BusyIndicator(m_loadingRow);
    busy->setFixedSize(50, 50);
    loading->addWidget(busy, 0, Qt::AlignVCenter);
    m_endLine = feedFooterText(QStringLiteral("مۇشۇنچىلىك بوسا بولا ~"), this);
    m_endLine->hide();

    // Each time the loading row comes into view (not while it stays there) the list asks
    // for its next page.
    OnScreenTracker::instance().watch(m_loadingRow, [this](bool onScreen) {
        if (onScreen)
            emit loadingRowAppeared();
    });

    m_update.setSingleShot(true);
    m_update.setInterval(0);
    connect(&m_update, &QTimer::timeout, this, &CommentListBody::updateRows);
    updateHeight();
}

void CommentListBody::clear()
{
    for (const QPointer<CommentRow> &row : std::as_const(m_rows))
        delete row.data();
    m_rows.clear();
    m_items.clear();
    m_tops.clear();
    m_heights.clear();
    updateHeight();
    placeFooter();
}

void CommentListBody::appendItems(const QList<CommentItem> &items)
{
    const qsizetype first = m_items.size();
    m_items.append(items);
    m_rows.resize(m_items.size());
    // Only the new items are measured when the width is unchanged; if the width moved since the
    // last measure, all are re-measured so every top stays consistent.
    measureFrom(m_measuredWidth == width() ? first : 0);
    updateHeight();
    placeFooter();
    m_update.start();
}

void CommentListBody::setHasMore(bool hasMore)
{
    m_hasMore = hasMore;
    m_loadingRow->setVisible(hasMore);
    m_endLine->setVisible(!hasMore);
    updateHeight();
    placeFooter();
}

QWidget *CommentListBody::footer() const
{
    return m_hasMore ? m_loadingRow : static_cast<QWidget *>(m_endLine);
}

QRect CommentListBody::rowRect(qsizetype index) const
{
    if (index < 0 || index >= m_tops.size())
        return {};
    return QRect(0, m_tops.at(index), width(), m_heights.at(index));
}

CommentRow *CommentListBody::row(qsizetype index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).data() : nullptr;
}

qsizetype CommentListBody::builtCount() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(),
                         [](const QPointer<CommentRow> &r) { return !r.isNull(); });
}

void CommentListBody::measureFrom(qsizetype first)
{
    if (first == 0) {
        m_tops.clear();
        m_heights.clear();
    }
    m_measuredWidth = width();
    for (qsizetype i = first; i < m_items.size(); ++i) {
        // Each top follows the previous row's bottom plus kRowSpacing; with a spacing of 10, a row
        // at 0 that is 120 high puts the next at 130.
        const int top = i == 0 ? 0 : m_tops.at(i - 1) + m_heights.at(i - 1) + kRowSpacing;
        m_tops.append(top);
        m_heights.append(CommentRow::heightFor(m_items.at(i), CommentRow::Kind::Comment, m_measuredWidth));
    }
}

int CommentListBody::rowsBottom() const
{
    return m_tops.isEmpty() ? 0 : m_tops.constLast() + m_heights.constLast();
}

void CommentListBody::placeFooter()
{
    QWidget *shown = footer();
    const QSize size = shown->sizeHint();
    // The footer sits one spacing below the last row (no spacing when there are no rows), then
    // kEndGap and one more spacing lower, centred across the width.
    const int top = rowsBottom() + (m_tops.isEmpty() ? 0 : kRowSpacing) + kEndGap + kRowSpacing;
    shown->setGeometry((width() - size.width()) / 2, top, size.width(), size.height());
}

void CommentListBody::updateHeight()
{
    const int rows = rowsBottom() + (m_tops.isEmpty() ? 0 : kRowSpacing);
    // Rows, then gap, spacing, footer, spacing and gap, matching placeFooter so the footer has the
    // same gap below it as above.
    setFixedHeight(rows + kEndGap + kRowSpacing + footer()->sizeHint().height() + kRowSpacing + kEndGap);
}

void CommentListBody::updateRows()
{
    // Stopping the timer drops any queued update that this call already covers.
    m_update.stop();
    // A new width changes every row's height, so all are re-measured and the built rows moved
    // before the visible range is used.
    if (m_measuredWidth != width()) {
        measureFrom(0);
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i))
                m_rows.at(i)->setGeometry(rowRect(i));
        }
        updateHeight();
        placeFooter();
    }
    const QRect visible = viewportArea(this);
    if (visible.isEmpty() || width() <= 0)
        return;
    // A screen's height built ahead in both directions, so a scroll finds its rows ready;
    // rows more than two screens away are dropped.
    const int screen = visible.height();
    const int buildTop = visible.top() - screen;
    const int buildBottom = visible.bottom() + screen;
    const int keepTop = visible.top() - 2 * screen;
    const int keepBottom = visible.bottom() + 2 * screen;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const int top = m_tops.at(i);
        const int bottom = top + m_heights.at(i);
        CommentRow *built = m_rows.at(i).data();
        if (built && (bottom < keepTop || top > keepBottom)) {
            delete built;
            m_rows[i] = nullptr;
        } else if (!built && bottom >= buildTop && top <= buildBottom) {
            auto *row = new CommentRow(m_items.at(i), CommentRow::Kind::Comment, this);
            row->setGeometry(rowRect(i));
            row->show();
            m_rows[i] = row;
        }
    }
}

void CommentListBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width change re-measures at once because the fixed height depends on it; other resizes
    // wait for the queued update.
    if (m_measuredWidth != width())
        updateRows();
    else
        m_update.start();
}

void CommentListBody::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_update.start();
}

void CommentListBody::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_update.start();
}

void CommentListBody::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        m_update.start();
}
