/*
 * Builds the player's three side panels: speed, episodes and quality. Each factory makes a
 * PlayerPanel whose private constructor lays down the header, then adds its rows. Speed and
 * quality rows go through addRow, which also records them for rows(). Episodes go into a
 * LazyColumn of five-cell lines inside a scroll area, and a line is built only when scrolling
 * brings it near sight. A click on any row or cell calls the factory's select with the value that
 * row's lambda captured by copy.
 */
#include "player/PlayerPanel.h"

#include "player/PlayerRules.h"
#include "widgets/CellLine.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/Icons.h"
#include "widgets/LazyColumn.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SymbolView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kDefaultPadding = 16;
// The side of an episode cell, and also the height LazyColumn is told for every line.
constexpr int kCell = 80;
constexpr int kGridSpacing = 16;
constexpr int kLineSpacing = 8;
// Used both to cut the list into lines and, in rows(), to map a line and slot back to a list
// position.
constexpr int kColumns = 5;

// A row's background: black at 0.01, so the whole row takes clicks.
class RowBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 3)); }
};

// An empty widget that only holds room in a layout; with the default height of 1 it adds width
// alone.
QWidget *fixedSpace(int width, int height = 1)
{
    auto *space = new QWidget;
    space->setFixedSize(width, height);
    return space;
}

// An unselected row gets a blank of the same width, so its text starts where a selected row's text
// does.
QWidget *checkmark(bool selected, int width, int height)
{
    if (!selected)
        return fixedSpace(width);
    auto *mark = new SymbolView(QStringLiteral("checkmark"), 26, PlayerPanel::selectedColor());
    mark->setFixedSize(width, height);
    return mark;
}

// "VIP" on the members' green, its top-left and bottom-right corners square.
QWidget *vipBadge(qreal fontSize, int vPad, int hPad, int minWidth = 0)
{
    auto *badge = new RoundedCorners(hexColor(QStringLiteral("#2FC31D")), 0, 8, 8, 0);
    auto *layout = new QHBoxLayout(badge);
    layout->setContentsMargins(hPad, vPad, hPad, vPad);
    QLabel *text = plainLabel(QStringLiteral("VIP"), SanFont(fontSize), Qt::white);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    // A minWidth of 0 leaves the badge free to size to its text; the quality rows ask for 54.
    if (minWidth > 0)
        badge->setMinimumWidth(minWidth);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

// One episode: its number, or the playing mark, on a rounded dark square.
class EpisodeCellLabel : public QWidget
{
public:
    EpisodeCellLabel(const SetList &entry, bool playing, bool vip) : m_index(entry.index), m_playing(playing)
    {
        setFixedSize(kCell, kCell);
        if (!vip)
            return;
        QWidget *badge = vipBadge(16, 2, 5);
        badge->setParent(this);
        // The size must be known before the move, since the badge is placed flush right at x =
        // kCell minus its width.
        badge->adjustSize();
        badge->move(kCell - badge->width(), 0);
    }

    QSize sizeHint() const override { return {kCell, kCell}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = hexColor(QStringLiteral("#424141"));
        fill.setAlphaF(0.5f);
        painter.fillPath(RoundedCorners::path(QRectF(rect()), 8), fill);
        // The playing episode shows the mark in place of its number.
        if (m_playing) {
            Icons::draw(painter, QStringLiteral("lines.measurement.horizontal"), QRectF(rect()), 24,
                        hexColor(QStringLiteral("#2FC122")));
            return;
        }
        painter.setFont(SanFont(30));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_index));
    }

private:
    qint64 m_index;
    bool m_playing;
};

} // namespace

// Shared by the checkmark and the selected row's text, so both are drawn in the same colour.
QColor PlayerPanel::selectedColor()
{
    return QColor(0x34, 0xc7, 0x59);
}

