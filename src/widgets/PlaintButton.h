#pragma once

#include <QAbstractButton>

class QGraphicsOpacityEffect;

// A button that shows only its label: no bezel, no tint. The label is any widget; it
// fills the button and never takes the clicks itself. While pressed the label dims.
class PlaintButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PlaintButton(QWidget *label = nullptr, QWidget *parent = nullptr);

    void setLabel(QWidget *label);
    QWidget *label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setDimmed(bool dimmed);

    QWidget *m_label = nullptr;
};
