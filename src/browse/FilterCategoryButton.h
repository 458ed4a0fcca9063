#pragma once

#include <QAbstractButton>

// One entry of the filter page's category column: the all entry (with the filter
// picture) or a category's name, on a mark that joins it to the pane while chosen.
class FilterCategoryButton : public QAbstractButton
{
    Q_OBJECT
public:
    FilterCategoryButton(const QString &name, bool withIcon, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool hasIcon() const { return m_withIcon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The filter picture (a funnel), drawn into rect.
    static void drawFilterIcon(QPainter &painter, const QRectF &rect, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF iconSize() const;
    // Its padding, text and icon sizes come from the window's width.
    void applyWindowSizes();

    bool m_withIcon;
    bool m_selected = false;
    qreal m_vPad = 0;
};
