#pragma once

#include "app/Binding.h"
#include "models/HomeModels.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

// A list page's own detail page (the browse pages, the history and favourites panel):
// laid over the whole page while it is shown, whatever the page's size, sliding in from
// the bottom edge and out again, built afresh each time. The detail page closes itself
// through its flag; the page beneath keeps its state.
class DetailOverlay : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(const PlayerData &data, Binding<bool> showDetail, QWidget *parent)>;

    explicit DetailOverlay(QWidget *host);

    // What every browse page's overlay shows; a stand-in page until one is set.
    static void setFactory(Factory factory);

    void open(const PlayerData &data);
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    const std::optional<PlayerData> &data() const { return m_data; }
    QWidget *page() const { return m_page; }

signals:
    void shownChanged(bool shown);

private:
    QWidget *m_host;
    bool m_shown = false;
    std::optional<PlayerData> m_data;
    QPointer<QWidget> m_page;
};
