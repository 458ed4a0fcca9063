#include "widgets/StripScrollArea.h"

#include "widgets/LazyColumn.h"

#include <QEvent>
#include <QScrollBar>

StripScrollArea::StripScrollArea(LazyColumn *strip, QWidget *parent) : QScrollArea(parent), m_strip(strip)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setWidgetResizable(true);
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    viewport()->setAutoFillBackground(false);
    setWidget(strip);
    strip->setAutoFillBackground(false); // setWidget turns it on
    // Items built before the part in sight, wider or narrower than thought, would move it.
    connect(strip, &LazyColumn::shiftedAbove, this,
            [this](int dx) { horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx); });
}

QSize StripScrollArea::sizeHint() const
{
    return m_strip->size();
}

QSize StripScrollArea::minimumSizeHint() const
{
    return {0, m_strip->height()};
}

bool StripScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The strip grows as its items are built and measured: so does the width asked for.
    if (watched == m_strip && event->type() == QEvent::Resize)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
