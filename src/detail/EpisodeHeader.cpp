/*
 * Builds the episodes header row in one horizontal layout: the current count with its suffix in
 * the named blue, a slash and the maximum in white, then a stretch, the section title and its
 * accent bar at the trailing end. text() reads the three counting labels back.
 */
#include "detail/EpisodeHeader.h"

#include "detail/DetailSectionHeader.h"
#include "widgets/Colors.h"
#include "widgets/DetailStyle.h"
#include "widgets/Fonts.h"
#include "widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>

EpisodeHeader::EpisodeHeader(qint64 curSet, qint64 maxSet, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_cur = plainLabel(QString::number(curSet) + QStringLiteral("-قىسىم"), UgFont(22),
                       namedColor(QStringLiteral("blue")), this);
    m_slash = plainLabel(QStringLiteral("/"), UgFont(22), Qt::white, this);
    m_max = plainLabel(QString::number(maxSet), UgFont(22), Qt::white, this);
    row->addWidget(m_cur, 0, Qt::AlignVCenter);
    row->addWidget(m_slash, 0, Qt::AlignVCenter);
    row->addWidget(m_max, 0, Qt::AlignVCenter);
    // The stretch takes all spare width, so the counts hug the leading edge and the title and bar
    // the trailing one.
    row->addStretch(1);
    row->addWidget(plainLabel(QStringLiteral("قىسىملار"), UgElipbeFont(30), Qt::white, this), 0,
                   Qt::AlignVCenter);
    row->addWidget(new AccentBar(this), 0, Qt::AlignVCenter);
}

QString EpisodeHeader::text() const
{
    // No spaces are added: curSet 12 and maxSet 40 give "12-قىسىم/40".
    return m_cur->text() + m_slash->text() + m_max->text();
}
