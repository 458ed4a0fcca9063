#pragma once

#include <QColor>
#include <QLabel>
#include <QMargins>

// White plain text on a filled capsule (the tab strip's tabs and its own background, the
// id badge, the sign-in and sign-out buttons). White also inside a button.
class CapsuleLabel : public QLabel
{
    Q_OBJECT
public:
    CapsuleLabel(const QString &text, const QFont &font, const QColor &fill, const QMargins &padding,
                 QWidget *parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};
