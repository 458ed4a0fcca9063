#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The face of one tile of the detail page's action row: a symbol over a caption on a
// faint rounded square. Its size follows the window width:
// w = ⌊poster height × 0.28⌋ − 3840 ÷ W, height w + 10, symbol 42 − 3840 ÷ W,
// caption 22 − 3840 ÷ W.
class ActionTile : public QWidget
{
    Q_OBJECT
public:
    // How the symbol is drawn: in one colour, or as a coloured mark on a white disc.
    enum class Style
    {
        Plain,
        Palette
    };

    ActionTile(const QString &symbol, const QString &caption, QWidget *parent = nullptr);

    void setLook(const QString &symbol, const QString &caption, Style style, const QColor &primary);
    // Takes the sizes for the current window width.
    void updateSizes();

    const QString &symbol() const { return m_symbol; }
    const QString &caption() const { return m_caption; }
    Style style() const { return m_style; }
    QColor primary() const { return m_primary; }

    static qreal tileWidth(qreal posterHeight, qreal screenWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_caption;
    Style m_style = Style::Plain;
    QColor m_primary = Qt::white;
    QSize m_size;
};
