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

#include <QLabel>
#include <QVBoxLayout>

namespace {
// A row of a layout this client does not know: say so instead of guessing.
QWidget *unknownRow(qint64 uiType, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("No Type : %1").arg(uiType), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    return label;
}

// Pads a row at the top.
QWidget *paddedTop(QWidget *row, int top, QWidget *parent)
{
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
        if (!row.data || row.data->isEmpty())
            return nullptr; // a banner row without banners takes no space
        auto *banner = new ViewType1(row, context.size, context.openDetail, parent);
        banner->setFixedSize(qRound(width), qRound(0.25 * width));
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
        line->setFixedHeight(qRound(0.036488 * width));
        return line;
    }
    case 12:
        return new ViewType12(row, context.size, context.openDetail, parent);
    case 13: {
        auto *shortcuts = new CatViewType(row, context.size, context.showRank, parent);
        shortcuts->setFixedHeight(qRound(0.136 * width));
        const QSizeF size = context.size;
        OnScreenTracker::instance().watch(shortcuts, [size](bool onScreen) {
            if (onScreen)
                logLine(QStringLiteral("onAppear  ") + AppWindow::sizeText(size));
            else
                logLine(QStringLiteral("onDisappear"));
        });
        return shortcuts;
    }
    case 14:
        return paddedTop(new ViewType14(row, context.size, context.openStudioDetail), 30, parent);
    case 20:
        return new ViewType20(row, width, context.openDetail, parent);
    default:
        return unknownRow(row.uiType, parent);
    }
}
