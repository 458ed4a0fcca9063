#pragma once

#include <QAbstractButton>

class QHBoxLayout;

// A header button: its parts side by side on a translucent white capsule.
class HeaderChip : public QAbstractButton
{
    Q_OBJECT
public:
    explicit HeaderChip(QWidget *parent = nullptr);

    // Adds a part with the given padding around it (leading, top, trailing, bottom).
    void addPart(QWidget *part, const QMargins &padding = {});
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_layout;
};
