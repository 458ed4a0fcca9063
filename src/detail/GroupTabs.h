#pragma once

#include <QStringList>
#include <QWidget>

// The row of group tabs under the information tab's episode grid: one caption per
// group ("01-20", "21-40", …), the selected one underlined. It neither scrolls nor wraps.
class GroupTabs : public QWidget
{
    Q_OBJECT
public:
    explicit GroupTabs(const QStringList &labels, int selected, QWidget *parent = nullptr);

    static constexpr int kSpacing = 16;

    void setSelected(int index);
    int selected() const { return m_selected; }
    const QStringList &labels() const { return m_labels; }
    QRect tabRect(int index) const; // the caption with its padding
    int tabAt(const QPoint &point) const;

    QSize sizeHint() const override;
    // Never widens the page: on a narrow window the row shrinks to fit instead.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

signals:
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int captionHeight() const;
    qreal scale() const;

    QStringList m_labels;
    int m_selected;
    int m_pressed = -1;
    // The tabs as last laid out, for the width and direction they were laid out at.
    mutable QList<QRect> m_tabRects;
    mutable int m_layoutWidth = -1;
    mutable int m_layoutRtl = -1;
    mutable qreal m_layoutScale = 1;
};
