#pragma once

#include "models/DetailModels.h"
#include "models/PlayModels.h"
#include "player/GlassBox.h"

#include <QList>
#include <QString>
#include <functional>

class LazyColumn;
class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

// One of the player's side panels: a header (symbol, title) over its rows, on the
// player's glass, at the panel's fixed width. A click on a row hands its value back.
class PlayerPanel : public GlassBox
{
    Q_OBJECT
public:
    static constexpr int kSpeedWidth = 360;
    static constexpr int kSetListWidth = 496;
    static constexpr int kQualityWidth = 420;

    static QColor selectedColor();

    // The playback speeds, the selected one marked.
    static PlayerPanel *speed(const QString &currentSpeed, std::function<void(const QString &)> select,
                              QWidget *parent = nullptr);
    // The episodes in a grid of five, the playing one marked, members' ones badged
    // unless showVip is false; scrolled so the playing one shows. Its lines are built as
    // they come into sight, however long the series.
    static PlayerPanel *setList(const QList<SetList> &setList, qint64 playing, bool showVip, double maxHeight,
                                std::function<void(const SetList &)> select, QWidget *parent = nullptr);
    // The qualities, every one whose code equals currentQuality marked.
    static PlayerPanel *quality(const QList<Current> &qualities, const QString &currentQuality, bool showVip,
                                std::function<void(const Current &)> select, QWidget *parent = nullptr);

    // The rows (speed, quality) or cells (episodes), in order, for tests; of the episodes
    // the built ones (those in and near sight), nulls elsewhere.
    QList<QAbstractButton *> rows() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    // The episodes' lines of cells (null in the other panels).
    LazyColumn *episodeLines() const { return m_lines; }

private:
    PlayerPanel(const QString &symbol, const QString &title, int width, QWidget *parent);
    void addRow(QAbstractButton *row, bool divider);

    QList<QAbstractButton *> m_rows;
    QScrollArea *m_scroll = nullptr;
    LazyColumn *m_lines = nullptr;
    qsizetype m_episodeCount = 0;
    QVBoxLayout *m_layout = nullptr;
};
