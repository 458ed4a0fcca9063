#pragma once

#include <QWidget>

class QLabel;

// The blue accent capsule that closes a section title of the detail page, and follows the
// title's name in the title panel: 4 × 30, lifted 4 points above the line's centre.
class AccentBar : public QWidget
{
    Q_OBJECT
public:
    explicit AccentBar(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A section's header row on the detail page: a spacer, the title in white at 30 points,
// then the accent bar; the spacer pushes both to the trailing end.
class DetailSectionHeader : public QWidget
{
    Q_OBJECT
public:
    explicit DetailSectionHeader(const QString &title, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);

private:
    QLabel *m_title = nullptr;
};
