#include "home/RowBuilder.h"

#include "app/Log.h"
#include "home/LineView.h"
#include "home/ViewType14.h"
#include "home/ViewType7.h"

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
    case 7:
        return new ViewType7(row, width, context.openDetail, parent);
    case 11: {
        auto *line = new LineView(row, context.openDetail, parent);
        line->setFixedHeight(qRound(0.036488 * width));
        return line;
    }
    case 14:
        return paddedTop(new ViewType14(row, context.size, context.openStudioDetail), 30, parent);
    default:
        return unknownRow(row.uiType, parent);
    }
}
