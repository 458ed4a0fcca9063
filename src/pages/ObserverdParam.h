#pragma once

#include <QObject>
#include <QString>

// How a row deep in the feed asks the home screen for the ranking list of a kind
// ("today", "recommend", "rank") or the filter page ("filter"). The row sets param, then
// show; the layered page clears show when it closes and leaves param as it was.
class ObserverdParam : public QObject
{
    Q_OBJECT
public:
    explicit ObserverdParam(bool show = false, const QString &param = {}, QObject *parent = nullptr);

    bool show() const { return m_show; }
    const QString &param() const { return m_param; }
    void setShow(bool show);
    void setParam(const QString &param);

    // A tap on a shortcut tile of kind type: param first, so whoever reacts to show
    // already sees the kind. An empty type asks for nothing.
    void request(const QString &type);

signals:
    void changed();

private:
    bool m_show = false;
    QString m_param;
};
