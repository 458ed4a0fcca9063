#pragma once

#include "models/HomeModels.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

class ObserverdParam;
class PlaintButton;

// The shortcut row: four fixed coloured tiles (today's list, recommendations, rankings,
// the filter screen). The server's row only lends its place in the feed; its tiles are
// not shown. A tap asks the home screen, through the shared request, for that page. Its
// contents margins are room for the tiles' shadows around the row's place.
class CatViewType : public QWidget
{
    Q_OBJECT
public:
    // Keys "id", "type", "name", "color", "icon" (a system symbol name).
    using Item = QMap<QString, QString>;

    CatViewType(const HomeItem &row, const QSizeF &feedSize, ObserverdParam *showRank,
                QWidget *parent = nullptr);

    // A new feed size (after a window resize): the tiles take the new width, in place.
    void setFeedSize(const QSizeF &feedSize);

    // The four tiles, in order; the same for every row.
    static QList<Item> fixedItems();

    const QList<Item> &items() const { return m_items; }
    QSizeF feedSize() const { return m_size; }
    qreal s() const { return m_s; } // gap between the tiles
    qreal itemW() const { return m_itemW; }
    qreal itemH() const { return m_itemH; }
    qreal iconBox() const { return m_itemH / 3; }
    qreal iconSize() const { return 0.25 * m_itemH; }
    qreal nameSize() const;
    qreal cornerRadius() const;
    const QList<PlaintButton *> &buttons() const { return m_buttons; }
    // The tile's coloured area inside the row.
    QRectF tileRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void takeFeedSize(const QSizeF &feedSize);
    void layoutTiles();
    void onTap(const QString &type);

    QSizeF m_size;
    HomeItem m_tab;
    qreal m_s = 0;
    QList<Item> m_items;
    qreal m_itemW = 0;
    qreal m_itemH = 0;
    QPointer<ObserverdParam> m_showRank;
    QList<PlaintButton *> m_buttons;
};
