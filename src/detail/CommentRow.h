#pragma once

#include "models/CollectionModels.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>

class MyImageView;
class QTextLayout;

// One comment (or bullet comment) of the detail page's comments list, or one of its
// replies: like column, name and time line, content and avatar, on a rounded gray card.
// A comment row shows its replies one level deep; a reply's own replies are not shown.
// The row paints its texts itself, so the list can measure a row's height for a width
// without building it (heightFor gives what the built row takes).
class CommentRow : public QWidget
{
    Q_OBJECT
public:
    enum class Kind
    {
        Comment,
        Reply
    };

    CommentRow(const CommentItem &item, Kind kind, QWidget *parent = nullptr);
    ~CommentRow() override;

    // The height a row of this item takes at width.
    static int heightFor(const CommentItem &item, Kind kind, int width);

    const CommentItem &item() const { return m_item; }
    Kind kind() const { return m_kind; }
    MyImageView *avatar() const { return m_avatar; }
    const QList<CommentRow *> &replies() const { return m_replies; }

    // What the row draws, in its own coordinates (after the layout direction).
    QRectF likeColumnRect() const;
    QRectF heartRect() const;
    QRectF contentRect() const;
    QRectF headerRect() const;
    QColor heartColor() const;
    QString timeText() const { return m_timeText; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Geometry;
    void relayout();
    QRectF mirrored(const QRectF &rect) const;

    CommentItem m_item;
    Kind m_kind;
    QString m_timeText;
    MyImageView *m_avatar = nullptr;
    QList<CommentRow *> m_replies;
    std::unique_ptr<Geometry> m_geometry;
    std::unique_ptr<QTextLayout> m_content;
};
