#pragma once

#include <QPainterPath>
#include <QWidget>

// A thin capsule outline over a widget, shaded from light at the top-leading corner to
// dark at the bottom-trailing one (the banner's play pill). It follows its target's size
// and lets every click through.
class OutlineCapsuleModifier : public QWidget
{
    Q_OBJECT
public:
    // Puts the outline over target; the overlay is a child of target.
    static OutlineCapsuleModifier *apply(QWidget *target, qreal lineWidth);

    qreal lineWidth() const { return m_lineWidth; }
    // The capsule for a rect: corner radius half the shorter side.
    static QPainterPath capsule(const QRectF &rect);
    static void paint(QPainter &painter, const QRectF &rect, qreal lineWidth, Qt::LayoutDirection direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    OutlineCapsuleModifier(QWidget *target, qreal lineWidth);

    qreal m_lineWidth;
};
