#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>
#include <QWidget>

// A one-line text on a capsule (a rounded rectangle with fully round ends): the detail
// page's tab buttons. The text is shown as plain text.
class CapsuleText : public QWidget
{
    Q_OBJECT
public:
    CapsuleText(const QString &text, const QFont &font, const QMargins &padding, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setFill(const QColor &fill);
    const QString &text() const { return m_text; }
    QColor fill() const { return m_fill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QMargins m_padding;
    QColor m_fill = Qt::transparent;
};
