#include "widgets/LazyColumn.h"

#include "widgets/FocusRelease.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/VisibleArea.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QStyle>
#include <algorithm>
#include <utility>

LazyColumn::LazyColumn(Builder builder, Estimate estimate, QWidget *parent)
    : LazyColumn(Qt::Vertical, std::move(builder), std::move(estimate), parent)
{
}

LazyColumn::LazyColumn(Qt::Orientation orientation, Builder builder, Estimate estimate, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_builder(std::move(builder)), m_estimate(std::move(estimate))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_offsets.append(0);
    if (m_orientation == Qt::Vertical) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(0);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setFixedWidth(0);
    }
    // A check of what is on screen then looks at the rows in sight only, not at them all.
    OnScreenTracker::instance().setChildFinder(
        this, [this](const QRect &area, const std::function<void(QWidget *)> &visit) { visitRowsIn(area, visit); });
}

LazyColumn::~LazyColumn()
{
    OnScreenTracker::instance().removeChildFinder(this);
}

void LazyColumn::setSpacing(int spacing)
{
    spacing = qMax(0, spacing);
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    recomputeOffsets();
    placeAll();
    updateRows();
}

LazyColumn::Span LazyColumn::spanOf(const QRect &area) const
{
    if (m_orientation == Qt::Vertical)
        return {area.top(), area.bottom(), area.height()};
    // Items run from the leading edge: measured from the right in a right-to-left strip.
    const QRect logical = QStyle::visualRect(layoutDirection(), rect(), area);
    return {logical.left(), logical.right(), logical.width()};
}

void LazyColumn::visitRowsIn(const QRect &area, const std::function<void(QWidget *)> &visit) const
{
    if (m_rows.isEmpty() || area.isEmpty())
        return;
    // Rows stand in their order; one more on each side covers a row whose new height is
    // not taken yet.
    const Span span = spanOf(area);
    const qint64 top = span.first - m_widestMargin;
    const qint64 bottom = span.last + m_widestMargin;
    auto first = std::upper_bound(m_offsets.cbegin() + 1, m_offsets.cend(), top) - (m_offsets.cbegin() + 1);
    first = qMax<qsizetype>(0, first - 1);
    for (qsizetype i = first; i < m_rows.size(); ++i) {
        if (QWidget *w = m_rows.at(i).widget)
            visit(w);
        if (m_offsets.at(i) > bottom)
            break;
    }
}

void LazyColumn::append(qsizetype n)
{
    if (n <= 0)
        return;
    const qsizetype from = count();
    m_rows.resize(from + n);
    m_heights.reserve(from + n);
    for (qsizetype i = from; i < from + n; ++i)
        m_heights.append(m_estimate ? qMax(0, m_estimate(i)) : 0);
    recomputeOffsets();
    updateRows();
}

void LazyColumn::clear()
{
    // The rows are taken out before any of them goes: hiding one can move the focus and
    // scroll the area, which calls back into updateRows() while the page's data is
    // already gone. By then the column is empty and builds nothing.
    const QList<Row> old = std::exchange(m_rows, {});
    ++m_generation;
    m_heights.clear();
    recomputeOffsets();
    QList<QWidget *> leaving;
    for (const Row &row : old)
        leaving.append(row.widget);
    releaseFocus(this, leaving);
    for (QWidget *row : std::as_const(leaving))
        dispose(row);
}

void LazyColumn::dispose(QWidget *row)
{
    if (!row)
        return;
    // Out of the tracker first: hiding would otherwise report it leaving the screen.
    OnScreenTracker::instance().unwatch(row);
    row->hide();
    row->deleteLater();
}

QWidget *LazyColumn::row(qsizetype index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).widget.data() : nullptr;
}

bool LazyColumn::isBuilt(qsizetype index) const
{
    return index >= 0 && index < m_rows.size() && m_rows.at(index).built;
}

qsizetype LazyColumn::builtCount() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return r.built; });
}

