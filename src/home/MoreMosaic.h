#pragma once

#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

class MyImageView;

// The closing "more" tile of a long grid row: four posters of the folded tiles in a
// two by two mosaic under a dark veil, a double chevron in the middle and, when asked
// for, the words "تېخىمۇ كۆپ" in the bottom corner. It is one tile in size.
class MoreMosaic : public QWidget
{
    Q_OBJECT
public:
    static const QString &moreText();
    static constexpr qreal kCornerRadius = 16;

    // captionSize 0: no words inside the tile (the row puts them below it).
    MoreMosaic(const QStringList &paths, const QSizeF &tileSize, qreal chevronSize, qreal captionSize,
               QWidget *parent = nullptr);

    // The address of one mosaic image: half a tile wide, at the host's next size step.
    static QString imageUrl(const QString &path, const QSizeF &tileSize);
    // The drawn size of one mosaic image.
    static QSizeF imageSize(const QSizeF &tileSize);

    QSizeF tileSize() const { return m_tileSize; }
    qreal chevronSize() const { return m_chevronSize; }
    qreal captionSize() const { return m_captionSize; }
    const QList<MyImageView *> &images() const { return m_images; }
    // Where the words are drawn inside the tile; empty without them.
    QRectF captionRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutImages();

    QSizeF m_tileSize;
    qreal m_chevronSize;
    qreal m_captionSize;
    QList<MyImageView *> m_images;
    QWidget *m_veil = nullptr;
};
