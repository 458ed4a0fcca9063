#pragma once

#include <QFont>
#include <QPainterPath>
#include <QString>
#include <QWidget>

// The strip that carries a title's name over the lower edge of its poster: a gradient
// from clear to black behind one line of white text.
class NameBand : public QWidget
{
    Q_OBJECT
public:
    NameBand(const QString &text, const QFont &font, Qt::Alignment alignment, qreal padding,
             QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    Qt::Alignment alignment() const { return m_alignment; }
    // The poster's rounded shape in band coordinates, so the gradient keeps its corners.
    void setClipPath(const QPainterPath &path);
    int preferredHeight() const;
    QRectF textArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nameFont() const;

    QString m_text;
    QFont m_font; // set on the painter, not the widget: a widget font is resolved and sent round
    Qt::Alignment m_alignment;
    qreal m_padding;
    QPainterPath m_clip;
};
