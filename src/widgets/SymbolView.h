#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One system symbol (see Icons), centred in the widget; optionally on a filled circle,
// as the round close buttons draw it.
class SymbolView : public QWidget
{
    Q_OBJECT
public:
    SymbolView(const QString &symbol, qreal size, const QColor &color, QWidget *parent = nullptr);

    // A disc of fill behind the symbol, padding wide around the symbol's box.
    void setCircle(const QColor &fill, qreal padding);
    void setSymbol(const QString &symbol);
    void setColor(const QColor &color);
    void setSymbolSize(qreal size);

    const QString &symbol() const { return m_symbol; }
    qreal symbolSize() const { return m_size; }
    QColor color() const { return m_color; }
    QColor circleFill() const { return m_circleFill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_size;
    QColor m_color;
    QColor m_circleFill = Qt::transparent;
    qreal m_padding = 0;
};