QList<QWidget *> LazyColumn::rows() const
{
    QList<QWidget *> out;
    out.reserve(m_rows.size());
    for (const Row &row : m_rows)
        out.append(row.widget.data());
    return out;
}

QRect LazyColumn::rowRect(qsizetype index) const
{
    if (index < 0 || index >= count())
        return {};
    if (m_orientation == Qt::Vertical)
        return QRect(0, int(m_offsets.at(index)), width(), m_heights.at(index));
    return QStyle::visualRect(layoutDirection(), rect(),
                              QRect(int(m_offsets.at(index)), 0, m_heights.at(index), height()));
}

void LazyColumn::forEachBuilt(const std::function<void(qsizetype, QWidget *)> &visit) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).widget)
            visit(i, m_rows.at(i).widget);
    }
}

void LazyColumn::rebuild(qsizetype index)
{
    if (!isBuilt(index))
        return;
    // Out of the list before it goes, as in clear().
    const Row old = std::exchange(m_rows[index], Row{});
    m_heights[index] = m_estimate ? qMax(0, m_estimate(index)) : 0;
    recomputeOffsets();
    releaseFocus(this, {old.widget});
    dispose(old.widget);
    placeAll(); // the rows below moved, whether or not this one is built again now
    updateRows();
}

void LazyColumn::reestimate()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!m_rows.at(i).built)
            m_heights[i] = m_estimate ? qMax(0, m_estimate(i)) : 0;
    }
    recomputeOffsets();
    placeAll();
}

int LazyColumn::marginBefore(const QWidget *row) const
{
    const QMargins m = row->contentsMargins();
    return m_orientation == Qt::Vertical ? m.top() : m.left();
}

int LazyColumn::marginAfter(const QWidget *row) const
{
    const QMargins m = row->contentsMargins();
    return m_orientation == Qt::Vertical ? m.bottom() : m.right();
}

int LazyColumn::measure(const QWidget *row) const
{
    int least = row->minimumHeight();
    int most = row->maximumHeight();
    int hint = row->sizeHint().height();
    if (m_orientation == Qt::Horizontal) {
        least = row->minimumWidth();
        most = row->maximumWidth();
        hint = row->sizeHint().width();
    }
    const int whole = least == most ? least : qBound(least, hint, most);
    return qMax(0, whole - marginBefore(row) - marginAfter(row));
}

void LazyColumn::recomputeOffsets()
{
    m_offsets.resize(m_heights.size() + 1);
    m_offsets[0] = 0;
    for (qsizetype i = 0; i < m_heights.size(); ++i)
        m_offsets[i + 1] = m_offsets.at(i) + m_heights.at(i) + (i + 1 < m_heights.size() ? m_spacing : 0);
    // What the last rows draw below their places needs room in the column too.
    qint64 end = m_offsets.last();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (const QWidget *w = m_rows.at(i).widget)
            end = qMax(end, m_offsets.at(i) + m_heights.at(i) + marginAfter(w));
    }
    // No widget is larger (a fixed QWIDGETSIZE_MAX reads as no size at all): a list longer
    // than that ends its places there.
    const int extent = int(qMin<qint64>(end, QWIDGETSIZE_MAX - 1));
    if (m_orientation == Qt::Vertical)
        setFixedHeight(extent);
    else
        setFixedWidth(extent);
}

void LazyColumn::place(qsizetype index)
{
    QWidget *w = m_rows.at(index).widget;
    if (!w)
        return;
    w->setGeometry(rowRect(index).marginsAdded(w->contentsMargins()));
}

void LazyColumn::placeAll()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        place(i);
}

bool LazyColumn::build(qsizetype index)
{
    const quint64 generation = m_generation;
    QWidget *w = m_builder ? m_builder(index, this) : nullptr;
    // The builder may have called back and cleared the column: its row has no place.
    if (generation != m_generation) {
        dispose(w);
        return false;
    }
    m_rows[index].built = true;
    m_rows[index].widget = w;
    if (!w) {
        m_heights[index] = 0;
        return true;
    }
    m_heights[index] = measure(w);
    m_widestMargin = qMax(m_widestMargin, qMax(marginBefore(w), marginAfter(w)));
    // Rows stack in their order, so a row's shadow falls under the rows below it.
    for (qsizetype next = index + 1; next < m_rows.size(); ++next) {
        if (m_rows.at(next).widget) {
            w->stackUnder(m_rows.at(next).widget);
            break;
        }
    }
    return true;
}

