#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Text on one line, cut with an ellipsis when it does not fit, never wrapped. Server text
// is drawn as plain text. Alignment follows the layout direction (leading/trailing); the
// text itself runs in its own direction, so Uyghur reads right to left in any layout.
class OneLineLabel : public QWidget
{
    Q_OBJECT
public:
    OneLineLabel(const QString &text, const QFont &font, const QColor &color, Qt::Alignment alignment,
                 qreal padding = 0, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    Qt::Alignment alignment() const { return m_alignment; }
    qreal padding() const { return m_padding; }
    // The text as drawn at the current width (elided when too long).
    QString shownText() const;
    // Where the drawn text lies, in widget coordinates.
    QRectF textRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The hint's height alone, without laying the text out for its width.
    int hintHeight() const;

    // text with its line breaks made spaces, as it is drawn on one line.
    static QString oneLine(QString text);

    // Draws one line of text into rect the same way (for views that paint their own);
    // direction is the layout's, which decides the side that alignment names.
    static void drawLine(QPainter &painter, const QRectF &rect, const QString &text, Qt::Alignment alignment,
                         Qt::LayoutDirection direction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    Qt::Alignment m_alignment;
    qreal m_padding;
    mutable QSize m_hint; // shaping the text is the dear part of a hint: kept until text or font change
};
