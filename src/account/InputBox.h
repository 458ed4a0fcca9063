#pragma once

#include <QWidget>

// The frame of a sign-in field: a rounded fill with an outline behind it that turns
// light while the field inside has the keyboard focus.
class InputBox : public QWidget
{
    Q_OBJECT
public:
    // field becomes the box's only child, inset 18 points above and below and 16 at the sides.
    explicit InputBox(QWidget *field, QWidget *parent = nullptr);

    static constexpr qreal kRadius = 8;
    static constexpr qreal kOutline = 6;

    void setFocused(bool focused);
    bool isFocused() const { return m_focused; }
    QColor outlineColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_focused = false;
};
