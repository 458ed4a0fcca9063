#pragma once

#include "widgets/ContentMode.h"

#include <QAbstractButton>
#include <QFont>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

class MyImageView;
class NameBand;

// The poster tile of one title: its image at a given size, its label badge in the
// image's top-trailing corner (a third of the shorter side), and its name on one line,
// either below the image (drawn by the card itself, cut with an ellipsis) or over the
// image's lower edge on a dark gradient.
// The card is a button, so a row of tiles needs no widget around each card to take its
// taps: made focusable (setFocusPolicy), it is one, and assistive tools read it as one.
// Left unfocusable, as it is made, it is the plain face of another button and reads as
// a plain widget.
class MovieCard : public QAbstractButton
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
    NameBand *nameBand() const { return m_band; } // null when the name is below
    // The line the name below the image is drawn in, padding included; empty when the
    // name is over the image.
    QRect nameRect() const;
    // The name below the image as drawn at the card's width (elided when too long).
    QString shownName() const;
    // The name's font below the image, as the card resolves it.
    QFont nameFont() const;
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

signals:
    // The poster's image came, went or faded a step: whoever draws the shadow draws it again.
    void shadowChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutChildren();
    QPainterPath roundedImagePath() const; // the image's rounded shape, in card coordinates
    int nameHeight() const;
    QRectF nameTextRect() const; // nameRect() inside its padding
    void posterChanged();

    Item m_item;
    bool m_nameIsBottom;
    Qt::Alignment m_labelAlignment;
    ContentMode m_imageMode;
    QSizeF m_size;
    qreal m_textSize;
    MyImageView *m_poster = nullptr;
    MyImageView *m_badge = nullptr;
    NameBand *m_band = nullptr;
    bool m_castsShadow = true;
    // The name below the image: drawn by the card, so a tile needs no widget for it.
    QString m_nameText;
    QFont m_nameFont;
    qreal m_namePadding = 0;
    mutable int m_nameHeight = -1; // kept until the font changes
};
