#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLayout;
class QScrollArea;
#include <functional>

// A column of rows of differing heights, one under the other without spacing, whose rows
// are built only once they come near the part of the column in sight: a feed of
// thousands of rows costs what the screen shows. A row not yet built takes its estimated
// height; once built, its own. A built row is kept, with its state, until the column is
// cleared. Adding rows changes the column's height once, however many they are.
//
// A row may draw beyond its place (a shadow under its lower edge): its contents margins
// say by how much, and the column gives it that much room around its place, over its
// neighbours (and below the last row).
//
// Laid out Qt::Horizontal, the same is a strip of items side by side from the leading edge
// (a tag row, a tab strip): what is said here of a row's height then holds for an item's
// width, and the items take the strip's height.
class LazyColumn : public QWidget
{
    Q_OBJECT
public:
    // Builds row index with parent; null when the row draws nothing (it then takes no space).
    using Builder = std::function<QWidget *(qsizetype index, QWidget *parent)>;
    // The height row index is expected to take before it is built.
    using Estimate = std::function<int(qsizetype index)>;

    LazyColumn(Builder builder, Estimate estimate, QWidget *parent = nullptr);
    LazyColumn(Qt::Orientation orientation, Builder builder, Estimate estimate, QWidget *parent = nullptr);
    ~LazyColumn() override;

    // Room left between one row and the next (none by default).
    void setSpacing(int spacing);

    qsizetype count() const { return m_heights.size(); }
    // Rows [count, count + n) follow the ones there are.
    void append(qsizetype n);
    // Removes every row. Removed rows are hidden and no longer watched first, so nothing
    // of them reacts (or logs) on their way out.
    void clear();

    // The built row, or null while it is not built (or draws nothing).
    QWidget *row(qsizetype index) const;
    bool isBuilt(qsizetype index) const;
    qsizetype builtCount() const;
    // The rows as the list holds them: built ones, nulls elsewhere.
    QList<QWidget *> rows() const;
    // Where row index has its place in the column (estimated while not built).
    QRect rowRect(qsizetype index) const;

    // Calls visit on every built row.
    void forEachBuilt(const std::function<void(qsizetype index, QWidget *row)> &visit) const;
    // Drops the built row index (if any) and builds it again now when it is near the view.
    void rebuild(qsizetype index);

    // Asks the estimate again for the rows not built yet (the width they are for changed).
    void reestimate();

    // Builds the rows that have come near the visible part (after a scroll or a move).
    void updateRows();

    QSize sizeHint() const override;

signals:
    // Rows above the visible part changed height by dy once built: the content in sight
    // moved down by dy, and a scroll area keeps it in place by scrolling dy further.
    // (Laid out horizontally: items before the visible part, and the content moved along.)
    void shiftedAbove(int dy);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Row
    {
        QPointer<QWidget> widget;
        bool built = false;
    };

    // The part of the row's whole extent (margins included) that is its place.
    int measure(const QWidget *row) const;
    // What the row draws beyond its place, before it and after it along the column.
    int marginBefore(const QWidget *row) const;
    int marginAfter(const QWidget *row) const;
    // Where area lies along the column: its first and last coordinate and its length.
    struct Span
    {
        qint64 first = 0;
        qint64 last = -1;
        int length = 0;
    };
    Span spanOf(const QRect &area) const;
    static void dispose(QWidget *row);
    // Builds row index; false when the builder called back and cleared the column.
    bool build(qsizetype index);
    // Takes the built rows' heights again and places every built row; returns the change
    // of height of the rows above y.
    int remeasure(int aboveY);
    void recomputeOffsets();
    void place(qsizetype index);
    void placeAll();
    // Calls visit on the built rows whose places (with their margins) may reach into area.
    void visitRowsIn(const QRect &area, const std::function<void(QWidget *)> &visit) const;

    Qt::Orientation m_orientation = Qt::Vertical;
    int m_spacing = 0;
    Builder m_builder;
    Estimate m_estimate;
    QList<Row> m_rows;
    QList<int> m_heights;
    QList<qint64> m_offsets; // m_offsets[i]: top of row i; one more entry for the end (no spacing after)
    bool m_updating = false;
    quint64 m_generation = 0; // bumped by clear(): a build or update under way stops
    int m_widestMargin = 0; // the most any built row draws beyond its place, up or down
};

// column in scroll's content, one under the other: its rows are built as scroll moves, and
// what is in sight stays in place when rows above it take their real height (once layout,
// which holds the column, has taken the new height, scroll goes on by as much).
void followScroll(LazyColumn *column, QScrollArea *scroll, QLayout *layout);
