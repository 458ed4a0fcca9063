#pragma once

#include "models/CollectionModels.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class CommentRow;
class QLabel;

// The inside of the comments list's scroll area: one row per comment with 16 points
// between them, a 36-point gap, the footer (the loading row while more may come, else
// the closing line) and another 36-point gap. Every row's height is measured, but rows
// are built only in and near the part in sight and dropped again once far from it, so a
// long list costs what the screen shows.
class CommentListBody : public QWidget
{
    Q_OBJECT
public:
    explicit CommentListBody(QWidget *parent = nullptr);

    void clear();
    void appendItems(const QList<CommentItem> &items);
    void setHasMore(bool hasMore);

    qsizetype count() const { return m_items.size(); }
    // Where row index lies at the current width.
    QRect rowRect(qsizetype index) const;
    // The row widget, or null while it is not built.
    CommentRow *row(qsizetype index) const;
    qsizetype builtCount() const;
    QWidget *loadingRow() const { return m_loadingRow; }
    QLabel *endLine() const { return m_endLine; }
    QWidget *footer() const;

    // Builds the rows near the part in sight and drops the far ones (after a scroll).
    void updateRows();

    static constexpr int kRowSpacing = 16;
    static constexpr int kEndGap = 36;

signals:
    // The loading row has come into view (again).
    void loadingRowAppeared();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void measureFrom(qsizetype first);
    void updateHeight();
    void placeFooter();
    int rowsBottom() const;

    QList<CommentItem> m_items;
    QList<int> m_tops; // top of each row; measured at m_measuredWidth
    QList<int> m_heights;
    int m_measuredWidth = -1;
    QList<QPointer<CommentRow>> m_rows; // one per item; null while not built
    QWidget *m_loadingRow = nullptr;
    QLabel *m_endLine = nullptr;
    bool m_hasMore = true;
    QTimer m_update; // coalesces the scroll and resize steps of one turn
};
