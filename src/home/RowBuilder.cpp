/*
 * Turns one home-feed row into its widget by the row's uiType, estimates the height that row will
 * take before any widget exists, and refits an existing row widget when the feed size changes. All
 * three switch on the same type numbers and share the height helpers, so a built row and its
 * estimate use the same formulas. resizeRow reports false when the widget cannot follow the new
 * size: it is not the expected class, or it is type 7, whose cards keep their original width.
 * Types it does not know become a white label naming the number.
 */
#include "home/RowBuilder.h"

#include "app/AppWindow.h"
#include "app/Log.h"
#include "home/CatViewType.h"
#include "home/LineView.h"
#include "home/ViewType1.h"
#include "home/ViewType12.h"
#include "home/ViewType14.h"
#include "home/ViewType2.h"
#include "home/ViewType20.h"
#include "home/ViewType4.h"
#include "home/ViewType7.h"

#include "widgets/OnScreenTracker.h"
#include "widgets/SizeRule.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// A row of a layout this client does not know: say so instead of guessing.
QWidget *unknownRow(qint64 uiType, QWidget *parent)
{
    // PlainText keeps the label from reading the text as rich text.
    auto *label = new QLabel(QStringLiteral("No Type : %1").arg(uiType), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    return label;
}

int bannerHeight(double width)
{
    // A banner is a quarter of the feed width, e.g. 400 wide gives 100 high.
    return qRound(0.25 * width);
}

int lineHeight(double width)
{
    // E.g. width 1000 gives 36.488, rounded to 36.
    return qRound(0.036488 * width);
}

int shortcutsHeight(double width)
{
    return qRound(0.136 * width);
}

// A row framed height high, with the room it keeps around it for its shadows.
int withRoom(const QWidget *row, int height)
{
    // Margins are read from the built widget, so the frame grows with whatever room the row keeps,
    // e.g. 136 plus 8 top and 8 bottom gives 152.
    return height + row->contentsMargins().top() + row->contentsMargins().bottom();
}

// Grid lines of tiles cells, each cellH high, lineSpacing apart.
int gridHeight(qsizetype cells, int columns, double cellH, double lineSpacing)
{
    // Ceiling division: 7 cells in 3 columns make 3 lines; with cellH 100 and lineSpacing 10 that
    // is 3*100 + 2*10 = 320. Zero cells give 0, not a negative spacing.
    const qsizetype lines = (cells + columns - 1) / columns;
    return lines > 0 ? int(lines * qRound(cellH) + (lines - 1) * qRound(lineSpacing)) : 0;
}

// A grid row whose tiles follow the feed size.
template <typename Grid> bool fitGrid(QWidget *rowWidget, const QSizeF &size)
{
    // Returns false, leaving the widget alone, when it is not of the Grid class.
    auto *grid = qobject_cast<Grid *>(rowWidget);
    if (grid)
        grid->setFeedSize(size);
    return grid != nullptr;
}

// Pads a row at the top.
QWidget *paddedTop(QWidget *row, int top, QWidget *parent)
{
    // The row is reparented into the box, so the box and the row inside it belong to parent.
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, top, 0, 0);
    row->setParent(box);
    layout->addWidget(row);
    return box;
}
} // namespace

