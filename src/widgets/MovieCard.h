#pragma once

#include "widgets/ContentMode.h"

#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QWidget>

class MyImageView;
class NameBand;
class OneLineLabel;

// The poster tile of one title: its image at a given size, its label badge in the
// image's top-trailing corner (a third of the shorter side), and its name on one line,
// either below the image or over the image's lower edge on a dark gradient.
class MovieCard : public QWidget
{
    Q_OBJECT
public:
    // What the card shows of a title tile.
    struct Item
    {
        QString src1;   // poster path (relative or absolute)
        QString labels; // label key; empty for no badge
        QString name;
    };

    MovieCard(const Item &item, bool nameIsBottom, Qt::Alignment labelAlignment, ContentMode imageMode,
              const QSizeF &size, qreal textSize, QWidget *parent = nullptr);

    // The poster address for a path at a card width: the image host's next size step
    // above the width ("w=300.0" asks for 512).
    static QString posterUrl(const QString &src1, qreal width);
    // The badge's side: a third of the shorter side of the image.
    static qreal badgeSide(const QSizeF &size);
    // Where the name over the image sits in its line: trailing for Uyghur, else leading.
    static Qt::Alignment overlayNameAlignment(const QString &lang);
    // Spacing between the image and the name below it.
    static constexpr int kNameSpacing = 8;

    const Item &item() const { return m_item; }
    QSizeF imageSize() const { return m_size; }
    bool nameIsBottom() const { return m_nameIsBottom; }
    qreal cornerRadius() const;
    MyImageView *poster() const { return m_poster; }
    MyImageView *badge() const { return m_badge; } // null when the title has no label
    OneLineLabel *nameLabel() const { return m_name; }
    NameBand *nameBand() const { return m_band; } // null when the name is below
    QRect imageRect() const;
    // Where the poster's shadow is cast (the drawn image, in card coordinates); empty
    // while no image shows. Its strength follows poster()->opacity().
    QRectF shadowArea() const;
    // Where the poster paints opaque pixels over its shadow (card coordinates): the shadow
    // need not be drawn there.
    QRectF coveredArea() const;
    // Off: the card draws no shadow, as its holder draws it with room around the card.
    void setCastsShadow(bool casts);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutChildren();
    QPainterPath roundedImagePath() const; // the image's rounded shape, in card coordinates

    Item m_item;
    bool m_nameIsBottom;
    Qt::Alignment m_labelAlignment;
    ContentMode m_imageMode;
    QSizeF m_size;
    qreal m_textSize;
    MyImageView *m_poster = nullptr;
    MyImageView *m_badge = nullptr;
    OneLineLabel *m_name = nullptr;
    NameBand *m_band = nullptr;
    bool m_castsShadow = true;
};