// The header puts the symbol at the left and the title at the right, with a stretch between them;
// the rows or the scroll area follow below it.
PlayerPanel::PlayerPanel(const QString &symbol, const QString &title, int width, QWidget *parent)
    : GlassBox(28, parent)
{
    setFixedWidth(width);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *header = new QWidget;
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 20, 20, 20);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(new SymbolView(symbol, 36, Qt::white));
    headerLayout->addStretch(1);
    QLabel *titleLabel = plainLabel(title, UgFont(22), Qt::white);
    titleLabel->setLayoutDirection(Qt::RightToLeft);
    headerLayout->addWidget(titleLabel);
    m_layout->addWidget(header);
}

void PlayerPanel::addRow(QAbstractButton *row, bool divider)
{
    // A 1-pixel line at white alpha 50 goes above the row. Both list panels pass true, so even the
    // first row has a line under the header.
    if (divider) {
        auto *line = new QFrame;
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 255, 50));
        line->setPalette(palette);
        m_layout->addWidget(line);
    }
    m_layout->addWidget(row);
    m_rows.append(row);
}

// One row per entry of PlayerRules::speeds(), in that order. The object name is the speed text, by
// which tests find a row.
PlayerPanel *PlayerPanel::speed(const QString &currentSpeed, std::function<void(const QString &)> select,
                                QWidget *parent)
{
    auto *panel = new PlayerPanel(QStringLiteral("speedometer"), QStringLiteral("قويۇش سۈرئىتى"), kSpeedWidth, parent);
    for (const QString &speed : PlayerRules::speeds()) {
        const bool selected = speed == currentSpeed;
        auto *label = new RowBackground;
        auto *layout = new QHBoxLayout(label);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(checkmark(selected, 80, 40));
        QLabel *text = plainLabel(speed, SanFont(28), selected ? selectedColor() : QColor(Qt::white));
        text->setContentsMargins(kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding);
        layout->addWidget(text);
        layout->addStretch(1);
        auto *row = new PlaintButton(label);
        row->setObjectName(speed);
        // The speed is captured by value, so each row's click hands back its own speed long after
        // the loop has ended.
        connect(row, &QAbstractButton::clicked, panel, [select, speed] { select(speed); });
        panel->addRow(row, true);
    }
    return panel;
}

