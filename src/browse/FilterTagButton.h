#pragma once

#include <QAbstractButton>
#include <QtMath>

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

    // What a row of tags needs before its tags are built: the height every tag has, and
    // about how wide the tag of a name is, without laying its text out (a row of thousands
    // is measured in a moment; each tag takes its exact width once built).
    struct RowMetrics
    {
        int height = 0;
        qreal charWidth = 0;
        qreal padding = 0;
        int roughWidth(const QString &name) const { return qCeil(name.size() * charWidth + 2 * padding) + 1; }
    };
    static RowMetrics rowMetrics();

    // Its padding and text size come from the window's width. The page that holds a row
    // calls this for its built tags when that width changes: a row of thousands has one
    // registration, not one a tag.
    void applyWindowSizes();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    qreal m_hPad = 0;
    qreal m_vPad = 0;
};
