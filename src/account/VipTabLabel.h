#pragma once

#include <QString>
#include <QWidget>

// One half of the membership page's tab strip: its text centred on a shape with rounded
// top corners, gold when selected and dark otherwise.
class VipTabLabel : public QWidget
{
    Q_OBJECT
public:
    explicit VipTabLabel(const QString &text, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    const QString &text() const { return m_text; }

    static constexpr qreal kRadius = 30;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_selected = false;
};
