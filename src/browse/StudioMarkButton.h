#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The face of the studio page's favourite and subscribe buttons: a caption and then a
// symbol on a rounded gray plate. While on, the symbol's filled form is drawn as a green
// mark on a white disc.
class StudioMarkButton : public QWidget
{
    Q_OBJECT
public:
    StudioMarkButton(const QString &caption, const QString &offSymbol, const QString &onSymbol,
                     QWidget *parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    // The symbol drawn now.
    QString symbol() const;
    const QString &caption() const { return m_caption; }
    static QColor green();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal symbolSize() const;

    QString m_caption;
    QString m_offSymbol;
    QString m_onSymbol;
    bool m_on = false;
};