QWidget *rowView(const HomeItem &row, const FeedContext &context, QWidget *parent)
{
    const double width = context.size.width();
    switch (row.uiType) {
    case 1: {
        // Callers must allow a null result for this case.
        if (!row.data || row.data->isEmpty())
            return nullptr; // a banner row without banners takes no space
        auto *banner = new ViewType1(row, context.size, context.openDetail, parent);
        banner->setFixedSize(qRound(width), bannerHeight(width));
        return banner;
    }
    case 2:
        return new ViewType2(row, context.size, context.openDetail, parent);
    case 4:
        return new ViewType4(row, context.size, context.openDetail, parent);
    case 7:
        return new ViewType7(row, width, context.openDetail, parent);
    case 11: {
        auto *line = new LineView(row, context.openDetail, parent);
        line->setFixedHeight(lineHeight(width));
        return line;
    }
    case 12:
        return new ViewType12(row, context.size, context.openDetail, parent);
    case 13: {
        auto *shortcuts = new CatViewType(row, context.size, context.showRank, parent);
        // The fixed height includes the margins, so it is set after construction.
        shortcuts->setFixedHeight(withRoom(shortcuts, shortcutsHeight(width)));
        const QSizeF size = context.size;
        // The size is captured by value, so the log keeps showing the size the row was built with
        // even after resizeRow.
        OnScreenTracker::instance().watch(shortcuts, [size](bool onScreen) {
            if (onScreen)
                logLine(QStringLiteral("onAppear  ") + AppWindow::sizeText(size));
            else
                logLine(QStringLiteral("onDisappear"));
        });
        return shortcuts;
    }
    case 14:
        // The row is made without a parent and handed to the padding box; the estimate below
        // counts the same 30 pixels.
        return paddedTop(new ViewType14(row, context.size, context.openStudioDetail), 30, parent);
    case 20:
        return new ViewType20(row, width, context.openDetail, parent);
    default:
        return unknownRow(row.uiType, parent);
    }
}

int rowHeightEstimate(const HomeItem &row, double width)
{
    // A row without data counts as zero tiles.
    const qsizetype tiles = row.data ? row.data->size() : 0;
    // The name under a poster: about one line of text and its spacing.
    constexpr int kNameBelow = 50;
    switch (row.uiType) {
    case 1:
        return tiles > 0 ? bannerHeight(width) : 0;
    case 2:
        return gridHeight(tiles, ViewType2::kColumns, ViewType2::childSizeFor(width).height(),
                          ViewType2::kLineSpacing);
    case 4: {
        const int folded = GridRow::foldCount(int(tiles), ViewType4::kColumns, ViewType4::kFoldFrom);
        const double space = sizeRule(16);
        // The folded tiles count as a single cell: e.g. 10 tiles with 3 folded give 10 - 3 + 1 = 8
        // cells.
        return gridHeight(tiles - folded + (folded > 0 ? 1 : 0), ViewType4::kColumns,
                          ViewType4::childSizeFor(width, space).height(), space);
    }
    case 7:
        return qRound(ViewType7::childSize(width).height()) + kNameBelow;
    case 11:
        return lineHeight(width);
    case 12: {
        const int folded = GridRow::foldCount(int(tiles), ViewType12::kColumns, ViewType12::kFoldFrom);
        return gridHeight(tiles - folded + (folded > 0 ? 1 : 0), ViewType12::kColumns,
                          ViewType12::childSizeFor(width).height() + kNameBelow, ViewType12::kLineSpacing);
    }
    case 13:
        return shortcutsHeight(width);
    case 14:
        return 30 + ViewType14::kAvatarSide;
    case 20:
        return gridHeight(tiles, ViewType20::kColumns, ViewType20::childSizeFor(width).height(),
                          ViewType20::kLineSpacing);
    default:
        // Roughly the height of the unknown-type label.
        return 30;
    }
}

bool resizeRow(QWidget *rowWidget, const HomeItem &row, const FeedContext &context)
{
    const double width = context.size.width();
    switch (row.uiType) {
    case 1:
        if (auto *banner = qobject_cast<ViewType1 *>(rowWidget)) {
            banner->setFeedSize(context.size);
            banner->setFixedSize(qRound(width), bannerHeight(width));
            return true;
        }
        return false;
    case 2:
        return fitGrid<ViewType2>(rowWidget, context.size);
    case 4:
        return fitGrid<ViewType4>(rowWidget, context.size);
    case 12:
        return fitGrid<ViewType12>(rowWidget, context.size);
    case 11:
        // No class check here: any widget of this type just takes the new line height.
        rowWidget->setFixedHeight(lineHeight(width));
        return true;
    case 13:
        if (auto *shortcuts = qobject_cast<CatViewType *>(rowWidget)) {
            shortcuts->setFeedSize(context.size);
            shortcuts->setFixedHeight(withRoom(shortcuts, shortcutsHeight(width)));
            return true;
        }
        return false;
    case 7:
        return false; // its cards are sized from the width it was made with
    default:
        // Type 14 and unknown types also land here and report success.
        return true; // the tile size stays (20); the rest follow the width by themselves
    }
}