int LazyColumn::remeasure(int aboveY)
{
    int shift = 0;
    bool changed = false;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QWidget *w = m_rows.at(i).widget;
        if (!w)
            continue;
        const int h = measure(w);
        if (h == m_heights.at(i))
            continue;
        if (m_offsets.at(i) < aboveY)
            shift += h - m_heights.at(i);
        m_heights[i] = h;
        changed = true;
    }
    if (changed)
        recomputeOffsets();
    return shift;
}

void LazyColumn::updateRows()
{
    if (m_updating || m_rows.isEmpty())
        return;
    const QRect area = viewportArea(this);
    if (area.isEmpty())
        return;
    m_updating = true;
    const quint64 generation = m_generation;
    // A screen's height of rows ahead in both directions, so a scroll finds them ready.
    const Span visible = spanOf(area);
    const qint64 top = visible.first - visible.length;
    const qint64 bottom = visible.last + visible.length;
    int shift = 0;
    bool builtSome = false;
    QList<QPointer<QWidget>> shown;
    // Rows built here may turn out taller or shorter than estimated, which brings other
    // rows into the range: go round until the range holds only built rows.
    for (bool builtAny = true; builtAny && generation == m_generation;) {
        builtAny = false;
        const auto first = std::upper_bound(m_offsets.cbegin() + 1, m_offsets.cend(), top);
        for (qsizetype i = first - (m_offsets.cbegin() + 1); i < count() && m_offsets.at(i) <= bottom; ++i) {
            if (m_rows.at(i).built)
                continue;
            const int estimated = m_heights.at(i);
            if (!build(i))
                break;
            if (m_rows.at(i).widget)
                shown.append(m_rows.at(i).widget);
            if (m_offsets.at(i) < visible.first)
                shift += m_heights.at(i) - estimated;
            builtAny = true;
        }
        if (builtAny && generation == m_generation)
            recomputeOffsets();
        builtSome = builtSome || builtAny;
    }
    m_updating = false;
    if (generation != m_generation)
        return; // cleared meanwhile: what was built went with it
    // Nothing built, nothing moved: a scroll past built rows places none of them again.
    if (builtSome)
        placeAll();
    for (const QPointer<QWidget> &w : std::as_const(shown)) {
        if (w)
            w->show();
    }
    if (shift != 0)
        emit shiftedAbove(shift);
}

QSize LazyColumn::sizeHint() const
{
    return {width(), height()};
}

bool LazyColumn::event(QEvent *event)
{
    // A built row changed its size (a new width, its content): take its height again.
    if (event->type() == QEvent::LayoutRequest && !m_updating) {
        const QRect visible = viewportArea(this);
        const int shift = remeasure(visible.isEmpty() ? 0 : int(spanOf(visible).first));
        placeAll();
        if (shift != 0)
            emit shiftedAbove(shift);
        updateRows();
        return true;
    }
    // A strip's items stand from its leading edge, which the direction moves.
    if (event->type() == QEvent::LayoutDirectionChange && m_orientation == Qt::Horizontal)
        placeAll();
    return QWidget::event(event);
}

void LazyColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAll();
    updateRows();
}

void LazyColumn::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    updateRows();
}

void LazyColumn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateRows();
}

void followScroll(LazyColumn *column, QScrollArea *scroll, QLayout *layout)
{
    QScrollBar *bar = scroll->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, column, &LazyColumn::updateRows);
    QObject::connect(column, &LazyColumn::shiftedAbove, column, [column, bar, layout](int dy) {
        QTimer::singleShot(0, column, [bar, layout, dy] {
            layout->activate();
            bar->setValue(bar->value() + dy);
        });
    });
}
