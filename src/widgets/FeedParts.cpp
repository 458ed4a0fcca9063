#include "widgets/FeedParts.h"

#include "widgets/BusyIndicator.h"
#include "widgets/Fonts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

QScrollArea *bareScrollArea(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255, 204));
    label->setPalette(pal);
    // Contents margins do not follow the layout direction: put the trailing side by hand.
    const bool rtl =
        (parent ? parent->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    label->setContentsMargins(rtl ? 10 : 0, 0, rtl ? 0 : 10, 0);
    return label;
}

QWidget *feedLoadingRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(feedFooterText(QStringLiteral("يۈكلىنىۋاتىدۇ..."), row));
    auto *busy = new BusyIndicator(row);
    busy->setFixedSize(50, 50);
    layout->addWidget(busy);
    layout->addStretch();
    return row;
}
