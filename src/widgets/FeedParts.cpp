/*
 * Builds the shared parts of a paged list: a see-through scroll area, the footer text and loading
 * row, the empty state and the first-page spinner. It also holds the helpers that tell when the
 * loading row comes into sight. loadingRowInSight flushes pending layouts before asking the
 * on-screen tracker, and followLoadingRow re-runs a check on each scroll step and on each tracker
 * report of the row arriving.
 */
#include "widgets/FeedParts.h"

#include "widgets/Assets.h"
#include "widgets/BusyIndicator.h"
#include "widgets/Fonts.h"

#include "widgets/OnScreenTracker.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QVBoxLayout>

QScrollArea *bareScrollArea(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is resized with the viewport instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on
    return scroll;
}

QLabel *feedFooterText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(UgFont(22));
    QPalette pal = label->palette();
    // Alpha 204 of 255 is the 0.8 opacity.
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255, 204));
    label->setPalette(pal);
    // Contents margins do not follow the layout direction: put the trailing side by hand.
    const bool rtl =
        (parent ? parent->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    // Left to right this gives a right margin of 10; right to left, a left margin of 10.
    label->setContentsMargins(rtl ? 10 : 0, 0, rtl ? 0 : 10, 0);
    return label;
}

QWidget *feedLoadingRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretches on both sides centre the text and spinner as a pair.
    layout->addStretch();
    layout->addWidget(feedFooterText(QStringLiteral("يۈكلىنىۋاتىدۇ..."), row));
    auto *busy = new BusyIndicator(row);
    busy->setFixedSize(50, 50);
    layout->addWidget(busy);
    layout->addStretch();
    return row;
}

namespace {

// White at 0.8 in the shape of the "no_data" picture, fitted into side × side.
QPixmap noDataPicture(int side, qreal dpr)
{
    ensureAssets();
    // The image holds side × dpr device pixels but draws in side × side logical units.
    QImage image(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer svg(QStringLiteral(":/images/no_data.svg"));
    QSizeF size = svg.defaultSize();
    // The picture is scaled to fit without distortion and centred: a 2:1 picture in 180 becomes
    // 180 × 90, drawn at top 45.
    size.scale(side, side, Qt::KeepAspectRatio);
    svg.render(&painter,
               QRectF((side - size.width()) / 2, (side - size.height()) / 2, size.width(), size.height()));
    // SourceIn keeps only the alpha the picture drew and fills it with white at 0.8, dropping the
    // picture's own colours.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, side, side), QColor(255, 255, 255, 204));
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

QWidget *feedEmptyState(const QString &text, QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *column = new QVBoxLayout(view);
    // Equal stretches above and below keep the picture and text centred vertically.
    column->addStretch(1);
    auto *picture = new QLabel(view);
    picture->setTextFormat(Qt::PlainText);
    picture->setFixedSize(180, 180);
    picture->setPixmap(noDataPicture(180, view->devicePixelRatioF()));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    // The list's footer text, without the footer's trailing padding.
    QLabel *label = feedFooterText(text, view);
    label->setContentsMargins(0, 0, 0, 0);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

QWidget *feedSpinner(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BusyIndicator(box), 0, Qt::AlignCenter);
    return box;
}

bool loadingRowInSight(const QWidget *row)
{
    // A null receiver flushes the pending layout requests of every object, not only those of row's
    // ancestors.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return OnScreenTracker::isOnScreen(row);
}

void followLoadingRow(QScrollArea *scroll, QWidget *row, QObject *context, const std::function<void()> &check)
{
    // The connection goes with context, so the checks stop when context is destroyed.
    QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, context, check);
    // check is captured by copy, so the reference passed in need not outlive this call. Reports of
    // the row leaving are ignored.
    OnScreenTracker::instance().watch(row, [check](bool onScreen) {
        if (onScreen)
            check();
    });
}

void scrollToTop(QAbstractScrollArea *list)
{
    // The top of the range is its minimum, not 0.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->minimum());
}