PlayerPanel *PlayerPanel::setList(const QList<SetList> &setList, qint64 playing, bool showVip, double maxHeight,
                                  std::function<void(const SetList &)> select, QWidget *parent)
{
    auto *panel = new PlayerPanel(QStringLiteral("square.grid.2x2"), QStringLiteral("قىسىم"), kSetListWidth, parent);
    auto *grid = new QWidget;
    auto *layout = new QVBoxLayout(grid);
    layout->setContentsMargins(kDefaultPadding, 0, kDefaultPadding, kDefaultPadding);
    // Rounds up: 12 episodes give (12 + 4) / 5 = 3 lines, and an empty list gives 0 lines.
    const qsizetype lineCount = (setList.size() + kColumns - 1) / kColumns;
    // The lambda keeps its own copy of the list, because lines are built later, whenever they
    // scroll into sight.
    auto buildLine = [panel, setList, playing, showVip, select](qsizetype line, QWidget *parent) -> QWidget * {
        auto *row = new CellLine(kColumns, kGridSpacing, QSize(kCell, kCell), kCell, parent);
        for (qsizetype i = line * kColumns; i < qMin(setList.size(), (line + 1) * kColumns); ++i) {
            const SetList entry = setList.at(i);
            auto *cell = new PlaintButton(
                new EpisodeCellLabel(entry, entry.index == playing, showVip && entry.requireVip == 1), row);
            cell->setFixedSize(kCell, kCell);
            cell->setObjectName(QString::number(entry.index));
            connect(cell, &QAbstractButton::clicked, panel, [select, entry] { select(entry); });
            row->addCell(cell);
        }
        return row;
    };
    panel->m_episodeCount = setList.size();
    // Every line reports kCell as its height, so LazyColumn can place the lines it has not built
    // yet.
    panel->m_lines = new LazyColumn(buildLine, [](qsizetype) { return kCell; }, grid);
    panel->m_lines->setSpacing(kLineSpacing);
    panel->m_lines->append(lineCount);
    layout->addWidget(panel->m_lines);
    // The position of the first entry whose index equals playing. If no entry matches it stays at
    // -1, and no scrolling is queued.
    qsizetype playingAt = -1;
    for (qsizetype i = 0; i < setList.size() && playingAt < 0; ++i) {
        if (setList.at(i).index == playing)
            playingAt = i;
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(grid);
    // The panel's glass shows through (setWidget turns the fill on).
    scroll->viewport()->setAutoFillBackground(false);
    grid->setAutoFillBackground(false);
    // The scroll area takes the grid's hinted height capped at maxHeight; a negative maxHeight is
    // clamped to 0.
    scroll->setFixedHeight(qMin(grid->sizeHint().height(), qMax(0, int(maxHeight))));
    panel->m_scroll = scroll;
    panel->m_layout->addWidget(scroll);
    LazyColumn *lines = panel->m_lines;
    // Each scroll step lets the column build the lines that have come into sight.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, lines, &LazyColumn::updateRows);
    if (playingAt >= 0) {
        // Once laid out: just far enough to show the playing episode, whose line is built
        // once it is in sight.
        QTimer::singleShot(0, scroll, [scroll, lines, playingAt] {
            // rowRect is in the column's coordinates; the shift by its position turns it into the
            // scrolled content's coordinates.
            const QRect cell = lines->rowRect(playingAt / kColumns).translated(lines->pos());
            QScrollBar *bar = scroll->verticalScrollBar();
            const int shown = scroll->viewport()->height();
            // Scrolls as little as possible. With a line from 176 to 255 and a 200-pixel viewport
            // at value 0, the value becomes 255 - 200 + 1 = 56. A line already in view leaves the
            // value as it is.
            if (cell.bottom() >= bar->value() + shown)
                bar->setValue(cell.bottom() - shown + 1);
            else if (cell.top() < bar->value())
                bar->setValue(cell.top());
        });
    }
    return panel;
}

QList<QAbstractButton *> PlayerPanel::rows() const
{
    if (!m_lines)
        return m_rows;
    QList<QAbstractButton *> cells(m_episodeCount, nullptr);
    m_lines->forEachBuilt([&cells](qsizetype line, QWidget *row) {
        const QList<QAbstractButton *> &built = static_cast<CellLine *>(row)->cells();
        for (qsizetype i = 0; i < built.size(); ++i)
            cells[line * kColumns + i] = built.at(i);
    });
    return cells;
}

PlayerPanel *PlayerPanel::quality(const QList<Current> &qualities, const QString &currentQuality, bool showVip,
                                  std::function<void(const Current &)> select, QWidget *parent)
{
    // Rows are marked by quality code, not by name, and the code also serves as the row's object
    // name.
    auto *panel = new PlayerPanel(QStringLiteral("4k.tv"), QStringLiteral("سۈزۈكلىكى"), kQualityWidth, parent);
    for (const Current &item : qualities) {
        const bool selected = item.quality == currentQuality;
        const QColor color = selected ? selectedColor() : QColor(Qt::white);
        auto *label = new RowBackground;
        auto *layout = new QHBoxLayout(label);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(0);
        layout->addWidget(checkmark(selected, 35, 35));
        QLabel *name = plainLabel(item.name, SanFont(28), color);
        name->setContentsMargins(10, 0, 0, 0);
        layout->addWidget(name);
        layout->addStretch(1);
        layout->addWidget(plainLabel(item.quality, SanFont(28), color));
        // A row without a badge gets an 80-wide blank on the right in place of the badge.
        if (showVip && item.requireVip == 1) {
            layout->addSpacing(10);
            layout->addWidget(vipBadge(22, 4, 8, 54));
        } else {
            layout->addWidget(fixedSpace(80));
        }
        auto *row = new PlaintButton(label);
        row->setObjectName(item.quality);
        connect(row, &QAbstractButton::clicked, panel, [select, item] { select(item); });
        panel->addRow(row, true);
    }
    return panel;
}
