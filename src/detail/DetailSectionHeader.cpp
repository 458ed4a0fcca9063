#include "detail/DetailSectionHeader.h"

#include "widgets/Colors.h"
#include "widgets/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kBarWidth = 4;
constexpr int kBarHeight = 30;
constexpr int kBarLift = 4;
} // namespace

AccentBar::AccentBar(QWidget *parent) : QWidget(parent)
{
    // Room for the lift above and below, so the bar is never clipped by its own frame.
    setFixedSize(kBarWidth, kBarHeight + 2 * kBarLift);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize AccentBar::sizeHint() const
{
    return {kBarWidth, kBarHeight + 2 * kBarLift};
}

void AccentBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(namedColor(QStringLiteral("blue")));
    // Drawn at the top of a frame 2 × lift taller than the bar: its centre sits 4 above the row's.
    const QRectF bar(0, 0, kBarWidth, kBarHeight);
    painter.drawRoundedRect(bar, kBarWidth / 2.0, kBarWidth / 2.0);
}

DetailSectionHeader::DetailSectionHeader(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(UgElipbeFont(30));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(palette);
    m_title->setText(title);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addWidget(new AccentBar(this), 0, Qt::AlignVCenter);
}

QString DetailSectionHeader::title() const
{
    return m_title->text();
}

void DetailSectionHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}
