#pragma once

#include <QAbstractButton>

// One tag of a filter row: its name on a rounded dark fill while it is the row's choice.
class FilterTagButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit FilterTagButton(const QString &name, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static const QColor &selectedFill();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Its padding and text size come from the window's width.
    void applyWindowSizes();

    bool m_selected = false;
    qreal m_hPad = 0;
    qreal m_vPad = 0;
};
