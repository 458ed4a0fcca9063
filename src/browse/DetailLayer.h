#pragma once

#include "app/Binding.h"
#include "models/HomeModels.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

// A browse page's own detail page: laid over the whole page while it is shown, sliding in
// from and out to the bottom edge, and closing itself through its binding. The page
// underneath keeps its list, choices and scroll position.
class DetailLayer : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(const PlayerData &data, Binding<bool> showDetail, QWidget *parent)>;

    explicit DetailLayer(QWidget *host);

    // What every browse page's detail layer shows; a stand-in page until one is set.
    static void setFactory(Factory factory);

    // Shows the detail page of data over the host.
    void open(const PlayerData &data);
    void setShown(bool shown);

    bool isShown() const { return m_shown; }
    const std::optional<PlayerData> &data() const { return m_data; }
    QWidget *page() const { return m_page; }

    // Keeps the page over the whole host; the host calls it when it is resized.
    void fit();

signals:
    void shownChanged(bool shown);

private:
    QWidget *m_host;
    std::optional<PlayerData> m_data;
    bool m_shown = false;
    QPointer<QWidget> m_page;
};
